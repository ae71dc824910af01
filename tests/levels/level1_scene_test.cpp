// Level 1 played as a child would, by injected taps, drags and rubs on the stepped clock: the start
// story line by line, the tool bar, the crystal mini-game from its first stone to the rising
// crystal, the little fish's centre story it brings, and the next tool in order opening its own
// mini-game. The whole level to its finish is played in the playthrough test.
#include "tests/levels/scene_play_fixture.h"

#include "core/block_layer.h"
#include "engine/data/scene_manager.h"
#include "levels/level1/level1.h"
#include "levels/level1/level_stories.h"
#include "minigames/make_contactlenses_popup.h"
#include "minigames/make_crystal_popup.h"
#include "sdk/ads_manager.h"
#include "tools/ui_tool_complete_check.h"

namespace {
using namespace engine;

class Level1Scene : public flowtest::ScenePlayTest {
protected:
    void SetUp() override {
        E();
        AdsManager::Instance();  // the stories ask it for interstitials; the game makes it before the levels
        ASSERT_TRUE(SceneManager::Of(E()).LoadNow("Level1"));
        E().Step();
        page = Level1::LevelPageManager::Instance;
        ASSERT_TRUE(page && page->gameViewController && page->uiController);
        view = page->gameViewController;
        ui = page->uiController;
        ASSERT_TRUE(view->startStory);
        box = view->startStory->bottomText;
        ASSERT_TRUE(box);
    }
    const Transform& Tool(size_t i) const { return view->tools[i]->transform(); }
    UIToolCompleteCheck& Check(size_t i) const { return *view->tools[i]->GetComponent<UIToolCompleteCheck>(); }
    // Plays a story's lines: each voice sounds, then its next button is tapped.
    void PlayLines(const std::string& voicePrefix, int lines) {
        for (int line = 1; line <= lines; ++line) {
            SCOPED_TRACE(voicePrefix + std::to_string(line));
            ASSERT_TRUE(E().StepUntil([&] { return Sounding(voicePrefix + std::to_string(line)); }, 120));
            NextLine();
        }
    }
    void BarIn() {
        ASSERT_TRUE(E().StepUntil([&] { return BlockLayer::blocks().empty() && ui->firstBar->gameObject().activeSelf(); },
                                  60 * 5));
        E().StepSeconds(0.6);
    }
    // The crystal mini-game, played to its end by touch.
    void PlayCrystal(MakeCrystalPopup& popup);

    Ref<Level1::LevelPageManager> page;
    Ref<Level1::GameViewController> view;
    Ref<Level1::GameUIController> ui;
};

void Level1Scene::PlayCrystal(MakeCrystalPopup& game) {
    Ref<MakeCrystalPopup> popup(game);
    // Eight stones tapped away, the tap hint on the next one each time.
    ASSERT_TRUE(E().StepUntil([&] { return popup->handClickTip->gameObject().activeSelf(); }, 120));
    for (Transform* stone : popup->stones->transform().children()) {
        EXPECT_NEAR(popup->handClickTip->position().x, stone->position().x, 1e-3);
        TapAt(*stone);
    }
    EXPECT_EQ(popup->getIndex, MakeCrystalPopup::kStones);
    // The tray comes in with the stove; eight stones dragged into it.
    ASSERT_TRUE(E().StepUntil([&] { return popup->handTip->gameObject().activeSelf(); }, 60 * 3));
    const Vec2 stove = ScreenOf(popup->stove->transform());
    Transform* tray = popup->canvasButtom->transform().Find("toolUI");
    for (Transform* stone : tray->children()) {
        DragTo(*stone, stove);
        E().StepSeconds(0.7);
    }
    EXPECT_EQ(popup->hoverIndex, MakeCrystalPopup::kStones);
    // The wand comes in and is rubbed over the stove until its magic is full.
    ASSERT_TRUE(E().StepUntil([&] { return popup->magicTool->transform().localScale().x > 0.99f; }, 60 * 3));
    E().StepSeconds(0.8);
    const Vec2 wand = ScreenOf(popup->magicTool->transform());
    in().Press(wand);
    in().NextFrame();
    Walk(wand, stove, 12);
    Rub(stove, 300);
    in().Release(stove);
    Play();
    EXPECT_GE(popup->magicV, 1.0f);
    E().StepSeconds(1);
    EXPECT_NEAR(popup->magicTool->transform().localPosition().x, 850, 1);  // back home, then sent out
    // The star lights the fire; the crystal grows and takes three taps.
    ASSERT_TRUE(E().StepUntil([&] { return popup->handClickTip->gameObject().activeSelf(); }, 60));
    TapAt(popup->starBtn->transform());
    EXPECT_TRUE(Sounding("Sounds/fire"));
    for (int tap = 1; tap <= MakeCrystalPopup::kCrystalTaps; ++tap) {
        SCOPED_TRACE(tap);
        ASSERT_TRUE(E().StepUntil([&] { return popup->handClickTip->gameObject().activeSelf(); }, 60 * 5));
        TapAt(popup->crystal->transform());
        EXPECT_EQ(popup->showClickIndex, tap);
        EXPECT_TRUE(Sounding("magic/place" + std::to_string(tap)));
    }
}

TEST_F(Level1Scene, TheStartStoryTheToolBarAndTheCrystalPlayByTouch) {
    // The five tools are wired by name; only the first one takes touches, they go in order.
    EXPECT_EQ(view->allToolsDic.size(), 5u);
    EXPECT_EQ(view->checkTools.size(), 5u);
    EXPECT_TRUE(view->allToolsDic.contains("CrystalTool"));
    EXPECT_TRUE(view->useToolInOrder);

    // The start story: each line's voice and subtitle (Mia on one side, Hoot and Finn on the
    // other), then the next button.
    const bool rightLayout[] = {true, false, false, false, true};
    for (int line = 1; line <= 5; ++line) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(E().StepUntil([&] { return Sounding("Vo/l1_start_" + std::to_string(line)); }, 120));
        EXPECT_EQ(box->rightLayout(), rightLayout[line - 1]);
        E().StepSeconds(1);
        EXPECT_FALSE(box->bottomText->text().empty());
        EXPECT_FALSE(NextShown());  // not before the voice has played
        NextLine();
    }
    EXPECT_FALSE(view->startStory);  // the start story removed itself
    EXPECT_TRUE(view->gaming->gameObject().activeSelf());

    // The tool bar slides in, then its five icons one after another, 0.1 s apart.
    RectTransform& bar = *ui->firstBar;
    const std::vector<float> moved = IconSlideStarts(bar, 5);
    EXPECT_NEAR(moved[0], 0.85, 0.05);
    for (int i = 1; i < 5; ++i) EXPECT_NEAR(moved[i] - moved[i - 1], 0.1, 1.5 / 60) << i;
    BarIn();
    EXPECT_NEAR(bar.anchoredPosition().x, 85, 0.5);

    // A tool out of order takes no touch.
    TapAt(Tool(Level1::GameViewController::kConch));
    E().StepSeconds(1);
    EXPECT_FALSE(FindObjectOfType<BasePopUp>());

    // The crystal opens its mini-game, which is played to its end, closes and marks the tool done.
    TapAt(Tool(Level1::GameViewController::kCrystal));
    EXPECT_TRUE(Sounding("Vo/12"));
    Ref<MakeCrystalPopup> popup = FindObjectOfType<MakeCrystalPopup>();
    ASSERT_TRUE(popup);
    PlayCrystal(*popup);
    ASSERT_TRUE(E().StepUntil([&] { return !popup; }, 60 * 5));
    ASSERT_TRUE(E().StepUntil([&] { return Check(Level1::GameViewController::kCrystal).Complete(); }, 60 * 3));
    EXPECT_TRUE(Check(Level1::GameViewController::kContactlenses).touchEnable);  // the next in order
    // Until the centre story has the screen, the next tool takes no touch.
    TapAt(Tool(Level1::GameViewController::kContactlenses));
    E().StepSeconds(0.5);
    EXPECT_FALSE(FindObjectOfType<BasePopUp>());

    // The crystal's light brings the centre story: the tools step aside, the fish tells his tale
    // and swims off to his mum, and the tools come back.
    auto* center = static_cast<Level1::CenterStoryView*>(view->centerStory.get());
    ASSERT_TRUE(E().StepUntil([&] { return center->gameObject().activeSelf(); }, 60 * 3));
    EXPECT_FALSE(view->gaming->gameObject().activeSelf());
    PlayLines("Vo/l1_centre_", 10);
    EXPECT_EQ(center->anim1->transform().localScale().x, 0);
    EXPECT_EQ(center->anim2->transform().localScale().x, 1);
    EXPECT_TRUE(Sounding("Sounds/swim"));
    E().StepSeconds(Level1::CenterStoryView::kClosingSceneSeconds + 0.1);
    EXPECT_FALSE(center->gameObject().activeSelf());
    EXPECT_TRUE(view->gaming->gameObject().activeSelf());
    BarIn();

    // The next tool in order opens the contact lenses' mini-game.
    TapAt(Tool(Level1::GameViewController::kContactlenses));
    E().StepSeconds(1);
    EXPECT_TRUE(FindObjectOfType<MakeContactlensesPopup>());
    int errors = 0;
    for (const auto& entry : log.entries()) errors += entry.level == LogLevel::Error;
    EXPECT_EQ(errors, 0) << log.Dump();
    EXPECT_FALSE(log.Contains("Sound not found")) << log.Dump();
}

}  // namespace
