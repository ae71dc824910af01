/*
 * Checks when and in what order the engine calls component hooks: on creation, through the frames,
 * on disabling and destruction, across scene loads and on focus changes. Test components write
 * strings such as "a.Update" through a global pointer into the running fixture's trace, and most
 * tests step the engine and compare that trace with an expected list. A Tracer picks up its label
 * while it is being constructed, so the label must be set before the component is added. Tests
 * often clear the trace after a first step, so that Start calls do not mix with what they look at.
 */
#include "test_fixture.h"

#include <functional>
#include <utility>

#include "engine/data/bind.h"
#include "engine/data/scene_manager.h"

namespace {
using namespace engine;
using enginetest::EngineTest;
using Trace = std::vector<std::string>;

// Points at the running fixture's trace and is null otherwise. The fixture's destructor nulls it
// before the vector dies, so a hook that runs during the base fixture's teardown notes nothing
// instead of writing to a dead vector.
Trace* g_trace = nullptr;
std::string g_nextLabel = "t";
void Note(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

class Tracer : public Component {
public:
    // Set during construction because Awake and OnEnable already run inside AddComponent; a label
    // assigned afterwards would be too late for them. Binding the field lets a scene file give its
    // own label, which is also in place by Awake.
    std::string label = g_nextLabel;
    static void Bind(ClassBinder<Tracer>& c) { c.field("label", &Tracer::label); }
    void Awake() override { Note(label + ".Awake"); }
    void OnEnable() override { Note(label + ".OnEnable"); }
    void Start() override { Note(label + ".Start"); }
    void Update() override { Note(label + ".Update"); }
    void LateUpdate() override { Note(label + ".LateUpdate"); }
    void FixedUpdate() override { Note(label + ".FixedUpdate"); }
    void OnDisable() override { Note(label + ".OnDisable"); }
    void OnDestroy() override { Note(label + ".OnDestroy"); }
};

// Only notes creation; has no per-frame hooks.
class Quiet : public Component {
public:
    void Awake() override { Note("q.Awake"); }
    void Start() override { Note("q.Start"); }
};

class LifecycleTest : public EngineTest {
protected:
    LifecycleTest() {
        g_trace = &trace;
        // Scene files name their components by type, so Tracer must be registered before a scene
        // that uses it loads.
        Registry::Get().Register<Tracer, Component>();
    }
    ~LifecycleTest() override { g_trace = nullptr; }

    Ref<Tracer> Make(const std::string& label, GameObject* parent = nullptr) {
        auto go = GameObject::Create(label);
        // The parent is set before the component is added, so that under an inactive parent the
        // new Tracer does not awaken.
        if (parent) go->transform().SetParent(&parent->transform(), false);
        g_nextLabel = label;
        auto t = go->AddComponent<Tracer>();
        g_nextLabel = "t";
        return t;
    }
    // The trace without per-frame hooks.
    Trace Events() const {
        Trace out;
        // The suffix also matches LateUpdate and FixedUpdate, so all three per-frame hooks are
        // left out.
        for (auto& s : trace)
            if (!s.ends_with("Update")) out.push_back(s);
        return out;
    }
    Trace trace;
};

TEST_F(LifecycleTest, HooksOfOneFrameInOrder) {
    E();
    auto go = GameObject::Create("A");
    go->AddComponent<Tracer>();
    EXPECT_EQ(trace, (Trace{"t.Awake", "t.OnEnable"})) << "creation runs inside AddComponent";
    trace.clear();
    E().Step();  // 1/60 s: no fixed step yet (50 Hz)
    EXPECT_EQ(trace, (Trace{"t.Start", "t.Update", "t.LateUpdate"}));
    trace.clear();
    E().Step();  // game time 2/60 > 0.02: one fixed step before the updates
    EXPECT_EQ(trace, (Trace{"t.FixedUpdate", "t.Update", "t.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsRunAtFiftyHertzAndNotAtTimeScaleZero) {
    E();
    Make("a");
    // One second holds 1 / 0.02 = 50 fixed steps but 60 frames. At time scale 0 game time stands
    // still, so the fixed steps stop while Update still runs in all 60 frames.
    E().StepSeconds(1.0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.FixedUpdate"), 50);
    trace.clear();
    Time::SetTimeScale(0);
    E().StepSeconds(1.0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.FixedUpdate"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.Update"), 60);
}

TEST_F(LifecycleTest, InactiveObjectAwakensOnFirstActivationOnly) {
    E();
    auto parent = GameObject::Create("P");
    parent->SetActive(false);
    auto child = Make("c", parent.get());
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(child->awake());
    parent->SetActive(true);
    EXPECT_EQ(trace, (Trace{"c.Awake", "c.OnEnable"}));
    // Going off and on again repeats OnDisable and OnEnable but not Awake. Start has not run yet,
    // as no frame has passed, and comes once in the step.
    parent->SetActive(false);
    parent->SetActive(true);
    E().Step();
    EXPECT_EQ(Events(), (Trace{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start"}));
}

TEST_F(LifecycleTest, DisabledComponentWaitsForStartAndSkipsUpdates) {
    E();
    auto t = Make("d");
    // Disabled before its first frame, the component is still owed its Start, which then comes in
    // the first frame after it is enabled, ahead of its first Update.
    t->SetEnabled(false);
    E().StepFrames(3);
    EXPECT_EQ(Events(), (Trace{"d.Awake", "d.OnEnable", "d.OnDisable"}));
    trace.clear();
    t->SetEnabled(true);
    E().Step();
    EXPECT_EQ(trace, (Trace{"d.OnEnable", "d.Start", "d.Update", "d.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentsWithoutFrameHooksStillStart) {
    E();
    GameObject::Create("q")->AddComponent<Quiet>();
    E().Step();
    EXPECT_EQ(trace, (Trace{"q.Awake", "q.Start"}));
}

// Runs a call in its Update, once: the place where a frame's per-frame lists change under it.
class Meddler : public Component {
public:
    std::function<void()> once;
    void Update() override {
        Note("m.Update");
        // The member is emptied before the call, so the function runs in one frame only, and the
        // local copy keeps it alive while it runs.
        if (auto f = std::exchange(once, nullptr)) f();
    }
};

// Only a late hook: kept in the late list alone.
class LateOnly : public Component {
public:
    void LateUpdate() override { Note("l.LateUpdate"); }
};

TEST_F(LifecycleTest, ChangesMadeByAnUpdateReachTheRestOfTheSameFrame) {
    E();
    auto meddler = GameObject::Create("M")->AddComponent<Meddler>();
    GameObject::Create("L")->AddComponent<LateOnly>();
    // The order of creation is the order of updates. The meddler comes first, so its changes are
    // made before the components below have had their Update in that frame.
    auto off = Make("off");
    auto gone = Make("gone");
    Make("kept");
    E().Step();
    trace.clear();
    meddler->once = [&] {
        off->SetEnabled(false);
        Destroy(Ref<GameObject>(&gone->gameObject()));
        Make("new");
    };
    // Whether a frame holds a fixed step depends on the game time reached, which is not what is
    // tested here.
    auto noFixed = [&] {
        Trace out;
        for (auto& s : trace)
            if (!s.ends_with("FixedUpdate")) out.push_back(s);
        return out;
    };
    E().Step();
    EXPECT_EQ(noFixed(), (Trace{"m.Update", "off.OnDisable", "new.Awake", "new.OnEnable", "kept.Update", "l.LateUpdate",
                            "kept.LateUpdate", "gone.OnDisable", "gone.OnDestroy"}))
        << "the disabled and destroyed skip the rest of the frame; the new one waits for its Start";
    trace.clear();
    // Enabling calls OnEnable at once. The component then updates in its old place, between the
    // meddler and "kept", not at the end as if newly added.
    off->SetEnabled(true);
    E().Step();
    EXPECT_EQ(noFixed(), (Trace{"off.OnEnable", "new.Start", "m.Update", "off.Update", "kept.Update", "new.Update",
                            "l.LateUpdate", "off.LateUpdate", "kept.LateUpdate", "new.LateUpdate"}))
        << "each hook in the order the components were added";
}

// Updates of one class are called together, directly where the override is public: the order
// must still be the order the components were added, whatever their classes.
class Walker : public Tracer {
public:
    void Update() override { Note(label + ".walk"); }
};
// Its override is private, so it can be reached only through the base class's virtual function,
// unlike those of Tracer and Walker.
class Shy : public Component {
public:
    std::string label;

private:
    void Update() override { Note(label + ".shy"); }
};

TEST_F(LifecycleTest, UpdatesKeepTheOrderOfAddingAcrossClassesAndAfterARemoval) {
    E();
    // The label can be set after adding because Shy notes nothing while it is created. Walker
    // inherits Tracer's Awake and OnEnable, so it needs g_nextLabel beforehand.
    auto shy = [](const std::string& label) {
        auto s = GameObject::Create(label)->AddComponent<Shy>();
        s->label = label;
        return s;
    };
    auto walker = [](const std::string& label) {
        g_nextLabel = label;
        auto w = GameObject::Create(label)->AddComponent<Walker>();
        g_nextLabel = "t";
        return w;
    };
    Make("a");
    Make("b");
    auto s1 = shy("s1");
    walker("w");
    // A third plain Tracer after other classes: calling it together with "a" and "b" would put it
    // ahead of "s1" and "w" and break the order.
    Make("c");
    shy("s2");
    auto onlyUpdates = [&] {
        Trace out;
        // The dot matters: "a.LateUpdate" ends with "Update" but not with ".Update".
        for (auto& s : trace)
            if (s.ends_with(".Update") || s.ends_with(".walk") || s.ends_with(".shy")) out.push_back(s);
        return out;
    };
    E().Step();
    trace.clear();
    E().Step();
    EXPECT_EQ(onlyUpdates(), (Trace{"a.Update", "b.Update", "s1.shy", "w.walk", "c.Update", "s2.shy"}));
    Destroy(Ref<GameObject>(&s1->gameObject()));
    E().Step();  // the list closes up at the frame's end
    trace.clear();
    Make("d");
    E().Step();
    EXPECT_EQ(onlyUpdates(), (Trace{"a.Update", "b.Update", "w.walk", "c.Update", "s2.shy", "d.Update"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredButHandlesDieAtOnce) {
    E();
    auto parent = Make("p");
    auto child = Make("c", &parent->gameObject());
    E().Step();
    trace.clear();
    Ref<GameObject> go = &parent->gameObject();
    Destroy(go);
    EXPECT_FALSE(go) << "reads as none at once";
    EXPECT_FALSE(child) << "children go with it";
    EXPECT_FALSE(GameObject::Find("p"));
    EXPECT_TRUE(trace.empty()) << "hooks wait for the end of the frame";
    E().Step();
    // The whole tree is disabled, parent first, before any of it gets OnDestroy.
    EXPECT_EQ(Events(), (Trace{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(E().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyAfterDelayUsesGameTime) {
    E();
    auto t = Make("x");
    Destroy(&t->gameObject(), 0.5f);
    // The checks fall at about 0.45 and 0.55 seconds, on either side of the delay and several
    // frames clear of it.
    E().StepSeconds(0.45);
    EXPECT_TRUE(t);
    E().StepSeconds(0.1);
    EXPECT_FALSE(t);
}

TEST_F(LifecycleTest, DestroyedChildIsLeftOutOfQueriesAtOnce) {
    E();
    auto parent = GameObject::Create("P");
    auto a = GameObject::Create("A");
    auto b = GameObject::Create("B");
    a->transform().SetParent(&parent->transform());
    b->transform().SetParent(&parent->transform());
    Destroy(a);
    // No frame has run since Destroy, yet the child is no longer counted and "B" has moved up to
    // index 0.
    EXPECT_EQ(parent->transform().childCount(), 1);
    EXPECT_EQ(parent->transform().GetChild(0), &b->transform());
    EXPECT_EQ(parent->transform().Find("A"), nullptr);
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    class Thrower : public Component {
    public:
        void Update() override { throw std::runtime_error("boom"); }
    };
    E();
    // The thrower is added first, so "good" would miss its updates if the exception ended the
    // frame.
    GameObject::Create("bad")->AddComponent<Thrower>();
    Make("good");
    E().StepFrames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
    EXPECT_TRUE(log.Contains("'bad'"));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "good.Update"), 2);
}

TEST_F(LifecycleTest, ReachingThroughADeadHandleThrowsAndIsCaught) {
    class User : public Component {
    public:
        Ref<Transform> target;
        void Update() override { target->SetLocalPosition({1, 2, 3}); }
    };
    E();
    auto other = GameObject::Create("other");
    auto user = GameObject::Create("user")->AddComponent<User>();
    user->target = &other->transform();
    // The handle in "user" dies here, before the step, so its first Update throws on access and is
    // logged like an exception from any other hook.
    Destroy(other);
    E().Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "destroyed"));
}

TEST_F(LifecycleTest, SceneLoadCreatesAllThenNoticesThenStarts) {
    // "Gone" is listed but has no file, and "Extra" below has a file but is not listed;
    // CanLoadScene must refuse both.
    WriteFile("Scenes/build.json", R"({"scenes": ["One", "Two", "Gone"]})");
    WriteFile("Scenes/Extra.scene.json", R"({"objects": []})");
    WriteFile("Scenes/One.scene.json", R"({"objects": [
        {"name": "keep", "components": [{"type": "Tracer", "label": "keep"}]},
        {"name": "old", "components": [{"type": "Tracer", "label": "old"}]}]})");
    WriteFile("Scenes/Two.scene.json", R"({"objects": [
        {"name": "a", "components": [{"type": "Tracer", "label": "a"}],
         "children": [{"name": "b", "components": [{"type": "Tracer", "label": "b"}]}]}]})");
    E();
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("One"));
    // Marked before the next load, "keep" outlives its scene, so its hooks are absent from the
    // expected trace while those of "old" appear.
    DontDestroyOnLoad(GameObject::Find("keep").get());
    E().Step();
    SceneManager::sceneLoaded().Add([](Scene s, LoadSceneMode) { Note("loaded " + s.name); });
    trace.clear();
    // The load waits for the next step. There the old scene's objects are destroyed first, then
    // all new ones awaken, parent before child, then sceneLoaded fires, and only then do the
    // Starts run.
    auto op = SceneManager::LoadSceneAsync("Two");
    EXPECT_FALSE(op->isDone);
    E().Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(Events(), (Trace{"old.OnDisable", "old.OnDestroy", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",
                               "loaded Two", "a.Start", "b.Start"}));
    EXPECT_TRUE(GameObject::Find("keep"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Two");
    // The index is the place in build.json counted from 0, so "Two" has 1.
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    // Loadable by the game: in the build list and there as a file.
    EXPECT_TRUE(SceneManager::CanLoadScene("One"));
    EXPECT_FALSE(SceneManager::CanLoadScene("Gone"));
    EXPECT_FALSE(SceneManager::CanLoadScene("Extra"));
    EXPECT_FALSE(SceneManager::CanLoadScene("../Scenes/One"));
}

TEST_F(LifecycleTest, FocusReachesEveryComponent) {
    class Focus : public Component {
    public:
        void OnApplicationFocus(bool f) override { Note(f ? "gained" : "lost"); }
    };
    E();
    GameObject::Create("f")->AddComponent<Focus>();
    // Both calls reach the component at once, without a step in between.
    E().SetFocus(false);
    E().SetFocus(true);
    EXPECT_EQ(trace, (Trace{"lost", "gained"}));
}

}  // namespace
