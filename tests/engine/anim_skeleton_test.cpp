/*
 * Plays a small hand-written skeleton through the running engine and checks poses, notices and
 * quads at exact frames. The fixture writes the JSON, starts the engine and wakes a
 * SkeletonAnimation on it. The tests then drive the AnimationState, step frames of 1/60 s and read
 * the result from the Skeleton or from WorldQuads. Expected frames are key times multiplied by 60,
 * so 0.5 s is frame 30, and changing a key in the JSON shifts numbers in several tests.
 */
#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/resources.h"
#include "engine/data/serialize.h"
#include "test_fixture.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

// Two bones, two slots, two skins; "wave" lasts 0.5 s, "fade" 1 s, "blink" 0.25 s.
const char* kHero = R"({
  "scale": 0.01,
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": 100, "rotation": 90 } ],
  "slots": [ { "name": "body", "bone": "root", "attachment": "body" },
             { "name": "hand", "bone": "arm", "attachment": "fist" } ],
  "skins": [
    { "name": "default", "attachments": [
      { "slot": "body", "name": "body", "width": 200, "height": 100 },
      { "slot": "hand", "name": "fist", "width": 20, "height": 20, "texture": "Hero/fist" },
      { "slot": "hand", "name": "open", "region": [0, 0, 40, 20] } ] },
    { "name": "winter", "attachments": [
      { "slot": "body", "name": "body", "width": 220, "height": 110, "texture": "Hero/coat" } ] } ],
  "animations": [
    { "name": "wave",
      "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 90 } ] } },
      "slots": { "hand": { "attachment": [ { "time": 0.25, "name": "open" } ] } } },
    { "name": "fade", "slots": { "body": { "color": [ { "time": 0, "color": "#FFFFFFFF" },
                                                    { "time": 1, "color": "#FFFFFF00" } ] } } },
    { "name": "blink", "bones": { "root": { "translate": [
      { "time": 0, "x": 0, "y": 0, "curve": "stepped" }, { "time": 0.25, "x": 0, "y": 10 } ] } } } ] })";

class SkeletonTest : public EngineTest {
protected:
    SkeletonTest() {
        // Written before E() is called, so the file is there when the engine starts. The
        // designer-file test writes its templates later and has to call Rescan.
        WriteFile("Resources/Skel/hero.skeleton.json", kHero);
        E();
        go = GameObject::Create("Hero");
        go->transform().SetLocalPosition({1, 2, 0});
        go->SetActive(false);  // the component wakes with its data, as when loaded from a file
        anim = go->AddComponent<SkeletonAnimation>();
        anim->skeletonData = Resources::Load<SkeletonData>("Skel/hero");
        go->SetActive(true);
    }
    // Both accessors dereference at once, so they need a component that already has its state and
    // skeleton. The constructor arranges this by assigning the data before activation.
    AnimationState& State() { return *anim->state(); }
    Skeleton& Skel() { return *anim->skeleton(); }

    // Records every notice as "<frame> <kind> <animation>".
    void Record() {
        // Each call adds three more handlers, so a test that calls it again must clear the lists
        // first or every notice is recorded twice.
        State().Start.Add([this](TrackEntry& e) { notices.push_back(Line("start", e)); });
        State().End.Add([this](TrackEntry& e) { notices.push_back(Line("end", e)); });
        State().Complete.Add([this](TrackEntry& e) { notices.push_back(Line("complete", e)); });
    }
    std::string Line(const char* kind, const TrackEntry& e) {
        return std::to_string(Time::frameCount()) + " " + kind + " " + e.animationName();
    }

    Ref<GameObject> go;
    Ref<SkeletonAnimation> anim;
    std::vector<std::string> notices;
};

TEST_F(SkeletonTest, ListsItsAnimationsInFileOrderWithDurations) {
    // "wave" has keys at 0.25 s and 0.5 s in different timelines; its duration is the later one.
    const auto& list = Skel().data().animations;
    ASSERT_EQ(list.size(), 3u);
    const std::pair<const char*, float> expected[] = {{"wave", 0.5f}, {"fade", 1}, {"blink", 0.25f}};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].name, expected[i].first);
        EXPECT_FLOAT_EQ(list[i].duration, expected[i].second);
    }
}

TEST_F(SkeletonTest, LoopingCompletesEveryPassAndAOneOffCompletesExactlyOnce) {
    Record();
    // Start fires inside SetAnimation, before any step, hence frame 0. The 0.5 s loop then ends a
    // pass every 30 frames.
    State().SetAnimation(0, "wave", true);
    E().StepFrames(120);
    EXPECT_EQ(notices, (std::vector<std::string>{"0 start wave", "30 complete wave", "60 complete wave",
                                                 "90 complete wave", "120 complete wave"}));

    notices.clear();
    // Replacing the entry ends the looping one first, both on frame 120. The one-off then
    // completes at 120 + 30 = 150.
    auto entry = State().SetAnimation(0, "wave", false);
    int ownCompletes = 0;
    entry->Complete.Add([&](TrackEntry&) { ++ownCompletes; });
    E().StepFrames(29);
    EXPECT_FALSE(entry->isComplete());
    // One frame finishes the pass; the other 90 are three more lengths in which a second
    // completion would show.
    E().StepFrames(91);
    EXPECT_EQ(ownCompletes, 1);
    EXPECT_EQ(notices, (std::vector<std::string>{"120 end wave", "120 start wave", "150 complete wave"}));
    // It holds its last frame: setup 90 plus the key's 90.
    EXPECT_NEAR(Skel().FindBone("arm")->rotation, 180, 1e-3);
    EXPECT_EQ(State().GetCurrent(0), entry);
}

TEST_F(SkeletonTest, AddAnimationQueuesAfterTheCurrentEntry) {
    struct Case {
        const char* what;
        bool loopFirst;
        // Above zero, the delay counts from the start of the first entry; at zero or below, from
        // the end of its pass. So 0.2 s gives frame 12, and -0.1 gives 0.5 - 0.1 = 0.4 s, frame
        // 24.
        float delay;
        int startFrame;  // when "fade" takes over from "wave" (0.5 s)
    };
    const Case cases[] = {
        {"after the end", false, 0, 30},
        {"seconds after the first started", false, 0.2f, 12},
        {"before the end", false, -0.1f, 24},
        {"after the current pass of a loop", true, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one state. Handlers from the case before can still record an end here,
        // so the notices are cleared after the tracks, and the handlers before Record adds new
        // ones.
        State().ClearTracks();
        E().Step();
        notices.clear();
        State().Start.Clear();
        State().End.Clear();
        State().Complete.Clear();
        Record();
        uint64_t base = Time::frameCount();
        State().SetAnimation(0, "wave", c.loopFirst);
        State().AddAnimation(0, "fade", false, c.delay);
        int started = -1;
        // If "fade" does not take over within 60 frames, started stays -1 and the comparison below
        // fails. GetCurrent can be dereferenced because a finished "wave" stays on its track until
        // replaced.
        for (int f = 1; f <= 60 && started < 0; ++f) {
            E().Step();
            if (State().GetCurrent(0)->animationName() == "fade") started = f;
        }
        EXPECT_EQ(started, c.startFrame);
        std::string at = std::to_string(base + static_cast<uint64_t>(c.startFrame));
        EXPECT_NE(std::find(notices.begin(), notices.end(), at + " end wave"), notices.end());
        EXPECT_NE(std::find(notices.begin(), notices.end(), at + " start fade"), notices.end());
    }
}

TEST_F(SkeletonTest, AddAnimationOnAnEmptyTrackWaitsItsDelayInPlace) {
    // With nothing to wait behind, the entry is current at once and spends its delay at time 0.
    auto entry = State().AddAnimation(1, "fade", false, 0.5f);
    ASSERT_EQ(State().GetCurrent(1), entry);
    E().StepFrames(30);
    EXPECT_NEAR(entry->trackTime(), 0, 1e-5);
    E().StepFrames(15);
    EXPECT_NEAR(entry->trackTime(), 0.25f, 1e-4);
    // 15 frames past the delay is 0.25 s, a quarter of the way from alpha 1 to 0.
    EXPECT_NEAR(Skel().FindSlot("body")->color.a, 0.75f, 1e-3);
}

TEST_F(SkeletonTest, TimeScalesMultiplyAndZeroHolds) {
    struct Case {
        const char* what;
        // All four multiply: "state and entry" gives 0.25 x 0.5 x 0.5 = 0.0625. Each row sets all
        // of them, so nothing carries over from the row before.
        float componentScale, stateScale, entryScale, engineScale;
        float trackTimeAfterQuarterSecond;
    };
    const Case cases[] = {
        {"normal", 1, 1, 1, 1, 0.25f},
        {"component doubled", 2, 1, 1, 1, 0.5f},
        {"state and entry", 1, 0.5f, 0.5f, 1, 0.0625f},
        {"component at 0", 0, 1, 1, 1, 0},
        {"game time held", 1, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        anim->timeScale = c.componentScale;
        State().timeScale = c.stateScale;
        Time::SetTimeScale(c.engineScale);
        auto entry = State().SetAnimation(0, "fade", true);
        entry->timeScale = c.entryScale;
        E().StepFrames(15);
        EXPECT_NEAR(entry->trackTime(), c.trackTimeAfterQuarterSecond, 1e-4);
        Time::SetTimeScale(1);
    }
}

TEST_F(SkeletonTest, AttachmentsFollowCodeTimelinesAndSkins) {
    auto quads = anim->WorldQuads();
    ASSERT_EQ(quads.size(), 2u);
    // The body is centred on the object at (1, 2): 200 x 100 units at 0.01.
    EXPECT_NEAR(quads[0].corners[0].x, 0, 1e-4);
    EXPECT_NEAR(quads[0].corners[0].y, 1.5f, 1e-4);
    EXPECT_NEAR(quads[0].corners[2].x, 2, 1e-4);
    EXPECT_NEAR(quads[0].corners[2].y, 2.5f, 1e-4);
    // The fist sits on the arm bone, turned by 90 degrees: its bottom-left corner goes right and down.
    EXPECT_EQ(quads[1].attachment->texture, "Hero/fist");
    // The arm sits 100 x 0.01 = 1 to the right of the object, at (2, 2). The fist reaches 0.1 each
    // way, and its corner (-0.1, -0.1) turned by 90 degrees becomes (0.1, -0.1).
    EXPECT_NEAR(quads[1].corners[0].x, 2.1f, 1e-4);
    EXPECT_NEAR(quads[1].corners[0].y, 1.9f, 1e-4);

    EXPECT_TRUE(Skel().SetAttachment("hand", "open"));
    EXPECT_EQ(anim->WorldQuads()[1].attachment->texture, "open");
    EXPECT_TRUE(anim->WorldQuads()[1].attachment->hasRegion);
    EXPECT_TRUE(Skel().SetAttachment("hand", ""));
    // A slot that shows nothing gives no quad, so list positions match slot numbers only while
    // both slots show something.
    EXPECT_EQ(anim->WorldQuads().size(), 1u);
    EXPECT_FALSE(Skel().SetAttachment("hand", "glove"));
    EXPECT_FALSE(Skel().SetAttachment("tail", "fist"));
    // One error for the unknown attachment and one for the unknown slot.
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << log.Dump();

    // Brings the fist back after the hand was emptied, so the checks below see the timeline change
    // it.
    Skel().SetToSetupPose();
    State().SetAnimation(0, "wave", false);
    // 14 frames are 0.233 s, just short of the key at 0.25 s; the next frame reaches it.
    E().StepFrames(14);
    EXPECT_EQ(Skel().FindSlot("hand")->attachmentName(), "fist");
    E().StepFrames(1);
    EXPECT_EQ(Skel().FindSlot("hand")->attachmentName(), "open");

    EXPECT_TRUE(Skel().SetSkin("winter"));
    EXPECT_EQ(anim->WorldQuads()[0].attachment->texture, "Hero/coat");
    EXPECT_EQ(Skel().GetAttachment(1, "open")->name, "open");  // falls back to the default skin
    // Showing one of the default skin's pictures by its place in the list, whatever the skin.
    auto defaults = Skel().data().defaultSkin()->ForSlot(0);
    ASSERT_EQ(defaults.size(), 1u);
    Skel().ShowAttachment(0, defaults[0]);
    EXPECT_EQ(anim->WorldQuads()[0].attachment->texture, "body");
    EXPECT_FALSE(Skel().SetSkin("summer"));
}

TEST_F(SkeletonTest, ClearedTracksEndAndLeaveThePoseAsItIs) {
    Record();
    State().SetAnimation(0, "blink", false);
    E().StepFrames(20);
    // Bone positions are in skeleton units, without the scale of 0.01.
    EXPECT_NEAR(Skel().FindBone("root")->y, 10, 1e-4);  // stepped: 10 from 0.25 s on, 0 before
    State().ClearTrack(0);
    E().StepFrames(5);
    EXPECT_EQ(State().GetCurrent(0), nullptr);
    EXPECT_NEAR(Skel().FindBone("root")->y, 10, 1e-4);
    // The end is raised inside ClearTrack, so it carries the frame from before the five steps.
    EXPECT_EQ(notices.back(), std::to_string(Time::frameCount() - 5) + " end blink");
}

TEST_F(SkeletonTest, OneShotCompletionHandlerCanRemoveItself) {
    // The helper pattern of the game: play once, react to the next completion, unregister.
    std::vector<std::string> seen;
    CallbackToken token;
    // The handler captures token by reference because Add returns it only after the lambda is
    // built. It removes itself and starts another animation while Complete is being raised, so the
    // list has to bear changes during a call.
    token = State().Complete.Add([&](TrackEntry& e) {
        seen.push_back(e.animationName());
        State().Complete.Remove(token);
        State().SetAnimation(0, "fade", true);
    });
    State().SetAnimation(0, "blink", false);
    // "blink" completes on frame 15. The remaining 105 frames hold a full pass of "fade", which
    // would add a second name if the handler were still registered.
    E().StepFrames(120);
    EXPECT_EQ(seen, std::vector<std::string>{"blink"});
    EXPECT_EQ(State().GetCurrent(0)->animationName(), "fade");
}

TEST_F(SkeletonTest, DesignerFileSetsDataSkinAndPausedStart) {
    WriteFile("Resources/Hero.template.json", R"({ "root": { "name": "Hero2", "components": [
        { "type": "SkeletonAnimation", "skeletonData": "Skel/hero", "initialSkin": "winter",
          "animationName": "wave", "loop": true, "timeScale": 0 } ] } })");
    WriteFile("Resources/Nobody.template.json", R"({ "root": { "name": "Nobody", "components": [
        { "type": "SkeletonAnimation" } ] } })");
    // The engine is already running, so the new templates must be scanned before they can be
    // instantiated.
    engine::Resources::Of(E()).Rescan();
    auto copy = InstantiateTemplate("Hero");
    ASSERT_TRUE(copy);
    auto sk = copy->GetComponent<SkeletonAnimation>();
    ASSERT_TRUE(sk && sk->valid());
    // No frame has been stepped yet: skin and first animation are in place once the template is
    // instantiated.
    EXPECT_EQ(sk->skeleton()->skin()->name, "winter");
    auto entry = sk->state()->GetCurrent(0);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->loop);
    E().StepFrames(10);
    EXPECT_FLOAT_EQ(entry->trackTime(), 0);  // held until the game sets the speed
    sk->timeScale = 1;
    E().StepFrames(15);
    EXPECT_NEAR(entry->trackTime(), 0.25f, 1e-4);

    auto nobody = InstantiateTemplate("Nobody");
    ASSERT_TRUE(nobody);
    E().StepFrames(3);
    EXPECT_FALSE(nobody->GetComponent<SkeletonAnimation>()->valid());
    // Three frames have passed with a single error, so the missing data is not reported on every
    // frame.
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no skeleton data"));
}

}  // namespace
