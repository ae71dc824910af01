// The world-sprite drag tools, played by injected drags: targets switched on only while carried,
// hover reports with their sounds and once-rules, the hover listener's eight events and its
// target counts, and the drag zone with its move event.
#include "tests/tools/sprite_drag_fixture.h"

#include "tools/sprite_collision_trigger_tool.h"
#include "tools/sprite_drag_collistion_tool.h"
#include "tools/sprite_drag_hover_listener.h"
#include "tools/sprite_drag_tool.h"

namespace spritetest {
namespace {

using engine::GameObject;
using Events = std::vector<std::string>;

// Both sound paths are registered once the base fixture is ready and before a tool is built,
// because the tools get their sounds as path strings. The tests share one pattern: build the
// sprite and its tool, step one frame so that they start, then carry and release with injected
// pointer input.
class SpriteToolTest : public SpriteDragTest {
protected:
    void SetUp() override {
        SpriteDragTest::SetUp();
        Sound("Sounds/carry");
        Sound("Sounds/over");
    }
    // Picks the tool up at the origin, takes it to `to` and holds it there for `frames` frames.
    void CarryTo(Vec3 to, int frames) {
        // The pointer is still pressed when this returns, so the test has to end the carry with
        // LetGo. The grab is always at the origin, so the sprite must be there again before a
        // second call.
        Grab({0, 0, 0}, to, 10);
        Settle(to, frames);
    }
};

TEST_F(SpriteToolTest, ACollisionTriggerToolReportsItsTargetEveryFrameWithALoopingHoverSound) {
    auto target = Target("target", {3, 0, 0});  // before the tool: the first collider found
    auto drag = Sprite("self", {0, 0, 0});
    auto tool = drag->gameObject().AddComponent<SpriteCollisionTriggerTool>();
    tool->cols = {target, Ref<engine::Collider2D>{}};  // an empty entry is skipped
    tool->hoverSoundPath = "Sounds/over";
    tool->draggingSoundPath = "Sounds/carry";
    tool->usedSprite = Picture(50);
    int hovers = 0, ends = 0;
    tool->onHover().AddListener([&] { ++hovers; });
    tool->onEndDrag().AddListener([&] { ++ends; });
    // One frame has to pass first: by its end the tool has switched its targets off, and the
    // sprite read next is the one that must come back after the release.
    E().Step();
    const auto idle = drag->spriteRender()->sprite();
    EXPECT_FALSE(target->enabled()) << "targets are off until the tool is carried";

    Grab({0, 0, 0}, {1, 0, 0}, 5);
    EXPECT_TRUE(target->enabled());
    EXPECT_EQ(drag->spriteRender()->sprite(), tool->usedSprite);
    EXPECT_TRUE(Playing("Sounds/carry"));
    tooltest::Walk(in(), Screen({1, 0, 0}), Screen({3.2f, 0, 0}), 10);
    Settle({3.2f, 0, 0});
    // Reset only after the walk and the settling, so that the count covers exactly the five frames
    // stepped next: 5 frames over the target, 5 reports.
    hovers = 0;
    E().StepFrames(5);
    EXPECT_EQ(hovers, 5) << "in every frame over the target";
    EXPECT_TRUE(Playing("Sounds/over"));
    EXPECT_EQ(tool->hoverCollider2D(), target);

    // The pointer stays down on the way off the target, so leaving it must by itself stop the
    // hover sound and clear hoverCollider2D. The carry sound, the sprite and the end event wait
    // for the release below.
    tooltest::Walk(in(), Screen({3.2f, 0, 0}), Screen({0, 2.5f, 0}), 20);
    Play();
    EXPECT_FALSE(Playing("Sounds/over")) << "off the target, the hover sound stops";
    EXPECT_FALSE(tool->hoverCollider2D());
    LetGo({0, 2.5f, 0});
    EXPECT_FALSE(target->enabled());
    EXPECT_FALSE(Playing("Sounds/carry"));
    EXPECT_EQ(drag->spriteRender()->sprite(), idle);
    EXPECT_EQ(ends, 1);
}

TEST_F(SpriteToolTest, AHoverReportedOnceComesAgainOnlyAfterATweenHome) {
    // Both rows make the same two drags and differ only in the way home. A jump home leaves the
    // hover marked as sent, so the second drag adds nothing and the count is 1; a tween home
    // clears the mark, so each drag reports and the count is 2.
    struct Case {
        SpriteDrag::DragBackEffect back;
        int hoversAfterTwoDrags;
    } cases[] = {{SpriteDrag::DragBackEffect::Immediately, 1}, {SpriteDrag::DragBackEffect::TweenPosition, 2}};
    E();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.back));
        auto target = Target("target", {3, 0, 0});
        auto drag = Sprite("self", {0, 0, 0});
        drag->releaseAutoBack = true;
        drag->backEffect = c.back;
        auto tool = drag->gameObject().AddComponent<SpriteCollisionTriggerTool>();
        tool->cols = {target};
        tool->sendHoverOnce = true;
        int hovers = 0;
        tool->onHover().AddListener([&] { ++hovers; });
        E().Step();
        for (int i = 0; i < 2; ++i) {
            CarryTo({3.2f, 0, 0}, 30);
            LetGo({3.2f, 0, 0});
            // The next round grabs at the origin, so the sprite needs time to finish its tween
            // home.
            E().StepFrames(40);
        }
        EXPECT_EQ(hovers, c.hoversAfterTwoDrags);
        // The target goes too: the next case puts its own at the same place, and a collider left
        // there could be found in its stead.
        Destroy(&drag->gameObject());
        Destroy(&target->gameObject());
        E().Step();
    }
}

TEST_F(SpriteToolTest, ATargetUnderAnotherColliderIsNoHover) {
    // Made first, at the same place, and not listed in cols. The tool has to go by the collider it
    // finds at the point, so the listed target underneath gives no hover even though the sprite is
    // held over it for 30 frames.
    Target("cover", {3, 0, 0});
    auto target = Target("target", {3, 0, 0});
    auto drag = Sprite("self", {0, 0, 0});
    auto tool = drag->gameObject().AddComponent<SpriteCollisionTriggerTool>();
    tool->cols = {target};
    int hovers = 0;
    tool->onHover().AddListener([&] { ++hovers; });
    E().Step();
    CarryTo({3.2f, 0, 0}, 30);
    LetGo({3.2f, 0, 0});
    EXPECT_EQ(hovers, 0);
}

TEST_F(SpriteToolTest, TheLightCollisionToolRaisesItsOnceEventOnceInItsLife) {
    auto target = Target("target", {3, 0, 0});
    auto tip = GameObject::Create("tip");
    auto drag = Sprite("self", {0, 0, 0});
    drag->releaseAutoBack = true;
    // This is the way home that lets SpriteCollisionTriggerTool report again. Here it must not:
    // two full drags over the target raise the event once.
    drag->backEffect = SpriteDrag::DragBackEffect::TweenPosition;
    auto tool = drag->gameObject().AddComponent<SpriteDragCollistionTool>();
    tool->colliders = {target};
    tool->draggingTips = {Ref<engine::Transform>(&tip->transform())};
    tool->sendHoverEvtOnce = true;
    int raised = 0;
    tool->onHoverCollisionsEvt().AddListener([&] { ++raised; });
    E().Step();
    EXPECT_FALSE(target->enabled());
    for (int i = 0; i < 2; ++i) {
        CarryTo({3.2f, 0, 0}, 30);
        // Tips follow each carry, not the once-rule: they show and hide again in the second round
        // as well, when the hover event stays silent.
        EXPECT_TRUE(tip->activeSelf());
        LetGo({3.2f, 0, 0});
        EXPECT_FALSE(tip->activeSelf());
        E().StepFrames(40);
    }
    EXPECT_EQ(raised, 1);
    // The collider last hovered is remembered after the release, although the target itself is
    // switched off again.
    EXPECT_EQ(tool->currentCollider(), target);
    EXPECT_FALSE(target->enabled());
}

// Make builds the sprite, its trigger and the listener, and hooks all eight events to one log. An
// entry reads "event:object", where the object is the dragged one for pick, out, drop and dropOut,
// and the target for in, enter, exit and dropIn. The tests compare this log, so its order is the
// order in which the events were raised.
class HoverListenerTest : public SpriteToolTest {
protected:
    Events events;
    Ref<SpriteDragHoverListener> listener;
    Ref<engine::BoxCollider2D> a, b, other;
    Ref<GameObject> arrowA, arrowB;

    // A small sprite whose trigger is 0.5 above it, clear of its own collider, and whose listener
    // has the targets A and B (indicators when `indicators`); beside them a collider that is no
    // target.
    void Make(bool indicators) {
        // The trigger rides 0.5 above the sprite, so targets at y 0.5 are met by a sprite carried
        // along y 0. In the same way the collider at y -2.5 is met from about y -3.
        a = Target("A", {2, 0.5f, 0});
        b = Target("B", {3, 0.5f, 0});
        other = Target("other", {0, -2.5f, 0});
        arrowA = GameObject::Create("arrowA");
        arrowB = GameObject::Create("arrowB");
        auto drag = Sprite("self", {0, 0, 0}, {0.4f, 0.4f});
        auto trigger = GameObject::Create("trigger");
        // As a child the trigger moves with the sprite; its local offset is set after the
        // parenting, so it is measured from the sprite.
        trigger->transform().SetParent(&drag->transform(), false);
        trigger->transform().SetLocalPosition({0, 0.5f, 0});
        drag->triggerPos = Ref<engine::Transform>(&trigger->transform());
        drag->sendHoverEvent = true;
        // Created inactive, so that its lists are set before it wakes, as the data sets them.
        drag->gameObject().SetActive(false);
        listener = drag->gameObject().AddComponent<SpriteDragHoverListener>();
        listener->specifiedTargets = {a, b};
        listener->specifiedTargetIndicators = {Ref<engine::Transform>(&arrowA->transform())};
        // Left out, the list holds one indicator for two targets. The drop test uses this mismatch
        // to see that no indicator is shown at all.
        if (indicators) listener->specifiedTargetIndicators.emplace_back(&arrowB->transform());
        // Hidden by hand, so that an arrow seen later can only have been shown by the listener.
        arrowA->SetActive(false);
        arrowB->SetActive(false);
        auto& cb = listener->callBack;
        // The inner lambda keeps the pointer and not a copy of the text, so pass string literals,
        // which live as long as the program.
        auto one = [this](const char* what) {
            return [this, what](Ref<GameObject> dragged) { events.push_back(std::string(what) + ":" + dragged->name()); };
        };
        auto two = [this](const char* what) {
            return [this, what](Ref<GameObject>, Ref<GameObject> target) {
                events.push_back(std::string(what) + ":" + target->name());
            };
        };
        cb.OnPickEvent.AddListener(one("pick"));
        cb.OnHoverOutEvent.AddListener(one("out"));
        cb.OnDropEvent.AddListener(one("drop"));
        cb.OnDropOutEvent.AddListener(one("dropOut"));
        cb.OnHoverInEvent.AddListener(two("in"));
        cb.OnHoverEnterEvent.AddListener(two("enter"));
        cb.OnHoverExitEvent.AddListener(two("exit"));
        cb.OnDropInEvent.AddListener(two("dropIn"));
        drag->gameObject().SetActive(true);
        E().Step();
    }
    // The events with repeats written once.
    Events Runs() const {
        // Only neighbours are merged: out, out, enter, out becomes out, enter, out. An event that
        // comes back after another one is therefore still seen.
        Events out;
        for (const std::string& e : events)
            if (out.empty() || out.back() != e) out.push_back(e);
        return out;
    }
};

TEST_F(HoverListenerTest, EnterInExitAndOutFollowTheTrigger) {
    Make(true);
    Grab({0, 0, 0}, {0.5f, 0, 0}, 2);
    EXPECT_TRUE(arrowA->activeSelf() && arrowB->activeSelf()) << "the indicators show while carried";
    // The walks bring the trigger over A, then B, then nothing, and each hold gives the sprite
    // time to settle at the pointer before the next leg.
    tooltest::Walk(in(), Screen({0.5f, 0, 0}), Screen({2.2f, 0, 0}), 10);
    tooltest::Hold(in(), Screen({2.2f, 0, 0}), 60);
    tooltest::Walk(in(), Screen({2.2f, 0, 0}), Screen({3.2f, 0, 0}), 20);
    tooltest::Hold(in(), Screen({3.2f, 0, 0}), 60);
    tooltest::Walk(in(), Screen({3.2f, 0, 0}), Screen({3.2f, 2.5f, 0}), 20);
    Settle({3.2f, 2.5f, 0}, 60);
    // Passing straight from A to B gives enter:B with no exit:A before it. An exit appears only
    // where the trigger leaves a target for nothing, and the out events resume after it.
    EXPECT_EQ(Runs(), (Events{"pick:self", "out:self", "enter:A", "in:A", "enter:B", "in:B", "exit:B", "out:self"}));
    // Runs hides repeats, so the raw log is counted here. Raised once per stretch over nothing,
    // out would come to 2.
    int outs = 0;
    for (const std::string& e : events) outs += e == "out:self";
    EXPECT_GT(outs, 60) << "out repeats in every frame over nothing";
    LetGo({3.2f, 2.5f, 0});
}

TEST_F(HoverListenerTest, ADropTellsWhetherItLandedOnATargetOnNothingOrOnSomethingElse) {
    // The tail holds just what the release raises. Every drop gives drop; dropIn follows over a
    // listed target and dropOut over nothing. Over a collider that is not a target neither
    // follows, so a handler cannot take a missing dropIn for a dropOut.
    struct Case {
        const char* name;
        Vec3 at;
        Events tail;
    } cases[] = {
        {"on a target", {2.2f, 0, 0}, {"drop:self", "dropIn:A"}},
        {"on nothing", {-3, 2.5f, 0}, {"drop:self", "dropOut:self"}},
        {"on another collider", {0.3f, -3.0f, 0}, {"drop:self"}},
    };
    Make(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<SpriteDrag> drag = listener->dragger;
        const Vec3 from = drag->transform().position();
        Grab(from, c.at, 20);
        Settle(c.at);
        EXPECT_FALSE(arrowA->activeSelf() || arrowB->activeSelf()) << "lists of different lengths: no indicators";
        // Cleared while still carried, so the pick and hover events of the way there do not count.
        events.clear();
        LetGo(c.at);
        EXPECT_EQ(events, c.tail);
        // Put back by hand, so that each case sets off from the origin.
        drag->transform().SetPosition({0, 0, 0});
    }
}

TEST_F(HoverListenerTest, OnlyTheRemovalOfAListedTargetCounts) {
    Make(true);
    auto stranger = Target("stranger", {-3, 0, 0});
    // The three counts keep one rule: targets left = total - removed. The steps below run through
    // 2 - 0, 2 - 1, 2 - 2 and, after an addition, 3 - 2 = 1. The total never falls on a removal.
    EXPECT_EQ(listener->TotalSpecifiedTargetCount(), 2);
    listener->RemoveSpecifiedTarget(Ref<engine::Collider2D>(stranger), false);
    // An empty reference must be accepted even when destruction is asked for, and it changes no
    // count.
    listener->RemoveSpecifiedTarget(Ref<engine::Collider2D>{}, true);
    EXPECT_EQ(listener->RemovedSpecifiedTargetCount(), 0) << "nothing was taken out of the list";
    EXPECT_EQ(listener->targetCount(), 2);
    EXPECT_TRUE(stranger);

    listener->RemoveSpecifiedTarget(Ref<GameObject>(&a->gameObject()), true);
    EXPECT_EQ(listener->RemovedSpecifiedTargetCount(), 1);
    EXPECT_EQ(listener->targetCount(), 1);
    // No frame is stepped after the removal, so the reference must already be empty when the call
    // returns.
    EXPECT_FALSE(a) << "destroyed when asked";
    listener->RemoveSpecifiedTarget(Ref<engine::Collider2D>(b), false);
    EXPECT_EQ(listener->RemovedSpecifiedTargetCount(), 2);
    EXPECT_EQ(listener->targetCount(), 0);
    EXPECT_TRUE(b);

    // A's arrow is handed in again with the new target. One target now meets one indicator, so
    // arrows show again; had the removals left arrowB in the list, the next carry would bring it
    // up.
    listener->AddSpecifiedTarget(stranger, Ref<engine::Transform>(&arrowA->transform()));
    EXPECT_EQ(listener->TotalSpecifiedTargetCount(), 3);
    EXPECT_EQ(listener->targetCount(), 1);
    Grab({0, 0, 0}, {0.5f, 0, 0}, 2);
    EXPECT_TRUE(arrowA->activeSelf());
    EXPECT_FALSE(arrowB->activeSelf()) << "a removed target's indicator is forgotten";
    LetGo({0.5f, 0, 0});
}

TEST_F(SpriteToolTest, ADragToolStaysInItsZoneAndTellsOnlyOfRealMoves) {
    auto zoneObject = GameObject::Create("zone");
    auto zone = zoneObject->AddComponent<engine::BoxCollider2D>();
    zone->SetSize({2, 2});
    zone->SetEnabled(false);  // an area, not a thing to hit
    auto drag = Sprite("self", {0, 0, 0});
    auto tool = drag->gameObject().AddComponent<SpriteDragTool>();
    tool->dragZone = zone;
    tool->draggingSoundPath = "Sounds/carry";
    int moves = 0;
    tool->onDragMove().AddListener([&] { ++moves; });
    E().Step();

    Grab({0, 0, 0}, {5, 3, 0}, 20);
    Settle({5, 3, 0}, 60);
    const Vec3 p = drag->transform().position();
    // The 2 by 2 zone around the origin reaches from -1 to 1, and it bounds the sprite's position,
    // not its outline: a pointer at (5, 3) leaves the sprite at (1, 1).
    EXPECT_NEAR(p.x, 1, 1e-4f);
    EXPECT_NEAR(p.y, 1, 1e-4f);
    EXPECT_TRUE(Playing("Sounds/carry"));
    moves = 0;
    E().StepFrames(10);
    EXPECT_EQ(moves, 0) << "pressed against the edge it does not move";
    // Settled on the pointer (grabbed 0.25, 0.15 off it), steps of 0.01 a frame are no move and
    // steps of 0.05 are.
    const Vec3 grab{-0.25f, -0.15f, 0};
    // The offset leads from the pointer to the sprite, so subtracting it turns a wanted sprite
    // position into a pointer position: (0.5, 0.5) needs the pointer at (0.75, 0.65). This is well
    // inside the zone, so the edge cannot swallow the steps that follow.
    tooltest::Hold(in(), Screen(Vec3{0.5f, 0.5f, 0} - grab), 10);
    // Five steps of 0.01 add up to 0.05, as much as one step that counts, and still give no event.
    // A move is thus judged from one frame to the next and small ones are not saved up.
    for (auto [step, wanted] : {std::pair{0.01f, 0}, std::pair{0.05f, 5}}) {
        Play();
        moves = 0;
        const Vec3 from = drag->transform().position();
        for (int i = 1; i <= 5; ++i) {
            in().Move(Screen(from - grab - Vec3{step * static_cast<float>(i), 0, 0}));
            in().NextFrame();
        }
        Play();
        EXPECT_EQ(moves, wanted) << step;
    }

    // The pointer is still down, so no release has ended the drag; disabling the tool must stop
    // the loop by itself.
    tool->SetEnabled(false);  // taken away while carried
    EXPECT_FALSE(Playing("Sounds/carry"));
    LetGo({5, 3, 0});
}

}  // namespace
}  // namespace spritetest
