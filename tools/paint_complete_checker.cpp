/*
 * Measures how much of an area a brush has covered by removing check points near its path. Start
 * finds the painter on the same object and Reset loads the points and derives the pen footprint
 * from it. Drawing and ClickDraw turn screen points into the object's local space and take out
 * points there, and Progress compares what is left with the loaded total.
 */
#include "tools/paint_complete_checker.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "tools/render_texture_painter.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Half a canvas pixel in local units: the footprint is half the pen's mark on the canvas.
constexpr float kHalfUnitsPerPixel = 0.005f;
// Points closer than this share of the smaller footprint side to a sample are covered.
constexpr float kRadiusShare = 0.75f;

// Moves every point of `from` within the radius of `centre` to the end of `to`, keeping the order of both.
void MoveWithin(std::vector<Vec2>& from, std::vector<Vec2>& to, Vec2 centre, float radius) {
    const float r2 = radius * radius;
    auto near = [&](Vec2 p) { return (p - centre).SqrLength() < r2; };
    // Copies first and erases afterwards, because remove_if leaves unspecified values in the tail
    // it vacates.
    for (Vec2 p : from)
        if (near(p)) to.push_back(p);
    from.erase(std::remove_if(from.begin(), from.end(), near), from.end());
}

}  // namespace

float PaintCompleteChecker::Progress() const {
    if (m_totalCount <= 0) return 1;
    return 1.0f - static_cast<float>(m_checkPoints.size()) / static_cast<float>(m_totalCount);
}

// Without checkData the current points and total stay, and without a live pen the old footprint
// stays.
void PaintCompleteChecker::Reset() {
    if (checkData) {
        m_checkPoints = checkData->checkPoints;
        m_totalCount = static_cast<int>(m_checkPoints.size());
        m_removePoints.clear();
    }
    if (m_painter && engine::Alive(m_painter->penTex)) {
        const engine::Texture& pen = *m_painter->penTex;
        // A pen of 100 by 60 pixels at brushScale 1 gives (0.5, 0.3), hence a removal radius of
        // 0.75 * 0.3 = 0.225.
        m_lerpSize = {static_cast<float>(pen.width()) * m_painter->brushScale * kHalfUnitsPerPixel,
                      static_cast<float>(pen.height()) * m_painter->brushScale * kHalfUnitsPerPixel};
    }
    if (m_totalCount <= 0)
        engine::Log::Warning("PaintCompleteChecker on " + gameObject().name() +
                             ": no check points to cover, its progress is full");
    else if (!(std::min(m_lerpSize.x, m_lerpSize.y) > 0))
        engine::Log::Warning("PaintCompleteChecker on " + gameObject().name() +
                             ": no canvas pen on its object, strokes cover nothing");
}

bool PaintCompleteChecker::ToMeterPoint(Vec3 screenPos, const engine::Ref<engine::Camera>& camera, Vec2& out) const {
    engine::Camera* cam = camera ? camera.get() : engine::Camera::main().get();
    if (!cam) return false;
    // Local space is where the check points lie, so moving or scaling the canvas object does not
    // disturb the match; depth is dropped.
    Vec3 local = transform().InverseTransformPoint(cam->ScreenToWorldPoint(screenPos));
    out = {local.x, local.y};
    return true;
}

float PaintCompleteChecker::RemovalRadius() const { return kRadiusShare * std::min(m_lerpSize.x, m_lerpSize.y); }

void PaintCompleteChecker::Drawing(Vec3 screenPos, engine::Ref<engine::Camera> camera) {
    Vec2 q;
    if (!ToMeterPoint(screenPos, camera, q)) return;
    if (!m_isDown) {
        m_isDown = true;
        m_prevMousePosition = {q.x, q.y, 0};
    }
    RemoveAlong({m_prevMousePosition.x, m_prevMousePosition.y}, q);
    m_prevMousePosition = {q.x, q.y, 0};
}

void PaintCompleteChecker::RemoveAlong(Vec2 p, Vec2 q) {
    const float length = Vec2::Distance(p, q);
    const float step = std::min(m_lerpSize.x, m_lerpSize.y);
    // A footprint of no size covers nothing (and could not step along the segment).
    if (!(length > 0) || !(step > 0)) return;
    const float r2 = RemovalRadius() * RemovalRadius();
    for (float s = 0; s < length; s += step) {
        const Vec2 sample = p + (q - p) * (s / length);
        std::erase_if(m_checkPoints, [&](Vec2 c) { return (c - sample).SqrLength() < r2; });
    }
}

// Works on one circle without touching the stroke state. Only points that this method removed wait
// in m_removePoints; those taken by a stroke are erased outright and return with Reset.
void PaintCompleteChecker::ClickDraw(Vec3 screenPos, engine::Ref<engine::Camera> camera, bool reverse) {
    Vec2 q;
    if (!ToMeterPoint(screenPos, camera, q)) return;
    if (reverse) MoveWithin(m_removePoints, m_checkPoints, q, RemovalRadius());
    else MoveWithin(m_checkPoints, m_removePoints, q, RemovalRadius());
}

void PaintCompleteChecker::Start() {
    m_painter = GetComponent<RenderTexturePainter>();
    Reset();
}

void PaintCompleteChecker::Bind(engine::ClassBinder<PaintCompleteChecker>& c) {
    c.field("checkData", &PaintCompleteChecker::checkData)
        .field("canResetData", &PaintCompleteChecker::canResetData)
        .operation("Reset", &PaintCompleteChecker::Reset)
        .operation("EndDraw", &PaintCompleteChecker::EndDraw);
}
