/*
 * Connects the render module to the engine: it registers the component types with their base
 * classes and the asset loaders, and adds the RenderSystem to an engine. The screenshot and title
 * functions look that system up in the engine on each call, so they have an effect only after
 * InstallRenderSystems.
 */
#include "engine/render/module.h"

#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/render/camera.h"
#include "engine/render/gpu.h"
#include "engine/render/loaders.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

void RegisterRenderTypes() {
    Registry& r = Registry::Get();
    r.Register<Camera, Component>();
    r.Register<Renderer, Component>();
    r.Register<SpriteRenderer, Renderer>();
    r.Register<MeshFilter, Component>();
    r.Register<MeshRenderer, Renderer>();
    RegisterRenderLoaders();
}

void InstallRenderSystems(Engine& engine) { engine.AddSystem(std::make_unique<RenderSystem>(engine)); }

bool SaveScreenshot(Engine& engine, const std::filesystem::path& file) {
    auto* rs = engine.GetSystem<RenderSystem>();
    if (!rs) {
        Log::Error("No screenshot: the engine has no render system");
        return false;
    }
    return rs->SaveScreenshot(file);
}

// Without a render system the title is dropped silently, while SaveScreenshot logs an error.
void SetWindowTitle(Engine& engine, const std::string& title) {
    if (auto* rs = engine.GetSystem<RenderSystem>()) rs->SetWindowTitle(title);
}

void ShutdownGraphics() { gpu::Device::Close(); }

}  // namespace engine
