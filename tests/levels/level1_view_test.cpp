// Level 1's view controller on its real scene: the eye wash's short scene before the tool counts,
// the shared praise counter, and finishing every tool at once, which plays the finish story and
// ends the level.
#include "tests/levels/scene_play_fixture.h"

#include "core/loading.h"
#include "core/unlock_manager.h"
#include "engine/data/scene_manager.h"
#include "levels/level1/level1.h"
#include "sdk/ads_manager.h"
#include "tools/ui_tool_complete_check.h"

namespace {
using namespace engine;
using View = Level1::GameViewController;

// Each test starts on a freshly loaded Level1 with its start story skipped and the tool bar
// settled, so the handlers can be called directly instead of playing up to them by touch.
class Level1View : public flowtest::ScenePlayTest {
protected:
    void SetUp() override {
        E();
        // Made before the level loads because the level's stories ask it for interstitials.
        AdsManager::Instance();
        ASSERT_TRUE(SceneManager::Of(E()).LoadNow("Level1"));
        E().Step();
        view = Level1::LevelPageManager::Instance->gameViewController;
        ASSERT_TRUE(view && view->startStory);
        box = view->startStory->bottomText;
        E().StepSeconds(0.5);
        view->startStory->SkipAll();
        E().StepSeconds(3);  // the tool bar is in
    }
    UIToolCompleteCheck& Check(size_t i) const { return *view->tools[i]->GetComponent<UIToolCompleteCheck>(); }
    Transform& Anim(const char* name) const { return *view->gaming->Find(name); }
    // Counts the audio manager's children, one for each sound it holds; before the manager exists
    // the count is 0.
    static int SoundsStarted() {
        Ref<GameObject> manager = GameObject::Find("[AudioManager]");
        return manager ? manager->transform().childCount() : 0;
    }
    // Which of `calls` calls of a praise handler spoke.
    std::vector<bool> Spoken(void (View::*praise)(), int calls) {
        std::vector<bool> spoke;
        for (int call = 0; call < calls; ++call) {
            // No frame is stepped between the two counts, so a rise can only come from the
            // handler's own call.
            const int before = SoundsStarted();
            (view.get()->*praise)();
            spoke.push_back(SoundsStarted() > before);
        }
        return spoke;
    }

    Ref<View> view;
};

TEST_F(Level1View, TheEyeWashCountsOnlyAfterItsSixSecondScene) {
    view->OnEyewashDone();
    // Touch goes off at once, while the tool is marked complete only at the end.
    EXPECT_FALSE(Check(View::kEyewash).touchEnable);
    EXPECT_EQ(Anim("anim1").localScale().x, 1);
    EXPECT_EQ(Anim("anim1").GetComponent<SkeletonAnimation>()->timeScale, 1);
    // The checks fall just beside each change, in seconds since the call: 2.05 for the swap to
    // anim2, 4.10 for the voice, 5.95 and 6.05 on either side of the scene's end at 6, and 7.90
    // for the mark.
    E().StepSeconds(2.05);
    EXPECT_EQ(Anim("anim1").localScale().x, 0);
    EXPECT_EQ(Anim("anim2").localScale().x, 1);
    E().StepSeconds(2.05);
    EXPECT_TRUE(Sounding("Vo/22"));
    E().StepSeconds(1.85);
    EXPECT_EQ(Anim("anim2").localScale().x, 1);
    E().StepSeconds(0.1);
    EXPECT_EQ(Anim("anim2").localScale().x, 0);
    EXPECT_FALSE(Check(View::kEyewash).Complete());
    E().StepSeconds(1.85);  // the done sequence's mark
    EXPECT_TRUE(Check(View::kEyewash).Complete());
}

TEST_F(Level1View, BothPraisesShareOneCounter) {
    // This praise speaks on every second call, the other one on two calls out of three.
    EXPECT_EQ(Spoken(&View::OnGoodfMusic, 4), (std::vector<bool>{true, false, true, false}));
    // The counter is shared, so without this reset the next pattern could start partway through
    // its cycle.
    view->goodMusicIndex = 0;
    EXPECT_EQ(Spoken(&View::OnGoodffMusic, 6), (std::vector<bool>{true, true, false, true, true, false}));
}

TEST_F(Level1View, AllToolsAtOnceEndTheLevelThroughItsFinishStory) {
    // Compared as a difference, so the test holds whatever the count was before.
    const int completions = UnlockManager::instance().GetLvCompleteCount();
    view->OkAll();
    E().StepSeconds(1.85);
    // Relies on the tool constants being consecutive indices from kCrystal to kMagic.
    for (size_t i = View::kCrystal; i <= View::kMagic; ++i) EXPECT_TRUE(Check(i).Complete()) << i;
    EXPECT_TRUE(view->gaming->gameObject().activeSelf());
    E().StepSeconds(1.5);  // the finish sequence's first wait
    EXPECT_FALSE(view->gaming->gameObject().activeSelf());
    EXPECT_TRUE(view->finishStory->gameObject().activeSelf());
    for (int line = 1; line <= 5; ++line) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(E().StepUntil([&] { return Sounding("Vo/l1_finish_" + std::to_string(line)); }, 120));
        NextLine();
    }
    // The completion is counted by the last line's tap, before the map starts loading.
    EXPECT_EQ(UnlockManager::instance().GetLvCompleteCount(), completions + 1);
    E().StepSeconds(2.1);
    ASSERT_TRUE(Loading::current);
    EXPECT_EQ(Loading::current->nextScene, "MapPage");
}

}  // namespace
