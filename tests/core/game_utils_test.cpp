// The small helpers of the core: string parts, the delayed call, the counter, the child renamer
// and the scheduler singleton.
#include "tests/engine/test_fixture.h"

#include "core/game_utils.h"
#include "core/name_helper.h"
#include "core/scheduler.h"
#include "core/types.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace {
using namespace engine;
using enginetest::EngineTest;
using GameUtils::StringExtensions;

// FormerPart cuts at the first separator and LatterPart at the last, and the include flag keeps
// the separator in the result: the latter part of a/b/c is c, or /c with the flag. A separator
// that is absent gives an empty string, not the whole text. One at index 0 is treated the same
// way, so the latter part of _x is empty and not x.
TEST(StringExtensions, PartsAroundASeparator) {
    struct Case {
        bool former;
        const char* str;
        const char* separator;
        bool include;
        const char* result;
    } cases[] = {
        {true, "name_01", "_", false, "name"},
        {true, "name_01", "_", true, "name_"},
        {true, "ab::cd", "::", true, "ab::"},
        {true, "a_b_c", "_", false, "a"},   // the first occurrence
        {true, "_x", "_", false, ""},       // at the start: none
        {false, "_x", "_", false, ""},
        {false, "a/b/c", "/", false, "c"},  // the last occurrence
        {false, "a/b/c", "/", true, "/c"},
        {false, "ab::cd", "::", false, "cd"},
        {true, "abc", "/", true, ""},       // no occurrence
        {false, "abc", "/", false, ""},
        {true, "", "/", false, ""},
        {false, "abc", "", true, ""},
    };
    for (const Case& k : cases) {
        std::string got = k.former ? StringExtensions::FormerPart(k.str, k.separator, k.include)
                                   : StringExtensions::LatterPart(k.str, k.separator, k.include);
        EXPECT_EQ(got, k.result) << (k.former ? "FormerPart " : "LatterPart ") << k.str << " " << k.separator;
    }
    EXPECT_EQ(StringExtensions::FirstCharToUpper("level"), "Level");
    EXPECT_EQ(StringExtensions::FirstCharToUpper(""), "");
    EXPECT_EQ(StringExtensions::FirstCharToUpper("Map"), "Map");
}

class SmallUtilitiesTest : public EngineTest {
protected:
    SmallUtilitiesTest() {
        RegisterCoreGameTypes();
        E();
    }
};

TEST_F(SmallUtilitiesTest, ADelayedCallWaitsForGameTime) {
    // Num serves here as the component that runs the routine; its own counter is checked at the
    // end.
    auto host = GameObject::Create("host")->AddComponent<Num>();
    int called = 0;
    host->StartRoutine(GameUtils::Util::DelayCall(0.5f, [&] { ++called; }));
    Time::SetTimeScale(0);
    E().StepSeconds(2);
    EXPECT_EQ(called, 0) << "held while the time scale is 0";
    Time::SetTimeScale(1);
    // 0.45 s stays short of the 0.5 s delay, and the next 0.1 s brings the total to 0.55 s. The
    // margin on both sides keeps the test independent of the exact frame on which the wait ends.
    E().StepSeconds(0.45);
    EXPECT_EQ(called, 0);
    E().StepSeconds(0.1);
    EXPECT_EQ(called, 1);
    host->StartRoutine(GameUtils::Util::DelayCall(0.1f, nullptr));  // no callback: just the wait
    E().StepSeconds(0.2);
    host->Add();
    host->Add();
    EXPECT_EQ(host->num, 2);
}

TEST_F(SmallUtilitiesTest, NameHelperNumbersTheChildrenOnceAsked) {
    auto parent = GameObject::Create("row");
    // The children get their indices in the order they are attached, so a, b and c become item1,
    // item2 and item3.
    for (const char* n : {"a", "b", "c"}) GameObject::Create(n)->transform().SetParent(&parent->transform());
    auto helper = parent->AddComponent<NameHelper>();
    helper->namePrefix = "item";
    E().Step();
    EXPECT_EQ(parent->transform().GetChild(0)->gameObject().name(), "a") << "not before the flag is set";
    helper->开始更改 = true;
    E().Step();
    // The flag is a one-shot request: the helper clears it after renaming, and each further run
    // has to set it again.
    EXPECT_FALSE(helper->开始更改);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(parent->transform().GetChild(i)->gameObject().name(), "item" + std::to_string(i + 1));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "更改完成"));

    // Without numbering every child gets the bare prefix, so all three end up with the same name.
    helper->连续编号 = false;
    helper->开始更改 = true;
    E().Step();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(parent->transform().GetChild(i)->gameObject().name(), "item");
}

TEST_F(SmallUtilitiesTest, TheSchedulerIsOneObjectAndDoesNothingYet) {
    Scheduler& s = Scheduler::Instance();
    EXPECT_EQ(s.gameObject().name(), "[Scheduler]");
    EXPECT_EQ(&Scheduler::Instance(), &s);
    // A second scheduler can be added, but it is gone after a frame, and the first one stays the
    // instance.
    auto second = GameObject::Create("another")->AddComponent<Scheduler>();
    E().Step();
    EXPECT_FALSE(second);
    int calls = 0;
    // Both overloads accept a callback without storing or calling it, so the table is still empty
    // after a second of game time. A change that makes scheduling work has to change these
    // expectations.
    s.Schedule("tick", [&] { ++calls; });
    s.Schedule("tick", 0.1f, 3, [&] { ++calls; });
    s.Pause();
    s.Resume();
    E().StepSeconds(1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(s._scheduleFunctionsDic.empty());
}

}  // namespace
