// Dragging UI elements: hover and drop messages, the trigger shapes, the ways back, vetoes, the
// damped follow and the interruptions of a drag.
#include "tests/tools/drag_fixture.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "tools/base_tool.h"

namespace dragtest {
namespace {

using engine::Color;
using engine::LogLevel;
using Groups = std::vector<std::string>;

TEST_F(DragTest, DragOverTwoTargetsSendsHoverMessagesThenTheDrop) {
    auto drag = Item("Tool");
    drag->sendHoverEvent = true;
    drag->gameObject().SetName("self");
    Record(drag->gameObject());
    Target("A", {-200, 150});
    Target("B", {200, 150});
    int ends = 0;
    drag->OnEndDragAction.Add([&](UGUIDrag&, engine::PointerEventData* e) { ends += e ? 1 : 100; });
    Frames(1);

    const Vec2 tool = At(0, -250), a = At(-200, 150), b = At(200, 150);
    in().Press(tool);
    in().NextFrame();
    Walk(tool, a, 12);
    Wiggle(a, 30);
    Walk(a, b, 12);
    Wiggle(b, 30);
    in().Release(b);
    Play();

    EXPECT_EQ(MoveGroups(), (Groups{"self:OnHoverOut()", "A:OnHover(self) self:OnHover(A)", "self:OnHoverOut()",
                                    "B:OnHover(self) self:OnHover(B)", "B:OnDrop(self) self:OnDrop(B)"}));
    EXPECT_EQ(ends, 1);  // the release and the end of drag act once, with the pointer event
    // Left where it was dropped, back under its own parent.
    EXPECT_EQ(drag->transform().parent(), &Bar());
    EXPECT_NEAR(drag->transform().position().x, 2, 0.05f);
    EXPECT_NEAR(drag->transform().position().y, 1.5f, 0.05f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(DragTest, OwnCollidersAloneAreReportedOnlyToTheDraggedObject) {
    auto drag = Item("self");
    drag->sendHoverEvent = true;
    drag->gameObject().AddComponent<engine::BoxCollider2D>()->SetSize({100, 100});
    Record(drag->gameObject());
    Target("Far", {400, 250});
    Frames(1);

    in().Press(At(0, -250));
    in().NextFrame();
    Walk(At(0, -250), At(-200, 0), 10);
    in().Release(At(-200, 0));
    Play();

    EXPECT_EQ(MoveGroups(), (Groups{"self:OnHover(self)", "self:OnDrop(self)"}));
}

// Where the tests look, by shape: the target is a 20 x 20 box at `target` (world units) from the
// trigger point at the world origin, the trigger turned by `turn` degrees.
struct ShapeCase {
    TriggerType type;
    float radius;
    float turn;
    Vec2 target;
    bool found;
};

TEST_F(DragTest, TriggerShapesFindTheCollidersTheyOverlap) {
    const ShapeCase cases[] = {
        {TriggerType::Point, 1, 0, {0, 0}, true},
        {TriggerType::Point, 1, 0, {0.3f, 0}, false},  // inside the element, but not at its centre
        {TriggerType::Circle, 1, 0, {1.15f, 0}, false},
        {TriggerType::Circle, 1.1f, 0, {1.15f, 0}, true},
        {TriggerType::Range, 1, 0, {1.3f, 0}, false},   // the 2 x 2 box ends at x 1
        {TriggerType::Range, 1, 45, {1.3f, 0}, true},   // turned, its corner reaches x 1.41
        {static_cast<TriggerType>(7), 1, 0, {0, 0}, false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " turn " << c.turn);
        messages.clear();
        auto drag = Item("self", {0, 250});  // the bar's centre is at canvas (0, -250): world (0, 0)
        drag->sendHoverEvent = true;
        drag->triggerType = c.type;
        drag->triggerRadius = c.radius;
        drag->transform().SetLocalEulerAngles({0, 0, c.turn});
        Record(drag->gameObject());
        auto target = Target("T", c.target * 100.0f, {20, 20});
        Frames(1);

        auto e = Pointer(At(0, 0), At(0, 0));
        drag->OnPointerDown(e);
        drag->OnPointerUp(e);
        Groups expected = c.found ? Groups{"T:OnHover(self) self:OnHover(T)", "T:OnDrop(self) self:OnDrop(T)"}
                                  : Groups{"self:OnHoverOut()"};  // a release over nothing says nothing
        EXPECT_EQ(MoveGroups(), expected);
        engine::DestroyImmediate(&drag->gameObject());
        engine::DestroyImmediate(&target->gameObject());
    }
}

// The seven ways back, after a drag from the bar to canvas (200, 100) and a release there.
struct BackCase {
    DragBackEffect effect;
    bool poseAtOnce;       // the cached local position (and parent) right at the release
    bool finishAtOnce;     // the return finished in the release itself
    bool destroyed;        // the element is gone at the end
    const char* parentAtRelease;
};

TEST_F(DragTest, EachBackEffectReturnsOrRemovesTheElement) {
    const BackCase cases[] = {
        {DragBackEffect::None, true, true, false, "Bar"},
        {DragBackEffect::Immediately, true, true, false, "Bar"},
        {DragBackEffect::TweenPosition, false, false, false, "Bar"},
        {DragBackEffect::TweenScale, true, false, false, "Bar"},
        {DragBackEffect::ScaleDestroy, false, false, true, "Canvas"},
        {DragBackEffect::FadeOutDestroy, false, false, true, "Canvas"},
        {DragBackEffect::Destroy, false, true, true, ""},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << static_cast<int>(c.effect));
        Img("Left", {-200, 0}, {100, 100}, Color::White(), &Bar());
        auto drag = Item("Tool", {0, 0});
        Img("Right", {200, 0}, {100, 100}, Color::White(), &Bar());
        drag->releaseAutoBack = true;
        drag->backEffect = c.effect;
        drag->dragChangeScale = 1.2f;
        int over = 0, once = 0;
        drag->OnTweenOverAction.Add([&](UGUIDrag&) { ++over; });
        drag->OnTweenOverActionOnce.Add([&](UGUIDrag&) { ++once; });
        Ref<engine::RectTransform> element(drag->transform().AsRect());
        Frames(1);

        in().Press(At(0, -250));
        in().NextFrame();
        Walk(At(0, -250), At(200, 100), 10);
        Wiggle(At(200, 100), 20);
        Play(0);
        EXPECT_EQ(element->parent()->name(), "Canvas");  // in the drag layer while held
        in().Release(At(200, 100));
        Frames(1);

        EXPECT_EQ(static_cast<bool>(element), c.effect != DragBackEffect::Destroy);
        if (element) {
            EXPECT_EQ(element->parent()->name(), c.parentAtRelease);
            EXPECT_EQ(element->localPosition() == Vec3{}, c.poseAtOnce);
        }
        EXPECT_EQ(over, c.finishAtOnce ? 1 : 0);
        if (c.effect == DragBackEffect::FadeOutDestroy) {
            EXPECT_TRUE(element->gameObject().GetComponent<engine::CanvasGroup>());
        }

        Frames(40);  // the returns take 0.5 s
        EXPECT_EQ(over, 1);
        EXPECT_EQ(once, 1);
        EXPECT_EQ(static_cast<bool>(element), !c.destroyed);
        if (element) {
            EXPECT_EQ(element->parent(), &Bar());
            EXPECT_EQ(element->GetSiblingIndex(), 1);
            EXPECT_NEAR(element->localPosition().x, 0, 1e-3f);
            EXPECT_NEAR(element->localScale().x, 1, 1e-3f);
            EXPECT_FALSE(drag->isBacking());
            // A later return raises the lasting event again; the one-time list was emptied.
            drag->BackPosition();
            Frames(40);
            EXPECT_EQ(over, 2);
            EXPECT_EQ(once, 1);
            engine::Destroy(&element->gameObject());
        }
        for (auto* child : Bar().children()) engine::Destroy(&child->gameObject());
        Frames(1);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(DragTest, AReturnBeforeAnyPickUpKeepsTheElementWhereItStarted) {
    for (DragBackEffect effect : {DragBackEffect::Immediately, DragBackEffect::TweenPosition, DragBackEffect::TweenScale}) {
        SCOPED_TRACE(static_cast<int>(effect));
        Img("Before", {-200, 0}, {100, 100}, Color::White(), &Bar());
        auto drag = Item("Tool", {120, 30});
        auto& element = *drag->transform().AsRect();
        element.SetLocalScale({1.5f, 1.5f, 1});
        element.SetLocalEulerAngles({0, 0, 30});
        const Vec3 start = element.localPosition();
        Frames(1);
        drag->BackPosition(effect, 0.2f);
        Frames(20);
        EXPECT_EQ(element.parent(), &Bar());
        EXPECT_EQ(element.GetSiblingIndex(), 1);
        EXPECT_NEAR(Vec3::Distance(element.localPosition(), start), 0, 1e-3f);
        EXPECT_NEAR(element.localScale().x, 1.5f, 1e-3f);
        EXPECT_NEAR(element.localEulerAngles().z, 30, 1e-3f);
        for (auto* child : Bar().children()) engine::Destroy(&child->gameObject());
        Frames(1);
    }
}

TEST_F(DragTest, PressDuringAReturnIsIgnored) {
    auto drag = Item("Tool");
    drag->releaseAutoBack = true;
    drag->backEffect = DragBackEffect::TweenPosition;
    Frames(1);
    auto e = Pointer(At(0, -250), At(0, -250));
    drag->OnPointerDown(e);
    drag->OnPointerUp(e);
    ASSERT_TRUE(drag->isBacking());
    drag->OnPointerDown(e);
    drag->OnBeginDrag(e);
    EXPECT_FALSE(drag->isHeld());
    Frames(31);
    EXPECT_FALSE(drag->isBacking());
    drag->OnPointerDown(e);
    EXPECT_TRUE(drag->isHeld());
}

// The element destroyed by its way back while the rest of the release still runs: the event
// system's later handlers and the tool's own ones find it reading as none, nothing breaks, and it
// is freed at the end of the frame.
TEST_F(DragTest, DestroyBackEffectLeavesTheRestOfTheReleaseSafe) {
    auto drag = Item("Tool");
    drag->releaseAutoBack = true;
    drag->backEffect = DragBackEffect::Destroy;
    auto tool = drag->gameObject().AddComponent<BaseTool>();
    tool->tool_extra_img = Ref<engine::Image>(&Img("Extra", {}, {40, 40}, Color::White(), &drag->transform()));
    int ended = 0;
    tool->onToolEnd().AddListener([&] { ++ended; });
    Ref<engine::GameObject> element(&drag->gameObject());
    Frames(1);

    in().Press(At(0, -250));
    in().NextFrame();
    Walk(At(0, -250), At(100, -100), 8);
    in().Release(At(100, -100));
    const size_t objectsBefore = E().ObjectCount();
    Play(0);
    Frames(1);
    EXPECT_FALSE(element);
    EXPECT_EQ(ended, 1);
    EXPECT_LT(E().ObjectCount(), objectsBefore);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

// Vetoes: all run, the last registered decides; an empty list allows.
TEST_F(DragTest, TheLastRegisteredStartVetoDecides) {
    const std::vector<std::vector<bool>> cases = {{}, {true, false}, {false, true}, {false}};
    for (const auto& answers : cases) {
        auto drag = Item("Tool");
        int asked = 0;
        for (bool a : answers) drag->DragValidCheckEvent.Add([&asked, a](engine::PointerEventData*) {
            ++asked;
            return a;
        });
        Frames(1);
        auto e = Pointer(At(0, -250), At(0, -250));
        drag->OnPointerDown(e);
        bool allowed = answers.empty() || answers.back();
        EXPECT_EQ(drag->isHeld(), allowed);
        EXPECT_EQ(e.dragging, allowed);
        // Asked at the press and again by the pick-up when the press passed.
        EXPECT_EQ(asked, static_cast<int>(answers.size()) * (allowed ? 2 : 1));
        engine::DestroyImmediate(&drag->gameObject());
    }
}

// A veto that throws refuses (and is logged); the veto of an owner that is gone no longer counts.
TEST_F(DragTest, AThrowingVetoRefusesAndAGoneOwnersVetoLapses) {
    auto drag = Item("Tool");
    auto owner = engine::GameObject::Create("Vetoer");
    drag->DragValidCheckEvent.Add(owner.get(), [](engine::PointerEventData*) -> bool { throw std::runtime_error("no"); });
    EXPECT_TRUE(drag->DragValidCheckEvent.any());
    EXPECT_FALSE(drag->DragValidCheckEvent.Ask(nullptr));
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
    engine::Destroy(owner.get());
    EXPECT_FALSE(drag->DragValidCheckEvent.any());
    EXPECT_TRUE(drag->DragValidCheckEvent.Ask(nullptr));
}

TEST_F(DragTest, AVetoedPressAlsoIgnoresTheLaterBeginOfDrag) {
    auto drag = Item("Tool");
    bool allow = false;
    drag->DragValidCheckEvent.Add([&](engine::PointerEventData*) { return allow; });
    Frames(1);
    in().Press(At(0, -250));
    in().NextFrame();
    in().Move(At(0, -260));
    Play(0);
    allow = true;  // too late: the gesture was refused at the press
    Walk(At(0, -260), At(0, -150), 5);
    Play(0);
    EXPECT_FALSE(drag->isHeld());
    in().Release(At(0, -150));
    Play();

    // With the drag switched off the press still asks (a click tool still clicks), and nothing is
    // picked up.
    int asked = 0;
    drag->DragValidCheckEvent.Add([&](engine::PointerEventData*) { return ++asked > 0; });
    drag->SetCanDrag(false);
    auto e = Pointer(At(0, -250), At(0, -250));
    drag->OnPointerDown(e);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(drag->isHeld());
}

TEST_F(DragTest, AVetoedMoveKeepsTheFollowTargetAndRaisesNoDragEvent) {
    auto drag = Item("Tool");
    int moves = 0;
    drag->OnDragAction.Add([&](UGUIDrag&, engine::PointerEventData*) { ++moves; });
    Frames(1);
    auto e = Pointer(At(0, -250), At(0, -250));
    drag->OnPointerDown(e);
    EXPECT_EQ(moves, 1);
    const Vec3 target = drag->dragTargetWorldPos();
    drag->MoveValidCheckEvent.Add([](engine::PointerEventData*) { return false; });
    e = Pointer(At(100, -250), At(0, -250), {100, 0});
    e.dragging = true;
    drag->OnDrag(e);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(drag->dragTargetWorldPos(), target);
}

TEST_F(DragTest, TheFollowClosesInByAFactorThatGrowsEachFrame) {
    auto drag = Item("Tool", {0, 250});  // world origin
    drag->dragChangeScale = 0;
    int stillMoving = 0;
    drag->OnDragTargetMoveAction.Add([&](UGUIDrag&) { ++stillMoving; });
    Frames(1);
    auto e = Pointer(At(0, 0), At(0, 0));
    drag->OnPointerDown(e);
    EXPECT_FALSE(engine::tween::IsTweening(&drag->transform()));  // no scale tween with factor 0
    e = Pointer(At(100, 0), At(0, 0), {100, 0});
    e.dragging = true;
    drag->OnDrag(e);  // the follow target is now one world unit to the right

    float x = 0, damp = 0.3f;
    int farFrames = 0;
    for (int frame = 1; frame <= 20; ++frame) {
        Frames(1);
        damp += 0.01f;
        x += (1 - x) * damp;
        ASSERT_NEAR(drag->transform().position().x, x, 1e-4f) << "frame " << frame;
        if (1 - x > 0.001f) ++farFrames;
    }
    EXPECT_EQ(stillMoving, farFrames);
    EXPECT_GT(farFrames, 10);
    EXPECT_LT(farFrames, 20);
}

TEST_F(DragTest, SwitchingTheDragOffLeavesTheElementInTheDragLayer) {
    auto drag = Item("Tool");
    Frames(1);
    in().Press(At(0, -250));
    in().NextFrame();
    Walk(At(0, -250), At(0, 0), 10);
    Play(0);
    ASSERT_TRUE(drag->isDragging());
    drag->SetCanDrag(false);
    const Vec3 at = drag->transform().position();
    Wiggle(At(200, 0), 10);
    in().Release(At(200, 0));
    Play();
    EXPECT_FALSE(drag->isHeld());
    EXPECT_EQ(drag->transform().position(), at);
    EXPECT_EQ(drag->transform().parent()->name(), "Canvas");
    drag->BackPosition(DragBackEffect::Immediately, 0);
    EXPECT_EQ(drag->transform().parent(), &Bar());
}

TEST_F(DragTest, LosingFocusWhileMovingReleasesWithoutAPointerEvent) {
    auto drag = Item("Tool");
    bool endedWithout = false;
    drag->OnEndDragAction.Add([&](UGUIDrag&, engine::PointerEventData* e) { endedWithout = e == nullptr; });
    Frames(1);
    in().Press(At(0, -250));
    in().NextFrame();
    Walk(At(0, -250), At(0, 0), 10);
    Play(0);
    E().SetFocus(false);
    EXPECT_TRUE(endedWithout);
    EXPECT_FALSE(drag->isHeld());
    EXPECT_EQ(drag->transform().parent(), &Bar());
}

}  // namespace
}  // namespace dragtest
