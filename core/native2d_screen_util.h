// The 2D world against the screen, at 100 pixels per world unit: world positions of the screen's
// centre, edges and corners seen through the main camera; objects pinned to a screen anchor; the
// camera sized so that the designed width fits; a world layer scaled like the UI canvas.
#pragma once

namespace engine {
class CanvasScaler;
}

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/math.h"

namespace engine {
template <class T>
class ClassBinder;
}  // namespace engine

class Native2dScreenUtil {
public:
    // Visible world width minus the camera's x (exactly the visible width for a camera at x 0).
    static float GetScreenWidth();
    // Visible world height minus the camera's y.
    static float GetScreenHeight();
    static engine::Vec2 GetScreenCenter();
    static engine::Vec2 GetScreenTopCenter();
    static engine::Vec2 GetScreenBottomCenter();
    static engine::Vec2 GetScreenMiddleLeft();
    static engine::Vec2 GetScreenMiddleRight();
    static engine::Vec2 GetScreenTopLeft();
    static engine::Vec2 GetScreenTopRight();
    static engine::Vec2 GetScreenBottomLeft();
    static engine::Vec2 GetScreenBottomRight();
};

// Pins its object to one of nine screen anchors, or to the same place on a UI canvas.
class Native2dAnchor : public engine::Component {
public:
    enum class Position { CENTER = 0, TOP, BOTTOM, LEFT, RIGHT, TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };

    Position position = Position::CENTER;
    bool updateAlways = false;  // placed again after every frame's updates
    engine::Ref<engine::RectTransform> canvas;

    // World x and y at the anchor point of the screen; the local depth stays.
    void SetPosition();
    // At the anchor's side or corner of the canvas rectangle, plus the canvas term (see the source).
    void SetPositionByCanvas();

    void Start() override;
    void LateUpdate() override;
    static void Bind(engine::ClassBinder<Native2dAnchor>& c);

private:
    engine::Routine PlaceAgainAfterFrame();
};

template <>
struct engine::EnumNames<Native2dAnchor::Position> {
    static constexpr std::array names{"CENTER", "TOP",       "BOTTOM",      "LEFT",        "RIGHT",
                                      "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT"};
};

// On the camera: at creation (and again whenever the screen changes size), with FixWidth, the
// orthographic size that shows exactly the designed width at 100 pixels per unit; with FitDesign,
// the size that shows the whole designed area on any screen shape (the designed width on a
// narrower screen, the designed height on a wider one), the rest of the screen around it.
class Native2dCamera2DSetting : public engine::Component {
public:
    enum class FixType { FixWidth = 0, FixHeight = 1, FitDesign = 2 };

    int designWidth = 1024;
    int designHeight = 768;
    FixType fixType = FixType::FixWidth;

    // The orthographic size for a design on a screen (both in pixels).
    static float FitWidthSize(int designWidth, int designHeight, int screenWidth, int screenHeight);
    // The orthographic size that keeps the whole design visible (0 for a size that is none).
    static float FitDesignSize(int designWidth, int designHeight, int screenWidth, int screenHeight);

    void Awake() override;
    void LateUpdate() override;
    static void Bind(engine::ClassBinder<Native2dCamera2DSetting>& c);

private:
    void Fit();
    int m_fittedWidth = 0, m_fittedHeight = 0;
};

template <>
struct engine::EnumNames<Native2dCamera2DSetting::FixType> {
    static constexpr std::array names{"FixWidth", "FixHeight", "FitDesign"};
};

// Scales a world layer to match the UI canvas: its local scale becomes the canvas object's local
// scale x 100 when the object starts.
class Native2DLayerScaler : public engine::Component {
public:
    // The canvas scaler of the UI canvas.
    engine::Ref<engine::CanvasScaler> referenceCanvas;

    void Start() override;
    static void Bind(engine::ClassBinder<Native2DLayerScaler>& c);
};
