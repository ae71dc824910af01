// The voiced slideshow on a small canvas built in code: page voices of chosen lengths written as
// silent sound files, its timing from the start to the end, a skip by touch, a missing voice, and
// the streaming pictures it puts on the strip.
#include "tests/levels/level_fixture.h"

#include "core/audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/data/asset.h"
#include "engine/data/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"
#include "levels/summary_display_ui.h"
#include "tests/engine/audio_test_sounds.h"
#include "ui/ui_touch_scale.h"

namespace {
using namespace engine;

// Builds the slideshow in code and steps time by hand, so page starts and ends can be compared
// with sums of voice lengths. The first page begins 3.5 s after Show(), and a page lasts as long
// as its voice plus 0.8 s. A test writes the voices it needs, then calls MakeSlideshow() and
// StartShow() and steps; the noted times count from StartShow(). The picture test leaves
// StartShow() out and runs the load routine alone.
class SummaryDisplayTest : public leveltest::LevelTest {
protected:
    // A page voice "Vo/sum_<page>" lasting `seconds`.
    void Voice(int page, float seconds) {
        // The sample count follows from the length at 8000 samples a second: a 4 s voice gets
        // 32000.
        WriteFile("Resources/Vo/sum_" + std::to_string(page) + ".wav",
                  audiotest::WavBytes(16, 1, 8000, static_cast<int>(seconds * 8000)));
    }
    // The slideshow with its mask, text panel, picture strip and skip button, and an owner that
    // notes when each end was raised.
    void MakeSlideshow(std::vector<std::string> pages) {
        MakeLevel();
        // None of the component's mask, text, strip or button fields is set here, yet the tests
        // read them, so it takes its parts from this tree. Names and nesting therefore matter, and
        // the parts are built before the component is added.
        RectTransform& root = Rect("Summary", {0, 0}, {1024, 768});
        Img("Mask", {0, 0}, {1024, 768}, Color::Black(), &root).gameObject().SetActive(false);
        Image& panel = Img("TextBG", {0, 0}, {800, 580}, Color::White(), &root);
        panel.gameObject().SetActive(false);
        Rect("Display", {0, 90}, {0, 0}, panel.rectTransform().AsRect());
        Rect("Text", {0, -195}, {720, 150}, &panel.rectTransform()).gameObject().AddComponent<Text>();
        Image& skip = Img("SkipNextBtn", {400, -330}, {150, 72}, Color::White(), &root);
        skip.gameObject().AddComponent<UITouchScale>();
        show = root.gameObject().AddComponent<SummaryDisplayUI>();
        show->soundPath = "Vo/sum_";
        show->startSoundPath = "Sounds/story_open";
        show->typeSoundPath = "Sounds/typing";
        show->displayStrings = std::move(pages);
        // Each raise adds an entry, so the size tells how often an end came and the value how long
        // after StartShow().
        show->OnFinished.Add([this] { finishedAt.push_back(Now() - shownAt); });
        show->OnSkiped.Add([this] { skippedAt.push_back(Now() - shownAt); });
        E().Step();
    }
    void StartShow() {
        // Taken before Show(), because the listeners subtract it whenever an end is raised.
        shownAt = Now();
        show->Show();
    }
    // A sound that plays is found as a child of the AudioManager object named after the sound's
    // path.
    static bool Sounding(const std::string& path) {
        for (Transform* child : AudioManager::Instance().transform().children())
            if (child->name() == path) return true;
        return false;
    }
    // Counts any track without checking its name, so it stands for the typing sound only while no
    // other track is in use.
    static bool Typing() { return AudioManager::Instance().trackCount() > 0; }
    Text& PageText() const { return *show->_nextText; }
    RectTransform& Strip() const { return *show->_nextDisplay; }
    Transform& SkipButton() const { return show->_btnSkip->transform(); }

    Ref<SummaryDisplayUI> show;
    double shownAt = 0;
    std::vector<double> finishedAt, skippedAt;
};

TEST_F(SummaryDisplayTest, PagesFollowTheirVoicesAndTheEndIsRaisedOnce) {
    Voice(1, 4);
    Voice(2, 5);
    Voice(3, 6);
    MakeSlideshow({"One little star.", "Two happy frogs.", "Three sleepy owls."});
    EXPECT_EQ(SkipButton().localScale(), Vec3(0, 0, 0));
    StartShow();
    EXPECT_TRUE(show->_maskImage->gameObject().activeSelf());
    EXPECT_FALSE(show->_textBGImage->gameObject().activeSelf()) << "the panel comes with the first page";

    std::vector<double> pageStarts;
    // -1 means not sampled yet; each scale is read once, on the first frame past its time.
    float skipScaleAt5 = -1, skipScaleAt6 = -1;
    E().StepUntil([&] {
        const double t = Now() - shownAt;
        // soundIndex goes up by one as a page starts, so the list falling behind it marks that
        // moment.
        if (static_cast<int>(pageStarts.size()) < show->soundIndex) pageStarts.push_back(t);
        if (skipScaleAt5 < 0 && t >= 5.05) skipScaleAt5 = SkipButton().localScale().x;
        if (skipScaleAt6 < 0 && t >= 6.55) skipScaleAt6 = SkipButton().localScale().x;
        // Typing page 1 ends at 3.5 + 3.8 = 7.3 s and page 2 starts at 8.3 s, so the text is
        // compared between the two. On the frame page 2 starts the list already holds two entries
        // and the check is passed over.
        if (pageStarts.size() == 1 && t > 7.4) {  // typed over 4 - 0.2 s
            EXPECT_EQ(PageText().text(), "One little star.");
        }
        return !finishedAt.empty();
    }, 60 * 30);
    ASSERT_EQ(pageStarts.size(), 3u);
    // With voices of 4, 5 and 6 s: 3.5, then 3.5 + 4 + 0.8 = 8.3, then 8.3 + 5 + 0.8 = 14.1. The
    // end follows at 14.1 + 6 + 0.8 = 20.9.
    const double expected[] = {3.5, 8.3, 14.1};
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(pageStarts[i], expected[i], 2.0 / 60) << "page " << i + 1;
    ASSERT_EQ(finishedAt.size(), 1u);
    EXPECT_NEAR(finishedAt[0], 20.9, 2.0 / 60);
    EXPECT_GT(skipScaleAt5, 0) << "the skip button grows from 5 s";
    EXPECT_NEAR(skipScaleAt6, 1, 1e-3);
    EXPECT_TRUE(show->_textBGImage->gameObject().activeSelf());
    EXPECT_EQ(PageText().text(), "Three sleepy owls.");
    // The first page moves the strip too, so three pages make three steps from 0 to -2304.
    EXPECT_NEAR(Strip().anchoredPosition().x, -3 * 768, 1e-3) << "one picture to the left per page";
    EXPECT_FALSE(Typing()) << "the typing sound stops with the last page";
    E().StepSeconds(5);
    EXPECT_EQ(finishedAt.size(), 1u);
    EXPECT_TRUE(skippedAt.empty());

    // A skip afterwards still tells an owner that is listening.
    show->Skip();
    EXPECT_EQ(skippedAt.size(), 1u);
}

TEST_F(SummaryDisplayTest, WithNoPagesTheEndComesAfterTheOpening) {
    MakeSlideshow({});
    StartShow();
    ASSERT_TRUE(E().StepUntil([&] { return !finishedAt.empty(); }, 60 * 10));
    // The end comes when a first page would have started, without the 0.8 s that follows a page.
    EXPECT_NEAR(finishedAt[0], 3.5, 2.0 / 60);
    EXPECT_FALSE(Typing());
    EXPECT_FALSE(show->_textBGImage->gameObject().activeSelf());
}

TEST_F(SummaryDisplayTest, TheSkipButtonStopsThePageAtOnceAndNoLaterPageStarts) {
    Voice(1, 4);
    Voice(2, 5);
    MakeSlideshow({"One little star.", "Two happy frogs."});
    StartShow();
    E().StepSeconds(6.2);  // page 1 plays; the skip button has grown in
    ASSERT_EQ(show->soundIndex, 1);
    ASSERT_TRUE(Sounding("Vo/sum_1"));
    ASSERT_TRUE(Typing());
    in().Tap(RectTransformUtility::ScreenPointOf(*SkipButton().AsRect()));
    Play();
    ASSERT_EQ(skippedAt.size(), 1u);
    EXPECT_FALSE(SkipButton().gameObject().activeSelf());
    E().Step();  // destruction happens at the end of the frame
    EXPECT_FALSE(Sounding("Vo/sum_1"));
    EXPECT_FALSE(Typing());
    // Unskipped, page 2 would start at 8.3 s and the end come at 8.3 + 5 + 0.8 = 14.1 s. This runs
    // to about 21 s, past both.
    E().StepSeconds(15);
    EXPECT_EQ(show->soundIndex, 1) << "no later page";
    EXPECT_TRUE(finishedAt.empty());
    EXPECT_EQ(skippedAt.size(), 1u);
    show->Skip();
    EXPECT_EQ(skippedAt.size(), 1u) << "both ends were cleared by the first skip";
}

TEST_F(SummaryDisplayTest, AMissingVoiceShowsItsTextAtOnceAndMovesOnSoon) {
    Voice(2, 2);
    MakeSlideshow({"Where is my voice?", "Here it is."});
    StartShow();
    E().StepSeconds(3.6);
    EXPECT_TRUE(log.Contains("Sound not found: Vo/sum_1")) << log.Dump();
    EXPECT_EQ(PageText().text(), "Where is my voice?");
    E().StepSeconds(0.8);
    EXPECT_EQ(show->soundIndex, 2) << "the next page follows 0.8 s after a silent one";
}

// The same picture is loaded three times: over a texture the slideshow did not fetch, over one it
// did, and from a path with no file. Only the fetched ones may be destroyed.
TEST_F(SummaryDisplayTest, AStripPictureFreesOnlyWhatTheSlideshowFetched) {
    WriteFile("StreamingAssets/Story/a.png", Texture2D(4, 2).EncodeToPNG());
    WriteFile("StreamingAssets/Story/b.png", Texture2D(2, 2).EncodeToPNG());
    MakeSlideshow({});
    auto picture = Rect("Picture", {0, 0}, {64, 64}, &Strip()).gameObject().AddComponent<RawImage>();
    auto designers = std::make_shared<Texture2D>(2, 2);  // what the scene gave it
    picture->SetTexture(designers);
    // Holds on to the results so they can still be asked about after being freed; Alive() can be
    // false while a shared pointer remains.
    std::vector<std::shared_ptr<Texture2D>> got;
    auto keep = [&](std::shared_ptr<Texture2D> t) { got.push_back(t); };

    show->StartRoutine(show->LoadSpriteAndReplace("Story/a.png", picture, keep));
    E().StepFrames(3);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0]);
    EXPECT_TRUE(Alive(designers)) << "a texture it did not fetch is only taken off";
    EXPECT_EQ(picture->texture(), got[0]);
    EXPECT_EQ(got[0]->name(), "Story/a.png");
    EXPECT_EQ(got[0]->wrapMode(), TextureWrapMode::Clamp);

    show->StartRoutine(show->LoadSpriteAndReplace("Story/b.png", picture, keep));
    E().StepFrames(3);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(Alive(got[0])) << "its own picture is freed when replaced";
    EXPECT_EQ(picture->texture(), got[1]);

    show->StartRoutine(show->LoadSpriteAndReplace("Story/none.png", picture, keep));
    E().StepFrames(3);
    // The callback runs for a failed load as well, with a null texture, so a caller waiting for it
    // is not left hanging.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FALSE(got[2]);
    EXPECT_FALSE(picture->texture()) << "a failed load leaves the picture empty";
    EXPECT_FALSE(Alive(got[1]));
}

}  // namespace
