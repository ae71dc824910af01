// The home page's buttons, the back key and the logo beyond the main path of the playthrough.
#include "tests/flow/home_fixture.h"

#include <fstream>

#include "core/unlock_manager.h"
#include "engine/app/application.h"
#include "engine/data/prefs.h"
#include "engine/ui/image.h"
#include "ui/rate_us_pop_up.h"

namespace flowtest {
namespace {

// Checks single home page interactions by opening the page with a stepped clock and then tapping,
// pressing back or calling a handler. Each test reads the result from shared state: the stored
// preferences, the current overlay, the open question, the audio manager or the application. Tests
// that tap a button first step past the intro, since Play takes no taps until it has grown in.
class HomePageTest : public HomeFlowTest {};

TEST_F(HomePageTest, ResetAnsweredNoKeepsTheProgress) {
    std::ofstream(dataDir() / "prefs.json") << R"({"CurrentLv": 3, "UnlockMapLevel": 4})";
    ASSERT_TRUE(OpenHomePage());
    StepPastIntro();
    Tap("Reset");
    Ref<ConfirmPopUpController> reset = Question();
    ASSERT_TRUE(reset);
    Answer(reset, false);
    EXPECT_FALSE(ConfirmPopUpController::instance);
    // Answering yes leaves 1 under both keys and a missing key reads as 0, so 4 and 3 show that
    // nothing was reset or lost.
    EXPECT_EQ(Prefs::GetInt("UnlockMapLevel", 0), 4);
    EXPECT_EQ(Prefs::GetInt("CurrentLv", 0), 3);
}

TEST_F(HomePageTest, PlayDuringARunningTransitionChangesNoTarget) {
    Ref<HomePageManager> page = OpenHomePage();
    ASSERT_TRUE(page);
    // Play itself asks for "StoryPage" with a delay of 1.2, so a changed target would show in both
    // fields.
    Ref<Loading> running = Loading::Create("HomePage", 3);
    E().Step();
    page->OnClickPlay();
    EXPECT_EQ(Loading::current, running);
    EXPECT_EQ(running->nextScene, "HomePage");
    EXPECT_EQ(running->delay, 3);
}

TEST_F(HomePageTest, TheBackKeyIsIgnoredWhileATransitionRuns) {
    ASSERT_TRUE(OpenHomePage());
    StepPastIntro();
    Tap("Play");
    ASSERT_TRUE(Loading::current);
    PressBack();
    E().StepSeconds(1.25);
    EXPECT_FALSE(ConfirmPopUpController::instance);
}

TEST_F(HomePageTest, TwoQuickTapsOnTheLogoSquashItOnceWithOneVoice) {
    Ref<HomePageManager> page = OpenHomePage();
    ASSERT_TRUE(page);
    E().StepSeconds(5);  // the logo is in
    ASSERT_TRUE(page->logo->activeSelf());
    Transform& logo = page->logo->transform();
    Tap(logo);
    E().StepSeconds(0.1);
    EXPECT_GT(logo.localScale().x, 1.02f) << "squashed wide";
    Tap(logo);
    EXPECT_EQ(Effects("Home/logohit"), 1) << "the first bump still sounds, no second one";
    // This ends about 0.5 s after the first tap but only 0.4 s after the second.
    E().StepSeconds(0.4);
    EXPECT_EQ(logo.localScale(), Vec3(1, 1, 1)) << "the one squash is over";
    Ref<AudioSource> voice = AudioManager::Instance().GetMusicByPath("Home/femalelogo0011");
    ASSERT_TRUE(voice);
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_EQ(AudioManager::Instance().trackCount(), 1u);

    // Once the squash is over the logo answers again; its voice, still playing, is not restarted.
    const double voiceTime = voice->time();
    Tap(logo);
    E().StepSeconds(0.1);
    EXPECT_GT(logo.localScale().x, 1.02f);
    EXPECT_EQ(AudioManager::Instance().GetMusicByPath("Home/femalelogo0011"), voice);
    // A restarted voice would be only about 0.1 s in, behind the time noted before the tap.
    EXPECT_GT(voice->time(), voiceTime);
}

TEST_F(HomePageTest, PrivacyOpensThePolicyAndRateUsItsPopup) {
    Ref<HomePageManager> page = OpenHomePage();
    ASSERT_TRUE(page);
    StepPastIntro();
    Tap("Privacy");
    // Without this, two empty strings would pass the comparison below.
    EXPECT_FALSE(page->androidPrivacyUrl.empty());
    EXPECT_EQ(Application::Current().lastOpenedUrl(), page->androidPrivacyUrl);
    Tap("RateUs");
    E().StepSeconds(1);
    EXPECT_EQ(FindObjectsOfType<RateUsPopUp>().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

}  // namespace
}  // namespace flowtest
