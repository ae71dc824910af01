// The tool base: what a pick-up, a release and a return do to the icon, the tips, the sounds and
// the tool events; taps, the jump, edge mirroring, and the drag loop of an interrupted drag.
#include "tests/tools/drag_fixture.h"

#include "core/audio_manager.h"
#include "engine/render/texture.h"
#include "tests/engine/audio_test_sounds.h"
#include "tools/base_tool.h"
#include "engine/data/resources.h"

namespace dragtest {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::LogLevel;
using Log = std::vector<std::string>;

// The fixture puts a UGUIDrag and a BaseTool on one object with an icon as its child, and writes
// the four tool events into one list, so a test can compare their order as well as their number.
// Simulated pointer input drives the drag, which in turn drives the tool; the tap and mirroring
// tests call the tool's handlers directly. Each test sets the tool's fields first and then runs
// one frame before it touches the tool. A pick-up leaves the pointer down, so it has to be
// released before the next press.
class BaseToolTest : public DragTest {
protected:
    Ref<UGUIDrag> drag;
    Ref<BaseTool> tool;
    Ref<Image> icon;
    std::shared_ptr<engine::Sprite> idleSprite, usedSprite;
    Log events;

    void SetUp() override {
        WriteFile("Resources/Sounds/loop.wav", audiotest::WavBytes(16, 1, 8000, 8000));
        WriteFile("Resources/Vo/hello.wav", audiotest::WavBytes(16, 1, 8000, 4000));
        // The rescan comes after both files are written, or the sounds would not be found; they
        // are then named without the Resources folder and the extension, as in Sounds/loop.
        engine::Resources::Of(E()).Rescan();
        auto texture = std::make_shared<engine::Texture2D>(64, 64);
        idleSprite = engine::Sprite::Create(texture, {0, 0, 64, 64});
        // The size differs from the idle sprite's 64 by 64, so a test can tell whether the icon
        // took over the new picture's size.
        usedSprite = engine::Sprite::Create(texture, {0, 0, 32, 48});
        drag = Item("Tool");
        tool = drag->gameObject().AddComponent<BaseTool>();
        icon = Ref<Image>(&Img("Icon", {0, 0}, {64, 64}, Color::White(), &drag->transform()));
        icon->SetSprite(idleSprite);
        tool->tool_default_Image = icon;
        tool->onToolPreStart().AddListener([this] { events.push_back("pre"); });
        tool->onToolStart().AddListener([this] { events.push_back("start"); });
        tool->onToolEnd().AddListener([this] { events.push_back("end"); });
        tool->onToolClick().AddListener([this] { events.push_back("click"); });
    }
    // Without a parent the child hangs under the tool and moves with it. The tips are given the
    // root instead, so that they stay where they are during a drag.
    Ref<GameObject> Child(const std::string& name, bool active, engine::Transform* parent = nullptr) {
        auto& rt = Rect(name, {0, 0}, {10, 10}, parent ? parent : &drag->transform());
        rt.gameObject().SetActive(active);
        return Ref<GameObject>(&rt.gameObject());
    }
    // A hit on the tool's own object or on its icon counts, since either one would let the pointer
    // grab the tool.
    bool ToolHitAt(Vec2 screen) {
        for (const auto& hit : engine::EventSystem::Current()->RaycastAll(screen))
            if (hit.gameObject.get() == &drag->gameObject() || hit.gameObject.get() == &icon->gameObject()) return true;
        return false;
    }
    // Presses at the tool's place in the bar, so the tool must be at home, and returns with the
    // pointer still down.
    void PickUpAndHold(Vec2 to = At(0, 0)) {
        in().Press(At(0, -250));
        in().NextFrame();
        Walk(At(0, -250), to, 10);
        Play(0);
    }
};

TEST_F(BaseToolTest, PickUpReleaseAndReturnSwapTheIconTipsAndRaiseTheEventsInOrder) {
    drag->releaseAutoBack = true;
    // A return that takes time leaves a gap between the release and the arrival, in which the test
    // can see that the icon has not changed back yet.
    drag->backEffect = DragBackEffect::TweenPosition;
    tool->tool_used_sprite = usedSprite;
    tool->tool_default_go = Child("Idle", true);
    tool->tool_use_go = Child("InUse", false);
    tool->draggingTip = Child("Tip", false, &Root());
    tool->dragHideTip = Child("Hint", true, &Root());
    tool->dragDestroyTip = Child("Once", true, &Root());
    auto arrow = Child("Arrow", false, &Root());
    tool->draggingTips = {Ref<engine::Transform>(&arrow->transform())};
    tool->hideDragginTipsTime = 0.5f;
    // A second reference to the same object, so the check for its destruction does not depend on
    // what the tool does with its own field.
    auto once = tool->dragDestroyTip;
    Frames(1);

    PickUpAndHold();
    EXPECT_EQ(events, (Log{"pre", "start"}));
    EXPECT_EQ(icon->sprite(), usedSprite);
    EXPECT_EQ(icon->rectTransform().sizeDelta(), (Vec2{32, 48}));  // the in-use picture's own size
    EXPECT_FALSE(tool->tool_default_go->activeSelf());
    EXPECT_TRUE(tool->tool_use_go->activeSelf());
    EXPECT_TRUE(tool->draggingTip->activeSelf());
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_FALSE(tool->dragHideTip->activeSelf());
    EXPECT_FALSE(once);
    // While held, the icon lets raycasts through, so it does not cover what lies under the
    // pointer. After the return it must be hit again, or the tool could not be picked up a second
    // time.
    EXPECT_FALSE(ToolHitAt(engine::RectTransformUtility::ScreenPointOf(icon->rectTransform())));

    Wiggle(At(0, 0), 30);  // held past the half second of the tips
    Play(0);
    EXPECT_FALSE(tool->draggingTip->activeSelf());
    EXPECT_FALSE(arrow->activeSelf());

    in().Release(At(0, 0));
    Play();
    EXPECT_EQ(events, (Log{"pre", "start", "end"}));
    EXPECT_EQ(icon->sprite(), usedSprite);  // until the return is over
    Frames(40);
    EXPECT_EQ(icon->sprite(), idleSprite);
    EXPECT_TRUE(tool->tool_default_go->activeSelf());
    EXPECT_FALSE(tool->tool_use_go->activeSelf());
    EXPECT_TRUE(ToolHitAt(At(0, -250)));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(BaseToolTest, ReleasingWithoutReturnAndSendingBackLaterEndsTwice) {
    tool->tool_used_sprite = usedSprite;
    Frames(1);
    PickUpAndHold();
    in().Release(At(0, 0));
    Play();
    EXPECT_EQ(events, (Log{"pre", "start", "end"}));
    EXPECT_EQ(icon->sprite(), usedSprite);  // still in use where it was dropped
    drag->BackPosition(DragBackEffect::TweenPosition, 0.5f);
    // BackPosition raises the second end itself, before a frame has run. A listener on the tool's
    // end must therefore cope with two calls for one pick-up.
    EXPECT_EQ(events, (Log{"pre", "start", "end", "end"}));
    Frames(40);
    EXPECT_EQ(icon->sprite(), idleSprite);
}

TEST_F(BaseToolTest, TheStartVoicePlaysAtTheFirstPickUpOnly) {
    tool->startDragVoicePath = "Vo/hello";
    Frames(1);
    PickUpAndHold();
    ASSERT_TRUE(AudioManager::Instance().GetMusicByPath("Vo/hello"));
    // Stopped by hand so that the last check can only find a voice started by the second pick-up.
    AudioManager::Instance().StopMusicByPath("Vo/hello");
    in().Release(At(0, 0));
    Play();
    drag->BackPosition(DragBackEffect::Immediately, 0);
    PickUpAndHold();
    EXPECT_FALSE(AudioManager::Instance().GetMusicByPath("Vo/hello"));
}

// A click after a drag counts as a tap only when it stayed within 12 pixels of the press and
// barely moved in its last frame.
struct TapCase {
    // When false, the two distances do not matter: the first case is a tap at 40 pixels with a
    // last move of 5.
    bool dragging;
    float distance;
    float lastMove;
    bool tap;
};

TEST_F(BaseToolTest, AClickIsATapWhenItStayedNearThePress) {
    // With dragging set, 11 pixels pass and 12 do not, so the limit itself is already too far. A
    // last move of 1.0 passes, while 1.2 fails even at 5 pixels from the press.
    const TapCase cases[] = {
        {false, 40, 5, true}, {true, 11, 1.0f, true}, {true, 12, 1.0f, false}, {true, 5, 1.2f, false},
    };
    Frames(1);
    for (const TapCase& c : cases) {
        // Each case is compared with a list of exactly one click, so clicks of earlier cases have
        // to go.
        events.clear();
        auto e = Pointer(At(c.distance, -250), At(0, -250), {c.lastMove, 0});
        e.dragging = c.dragging;
        tool->OnPointerClick(e);
        EXPECT_EQ(events == Log{"click"}, c.tap) << c.distance << " px, last move " << c.lastMove;
    }
}

TEST_F(BaseToolTest, ASecondTapDuringTheJumpDoesNothing) {
    drag->dragOnPointerDown = false;  // a tap does not pick the tool up
    tool->enableClickAnim = true;
    Frames(1);
    in().Tap(At(0, -250));
    Play(0);
    EXPECT_EQ(events, (Log{"click"}));
    Frames(5);
    // The jump moves the icon inside the tool and not the tool itself.
    EXPECT_GT(icon->rectTransform().anchoredPosition().y, 5);  // up in the air
    in().Tap(At(0, -250));  // 0.1 s into the 0.4 s jump
    Play(0);
    EXPECT_EQ(events, (Log{"click"}));
    Frames(20);
    EXPECT_NEAR(icon->rectTransform().anchoredPosition().y, 0, 1e-3f);
    EXPECT_TRUE(drag->enabled());
    // The third tap counts again, so the block lasts only as long as the jump.
    in().Tap(At(0, -250));
    Play(0);
    EXPECT_EQ(events, (Log{"click", "click"}));
}

TEST_F(BaseToolTest, TheIconMirrorsAtTheLeftEdgeUntilThePointerReachesTheRightEdge) {
    tool->canEdgeFlip = true;
    tool->tool_default_go = Child("Idle", true);
    Frames(1);
    // The order matters, because the middle position keeps the last sign: 500 gives 1 at first, -1
    // after the left edge at 10, and 1 again only after 1010.
    const std::pair<float, float> moves[] = {{500, 1}, {10, -1}, {500, -1}, {1010, 1}, {500, 1}};
    for (auto [x, sign] : moves) {
        auto e = Pointer({x, 300}, {500, 300});
        tool->OnDragTool(*drag, &e);
        EXPECT_EQ(icon->rectTransform().localScale().x, sign) << "pointer at " << x;
        EXPECT_EQ(tool->tool_default_go->transform().localScale().x, sign);
    }
}

// A loop that plays while the tool is dragged stops with the drag however it ends: released,
// or cut short by switching the tool or its drag off, deactivating it or destroying it.
TEST_F(BaseToolTest, TheDragLoopStopsWhenADragIsCutShort) {
    tool->dragingToolSoundPath = "Sounds/loop";
    Frames(1);
    // The case that destroys the tool has to stay last, since later cases would reuse the
    // destroyed objects. The first case is the plain release, against which the interruptions are
    // measured.
    const std::function<void()> interruptions[] = {
        [&] {
            in().Release(At(0, 0));
            Play();
        },
        [&] { tool->SetEnabled(false); },
        [&] { tool->SetDragEnable(false); },  // as the mini-games do in the middle of a drag
        [&] { drag->gameObject().SetActive(false); },
        [&] {
            engine::Destroy(&drag->gameObject());
            Frames(1);  // destruction completes at the end of the frame
        },
    };
    for (size_t i = 0; i < std::size(interruptions); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {  // a fresh tool for every case after the plain release
            // The switches below are put back whichever one the previous case threw, so the cases
            // before the destruction can change places freely.
            drag->BackPosition(DragBackEffect::Immediately, 0);
            tool->SetEnabled(true);
            tool->SetDragEnable(true);
            drag->gameObject().SetActive(true);
        }
        PickUpAndHold();
        // Copied while the drag runs, because after the last case there is no tool left to ask.
        const std::string id = tool->dragingToolSoundId();
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(AudioManager::Instance().GetMusicByGUID(id)->isPlaying());
        interruptions[i]();
        EXPECT_FALSE(AudioManager::Instance().GetMusicByGUID(id)) << "the loop plays on";
        // An interruption ends the drag but not the press. Letting the pointer go here gives the
        // next round a fresh press.
        in().Release(At(0, 0));
        Play();
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(BaseToolTest, CancellingADragSendsItBackAndKeepsItOffUntilSwitchedOn) {
    // With an immediate return the tool is back under the bar as soon as CancelDrag returns, so
    // its parent can be checked without running frames.
    drag->backEffect = DragBackEffect::Immediately;
    Frames(1);
    PickUpAndHold();
    tool->CancelDrag();
    EXPECT_EQ(events, (Log{"pre", "start", "end"}));
    EXPECT_EQ(drag->transform().parent(), &Bar());
    EXPECT_FALSE(drag->canDrag());
    // The pointer is still down from the cancelled drag; without this release the next attempt
    // would not begin with a new press.
    in().Release(At(0, 0));
    Play();
    PickUpAndHold();
    EXPECT_FALSE(drag->isHeld());
    in().Release(At(0, 0));
    Play();
    tool->SetDragEnable(true);
    PickUpAndHold();
    EXPECT_TRUE(drag->isDragging());
}

}  // namespace
}  // namespace dragtest
