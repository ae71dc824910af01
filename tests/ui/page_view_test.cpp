// Paging views: swipes and slow drags turn at most one page, the per-frame easing, cancelled page
// drags, two fingers, a finger that leaves the view, and the page dots.
#include "tests/engine/ui_fixture.h"

#include "engine/input/input_injector.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "ui/page_view.h"
#include "ui/types.h"

namespace {

using engine::Color;
using engine::Ref;
using engine::Vec2;

struct RegisterTypes {
    RegisterTypes() { RegisterUiGameTypes(); }
};

// A 400 x 200 view at the canvas centre with five pages side by side.
class PageViewTest : public RegisterTypes, public enginetest::UiTest {
protected:
    static constexpr float kPage = 400;
    Ref<PageView> view;
    Ref<engine::RectTransform> content;
    int changes = 0, overs = 0;

    void SetUp() override {
        auto& rt = Img("View", {0, 0}, {kPage, 200}, Color{0.1f, 0.1f, 0.1f, 1}).rectTransform();
        rt.gameObject().AddComponent<engine::RectMask2D>();
        auto& c = Rect("Content", {0, 0}, {kPage * 5, 200}, &rt);
        LeftAnchored(c);
        for (int i = 0; i < 5; ++i) AddPage(c, i);
        view = rt.gameObject().AddComponent<PageView>();
        view->content = Ref<engine::RectTransform>(&c);
        view->vertical = false;
        view->movementType = engine::ScrollRect::MovementType::Unrestricted;
        view->onPageChange.AddListener([this] { ++changes; });
        view->onScrollOver.AddListener([this] { ++overs; });
        content = view->content;
        Frames(1);
    }
    static void LeftAnchored(engine::RectTransform& r) {
        r.SetAnchorMin({0, 0.5f});
        r.SetAnchorMax({0, 0.5f});
        r.SetPivot({0, 0.5f});
    }
    void AddPage(engine::RectTransform& c, int i) {
        auto& page = Img("Page" + std::to_string(i), {kPage * static_cast<float>(i), 0}, {kPage, 200},
                         Color{0.2f * static_cast<float>(i), 0.5f, 0.5f, 1}, &c)
                         .rectTransform();
        LeftAnchored(page);
        page.SetAnchoredPosition({kPage * static_cast<float>(i), 0});
    }
    float X() const { return content->anchoredPosition().x; }
    // A drag by the mouse from `from` by `by` pixels in `frames` frames, then the release.
    void Swipe(Vec2 from, Vec2 by, int frames) {
        in().Press(from);
        in().NextFrame();
        for (int i = 1; i <= frames; ++i) {
            in().Move(from + by * (static_cast<float>(i) / frames));
            in().NextFrame();
        }
        in().Release(from + by);
        Run();
    }
    void Run() {
        while (in().Pending()) Frames(1);
    }
    int FramesUntilOver() {
        int n = 0;
        for (int before = overs; overs == before && n < 500; ++n) Frames(1);
        return n;
    }
};

TEST_F(PageViewTest, AQuickShortSwipeTurnsToTheNextPage) {
    EXPECT_EQ(view->totalPage(), 4);  // five pages: the index of the last
    Swipe(At(100, 0), {-60, 0}, 8);   // 60 pixels in 0.13 s
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_EQ(changes, 1);
    FramesUntilOver();
    EXPECT_FLOAT_EQ(X(), -kPage);
    EXPECT_EQ(overs, 1);
}

TEST_F(PageViewTest, ASlowDragUnderHalfAViewEasesBackAFifthOfTheWayEachFrame) {
    in().Press(At(100, 0));
    in().NextFrame();
    for (int i = 1; i <= 40; ++i) {  // 40 % of the view, in 0.67 s
        in().Move(At(100 - 4.0f * i, 0));
        in().NextFrame();
    }
    Run();
    const float dragged = X();  // the content follows from where the drag began, 10 pixels in
    EXPECT_NEAR(dragged, -150, 3);
    in().Release(At(-60, 0));
    Run();
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_EQ(changes, 0);
    // The release frame already took the first step of the easing.
    float x = dragged * 0.8f;
    EXPECT_NEAR(X(), x, 0.01f);
    int expected = 0;
    for (float left = x; std::fabs(left) > 1; left *= 0.8f) ++expected;
    EXPECT_EQ(FramesUntilOver(), expected + 1);
    EXPECT_EQ(X(), 0);
}

TEST_F(PageViewTest, DraggingPastHalfTurnsOnePageButNeverBeyondTheLast) {
    Swipe(At(150, 0), {-250, 0}, 40);
    EXPECT_EQ(view->currentPage(), 1);
    view->GotoPage(4, false);
    EXPECT_EQ(X(), -kPage * 4);
    Swipe(At(150, 0), {-250, 0}, 40);
    EXPECT_EQ(view->currentPage(), 4);
    FramesUntilOver();
    EXPECT_EQ(X(), -kPage * 4);
}

TEST_F(PageViewTest, GotoPageWithoutAnimationPlacesAtOnceAndRaisesOnlyTheChange) {
    view->GotoPage(2, false);
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_EQ(X(), -kPage * 2);
    EXPECT_EQ(changes, 1);
    Frames(5);
    EXPECT_EQ(overs, 0);
    view->GotoPage(2, true);  // the current page: nothing
    EXPECT_EQ(changes, 1);
}

TEST_F(PageViewTest, GotoTheCurrentPageDuringADragStopsItAndEasesBack) {
    in().Press(At(100, 0));
    in().NextFrame();
    for (int i = 1; i <= 10; ++i) {
        in().Move(At(100 - 10.0f * i, 0));
        in().NextFrame();
    }
    Run();
    ASSERT_LT(X(), -80);
    view->GotoPage(view->currentPage(), true);
    for (int i = 11; i <= 30; ++i) {  // the finger goes on past half the view
        in().Move(At(100 - 10.0f * i, 0));
        in().NextFrame();
    }
    in().Release(At(-200, 0));
    Run();
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_GT(X(), -5);  // eased back, not following the finger
    FramesUntilOver();
    EXPECT_EQ(X(), 0);
}

TEST_F(PageViewTest, WithTwoFingersDownDragsAndDotTapsAreIgnored) {
    auto& dots = Rect("Dots", {0, -150}, {300, 30});
    auto indicator = dots.gameObject().AddComponent<PageIndicator>();
    auto texture = std::make_shared<engine::Texture2D>(20, 20);
    indicator->defaultState = engine::Sprite::Create(texture, {0, 0, 20, 20});
    indicator->selectedState = engine::Sprite::Create(texture, {0, 0, 20, 20});
    view->pageIndicator = indicator;
    view->Init();
    ASSERT_EQ(indicator->items().size(), 5u);

    in().TouchDown(1, At(-150, 80));
    in().TouchDown(0, At(100, 0));
    in().NextFrame();
    for (int i = 1; i <= 20; ++i) {
        in().TouchMove(0, At(100 - 15.0f * i, 0));
        in().NextFrame();
    }
    in().TouchUp(0);
    Run();
    Frames(30);
    EXPECT_EQ(X(), 0);
    Vec2 dot3 = engine::RectTransformUtility::ScreenPointOf(*indicator->items()[3]->transform().AsRect());
    in().TouchDown(0, dot3);
    in().NextFrame();
    in().TouchUp(0);
    Run();
    EXPECT_EQ(view->currentPage(), 0);

    in().TouchUp(1);  // one finger again: the dot turns the page
    in().NextFrame();
    in().TouchDown(0, dot3);
    in().NextFrame();
    in().TouchUp(0);
    Run();
    EXPECT_EQ(view->currentPage(), 3);
}

TEST_F(PageViewTest, AFingerOutsideTheViewStopsTheContentWhenAsked) {
    view->dragEnableOutSide = false;
    in().Press(At(150, 0));
    in().NextFrame();
    for (int i = 1; i <= 30; ++i) {  // leaves the view at x -200, after 350 pixels
        in().Move(At(150 - 15.0f * i, 0));
        in().NextFrame();
    }
    Run();
    EXPECT_NEAR(X(), -345, 15);  // stopped at the edge, not at -450
    in().Release(At(-300, 0));
    Run();
    EXPECT_EQ(view->currentPage(), 1);  // the release still turns and snaps
    FramesUntilOver();
    EXPECT_EQ(X(), -kPage);
}

TEST_F(PageViewTest, PageDotsAreCentredMarkTheCurrentPageAndAreRebuiltWithThePages) {
    auto& dots = Rect("Dots", {0, -150}, {300, 30});
    auto indicator = dots.gameObject().AddComponent<PageIndicator>();
    auto texture = std::make_shared<engine::Texture2D>(20, 20);
    auto off = engine::Sprite::Create(texture, {0, 0, 20, 20});
    auto on = engine::Sprite::Create(texture, {0, 0, 10, 10});
    indicator->defaultState = off;
    indicator->selectedState = on;
    indicator->space = 10;
    view->pageIndicator = indicator;
    view->Init();

    const auto& items = indicator->items();
    ASSERT_EQ(items.size(), 5u);
    auto image = [&](int i) { return items[i]->GetComponent<engine::Image>(); };
    for (int i = 0; i < 5; ++i) {
        auto& rt = *items[i]->transform().AsRect();
        EXPECT_EQ(items[i]->name(), "PageItem");
        EXPECT_FLOAT_EQ(rt.anchoredPosition().x, 30.0f * i - 60);
        EXPECT_EQ(rt.sizeDelta(), (Vec2{20, 20}));
        EXPECT_EQ(image(i)->sprite(), i == 0 ? on : off);
    }
    view->NextPage();
    EXPECT_EQ(image(0)->sprite(), off);
    EXPECT_EQ(image(1)->sprite(), on);
    FramesUntilOver();

    AddPage(*content, 5);  // a sixth page: the next layout pass rebuilds the row
    Frames(1);
    EXPECT_EQ(view->totalPage(), 5);
    EXPECT_EQ(indicator->items().size(), 6u);
    EXPECT_EQ(dots.childCount(), 6);
    EXPECT_EQ(indicator->items()[1]->GetComponent<engine::Image>()->sprite(), on);
    EXPECT_EQ(view->currentPage(), 1);
    EXPECT_EQ(X(), -kPage) << "the content stays on the current page";
    Swipe(At(100, 0), {-60, 0}, 3);  // the next swipe turns one page on, without a jump
    FramesUntilOver();
    EXPECT_EQ(view->currentPage(), 2);
    EXPECT_EQ(X(), -2 * kPage);
}

}  // namespace
