// What the painting tools share: the pen (scribble_tool.h), the clean tool (scribble_clean_tool.h),
// the makeup brush (makeup_tool.h) and the eraser (earser_tool.h).
//
// All of them paint at the tool point: the world position of the drag's trigger point (or of the
// dragged element), seen through the main camera. Measured strokes report their progress on the
// event bus under the tool object's name.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/events.h"
#include "engine/math.h"
#include "engine/particles/particle_system.h"
#include "engine/render/texture.h"
#include "tools/paint_complete_checker.h"
#include "tools/ui_drag.h"

namespace paint_tool {

// The screen point the tool paints at: its drag's trigger point, else the dragged element.
std::optional<engine::Vec3> ToolScreenPoint(const UGUIDrag& drag);

// A texture the page has preloaded; none (logged) when it has not.
std::shared_ptr<engine::Texture> PreloadedTexture(const std::string& path, const std::string& tool);

// Reports the meter's coverage against the completion rate to the progress bars, keyed by the
// tool's object name.
void SendProgress(const engine::Component& tool, const PaintCompleteChecker& meter, float rate);

// Raises the completion event the first time coverage passes the rate.
void CheckComplete(const PaintCompleteChecker& meter, float rate, bool& sent, engine::Event<>& onComplete);

void PlayParticle(const engine::Ref<engine::ParticleSystem>& particle);

void StopParticle(const engine::Ref<engine::ParticleSystem>& particle);

}  // namespace paint_tool
