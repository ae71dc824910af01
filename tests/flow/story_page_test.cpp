// The opening story page on the game's real data: reached from the home page by Play, its voiced
// slideshow watched to the end or skipped by touch, then the map; the page's own skip button, and
// the page's streaming pictures.
#include "tests/flow/home_fixture.h"

#include "core/pages/map_page_manager.h"
#include "engine/data/asset.h"
#include "engine/data/resources.h"
#include "engine/ui/image.h"
#include "levels/audio_helper.h"
#include "levels/story_page_manager.h"
#include "levels/summary_display_ui.h"

namespace {
using namespace engine;

// The gestures that play the opening story page, for the test and the autoplay bot.
//   Watch: no touch at all; the slideshow plays its pages and the page leaves for the map.
//   Skip:  wait until the slideshow's "SkipNextBtn" has grown in (about 5 s after the page
//          starts), then tap its centre once; the map loads at once.
class StoryPageTest : public flowtest::HomeFlowTest {
protected:
    // Home page, Play, and the story page once its overlay is gone.
    Ref<StoryPageManager> ReachStoryPage() {
        EXPECT_TRUE(ReachHomePage());
        StepPastIntro();
        Tap("Play");
        E().StepUntil([] { return SceneManager::GetActiveScene().name == "StoryPage" && !Loading::current; }, 60 * 20);
        return StoryPageManager::Instance;
    }
    Ref<SummaryDisplayUI> Slideshow() const { return StoryPageManager::Instance->prevSmDisplay; }
    static bool Sounding(const std::string& path) { return Effects(path) > 0; }
    static bool Typing() { return AudioManager::Instance().trackCount() > 0; }
    bool MapLoading() const { return Loading::current && Loading::current->nextScene == "MapPage"; }

    // Skip: taps the slideshow's skip button once it has grown in.
    void TapSlideshowSkip() {
        Transform& skip = Slideshow()->_btnSkip->transform();
        ASSERT_TRUE(E().StepUntil([&] { return skip.localScale().x >= 0.999f; }, 60 * 10));
        Tap(skip);
    }
    // Runs the transition until the map's page has removed the overlay.
    bool ArriveAtMap() {
        return E().StepUntil([] { return SceneManager::GetActiveScene().name == "MapPage" && !Loading::current; },
                             60 * 20);
    }
};

TEST_F(StoryPageTest, TheStoryIsWatchedToTheEndAndTheMapFollows) {
    Ref<StoryPageManager> page = ReachStoryPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->btnSkip->transform().localScale(), Vec3(0, 0, 0)) << "the page's own skip waits hidden";
    Ref<SummaryDisplayUI> show = Slideshow();
    ASSERT_TRUE(show && show->gameObject().activeSelf());
    const size_t pages = show->displayStrings.size();
    ASSERT_EQ(pages, 5u);

    // Each page speaks its voice and types its text.
    std::vector<bool> heard(pages, false);
    double finishedAt = -1;
    show->OnFinished.Add([&] { finishedAt = Now(); });
    ASSERT_TRUE(E().StepUntil([&] {
        for (size_t i = 0; i < pages; ++i)
            if (Sounding("Vo/story_" + std::to_string(i + 1))) heard[i] = true;
        return MapLoading();
    }, 60 * 120));
    for (size_t i = 0; i < pages; ++i) EXPECT_TRUE(heard[i]) << "page " << i + 1;
    EXPECT_EQ(show->_nextText->text(), show->displayStrings.back());
    EXPECT_NEAR(Now() - finishedAt, 0, 1e-9) << "the map is asked for at once";
    EXPECT_EQ(Loading::current->delay, 0);
    EXPECT_FALSE(AudioHelper::Exists());
    EXPECT_FALSE(Typing());

    ASSERT_TRUE(ArriveAtMap());
    EXPECT_TRUE(FindObjectOfType<MapPageViewController>());
    EXPECT_FALSE(log.Contains("Sound not found")) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(StoryPageTest, TheSlideshowsSkipButtonLeavesAtOnceAndSilencesThePage) {
    ASSERT_TRUE(ReachStoryPage());
    Ref<SummaryDisplayUI> show = Slideshow();
    TapSlideshowSkip();
    ASSERT_TRUE(MapLoading()) << "a skip loads the map without waiting";
    EXPECT_EQ(show->soundIndex, 1) << "skipped during the first page";
    E().Step();
    EXPECT_FALSE(Sounding("Vo/story_1"));
    EXPECT_FALSE(Typing());
    EXPECT_FALSE(AudioHelper::Exists());
    ASSERT_TRUE(ArriveAtMap());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(StoryPageTest, ThePagesOwnSkipStopsTheSlideshowBeforeTheLoad) {
    Ref<StoryPageManager> page = ReachStoryPage();
    ASSERT_TRUE(page);
    Ref<SummaryDisplayUI> show = Slideshow();
    E().StepSeconds(5);  // the first page speaks and types
    ASSERT_TRUE(Sounding("Vo/story_1"));
    ASSERT_TRUE(Typing());

    page->ShowSkip();
    E().StepSeconds(0.6);
    ASSERT_TRUE(page->btnSkip->raycastTarget()) << "it takes taps once it has grown";
    Tap(page->btnSkip->transform());
    EXPECT_FALSE(page->btnSkip->raycastTarget()) << "no second tap";
    EXPECT_FALSE(MapLoading());
    E().StepSeconds(0.5);
    EXPECT_FALSE(MapLoading()) << "the page's skip waits 0.6 s";
    ASSERT_TRUE(E().StepUntil([&] { return MapLoading(); }, 10));

    // Nothing of the slideshow goes on into the load: its voice, its typing, its next pages.
    const std::string typed = show->_nextText->text();
    const int index = show->soundIndex;
    E().Step();
    int frames = 0;
    for (; show && frames < 60 * 10; ++frames) {
        EXPECT_FALSE(Sounding("Vo/story_" + std::to_string(index))) << frames;
        EXPECT_FALSE(Typing()) << frames;
        EXPECT_EQ(show->soundIndex, index) << frames;
        EXPECT_EQ(show->_nextText->text(), typed) << frames;
        if (HasFailure()) break;
        E().Step();
    }
    EXPECT_GT(frames, 30) << "the page stays on screen while the overlay comes in";
    ASSERT_TRUE(ArriveAtMap());
}

TEST_F(StoryPageTest, APagePictureFreesOnlyWhatThePageFetched) {
    Ref<StoryPageManager> page = ReachStoryPage();
    ASSERT_TRUE(page);
    auto picture = page->gameView->gameObject().AddComponent<RawImage>();
    auto packaged = Resources::Load<Texture2D>("StoryPage/bg");
    ASSERT_TRUE(packaged);
    picture->SetTexture(packaged);
    std::vector<std::shared_ptr<Texture2D>> got;
    auto keep = [&](std::shared_ptr<Texture2D> t) { got.push_back(t); };

    page->StartRoutine(page->LoadSpriteAndReplace("Home/logo.png", picture, keep));
    E().StepFrames(3);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0]);
    EXPECT_TRUE(Alive(packaged)) << "a packaged picture is shared: it is only taken off";
    EXPECT_EQ(picture->texture(), got[0]);

    page->StartRoutine(page->LoadSpriteAndReplace("comm/openBook.png", picture, keep));
    E().StepFrames(3);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(Alive(got[0])) << "the page's own picture is freed";
    EXPECT_EQ(picture->texture(), got[1]);
}

}  // namespace
