// The ready-made tool behaviours: the progress each hover adds and when a target is done (with
// the sums in single precision, as the game counts them), the fly-back that calls back once, the
// colour fades, the moves onto a target with their touch blockers, and the service itself.
#include "tests/tools/drag_fixture.h"

#include "core/block_layer.h"
#include "core/messenger.h"
#include "engine/core/game_object.h"
#include "engine/data/scene_manager.h"
#include "tools/collision_trigger_tool.h"
#include "tools/common_tool_logic_manager.h"
#include "tools/handle_target.h"
#include "tools/sprite_drag_hover_listener.h"
#include "ui/bone2d_armature.h"
#include "ui/bone2d_slot.h"
#include "ui/progress_indicator.h"

namespace dragtest {
namespace {

using engine::BoxCollider2D;
using engine::Color;
using engine::GameObject;
using Bone2D::Slot;

// What the behaviours tell the progress bar.
class ProgressRecord : public engine::Component {
public:
    // Starts below the values the behaviours report, so a bar that was never set cannot pass for
    // one at zero.
    float last = -1;
    int shows = 0, hides = 0, clears = 0;
    // The handlers' parameters have to match what each event sends: a string and a value for
    // setting, a string for showing and clearing, nothing for hiding.
    void OnEnable() override {
        Messenger::AddListener(ProgressIndicator::EVENT_SET_PROGRESS, this, &ProgressRecord::Set);
        Messenger::AddListener(ProgressIndicator::EVENT_SHOW_PROGRESS, this, &ProgressRecord::Show);
        Messenger::AddListener(ProgressIndicator::EVENT_HIDE_PROGRESS, this, &ProgressRecord::Hide);
        Messenger::AddListener(ProgressIndicator::EVENT_CLEAR_PROGRESS, this, &ProgressRecord::Clear);
    }
    void Set(std::string, float value) { last = value; }
    void Show(std::string) { ++shows; }
    void Hide() { ++hides; }
    void Clear(std::string) { ++clears; }
};

// A piece of a character: a slot with its pictures (the first named like the slot) and, after
// them, the collider the tool is rubbed over.
struct Piece {
    Ref<Slot> slot;
    // The position in this list is the slot's display index; only the first picture is active at
    // the start.
    std::vector<Ref<engine::Image>> pictures;
    // Reads as false once the collider is destroyed, which is how the tests tell a finished target
    // from a parked one.
    Ref<BoxCollider2D> target;
};

// The fixture holds a collision tool, an armature that carries the pieces, and a recorder for the
// progress messages. A typical test adds pieces, hangs one behaviour on the tool's hover event,
// runs a frame, picks the tool up and hovers; each hover then calls the behaviour once and adds
// one step. The final callback only raises a counter, so a call too many shows as clearly as a
// missing one.
class ToolBehaviourTest : public DragTest {
protected:
    Ref<UGUIDrag> drag;
    Ref<CollisionTriggerTool> tool;
    Ref<Bone2D::Armature> sheep;
    Ref<ProgressRecord> progress;
    int done = 0;

    void SetUp() override {
        WriteFile("Resources/BlockLayer2.template.json",
                  R"({ "root": { "name": "BlockLayer2", "components": [ { "type": "BlockLayer" } ] } })");
        // The template has to be on disk before the rescan, so that the touch blockers counted
        // through BlockLayer::blocks() can be created from it.
        engine::Resources::Of(E()).Rescan();
        drag = Item("Tool");
        drag->releaseAutoBack = true;
        drag->backEffect = DragBackEffect::TweenPosition;
        // The tests step 0.6 seconds after the last hover, just past this return time, before they
        // expect the final callback.
        drag->backDuring = 0.5f;
        tool = drag->gameObject().AddComponent<CollisionTriggerTool>();
        auto& body = Rect("Sheep", {0, 150}, {600, 200});
        sheep = body.gameObject().AddComponent<Bone2D::Armature>();
        sheep->m_isUGUI = true;
        progress = GameObject::Create("Progress")->AddComponent<ProgressRecord>();
    }
    // The pictures are made before the collider, so a picture's place among the slot's children
    // equals its display index. With one picture the slot starts with two children, a number the
    // hook test relies on.
    Piece AddPiece(const std::string& name, Vec2 at, int pictures = 1) {
        Piece p;
        auto& rt = Rect(name, at, {80, 80}, &sheep->transform());
        p.slot = rt.gameObject().AddComponent<Slot>();
        p.slot->armature = sheep;
        for (int i = 0; i < pictures; ++i) {
            auto& img = Img(i == 0 ? name : name + std::to_string(i), {}, {80, 80}, Color::White(), &rt);
            img.gameObject().SetActive(i == 0);
            p.pictures.emplace_back(&img);
        }
        auto& hit = Rect("Hit", {}, {80, 80}, &rt);
        p.target = hit.gameObject().AddComponent<BoxCollider2D>();
        p.target->SetSize({80, 80});
        // Pieces are added before the first frame, so the tool finds its list of targets complete.
        tool->colliders.push_back(p.target);
        return p;
    }
    CommonToolLogicManager& manager() { return CommonToolLogicManager::Instance(); }
    void PickUp() {
        auto e = Pointer(At(0, -250), At(0, -250));
        drag->OnPointerDown(e);
    }
    // One drag move of the tool onto the piece: one hover.
    void Hover(const Piece& piece) {
        // The drag handler is called directly, so both positions have to be supplied: the tool is
        // put on the target in world units, and the pointer gets the same point as canvas units,
        // 100 to one world unit.
        const Vec3 world = piece.target->transform().position();
        drag->transform().SetPosition(world);
        auto e = Pointer(At(world.x * 100, world.y * 100), At(0, -250), {1, 0});
        e.dragging = true;
        drag->OnDrag(e);
    }
    void Hovers(const Piece& piece, int n) {
        for (int i = 0; i < n; ++i) Hover(piece);
    }
    // The returned function writes into the fixture, so it must not be called after the test has
    // ended.
    std::function<void()> Done() {
        return [this] { ++done; };
    }
    static float Handle(const engine::Component& c) { return c.gameObject().GetComponent<HandleTarget>()->userFloat; }
};

TEST_F(ToolBehaviourTest, HookFinishesEachPieceAtItsFourthHoverAndCallsBackOnceAfterTheReturn) {
    Piece a = AddPiece("BurrA", {-150, 0}), b = AddPiece("BurrB", {150, 0});
    tool->onHoverCollisionsEvt().AddListener([this] { manager().HandleHookTool(*tool, Done(), 0.25f); });
    Frames(1);
    PickUp();
    Hovers(a, 3);
    EXPECT_TRUE(a.target) << "0.75";
    // The bar shows the share of the whole job: 0.75 of one target divided by two targets is
    // 0.375, and the fourth hover brings it to 0.5.
    EXPECT_NEAR(progress->last, 0.375f, 1e-6f);
    Hover(a);
    EXPECT_FALSE(a.target) << "1.0 > 0.99: removed for good";
    EXPECT_FLOAT_EQ(progress->last, 0.5f);
    EXPECT_EQ(a.slot->displayIndex(), -1);
    EXPECT_EQ(a.slot->color, (Color{0, 0, 0, 0}));
    EXPECT_EQ(a.slot->transform().childCount(), 2) << "the target went, a copy of the picture hops off";
    E().StepSeconds(0.6);
    EXPECT_EQ(a.slot->transform().childCount(), 1) << "the copy went";
    EXPECT_EQ(tool->targetColliderCount, 1);

    Hovers(b, 4);
    EXPECT_FLOAT_EQ(progress->last, 1.0f);
    EXPECT_EQ(done, 0) << "not before the tool is back";
    // Removing the last target sends the tool back by itself, without a release of the pointer,
    // and the callback waits for that flight to end.
    EXPECT_TRUE(drag->isBacking());
    E().StepSeconds(0.6);
    EXPECT_EQ(done, 1);
    EXPECT_GE(progress->hides, 1);

    // A later return of the same tool does not call the behaviour's callback again.
    PickUp();
    // This return is started by hand with no targets left. The counter must stay at 1, so the
    // callback may not remain attached to the tool's returns.
    drag->BackPosition();
    E().StepSeconds(0.6);
    EXPECT_EQ(done, 1);
}

TEST_F(ToolBehaviourTest, ShovelHidesTheSlotsDisplayAndHidesTheBarWhenTheToolEnds) {
    Piece a = AddPiece("Mud", {0, 0});
    tool->onHoverCollisionsEvt().AddListener([this] { manager().HandleShovelTool(*tool, Done(), 0.5f); });
    Frames(1);
    PickUp();
    Hovers(a, 2);
    EXPECT_EQ(a.slot->displayIndex(), -1);
    EXPECT_FALSE(a.pictures[0]->gameObject().activeSelf());
    E().StepSeconds(0.6);
    EXPECT_EQ(done, 1);
    // The bar may have been hidden already during the work, so the check counts from here. Two
    // hovers ran the behaviour twice, yet the tool's end adds only one more hide.
    const int hides = progress->hides;
    tool->onToolEnd().Invoke();
    EXPECT_EQ(progress->hides, hides + 1) << "the listener put on the tool's end once";
}

TEST_F(ToolBehaviourTest, CombStepsThroughTheDisplaysAndIsDoneAtTheTwoHundredAndFirstHover) {
    Piece wool = AddPiece("Wool", {0, 0}, 3);
    tool->onHoverCollisionsEvt().AddListener([this] { manager().HandleCombHair(*tool, Done()); });
    Frames(1);
    PickUp();
    // A hover adds 0.01 here. The picture changes once the sum passes 0.5, which 50 hovers do not
    // manage and the 51st does with 0.51.
    Hovers(wool, 50);
    EXPECT_EQ(wool.slot->displayIndex(), 0);
    Hover(wool);
    EXPECT_EQ(wool.slot->displayIndex(), 1) << "0.51";
    Hovers(wool, 99);
    EXPECT_EQ(wool.slot->displayIndex(), 1);
    // The second change comes past 1.5 in the same way: 150 hovers are not enough, and the next
    // one shows the last of the three pictures.
    Hover(wool);
    EXPECT_EQ(wool.slot->displayIndex(), 2) << "the 151st";
    EXPECT_TRUE(wool.pictures[2]->gameObject().activeSelf());
    // Added exactly, 200 steps would make 2 and finish the target. In single precision the sum
    // stays slightly below, so one more hover is needed; a change to the type or to the order of
    // adding would move this count.
    Hovers(wool, 49);
    EXPECT_TRUE(wool.target) << "the 200th: just under 2";
    Hover(wool);
    EXPECT_FALSE(wool.target) << "the 201st";
    E().StepSeconds(0.6);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(wool.slot->color.a, 0) << "faded out";
}

TEST_F(ToolBehaviourTest, EraseIsDoneAtTheSeventhHoverWithTheBarFull) {
    Piece spot = AddPiece("Spot", {0, 0});
    // The first flag decides whether a finished target is destroyed or parked, the second whether
    // the progress bar is used.
    tool->onHoverCollisionsEvt().AddListener([this] { manager().HandleEraseSlot(*tool, Done(), 0.1f, true, true); });
    Frames(1);
    PickUp();
    Hovers(spot, 6);
    EXPECT_TRUE(spot.target);
    EXPECT_NEAR(spot.slot->color.a, 0.4f, 1e-5f);
    EXPECT_NEAR(spot.pictures[0]->color().a, 0.4f, 1e-5f) << "shown on the picture at once";
    // Erasing ends at an opacity of about 0.3, not at 0. Seven steps of 0.1 take 1 down to that,
    // and rounding leaves it just below the limit. The bar therefore counts against 0.7 and is
    // full here, while the rest fades out on its own.
    Hover(spot);
    EXPECT_FALSE(spot.target) << "just under 0.3 left";
    EXPECT_NEAR(progress->last, 1.0f, 1e-5f);
    E().StepSeconds(0.6);
    EXPECT_EQ(spot.slot->color, (Color{1, 1, 1, 0}));
    EXPECT_EQ(done, 1);
}

TEST_F(ToolBehaviourTest, EraseWithoutDestroyingParksTheTargetsAndStartsAfreshAfterTheLast) {
    Piece a = AddPiece("A", {-150, 0}), b = AddPiece("B", {150, 0});
    tool->onHoverCollisionsEvt().AddListener([this] { manager().HandleEraseSlot(*tool, Done(), 0.35f, false, true); });
    Frames(1);
    PickUp();
    // Two steps of 0.35 use up the 0.7 between full opacity and the limit, so two hovers finish a
    // piece.
    Hovers(a, 2);
    EXPECT_TRUE(a.target) << "parked, not destroyed";
    EXPECT_FALSE(a.target->gameObject().GetComponent<HandleTarget>()) << "its handle went";
    EXPECT_EQ(tool->parkedTargets().size(), 1u);
    Hovers(b, 2);
    E().StepSeconds(0.6);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tool->targets().size(), 2u) << "every target back";
    EXPECT_EQ(tool->targetColliderCount, 2);
    // The tool carries a handle of its own while the work goes on. It has to go along with those
    // of the targets, or a second round would start from the old progress.
    EXPECT_FALSE(tool->GetComponent<HandleTarget>()) << "the tool starts afresh";
    EXPECT_EQ(progress->clears, 1);
}

TEST_F(ToolBehaviourTest, DisplayFadesInFromClearAndIsDoneWhenTheNextStepWouldPassFull) {
    Piece bloom = AddPiece("Bloom", {0, 0});
    tool->onHoverCollisionsEvt().AddListener([this] { manager().HandleDisplaySlot(*tool, Done(), 0.3f, true, false); });
    Frames(1);
    PickUp();
    std::vector<float> alphas;
    for (int i = 0; i < 3; ++i) {
        // The picture was created white, yet the first hover leaves an opacity of 0.3: the
        // behaviour starts from clear and not from the colour it finds.
        Hover(bloom);
        alphas.push_back(bloom.slot->color.a);
    }
    EXPECT_NEAR(alphas[0], 0.3f, 1e-6f);
    EXPECT_NEAR(alphas[1], 0.6f, 1e-6f);
    EXPECT_NEAR(alphas[2], 0.9f, 1e-6f);
    EXPECT_TRUE(bloom.target);
    // A fourth step would give 1.2. The target is finished instead of being stepped past full,
    // which is why the colour keeps 0.9.
    Hover(bloom);
    EXPECT_FALSE(bloom.target);
    EXPECT_NEAR(bloom.slot->color.a, 0.9f, 1e-6f) << "stays at its last value";
    EXPECT_EQ(progress->shows, 0) << "without the bar";
    E().StepSeconds(0.6);
    EXPECT_EQ(done, 1);
}

TEST_F(ToolBehaviourTest, ColourFadesCallBackAsTheirRulesSay) {
    struct Case {
        float alpha;
        bool erase;
        float alphaAfter;
        int calls;
    };
    // The colour after the call and the number of calls are both checked before time passes. In
    // the fifth case 0.95 plus 0.1 is held at 1.
    const Case cases[] = {
        {0.29f, true, 0.29f, 0},  // already faint: nothing
        {0.5f, true, 0.4f, 0},
        {0.35f, true, 0.25f, 1},  // below 0.3: called back at once, then fades to 0
        {1.0f, false, 1.0f, 1},   // full: called back at every call
        {0.95f, false, 1.0f, 1},
        {0.5f, false, 0.6f, 0},
    };
    for (const Case& c : cases) {
        Color colour{1, 1, 1, c.alpha};
        int calls = 0;
        auto get = [&] { return colour; };
        auto set = [&](Color v) { colour = v; };
        if (c.erase) manager().HandleEraseColor(get, set, [&] { ++calls; }, 0.1f);
        else manager().HandleDisplayColor(get, set, [&] { ++calls; }, 0.1f);
        EXPECT_NEAR(colour.a, c.alphaAfter, 1e-6f) << c.alpha;
        EXPECT_EQ(calls, c.calls) << c.alpha;
        // A fade started by this case goes on writing through the setter, which holds colour by
        // reference. The wait lets it finish before the variable goes out of scope at the end of
        // the round.
        E().StepSeconds(0.6);
    }
    Color faint{1, 1, 1, 0.35f};
    // The callback may be null: 0.35 falls to 0.25, below the limit, and the colour still fades to
    // 0.
    manager().HandleEraseColor([&] { return faint; }, [&](Color v) { faint = v; }, nullptr, 0.1f);
    E().StepSeconds(0.6);
    EXPECT_EQ(faint.a, 0);
}

TEST_F(ToolBehaviourTest, AGlideLandsTheTriggerPointOnTheTargetBehindABlocker) {
    Piece bowl = AddPiece("Bowl", {200, 0});
    auto& tip = Rect("Tip", {0, 40}, {10, 10}, &drag->transform());
    // The trigger point sits 40 canvas units, or 0.4 world units, above the tool's centre, so the
    // checks can tell which of the two lands on the bowl.
    drag->triggerPos = Ref<engine::Transform>(&tip);
    Frames(1);
    PickUp();
    Hover(bowl);  // the tip is off the bowl, the tool's centre on it
    ASSERT_TRUE(tool->currentCollider());
    int arrived = 0;
    manager().HandleMoveToTarget(*tool, [&] { ++arrived; }, 0.5f, {});
    EXPECT_EQ(BlockLayer::blocks().size(), 1u);
    // Dragging is off during the glide, so the pointer and the movement do not both set the tool's
    // position.
    EXPECT_FALSE(drag->canDrag());
    E().StepSeconds(0.55);
    EXPECT_EQ(arrived, 1);
    EXPECT_TRUE(BlockLayer::blocks().empty());
    EXPECT_NEAR(tip.position().x, bowl.target->transform().position().x, 1e-4f);
    EXPECT_NEAR(tip.position().y, bowl.target->transform().position().y, 1e-4f);

    manager().HandleJumpToTarget(*tool, [&] { ++arrived; }, 1, 0.5f, {0, 0.5f, 0});
    E().StepSeconds(0.55);
    EXPECT_EQ(arrived, 2);
    // The jump places the tool's own centre, unlike the glide, which places the trigger point. Had
    // it used the tip, the centre would end at 0.5 less 0.4, only 0.1 above the bowl.
    EXPECT_NEAR(drag->transform().position().y, bowl.target->transform().position().y + 0.5f, 1e-4f);
}

TEST_F(ToolBehaviourTest, APourGlidesTiltsPoursLiftsAndThenEndsAtOnce) {
    Piece pot = AddPiece("Pot", {0, 0});
    Frames(1);
    PickUp();
    Hover(pot);
    std::vector<std::string> steps;
    CommonToolLogicManager::PourHandleConfig config;
    config.pourStartCallBack = [&] { steps.push_back("start"); };
    config.pourDoneCallBack = [&] { steps.push_back("done"); };
    config.fadeSlot = pot.slot;
    // The slot starts clear so that the fade-in during the pour can be seen; a white slot would
    // pass the later check without any fade.
    pot.slot->color = {1, 1, 1, 0};
    manager().HandleMoveToTargetAndPour(*tool, config);
    auto blockers = [] { return BlockLayer::blocks().size(); };
    EXPECT_EQ(blockers(), 2u) << "its own and the glide's";
    E().StepSeconds(1.45);  // glide 0.5, turn 1
    EXPECT_TRUE(steps.empty());
    // At 1.45 seconds the glide has ended at 0.5 and taken its blocker along, while the turn runs
    // until 1.5. The pour's own blocker stays up to the end.
    EXPECT_EQ(blockers(), 1u);
    E().StepSeconds(0.1);
    EXPECT_EQ(steps, std::vector<std::string>{"start"});
    // This brings the clock to 4.95 seconds: the pour ended at 4.5 and the lift ends at 5.0, so
    // the last callback is still due and comes with the next 0.1 seconds.
    E().StepSeconds(3.4);  // pour 3, lift 0.5
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(pot.slot->color, Color::White()) << "faded in while pouring";
    E().StepSeconds(0.1);
    EXPECT_EQ(steps, (std::vector<std::string>{"start", "done"}));
    EXPECT_EQ(blockers(), 0u);
}

TEST_F(ToolBehaviourTest, AGlideAndAnimationEndsWithTheToolBackAndOneCallback) {
    Piece teeth = AddPiece("Teeth", {150, 0});
    auto& puppet = Rect("Brush", {}, {50, 50}, &drag->transform());
    auto armature = puppet.gameObject().AddComponent<Bone2D::Armature>();
    // The order gives the indices checked below: scrub is 0 and rest is 1.
    armature->anims = {"scrub", "rest"};
    Frames(1);
    PickUp();
    Hover(teeth);
    manager().HandleMoveToTargetAndPlayAnimation(*tool, Done(), "scrub", "rest", 0.5f, {});
    EXPECT_EQ(BlockLayer::blocks().size(), 2u);
    E().StepSeconds(0.55);  // arrived; a state without a clip calls back at once
    E().StepFrames(3);
    EXPECT_TRUE(BlockLayer::blocks().empty());
    EXPECT_TRUE(drag->canDrag()) << "dragging on again";
    EXPECT_EQ(armature->animIndex(), 1) << "resting";
    // The blockers are gone and dragging is on again before the flight home ends, so the callback
    // and not the missing blocker marks the end of the behaviour.
    EXPECT_EQ(done, 0);
    E().StepSeconds(0.6);
    EXPECT_EQ(done, 1) << "after flying back";
    // The tool's place in the bar is at canvas height -250, which is -2.5 in world units.
    EXPECT_NEAR(drag->transform().position().y, -2.5f, 0.02f) << "home in the bar";
}

TEST_F(ToolBehaviourTest, ErasingWithASpriteHoverListenerCountsItsTargetsAndCallsBackWhenNoneIsLeft) {
    auto toolObject = GameObject::Create("Soap");
    auto listener = toolObject->AddComponent<SpriteDragHoverListener>();
    Piece a = AddPiece("A", {-150, 0}), b = AddPiece("B", {150, 0});
    // The bar is divided by the number of targets on this list, so both have to be on it before
    // the first erase.
    listener->AddSpecifiedTarget(a.target, nullptr);
    listener->AddSpecifiedTarget(b.target, nullptr);
    Frames(1);
    auto erase = [&](const Piece& p) {
        manager().HandleEraseSlot(toolObject, Ref<GameObject>(&p.target->gameObject()), Done(), 0.35f, true, true);
    };
    erase(a);
    // One step of 0.35 out of 0.7 for each of two targets gives 0.25.
    EXPECT_NEAR(progress->last, 0.35f / (0.7f * 2), 1e-6f);
    erase(a);
    EXPECT_EQ(listener->targetCount(), 1) << "done: off the list and destroyed";
    EXPECT_FALSE(a.target);
    EXPECT_EQ(done, 0);
    erase(b);
    erase(b);
    EXPECT_EQ(done, 1) << "at once, without a fly-back";
    EXPECT_NEAR(progress->last, 1.0f, 1e-6f);
}

TEST_F(ToolBehaviourTest, TheServiceIsOneAndMissingTargetsAreRefusedClearly) {
    CommonToolLogicManager& first = manager();
    EXPECT_EQ(first.gameObject().name(), "[CommonToolLogicManager]");
    // The first service was created above, so this one is the surplus: it is gone after a frame,
    // and Instance still returns the first.
    auto second = GameObject::Create("Another")->AddComponent<CommonToolLogicManager>();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(&manager(), &first);

    // Without a hover the tool has no current target. Both calls have to log and return before
    // they put up a blocker, because nothing would take it down again.
    manager().HandleHookTool(*tool, Done(), 0.25f);  // never hovered
    manager().HandleMoveToTargetAndPour(*tool, {});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "HandleHookTool needs a current target"));
    EXPECT_TRUE(BlockLayer::blocks().empty()) << "no blocker left up";
}

}  // namespace
}  // namespace dragtest
