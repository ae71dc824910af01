// The collision-trigger tool: which target is current, the hover and hover-out events, the
// target counts through removals and parking, and the drag restrictor.
#include "tests/tools/drag_fixture.h"

#include "core/audio_manager.h"
#include "tests/engine/audio_test_sounds.h"
#include "tools/collision_trigger_tool.h"
#include "tools/ui_drag_restrict.h"

namespace dragtest {
namespace {

using engine::BoxCollider2D;
using engine::Color;
using engine::GameObject;

class CollisionToolTest : public DragTest {
protected:
    Ref<UGUIDrag> drag;
    Ref<CollisionTriggerTool> tool;
    int hovers = 0, outs = 0;

    // The tool in the bar; targets are added by the test before the first frame.
    void SetUp() override {
        drag = Item("Tool");
        tool = drag->gameObject().AddComponent<CollisionTriggerTool>();
        tool->onHoverCollisionsEvt().AddListener([this] { ++hovers; });
        tool->onHoverOutCollisionsEvt().AddListener([this] { ++outs; });
    }
    // A target with an arrow child, at a canvas point.
    Ref<BoxCollider2D> Goal(const std::string& name, Vec2 pos) {
        auto box = Target(name, pos);
        auto& arrow = Rect("Arrow", {0, 80}, {30, 30}, &box->transform());
        arrow.gameObject().SetActive(false);
        return box;
    }
    void PickUp() {
        auto e = Pointer(At(0, -250), At(0, -250));
        drag->OnPointerDown(e);
    }
    // One drag move with the tool's trigger point at a canvas point (or a world point).
    void HoverAt(Vec2 canvas) { MoveTo({canvas.x * 0.01f, canvas.y * 0.01f, 0}); }
    void MoveTo(Vec3 world) {
        drag->transform().SetPosition(world);
        auto e = Pointer(At(world.x * 100, world.y * 100), At(0, -250), {1, 0});
        e.dragging = true;
        drag->OnDrag(e);
    }
    void Release() {
        auto e = Pointer(At(0, 0), At(0, -250));
        drag->OnPointerUp(e);
    }
    static bool On(const Ref<BoxCollider2D>& c) { return c->enabled(); }
};

TEST_F(CollisionToolTest, TargetsAreHittableWhileDraggedAndTheFirstListedBecomesCurrent) {
    auto first = Goal("First", {0, 150});
    auto second = Goal("Second", {20, 150});  // overlapping the first, later in the hierarchy
    tool->colliders = {first, second};
    Frames(1);
    EXPECT_FALSE(On(first));
    EXPECT_EQ(tool->targetColliderCount, 2);
    EXPECT_EQ(tool->totalColliderCount, 2);

    PickUp();  // its own drag move over the bar: hover-out
    EXPECT_EQ(outs, 1);
    EXPECT_TRUE(On(first) && On(second));
    HoverAt({10, 150});
    EXPECT_EQ(tool->currentCollider(), first);
    EXPECT_EQ(hovers, 1);
    HoverAt({300, 0});  // over nothing: hover-out every time, the current target stays
    HoverAt({310, 0});
    EXPECT_EQ(outs, 3);
    EXPECT_EQ(tool->currentCollider(), first);
    Release();
    EXPECT_FALSE(On(first) || On(second));
}

TEST_F(CollisionToolTest, HoverOnceRaisesOneEventPerPickUp) {
    auto a = Goal("A", {-150, 150});
    auto b = Goal("B", {150, 150});
    tool->colliders = {a, b};
    tool->sendHoverEvtOnce = true;
    Frames(1);
    PickUp();
    HoverAt({-150, 150});
    HoverAt({150, 150});
    EXPECT_EQ(hovers, 1);
    EXPECT_EQ(tool->currentCollider(), a);
    Release();
    drag->BackPosition(DragBackEffect::Immediately, 0);
    PickUp();
    HoverAt({150, 150});
    EXPECT_EQ(hovers, 2);
    EXPECT_EQ(tool->currentCollider(), b);
}

TEST_F(CollisionToolTest, AColliderThatIsNotATargetRaisesNeitherEvent) {
    auto goal = Goal("Goal", {-150, 150});
    Target("Stranger", {150, 150});
    tool->colliders = {goal};
    Frames(1);
    PickUp();
    const int outsAtPickUp = outs;
    HoverAt({150, 150});
    EXPECT_EQ(hovers, 0);
    EXPECT_EQ(outs, outsAtPickUp);
    EXPECT_FALSE(tool->currentCollider());
}

TEST_F(CollisionToolTest, RemovingTargetsCountsDownOnlyRealRemovalsAndCallsBackAfterTheLast) {
    auto a = Goal("A", {-200, 150}), b = Goal("B", {0, 150}), c = Goal("C", {200, 150});
    auto stranger = Target("Stranger", {0, 0});
    tool->colliders = {a, b, c};
    Frames(1);
    int done = 0;
    auto callback = [&] { ++done; };

    tool->RemoveTargetCollider(a, callback, false);
    tool->RemoveTargetCollider(a, callback, false);         // no longer a target
    tool->RemoveTargetCollider(stranger, callback, false);  // never one
    EXPECT_EQ(tool->targetColliderCount, 2);
    EXPECT_EQ(done, 0);

    PickUp();
    HoverAt({0, 150});
    tool->RemoveCurrentCollider(callback, true);
    EXPECT_FALSE(tool->currentCollider());
    EXPECT_FALSE(b);  // destroyed with its arrow
    EXPECT_EQ(done, 0);
    tool->RemoveCurrentCollider(callback, true);  // no current target: nothing
    tool->RemoveTargetCollider(c, callback, false);
    EXPECT_EQ(tool->targetColliderCount, 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tool->totalColliderCount, 3);
}

TEST_F(CollisionToolTest, ParkedTargetsAndTheirArrowsComeBack) {
    auto a = Goal("A", {-200, 150}), b = Goal("B", {0, 150}), c = Goal("C", {200, 150});
    tool->colliders = {a, b, c};
    Frames(1);
    tool->ClearAllTargets();  // and again, with their arrows as drag tips
    for (const auto& t : {a, b, c}) tool->AddCollider(t, Ref<GameObject>(&t->transform().Find("Arrow")->gameObject()));
    ASSERT_EQ(tool->runtimeDraggingTips().size(), 3u);

    tool->TempRemoveTargetCollider(a);
    tool->TempRemoveTargetCollider(b);
    tool->TempRemoveTargetCollider(b);  // parked already: not parked twice
    EXPECT_EQ(tool->targetColliderCount, 1);
    EXPECT_EQ(tool->parkedTargets().size(), 2u);
    EXPECT_EQ(tool->runtimeDraggingTips().size(), 1u);
    PickUp();  // the arrows of parked targets are not shown
    EXPECT_FALSE(a->transform().Find("Arrow")->gameObject().activeSelf());
    EXPECT_TRUE(c->transform().Find("Arrow")->gameObject().activeSelf());
    Release();

    tool->ResetTempRemoveTarget();
    EXPECT_EQ(tool->targetColliderCount, tool->totalColliderCount);
    EXPECT_EQ(tool->targets().size(), 3u);
    EXPECT_EQ(tool->runtimeDraggingTips().size(), 3u);
}

TEST_F(CollisionToolTest, ATargetAddedDuringADragWaitsForTheNextPickUp) {
    auto a = Goal("A", {-200, 150});
    tool->colliders = {a};
    Frames(1);
    PickUp();
    auto late = Target("Late", {200, 150});
    late->SetEnabled(false);
    tool->AddCollider(late);
    EXPECT_EQ(tool->totalColliderCount, 2);
    HoverAt({200, 150});
    EXPECT_EQ(hovers, 0);
    Release();
    drag->BackPosition(DragBackEffect::Immediately, 0);
    PickUp();
    EXPECT_TRUE(late->enabled());
    HoverAt({200, 150});
    EXPECT_EQ(hovers, 1);
    EXPECT_EQ(tool->currentCollider(), late);
}

// The restrictor at the default height -2: at or below it a move is vetoed and the tool goes
// back with its drag off until the return ends; above it the move goes on.
TEST_F(CollisionToolTest, TheRestrictorSendsBackAToolBelowItsHeight) {
    drag->backEffect = DragBackEffect::TweenPosition;
    auto restrict = drag->gameObject().AddComponent<UGUIDragRestrict>();
    drag->transform().AsRect()->SetAnchoredPosition({0, 350});  // picked up at world y 1
    Frames(1);
    const std::pair<float, bool> heights[] = {{-1.99f, true}, {-2.0f, false}, {-2.5f, false}};
    for (auto [y, moves] : heights) {
        SCOPED_TRACE(y);
        PickUp();
        int dragMoves = 0;
        auto token = drag->OnDragAction.Add([&](UGUIDrag&, engine::PointerEventData*) { ++dragMoves; });
        MoveTo({0, y, 0});
        drag->OnDragAction.Remove(token);
        EXPECT_EQ(dragMoves, moves ? 1 : 0);
        EXPECT_EQ(drag->isBacking(), !moves);
        EXPECT_EQ(drag->canDrag(), moves);
        Frames(40);
        EXPECT_TRUE(drag->canDrag());  // switched on again when the return ended
        Release();
        drag->BackPosition(DragBackEffect::Immediately, 0);
    }
    restrict->isLimit = false;
    PickUp();
    MoveTo({0, -3, 0});
    EXPECT_TRUE(drag->isDragging());
}

// Without automatic return the tool is let go at the line: its use ends (end event, loop
// stopped), it goes back as its drag is set to, and it can be picked up again.
TEST_F(CollisionToolTest, TheRestrictorWithoutReturnLetsTheToolGoAtTheLine) {
    WriteFile("Resources/Sounds/loop.wav", audiotest::WavBytes(16, 1, 8000, 8000));
    engine::Resources::Of(E()).Rescan();
    tool->dragingToolSoundPath = "Sounds/loop";
    drag->releaseAutoBack = true;
    drag->backEffect = DragBackEffect::TweenPosition;
    auto restrict = drag->gameObject().AddComponent<UGUIDragRestrict>();
    restrict->autoBack = false;
    drag->transform().AsRect()->SetAnchoredPosition({0, 350});  // picked up at world y 1
    int ends = 0;
    tool->onToolEnd().AddListener([&] { ++ends; });
    Frames(1);
    PickUp();
    const std::string loop = tool->dragingToolSoundId();
    ASSERT_FALSE(loop.empty());
    MoveTo({0, -2.5f, 0});
    EXPECT_FALSE(drag->isHeld());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(AudioManager::Instance().GetMusicByGUID(loop)) << "the drag loop plays on";
    EXPECT_TRUE(drag->canDrag());
    Release();  // the finger lifts later: nothing more happens
    EXPECT_EQ(ends, 1);
    Frames(40);
    EXPECT_EQ(drag->transform().parent(), &Bar());
    EXPECT_FALSE(tool->isDragTool());
    PickUp();
    EXPECT_TRUE(drag->isHeld()) << "the tool can be picked up again";
}

}  // namespace
}  // namespace dragtest
