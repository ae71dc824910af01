/*
 * Checks calls made by name or through lists: messages sent to a game object's components,
 * callbacks tied to an owner, and events that mix stored calls with listeners added at run time.
 * The receiver component writes a line of text for each call it records, and the tests compare
 * those lines, or their number, with what was sent. Failed deliveries are read from the fixture's
 * log. The fixture's constructor registers both component classes before a test body runs.
 */
#include "test_fixture.h"

#include "engine/core/events.h"
#include "engine/data/bind.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

class Receiver : public Component {
public:
    std::vector<std::string> got;
    void OnHover(GameObject* other) { got.push_back("hover " + (other ? other->name() : std::string("none"))); }
    // Tenths cut to a whole number keep float digits out of the text: 2 is recorded as "speed 20".
    void SetSpeed(float v) { got.push_back("speed " + std::to_string(static_cast<int>(v * 10))); }
    void Say(const std::string& s) { got.push_back("say " + s); }
    void Bare() { got.push_back("bare"); }
    void Fail() { throw std::runtime_error("receiver failed"); }
    static void Bind(ClassBinder<Receiver>& c) {
        c.operation("OnHover", &Receiver::OnHover)
         .operation("SetSpeed", &Receiver::SetSpeed)
         .operation("Say", &Receiver::Say)
         .operation("Bare", &Receiver::Bare)
         .operation("Fail", &Receiver::Fail);
    }
};

class Derived : public Receiver {
public:
    void Bare() { got.push_back("derived bare"); }
    // Binds just the name it replaces; Say and the rest are found through Receiver, which is
    // registered as its parent class.
    static void Bind(ClassBinder<Derived>& c) { c.operation("Bare", &Derived::Bare); }
};

class MessageTest : public EngineTest {
protected:
    MessageTest() {
        Registry::Get().Register<Receiver, Component>();
        Registry::Get().Register<Derived, Receiver>();
    }
};

TEST_F(MessageTest, ArgumentsReachOperationsThatTakeThem) {
    E();
    auto go = GameObject::Create("r");
    auto r = go->AddComponent<Receiver>();
    auto other = GameObject::Create("tool");
    go->SendMessage("OnHover", Arg(other.get()));
    go->SendMessage("SetSpeed", Arg(2));        // whole numbers fit float parameters
    go->SendMessage("Say", Arg("hi"));
    go->SendMessage("Bare", Arg(3.5f));         // an operation without parameters ignores the argument
    EXPECT_EQ(r->got, (std::vector<std::string>{"hover tool", "speed 20", "say hi", "bare"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(MessageTest, MissingReceiverIsAnErrorOnlyWhenRequired) {
    E();
    auto go = GameObject::Create("r");
    go->AddComponent<Receiver>();
    // The third argument says whether a missing receiver is an error; left out, a receiver is
    // required.
    go->SendMessage("Unknown", {}, false);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    go->SendMessage("Unknown");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SendMessage Unknown has no receiver"));
    go->SendMessage("Say", Arg(5));  // no operation takes a number
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SendMessage Say has no receiver"));
}

TEST_F(MessageTest, EveryComponentReceivesAndAFailureDoesNotStopTheOthers) {
    E();
    auto go = GameObject::Create("r");
    auto a = go->AddComponent<Receiver>();
    auto b = go->AddComponent<Receiver>();
    go->SendMessage("Fail", {}, false);
    // One error for each of the two components: the second ran although the first had thrown, and
    // passing false does not silence a receiver that fails.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    go->SendMessage("Bare");
    EXPECT_EQ(a->got.size(), 1u);
    EXPECT_EQ(b->got.size(), 1u);
    go->SetActive(false);
    go->SendMessage("Bare", {}, false);
    EXPECT_EQ(a->got.size(), 1u) << "inactive objects receive nothing";
}

TEST_F(MessageTest, OverrideIsCalledOnceAndInheritedOperationsWork) {
    E();
    auto d = GameObject::Create("d")->AddComponent<Derived>();
    d->SendMessage("Bare");
    d->SendMessage("Say", Arg("x"));
    // Bare is bound in both classes, so an extra entry "bare" would mean that the base's version
    // ran as well.
    EXPECT_EQ(d->got, (std::vector<std::string>{"derived bare", "say x"}));
}

TEST_F(MessageTest, CallbacksSkipDeadOwnersAndRemoveByMember) {
    E();
    auto r = GameObject::Create("r")->AddComponent<Receiver>();
    auto gone = GameObject::Create("gone")->AddComponent<Receiver>();
    Callbacks<> cbs;
    int plain = 0;
    auto token = cbs.Add([&] { ++plain; });
    cbs.Add(r.get(), &Receiver::Bare);
    cbs.Add(r.get(), &Receiver::Bare);
    cbs.Add(gone.get(), &Receiver::Bare);
    cbs.Add(r.get(), [] { throw std::runtime_error("callback failed"); });
    // Destroyed after it was added, so Invoke meets an entry whose owner is gone.
    Destroy(&gone->gameObject());
    cbs.Invoke();
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(r->got.size(), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "callback failed"));
    // Takes away one of the two equal entries, so the next Invoke adds a single line, from 2 to 3.
    EXPECT_TRUE(cbs.Remove(r.get(), &Receiver::Bare));
    cbs.Remove(token);
    cbs.Invoke();
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(r->got.size(), 3u);
}

TEST_F(MessageTest, DesignerEventsKeepTheirCallsWhenRuntimeListenersAreRemoved) {
    E();
    auto target = GameObject::Create("t");
    auto r = target->AddComponent<Receiver>();
    Event<> ev;
    // Both stored calls hold the game object as their target; this one names the component class
    // that has the operation and carries its own argument.
    ev.persistentCalls.push_back(PersistentCall{Ref<Object>(target.get()), "Receiver", "Say", Arg("designer"), true});
    ev.persistentCalls.push_back(PersistentCall{Ref<Object>(target.get()), "", "SetActive", Arg(false), true});
    int runtime = 0;
    ev.AddListener([&] { ++runtime; });
    ev.RemoveAllListeners();
    ev.Invoke();
    EXPECT_EQ(r->got, (std::vector<std::string>{"say designer"}));
    EXPECT_EQ(runtime, 0);
    EXPECT_FALSE(target->activeSelf());
}

}  // namespace
