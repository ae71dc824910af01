/*
 * Enters the component classes of the levels, the opening page and the ending into the engine's
 * type registry, pairing each class with its base. The calls run from general to particular: where
 * a base is itself registered here, its line stands before those of the classes derived from it.
 * BaseView and GamePageManager are named as bases but not registered in this function. There is no
 * state besides the shared registry, so a new class takes one more line below its base.
 */
#include "levels/types.h"

#include "engine/data/bind.h"
#include "levels/audio_helper.h"
#include "levels/base_game_ui_controller.h"
#include "levels/base_game_view_controller.h"
#include "levels/bottom_text.h"
#include "levels/level_story_base.h"
#include "levels/level1/level1.h"
#include "levels/level6/level6.h"
#include "levels/level1/level_stories.h"
#include "levels/level2/level_stories.h"
#include "levels/level3/level_stories.h"
#include "levels/level4/level_stories.h"
#include "levels/level5/level_stories.h"
#include "levels/level_test/level_test.h"
#include "levels/sound_time_line_player.h"
#include "levels/story_page_manager.h"
#include "levels/summary_display_ui.h"

void RegisterLevelsGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    // These two lines and the LevelStoryBase one enter the shared bases, which later lines name as
    // second argument.
    r.Register<BaseGameViewController, BaseView>();
    r.Register<BaseGameUIController, engine::Component>();
    // the story player, its voice-over player and its subtitle box
    r.Register<LevelStoryBase, engine::Component>();
    r.Register<SoundTimeLinePlayer, engine::Component>();
    r.Register<AudioHelper, engine::Component>();
    r.Register<BottomText, engine::Component>();
    // the opening story page, the ending and the slideshow they share
    r.Register<SummaryDisplayUI, engine::Component>();
    r.Register<StoryPageManager, GamePageManager>();
    r.Register<StoryUIController, engine::Component>();
    // Several namespaces hold a LevelStartStory, so the qualifier alone tells which class is
    // meant; dropping or swapping it would register another level's story.
    r.Register<StoryPage1::LevelStartStory, LevelStoryBase>();
    r.Register<Level6::FinishPageManager, GamePageManager>();
    r.Register<FinishGameViewController, BaseView>();
    // Unlike the finish view, which sits directly on BaseView, this class builds on the levels'
    // BaseGameUIController, so a change to that base reaches the ending too.
    r.Register<FinishUIController, BaseGameUIController>();
    r.Register<Level6::LevelStartStory, LevelStoryBase>();
    // level 1
    r.Register<Level1::GameViewController, BaseGameViewController>();
    r.Register<Level1::GameUIController, BaseGameUIController>();
    r.Register<Level1::LevelPageManager, GamePageManager>();
    // the stories of the levels
    r.Register<Level1::LevelStartStory, LevelStoryBase>();
    // Levels 1, 3 and 5 have a centre story as well as a start and a finish; levels 2 and 4 have
    // just the two.
    r.Register<Level1::LevelFinishStory, LevelStoryBase>();
    r.Register<Level1::CenterStoryView, LevelStoryBase>();
    r.Register<Level2::LevelStartStory, LevelStoryBase>();
    r.Register<Level2::LevelFinishStory, LevelStoryBase>();
    r.Register<Level3::CenterStoryView, LevelStoryBase>();
    r.Register<Level3::LevelFinishStory, LevelStoryBase>();
    r.Register<Level3::LevelStartStory, LevelStoryBase>();
    r.Register<Level4::LevelFinishStory, LevelStoryBase>();
    r.Register<Level4::LevelStartStory, LevelStoryBase>();
    r.Register<Level5::CenterStoryView, LevelStoryBase>();
    r.Register<Level5::LevelFinishStory, LevelStoryBase>();
    r.Register<Level5::LevelStartStory, LevelStoryBase>();
    // the level test scene
    r.Register<LevelTest::GameViewController, BaseGameViewController>();
    r.Register<LevelTest::GameUIController, BaseGameUIController>();
    r.Register<LevelTest::LevelPageManager, GamePageManager>();
    r.Register<LevelTest::LevelStartStory, LevelStoryBase>();
    r.Register<LevelTest::LevelFinishStory, LevelStoryBase>();
}
