// Layout groups and the aspect-ratio fitter placing and sizing rectangles.
#include "tests/engine/ui_fixture.h"

#include "engine/tween/tween.h"
#include "engine/ui/layout.h"

namespace enginetest {
namespace {

using engine::RectTransform;
using engine::Vec2;

// A rectangle's box in its parent's space: x from the left edge, y from the top edge (down).
engine::Rect BoxInParent(const RectTransform& rt) {
    // Needs a parent that is itself a rectangle, since the result of AsRect() is dereferenced at
    // once.
    const RectTransform& parent = *rt.parent()->AsRect();
    engine::Rect pr = parent.rect();
    engine::Rect r = rt.rect();
    Vec2 p = rt.localPosition().xy();
    // Local y grows upwards while the box's y grows downwards, so the child's top edge is taken
    // from the parent's yMax: with yMax 200, a child at y 180 reaching 15 above its origin gives
    // 200 - 195 = 5. Using xMin and yMax of both rectangles keeps the result independent of their
    // pivots.
    return {p.x + r.xMin() - pr.xMin(), pr.yMax() - (p.y + r.yMax()), r.width, r.height};
}

void ExpectBox(const RectTransform& rt, engine::Rect want) {
    engine::Rect got = BoxInParent(rt);
    EXPECT_NEAR(got.x, want.x, 0.01f) << rt.name();
    EXPECT_NEAR(got.y, want.y, 0.01f) << rt.name();
    EXPECT_NEAR(got.width, want.width, 0.01f) << rt.name();
    EXPECT_NEAR(got.height, want.height, 0.01f) << rt.name();
}

TEST_F(UiTest, VerticalGroupStacksChildrenWithPaddingSpacingAndAlignment) {
    auto& list = Rect("list", {0, 0}, {200, 400});
    auto group = list.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    // Left 10, right 20, top 5, bottom 0, which leaves 170 x 395 of the 200 x 400 list.
    group->padding = {10, 20, 5, 0};
    group->spacing = 4;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    group->childAlignment = engine::TextAnchor::UpperCenter;
    auto& a = Rect("a", {0, 0}, {50, 30}, &list);
    auto& b = Rect("b", {0, 0}, {100, 20}, &list);
    auto& hidden = Rect("hidden", {0, 0}, {10, 10}, &list);
    // An inactive child must take neither a share nor a gap. The second half shows it: counting
    // three children would make the heights (395 - 8) / 3 = 129 instead of 195.5.
    hidden.gameObject().SetActive(false);
    Frames();
    // Inner width 170 from x 10: a centred at 10 + (170 - 50) / 2.
    ExpectBox(a, {70, 5, 50, 30});
    // Centred at 10 + (170 - 100) / 2 = 45, and below a: 5 + 30 + 4 = 39.
    ExpectBox(b, {45, 39, 100, 20});

    // Sizes controlled and expanded: the children share the whole inner room.
    group->childControlWidth = group->childControlHeight = true;
    group->childForceExpandWidth = group->childForceExpandHeight = true;
    Frames();
    // 195.5 for both, so b starts at 204.5 and ends exactly on the list's lower edge at 400.
    float h = (395 - 4) / 2.0f;
    ExpectBox(a, {10, 5, 170, h});
    ExpectBox(b, {10, 5 + h + 4, 170, h});
}

TEST_F(UiTest, HorizontalGroupCentresItsRowAndFollowsChildChanges) {
    auto& bar = Rect("bar", {0, 0}, {400, 100});
    auto group = bar.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    group->spacing = 10;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    group->childAlignment = engine::TextAnchor::MiddleCenter;
    auto& a = Rect("a", {0, 0}, {60, 40}, &bar);
    auto& b = Rect("b", {0, 0}, {80, 20}, &bar);
    Frames();
    // The row is 60 + 10 + 80 = 150 wide and starts at (400 - 150) / 2 = 125. Heights are centred
    // child by child: (100 - 40) / 2 = 30 here and 40 for b.
    ExpectBox(a, {125, 30, 60, 40});
    ExpectBox(b, {195, 40, 80, 20});

    // A tween's move of a child stays until the layout has a reason to run again.
    a.SetAnchoredPosition(a.anchoredPosition() - Vec2{200, 0});
    Frames(2);
    // 125 - 200 = -75. A layout pass in those two frames would have put a back at 125.
    ExpectBox(a, {-75, 30, 60, 40});
    auto& c = Rect("c", {0, 0}, {40, 40}, &bar);
    Frames();
    // The new child triggers a pass that also overwrites the shift: the row is now 200 wide, so it
    // starts at 100 and c at 100 + 60 + 10 + 80 + 10 = 260.
    ExpectBox(a, {100, 30, 60, 40});
    ExpectBox(c, {260, 30, 40, 40});
    b.gameObject().SetActive(false);
    Frames();
    // Without b the row is 60 + 10 + 40 = 110 wide and closes up, starting at 145.
    ExpectBox(a, {145, 30, 60, 40});
    ExpectBox(c, {215, 30, 40, 40});
}

TEST_F(UiTest, GridFillsCellsFromItsStartCornerAlongItsStartAxis) {
    struct Case {
        const char* what;
        engine::GridLayoutGroup::Corner corner;
        engine::GridLayoutGroup::Axis axis;
        std::vector<Vec2> cells;  // (column, row) of each child, row 0 at the top
    };
    using G = engine::GridLayoutGroup;
    // The start corner sets the direction of filling, not the place of the block: from the lower
    // right the first child takes column 2 of row 1, the next ones go left, and the fourth starts
    // the row above.
    const std::vector<Case> cases = {
        {"upper left, by rows", G::Corner::UpperLeft, G::Axis::Horizontal, {{0, 0}, {1, 0}, {2, 0}, {0, 1}}},
        {"upper left, by columns", G::Corner::UpperLeft, G::Axis::Vertical, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"lower right, by rows", G::Corner::LowerRight, G::Axis::Horizontal, {{2, 1}, {1, 1}, {0, 1}, {2, 0}}},
    };
    for (const Case& c : cases) {
        // 10 larger than the block both ways, so a block that was centred or pushed to the lower
        // right would miss the expected boxes by 5 or 10.
        auto& grid = Rect("grid", {0, 0}, {330, 220});
        auto g = grid.gameObject().AddComponent<engine::GridLayoutGroup>();
        g->cellSize = {100, 100};
        g->spacing = {10, 10};
        g->startCorner = c.corner;
        g->startAxis = c.axis;
        // The limit applies along the start axis: three columns leave the four children in rows of
        // 3 and 1, two rows leave them in two full columns.
        g->constraint = c.axis == G::Axis::Horizontal ? G::Constraint::FixedColumnCount : G::Constraint::FixedRowCount;
        g->constraintCount = c.axis == G::Axis::Horizontal ? 3 : 2;
        std::vector<RectTransform*> kids;
        for (int i = 0; i < 4; ++i) kids.push_back(&Rect("cell" + std::to_string(i), {}, {10, 10}, &grid));
        Frames();
        // A 3 x 2 block of 320 x 210 aligned to the upper left (by columns: 2 columns used).
        for (size_t i = 0; i < kids.size(); ++i)
            ExpectBox(*kids[i], {c.cells[i].x * 110, c.cells[i].y * 110, 100, 100});
        engine::Destroy(&grid.gameObject());
        Frames();
    }
}

TEST_F(UiTest, AspectRatioFitterSizesItsRectangle) {
    using M = engine::AspectRatioFitter::AspectMode;
    struct Case {
        M mode;
        Vec2 size;
    };
    auto& parent = Rect("parent", {0, 0}, {400, 200});
    for (Case c : std::vector<Case>{{M::WidthControlsHeight, {100, 50}},
                                    {M::HeightControlsWidth, {160, 80}},
                                    {M::FitInParent, {400, 200}},
                                    {M::EnvelopeParent, {400, 200}}}) {
        auto& r = Rect("fitted", {0, 0}, {100, 80}, &parent);
        auto f = r.gameObject().AddComponent<engine::AspectRatioFitter>();
        f->aspectMode = c.mode;
        // Ratio is width over height. The parent modes need one other than 2, the parent's own
        // ratio, or both would give 400 x 200 and could not be told apart.
        f->aspectRatio = c.mode == M::FitInParent ? 1 : c.mode == M::EnvelopeParent ? 4 : 2;
        Frames();
        // Fitting a square into 400 x 200 is limited by the height, giving 200 x 200. Covering it
        // at ratio 4 also takes the full height, since a width of 400 would be just 100 high,
        // giving 800 x 200.
        Vec2 want = c.mode == M::FitInParent ? Vec2{200, 200} : c.mode == M::EnvelopeParent ? Vec2{800, 200} : c.size;
        EXPECT_NEAR(r.rect().width, want.x, 0.01f) << int(c.mode);
        EXPECT_NEAR(r.rect().height, want.y, 0.01f) << int(c.mode);
        engine::Destroy(&r.gameObject());
        Frames();
    }
}

TEST_F(UiTest, ForcedRebuildPlacesChildrenAtOnce) {
    auto& list = Rect("list", {0, 0}, {100, 300});
    auto group = list.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    group->childForceExpandHeight = false;
    auto& a = Rect("a", {0, 0}, {100, 50}, &list);
    auto& b = Rect("b", {0, 0}, {100, 50}, &list);
    // No frame is run before the boxes are read, so the placing has to happen inside this call.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    ExpectBox(a, {0, 0, 100, 50});
    ExpectBox(b, {0, 50, 100, 50});
}

}  // namespace
}  // namespace enginetest
