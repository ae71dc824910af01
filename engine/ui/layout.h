// Automatic layout of UI rectangles: layout groups place (and optionally size) their active
// children; the aspect-ratio fitter sizes its own rectangle.
//
// Layouts run when something they depend on changed (children added, removed, shown or hidden,
// sizes, settings), before hit tests and before drawing; positions a tween gives to a child stay
// until then. LayoutRebuilder::ForceRebuildLayoutImmediate runs one at once.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void Bind(RecordBinder<RectOffset>& b);
};

class LayoutGroup : public Component, public ILayoutElement {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    RectTransform& rectTransform() const;
    // Active children that take part, in order.
    std::vector<RectTransform*> RectChildren() const;
    // Places the children now.
    virtual void SetLayout() = 0;
    // Runs SetLayout when an input changed since the last run; whether it ran.
    bool UpdateIfChanged();
    void SetDirty() { m_key.clear(); }

    static void Bind(ClassBinder<LayoutGroup>& c);
    void OnEnable() override;
    void OnDisable() override;

protected:
    // What the layout depends on, beside the child list (settings); added to the change key.
    virtual void AppendKey(std::vector<float>& key) const;
    // The child's size along an axis as the layout sees it: preferred when it controls the size,
    // else its present size.
    float ChildSize(RectTransform& child, int axis, bool controls) const;
    // Puts a child's top-left corner at (x, y) from the parent's top-left (y down), size `size`.
    static void Place(RectTransform& child, int axis, float pos, float size, bool setSize);
    float AlignmentOnAxis(int axis) const;

private:
    std::vector<float> m_key;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = false;
    bool childControlHeight = false;

    float preferredWidth() const override { return PreferredAlong(0); }
    float preferredHeight() const override { return PreferredAlong(1); }

    static void Bind(ClassBinder<HorizontalOrVerticalLayoutGroup>& c);

protected:
    // Lays the children along `axis` (0 horizontal, 1 vertical).
    void LayoutAlong(int axis);
    float PreferredAlong(int axis) const;
    void AppendKey(std::vector<float>& key) const override;
    virtual int mainAxis() const = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void SetLayout() override { LayoutAlong(0); }
    static void Bind(ClassBinder<HorizontalLayoutGroup>&) {}

protected:
    int mainAxis() const override { return 0; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void SetLayout() override { LayoutAlong(1); }
    static void Bind(ClassBinder<VerticalLayoutGroup>&) {}

protected:
    int mainAxis() const override { return 1; }
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vec2 cellSize{100, 100};
    Vec2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;
    float preferredWidth() const override;
    float preferredHeight() const override;

    static void Bind(ClassBinder<GridLayoutGroup>& c);

protected:
    void AppendKey(std::vector<float>& key) const override;

private:
    // Columns and rows for `count` cells in the present size.
    void CellCounts(int count, int& columns, int& rows) const;
};

class AspectRatioFitter : public Component {
public:
    enum class AspectMode { None = 0, WidthControlsHeight = 1, HeightControlsWidth = 2, FitInParent = 3, EnvelopeParent = 4 };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;  // width / height

    // Sizes the rectangle now.
    void SetLayout();
    bool UpdateIfChanged();
    void SetDirty() { m_key.clear(); }
    static void Bind(ClassBinder<AspectRatioFitter>& c);
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<float> m_key;
};

class LayoutRebuilder {
public:
    // Runs the layouts of `rect` and everything below it now (fitters, then groups, top-down).
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // Runs the layouts below `root` whose inputs changed; returns whether any ran.
    static bool RebuildChanged(Transform& root);
};

// Preferred sizes as layouts see them: the largest preference of the layout elements on the
// object, or none (-1).
float PreferredSizeOf(const RectTransform& rect, int axis);

template <>
struct EnumNames<GridLayoutGroup::Corner> {
    static constexpr std::array names{"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
};
template <>
struct EnumNames<GridLayoutGroup::Axis> {
    static constexpr std::array names{"Horizontal", "Vertical"};
};
template <>
struct EnumNames<GridLayoutGroup::Constraint> {
    static constexpr std::array names{"Flexible", "FixedColumnCount", "FixedRowCount"};
};
template <>
struct EnumNames<AspectRatioFitter::AspectMode> {
    static constexpr std::array names{"None", "WidthControlsHeight", "HeightControlsWidth", "FitInParent",
                                      "EnvelopeParent"};
};

}  // namespace engine
