/*
 * Drives GamePageManager through a small subclass that supplies a level number and counts how
 * often it is told that the loading overlay has gone. Pages are built inactive, configured and
 * then activated, so their start-up sees the finished settings. From there the tests follow
 * completion into the saved map level, the completion count and the shared hand-over, then on to
 * the map's overlay; others cover the rationing of praise and the preload. Pages and overlays are
 * reached through statics, so leftovers from one round would be seen by the next.
 */
#include "game_fixture.h"

#include "core/game_page_manager.h"
#include "core/loading.h"
#include "core/unlock_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/data/prefs.h"
#include "engine/data/scene_manager.h"
#include "engine/core/log.h"

namespace {
using namespace engine;
using flowtest::GameTest;

class LevelPage : public GamePageManager {
public:
    int level = 2;
    int removedCalls = 0;
    int GetLevelIndex() override { return level; }
    void OnLoadingRemoved() override { ++removedCalls; }
};

class GamePageManagerTest : public GameTest {
protected:
    // Loads a scene and returns a page that has been activated but has not yet run a frame.
    Ref<LevelPage> MakePage(int level) {
        E();
        ok = engine::SceneManager::Of(E()).LoadNow("LoadingPage");
        auto go = GameObject::Create("page");
        // Keeps the page asleep while it is set up; activated at once, it could read the default
        // level 2 instead of the one asked for.
        go->SetActive(false);
        auto page = go->AddComponent<LevelPage>();
        page->level = level;
        go->SetActive(true);
        return page;
    }
    // Carries the result of the load to the test, since ASSERT_TRUE cannot be used in a function
    // that returns a value.
    bool ok = false;
};

TEST_F(GamePageManagerTest, CompletingALevelRaisesTheMapOnlyWhenLower) {
    struct Case { int level, mapBefore, mapAfter; bool shared; };
    // Level 2 with the map at 3 changes nothing and hands nothing over; level 3 with the map at 3
    // raises it to 4 and passes that 4 on to the map.
    for (Case c : {Case{2, 3, 3, false}, Case{3, 3, 4, true}}) {
        SCOPED_TRACE(c.level);
        auto page = MakePage(c.level);
        ASSERT_TRUE(ok);
        BasePageManager::sharedData.clear();
        Prefs::SetInt("UnlockMapLevel", c.mapBefore);
        int count = UnlockManager::instance().GetLvCompleteCount();
        EXPECT_EQ(page->currentLevelIndex, c.level);
        page->SetLevelComplete();
        EXPECT_EQ(UnlockManager::instance().GetUnlockMapLevel(), c.mapAfter);
        EXPECT_EQ(UnlockManager::instance().GetLvCompleteCount(), count + 1);
        EXPECT_EQ(BasePageManager::sharedData.contains("UnlockedMap"), c.shared);
        if (c.shared) {
            // The cast throws unless exactly an int was stored.
            EXPECT_EQ(std::any_cast<int>(BasePageManager::sharedData["UnlockedMap"]), 4);
        }
        // Two seconds behind the blocker, then the way to the map.
        E().StepSeconds(1.9);
        // Checked at 1.9 s and again at 2.1 s, which pins the delay to about two seconds from both
        // sides.
        EXPECT_FALSE(Loading::current);
        E().StepSeconds(0.2);
        ASSERT_TRUE(Loading::current);
        EXPECT_EQ(Loading::current->nextScene, "MapPage");
        // Removed before it can bring in the map, so that the next round's check for no overlay at
        // 1.9 s starts from a clean state.
        Destroy(&Loading::current->gameObject());
        Destroy(&page->gameObject());
        E().Step();
    }
}

TEST_F(GamePageManagerTest, PraiseEveryThirdRequestAndNeverTheSameVoiceTwice) {
    auto page = MakePage(1);
    std::vector<bool> played;
    std::string last;
    int repeats = 0;
    for (int i = 0; i < 10; ++i) {
        // Silences the previous voice, so that isPlaying() tells about this request alone.
        page->soundAudio().Stop();
        page->PlayRandomSound();
        played.push_back(page->soundAudio().isPlaying());
        if (played.back()) {
            std::string now = page->soundAudio().clip->resourcePath();
            repeats += now == last;
            last = now;
        }
    }
    // Requests 0, 3, 6 and 9 speak, which gives three pairs of neighbouring voices to compare.
    EXPECT_EQ(played, (std::vector<bool>{true, false, false, true, false, false, true, false, false, true}));
    EXPECT_EQ(repeats, 0);
    // The tenth request has just spoken, so without the reset the next one would be silent.
    page->ResetSoundRandCount();
    page->soundAudio().Stop();
    page->PlayRandomSound();
    EXPECT_TRUE(page->soundAudio().isPlaying());

    // A single voice plays every time instead of drawing again for ever.
    page->SetSounds({"Vo/f_great"});
    for (int i = 0; i < 3; ++i) page->PlayRandomSoundImmediately();
    EXPECT_TRUE(page->soundAudio().isPlaying());
}

TEST_F(GamePageManagerTest, WithoutAnOverlayThePageStartsInsideItsPreload) {
    auto page = MakePage(1);
    // Holds before the first frame: activation alone registers the page.
    EXPECT_EQ(GamePageManager::gamePageInstance.get(), page.get());
    E().Step();  // starts, preloads nothing
    EXPECT_TRUE(page->preLoaded());
    EXPECT_EQ(page->removedCalls, 1);
}

}  // namespace

namespace {

TEST_F(GamePageManagerTest, APreloadThatFailsStillRemovesTheOverlay) {
    E();
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("LoadingPage"));
    Ref<Loading> overlay = Loading::Create("", 0);  // an overlay with no scene to load
    ASSERT_TRUE(overlay);
    auto go = GameObject::Create("page");
    go->SetActive(false);
    auto page = go->AddComponent<LevelPage>();
    BasePageManager::Asset missing;
    missing.path = "Nowhere/missing.png";
    // Has to be queued while the page is inactive, so that the preload finds it.
    page->preLoadTextures.push_back(missing);
    go->SetActive(true);
    // Gives up after 120 frames; a page that never hears of the removal then fails on the count
    // below instead of hanging.
    E().StepUntil([&] { return page->removedCalls > 0; }, 120);
    EXPECT_EQ(page->removedCalls, 1);
    EXPECT_FALSE(Loading::current);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missing.png")) << log.Dump();
}

TEST_F(GamePageManagerTest, AnOverlayOverASceneWithoutCanvasLogsAndGoesOn) {
    E();
    GameObject::Create("Main Camera")->SetTag("MainCamera");
    Ref<Loading> overlay = Loading::Create("", 0);
    E().StepFrames(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no object tagged \"Canvas\""));
    // The overlay must still be removable after the error, and half a second covers its going.
    overlay->Remove();
    E().StepSeconds(0.5);
    EXPECT_FALSE(Loading::current);
}

}  // namespace
