// Services of a bare engine: found by type, started each frame after the posted calls, and gone
// after the systems, last made first.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace {
using namespace engine;
using Trace = std::vector<std::string>;

// The number makes each instantiation a type of its own, so one engine can hold several probes and
// tell them apart by type.
template <int N>
class Probe : public Service {
public:
    explicit Probe(Trace& trace) : m_trace(trace) {}
    ~Probe() override { m_trace.push_back("service " + std::to_string(N) + " gone"); }
    void OnFrameStart(Engine&) override { m_trace.push_back("service " + std::to_string(N) + " frame"); }

private:
    // Written to from the destructor, so the trace must outlive the engine that owns the probe.
    Trace& m_trace;
};

class ProbeSystem : public System {
public:
    explicit ProbeSystem(Trace& trace) : m_trace(trace) {}
    ~ProbeSystem() override { m_trace.push_back("system gone"); }
    void OnInput(Engine&) override { m_trace.push_back("input"); }

private:
    Trace& m_trace;
};

TEST(EngineServices, AreFoundByTypeRunAfterThePostedCallsAndGoAfterTheSystemsLastMadeFirst) {
    // Declared outside the block so that it is still there when the engine is destroyed at the
    // block's end and its parts record their going.
    Trace trace;
    {
        Engine bare;
        EXPECT_EQ(bare.GetService<Probe<1>>(), nullptr);
        // Asking for an absent service gives null, while requiring it throws.
        EXPECT_THROW(bare.RequireService<Probe<1>>(), std::logic_error);

        Probe<1>& first = bare.AddService(std::make_unique<Probe<1>>(trace));
        bare.AddService(std::make_unique<Probe<2>>(trace));
        bare.AddSystem(std::make_unique<ProbeSystem>(trace));
        EXPECT_EQ(bare.GetService<Probe<1>>(), &first);
        EXPECT_EQ(&bare.RequireService<Probe<1>>(), &first);
        {
            Engine other;  // services belong to one engine
            EXPECT_EQ(other.GetService<Probe<1>>(), nullptr);
        }
        bare.Post([&] { trace.push_back("posted"); });
        bare.Step();
    }
    // The posted call runs first in the step, then the services in the order they were added, then
    // the system's input. Destruction follows: the system, then the services in reverse.
    EXPECT_EQ(trace, (Trace{"posted", "service 1 frame", "service 2 frame", "input", "system gone", "service 2 gone",
                            "service 1 gone"}));
}

}  // namespace
