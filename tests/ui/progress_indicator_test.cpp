/*
 * Checks a progress bar that tracks named keys, one of them current, and moves its fill towards
 * the reported value in small steps per frame. A report raises the key's stored progress and
 * leaves the difference pending; stepped frames then turn it into fill, and a full bar retires its
 * key and hides. The tests drive the bar by direct calls or by broadcast messages, then step
 * frames and look at the fill, the pending amount and the key tables. Exact frame counts matter,
 * since the expected values follow from the size of one step.
 */
#include "tests/engine/test_fixture.h"

#include "core/messenger.h"
#include "core/types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/progress_indicator.h"
#include "ui/types.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

class ProgressIndicatorTest : public EngineTest {
protected:
    ProgressIndicatorTest() {
        RegisterCoreGameTypes();
        RegisterUiGameTypes();
    }
    // A bar: the indicator on its own object, the frame, the fill and the label below the canvas.
    Ref<ProgressIndicator> MakeBar(const std::string& name = "bar") {
        // Touching the engine first makes sure it is running before any object is created.
        E();
        // Created once and kept, so a second bar in the same test shares the canvas.
        if (!canvas) canvas = GameObject::CreateUI("Canvas")->AddComponent<Canvas>();
        auto holder = GameObject::CreateUI(name);
        holder->transform().SetParent(&canvas->transform(), false);
        auto frame = GameObject::CreateUI("Frame");
        frame->transform().SetParent(&holder->transform(), false);
        auto fill = GameObject::CreateUI("Fill");
        fill->transform().SetParent(&frame->transform(), false);
        auto label = GameObject::CreateUI("Label");
        label->transform().SetParent(&frame->transform(), false);
        // The holder is switched off before the component is added, so the indicator is enabled
        // only after its images and label are assigned. Otherwise it would wake up with empty
        // references.
        holder->SetActive(false);
        auto bar = holder->AddComponent<ProgressIndicator>();
        bar->background = frame->AddComponent<Image>();
        bar->progress = fill->AddComponent<Image>();
        bar->progress->SetType(Image::Type::Filled);
        bar->progress->SetFillAmount(0);
        bar->text = label->AddComponent<Text>();
        holder->SetActive(true);
        E().Step();
        return bar;
    }
    Ref<Canvas> canvas;
};

// The fill moves by 0.03 a step and never passes the reported value. Sixteen steps reach 0.48; a
// seventeenth would make 0.51, so 0.02 of the 0.5 stays pending however many frames follow.
TEST_F(ProgressIndicatorTest, FillClimbsByStepsAndKeepsTheRemainderPending) {
    auto bar = MakeBar();
    Messenger::DispatchEvent(ProgressIndicator::EVENT_SHOW_PROGRESS, "A");
    Messenger::DispatchEvent(ProgressIndicator::EVENT_SET_PROGRESS, "A", 0.5f);
    E().StepFrames(30);
    EXPECT_NEAR(bar->progress->fillAmount(), 0.48f, 1e-4);
    EXPECT_NEAR(bar->m_tempAddPercent, 0.02f, 1e-4);
    EXPECT_EQ(bar->text->text(), "48%");
    // Raising the report from 0.5 to 0.6 adds 0.1 to the 0.02 still waiting.
    bar->setProgress("A", 0.6f);
    EXPECT_NEAR(bar->m_tempAddPercent, 0.12f, 1e-4);
    bar->setProgress("A", 0.3f);  // never backwards
    EXPECT_NEAR(bar->m_tempAddPercent, 0.12f, 1e-4);
    // Returns the last accepted report, not the 0.48 that the bar is showing.
    EXPECT_FLOAT_EQ(bar->GetProgress("A"), 0.6f);
}

TEST_F(ProgressIndicatorTest, AFullBarCompletesItsKeyAndResets) {
    auto bar = MakeBar();
    bar->showProgress("A");
    bar->setProgress("A", 1);
    // 32 steps of 0.03 make 0.96, just short of completion; one more gives 0.99. The last 0.01 is
    // smaller than a step, so the bar has to count as full there.
    E().StepFrames(32);
    EXPECT_EQ(bar->m_currentProgressKey, "A");
    E().Step();  // the 33rd step: 0.99 is full
    EXPECT_TRUE(bar->completedProgressDic.contains("A"));
    EXPECT_TRUE(bar->m_currentProgressKey.empty());
    // Gives the hiding animation time to end; the fill and label are reset by then.
    E().StepSeconds(0.35);
    EXPECT_FALSE(bar->background->gameObject().activeSelf());
    EXPECT_EQ(bar->progress->fillAmount(), 0);
    EXPECT_EQ(bar->text->text(), "0%");
    // A completed key ignores both showing and new reports, so a late report can't bring the bar
    // back. Clearing its data makes it usable again.
    bar->showProgress("A");
    bar->setProgress("A", 0.5f);
    EXPECT_TRUE(bar->m_currentProgressKey.empty()) << "retired until cleared";
    bar->clearProgressData("A");
    bar->showProgress("A");
    EXPECT_EQ(bar->m_currentProgressKey, "A");
    EXPECT_TRUE(bar->background->gameObject().activeSelf());
}

// A key that becomes current with its bar (nearly) full still completes, and the bar goes.
TEST_F(ProgressIndicatorTest, AKeyThatBecomesCurrentNearlyFullCompletes) {
    struct Case {
        float atSwitch, later;  // later < 0: no later report
    };
    // The cases start full, one step short, and with 0.01 left. The last is the awkward one: the
    // remainder is less than a step, so climbing alone would never finish it.
    for (Case c : {Case{1, -1}, Case{0.97f, 1}, Case{0.99f, 1}}) {
        SCOPED_TRACE(testing::Message() << c.atSwitch << " then " << c.later);
        auto bar = MakeBar();
        bar->showProgress("A");
        // The first report merely registers B; the second makes it current and sets the fill
        // straight to that value.
        bar->setProgress("B", 0);
        bar->setProgress("B", c.atSwitch);  // B becomes current at that fill
        if (c.later >= 0) bar->setProgress("B", c.later);
        E().StepFrames(2);
        EXPECT_TRUE(bar->completedProgressDic.contains("B"));
        E().StepSeconds(0.35);
        EXPECT_FALSE(bar->background->gameObject().activeSelf()) << "the bar stays shown";
        Destroy(&bar->gameObject());
        E().Step();
    }
}

TEST_F(ProgressIndicatorTest, FirstSetOnlyRegistersAndSwitchingDropsThePending) {
    auto bar = MakeBar();
    // An unknown key's first report is stored without taking over the bar. The second, even with
    // the same value, makes it current, and the fill jumps to 0.4 instead of climbing.
    bar->setProgress("A", 0.4f);
    EXPECT_TRUE(bar->m_currentProgressKey.empty());
    bar->setProgress("A", 0.4f);
    EXPECT_EQ(bar->m_currentProgressKey, "A");
    EXPECT_FLOAT_EQ(bar->progress->fillAmount(), 0.4f);
    // Leaves 0.3 pending for A, which must not be added to B's fill after the switch.
    bar->setProgress("A", 0.7f);
    bar->setProgress("B", 0.1f);
    bar->setProgress("B", 0.2f);
    EXPECT_EQ(bar->m_currentProgressKey, "B");
    EXPECT_EQ(bar->m_tempAddPercent, 0);
    // Switching discards A's pending fill but keeps its reported progress.
    EXPECT_FLOAT_EQ(bar->GetProgress("A"), 0.7f);
    EXPECT_FLOAT_EQ(bar->progress->fillAmount(), 0.2f);
}

TEST_F(ProgressIndicatorTest, ShowDuringAHidePopsInAgainAndTheHideNeverFinishes) {
    auto bar = MakeBar();
    bar->showProgress("A");
    E().StepSeconds(0.3);
    bar->hideProgress();
    // Stops partway through the hide, so the new show has to cancel it. If the hide still ran to
    // its end, the background would be inactive after the wait.
    E().StepSeconds(0.1);
    bar->showProgress("B");
    E().StepSeconds(0.5);
    EXPECT_TRUE(bar->background->gameObject().activeSelf());
    EXPECT_NEAR(bar->background->transform().localScale().x, 1, 1e-4);
    bar->showProgress("B");  // already current: nothing
    EXPECT_NEAR(bar->background->transform().localScale().x, 1, 1e-4);
}

// Both bars listen to the same broadcasts, so one message changes both while they are enabled.
// Empty keys are never stored.
TEST_F(ProgressIndicatorTest, EmptyKeysAndTwoBars) {
    auto a = MakeBar("a");
    auto b = MakeBar("b");
    Messenger::DispatchEvent(ProgressIndicator::EVENT_SHOW_PROGRESS, "");
    EXPECT_TRUE(a->progressDic.empty());
    a->resetProgress("");
    EXPECT_TRUE(log.Contains("this was something wrong with the key: "));
    Messenger::DispatchEvent(ProgressIndicator::EVENT_SHOW_PROGRESS, "K");
    EXPECT_EQ(a->m_currentProgressKey, "K");
    EXPECT_EQ(b->m_currentProgressKey, "K");
    // Deactivating the object stops this bar from hearing messages, so the clear reaches the other
    // one alone and K stays here.
    b->gameObject().SetActive(false);
    Messenger::DispatchEvent(ProgressIndicator::EVENT_CLEAR_PROGRESS, "K");
    EXPECT_FALSE(a->progressDic.contains("K"));
    EXPECT_TRUE(b->progressDic.contains("K")) << "a disabled bar misses events";
}

TEST_F(ProgressIndicatorTest, AnimatedFillEndsHiddenAndReset) {
    auto bar = MakeBar();
    bar->showProgress("A");
    bar->progressFromTo(0.2f, 0.8f, 0.5f);
    // Halfway through the half-second run the fill must lie strictly between the two ends, which
    // rules out a jump to either.
    E().StepSeconds(0.25);
    float mid = bar->progress->fillAmount();
    EXPECT_GT(mid, 0.2f);
    EXPECT_LT(mid, 0.8f);
    // Long enough for the rest of the run and the hide that follows; the fill then returns to 0
    // rather than staying at 0.8.
    E().StepSeconds(1);
    EXPECT_EQ(bar->progress->fillAmount(), 0);
    EXPECT_FALSE(bar->background->gameObject().activeSelf());
}

}  // namespace
