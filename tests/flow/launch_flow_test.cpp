#include "home_fixture.h"

#include <fstream>

#include "core/audio_manager.h"
#include "core/game_page_manager.h"
#include "core/input_util.h"
#include "core/loading.h"
#include "core/messenger.h"
#include "core/unlock_manager.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/data/prefs.h"
#include "engine/data/scene_manager.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "ui/bone2d_armature.h"
#include "ui/ui_effect.h"

namespace {
using namespace engine;
using flowtest::GameTest;
using flowtest::HomeFlowTest;

class Listener : public Component {
public:
    int calls = 0;
    void Hear() { ++calls; }
};

class LaunchFlowTest : public GameTest {};

TEST_F(LaunchFlowTest, FirstSceneReachesTheHomePageBehindTheOverlay) {
    // A returning player: sound off, level 3 chosen last.
    std::ofstream(dataDir() / "prefs.json") << R"({"audio": 0, "CurrentLv": 3})";
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow(engine::SceneManager::Of(E()).buildList().front()));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Launch");

    auto listener = GameObject::Create("listener")->AddComponent<Listener>();
    DontDestroyOnLoad(listener.get());
    Messenger::AddListener("probe", listener.get(), &Listener::Hear);

    // The launch starts in the first frame and waits 0.12 s before it sets the volume and creates
    // the overlay (the frame at or after that time).
    E().StepUntil([] { return static_cast<bool>(Loading::current); });
    EXPECT_NEAR(Now(), 1.0 / 60 + 0.12, 1.0 / 60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(UnlockManager::currentLv, 3);
    EXPECT_EQ(AudioManager::volume(), 0);
    Ref<Loading> overlay = Loading::current;
    EXPECT_TRUE(overlay->isLaunchLoading);
    EXPECT_EQ(overlay->nextDelay, 2);
    EXPECT_TRUE(InputUtil::isOnUI);
    double created = Now();

    // The launch always shows the publishing label (with its sound, unless muted: the volume is 0).
    E().StepFrames(2);
    EXPECT_TRUE(overlay->studioAnim->activeSelf());
    EXPECT_FALSE(overlay->transitionAnim->activeSelf());

    // The bus is emptied before "LoadingPage" loads.
    E().StepUntil([] { return SceneManager::GetActiveScene().name == "LoadingPage"; });
    Messenger::DispatchEvent("probe");
    EXPECT_EQ(listener->calls, 0);
    EXPECT_FALSE(Messenger::HasEventListener("probe"));

    // 3 s in "LoadingPage" plus the extra 2 s, then the home page loads behind the overlay.
    E().StepUntil([] { return SceneManager::GetActiveScene().name == "HomePage"; });
    EXPECT_NEAR(Now() - created, 5.0, 6.0 / 60);
    EXPECT_TRUE(GamePageManager::gamePageInstance);

    // The home page preloads and removes the overlay.
    E().StepUntil([] { return !Loading::current; }, 120);
    E().Step();
    EXPECT_FALSE(Loading::current);
    EXPECT_FALSE(InputUtil::isOnUI);
    EXPECT_FALSE(GameObject::FindIncludingInactive("Loading"));
    EXPECT_FALSE(GameObject::FindIncludingInactive("___block"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(LaunchFlowTest, WithSoundOnTheLabelPlaysItsSound) {
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("Launch"));
    E().StepUntil([] { return static_cast<bool>(Loading::current); });
    EXPECT_EQ(AudioManager::volume(), 1);
    E().StepFrames(2);
    bool playing = false;
    for (Transform* child : AudioManager::Instance().transform().children())
        playing |= child->name() == "UI/loading";
    EXPECT_TRUE(playing);
    EXPECT_FALSE(log.Contains("Sound not found"));
}

TEST_F(LaunchFlowTest, ASecondCreateReturnsTheRunningOverlay) {
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("Launch"));
    E().StepUntil([] { return static_cast<bool>(Loading::current); });
    Ref<Loading> first = Loading::current;
    EXPECT_EQ(Loading::Create("MapPage", 0.5f), first);
    EXPECT_EQ(first->nextScene, "HomePage");
    E().Step();
    int overlays = 0;
    for (GameObject* root : RootObjects()) overlays += root->name() == "Loading";
    EXPECT_EQ(overlays, 1);
}

TEST_F(LaunchFlowTest, AChangeAskedForDuringARemovalGetsItsOwnOverlay) {
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("LoadingPage"));
    Ref<Loading> dying = Loading::Create("", 0);
    E().Step();
    dying->Remove();
    E().Step();
    Ref<Loading> next = Loading::Create("HomePage", 0);
    ASSERT_TRUE(next);
    EXPECT_NE(next, dying);
    EXPECT_EQ(next->nextScene, "HomePage");
    E().StepUntil([&] { return !dying; }, 60);
    EXPECT_EQ(Loading::current, next) << "the old removal leaves the new overlay current";
    EXPECT_TRUE(InputUtil::isOnUI);
    E().StepUntil([] { return SceneManager::GetActiveScene().name == "HomePage"; }, 600);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "HomePage");
    E().StepUntil([] { return !Loading::current; }, 120);
    E().Step();
    EXPECT_FALSE(InputUtil::isOnUI);
    EXPECT_FALSE(GameObject::FindIncludingInactive("___block"));
}

TEST_F(LaunchFlowTest, AChangeToASceneOutsideTheBuildListLeavesThePlayerWhereTheyWere) {
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("HomePage"));
    E().StepFrames(2);
    Ref<Loading> overlay = Loading::Create("NoSuchPage", 1);
    ASSERT_TRUE(overlay);
    E().StepUntil([&] { return !overlay; }, 120);
    E().Step();
    EXPECT_FALSE(overlay);
    EXPECT_FALSE(Loading::current);
    EXPECT_FALSE(InputUtil::isOnUI) << "touches are not blocked";
    EXPECT_FALSE(GameObject::FindIncludingInactive("___block"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "HomePage");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchPage")) << log.Dump();
}

}  // namespace

// ---- the home page, reached from the first scene and played by injected taps and keys ----

TEST_F(HomeFlowTest, TheIntroPlaysThenPlayLeadsToTheStoryPageAndResetClearsTheProgress) {
    std::ofstream(dataDir() / "prefs.json") << R"({"CurrentLv": 3, "UnlockMapLevel": 4})";
    Ref<HomePageManager> page = ReachHomePage();
    ASSERT_TRUE(page);
    const double introStart = Now();
    Ref<Button> play = page->btnPlay->GetComponent<Button>();

    // The heroine walks in; the logo and Play are hidden, the corner buttons wait off the screen.
    E().Step();
    EXPECT_EQ(page->anim->timeScale, 1);
    EXPECT_EQ(page->anim->state()->GetCurrent(0)->animationName(), "1start");
    EXPECT_FALSE(page->logo->activeSelf());
    EXPECT_EQ(page->btnPlay->transform().localScale(), Vec3(0, 0, 0));
    EXPECT_FALSE(play->enabled());
    Ref<UIEffect> privacy = page->btnPrivacy->GetComponent<UIEffect>();
    EXPECT_LT(page->btnPrivacy->transform().position().x, privacy->targetPos().x - 2.9f);

    // The back key during the intro asks to quit; pressing it again while the question is open asks
    // nothing more; no leaves the game running and the intro going on.
    PressBack();
    Ref<ConfirmPopUpController> quit = Question();
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->txtInfo->text(), "Are you sure you want to quit this game?");
    const int templateFontSize = quit->txtInfo->fontSize();
    PressBack();
    EXPECT_EQ(ConfirmPopUpController::instance, quit);
    EXPECT_EQ(FindObjectsOfType<ConfirmPopUpController>().size(), 1u);
    Answer(quit, false);
    EXPECT_FALSE(ConfirmPopUpController::instance);
    EXPECT_FALSE(Application::Of(E()).quitRequested());

    // At 4.333 s the heroine stands by, the logo appears and its owl plays idle, then its action.
    E().StepUntil([&] { return page->logo->activeSelf(); });
    EXPECT_NEAR(Now() - introStart, 4.333, 2.0 / 60);
    auto standby = page->anim->state()->GetCurrent(0);
    EXPECT_EQ(standby->animationName(), "2standby");
    EXPECT_TRUE(standby->loop);
    auto owl = page->logo->transform().GetChild(0)->GetComponent<Bone2D::Armature>();
    E().Step();
    EXPECT_EQ(owl->animIndex(), 0);
    E().StepSeconds(2.1);
    EXPECT_EQ(owl->animIndex(), 1);

    // About 9.8 s in, Play has grown in and takes taps; the corner buttons have arrived.
    E().StepUntil([&] { return play->enabled(); });
    EXPECT_NEAR(Now() - introStart, 4.333 + 3.5 + 1.5 + 0.5, 5.0 / 60);
    EXPECT_NEAR(page->btnPlay->transform().localScale().x, 1, 1e-3);
    for (const Ref<Image>& button : {page->btnPrivacy, page->btnReset, page->btnRateUs, page->btnMore}) {
        Ref<UIEffect> effect = button->GetComponent<UIEffect>();
        EXPECT_LT(Vec3::Distance(button->transform().position(), effect->targetPos()), 1e-3f) << button->name();
    }
    // Play pulses between 1 and 1.1 without end.
    E().StepSeconds(0.8);
    EXPECT_NEAR(page->btnPlay->transform().localScale().x, 1.1, 0.01);
    E().StepSeconds(0.8);
    EXPECT_NEAR(page->btnPlay->transform().localScale().x, 1, 0.01);
    E().StepSeconds(0.8);
    EXPECT_NEAR(page->btnPlay->transform().localScale().x, 1.1, 0.01);

    // Reset asks in a larger type; yes leaves the map at its first level.
    Tap("Reset");
    Ref<ConfirmPopUpController> reset = Question();
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->txtInfo->text(), "Reset all progress?");
    EXPECT_EQ(reset->txtInfo->fontSize(), templateFontSize + 5);
    Answer(reset, true);
    EXPECT_EQ(Prefs::GetInt("UnlockMapLevel", 0), 1);
    EXPECT_EQ(Prefs::GetInt("CurrentLv", 0), 1);
    EXPECT_EQ(UnlockManager::currentLv, 1);

    // Play: the sparkles and sounds, then the story page behind the overlay.
    Tap("Play");
    EXPECT_EQ(Effects("Home/play"), 1);
    EXPECT_EQ(Effects("Magic/magic_0"), 1);
    EXPECT_TRUE(page->btnPlay->GetComponentInChildren<ParticleSystem>()->isPlaying());
    ASSERT_TRUE(Loading::current);
    EXPECT_EQ(Loading::current->nextScene, "StoryPage");
    EXPECT_EQ(Loading::current->delay, 1.2f);
    E().StepUntil([] { return SceneManager::GetActiveScene().name == "StoryPage"; }, 900);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "StoryPage");
    EXPECT_TRUE(Loading::current) << "the story page loads behind the overlay";
    E().StepUntil([] { return !Loading::current; }, 120);
    EXPECT_FALSE(Loading::current);
    EXPECT_TRUE(GamePageManager::gamePageInstance);
    EXPECT_FALSE(log.Contains("Sound not found")) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(HomeFlowTest, YesToTheQuitQuestionEndsTheGame) {
    ASSERT_TRUE(ReachHomePage());
    PressBack();
    Ref<ConfirmPopUpController> quit = Question();
    ASSERT_TRUE(quit);
    Tap(*quit->transform().Find("Container/Yes"));
    E().StepSeconds(1.2);
    EXPECT_FALSE(Application::Of(E()).quitRequested()) << "the answer comes once the popup has closed";
    E().StepSeconds(0.2);
    EXPECT_TRUE(Application::Of(E()).quitRequested());
}
