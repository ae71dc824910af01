/*
 * Checks two components that slide things in and out: UIEffect for canvas elements and
 * AppearInOutScreen for sprites. Each test builds an object, runs a frame so that the component
 * starts and works out its end points, then steps the engine to just before and just after the end
 * of a slide. Positions are compared in world units, where 100 canvas units make one. Listeners
 * count or record the callbacks, which shows when a slide counts as finished and which calls were
 * ignored.
 */
#include "tests/ui/widget_fixture.h"

#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "ui/appear_in_out_screen.h"
#include "ui/ui_effect.h"

namespace {
using namespace engine;
using Dir = UIEffect::AppearDirection;
using Target = UIEffect::TargetType;

// Compares each axis to within a thousandth of a unit, which absorbs the rounding of tweens and of
// the change from canvas to world units.
void ExpectNear(Vec3 got, Vec3 want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3) << what;
}

// The design screen: 10.24 x 7.68 world units about the camera at the origin.
class UIEffectTest : public widgettest::WidgetTest {
protected:
    // An element at canvas point (100, 50), world (1, 0.5), with an effect not yet started.
    Ref<UIEffect> Element(Dir from, Target to = Target::CURRENT, bool autoShow = true) {
        auto& image = Img("Badge", {100, 50}, {80, 80}, Color::White());
        auto effect = image.gameObject().AddComponent<UIEffect>();
        effect->appearDirection = from;
        effect->targetType = to;
        effect->autoShow = autoShow;
        // Both counters belong to the fixture and are shared by all elements a test makes, so
        // tests that loop over cases set them back to zero first.
        effect->callBack.onDidShow.AddListener([this] { ++shown; });
        effect->callBack.onDidDisappear.AddListener([this] { ++gone; });
        return effect;
    }
    Vec3 At(const UIEffect& e) const { return e.transform().position(); }
    int shown = 0, gone = 0;
};

TEST_F(UIEffectTest, StartsFromItsSideAndSlidesToItsPlace) {
    struct Case {
        Dir from;
        Vec3 start;
    };
    const Vec3 place{1, 0.5f, 0};
    // The start lies one world unit from the place, on the named side: from x = 1, Left starts at
    // 0 and Right at 2, and Up starts at y = 0.5 + 1 = 1.5. Center starts at the middle of the
    // screen whatever the place, and None starts where it ends.
    const std::vector<Case> cases = {
        {Dir::None, place},           {Dir::Left, {0, 0.5f, 0}},  {Dir::Right, {2, 0.5f, 0}},
        {Dir::Up, {1, 1.5f, 0}},      {Dir::Center, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        shown = 0;
        auto effect = Element(c.from);
        Frames(1);
        ExpectNear(effect->appearPos(), c.start, "start point");
        ExpectNear(effect->targetPos(), place, "target point");
        // The slide takes half a second. At 0.25 s it is half way and must not have reported yet;
        // 0.25 + 0.26 = 0.51 s is just past its end.
        E().StepSeconds(0.25);
        EXPECT_EQ(shown, 0);
        E().StepSeconds(0.26);
        ExpectNear(At(*effect), place);
        EXPECT_EQ(shown, 1);
        Destroy(&effect->gameObject());
    }
}

TEST_F(UIEffectTest, ScreenAnchorsWithAnOffsetInCanvasUnits) {
    struct Case {
        Target to;
        Vec2 point;
    };
    // Anchors sit on the screen's edges: half of 10.24 is 5.12 and half of 7.68 is 3.84.
    const std::vector<Case> cases = {
        {Target::CENTER, {0, 0}},           {Target::TOP, {0, 3.84f}},
        {Target::BOTTOM, {0, -3.84f}},      {Target::LEFT, {-5.12f, 0}},
        {Target::RIGHT, {5.12f, 0}},        {Target::TOP_LEFT, {-5.12f, 3.84f}},
        {Target::TOP_RIGHT, {5.12f, 3.84f}}, {Target::BOTTOM_LEFT, {-5.12f, -3.84f}},
        {Target::BOTTOM_RIGHT, {5.12f, -3.84f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.to));
        auto effect = Element(Dir::Left, c.to);
        effect->targetOffset = {60, -40};  // canvas units: 0.6, -0.4 world units
        Frames(1);
        Vec3 target{c.point.x + 0.6f, c.point.y - 0.4f, 0};
        ExpectNear(effect->targetPos(), target);
        // The start is measured from the anchored target, not from where the element was placed.
        // For TOP_LEFT the target is (-5.12 + 0.6, 3.84 - 0.4) = (-4.52, 3.44), so the slide
        // starts at (-5.52, 3.44).
        ExpectNear(effect->appearPos(), target - Vec3{1, 0, 0});
        E().StepSeconds(0.51);
        ExpectNear(At(*effect), target);
        Destroy(&effect->gameObject());
    }
}

TEST_F(UIEffectTest, MoveBackOvershootsATenthAndComesBack) {
    auto effect = Element(Dir::Left, Target::CURRENT, false);
    effect->showMoveBackEffect = true;
    // The effect must have started before show() is called, since the start works out both end
    // points.
    Frames(1);
    effect->show();  // between frames: the frames after it move it by their whole time
    E().StepSeconds(0.5);
    ExpectNear(At(*effect), {1, 0.5f, 0}, "at the target after the first leg");
    // The way from 0 to 1 is one unit long, so a tenth past the target is x = 1.1. The show is
    // reported only after the way back, hence the count of 0 here.
    E().StepSeconds(0.2);
    ExpectNear(At(*effect), {1.1f, 0.5f, 0}, "a tenth of the way past it");
    EXPECT_EQ(shown, 0);
    // The way back takes the last 0.1 s; the extra frame lets the sequence finish and raise its
    // callback.
    E().StepSeconds(0.1);
    Frames(1);
    ExpectNear(At(*effect), {1, 0.5f, 0});
    EXPECT_EQ(shown, 1);
}

TEST_F(UIEffectTest, DisappearsToItsEndPointThenIsSwitchedOff) {
    struct Case {
        UIEffect::DisAppearType type;
        bool afterEffect;
        Vec3 end;
        bool activeAfter;
    };
    // The element came from x = 0 to its place at x = 1. AppearPoint sends it back to 0,
    // OppositeAppearPoint on to the mirrored point 1 + (1 - 0) = 2, and None leaves it where it
    // is. The last row differs from the second only in the flag, which decides whether the object
    // is switched off at the end.
    const std::vector<Case> cases = {
        {UIEffect::DisAppearType::AppearPoint, true, {0, 0.5f, 0}, false},
        {UIEffect::DisAppearType::OppositeAppearPoint, true, {2, 0.5f, 0}, false},
        {UIEffect::DisAppearType::None, true, {1, 0.5f, 0}, false},
        {UIEffect::DisAppearType::OppositeAppearPoint, false, {2, 0.5f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        gone = 0;
        auto effect = Element(Dir::Left);
        effect->disAppearType = c.type;
        effect->disAppearAffterEffect = c.afterEffect;
        Frames(1);
        // Lets the half-second slide in finish, so the way out begins at the place itself.
        E().StepSeconds(0.6);
        effect->disAppear();
        // 0.45 s is just short of the half second the way out takes, and 0.55 s is just past it.
        // The type None also waits that long before it switches the object off.
        E().StepSeconds(0.45);
        EXPECT_TRUE(effect->gameObject().activeSelf()) << "still moving";
        E().StepSeconds(0.1);
        ExpectNear(At(*effect), c.end);
        EXPECT_EQ(effect->gameObject().activeSelf(), c.activeAfter);
        EXPECT_EQ(gone, 1);
        Destroy(&effect->gameObject());
    }
}

TEST_F(UIEffectTest, TheDisappearEventReachesEnabledEffectsThatListen) {
    auto late = Element(Dir::Left);
    late->disappearDelay = 0.5f;
    auto deaf = Element(Dir::Left);
    deaf->showDisAppearEffect = false;
    auto off = Element(Dir::Left);
    Frames(1);
    E().StepSeconds(0.6);
    // Disabled only after its slide in has ended, so it stands at its place like the others and
    // differs just in not hearing the event.
    off->SetEnabled(false);

    Effect::DisAppearUI();
    E().StepSeconds(0.45);
    ExpectNear(At(*late), {1, 0.5f, 0}, "waits its delay");
    // In all 1.05 s have passed since the event, just over the 0.5 s delay plus the 0.5 s slide.
    E().StepSeconds(0.6);
    ExpectNear(At(*late), {0, 0.5f, 0});
    EXPECT_FALSE(late->gameObject().activeSelf());
    EXPECT_TRUE(deaf->gameObject().activeSelf());
    EXPECT_TRUE(off->gameObject().activeSelf());
    // The counter is shared by all three elements, so 1 means that only the delayed one left.
    EXPECT_EQ(gone, 1);
}

TEST_F(UIEffectTest, DelayedShowOfAnInactiveEffectIsIgnoredButAShortOneShows) {
    auto effect = Element(Dir::Left, Target::CURRENT, false);
    Frames(1);
    // Inactive before the call, so the half-second wait cannot end in a show. The element stays at
    // its start point, where the first frame put it even with autoShow off.
    effect->gameObject().SetActive(false);
    effect->delayShow(0.5f);
    E().StepSeconds(1);
    ExpectNear(At(*effect), {0, 0.5f, 0}, "no show");

    // A delay this small skips the wait and shows directly, which is why it works on an inactive
    // object.
    effect->delayShow(0.005f);
    E().StepSeconds(0.51);
    ExpectNear(At(*effect), {1, 0.5f, 0}, "shown at once, active or not");
    EXPECT_EQ(shown, 1);
}

// ---- AppearInOutScreen ----

class AppearInOutScreenTest : public widgettest::WidgetTest {
protected:
    // A one-unit-wide sprite at the origin on the given side, started.
    Ref<AppearInOutScreen> Sprite(AppearInOutScreen::AppearType side,
                                  const std::function<void(AppearInOutScreen&)>& setup = {}) {
        auto go = GameObject::Create("Bird");
        auto renderer = go->AddComponent<SpriteRenderer>();
        renderer->SetSprite(engine::Sprite::Create(std::make_shared<Texture2D>(100, 100), {0, 0, 100, 100}));
        auto slide = go->AddComponent<AppearInOutScreen>();
        slide->appearType = side;
        slide->eventCallBack.OnShowBegin.AddListener([this] { events.push_back("show"); });
        slide->eventCallBack.OnShowEnd.AddListener([this] { events.push_back("shown"); });
        slide->eventCallBack.OnHideBegin.AddListener([this] { events.push_back("hide"); });
        slide->eventCallBack.OnHideEnd.AddListener([this] { events.push_back("hidden"); });
        // Settings go in before the first frame, because the component reads them when it starts;
        // autoShow set later would come too late for that start.
        if (setup) setup(*slide);
        Frames(1);
        return slide;
    }
    static float X(const AppearInOutScreen& s) { return s.transform().position().x; }
    std::vector<std::string> events;
};

TEST_F(AppearInOutScreenTest, SlidesToItsEdgeAndBackOut) {
    auto left = Sprite(AppearInOutScreen::AppearType::Left);
    // Shown, the sprite touches the edge from inside: -5.12 plus half its width of 1 is -4.62.
    // Hidden, it lies a further 1 / 1.5 = 0.667 out, at about -5.287.
    EXPECT_NEAR(left->desinationX, -4.62f, 1e-3);
    EXPECT_NEAR(left->hideX, -4.62f - 1 / 1.5f, 1e-3);
    EXPECT_EQ(X(*left), 0) << "not moved before a show";
    auto right = Sprite(AppearInOutScreen::AppearType::Right);
    EXPECT_NEAR(right->desinationX, 4.62f, 1e-3);
    EXPECT_NEAR(right->hideX, 4.62f + 1 / 1.5f, 1e-3);

    left->show();
    E().StepSeconds(0.25);
    // Had this call restarted the slide, it would end 0.75 s after the first show, and the checks
    // at 0.51 s would fail.
    left->show();  // already showing: ignored
    EXPECT_TRUE(left->isShowing());
    EXPECT_FALSE(left->isShowEnd());
    E().StepSeconds(0.26);
    EXPECT_NEAR(X(*left), -4.62f, 1e-3) << "the first slide went on";
    EXPECT_TRUE(left->isShowEnd());

    // With false the object is switched off once it is out; the default leaves it active, as the
    // breathing test below checks.
    left->hide(false);
    E().StepSeconds(0.51);
    EXPECT_NEAR(X(*left), left->hideX, 1e-3);
    EXPECT_FALSE(left->isShowing());
    EXPECT_FALSE(left->gameObject().activeSelf());
    EXPECT_EQ(events, (std::vector<std::string>{"show", "shown", "hide", "hidden"}));
}

// Hiding counts only after a show: no event is raised, and the sprite stays where it was placed
// instead of jumping to hideX.
TEST_F(AppearInOutScreenTest, HideBeforeAnyShowDoesNothing) {
    auto slide = Sprite(AppearInOutScreen::AppearType::Right);
    slide->hide();
    E().StepSeconds(0.6);
    EXPECT_EQ(X(*slide), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(slide->gameObject().activeSelf());
}

TEST_F(AppearInOutScreenTest, BreathesOnceShownAndKeepsBreathingWhileItLeaves) {
    auto slide = Sprite(AppearInOutScreen::AppearType::Left, [](AppearInOutScreen& s) {
        s.appearIndicate = true;
        s.autoShow = true;
        s.autoShowDelay = 0.2f;
    });
    // The show ends at 0.2 + 0.5 = 0.7 s, so 0.6 s is too early and 0.72 s is past it.
    E().StepSeconds(0.6);
    EXPECT_FALSE(slide->isShowEnd()) << "waits its delay, then slides for half a second";
    E().StepSeconds(0.12);
    EXPECT_TRUE(slide->isShowEnd());
    E().StepSeconds(0.5);
    EXPECT_NEAR(slide->transform().localScale().x, 1.1f, 0.01f) << "grown by a tenth after half a second";
    slide->hide();
    // The pulse shrinks back after its peak of 1.1. A scale still near 1.1 here would mean that
    // hide() had frozen it.
    E().StepSeconds(0.25);
    EXPECT_LT(slide->transform().localScale().x, 1.09f) << "the pulse goes on while it slides out";
    E().StepSeconds(0.26);
    EXPECT_NEAR(X(*slide), slide->hideX, 1e-3);
    EXPECT_TRUE(slide->gameObject().activeSelf()) << "stays active by default";
}

TEST_F(AppearInOutScreenTest, HideDuringTheSlideInLeavesForGood) {
    auto slide = Sprite(AppearInOutScreen::AppearType::Left);
    slide->appearIndicate = true;
    slide->show();
    E().StepSeconds(0.2);
    // Comes 0.2 s into the half-second slide in. The long step afterwards would reveal an old
    // slide still pulling the sprite to the edge, and the missing "shown" proves that its end
    // never fired.
    slide->hide();
    E().StepSeconds(1);
    EXPECT_NEAR(X(*slide), slide->hideX, 1e-3);
    EXPECT_FALSE(slide->isShowing());
    EXPECT_EQ(events, (std::vector<std::string>{"show", "hide", "hidden"}));
}

}  // namespace
