#include "test_fixture.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

std::vector<std::string>* g_trace = nullptr;

void Trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

class Tracer : public Component {
public:
    std::string label = "t";
    void Awake() override { Trace(label + ".Awake"); }
    void OnEnable() override { Trace(label + ".OnEnable"); }
    void Start() override { Trace(label + ".Start"); }
    void Update() override { Trace(label + ".Update"); }
    void LateUpdate() override { Trace(label + ".LateUpdate"); }
    void FixedUpdate() override { Trace(label + ".FixedUpdate"); }
    void OnDisable() override { Trace(label + ".OnDisable"); }
    void OnDestroy() override { Trace(label + ".OnDestroy"); }
};

class LifecycleTest : public EngineTest {
protected:
    LifecycleTest() { g_trace = &trace; }
    ~LifecycleTest() override { g_trace = nullptr; }
    std::vector<std::string> trace;
};

TEST_F(LifecycleTest, CreationRunsInsideAddComponentAndStartBeforeFirstUpdate) {
    E();
    auto go = GameObject::Create("A");
    go->AddComponent<Tracer>();
    EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    trace.clear();
    E().Step();
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[0], "t.Start");
    EXPECT_EQ(trace[1], "t.Update");
    EXPECT_EQ(trace[2], "t.LateUpdate");
}
}  // namespace
