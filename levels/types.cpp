#include "levels/types.h"

#include "engine/data/bind.h"
#include "levels/audio_helper.h"
#include "levels/base_game_ui_controller.h"
#include "levels/base_game_view_controller.h"
#include "levels/bottom_text.h"
#include "levels/level_story_base.h"
#include "levels/level1/level1.h"
#include "levels/level_test/level_test.h"
#include "levels/sound_time_line_player.h"

void RegisterLevelsGameTypes() {
    engine::Registry& r = engine::Registry::Get();
    r.Register<BaseGameViewController, BaseView>();
    r.Register<BaseGameUIController, engine::Component>();
    // the story player, its voice-over player and its subtitle box
    r.Register<LevelStoryBase, engine::Component>();
    r.Register<SoundTimeLinePlayer, engine::Component>();
    r.Register<AudioHelper, engine::Component>();
    r.Register<BottomText, engine::Component>();
    // the level test scene
    r.Register<Level1::GameViewController, BaseGameViewController>();
    r.Register<Level1::GameUIController, BaseGameUIController>();
    r.Register<Level1::LevelPageManager, GamePageManager>();
    r.Register<LevelTest::GameViewController, BaseGameViewController>();
    r.Register<LevelTest::GameUIController, BaseGameUIController>();
    r.Register<LevelTest::LevelPageManager, GamePageManager>();
    r.Register<LevelTest::LevelStartStory, LevelStoryBase>();
    r.Register<LevelTest::LevelFinishStory, LevelStoryBase>();
}
