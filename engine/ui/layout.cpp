/*
 * Sizes and places UI rectangles, re-running a layout when a key built from its inputs no longer
 * matches the stored one. Enabled groups, fitters and scroll views register with the current
 * CanvasSystem; LayoutRebuilder walks those below a root, parents before children, and hands each
 * to Run. A group's UpdateIfChanged builds the key, calls SetLayout, which writes to the children
 * through Place, and then stores the key anew. Preferred sizes are computed on demand from the
 * children, so a parent can ask for them before its children have been laid out.
 */
#include "engine/ui/layout.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_kinds.h"

namespace engine {

namespace {

float Along(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Both halves of the id go into the key, so a new object that reuses an old index still counts as
// a different child. Since keys are compared in order, swapping two siblings also changes them.
void PushId(std::vector<float>& key, const Object& o) {
    key.push_back(static_cast<float>(o.id().index));
    key.push_back(static_cast<float>(o.id().generation));
}

}  // namespace

// Takes the largest preference among the enabled layout elements on the object. The kind mask is
// tested first, so the cast is made just for components flagged as layout elements. With none, the
// result stays -1, which ChildSize turns into 0.
float PreferredSizeOf(const RectTransform& rect, int axis) {
    float best = -1;
    for (Component* c : rect.gameObject().components()) {
        if (!(UiKindsOf(*c) & kUiLayoutElement) || !c->isActiveAndEnabled()) continue;
        auto* e = dynamic_cast<ILayoutElement*>(c);
        best = std::max(best, axis == 0 ? e->preferredWidth() : e->preferredHeight());
    }
    return best;
}

void RectOffset::Bind(RecordBinder<RectOffset>& b) {
    b.field("left", &RectOffset::left).field("right", &RectOffset::right).field("top", &RectOffset::top).field("bottom", &RectOffset::bottom);
}

// ---- LayoutGroup ----

void LayoutGroup::Bind(ClassBinder<LayoutGroup>& c) {
    c.field("padding", &LayoutGroup::padding).field("childAlignment", &LayoutGroup::childAlignment).operation("SetDirty", &LayoutGroup::SetDirty);
}

// A plain transform is upgraded to a rectangle on first use, so callers can rely on getting a
// reference.
RectTransform& LayoutGroup::rectTransform() const {
    RectTransform* r = transform().AsRect();
    return r ? *r : gameObject().EnsureRectTransform();
}

// Tests the child's own active flag, not whether its parents are active, so a group under a hidden
// parent still sees its children. Children without a rectangle are passed over and take no slot.
std::vector<RectTransform*> LayoutGroup::RectChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform().children())
        if (t->isRect() && t->gameObject().activeSelf()) out.push_back(t->AsRect());
    return out;
}

// A controlled child with no layout element reports -1, which becomes 0 here: it collapses unless
// the group expands it. An uncontrolled child reports its present rectangle, whatever it prefers.
float LayoutGroup::ChildSize(RectTransform& child, int axis, bool controls) const {
    if (controls) return std::max(0.0f, PreferredSizeOf(child, axis));
    return Along(child.rect().size(), axis);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Works on one axis and writes the other back as it was, so placing a child fully takes two calls.
// `pos` is the distance from the parent's left or top edge to the child's near edge, growing
// downwards on the vertical axis.
void LayoutGroup::Place(RectTransform& child, int axis, float pos, float size, bool setSize) {
    // The size has to be read before the anchors change: a stretched child gets its size from its
    // anchors, and collapsing them would otherwise lose it.
    if (!setSize) size = Along(child.rect().size(), axis);
    Vec2 aMin = child.anchorMin(), aMax = child.anchorMax(), sd = child.sizeDelta(), ap = child.anchoredPosition();
    // Both anchors go to the same edge, left (0) or top (1). With no stretch left on this axis,
    // sizeDelta is the size itself.
    float edge = axis == 0 ? 0.0f : 1.0f;
    (axis == 0 ? aMin.x : aMin.y) = edge;
    (axis == 0 ? aMax.x : aMax.y) = edge;
    (axis == 0 ? sd.x : sd.y) = size;
    float pivot = Along(child.pivot(), axis);
    // The anchored position locates the pivot, not the edge. For pos 10, size 40 and pivot 0.25, x
    // is 10 + 10 = 20, while y is -10 - 30 = -40, because y points up and the pivot lies 30 below
    // the child's top.
    if (axis == 0) ap.x = pos + size * pivot;
    else ap.y = -pos - size * (1 - pivot);
    child.SetAnchorMin(aMin);
    child.SetAnchorMax(aMax);
    child.SetSizeDelta(sd);
    child.SetAnchoredPosition(ap);
}

// Derived groups call this first and then add their own settings and children. Anything a layout
// reads but leaves out of the key will not cause a new run when it changes.
void LayoutGroup::AppendKey(std::vector<float>& key) const {
    Rect r = rectTransform().rect();
    key.insert(key.end(), {r.width, r.height, static_cast<float>(padding.left), static_cast<float>(padding.right),
                           static_cast<float>(padding.top), static_cast<float>(padding.bottom),
                           static_cast<float>(childAlignment)});
}

// A key has at least the seven values of the base class, so the empty one left by SetDirty can't
// match and forces a run.
bool LayoutGroup::UpdateIfChanged() {
    std::vector<float> key;
    AppendKey(key);
    if (key == m_key) return false;
    SetLayout();
    // The key is built again after the layout because SetLayout may change its own inputs, such as
    // the anchors and sizes of uncontrolled children. Storing the earlier key would make the next
    // check see a change and run again.
    m_key.clear();
    AppendKey(m_key);
    return true;
}

// ---- horizontal and vertical ----

void HorizontalOrVerticalLayoutGroup::Bind(ClassBinder<HorizontalOrVerticalLayoutGroup>& c) {
    c.field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
}

// Child positions are left out on purpose of the key's meaning: moving a child does not trigger a
// layout, while changing its size, pivot, order or active state does.
void HorizontalOrVerticalLayoutGroup::AppendKey(std::vector<float>& key) const {
    LayoutGroup::AppendKey(key);
    key.insert(key.end(), {spacing, float(childForceExpandWidth), float(childForceExpandHeight), float(childControlWidth),
                           float(childControlHeight)});
    for (RectTransform* c : RectChildren()) {
        PushId(key, *c);
        // The child's size: its preference when controlled, else what its anchors and size give
        // in this rectangle (whose size is in the key already).
        for (int axis = 0; axis < 2; ++axis) {
            bool control = axis == 0 ? childControlWidth : childControlHeight;
            if (control) key.push_back(ChildSize(*c, axis, true));
            else key.insert(key.end(), {Along(c->anchorMin(), axis), Along(c->anchorMax(), axis), Along(c->sizeDelta(), axis)});
        }
        key.insert(key.end(), {c->pivot().x, c->pivot().y});
    }
}

// Sums the children along the main axis and takes the largest across it. Children 50, 70 and 30
// wide with spacing 10 and padding 5 on both sides make a row prefer 150 + 20 + 10 = 180. An empty
// group prefers its padding alone.
float HorizontalOrVerticalLayoutGroup::PreferredAlong(int axis) const {
    auto children = RectChildren();
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    float total = 0;
    for (RectTransform* c : children) {
        float s = ChildSize(*c, axis, control);
        total = axis == mainAxis() ? total + s : std::max(total, s);
    }
    // The count is unsigned, so the test for more than one child also keeps an empty list from
    // wrapping around in the subtraction.
    if (axis == mainAxis() && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
    return total + pad;
}

void HorizontalOrVerticalLayoutGroup::LayoutAlong(int axis) {
    auto children = RectChildren();
    // Must come before the sums below: with no children, n - 1 would wrap around and the share
    // would divide by zero.
    if (children.empty()) return;
    Rect r = rectTransform().rect();
    int cross = 1 - axis;
    // Loads the settings of either axis into the same four variables. It is called once for the
    // main axis and again for the cross axis, so values from the first call are gone after the
    // second.
    auto settings = [&](int a, bool& control, bool& expand, float& inner, float& start) {
        control = a == 0 ? childControlWidth : childControlHeight;
        expand = a == 0 ? childForceExpandWidth : childForceExpandHeight;
        inner = a == 0 ? r.width - padding.horizontal() : r.height - padding.vertical();
        start = static_cast<float>(a == 0 ? padding.left : padding.top);
    };
    bool control, expand;
    float inner, start;

    // Along the main axis: sizes, then the share of spare room each cell gets when expanding.
    settings(axis, control, expand, inner, start);
    size_t n = children.size();
    std::vector<float> sizes(n);
    float total = spacing * static_cast<float>(n - 1);
    for (size_t i = 0; i < n; ++i) total += sizes[i] = ChildSize(*children[i], axis, control);
    float spare = inner - total;
    float align = AlignmentOnAxis(axis);
    // Spare room is divided equally, whatever the child sizes. With 300 inside, children of 50 and
    // 70 and spacing 10, spare is 170 and each cell grows by 85, to 135 and 155. When the children
    // overflow, the share is 0 and nothing shrinks.
    float share = expand && spare > 0 ? spare / static_cast<float>(n) : 0;
    // Alignment moves the whole run when nothing is shared out. With a share the cells already
    // fill the room, and alignment acts inside each cell instead. An overflowing run starts at the
    // padding.
    float pos = start + (share > 0 ? 0 : std::max(0.0f, spare) * align);
    for (size_t i = 0; i < n; ++i) {
        float cell = sizes[i] + share;
        // A controlled child fills its cell; an uncontrolled one keeps its size and is aligned
        // within it. In the 135 cell above, a child of 50 aligned at 0.5 sits 42.5 in.
        float size = control ? cell : sizes[i];
        Place(*children[i], axis, pos + (cell - size) * align, size, control);
        pos += cell + spacing;
    }

    // Across: every child in the inner room, aligned.
    settings(cross, control, expand, inner, start);
    float crossAlign = AlignmentOnAxis(cross);
    for (RectTransform* c : children) {
        float size = ChildSize(*c, cross, control);
        // A controlled child fills the inner room when expanding, else takes its preference up to
        // that room. An uncontrolled child is not capped: 140 in a room of 100, centred, starts at
        // -20 and hangs over equally on both sides.
        if (control) size = expand ? inner : std::min(size, inner);
        Place(*c, cross, start + (inner - size) * crossAlign, size, control);
    }
}

// ---- grid ----

void GridLayoutGroup::Bind(ClassBinder<GridLayoutGroup>& c) {
    c.field("cellSize", &GridLayoutGroup::cellSize)
        .field("spacing", &GridLayoutGroup::spacing)
        .field("startCorner", &GridLayoutGroup::startCorner)
        .field("startAxis", &GridLayoutGroup::startAxis)
        .field("constraint", &GridLayoutGroup::constraint)
        .field("constraintCount", &GridLayoutGroup::constraintCount);
}

// Children add their identity and pivot but no size, since the cell size decides that. Resizing a
// child from elsewhere therefore doesn't make the grid run again.
void GridLayoutGroup::AppendKey(std::vector<float>& key) const {
    LayoutGroup::AppendKey(key);
    key.insert(key.end(), {cellSize.x, cellSize.y, spacing.x, spacing.y, float(startCorner), float(startAxis),
                           float(constraint), float(constraintCount)});
    for (RectTransform* c : RectChildren()) {
        PushId(key, *c);
        key.insert(key.end(), {c->pivot().x, c->pivot().y});
    }
}

// Rows or columns are fixed by the constraint or by how many cells fit, and the other count is a
// division rounded up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows. A constraint count below 1
// is treated as 1.
void GridLayoutGroup::CellCounts(int count, int& columns, int& rows) const {
    int fixed = std::max(1, constraintCount);
    Rect r = rectTransform().rect();
    if (constraint == Constraint::FixedColumnCount) {
        columns = fixed;
        rows = (count + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = fixed;
        columns = (count + rows - 1) / rows;
    } else if (startAxis == Axis::Horizontal) {
        float w = r.width - padding.horizontal();
        // A run of k cells needs k - 1 gaps, so one spacing is added to the width before dividing.
        // With 320 inside, cells of 100 and spacing 10, 330 / 110 gives 3. The small addend keeps
        // rounding error from dropping a cell that fits exactly, and at least one column is kept
        // however narrow the grid.
        columns = std::max(1, static_cast<int>(std::floor((w + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        rows = (count + columns - 1) / columns;
    } else {
        float h = r.height - padding.vertical();
        rows = std::max(1, static_cast<int>(std::floor((h + spacing.y + 0.001f) / (cellSize.y + spacing.y))));
        columns = (count + rows - 1) / rows;
    }
    columns = std::max(1, columns);
    rows = std::max(1, rows);
}

void GridLayoutGroup::SetLayout() {
    auto children = RectChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    int columns = 1, rows = 1;
    CellCounts(n, columns, rows);
    // Cells actually used along each axis.
    int usedX = startAxis == Axis::Horizontal ? std::min(columns, n) : (n + rows - 1) / rows;
    // Alignment uses the occupied block, not the full capacity: 2 children in a grid with room for
    // 5 columns are centred as a block 2 cells wide.
    int usedY = startAxis == Axis::Horizontal ? (n + columns - 1) / columns : std::min(rows, n);
    Rect r = rectTransform().rect();
    float needW = usedX * cellSize.x + (usedX - 1) * spacing.x;
    float needH = usedY * cellSize.y + (usedY - 1) * spacing.y;
    float startX = padding.left + (r.width - padding.horizontal() - needW) * AlignmentOnAxis(0);
    float startY = padding.top + (r.height - padding.vertical() - needH) * AlignmentOnAxis(1);
    // The corner splits into two flags: odd values start at the right, values 2 and 3 at the
    // bottom.
    int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    for (int i = 0; i < n; ++i) {
        int x = startAxis == Axis::Horizontal ? i % columns : i / rows;
        int y = startAxis == Axis::Horizontal ? i / columns : i % rows;
        // Mirrors the index within the occupied block. Starting from the right with 3 columns in
        // use, child 0 goes to column 2 and child 2 to column 0.
        if (cornerX == 1) x = usedX - 1 - x;
        if (cornerY == 1) y = usedY - 1 - y;
        Place(*children[i], 0, startX + (cellSize.x + spacing.x) * x, cellSize.x, true);
        Place(*children[i], 1, startY + (cellSize.y + spacing.y) * y, cellSize.y, true);
    }
}

// Without a constraint the present width is ignored and a roughly square grid assumed: 7 children
// give 3 columns, so cells of 100 with spacing 10 prefer 320 plus padding. An empty grid still
// asks for one column.
float GridLayoutGroup::preferredWidth() const {
    int n = static_cast<int>(RectChildren().size());
    int columns = constraint == Constraint::FixedColumnCount ? std::max(1, constraintCount)
                  : constraint == Constraint::FixedRowCount
                      ? (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount)
                      : static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    columns = std::max(1, columns);
    return padding.horizontal() + columns * cellSize.x + (columns - 1) * spacing.x;
}

// Unlike the preferred width, this can depend on the grid's present size through CellCounts, so
// without a constraint the answer changes as the grid is resized.
float GridLayoutGroup::preferredHeight() const {
    int n = static_cast<int>(RectChildren().size());
    int columns = 1, rows = 1;
    CellCounts(std::max(1, n), columns, rows);
    // Counts the rows that are filled, which may be fewer than the constraint. For 6 children and
    // a fixed row count of 4 there are 2 columns, so 3 rows are measured. An empty grid keeps one
    // row.
    rows = std::max(1, (n + columns - 1) / columns);
    return padding.vertical() + rows * cellSize.y + (rows - 1) * spacing.y;
}

// ---- aspect ratio ----

void AspectRatioFitter::Bind(ClassBinder<AspectRatioFitter>& c) {
    c.field("aspectMode", &AspectRatioFitter::aspectMode).field("aspectRatio", &AspectRatioFitter::aspectRatio);
}

void AspectRatioFitter::SetLayout() {
    RectTransform* rt = transform().AsRect();
    // A ratio of zero or less leaves the rectangle untouched, which also rules out dividing by
    // zero below.
    if (!rt || aspectRatio <= 0) return;
    Rect r = rt->rect();
    switch (aspectMode) {
        case AspectMode::None: break;
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, r.width / aspectRatio);
            break;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, r.height * aspectRatio);
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            Transform* p = rt->parent();
            if (!p || !p->isRect()) break;
            Vec2 ps = p->AsRect()->rect().size();
            // With anchors stretched over the parent, sizeDelta is the difference from the
            // parent's size, so the axis left at zero matches the parent exactly.
            rt->SetAnchorMin({0, 0});
            rt->SetAnchorMax({1, 1});
            rt->SetAnchoredPosition({0, 0});
            Vec2 sd;
            bool fit = aspectMode == AspectMode::FitInParent;
            // Compares the width needed at full parent height with the parent's width. For a 400
            // by 200 parent and ratio 1 that is 200 against 400: fitting takes 200 off the width
            // for 200 by 200, enveloping adds 200 to the height for 400 by 400.
            if ((ps.y * aspectRatio < ps.x) != fit) sd.y = ps.x / aspectRatio - ps.y;
            else sd.x = ps.y * aspectRatio - ps.x;
            rt->SetSizeDelta(sd);
            break;
        }
    }
}

bool AspectRatioFitter::UpdateIfChanged() {
    RectTransform* rt = transform().AsRect();
    if (!rt) return false;
    auto keyOf = [&] {
        Rect r = rt->rect();
        // The fitter's own size is in the key, so resizing it from elsewhere makes it fit again.
        // The key is taken anew after SetLayout because that changes this very size.
        std::vector<float> k{float(aspectMode), aspectRatio, r.width, r.height};
        if (Transform* p = rt->parent(); p && p->isRect()) {
            Rect pr = p->AsRect()->rect();
            k.insert(k.end(), {pr.width, pr.height});
        }
        return k;
    };
    if (keyOf() == m_key) return false;
    SetLayout();
    m_key = keyOf();
    return true;
}

// ---- rebuilding ----

namespace {

// Forcing just empties the stored key, so both paths go through UpdateIfChanged. A scroll view
// does its own check, ignores `force` and reports false, so it doesn't count as a layout that ran.
bool Run(Component* c, bool force) {
    if (auto* f = UiAs<AspectRatioFitter>(c, kUiAspectFitter)) {
        if (force) f->SetDirty();
        return f->UpdateIfChanged();
    }
    if (auto* g = UiAs<LayoutGroup>(c, kUiLayoutGroup)) {
        if (force) g->SetDirty();
        return g->UpdateIfChanged();
    }
    if (auto* s = UiAs<ScrollRect>(c, kUiScrollRect)) s->CheckLayout();
    return false;
}

// Parents first: a group sizes its children before their own groups lay them out.
bool RunBelow(Transform& root, bool force) {
    CanvasSystem* cs = CanvasSystem::Current();
    if (!cs) return false;
    bool any = false;
    // The non-short-circuit |= matters: each layout has to run even after an earlier one has
    // reported a change.
    for (Component* c : cs->LayoutsBelow(root)) any |= Run(c, force);
    return any;
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) { RunBelow(rect, true); }

bool LayoutRebuilder::RebuildChanged(Transform& root) { return RunBelow(root, false); }

// Clearing the key makes the next pass lay out again, whatever changed while the group was
// disabled.
void LayoutGroup::OnEnable() {
    SetDirty();
    if (CanvasSystem* cs = CanvasSystem::Current()) cs->AddLayout(*this);
}

void LayoutGroup::OnDisable() {
    if (CanvasSystem* cs = CanvasSystem::Current()) cs->RemoveLayout(*this);
}

void AspectRatioFitter::OnEnable() {
    SetDirty();
    if (CanvasSystem* cs = CanvasSystem::Current()) cs->AddLayout(*this);
}

void AspectRatioFitter::OnDisable() {
    if (CanvasSystem* cs = CanvasSystem::Current()) cs->RemoveLayout(*this);
}

}  // namespace engine
