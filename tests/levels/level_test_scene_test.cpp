// The level test scene played as a child would, by injected taps and drags on the stepped clock:
// the start story line by line with voices, subtitles and the next button, the tool bar sliding in
// with its icons 0.1 s apart, the five tools (three dragged onto the garden, the bell tapped, the
// jar's mini-game played through), the finish story and the level's completion.
#include "tests/levels/scene_play_fixture.h"

#include "core/audio_manager.h"
#include "core/block_layer.h"
#include "core/loading.h"
#include "core/unlock_manager.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input_injector.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_util.h"
#include "levels/audio_helper.h"
#include "levels/level_test/level_test.h"
#include "minigames/make_stars_popup.h"

namespace {
using namespace engine;

class LevelTestScene : public flowtest::ScenePlayTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("LevelTest"));
        E().Step();
        page = LevelTest::LevelPageManager::Instance;
        ASSERT_TRUE(page && page->gameViewController && page->uiController);
        view = page->gameViewController;
        ui = page->uiController;
        box = view->startStory->bottomText;
        ASSERT_TRUE(box);
    }
    const Transform& Tool(size_t i) const { return view->tools[i]->transform(); }
    bool Done(size_t i) const { return view->tools[i]->GetComponent<UIToolCompleteCheck>()->Complete(); }
    Ref<LevelTest::LevelPageManager> page;
    Ref<LevelTest::GameViewController> view;
    Ref<LevelTest::GameUIController> ui;
};

TEST_F(LevelTestScene, TheWholeLevelPlaysByTouch) {
    const int completions = UnlockManager::instance().GetLvCompleteCount();
    // The tools are wired by name while the scene is created.
    EXPECT_EQ(view->allToolsDic.size(), 5u);
    EXPECT_EQ(view->checkTools.size(), 5u);
    EXPECT_TRUE(view->allToolsDic.contains("WandTool"));

    // The start story: each line's voice and subtitle, then the next button.
    const char* voices[] = {"Vo/lt_start_1", "Vo/lt_start_2", "Vo/lt_start_3", "Vo/lt_start_4"};
    const bool rightLayout[] = {true, false, true, false};
    for (int line = 0; line < 4; ++line) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(E().StepUntil([&] { return Sounding(voices[line]); }, 120));
        EXPECT_EQ(box->rightLayout(), rightLayout[line]);
        E().StepSeconds(1);
        EXPECT_FALSE(box->bottomText->text().empty());  // typing
        EXPECT_FALSE(NextShown());                      // not before the voice has played
        NextLine();
    }
    EXPECT_FALSE(view->startStory);  // the start story removed itself
    EXPECT_TRUE(view->gaming->gameObject().activeSelf());

    // The tool bar: it slides in, then its icons one after another, 0.1 s apart.
    RectTransform& bar = *ui->firstBar;
    EXPECT_TRUE(bar.gameObject().activeSelf());
    const std::vector<float> moved = IconSlideStarts(bar, 5);
    EXPECT_NEAR(moved[0], 0.85, 0.05);
    for (int i = 1; i < 5; ++i) EXPECT_NEAR(moved[i] - moved[i - 1], 0.1, 1.5 / 60) << i;
    E().StepSeconds(1.5);
    EXPECT_NEAR(bar.anchoredPosition().x, 85, 0.5);
    EXPECT_TRUE(BlockLayer::blocks().empty());
    EXPECT_TRUE(ui->handTip->gameObject().activeSelf());  // the way to the sleepy star

    // Three drag tools onto the garden.
    const char* targets[] = {"GameView/Gaming/SleepyStar", "GameView/Gaming/FlowerBud", "GameView/Gaming/LampPost"};
    const size_t dragTools[] = {0, 1, 4};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(targets[k]);
        DragTo(Tool(dragTools[k]), ScreenOf(GameObject::Find(targets[k])->transform()));
        EXPECT_TRUE(view->awake[dragTools[k]]->activeSelf());
        E().StepSeconds(2);
        EXPECT_TRUE(Done(dragTools[k]));
    }
    // The bell is tapped.
    in().Tap(ScreenOf(Tool(2)));
    Play();
    E().StepSeconds(2);
    EXPECT_TRUE(Done(2));

    // The jar opens its mini-game: three stars to tap, then the wand rubbed on the jar.
    in().Tap(ScreenOf(Tool(3)));
    Play();
    Ref<MakeStarsPopup> popup = FindObjectOfType<MakeStarsPopup>();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(E().StepUntil([&] { return popup->handClickTip->gameObject().activeSelf(); }, 240));
    for (Transform* star : popup->stars->transform().children()) {
        in().Tap(ScreenOf(*star));
        Play();
    }
    EXPECT_EQ(popup->caught, 3);
    ASSERT_TRUE(E().StepUntil([&] { return popup->handTip->gameObject().activeSelf(); }, 120));
    const Vec2 jar = ScreenOf(popup->jar->transform());
    const Vec2 wand = ScreenOf(popup->wand->transform());
    in().Press(wand);
    in().NextFrame();
    Walk(wand, jar, 12);
    Rub(jar, 40);
    in().Release(jar);
    Play();
    EXPECT_GE(popup->glowV, 1.0f);
    ASSERT_TRUE(E().StepUntil([&] { return !popup; }, 60 * 5));  // finished, closed
    E().StepSeconds(2);
    EXPECT_TRUE(Done(3));

    // Five done: the finish story, then the level's completion and the way to the map.
    ASSERT_TRUE(E().StepUntil([&] { return Sounding("Vo/lt_finish_1"); }, 60 * 5));
    EXPECT_FALSE(ui->firstBar->gameObject().activeSelf());
    NextLine();
    NextLine();
    EXPECT_EQ(UnlockManager::instance().GetLvCompleteCount(), completions + 1);
    E().StepSeconds(2.1);
    ASSERT_TRUE(Loading::current);
    EXPECT_EQ(Loading::current->nextScene, "MapPage");
    // The map is not in the game yet: the overlay says so and the player stays.
    int errors = 0;
    for (const auto& entry : log.entries())
        errors += entry.level == LogLevel::Error &&
                  entry.text.find("\"MapPage\" is not in the build list") == std::string::npos;
    EXPECT_EQ(errors, 0) << log.Dump();
    EXPECT_FALSE(log.Contains("Sound not found")) << log.Dump();
}

}  // namespace
