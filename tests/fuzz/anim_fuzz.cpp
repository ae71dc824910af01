// The animation formats: the input is read as a keyframe clip, an animator controller (whose
// clips are all one small clip) and a skeleton. What loads is played: the clip's curves are
// sampled, the skeleton's animations run through a few frames, posed and turned into quads.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_state.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_data.h"
#include "engine/core/log.h"

namespace {

void PlayClip(const engine::AnimationClip& clip) {
    for (const engine::ClipCurve& c : clip.curves)
        for (float t : {-1.0f, 0.0f, clip.length * 0.5f, clip.length, clip.length + 1})
            (void)c.curve.Evaluate(t);
}

void PlaySkeleton(const std::shared_ptr<engine::SkeletonData>& data) {
    engine::Skeleton skeleton(data);
    for (const engine::Skin& skin : data->skins) skeleton.SetSkin(skin.name);
    engine::AnimationState state(data);
    std::vector<engine::SkeletonQuad> quads;
    for (const engine::SkeletonAnimationData& a : data->animations) {
        state.SetAnimation(0, a.name, true);
        state.AddAnimation(0, a.name, false, 0.1f);
        for (int frame = 0; frame < 4; ++frame) {
            state.Update(a.duration / 3 + 1.0f / 60);
            state.Apply(skeleton);
            skeleton.UpdateWorldTransform();
            quads.clear();
            skeleton.ComputeQuads(engine::Mat4::Identity(), quads);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetQuiet(true), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto clip = engine::AnimationClip::FromJson(text, "Fuzz.anim.json");
    if (clip) PlayClip(*clip);

    auto small = std::make_shared<engine::AnimationClip>();
    small->length = 1;
    auto controller = engine::AnimatorController::FromJson(text, "Fuzz.controller.json",
                                                           [&](const std::string&) { return small; });
    if (controller)
        for (const auto& s : controller->states) (void)controller->FindState(s.name);

    if (auto skeleton = engine::SkeletonData::FromJson(text, "Fuzz.skeleton.json")) PlaySkeleton(skeleton);
    return 0;
}
