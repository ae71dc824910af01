/*
 * Turns the main camera's view into world points and fits objects, the camera and a world layer to
 * the screen. The anchor points are worked out from the camera position and the two size queries;
 * Native2dAnchor picks one of them, or a point on its canvas, and moves its object there.
 * Native2dCamera2DSetting changes the orthographic size of its camera, and if that is the main
 * camera, objects anchored earlier stay at the old points until they are placed again.
 * Native2DLayerScaler works apart from the others and copies a scale once.
 */
#include "core/native2d_screen_util.h"

#include <algorithm>

#include "engine/ui/canvas.h"

#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/render/camera.h"

namespace {

// The main camera, or none (logged: nothing can be placed without it).
engine::Camera* MainCamera() {
    engine::Ref<engine::Camera> camera = engine::Camera::main();
    if (!camera) engine::Log::Error("Native2dScreenUtil: there is no main camera");
    return camera.get();
}

// Without a main camera this gives 0, 0 and the size queries give 0 too, so every anchor point
// falls on the world origin.
engine::Vec2 CameraXY() {
    engine::Camera* camera = MainCamera();
    if (!camera) return {};
    engine::Vec3 p = camera->transform().position();
    return {p.x, p.y};
}

}  // namespace

// ---- Native2dScreenUtil ----

float Native2dScreenUtil::GetScreenWidth() {
    engine::Camera* camera = MainCamera();
    if (!camera) return 0;
    // The screen point lies half a screen left of the left edge, which is a full visible width
    // left of an orthographic camera. For a camera at x 2 that sees 10 units the point is -8 and
    // the result 8.
    return -camera->ScreenToWorldPoint({-engine::Screen::width() / 2.0f, 0, 0}).x;
}

float Native2dScreenUtil::GetScreenHeight() {
    engine::Camera* camera = MainCamera();
    if (!camera) return 0;
    return -camera->ScreenToWorldPoint({0, -engine::Screen::height() / 2.0f, 0}).y;
}

engine::Vec2 Native2dScreenUtil::GetScreenCenter() { return CameraXY(); }

engine::Vec2 Native2dScreenUtil::GetScreenTopCenter() {
    engine::Vec2 c = CameraXY();
    // GetScreenHeight is short by the camera's y, and the third c.y makes up for it. With the
    // camera at y 1 and 6 units visible it returns 5, and (3 + 5) / 2 = 4, which is 1 plus half of
    // 6.
    return {c.x, (3 * c.y + GetScreenHeight()) / 2};
}

engine::Vec2 Native2dScreenUtil::GetScreenBottomCenter() {
    engine::Vec2 c = CameraXY();
    // The same camera gives (1 - 5) / 2 = -2, half the visible height below y 1. The left and
    // right points use this pair of formulas on x.
    return {c.x, (c.y - GetScreenHeight()) / 2};
}

engine::Vec2 Native2dScreenUtil::GetScreenMiddleLeft() {
    engine::Vec2 c = CameraXY();
    return {(c.x - GetScreenWidth()) / 2, c.y};
}

engine::Vec2 Native2dScreenUtil::GetScreenMiddleRight() {
    engine::Vec2 c = CameraXY();
    return {(3 * c.x + GetScreenWidth()) / 2, c.y};
}

engine::Vec2 Native2dScreenUtil::GetScreenTopLeft() {
    engine::Vec2 c = CameraXY();
    return {(c.x - GetScreenWidth()) / 2, (3 * c.y + GetScreenHeight()) / 2};
}

engine::Vec2 Native2dScreenUtil::GetScreenTopRight() {
    engine::Vec2 c = CameraXY();
    return {(3 * c.x + GetScreenWidth()) / 2, (3 * c.y + GetScreenHeight()) / 2};
}

engine::Vec2 Native2dScreenUtil::GetScreenBottomLeft() {
    engine::Vec2 c = CameraXY();
    return {(c.x - GetScreenWidth()) / 2, (c.y - GetScreenHeight()) / 2};
}

engine::Vec2 Native2dScreenUtil::GetScreenBottomRight() {
    engine::Vec2 c = CameraXY();
    return {(3 * c.x + GetScreenWidth()) / 2, (c.y - GetScreenHeight()) / 2};
}

// ---- Native2dAnchor ----

namespace {

using Position = Native2dAnchor::Position;

engine::Vec2 ScreenAnchor(Position p) {
    switch (p) {
        case Position::CENTER: return Native2dScreenUtil::GetScreenCenter();
        case Position::TOP: return Native2dScreenUtil::GetScreenTopCenter();
        case Position::BOTTOM: return Native2dScreenUtil::GetScreenBottomCenter();
        case Position::LEFT: return Native2dScreenUtil::GetScreenMiddleLeft();
        case Position::RIGHT: return Native2dScreenUtil::GetScreenMiddleRight();
        case Position::TOP_LEFT: return Native2dScreenUtil::GetScreenTopLeft();
        case Position::TOP_RIGHT: return Native2dScreenUtil::GetScreenTopRight();
        case Position::BOTTOM_LEFT: return Native2dScreenUtil::GetScreenBottomLeft();
        case Position::BOTTOM_RIGHT: return Native2dScreenUtil::GetScreenBottomRight();
    }
    // Reached only by a value outside the enum; the centre is used then, and AnchorSide falls back
    // the same way.
    return Native2dScreenUtil::GetScreenCenter();
}

// Which way the anchor lies from the centre on each axis: -1, 0 or +1.
engine::Vec2 AnchorSide(Position p) {
    switch (p) {
        case Position::CENTER: return {0, 0};
        case Position::TOP: return {0, 1};
        case Position::BOTTOM: return {0, -1};
        case Position::LEFT: return {-1, 0};
        case Position::RIGHT: return {1, 0};
        case Position::TOP_LEFT: return {-1, 1};
        case Position::TOP_RIGHT: return {1, 1};
        case Position::BOTTOM_LEFT: return {-1, -1};
        case Position::BOTTOM_RIGHT: return {1, -1};
    }
    return {0, 0};
}

}  // namespace

void Native2dAnchor::SetPosition() {
    engine::Vec2 p = ScreenAnchor(position);
    // Setting a world position can change the local z under a rotated parent, so the local depth
    // is kept aside and put back last.
    float depth = transform().localPosition().z;
    transform().SetPosition({p.x, p.y, transform().position().z});
    engine::Vec3 local = transform().localPosition();
    transform().SetLocalPosition({local.x, local.y, depth});
}

void Native2dAnchor::SetPositionByCanvas() {
    if (!canvas) return;
    float depth = transform().localPosition().z;
    // The centre too gets its (zero) offset first, so that a centred object does not drift by the
    // canvas term on every frame.
    engine::Vec2 half = canvas->rect().size() * 0.5f;
    // For TOP_RIGHT on a 1024 x 768 canvas at scale 0.01 the offset is (512, 384) * 0.01 = (5.12,
    // 3.84). The x scale serves both axes, so the canvas has to be scaled evenly.
    engine::Vec2 side = AnchorSide(position);
    float scale = canvas->localScale().x;
    transform().SetPosition(engine::Vec3{side.x * half.x, side.y * half.y, 0} * scale);
    // The canvas term is added in the parent's space to the position just set. That fresh start on
    // each call keeps the term from piling up.
    engine::Vec3 local = transform().localPosition() + canvas->position() * 0.01f;
    transform().SetLocalPosition({local.x, local.y, depth});
}

void Native2dAnchor::Start() {
    SetPosition();
    // The second placement picks up a camera moved or resized during the first frame. Start does
    // not look at the canvas; that placement comes from LateUpdate or a direct call.
    StartRoutine(PlaceAgainAfterFrame());
}

engine::Routine Native2dAnchor::PlaceAgainAfterFrame() {
    co_await engine::EndOfFrame();
    // With updateAlways on, LateUpdate does the placing, and a screen placement here could
    // overwrite a canvas one.
    if (!updateAlways) SetPosition();
}

void Native2dAnchor::LateUpdate() {
    if (!updateAlways) return;
    if (canvas) SetPositionByCanvas();
    else SetPosition();
}

void Native2dAnchor::Bind(engine::ClassBinder<Native2dAnchor>& c) {
    c.field("position", &Native2dAnchor::position)
        .field("updateAlways", &Native2dAnchor::updateAlways)
        .field("canvas", &Native2dAnchor::canvas)
        .operation("SetPosition", &Native2dAnchor::SetPosition)
        .operation("SetPositionByCanvas", &Native2dAnchor::SetPositionByCanvas);
}

// ---- Native2dCamera2DSetting ----

float Native2dCamera2DSetting::FitWidthSize(int designWidth, int designHeight, int screenWidth, int screenHeight) {
    if (designWidth <= 0 || designHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return 0;
    float design = static_cast<float>(designWidth) / static_cast<float>(designHeight);
    float screen = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    // The orthographic size is half the visible height, hence 0.005 units per pixel. A 1024 x 768
    // design on a 1920 x 1080 screen gives 0.75 * 768 * 0.005 = 2.88, and 2 * 2.88 * 16 / 9 is the
    // designed 10.24 units of width.
    return design / screen * static_cast<float>(designHeight) * 0.005f;
}

float Native2dCamera2DSetting::FitDesignSize(int designWidth, int designHeight, int screenWidth, int screenHeight) {
    float width = FitWidthSize(designWidth, designHeight, screenWidth, screenHeight);
    // The larger size shows more. On that 1920 x 1080 screen 3.84 wins over 2.88, so the designed
    // height is not cut off.
    return width > 0 ? std::max(width, static_cast<float>(designHeight) * 0.005f) : 0;
}

void Native2dCamera2DSetting::Awake() { Fit(); }

void Native2dCamera2DSetting::LateUpdate() {
    if (engine::Screen::width() != m_fittedWidth || engine::Screen::height() != m_fittedHeight) Fit();
}

void Native2dCamera2DSetting::Fit() {
    // Recorded before the early returns, so that a missing camera or a bad design size is logged
    // once per screen size and not on every frame. A new fixType or design size takes effect only
    // at the next change of the screen size.
    m_fittedWidth = engine::Screen::width();
    m_fittedHeight = engine::Screen::height();
    // The camera keeps the size it already has.
    if (fixType == FixType::FixHeight) return;
    engine::Ref<engine::Camera> camera = GetComponent<engine::Camera>();
    if (!camera) {
        engine::Log::Error("Native2dCamera2DSetting on " + gameObject().name() + " needs a camera on its object");
        return;
    }
    float size = fixType == FixType::FitDesign ? FitDesignSize(designWidth, designHeight, m_fittedWidth, m_fittedHeight)
                                               : FitWidthSize(designWidth, designHeight, m_fittedWidth, m_fittedHeight);
    if (size <= 0) {
        engine::Log::Error("Native2dCamera2DSetting on " + gameObject().name() + ": the design size " +
                           std::to_string(designWidth) + "x" + std::to_string(designHeight) + " is not a size");
        return;
    }
    camera->orthographicSize = size;
}

void Native2dCamera2DSetting::Bind(engine::ClassBinder<Native2dCamera2DSetting>& c) {
    c.field("designWidth", &Native2dCamera2DSetting::designWidth)
        .field("designHeight", &Native2dCamera2DSetting::designHeight)
        .field("fixType", &Native2dCamera2DSetting::fixType);
}

// ---- Native2DLayerScaler ----

void Native2DLayerScaler::Start() {
    if (!referenceCanvas) return;
    // A canvas at local scale 0.01 gives a layer scale of 1. The scale is read once, so later
    // changes of the canvas are not followed.
    transform().SetLocalScale(referenceCanvas->transform().localScale() * 100.0f);
}

void Native2DLayerScaler::Bind(engine::ClassBinder<Native2DLayerScaler>& c) {
    c.field("referenceCanvas", &Native2DLayerScaler::referenceCanvas);
}
