#include "tools/paint_tool_common.h"

#include "core/base_page_manager.h"
#include "core/messenger.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "ui/progress_indicator.h"

using namespace engine;

namespace paint_tool {

// The screen point the tool paints at: its drag's trigger point, else the dragged element.
std::optional<Vec3> ToolScreenPoint(const UGUIDrag& drag) {
    Transform* point = drag.triggerPos.get();
    if (!point) point = drag.dragTarget.get();
    Camera* camera = Camera::main().get();
    if (!point || !camera) return std::nullopt;
    return camera->WorldToScreenPoint(point->position());
}

// A texture the page has preloaded; none (logged) when it has not.
std::shared_ptr<Texture> PreloadedTexture(const std::string& path, const std::string& tool) {
    if (path.empty()) return nullptr;
    auto it = BasePageManager::loadedTexture2D.find(path);
    if (it != BasePageManager::loadedTexture2D.end() && it->second) return it->second;
    Log::Error(tool + ": the texture '" + path + "' was not preloaded by the page");
    return nullptr;
}

// Reports the meter's coverage against the completion rate to the progress bars, keyed by the
// tool's object name.
void SendProgress(const Component& tool, const PaintCompleteChecker& meter, float rate) {
    Messenger::DispatchEvent(ProgressIndicator::EVENT_SET_PROGRESS, tool.gameObject().name(), meter.Progress() / rate);
}

// Raises the completion event the first time coverage passes the rate.
void CheckComplete(const PaintCompleteChecker& meter, float rate, bool& sent, Event<>& onComplete) {
    if (sent || !(meter.Progress() > rate)) return;
    sent = true;
    onComplete.Invoke();
}

void PlayParticle(const Ref<ParticleSystem>& particle) {
    if (particle) particle->Play();
}

void StopParticle(const Ref<ParticleSystem>& particle) {
    if (particle) particle->Stop();
}


}  // namespace paint_tool
