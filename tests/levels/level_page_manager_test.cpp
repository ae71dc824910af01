// The level page manager: its level from its namespace, and the start of play: the view preloads,
// the start story plays, and only then the tool bar comes in.
#include "tests/levels/level_fixture.h"

#include "core/block_layer.h"
#include "core/unlock_manager.h"
#include "engine/data/prefs.h"
#include "levels/level_page_manager_base.h"

namespace Level3 {
class LevelPageManager : public LevelPageManagerBase<LevelPageManager, leveltest::ProbeView, BaseGameUIController> {};
}  // namespace Level3

namespace {
using namespace engine;

class LevelPageManagerTest : public leveltest::LevelTest {
protected:
    LevelPageManagerTest() { Registry::Get().Register<Level3::LevelPageManager, GamePageManager>(); }
};

TEST_F(LevelPageManagerTest, TheLevelComesFromTheNamespace) {
    EXPECT_EQ(LevelIndexOfClass("Level3.LevelPageManager"), 3);
    EXPECT_EQ(LevelIndexOfClass("LevelTest.LevelPageManager"), -1);
    EXPECT_EQ(LevelIndexOfClass("LevelPageManager"), -1);
}

TEST_F(LevelPageManagerTest, TheStartStoryComesBeforeTheToolBarHoweverLongItIs) {
    MakeLevel();
    RectTransform& bar = Child("Left_Anchor/FirstBar");
    bar.gameObject().SetActive(false);
    ui = canvas->gameObject().AddComponent<BaseGameUIController>();
    auto level = GameObject::Create("Page")->AddComponent<Level3::LevelPageManager>();
    ASSERT_EQ(Level3::LevelPageManager::Instance.get(), level.get());
    EXPECT_EQ(level->currentLevelIndex, 3);
    EXPECT_EQ(level->gameViewController.get(), view.get());

    // No overlay and nothing to preload: the blocker comes and goes and the story starts, all in
    // the page's first frame.
    E().Step();
    EXPECT_EQ(view->storyStarts, 1);
    EXPECT_TRUE(BlockLayer::blocks().empty());
    E().StepSeconds(10);
    EXPECT_FALSE(bar.gameObject().activeSelf());
    ASSERT_TRUE(view->storyEnd);
    view->storyEnd();
    EXPECT_TRUE(bar.gameObject().activeSelf());
    EXPECT_EQ(BlockLayer::blocks().size(), 1u);  // the bar's own blocker

    // Completing level 3 opens level 4 on the map.
    Prefs::SetInt("UnlockMapLevel", 3);
    view->OnGameDone();
    EXPECT_EQ(UnlockManager::instance().GetUnlockMapLevel(), 4);
}

}  // namespace
