/*
 * Hooks the animation code into the engine: one function registers component classes and asset
 * loaders, the other adds the animation system to an engine. The three loaders share one helper
 * that reads a file's text and passes it, with the path, to a FromJson function that builds the
 * asset.
 */
#include "engine/anim/module.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

// A loader that reads the file's text and builds the asset from it.
template <class A, class Build>
AssetLoader TextLoader(std::string extension, Build build) {
    return AssetLoader{{std::move(extension)},
                       [build](const ResourceFile& rf) -> std::shared_ptr<Asset> {
                           auto text = ReadWholeFile(rf.file);
                           // An unreadable file gives a null asset and one log line; the builder
                           // is not called.
                           if (!text) {
                               Log::Error(rf.file.string() + ": cannot be read");
                               return nullptr;
                           }
                           return build(*text, rf.file.string());
                       },
                       {}};
}

}  // namespace

void RegisterAnimationTypes() {
    Registry& r = Registry::Get();
    r.Register<Animator, Component>();
    r.Register<SkeletonAnimation, Renderer>();

    AssetLoaders::Register<AnimationClip>(TextLoader<AnimationClip>(".anim.json", &AnimationClip::FromJson));
    AssetLoaders::Register<AnimatorController>(TextLoader<AnimatorController>(
        ".controller.json", [](const std::string& text, const std::string& file) {
            // The callback turns a clip path into an asset through Resources, so loading a
            // controller can load clips in turn.
            return AnimatorController::FromJson(text, file, [](const std::string& path) {
                return Resources::Load<AnimationClip>(path);
            });
        }));
    AssetLoaders::Register<SkeletonData>(TextLoader<SkeletonData>(".skeleton.json", &SkeletonData::FromJson));
}

void InstallAnimationSystems(Engine& engine) { engine.AddSystem(std::make_unique<AnimationSystem>()); }

}  // namespace engine
