// The tool kit's test scenes played as a child would, by injected gestures only: the sheep's spa
// day with the ready-made behaviours, the hedgehog's leaves picked with the tweezers, and the milk
// bottle tilted to the bowl beside the pad-driven car and the floating balloon.
#include "tests/tools/tool_scene_fixture.h"

#include "core/block_layer.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "tools/collision_trigger_tool.h"
#include "tools/tweezer_logic.h"
#include "ui/bone2d_slot.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

// Plays whole scenes through injected gestures and checks what a player would see: which objects
// are shown, slot colours, and where things end up. Screen positions are worked out from the
// loaded objects, so a scene has to be loaded and stepped once before any gesture is aimed.
// Gestures are queued first and take effect while frames are stepped, after which extra time is
// given for flights, pours and slides. Steps within a test build on each other, since a later tool
// finds the scene as the earlier ones left it.
class ToolKitScene : public tooltest::ToolScene<> {
protected:
    void Load(const std::string& scene) {
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow(scene));
        E().Step();
    }
    // For objects placed in the world; the inherited ScreenOf serves elements that have a
    // RectTransform.
    static Vec2 Screen(Vec3 world) { return engine::Camera::main()->WorldToScreenPoint(world).xy(); }
    static Vec2 ScreenOfObject(const std::string& name) { return Screen(GameObject::Find(name)->transform().position()); }
    static bool Shown(const std::string& name) {
        // A missing object counts as not shown, and so does an active one under an inactive
        // parent.
        Ref<GameObject> go = GameObject::FindIncludingInactive(name);
        return go && go->activeInHierarchy();
    }
    // Pulls a tool up out of the bar, rubs it over each spot for `frames` frames, and lets go.
    void Rub(Vec2 tool, const std::vector<Vec2>& spots, int frames) {
        in().Press(tool);
        in().NextFrame();
        // The tool is first lifted 60 pixels straight up, so it is out of the bar before it
        // travels sideways to a spot.
        Vec2 at = Walk(tool, tool + Vec2{0, 60}, 6);
        for (Vec2 spot : spots) {
            at = Walk(at, spot, 12);
            Hold(spot, frames);
        }
        // The release comes at the last spot reached, or just above the bar when there are no
        // spots.
        in().Release(at);
        Play();
        E().StepSeconds(0.8);  // the tool flies home
    }
};

TEST_F(ToolKitScene, TheSheepGetsItsSpaDayFromTheReadyMadeBehaviours) {
    Load("ToolBehavioursTest");
    auto at = [](const char* path) { return ScreenOfObject(path); };
    auto slot = [](const char* name) { return GameObject::FindIncludingInactive(name)->GetComponent<Bone2D::Slot>(); };

    // Both target positions are worked out before the gesture starts, so picking off the first
    // burr cannot disturb the lookup of the second.
    Rub(ScreenOf("Canvas/ToolBar/HookTool"), {at("Sheep/slots/BurrA/Target"), at("Sheep/slots/BurrB/Target")}, 40);
    EXPECT_FALSE(GameObject::Find("Sheep/slots/BurrA/Target")) << "picked off";
    EXPECT_FALSE(GameObject::Find("Sheep/slots/BurrB/Target"));
    EXPECT_TRUE(Shown("HookDone"));

    Rub(ScreenOf("Canvas/ToolBar/SpongeTool"), {at("Sheep/slots/MudA/Target"), at("Sheep/slots/MudB/Target")}, 60);
    EXPECT_EQ(slot("MudA")->color.a, 0);
    EXPECT_EQ(slot("MudB")->color.a, 0);
    EXPECT_TRUE(Shown("SpongeDone"));

    Ref<Bone2D::Slot> tangles = slot("Tangles");
    // This rub lasts 240 frames, against 40 and 60 above, because the tangles must reach display
    // index 2 and then fade out completely.
    Rub(ScreenOf("Canvas/ToolBar/CombTool"), {at("Sheep/slots/Tangles/Target")}, 240);
    EXPECT_EQ(tangles->displayIndex(), 2);
    EXPECT_EQ(tangles->color.a, 0) << "combed out";
    EXPECT_TRUE(Shown("CombDone"));

    Rub(ScreenOf("Canvas/ToolBar/RibbonTool"), {at("Sheep/slots/Bow/Target")}, 80);
    // The ribbon works the other way round from the sponge and the comb: rubbing brings the bow's
    // alpha up instead of down.
    EXPECT_GT(slot("Bow")->color.a, 0.95f);
    EXPECT_TRUE(Shown("RibbonDone"));
    // Four tools are done and the can is still to come, so the final sign must not show yet.
    EXPECT_FALSE(Shown("AllDone"));

    // The can goes over the pot by itself once it is there, and pours.
    const Vec2 can = ScreenOf("Canvas/ToolBar/CanTool");
    // The 0.8 s wait at the end of the rub is not enough for the pour, so the touch block is still
    // in place when it returns.
    Rub(can, {at("Pot")}, 20);
    EXPECT_FALSE(BlockLayer::blocks().empty()) << "touches wait while it pours";
    // Covers the rest of the pour and the flight home, after which the block must be gone.
    E().StepSeconds(4.5);
    EXPECT_TRUE(BlockLayer::blocks().empty());
    EXPECT_EQ(slot("Flower")->color, engine::Color::White());
    EXPECT_TRUE(Shown("CanDone"));
    EXPECT_TRUE(Shown("AllDone"));
    EXPECT_NEAR(ScreenOf("Canvas/ToolBar/CanTool").x, can.x, 1) << "home again";

    // Done tools stay where they are.
    const Vec2 hook = ScreenOf("Canvas/ToolBar/HookTool");
    // A pull of 200 pixels would move a working tool well beyond the one-pixel tolerance below.
    in().Drag({hook, hook + Vec2{0, 200}}, 10);
    Play();
    EXPECT_NEAR(ScreenOf("Canvas/ToolBar/HookTool").y, hook.y, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Dump();
}

TEST_F(ToolKitScene, TheHedgehogsLeavesArePickedOneAtATimeAndPutOnTheTray) {
    Load("TweezersTest");
    const Vec2 grab = ScreenOf("Canvas/Tweezers");
    // To bring the tip to a spot, the pointer goes to the spot minus this offset. With a grab at
    // (100, 100) and the tip at (100, 20), the offset is (0, -80), so a leaf at (300, 200) needs
    // the pointer at (300, 280).
    const Vec2 tip = ScreenOf("Canvas/Tweezers/Tip") - grab;  // the tip, from where the tweezers are held
    // The places are read while all three leaves are still shown, since a picked leaf can no
    // longer be looked up by its path.
    const Vec2 leaves[] = {ScreenOf("Canvas/Hedgehog/Leaf1"), ScreenOf("Canvas/Hedgehog/Leaf2"),
                           ScreenOf("Canvas/Hedgehog/Leaf3")};
    auto item = GameObject::Find("Canvas/Tweezers/Tip/Item")->GetComponent<engine::Image>();
    auto board = GameObject::Find("Board")->GetComponent<app::SampleTweezersBoard>();
    in().Press(grab);
    in().NextFrame();
    // Follows the pointer from one move to the next; the press is held until the release near the
    // end, so the tweezers are never let go in between.
    Vec2 at = grab;
    // The tip goes to a spot and waits there a moment.
    auto tipTo = [&](Vec2 spot) {
        at = Walk(at, spot - tip, 15);
        Hold(spot - tip, 12);
        Play();
    };
    tipTo(leaves[0]);
    EXPECT_FALSE(Shown("Leaf1")) << "picked";
    EXPECT_TRUE(item->sprite());
    E().StepSeconds(0.6);  // the tray slides in
    // The tip is already carrying the first leaf, so touching the second must leave it where it
    // is.
    tipTo(leaves[1]);
    EXPECT_TRUE(Shown("Leaf2")) << "the tweezers hold one leaf at a time";
    const Vec2 tray = ScreenOf("Canvas/Tray");
    tipTo(tray);
    EXPECT_FALSE(item->sprite()) << "put down";
    EXPECT_EQ(board->onTray(), 1);
    // The rest, in whatever order the tip comes across them.
    for (int round = 0; round < 3 && board->onTray() < 3; ++round)
        for (int i : {1, 2}) {
            // Leaves already picked are skipped; index 1 stands for "Leaf2". The limit of three
            // rounds ends the test even if a leaf is never picked.
            if (!Shown("Leaf" + std::to_string(i + 1))) continue;
            tipTo(leaves[i]);
            tipTo(tray);
        }
    in().Release(at);
    Play();
    // Counts slots that hold a picture, without caring which leaf went into which slot.
    int filled = 0;
    for (const char* slot : {"Slot1", "Slot2", "Slot3"})
        filled += GameObject::FindIncludingInactive(slot)->GetComponent<engine::Image>()->sprite() ? 1 : 0;
    EXPECT_EQ(filled, 3);
    E().StepSeconds(2.5);
    EXPECT_TRUE(Shown("DoneLabel"));
    EXPECT_FALSE(Shown("Tray")) << "slid away with the leaves";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Dump();
}

class TiltScene : public ToolKitScene {
protected:
    void SetUp() override { Load("TiltTest"); }
    // Looked up anew on each call, so no reference outlives the scene.
    Ref<engine::Transform> bottle() { return Ref<engine::Transform>(&GameObject::Find("Bottle")->transform()); }
    static bool LeanHintShown() {
        Ref<GameObject> hint = GameObject::FindIncludingInactive("LeanIndicator");
        return hint && hint->activeInHierarchy();
    }
    void PressPour() {
        in().Tap(ScreenOf("Canvas/PourButton"));
        Play();
    }
    void MilkPoured() {
        // Angles read back between 0 and 360, so a lean of 40 degrees to the right, which is -40,
        // appears as 320.
        EXPECT_NEAR(bottle()->localEulerAngles().z, 320, 1);
        EXPECT_TRUE(Shown("Milk"));
        EXPECT_TRUE(Shown("Yum"));
        EXPECT_FALSE(LeanHintShown());
        EXPECT_FALSE(Shown("PourButton"));
    }
};

TEST_F(TiltScene, TiltingTheDeviceToTheRightPoursTheMilkIntoTheBowl) {
    PressPour();
    EXPECT_TRUE(LeanHintShown());
    // The tilt stays in force until it is changed, so these 30 frames all lean the wrong way and
    // the bottle must not move.
    in().Tilt({-0.5f, 0, -0.8f});  // the wrong way
    E().StepFrames(30);
    EXPECT_NEAR(bottle()->localEulerAngles().z, 0, 0.01f);
    in().Tilt({0.5f, 0, -0.8f});
    // The pour takes time: after 20 frames there is no milk yet, and after 35 in total everything
    // is in its final state.
    E().StepFrames(20);
    EXPECT_FALSE(Shown("Milk")) << "on its way";
    E().StepFrames(15);
    MilkPoured();
    in().ClearTilt();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Dump();
}

TEST_F(TiltScene, TappingTheBottleLeansItForThePlayer) {
    PressPour();
    // No tilt is injected in this test, so the tap alone has to bring about the same end state.
    in().Tap(ScreenOfObject("Bottle/Picture"));
    Play();
    E().StepFrames(10);
    MilkPoured();
}

TEST_F(TiltScene, ThePadDrivesTheCarAlongTheRoadAndTheBalloonStaysAboveIt) {
    auto car = GameObject::Find("Car");
    const float start = car->transform().position().x;
    in().Press(ScreenOf("Canvas/Pad/Right"));
    // Thirty frames are half a second, and at 2.5 units a second the car covers 1.25 units.
    in().Wait(30);
    in().Release();
    Play();
    EXPECT_NEAR(car->transform().position().x, start + 2.5f * 0.5f, 0.1f) << "half a second to the right";
    in().Press(ScreenOf("Canvas/Pad/Left"));
    // Four seconds at that speed would carry the car 10 units, so only the end of the road can
    // stop it at 1.05.
    in().Wait(240);
    in().Release();
    Play();
    EXPECT_FLOAT_EQ(car->transform().position().x, 1.05f) << "stops at the end of the road";

    const Vec2 balloon = ScreenOf("Canvas/Balloon");
    in().Press(balloon);
    in().NextFrame();
    // The pointer goes 500 pixels down, far past where the balloon may go, so the height checked
    // below is its lower limit and not the pointer's place.
    Walk(balloon, balloon + Vec2{0, -500}, 20);
    Hold(balloon + Vec2{0, -500}, 30);
    in().Release(balloon + Vec2{0, -500});
    Play();
    EXPECT_FLOAT_EQ(GameObject::Find("Canvas/Balloon")->transform().position().y, -0.45f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << log.Dump();
}

}  // namespace
