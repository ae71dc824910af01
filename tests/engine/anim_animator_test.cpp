/*
 * Plays animator controllers on a live object frame by frame and reads back what the clips did to
 * its transform, component fields, child and event receivers. The tests write clips and
 * controllers as JSON resources, build an object with a probe and an animator, step the engine and
 * compare; the expected numbers count one frame as 1/60 s. The probe records event calls in order,
 * and the log shows lookups that failed. The second fixture extends the first with a shared
 * controller and has already played its default state for one frame when a test begins.
 */
#include <cstdio>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"
#include "engine/data/serialize.h"
#include "test_fixture.h"

// A component with animatable fields and event receivers of every parameter kind (outside any
// namespace, so that its registered class name is plain).
class AnimProbe : public engine::Component {
public:
    float level = 0;
    // Bound as "m_Color" but addressed by the pose clip as "color.a", so the property lookup has
    // to accept the name without its prefix, and a single channel of a colour.
    engine::Color m_Color = engine::Color::White();
    int steps = 0;
    // One line for each event call, in the order received, so a test can compare both the
    // arguments and the sequence.
    std::vector<std::string> calls;

    void OnRecord(engine::AnimationEvent e) {
        char buf[96];
        // %g prints 0.5 as "0.5", while std::to_string in OnFloat prints 2.5 as "2.500000"; the
        // expected strings in the event test depend on this difference.
        std::snprintf(buf, sizeof buf, "record %s %d %g", e.stringParameter.c_str(), e.intParameter, e.floatParameter);
        calls.push_back(buf);
    }
    void OnText(std::string s) { calls.push_back("text " + s); }
    void OnFloat(float f) { calls.push_back("float " + std::to_string(f)); }
    void OnInt(int i) { calls.push_back("int " + std::to_string(i)); }
    void OnNone() { calls.push_back("none"); }

    // Curves find their targets by the field names given here, and event keys find their receivers
    // by the operation names. A method left out of this list could not be named by the "function"
    // of an event in this test.
    static void Bind(engine::ClassBinder<AnimProbe>& c) {
        c.field("level", &AnimProbe::level)
            .field("m_Color", &AnimProbe::m_Color)
            .field("steps", &AnimProbe::steps)
            .operation("OnRecord", &AnimProbe::OnRecord)
            .operation("OnText", &AnimProbe::OnText)
            .operation("OnFloat", &AnimProbe::OnFloat)
            .operation("OnInt", &AnimProbe::OnInt)
            .operation("OnNone", &AnimProbe::OnNone);
    }
};

// Replaces the controller of an animator from its OnEnable, which an animated "active" runs.
class AnimSwapper : public engine::Component {
public:
    // Set after AddComponent returns, so an OnEnable that runs while the component is being added
    // finds no target and does nothing.
    engine::Ref<engine::Animator> target;
    std::shared_ptr<engine::AnimatorController> next;
    void OnEnable() override {
        if (target) target->SetController(next);
    }
};

namespace {
using namespace engine;
using enginetest::EngineTest;

// A clip whose single curve holds `value` on localPosition.x (and optionally y).
std::string ConstantClip(float x, bool withY = false, float length = 1) {
    // The one key at time 0 holds for the whole clip. ConstantClip(10, true, 2) gives a looping
    // clip of 2 s that keeps x at 10 and y at 7.
    std::string s = R"({ "length": )" + std::to_string(length) + R"(, "loop": true, "curves": [
        { "property": "localPosition.x", "keys": [[0, )" + std::to_string(x) + "]] }";
    if (withY) s += R"(, { "property": "localPosition.y", "keys": [[0, 7]] })";
    return s + "] }";
}

class AnimatorTest : public EngineTest {
protected:
    // Registration by name lets the "component": "AnimProbe" curves find the probe.
    AnimatorTest() { Registry::Get().Register<AnimProbe, Component>(); }

    void WriteResource(const std::string& path, const std::string& text) { WriteFile("Resources/" + path, text); }

    // An object with a probe and an animator playing the controller at `controllerPath`.
    Ref<Animator> MakeAnimated(const std::string& controllerPath) {
        // Tests write their resource files before calling this. The one test that adds a file
        // after the engine is running calls Rescan before using it.
        E();
        go = GameObject::Create("Hero");
        probe = go->AddComponent<AnimProbe>();
        auto animator = go->AddComponent<Animator>();
        animator->SetController(Resources::Load<AnimatorController>(controllerPath));
        return animator;
    }
    float X() const { return go->transform().localPosition().x; }

    Ref<GameObject> go;
    Ref<AnimProbe> probe;
};

TEST_F(AnimatorTest, ClipDrivesTransformsFieldsAndActiveAtExactFrames) {
    // Keys are written in three ways: by frame, where frame 60 at 60 frames per second is 1 s, by
    // time, or as a [time, value] pair. "path" selects a child by name, "component" a component's
    // field, and "localScale" without an axis drives the axes together.
    WriteResource("Anim/pose.anim.json", R"({
      "length": 1, "frameRate": 60,
      "curves": [
        { "property": "localPosition.x", "keys": [ { "frame": 0, "value": 0 }, { "frame": 60, "value": 10 } ] },
        { "property": "localEulerAngles.z", "interpolation": "constant",
          "keys": [ [0, 0], [0.5, 90] ] },
        { "path": "arm", "property": "localScale", "keys": [ [0, 1], [1, 3] ] },
        { "path": "arm", "property": "active", "interpolation": "constant", "keys": [ [0, 1], [0.75, 0] ] },
        { "component": "AnimProbe", "property": "level", "interpolation": "smooth",
          "keys": [ { "time": 0, "value": 0 }, { "time": 1, "value": 1 } ] },
        { "component": "AnimProbe", "property": "color.a", "keys": [ [0, 1], [1, 0] ] },
        { "component": "AnimProbe", "property": "steps", "keys": [ [0, 0], [1, 4] ] }
      ] })");
    WriteResource("Anim/pose.controller.json", R"({ "states": [ { "name": "Pose", "clip": "Anim/pose" } ] })");
    auto animator = MakeAnimated("Anim/pose");
    // The child joins after the controller was set, so a path looked up just once inside
    // SetController would miss it.
    auto arm = GameObject::Create("arm");
    arm->transform().SetParent(&go->transform(), false);

    // At frame 15 (0.25 s) x is 2.5, scale 1 + 2 * 0.25 = 1.5, level 3/16 - 2/64 = 0.15625, alpha
    // 0.75 and steps 1. Constant curves jump exactly on their key: the angle at frame 30 (0.5 s),
    // the arm's active flag at frame 45 (0.75 s). The steps curve has whole values at all tested
    // frames, so no rounding rule is involved.
    struct Expect {
        int frame;
        float x, angle, scale, level, alpha;
        int steps;
        bool armActive;
    };
    // Smooth with flat tangents: 3s^2 - 2s^3.
    const Expect table[] = {
        {15, 2.5f, 0, 1.5f, 0.15625f, 0.75f, 1, true},
        {30, 5, 90, 2, 0.5f, 0.5f, 2, true},
        {45, 7.5f, 90, 2.5f, 0.84375f, 0.25f, 3, false},
        {60, 10, 90, 3, 1, 0, 4, false},
        {90, 10, 90, 3, 1, 0, 4, false},  // held at the end: the clip does not loop
    };
    int frame = 0;
    for (const Expect& e : table) {
        // The table gives absolute frames, while StepFrames takes the number to advance.
        E().StepFrames(e.frame - frame);
        frame = e.frame;
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        EXPECT_NEAR(X(), e.x, 1e-3);
        EXPECT_NEAR(go->transform().localEulerAngles().z, e.angle, 1e-3);
        EXPECT_NEAR(arm->transform().localScale().x, e.scale, 1e-3);
        EXPECT_NEAR(arm->transform().localScale().z, e.scale, 1e-3);
        EXPECT_NEAR(probe->level, e.level, 1e-3);
        EXPECT_NEAR(probe->m_Color.a, e.alpha, 1e-3);
        EXPECT_EQ(probe->steps, e.steps);
        EXPECT_EQ(arm->activeSelf(), e.armActive);
    }
    // The pose is held at the end, but the state's time runs on: 90 frames of a 1 s clip give 1.5,
    // not 1.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-3);
    // A curve whose target was not found would be expected to show up here.
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(AnimatorTest, EulerChannelsKeepTheirOwnValuesThroughAFlip) {
    // x = 180 and z animated separately: reading the rotation back would give another triple.
    WriteResource("Anim/flip.anim.json", R"({ "length": 1, "curves": [
        { "property": "localEulerAngles.x", "keys": [[0, 180]] },
        { "property": "localEulerAngles.z", "keys": [[0, 0], [1, 60]] } ] })");
    WriteResource("Anim/flip.controller.json", R"({ "states": [ { "name": "Flip", "clip": "Anim/flip" } ] })");
    MakeAnimated("Anim/flip");
    E().StepFrames(30);
    // Halfway through the clip z has reached 30, while x holds its constant 180.
    Quat expected = Quat::Euler(180, 0, 30);
    Quat got = go->transform().localRotation();
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(Quat::Dot(expected, got)), 1.0f, 1e-4);
}

TEST_F(AnimatorTest, EventKeysCallEachReceiverOncePerPass) {
    // Two events share the time 0.5; the expected pass lists them in the order of the file.
    WriteResource("Anim/steps.anim.json", R"({ "length": 1, "loop": true, "events": [
        { "time": 0, "function": "OnNone" },
        { "time": 0.25, "function": "OnRecord", "string": "step", "int": 3, "float": 0.5 },
        { "time": 0.5, "function": "OnText", "string": "hello" },
        { "time": 0.5, "function": "OnFloat", "float": 2.5 },
        { "time": 0.75, "function": "OnInt", "int": 7 } ] })");
    WriteResource("Anim/once.anim.json", R"({ "length": 1, "events": [ { "time": 1, "function": "OnNone" } ] })");
    WriteResource("Anim/steps.controller.json", R"({ "states": [
        { "name": "Loop", "clip": "Anim/steps" }, { "name": "Once", "clip": "Anim/once" } ] })");
    auto animator = MakeAnimated("Anim/steps");

    const std::vector<std::string> pass = {"none", "record step 3 0.5", "text hello", "float 2.500000", "int 7"};
    E().StepFrames(59);  // up to just before the end of the first pass
    EXPECT_EQ(probe->calls, pass);
    // Frame 60 is the end of the first pass and the start of the second, so the event at time 0
    // fires there once more, followed by the other four before frame 119.
    E().StepFrames(60);  // the second pass, its start included
    ASSERT_EQ(probe->calls.size(), 2 * pass.size());
    EXPECT_EQ(std::vector<std::string>(probe->calls.begin() + 5, probe->calls.end()), pass);

    // The calls of the two loops are dropped so that what remains belongs to "Once" alone.
    probe->calls.clear();
    animator->Play("Once");
    E().StepFrames(180);  // a key at the very end of a clip that does not loop fires once
    EXPECT_EQ(probe->calls, std::vector<std::string>{"none"});
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(AnimatorTest, EventWithoutReceiverLogsAnErrorEachTimeItPasses) {
    WriteResource("Anim/lost.anim.json", R"({ "length": 0.5, "loop": true,
        "events": [ { "time": 0.25, "function": "NobodyListens" } ] })");
    WriteResource("Anim/lost.controller.json", R"({ "states": [ { "name": "Lost", "clip": "Anim/lost" } ] })");
    MakeAnimated("Anim/lost");
    E().StepFrames(60);
    // The clip lasts 0.5 s, so in 60 frames the key at 0.25 s is passed at 0.25 s and at 0.75 s:
    // two errors, not one for the whole run.
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NobodyListens"));
}

TEST_F(AnimatorTest, HooksThatReplaceTheControllerMidPoseAreSafe) {
    // The key that activates the child and the event share the time 0.5 s. Activating the child
    // runs the swapper's OnEnable, which replaces the controller while the animator is still
    // working through that same frame.
    WriteResource("Anim/wake.anim.json", R"({ "length": 1, "curves": [
        { "path": "child", "property": "active", "interpolation": "constant", "keys": [[0, 0], [0.5, 1]] },
        { "property": "localPosition.x", "keys": [[0, 0], [1, 10]] } ],
        "events": [ { "time": 0.5, "function": "OnNone" } ] })");
    WriteResource("Anim/wake.controller.json", R"({ "states": [ { "name": "Wake", "clip": "Anim/wake" } ] })");
    WriteResource("Anim/still.controller.json", R"({ "states": [ { "name": "Still" } ] })");
    auto animator = MakeAnimated("Anim/wake");
    auto child = GameObject::Create("child");
    child->transform().SetParent(&go->transform(), false);
    // The child is active when created. The first pose turns it off, so the key at 0.5 s is a real
    // change from inactive to active and runs OnEnable again, this time with a target.
    auto swapper = child->AddComponent<AnimSwapper>();
    swapper->target = animator;
    swapper->next = Resources::Load<AnimatorController>("Anim/still");
    E().StepFrames(40);
    EXPECT_TRUE(child->activeSelf());
    // Shows that the hook did run, which gives the empty call list below its meaning.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Still"));
    EXPECT_TRUE(probe->calls.empty());  // the pose stopped with the swap: its event did not fire
}

class AnimatorStatesTest : public AnimatorTest {
protected:
    // State A keeps x at 0 and leaves y alone, B keeps x at 10 and y at 7 for 2 s, and Ramp raises
    // x by 10 units a second. Fast plays the ramp clip at double speed, and Empty has no clip at
    // all.
    void SetUp() override {
        WriteResource("Anim/a.anim.json", ConstantClip(0));
        WriteResource("Anim/b.anim.json", ConstantClip(10, true, 2));
        WriteResource("Anim/ramp.anim.json", R"({ "length": 2, "loop": true,
            "curves": [ { "property": "localPosition.x", "keys": [[0, 0], [2, 20]] } ] })");
        WriteResource("Anim/ab.controller.json", R"({ "defaultState": "A", "states": [
            { "name": "A", "clip": "Anim/a" },
            { "name": "B", "clip": "Anim/b" },
            { "name": "Ramp", "clip": "Anim/ramp" },
            { "name": "Fast", "clip": "Anim/ramp", "speed": 2 },
            { "name": "Empty" } ] })");
        animator = MakeAnimated("Anim/ab");
        // No curve of A touches y, so this 3 survives the step and serves as the starting value
        // when B later blends in.
        go->transform().SetLocalPosition({0, 3, 0});
        E().Step();
    }
    Ref<Animator> animator;
};

TEST_F(AnimatorStatesTest, PlaySwitchesAtOnceAndCrossFadeBlends) {
    animator->Play("B");
    // The state query changes with the call itself; the pose follows with the next step.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
    E().Step();
    EXPECT_FLOAT_EQ(X(), 10);
    EXPECT_FLOAT_EQ(go->transform().localPosition().y, 7);

    animator->Play("A");
    E().Step();
    // B left y at 7 and A does not animate it, so the 3 has to be put back by hand.
    go->transform().SetLocalPosition({0, 3, 0});
    // A lasts 1 s: a fade of 0.5 of it takes 0.5 s; y is only animated by B and starts from 3.
    animator->CrossFade("B", 0.5f);
    // During the fade the state info already names the target, not the state being left.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_TRUE(animator->IsInTransition(0));
    // 15 of the fade's 30 frames give a weight of one half: x is midway between 0 and 10, y midway
    // between 3 and 7, so both are 5.
    E().StepFrames(15);
    EXPECT_NEAR(X(), 5, 1e-3);
    EXPECT_NEAR(go->transform().localPosition().y, 5, 1e-3);
    E().StepFrames(15);
    EXPECT_NEAR(X(), 10, 1e-3);
    EXPECT_NEAR(go->transform().localPosition().y, 7, 1e-3);
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorStatesTest, PlayingTheCurrentStateKeepsItUnlessATimeIsGiven) {
    animator->Play("Ramp");
    E().StepFrames(30);
    animator->Play("Ramp");
    E().StepFrames(30);
    // Ramp has run for 60 frames without a break, which gives 10. Had the second Play restarted
    // it, x would be 5.
    EXPECT_NEAR(X(), 10, 1e-3);
    animator->Play("Ramp", 0, 0.25f);
    // The third argument is a fraction of the clip: 0.25 of 2 s is 0.5 s, where x is 5. It takes
    // effect at once, and the step below adds one frame, 10/60.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-4);
    E().Step();
    EXPECT_NEAR(X(), 5 + 10.0f / 60, 1e-3);
    animator->Play(Animator::StringToHash("A"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("A"));

    // An unknown name is a warning and leaves the current state running.
    animator->Play("Missing");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Missing"));
}

TEST_F(AnimatorStatesTest, SpeedEnabledAndTimeScaleDecideHowFastTimeRuns) {
    struct Case {
        const char* what;
        const char* state;
        float speed;
        bool enabled;
        float timeScale;
        float normalizedAfterHalfASecond;
    };
    // Half a second of the 2 s clip is 0.25. State and animator speed multiply: Fast at animator
    // speed 0.5 gives 2 * 0.5 = 1, hence 0.25 again.
    const Case cases[] = {
        {"normal", "Ramp", 1, true, 1, 0.25f},
        {"animator speed", "Ramp", 2, true, 1, 0.5f},
        {"state speed", "Fast", 1, true, 1, 0.5f},
        {"both speeds", "Fast", 0.5f, true, 1, 0.25f},
        {"disabled", "Ramp", 1, false, 1, 0},
        {"time scale 0", "Ramp", 1, true, 0, 0},
        {"speed 0", "Ramp", 0, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The explicit time 0 matters: several cases in a row use "Ramp", and without it Play
        // would keep the time reached by the case before.
        animator->Play(c.state, 0, 0);
        animator->speed = c.speed;
        animator->SetEnabled(c.enabled);
        Time::SetTimeScale(c.timeScale);
        E().StepFrames(30);
        EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, c.normalizedAfterHalfASecond, 1e-3);
        // Put back before the next case, which calls Play before it applies its own settings.
        // Speed needs no reset, since each case sets it before stepping.
        animator->SetEnabled(true);
        Time::SetTimeScale(1);
    }
}

TEST_F(AnimatorStatesTest, ClipInfoGivesTheCurrentStatesClipLengths) {
    struct Case {
        const char* state;
        size_t clips;
        float length;
    };
    for (const Case& c : {Case{"A", 1, 1}, Case{"B", 1, 2}, Case{"Empty", 0, 0}}) {
        SCOPED_TRACE(c.state);
        animator->Play(c.state);
        auto clips = animator->GetCurrentAnimatorClipInfo(0);
        ASSERT_EQ(clips.size(), c.clips);
        // "Empty" has no clip, so there is no first element to look at; its reported length is 0.
        if (c.clips) {
            EXPECT_FLOAT_EQ(clips[0].clip->length, c.length);
        }
        EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, c.length);
    }
    // The controller has just layer 0. Asking for another gives an empty list and an error instead
    // of the clips of layer 0.
    EXPECT_TRUE(animator->GetCurrentAnimatorClipInfo(1).empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "layer 1"));
}

TEST_F(AnimatorStatesTest, ControllerFromADesignerFileStartsInItsDefaultState) {
    WriteFile("Resources/Hero.template.json", R"({ "root": { "name": "Hero2", "components": [
        { "type": "Animator", "controller": "Anim/ab", "speed": 2 } ] } })");
    // The template was written while the engine was already running, so the resource index has to
    // be refreshed before the template can be found.
    engine::Resources::Of(E()).Rescan();
    auto copy = InstantiateTemplate("Hero");
    ASSERT_TRUE(copy);
    auto a = copy->GetComponent<Animator>();
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->speed, 2);
    // No frame has been stepped since the copy was made: the default state is in place straight
    // after instantiation.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
    // The message reaches Play by its name, with the state as its argument, so a state can be
    // started without a reference to the animator.
    copy->SendMessage("Play", std::string("Ramp"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Ramp"));
}

}  // namespace
