// The coverage meter of a paint canvas: check points laid over the paintable area (a
// ScribbleCheckData asset, in the local space of the canvas's object) are removed wherever a stroke
// passes near them; coverage is the share removed. No pixel is ever read.
//
// Callers pair it with the canvas: the same screen point goes to the canvas's Drawing and to this
// Drawing, then Progress is read; both strokes end with EndDraw.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math.h"
#include "tools/scribble_check_data.h"

namespace engine {
template <class T>
class ClassBinder;
class Camera;
}  // namespace engine

class RenderTexturePainter;

class PaintCompleteChecker : public engine::Component {
public:
    std::shared_ptr<ScribbleCheckData> checkData;
    // Kept for the data files. Every meter works on its own copy of the asset's points, so the
    // asset is never used up and every Reset starts from all of its points.
    bool canResetData = false;

    engine::Ref<RenderTexturePainter> painter() const { return m_painter; }
    // 1 - remaining / total; 1 for a meter without points.
    float Progress() const;
    // Reloads the points from the asset and the pen footprint from the canvas.
    void Reset();
    // Removes the points covered by one stroke segment (camera none: the main camera); the first
    // call of a stroke only records its point.
    void Drawing(engine::Vec3 screenPos, engine::Ref<engine::Camera> camera = {});
    void EndDraw() { m_isDown = false; }
    // Removes (reversed: restores) the points under one pen footprint at the point.
    void ClickDraw(engine::Vec3 screenPos, engine::Ref<engine::Camera> camera = {}, bool reverse = false);

    int totalCount() const { return m_totalCount; }
    const std::vector<engine::Vec2>& checkPoints() const { return m_checkPoints; }
    engine::Vec2 lerpSize() const { return m_lerpSize; }

    void Start() override;
    static void Bind(engine::ClassBinder<PaintCompleteChecker>& c);

private:
    bool ToMeterPoint(engine::Vec3 screenPos, const engine::Ref<engine::Camera>& camera, engine::Vec2& out) const;
    float RemovalRadius() const;
    void RemoveAlong(engine::Vec2 from, engine::Vec2 to);

    engine::Ref<RenderTexturePainter> m_painter;
    bool m_isDown = false;
    engine::Vec3 m_prevMousePosition;
    engine::Vec2 m_lerpSize;
    int m_totalCount = 0;
    std::vector<engine::Vec2> m_checkPoints;
    std::vector<engine::Vec2> m_removePoints;
};
