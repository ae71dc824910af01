// The UI canvas: a renderer that draws every graphic below it in hierarchy order.
//
// A root canvas drawn through a camera (screen-space camera, the game's mode) drives its own
// rectangle: its size is the camera's pixel size divided by the scale factor, and it sits facing
// the camera at `planeDistance` in front of it, scaled so that the canvas exactly covers the view.
// With the camera's 100 pixels per world unit on the design screen one canvas unit is 0.01 world
// unit, so every UI element has a world position like any object. An overlay canvas is drawn the
// same way through the main camera, just beyond its near plane. A world-space canvas is left where
// it is.
//
// A nested canvas draws with its parent unless `overrideSorting` is set; then it is its own
// renderer with its own sorting layer and order. Every item of one canvas has the canvas's sorting
// and one distance, so hierarchy order alone orders its graphics.
//
// Before hit tests (at the start of each frame) and before drawing, a canvas updates: it drives
// its rectangle, runs the layouts that changed, rebuilds dirty graphics and lists its graphics in
// drawing order.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/enum_names.h"
#include "engine/render/renderer.h"

namespace engine {

template <class T>
class ClassBinder;

class Camera;
class Graphic;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

template <>
struct EnumNames<RenderMode> {
    static constexpr std::array names{"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
};

class Canvas : public Renderer {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceCamera;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    bool overrideSorting = false;
    bool pixelPerfect = false;        // kept for the data files; drawing ignores it
    float referencePixelsPerUnit = 100;

    // Canvas units per screen pixel divisor (set by a canvas scaler; 1 without one).
    float scaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float f) { m_scaleFactor = f > 0 ? f : 1; }

    bool isRootCanvas() const;
    // The root canvas above (this one when it is a root).
    Canvas& rootCanvas();
    // The camera its graphics are seen and hit through: `worldCamera`, else the main camera; none
    // when there is no camera at all.
    Camera* eventCamera() const;
    // Draws separately from its parent canvas (a root, or overriding the sorting).
    bool drawsItself() const { return isRootCanvas() || overrideSorting; }

    // Updates this canvas (and what it draws) now: rectangle, layout, graphics, drawing order.
    void UpdateCanvas();
    // Updates every enabled canvas of the current engine.
    static void ForceUpdateCanvases();

    struct Entry {
        Ref<Graphic> graphic;
        float groupAlpha = 1;
        std::optional<Rect> clip;  // world xy rectangle of the masks above
    };
    // Graphics this canvas draws, in drawing order, as of its last update.
    const std::vector<Entry>& drawOrder() const { return m_order; }

    Bounds bounds() const override;
    void CollectDraws(DrawCollector& out) override;

    static void Bind(ClassBinder<Canvas>& c);
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CanvasSystem;
    void DriveRect();
    // Root canvases: drives the rectangle and runs the changed layouts.
    void PrepareLayout();
    void CollectOrder();
    void Walk(Transform& t, float alpha, std::optional<Rect> clip);

    float m_scaleFactor = 1;
    std::vector<Entry> m_order;
    std::vector<DrawVertex> m_scratch;
    std::vector<uint32_t> m_indexScratch;
};

// Scales a root canvas with the screen.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1024, 768};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0: width, 1: height
    float scaleFactor = 1;         // ConstantPixelSize
    float referencePixelsPerUnit = 100;

    // The factor for a screen of that size.
    float FactorFor(Vec2 screenSize) const;

    static void Bind(ClassBinder<CanvasScaler>& c);
};

// A group setting over a subtree: its alpha multiplies the drawing of every graphic below;
// `interactable` false makes the selectables below not interactable; `blocksRaycasts` false lets
// hits pass through its graphics. `ignoreParentGroups` stops the groups above from counting.
class CanvasGroup : public Component {
public:
    float alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = Clamp01(a); }
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Bind(ClassBinder<CanvasGroup>& c);

    // Whether the groups on this object and above (as far as they count) allow interaction / hits.
    static bool GroupsAllowInteraction(const GameObject& go);
    static bool GroupsAllowRaycasts(const GameObject& go);

private:
    float m_alpha = 1;
};

template <>
struct EnumNames<CanvasScaler::ScaleMode> {
    static constexpr std::array names{"ConstantPixelSize", "ScaleWithScreenSize", "ConstantPhysicalSize"};
};
template <>
struct EnumNames<CanvasScaler::ScreenMatchMode> {
    static constexpr std::array names{"MatchWidthOrHeight", "Expand", "Shrink"};
};

// Clips the graphics below it to its rectangle, for drawing and for hits (scroll views, chat
// lists). Its own graphic, when it has one, is drawn only with `showMaskGraphic`.
class RectMask2D : public Component {
public:
    bool showMaskGraphic = true;
    static void Bind(ClassBinder<RectMask2D>& c);
};

// Keeps the enabled canvases and updates them at the start of each frame, before hit tests.
class CanvasSystem final : public System {
public:
    static CanvasSystem* Current();
    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    // Enabled canvases in the order they were enabled.
    std::vector<Canvas*> canvases() const;
    void UpdateAll();
    void OnInput(Engine&) override { UpdateAll(); }

    // Layout groups, fitters and scroll views, kept while enabled so layouts need no walk.
    void AddLayout(Component& c);
    void RemoveLayout(Component& c);
    // Those below (or on) `root`, active, parents before children.
    std::vector<Component*> LayoutsBelow(const Transform& root);

private:
    std::vector<Ref<Canvas>> m_canvases;
    std::vector<Ref<Component>> m_layouts;
};

}  // namespace engine
