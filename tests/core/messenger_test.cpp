/*
 * Tests the Messenger's table of named events. Handlers are member functions bound to a component,
 * and the first one added under a name fixes the signature that later handlers and dispatches must
 * match. Listener records its calls in order, so a test can compare the whole sequence after a
 * dispatch. The last test drives a Director through its pause and resume events to check how it
 * counts nested pauses.
 */
#include "tests/engine/test_fixture.h"

#include "core/director.h"
#include "core/messenger.h"
#include "core/types.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

class Listener : public Component {
public:
    std::vector<std::string> got;
    void A() { got.push_back("A"); }
    void B() { got.push_back("B"); }
    void Str(std::string s) { got.push_back("S:" + s); }
    // Stores the value as a whole percentage, so 0.5 is recorded as 50 and the comparison needs no
    // float text.
    void Progress(std::string key, float v) { got.push_back(key + "=" + std::to_string(static_cast<int>(v * 100))); }
    // Removes itself and A while the dispatch that called it is still running, to show whether
    // that dispatch works on its own copy of the list.
    void RemoveSelf() {
        got.push_back("R");
        Messenger::RemoveListener("e", this, &Listener::RemoveSelf);
        Messenger::RemoveListener("e", this, &Listener::A);
    }
};

class CountingDirector : public Director {
public:
    int paused = 0, resumed = 0;

protected:
    void OnDirectorPause() override { ++paused; }
    void OnDirectorResume() override { ++resumed; }
};

class MessengerTest : public EngineTest {
protected:
    MessengerTest() { RegisterCoreGameTypes(); }
    // Creates the listener on first use, after E(), and returns the same one from then on.
    Ref<Listener> L() {
        E();
        if (!m_l) m_l = GameObject::Create("l")->AddComponent<Listener>();
        return m_l;
    }
    Ref<Listener> m_l;
};

TEST_F(MessengerTest, NamesWithoutEntriesAreNoErrors) {
    auto l = L();
    Messenger::DispatchEvent("nobody");
    Messenger::RemoveListener("nobody", l.get(), &Listener::A);
    EXPECT_FALSE(Messenger::HasEventListener("nobody"));
    // The helper object exists although no listener was ever added.
    EXPECT_TRUE(GameObject::Find("MessengerHelper"));
}

TEST_F(MessengerTest, DuplicatesCallTwiceAndRemovalTakesTheNewestEqualEntry) {
    auto l = L();
    Messenger::AddListener("e", l.get(), &Listener::A);
    Messenger::AddListener("e", l.get(), &Listener::B);
    Messenger::AddListener("e", l.get(), &Listener::A);
    Messenger::DispatchEvent("e");
    EXPECT_EQ(l->got, (std::vector<std::string>{"A", "B", "A"}));
    // The list is A, B, A. Taking the newest match leaves A, B; taking the oldest would leave B,
    // A, which the next dispatch would reveal.
    Messenger::RemoveListener("e", l.get(), &Listener::A);
    l->got.clear();
    Messenger::DispatchEvent("e");
    EXPECT_EQ(l->got, (std::vector<std::string>{"A", "B"}));
    Messenger::RemoveListener("e", l.get(), &Listener::RemoveSelf);  // not in the list: unchanged
    EXPECT_TRUE(Messenger::HasEventListener("e"));
}

TEST_F(MessengerTest, RemovingTheLastHandlerFreesTheNameForAnotherSignature) {
    auto l = L();
    Messenger::AddListener("e", l.get(), &Listener::A);
    Messenger::RemoveListener("e", l.get(), &Listener::A);
    EXPECT_FALSE(Messenger::HasEventListener("e"));
    Messenger::AddListener("e", l.get(), &Listener::Str);
    // The argument is a string literal and the handler takes std::string, so the dispatch has to
    // match the two as the same signature.
    Messenger::DispatchEvent("e", "x");
    EXPECT_EQ(l->got, (std::vector<std::string>{"S:x"}));
}

TEST_F(MessengerTest, SignatureMismatchesRaiseTheTwoErrors) {
    auto l = L();
    Messenger::AddListener("e", l.get(), &Listener::A);
    try {
        Messenger::AddListener("e", l.get(), &Listener::Str);
        FAIL() << "no exception";
    } catch (const Messenger::ListenerException& e) {
        // The message uses .NET type names: plain Action takes no argument, and the suffixed form
        // takes one.
        EXPECT_STREQ(e.what(),
                     "Attempting to add listener with inconsistent signature for event type e. Current listeners "
                     "have type Action and listener being added has type Action`1");
    }
    try {
        Messenger::DispatchEvent("e", "text");
        FAIL() << "no exception";
    } catch (const Messenger::BroadcastException& e) {
        EXPECT_STREQ(e.what(),
                     "Broadcasting message \"e\" but listeners have a different signature than the broadcaster.");
    }
    EXPECT_TRUE(l->got.empty());
    // The failed add and the failed dispatch must leave the single handler A in place and
    // callable.
    Messenger::DispatchEvent("e");
    EXPECT_EQ(l->got.size(), 1u) << "the table was left as it was";
}

TEST_F(MessengerTest, HandlersRemovedDuringADispatchStillRunThatTime) {
    auto l = L();
    Messenger::AddListener("e", l.get(), &Listener::RemoveSelf);
    Messenger::AddListener("e", l.get(), &Listener::A);
    Messenger::DispatchEvent("e");
    // A still runs after RemoveSelf has removed it; the removals count from the next dispatch on.
    EXPECT_EQ(l->got, (std::vector<std::string>{"R", "A"}));
    EXPECT_FALSE(Messenger::HasEventListener("e"));
}

TEST_F(MessengerTest, ArgumentsAndCleanup) {
    auto l = L();
    Messenger::AddListener("event_set_progress_indicator_progress", l.get(), &Listener::Progress);
    Messenger::AddListener("other", l.get(), &Listener::A);
    Messenger::DispatchEvent("event_set_progress_indicator_progress", "paint", 0.5f);
    EXPECT_EQ(l->got, (std::vector<std::string>{"paint=50"}));
    // Cleanup drops the listeners but leaves the helper object alive.
    Messenger::Cleanup();
    EXPECT_FALSE(Messenger::HasEventListener("other"));
    EXPECT_TRUE(GameObject::Find("MessengerHelper"));
}

TEST_F(MessengerTest, AHandlerWhoseObjectIsGoneIsSkipped) {
    auto l = L();
    Messenger::AddListener("e", l.get(), &Listener::A);
    Destroy(&l->gameObject());
    // Between Destroy and the end of the frame the entry is still in the table; the dispatch after
    // the step covers the object once it is really gone.
    Messenger::DispatchEvent("e");  // must not reach freed memory
    E().Step();
    Messenger::DispatchEvent("e");
}

TEST_F(MessengerTest, DirectorCallsItsHooksOnFirstPauseAndLastResume) {
    E();
    auto d = GameObject::Create("d")->AddComponent<CountingDirector>();
    // The count goes 1, 2, 1, 0. The pause hook runs only on the step from 0 to 1, and the resume
    // hook only on the step from 1 to 0.
    Messenger::DispatchEvent(Director::EVENT_PAUSE);
    Messenger::DispatchEvent(Director::EVENT_PAUSE);
    Messenger::DispatchEvent(Director::EVENT_RESUME);
    Messenger::DispatchEvent(Director::EVENT_RESUME);
    EXPECT_EQ(d->paused, 1);
    EXPECT_EQ(d->resumed, 1);
    // The count is not clamped: this resume takes it to -1 and the pause after it back to 0, so
    // the step to 1 that calls the hook never happens.
    Messenger::DispatchEvent(Director::EVENT_RESUME);  // below zero: the next pause calls nothing
    Messenger::DispatchEvent(Director::EVENT_PAUSE);
    EXPECT_EQ(d->paused, 1);
    EXPECT_EQ(d->pauseCount(), 0);
}

}  // namespace
