// Dragging world sprites by injected presses on a stepped clock: what a press takes, the damped
// follow with its grab offset, vetoes, the pick-up pose, hover and drop messages, the ways home
// (fading a sprite out included), focus loss, and pausing.
#include "tests/tools/sprite_drag_fixture.h"

#include <cmath>

#include "core/input_util.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"

namespace spritetest {
namespace {

using engine::GameObject;
using Effect = SpriteDrag::DragBackEffect;
using Messages = std::vector<std::string>;

TEST_F(SpriteDragTest, APressLetGoInTheNextFrameOrMadeUnderTwoFingersIsNoDrag) {
    auto drag = Sprite("self", {0, 0, 0});
    drag->sendHoverEvent = true;
    DragRecord record;
    record.Hook(*drag);
    E().Step();

    // The tap presses and lets go with no held frame between, so no drag can begin. The two extra
    // frames would show a callback or a message that came late.
    in().Tap(Screen({0, 0, 0}));
    Play(2);
    EXPECT_TRUE(record.calls.empty());
    EXPECT_TRUE(messages.empty());

    // A press while two fingers are down is not taken, even when they lift before the drag moves.
    in().TouchDown(0, {10, 10});
    in().TouchDown(1, {30, 10});
    // The press comes while both touches are down, so it is refused for good. Lifting the fingers
    // and walking one unit with the button still held must not turn it into a drag.
    in().Press(Screen({0, 0, 0}));
    in().NextFrame();
    in().TouchUp(0);
    in().TouchUp(1);
    in().NextFrame();
    tooltest::Walk(in(), Screen({0, 0, 0}), Screen({1, 0, 0}), 10);
    LetGo({1, 0, 0});
    EXPECT_TRUE(record.calls.empty());
    EXPECT_EQ(drag->transform().position(), Vec3(0, 0, 0));
}

TEST_F(SpriteDragTest, ADragStandsStillWhileTwoFingersAreDownAndGoesOnAfter) {
    auto drag = Sprite("self", {0, 0, 0});
    DragRecord record;
    record.Hook(*drag);
    E().Step();
    // Ten steps over one unit put the pointer at 0.1 in the first held frame, where the drag
    // begins. The sprite thus keeps an offset of -0.1, which the last position check relies on.
    Grab({0, 0, 0}, {1, 0, 0}, 10);
    const Vec3 before = drag->transform().position();
    ASSERT_GT(before.x, 0.1f);

    in().TouchDown(0, {10, 10});
    in().TouchDown(1, {30, 10});
    in().NextFrame();
    // The pointer travels two units while both touches are down. The exact comparison below shows
    // that not even a damped step of the follow leaks through.
    tooltest::Walk(in(), Screen({1, 0, 0}), Screen({3, 0, 0}), 5);
    Play();
    EXPECT_EQ(drag->transform().position(), before);

    in().TouchUp(0);
    in().TouchUp(1);
    in().NextFrame();
    // The follow closes a part of the gap each frame, so it needs many held frames to come within
    // 0.02 of its goal, 3 - 0.1 = 2.9.
    tooltest::Hold(in(), Screen({3, 0, 0}), 90);
    LetGo({3, 0, 0});
    EXPECT_NEAR(drag->transform().position().x, 2.9f, 0.02f) << "grabbed 0.1 left of the pointer";
    EXPECT_EQ(record.calls, (Messages{"prevBegin", "begin", "end"}));
}

TEST_F(SpriteDragTest, APressIsTakenOnlyOnTheSpritesOwnColliderUnderTheRules) {
    // The sprite's box is one unit wide about the origin: a press at (0.2, 0.2) falls inside its
    // half width of 0.5, and one at (1, 0) falls outside.
    struct Case {
        const char* name;
        bool coverAbove;  // another collider first under the press
        bool ignoreTop;
        bool loading;     // a loading overlay is up
        Vec3 press;
        bool taken;
    } cases[] = {
        {"on the sprite", false, true, false, {0.2f, 0.2f, 0}, true},
        {"beside it", false, true, false, {1, 0, 0}, false},
        {"under a cover, top only", true, true, false, {0, 0, 0}, false},
        {"under a cover, any hit", true, false, false, {0, 0, 0}, true},
        {"during a transition", false, true, true, {0, 0, 0}, false},
    };
    E();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cover is made before the sprite at the same place, so its collider is the first one
        // found under the press. Made after it, the two cover cases would test nothing.
        Ref<GameObject> cover = c.coverAbove ? Body("cover", {0, 0, 0}) : Ref<GameObject>{};
        auto drag = Sprite("self", {0, 0, 0});
        // In effect, true asks that the first collider hit be the sprite's own, and false accepts
        // the sprite anywhere among the hits.
        drag->dragIgnoreTop = c.ignoreTop;
        DragRecord record;
        record.Hook(*drag);
        E().Step();
        // This flag is static and outlives the case, so it is cleared right after the grab. Left
        // set, it would block the presses of later cases.
        InputUtil::isOnUI = c.loading;
        Grab(c.press, c.press + Vec3{0.5f, 0, 0}, 3);
        InputUtil::isOnUI = false;
        LetGo(c.press);
        EXPECT_EQ(record.Count("begin"), c.taken ? 1 : 0);
        // Sprite and cover both go before the next case, since a leftover collider at the origin
        // would lie under its press too.
        Destroy(&drag->gameObject());
        if (cover) Destroy(cover);
        E().Step();
    }
}

TEST_F(SpriteDragTest, TheSpriteFollowsWithADampedMotionAndKeepsItsGrabOffset) {
    struct Case {
        const char* name;
        bool originPoint;
        Vec2 offset;
        Vec3 settled;  // with the pointer at (1.3, 0)
    } cases[] = {
        {"keeps the spot grabbed", false, {}, {1.0f, 0, 0}},
        {"origin on the pointer plus the offset", true, {0, 0.5f}, {1.3f, 0.5f, 0}},
    };
    E();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drag = Sprite("self", {0, 0, 0});
        drag->isDragOriginPoint = c.originPoint;
        drag->dragOffset = c.offset;
        E().Step();
        // Grabbed 0.3 right of the centre; the first held frame begins the drag there.
        in().Press(Screen({0.3f, 0, 0}));
        in().NextFrame();
        // A move to the same point gives a held frame without pointer travel. The drag then begins
        // exactly at 0.3, and the grab offset is a known -0.3.
        in().Move(Screen({0.3f, 0, 0}));
        in().NextFrame();
        in().Move(Screen({1.3f, 0, 0}));
        Play();
        const Vec3 goal = c.originPoint ? Vec3{1.3f, 0.5f, 0} : Vec3{1.0f, 0, 0};
        // The first drag frame closes 0.31 of the gap. With the grab offset kept, the goal is
        // where the sprite already stands, so it stays at 0. With the origin on the pointer, the
        // goal is (0.3, 0.5), and the sprite goes to (0.093, 0.155).
        const Vec3 first = c.originPoint ? Vec3::Lerp({0, 0, 0}, {0.3f, 0.5f, 0}, 0.31f) : Vec3{0, 0, 0};
        // The second frame closes 0.32 of what is left. The first case gives x = 0.32 * 1.0 =
        // 0.32. The second gives x = 0.093 + 0.32 * 1.207 = 0.479 and y = 0.155 + 0.32 * 0.345 =
        // 0.265.
        const Vec3 second = Vec3::Lerp(first, goal, 0.32f);
        EXPECT_NEAR(drag->transform().position().x, second.x, 1e-3f);
        EXPECT_NEAR(drag->transform().position().y, second.y, 1e-3f);
        Settle({1.3f, 0, 0});
        EXPECT_NEAR(drag->transform().position().x, c.settled.x, 0.015f);
        EXPECT_NEAR(drag->transform().position().y, c.settled.y, 0.015f);
        LetGo({1.3f, 0, 0});
        Destroy(&drag->gameObject());
        E().Step();
    }
}

TEST_F(SpriteDragTest, AVetoHoldsThePressUntilItAllowsAndTheGrabOffsetIsTakenThen) {
    auto drag = Sprite("self", {0, 0, 0});
    int asked = 0;
    // The counter makes the check answer false three times and true from the fourth, and it also
    // shows how often the drag asks.
    drag->DragValidCheckEvent.Add([&] { return ++asked > 3; });
    DragRecord record;
    record.Hook(*drag);
    E().Step();

    in().Press(Screen({0, 0, 0}));
    in().NextFrame();
    // Three held frames bring three questions and three refusals. The press frame itself asks
    // nothing, or the count below would be 4.
    tooltest::Walk(in(), Screen({0, 0, 0}), Screen({0.3f, 0, 0}), 3);
    Play();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(record.Count("begin"), 0);
    EXPECT_FALSE(drag->canDrag());
    EXPECT_EQ(drag->transform().position(), Vec3(0, 0, 0));

    in().Move(Screen({0.4f, 0, 0}));  // the fourth held frame: allowed, grabbed 0.4 left of the pointer
    Play();
    EXPECT_EQ(record.Count("begin"), 1);
    EXPECT_TRUE(drag->canDrag());
    tooltest::Hold(in(), Screen({1.4f, 0, 0}), 80);
    LetGo({1.4f, 0, 0});
    // The pointer rests at 1.4 and the offset taken on the fourth held frame is -0.4, so the
    // sprite settles at 1.0. An offset taken at the press would have brought it to 1.4.
    EXPECT_NEAR(drag->transform().position().x, 1.0f, 0.02f);
    EXPECT_EQ(asked, 4) << "asked no more once the drag began";
}

TEST_F(SpriteDragTest, PickUpChangesScaleTurnOrderAndDepthAndTheReleasePutsThemBack) {
    struct Case {
        float factor;
        float pickedScale;
    } cases[] = {{1, 1}, {0, 1}, {1.2f, 1.2f}};
    // A factor of 0 counts as no change: the picked-up scale stays 1 instead of collapsing the
    // sprite to nothing.
    E();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        auto drag = Sprite("self", {0, 0, 0});
        drag->dragChangeScale = c.factor;
        drag->dragChangeRotate = 30;
        drag->dragChangeOrder = 5;
        drag->dragOffsetZ = -1;
        auto child = GameObject::Create("child");
        child->transform().SetParent(&drag->transform(), false);
        auto childRenderer = child->AddComponent<engine::SpriteRenderer>();
        auto hidden = GameObject::Create("hidden");
        hidden->transform().SetParent(&drag->transform(), false);
        auto hiddenRenderer = hidden->AddComponent<engine::SpriteRenderer>();
        // The object is inactive before the pick-up, so its renderer is passed over when the order
        // is raised, unlike that of the active child.
        hidden->SetActive(false);
        E().Step();

        // The pose is read after all 30 frames because scale and turn need time to arrive; the
        // release below likewise gets 16 frames to undo them.
        Grab({0, 0, 0}, {1, 0, 0}, 30);  // half a second
        engine::Transform& t = drag->transform();
        EXPECT_NEAR(t.localScale().x, c.pickedScale, 1e-4f);
        EXPECT_NEAR(t.localEulerAngles().z, 30, 1e-3f);
        EXPECT_NEAR(t.position().z, -1, 1e-5f);
        EXPECT_EQ(drag->spriteRender()->sortingOrder(), 5);
        EXPECT_EQ(childRenderer->sortingOrder(), 5);
        EXPECT_EQ(hiddenRenderer->sortingOrder(), 0) << "renderers on inactive objects keep their order";

        LetGo({1, 0, 0}, 0);
        E().StepFrames(16);
        EXPECT_NEAR(t.localScale().x, 1, 1e-4f);
        EXPECT_NEAR(t.localEulerAngles().z, 0, 1e-3f);
        EXPECT_NEAR(t.position().z, 0, 1e-5f);
        // The tolerance covers the grab offset of 1/30 and what the damped follow still lags
        // behind when the button goes up.
        EXPECT_NEAR(t.position().x, 1, 0.1f) << "without a way home the sprite stays where it was let go";
        EXPECT_EQ(drag->spriteRender()->sortingOrder(), 0);
        EXPECT_EQ(childRenderer->sortingOrder(), 0);
        Destroy(&drag->gameObject());
        E().Step();
    }
}

// The first collider found is the one made first, so the order of creation picks the receiver. A
// target gets the sprite as argument, while the sprite gets the whole list, its own collider
// included. When its own collider comes first and only the first counts, A and B hear nothing.
TEST_F(SpriteDragTest, HoverAndDropMessagesGoToTheFirstColliderFoundAndTheWholeListToItself) {
    struct Case {
        const char* name;
        bool targetsFirst;  // in hierarchy order, before the sprite's own collider
        bool ignoreBottom;
        Messages hover, drop;
    } cases[] = {
        {"first target only", true, true, {"A:OnHover(self)", "self:OnHover(A,B,self)"},
         {"A:OnDrop(self)", "self:OnDrop(A,B,self)"}},
        {"every target", true, false, {"A:OnHover(self)", "B:OnHover(self)", "self:OnHover(A,B,self)"},
         {"A:OnDrop(self)", "B:OnDrop(self)", "self:OnDrop(A,B,self)"}},
        {"its own collider first", false, true, {"self:OnHover(self,A,B)"}, {"self:OnDrop(self,A,B)"}},
    };
    E();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Ref<engine::BoxCollider2D>> targets;
        // Both targets share one place, so the sprite lies over A and B at once and only their
        // order tells them apart.
        if (c.targetsFirst) targets = {Target("A", {3, 0, 0}), Target("B", {3, 0, 0})};
        auto drag = Sprite("self", {0, 0, 0});
        if (!c.targetsFirst) targets = {Target("A", {3, 0, 0}), Target("B", {3, 0, 0})};
        drag->sendHoverEvent = true;
        drag->dropIgnoreBottom = c.ignoreBottom;
        E().Step();

        in().Press(Screen({0, 0, 0}));
        in().NextFrame();
        in().Move(Screen({0.1f, 0, 0}));
        Play();
        // With no other collider found, the sprite hears a hover-out and then a hover that lists
        // itself. Over A and B the hover-out is gone, as the exact lists further down show.
        EXPECT_EQ(Take(), (Messages{"self:OnHoverOut()", "self:OnHover(self)"})) << "only its own collider";
        tooltest::Walk(in(), Screen({0.1f, 0, 0}), Screen({3, 0, 0}), 10);
        Settle({3, 0, 0});
        // The messages gathered on the way are dropped, so that the next step shows those of a
        // single frame with no input at all.
        Take();
        E().Step();
        EXPECT_EQ(Take(), c.hover) << "every held frame, moved or not";
        LetGo({3, 0, 0});
        // The release frame brings the drop messages and no further hover, since the lists must
        // match exactly.
        EXPECT_EQ(Take(), c.drop);
        Destroy(&drag->gameObject());
        for (auto& t : targets) Destroy(&t->gameObject());
        E().Step();
    }
}

TEST_F(SpriteDragTest, WithNothingUnderTheTriggerItHearsHoverOutEveryFrameAndAnEmptyDrop) {
    auto drag = Sprite("self", {0, 0, 0});
    auto trigger = GameObject::Create("trigger");
    trigger->transform().SetParent(&drag->transform(), false);
    // Hits are looked for at the trigger, three units up and far outside the sprite's half height
    // of 0.5. Not even its own collider is found there, which leaves the drop list empty.
    trigger->transform().SetLocalPosition({0, 3, 0});
    drag->triggerPos = Ref<engine::Transform>(&trigger->transform());
    drag->sendHoverEvent = true;
    E().Step();
    in().Press(Screen({0, 0, 0}));
    in().Wait(4);  // the press frame and three drag frames
    in().Release(Screen({0, 0, 0}));
    Play();
    EXPECT_EQ(Take(), (Messages{"self:OnHoverOut()", "self:OnHoverOut()", "self:OnHoverOut()", "self:OnDrop()"}));
}

// Immediately and TweenScale have the sprite at home when the drop is tested, though the pointer
// is still at 3. TweenPosition tests first and travels afterwards, so the target at the far end
// gets the drop.
TEST_F(SpriteDragTest, TheWayHomeDecidesWhereTheDropIsTested) {
    struct Case {
        Effect effect;
        Messages drop;
        int tweenBacks;
    } cases[] = {
        {Effect::Immediately, {"home:OnDrop(self)"}, 0},
        {Effect::TweenPosition, {"far:OnDrop(self)"}, 1},
        {Effect::TweenScale, {"home:OnDrop(self)"}, 1},
    };
    E();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        auto drag = Sprite("self", {0, 0, 0});
        auto home = Target("home", {0, 0, 0});
        auto far = Target("far", {3, 0, 0});
        drag->sendHoverEvent = true;
        drag->dropIgnoreBottom = false;
        drag->onHoverMethodName = "Hovering";  // only the drops are recorded
        drag->onHoverOutMethodName = "Away";
        drag->releaseAutoBack = true;
        drag->backEffect = c.effect;
        drag->backDuring = 0.5f;
        DragRecord record;
        record.Hook(*drag);
        E().Step();
        Grab({0, 0, 0}, {3, 0, 0}, 10);
        // Grabbed at the first step of 0.3, the sprite settles near 2.7. That is inside the far
        // target, which spans 2.5 to 3.5, and clear of the one at home.
        Settle({3, 0, 0});
        Take();
        LetGo({3, 0, 0});
        Messages drops;
        for (const std::string& m : Take())
            if (!m.starts_with("self:")) drops.push_back(m);
        EXPECT_EQ(drops, c.drop);

        // Home within the back time; a tweened way home takes no press on the way.
        E().Step();
        const Vec3 onTheWay = drag->transform().position();
        // This press lands on the sprite wherever it is now. After Immediately it is already home
        // and is picked up a second time; during a tween the press is refused.
        Grab(onTheWay, onTheWay + Vec3{0, 1, 0}, 3);
        LetGo(onTheWay + Vec3{0, 1, 0});
        E().StepFrames(30);
        EXPECT_NEAR(drag->transform().position().x, 0, 1e-4f);
        EXPECT_NEAR(drag->transform().localScale().x, 1, 1e-4f);
        const int picks = c.tweenBacks ? 1 : 2;  // picked again only once home
        EXPECT_EQ(record.Count("begin"), picks);
        // The tween start is reported once for each release, even by Immediately, which has no
        // tween and reports no tween back.
        EXPECT_EQ(record.Count("tweenStart"), picks);
        EXPECT_EQ(record.Count("tweenBack"), c.tweenBacks);
        EXPECT_EQ(record.Count("end"), picks);
        for (auto go : {Ref<GameObject>(&drag->gameObject()), Ref<GameObject>(&home->gameObject()),
                        Ref<GameObject>(&far->gameObject())})
            Destroy(go);
        E().Step();
    }
}

TEST_F(SpriteDragTest, TheOnceCallbackFiresAfterOneTweenHomeAndANewHomeCanBeGiven) {
    auto drag = Sprite("self", {0, 0, 0});
    drag->releaseAutoBack = true;
    drag->backEffect = Effect::TweenPosition;
    drag->backDuring = 0.5f;
    int once = 0;
    drag->OnTweenBackActionOnce.Add([&](SpriteDrag&) { ++once; });
    E().Step();
    auto dragAndLetGo = [&] {
        Grab({0, 0, 0}, {2, 0, 0}, 10);
        LetGo({2, 0, 0});
        // The back time of 0.5 seconds is 30 frames; one more lets the tween finish and its
        // callbacks run before the next drag starts from home.
        E().StepFrames(31);
    };
    dragAndLetGo();
    EXPECT_EQ(once, 1);
    dragAndLetGo();
    EXPECT_EQ(once, 1) << "emptied after it fired";
    drag->OnTweenBackActionOnce.Add([&](SpriteDrag&) { ++once; });
    dragAndLetGo();
    EXPECT_EQ(once, 2);

    // Ended by code with a new home: there in the back time.
    Grab({0, 0, 0}, {2, 0, 0}, 10);
    // The drag is ended while the button is still down, so the release at the end of the test only
    // frees the button. The sprite has then already reached its new home.
    drag->EndDragAndBackPosition({-2, 1, 0});
    E().StepFrames(29);
    // One frame short of the 30 the sprite must not have arrived, which proves that it travels for
    // the whole back time instead of jumping.
    EXPECT_GT(drag->transform().position().x, -1.99f) << "on the way";
    E().StepFrames(2);
    EXPECT_NEAR(drag->transform().position().x, -2, 1e-4f);
    EXPECT_NEAR(drag->transform().position().y, 1, 1e-4f);
    LetGo({2, 0, 0});
}

TEST_F(SpriteDragTest, TheDestroyingWaysHomeFadeShrinkOrRemoveTheSprite) {
    struct Case {
        Effect effect;
        int tweenBacks;
    } cases[] = {{Effect::ScaleDestroy, 1}, {Effect::FadeOutDestroy, 1}, {Effect::Destroy, 0}};
    E();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        auto drag = Sprite("self", {0, 0, 0});
        auto petal = GameObject::Create("petal");
        petal->transform().SetParent(&drag->transform(), false);
        auto petalRenderer = petal->AddComponent<engine::SpriteRenderer>();
        // The child starts half transparent to show that the fade scales each renderer's own
        // alpha: half way it is 0.5 * 0.5 = 0.25, where the parent has 0.5.
        petalRenderer->SetColor({1, 1, 1, 0.5f});
        drag->releaseAutoBack = true;
        drag->backEffect = c.effect;
        drag->backDuring = 0.5f;
        // A linear ease makes the half-way values simple to state: alpha or scale is about 0.5
        // after half the time.
        drag->tweenEase = engine::Ease::Linear;
        DragRecord record;
        record.Hook(*drag);
        // The reference turns false once its object is destroyed, so it can be tested after the
        // drag itself is gone.
        Ref<GameObject> sprite(&drag->gameObject());
        auto renderer = sprite->GetComponent<engine::SpriteRenderer>();
        E().Step();
        Grab({0, 0, 0}, {2, 0, 0}, 10);
        LetGo({2, 0, 0});
        if (c.effect == Effect::Destroy) {
            EXPECT_FALSE(sprite);
            continue;
        }
        E().StepFrames(14);  // half way
        ASSERT_TRUE(sprite);
        if (c.effect == Effect::FadeOutDestroy) {
            EXPECT_FALSE(sprite->GetComponent<engine::CanvasGroup>()) << "a world sprite fades its renderers";
            EXPECT_NEAR(renderer->color().a, 0.5f, 0.05f);
            EXPECT_NEAR(petalRenderer->color().a, 0.25f, 0.03f);
            EXPECT_NEAR(sprite->transform().localScale().x, 1, 1e-4f);
        } else {
            EXPECT_NEAR(sprite->transform().localScale().x, 0.5f, 0.05f);
        }
        // With the 14 frames above this makes 31, one past the back time of 30, so the tween has
        // ended and the sprite is removed.
        E().StepFrames(17);
        EXPECT_FALSE(sprite);
        EXPECT_EQ(record.Count("tweenBack"), c.tweenBacks);
        E().Step();
    }
    EXPECT_TRUE(engine::FindObjectsOfType<SpriteDrag>().empty());
}

TEST_F(SpriteDragTest, LosingFocusWhileDraggingEndsTheDragAsARelease) {
    Target("far", {2, 0, 0});  // found before the sprite's own collider
    auto drag = Sprite("self", {0, 0, 0});
    drag->sendHoverEvent = true;
    drag->onHoverMethodName = "Hovering";
    drag->onHoverOutMethodName = "Away";
    DragRecord record;
    record.Hook(*drag);
    E().Step();
    Grab({0, 0, 0}, {2, 0, 0}, 10);
    // The sprite comes to rest near 1.8, grabbed one step of 0.2 from the pointer, and so lies
    // over the target that spans 1.5 to 2.5.
    Settle({2, 0, 0});
    Take();
    in().Focus(false);
    Play(1);
    EXPECT_EQ(record.Count("end"), 1);
    // Losing focus sends the same pair of drop messages as letting go would: the first target gets
    // the sprite, and the sprite gets the whole list.
    EXPECT_EQ(Take(), (Messages{"far:OnDrop(self)", "self:OnDrop(far,self)"}));
    EXPECT_FALSE(drag->isDragging());
    in().Focus(true);
    LetGo({2, 0, 0});
    EXPECT_EQ(record.Count("end"), 1) << "the later release ends nothing";
}

TEST_F(SpriteDragTest, APausedDragHoldsStillAndTheNextPressGoesOnWithIt) {
    auto drag = Sprite("self", {0, 0, 0});
    DragRecord record;
    record.Hook(*drag);
    E().Step();
    Grab({0, 0, 0}, {1, 0, 0}, 10);
    // Pausing disables the component but keeps the drag's state, so the drag counts as begun and
    // can be taken up again later.
    drag->PauseDragState();
    EXPECT_FALSE(drag->enabled());
    const Vec3 held = drag->transform().position();
    tooltest::Hold(in(), Screen({2, 0, 0}), 20);
    LetGo({2, 0, 0});
    EXPECT_EQ(drag->transform().position(), held);
    EXPECT_EQ(record.Count("end"), 0) << "a release while paused ends nothing";

    drag->ResumeDragState();
    EXPECT_TRUE(drag->enabled());
    // The button is up since the release during the pause, so these are bare pointer moves.
    // Resuming alone must not make the sprite chase them.
    Settle({2, 0, 0}, 5);
    EXPECT_EQ(drag->transform().position(), held) << "it follows again only after a new press on it";
    // The press has to land on the sprite, hence the grab at the held position. It continues the
    // paused drag, so neither prevBegin nor begin is reported again.
    Grab(held, held + Vec3{1, 0, 0}, 60);
    LetGo(held + Vec3{1, 0, 0});
    EXPECT_GT(drag->transform().position().x, held.x + 0.5f);
    EXPECT_EQ(record.calls, (Messages{"prevBegin", "begin", "end"})) << "the same drag, with no second pick-up";

    // Ended by code while paused: resumed, then released.
    const Vec3 now = drag->transform().position();
    Grab(now, now + Vec3{0.5f, 0, 0}, 5);
    drag->PauseDragState();
    // Ending a paused drag enables the component again and reports the end at once, without
    // waiting for a frame or a release. The count of 2 is this end plus that of the drag before.
    drag->EndDragAndBackPosition();
    EXPECT_TRUE(drag->enabled());
    EXPECT_EQ(record.Count("end"), 2);
    // The button is still down from the last grab and is let go here, after the drag has already
    // ended.
    LetGo({0, 0, 0});
}

}  // namespace
}  // namespace spritetest
