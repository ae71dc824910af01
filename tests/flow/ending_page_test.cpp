// The ending on the game's real data, reached from the map with every stop open: the final story
// played by the next button, the magic that clears the cloud, the slideshow watched or skipped,
// the interstitial request, one more completion counted and the way back to the map.
#include "map_fixture.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "core/audio_manager.h"
#include "core/block_layer.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/data/resources.h"
#include "levels/level6/level6.h"
#include "platform/platform_services.h"
#include "sdk/ads_loading_layer.h"
#include "sdk/ads_manager.h"
#include "sdk/global_manager.h"

namespace {
using namespace engine;

// The gestures that play the ending, for the test and the autoplay bot.
//   Final story: each time the subtitle box's next button ("Canvas/StoryNext", bottom right) has
//     popped in, tap its centre; five lines, five taps. After the third tap the friends' magic
//     plays for 8 s before the fourth line.
//   Slideshow: no touch (it plays its five pages), or tap "SkipNextBtn" (bottom right) once it
//     has grown in, about 5 s after the slideshow starts.
//   The map comes back by itself 1 s after the slideshow ends.
class EndingPageTest : public maptest::MapTest {
protected:
    void SetUp() override {
        phone = std::make_unique<platform::DemoDevice>(platform::MakeDemoDevice(dataDir()));
        platform::InstallSimulatedDevice(E(), phone->device, phone->adverts);
        AdsManager::Instance();  // as the launch leaves them
        GlobalManager::Instance();
    }
    static Ref<FinishGameViewController> View6() {
        Ref<Level6::FinishPageManager> page = Level6::FinishPageManager::Instance;
        return page ? page->gameViewController : nullptr;
    }
    static Ref<BottomText> Box() { return FindObjectOfType<BottomText>(); }
    static bool NextShown() {
        Ref<BottomText> box = Box();
        return box && box->btnNext && box->nextClickable() && box->btnNext->transform().localScale().x > 0.49f;
    }
    // Final story: taps the next button each time it has popped in, until the story is over;
    // `eachFrame` looks on. Returns the taps.
    int PlayFinalStory(const std::function<void()>& eachFrame) {
        Ref<Level6::LevelStartStory> story = View6()->story;
        int taps = 0;
        while (story && taps < 10) {
            auto ready = [&] {
                eachFrame();
                return NextShown() || !story;
            };
            if (!E().StepUntil(ready, 60 * 20) || !story) break;
            TapUi(Box()->btnNext->transform());
            ++taps;
        }
        return taps;
    }
    // Slideshow skip: taps its skip button once it has grown in.
    void SkipSlideshow(SummaryDisplayUI& show) {
        Transform& skip = show._btnSkip->transform();
        ASSERT_TRUE(E().StepUntil([&] { return skip.localScale().x >= 0.999f; }, 60 * 10));
        TapUi(skip);
    }
    bool MapLoading() const { return Loading::current && Loading::current->nextScene == "MapPage"; }
    static bool Sounded(const std::vector<std::string>& heard, const std::string& path) {
        return std::find(heard.begin(), heard.end(), path) != heard.end();
    }
    // The sounds playing now, by path.
    static std::vector<std::string> SoundsNow() {
        std::vector<std::string> out;
        for (Transform* child : AudioManager::Instance().transform().children()) out.push_back(child->name());
        return out;
    }

    // From the map to the ending and back, watching or skipping the slideshow.
    void VisitEnding(bool skipSlideshow) {
        OpenMap();
        Settle();
        TapSign(6);
        WalkUntilTheLoad();
        ASSERT_TRUE(Loading::current);
        EXPECT_EQ(Loading::current->nextScene, "Level6");
        ASSERT_TRUE(ArriveAt("Level6"));
        Ref<FinishGameViewController> view = View6();
        ASSERT_TRUE(view && view->story && view->nextUI && view->pao);
        EXPECT_EQ(Level6::FinishPageManager::Instance->currentLevelIndex, 6);
        Ref<SummaryDisplayUI> show = view->nextUI;
        ParticleSystem& pao = *view->pao;
        EXPECT_FALSE(show->gameObject().activeSelf()) << "the slideshow waits for the story";
        EXPECT_TRUE(pao.isEmitting());

        // The final story, with the magic scene before its fourth line.
        Ref<SkeletonAnimation> mia = view->story->GetComponentInChildren<SkeletonAnimation>();
        std::vector<std::string> heard, played;
        auto note = [&] {
            for (const std::string& s : SoundsNow())
                if (!Sounded(heard, s)) heard.push_back(s);
            if (mia && mia->state() && mia->state()->GetCurrent(0)) {
                const std::string name = mia->state()->GetCurrent(0)->animationName();
                if (played.empty() || played.back() != name) played.push_back(name);
            }
        };
        EXPECT_EQ(PlayFinalStory(note), 5);
        EXPECT_FALSE(view->story) << "the story removed itself";
        for (const char* voice : {"Vo/end_1", "Vo/end_2", "Vo/end_3", "Vo/end_4", "Vo/end_5"})
            EXPECT_TRUE(Sounded(heard, voice)) << voice;
        EXPECT_TRUE(Sounded(heard, "Sounds/marina_magic"));
        EXPECT_TRUE(Sounded(heard, "Sounds/mia"));
        auto at = [&](const char* name) { return std::find(played.begin(), played.end(), name) - played.begin(); };
        EXPECT_LT(at("m_mia"), at("152_1")) << "Mia casts, then jumps for joy";
        EXPECT_LT(at("152_1"), static_cast<long>(played.size()));

        // The slideshow with its own music; the story's sparkles stop.
        ASSERT_TRUE(show && show->gameObject().activeSelf());
        EXPECT_FALSE(pao.isEmitting());
        Ref<AudioSource> music = AudioManager::Instance().musicSource();
        ASSERT_TRUE(music && music->clip);
        EXPECT_EQ(music->clip, Resources::Load<AudioClip>("Sounds/summary_music"));
        double endedAt = -1;
        show->OnFinished.Add([&] { endedAt = Now(); });
        show->OnSkiped.Add([&] { endedAt = Now(); });
        if (skipSlideshow) SkipSlideshow(*show);
        ASSERT_TRUE(E().StepUntil([&] { return endedAt >= 0; }, 60 * 90));
        EXPECT_EQ(show->soundIndex, skipSlideshow ? 1 : 5);

        // The interstitial request, then the map 1 s after the end.
        E().Step();
        EXPECT_TRUE(FindObjectOfType<AdsLoadingLayer>()) << "an interstitial is ready: its blocker shows";
        ASSERT_TRUE(E().StepUntil([&] { return MapLoading(); }, 60 * 3));
        EXPECT_NEAR(Now() - endedAt, 1, 2.0 / 60);
        ASSERT_TRUE(ArriveAt("MapPage"));
    }

    std::unique_ptr<platform::DemoDevice> phone;
};

TEST_F(EndingPageTest, EachVisitCountsOneCompletionAndLeavesTheMapOpenAsItWas) {
    Progress(/*open*/ 6, /*chosen*/ 5, /*completions*/ 4, /*rated*/ 1);

    VisitEnding(/*skipSlideshow*/ false);
    EXPECT_EQ(Prefs::GetInt("UnlockMapLevel", 0), 6);
    EXPECT_EQ(Prefs::GetInt("lv_complete_count", 0), 5);
    EXPECT_EQ(Prefs::GetInt("CurrentLv", 0), 6);

    VisitEnding(/*skipSlideshow*/ true);
    EXPECT_EQ(Prefs::GetInt("UnlockMapLevel", 0), 6);
    EXPECT_EQ(Prefs::GetInt("lv_complete_count", 0), 6);
    EXPECT_FALSE(log.Contains("Sound not found")) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

}  // namespace
