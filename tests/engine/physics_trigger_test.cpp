#include "physics_test_util.h"

#include "engine/core/time.h"
#include "engine/data/bind.h"

namespace {
using namespace engine;
using enginetest::AddBox;
using enginetest::AddCircle;
using enginetest::EngineTest;
using enginetest::Place;

std::vector<std::string>* g_trace = nullptr;

std::string NameOf(const Collider2D* c) { return c ? c->gameObject().name() : "<none>"; }

// Writes "object:Enter:other" for each trigger message its object gets.
class TriggerRecorder : public Component {
public:
    static void Bind(ClassBinder<TriggerRecorder>& c) {
        c.operation("OnTriggerEnter2D", &TriggerRecorder::Enter)
            .operation("OnTriggerStay2D", &TriggerRecorder::Stay)
            .operation("OnTriggerExit2D", &TriggerRecorder::Exit);
    }
    void Enter(Collider2D* other) { Write("Enter", other); }
    void Stay(Collider2D* other) { Write("Stay", other); }
    void Exit(Collider2D* other) { Write("Exit", other); }

private:
    void Write(const char* what, const Collider2D* other) {
        if (g_trace) g_trace->push_back(gameObject().name() + ":" + what + ":" + NameOf(other));
    }
};

// Takes the collider as a handle instead.
class HandleRecorder : public Component {
public:
    static void Bind(ClassBinder<HandleRecorder>& c) { c.operation("OnTriggerEnter2D", &HandleRecorder::Enter); }
    void Enter(Ref<Collider2D> other) {
        if (g_trace) g_trace->push_back(gameObject().name() + ":EnterRef:" + NameOf(other.get()));
    }
};

class PhysicsTriggerTest : public EngineTest {
protected:
    PhysicsTriggerTest() {
        Registry::Get().Register<TriggerRecorder, Component>();
        Registry::Get().Register<HandleRecorder, Component>();
        g_trace = &trace;
        E();
    }
    ~PhysicsTriggerTest() override { g_trace = nullptr; }

    // One fixed step per frame.
    std::vector<std::string> FixedStep() {
        trace.clear();
        E().Step(0.02);
        return trace;
    }
    Ref<GameObject> Listener(const std::string& name, Vec3 at) {
        auto go = Place(name, {at});
        go->AddComponent<TriggerRecorder>();
        return go;
    }

    std::vector<std::string> trace;
    using Trace = std::vector<std::string>;
};

TEST_F(PhysicsTriggerTest, EnterOnceThenStayEachStepThenExitOnce) {
    auto zone = Listener("zone", {0, 0, 0});
    AddCircle(*zone, 1)->SetIsTrigger(true);
    zone->AddComponent<HandleRecorder>();
    auto mover = Listener("mover", {5, 0, 0});  // not a trigger: hears nothing
    AddBox(*mover, {1, 1});

    EXPECT_EQ(FixedStep(), Trace{});
    mover->transform().SetPosition({1.4f, 0, 0});  // the box's edge reaches into the circle
    EXPECT_EQ(FixedStep(), (Trace{"zone:Enter:mover", "zone:EnterRef:mover"}));
    EXPECT_EQ(FixedStep(), Trace{"zone:Stay:mover"});
    EXPECT_EQ(FixedStep(), Trace{"zone:Stay:mover"});
    mover->transform().SetPosition({1.6f, 0, 0});
    EXPECT_EQ(FixedStep(), Trace{"zone:Exit:mover"});
    EXPECT_EQ(FixedStep(), Trace{});

    // Frames between fixed steps send nothing; each fixed step of a long frame sends its own.
    mover->transform().SetPosition({0, 0, 0});
    trace.clear();
    E().Step(0.005);
    EXPECT_EQ(trace, Trace{});
    E().Step(0.035);  // completes two fixed steps
    EXPECT_EQ(trace, (Trace{"zone:Enter:mover", "zone:EnterRef:mover", "zone:Stay:mover"}));
}

TEST_F(PhysicsTriggerTest, PairsAndReceiversComeInHierarchyOrder) {
    auto a = Listener("a", {});
    AddBox(*a, {1, 1})->SetIsTrigger(true);
    auto b = Listener("b", {});
    AddBox(*b, {1, 1});
    auto c = Listener("c", {});
    AddBox(*c, {1, 1})->SetIsTrigger(true);
    AddCircle(*c, 0.2f);  // the same object's colliders never pair with each other
    c->transform().SetAsFirstSibling();  // hierarchy: c (box, circle), a, b

    // Pairs: (c box, a), (c box, b), (c circle, a), (a, b); the circle is no trigger, so only a
    // hears of it, and the circle and b, neither a trigger, make no pair.
    EXPECT_EQ(FixedStep(), (Trace{"c:Enter:a", "a:Enter:c", "c:Enter:b", "a:Enter:c", "a:Enter:b"}));
    EXPECT_EQ(FixedStep(), (Trace{"c:Stay:a", "a:Stay:c", "c:Stay:b", "a:Stay:c", "a:Stay:b"}));
}

TEST_F(PhysicsTriggerTest, DisablingDeactivatingOrDestroyingEndsThePair) {
    auto zone = Listener("zone", {});
    auto trigger = AddBox(*zone, {4, 4});
    trigger->SetIsTrigger(true);
    auto x = Listener("x", {});
    auto xBox = AddBox(*x, {1, 1});
    auto y = Listener("y", {});
    AddBox(*y, {1, 1});
    auto z = Listener("z", {});
    AddBox(*z, {1, 1});
    EXPECT_EQ(FixedStep(), (Trace{"zone:Enter:x", "zone:Enter:y", "zone:Enter:z"}));

    xBox->SetEnabled(false);
    y->SetActive(false);
    Destroy(z);
    EXPECT_EQ(FixedStep(), (Trace{"zone:Exit:x", "zone:Exit:y", "zone:Exit:<none>"}));
    EXPECT_EQ(FixedStep(), Trace{});

    xBox->SetEnabled(true);
    EXPECT_EQ(FixedStep(), Trace{"zone:Enter:x"});
    // The trigger itself switched off: its object hears the exit.
    trigger->SetEnabled(false);
    EXPECT_EQ(FixedStep(), Trace{"zone:Exit:x"});
    trigger->SetEnabled(true);
    EXPECT_EQ(FixedStep(), Trace{"zone:Enter:x"});
    // Switched off and on again between two steps: the pair goes on.
    xBox->SetEnabled(false);
    xBox->SetEnabled(true);
    EXPECT_EQ(FixedStep(), Trace{"zone:Stay:x"});
}

TEST_F(PhysicsTriggerTest, NoStepsAndNoMessagesWhileTimeStands) {
    auto zone = Listener("zone", {});
    AddBox(*zone, {1, 1})->SetIsTrigger(true);
    auto other = Listener("other", {0, 5, 0});
    AddBox(*other, {1, 1});

    Time::SetTimeScale(0);
    other->transform().SetPosition({0, 0, 0});
    trace.clear();
    E().StepFrames(10);
    EXPECT_EQ(trace, Trace{});
    Time::SetTimeScale(1);
    EXPECT_EQ(FixedStep(), Trace{"zone:Enter:other"});
}

}  // namespace
