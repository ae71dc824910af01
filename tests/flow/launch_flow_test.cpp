#include "game_fixture.h"

#include <fstream>

#include "core/audio_manager.h"
#include "core/game_page_manager.h"
#include "core/input_util.h"
#include "core/loading.h"
#include "core/messenger.h"
#include "core/unlock_manager.h"
#include "engine/app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/data/scene_manager.h"

namespace {
using namespace engine;
using flowtest::GameTest;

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
