// The subtitle box: pages of a long subtitle, the two layouts, hiding and the next button.
#include "tests/levels/story_fixture.h"

#include "core/messenger.h"
#include "engine/tween/text_typing.h"

namespace {
using namespace engine;
using leveltest::StoryTest;

class SkipEvents : public Component {
public:
    int skips = 0;
    void OnEnable() override { Messenger::AddListener(BottomText::EVENT_SKIP_TEXT, this, &SkipEvents::Skip); }
    void OnDisable() override { Messenger::RemoveListener(BottomText::EVENT_SKIP_TEXT, this, &SkipEvents::Skip); }
    void Skip() { ++skips; }
};

class SubtitleBoxTest : public StoryTest {
protected:
    void SetUp() override {
        MakeStage();
        text = box->bottomText;
    }
    static std::string Repeat(const std::string& unit, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += unit;
        return s;
    }
    Ref<Text> text;
};

TEST_F(SubtitleBoxTest, ALongSubtitleIsTypedPageAfterPageUntilItIsUsedUp) {
    struct Case {
        int length;
        float time;
        std::vector<double> pageSeconds;  // typing time of each page
    };
    const Case cases[] = {
        {130, 10, {10}},
        {131, 13.1f, {13, 0.1}},
        {200, 10, {6.5, 3.5}},
        {300, 15, {6.5, 6.5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string whole = Repeat("a", c.length);
        box->ShowText(whole, c.time, true);
        // A page ends when the next one clears the field, the last when all of it shows.
        std::vector<double> ends;
        const double start = Now();
        size_t shown = 0;
        const std::string last = whole.substr((c.pageSeconds.size() - 1) * 130);
        E().StepUntil([&] {
            const size_t now = text->text().size();
            if (now < shown) ends.push_back(Now() - start);
            shown = now;
            return ends.size() + 1 == c.pageSeconds.size() && text->text() == last;
        }, 60 * 20);
        ends.push_back(Now() - start);
        ASSERT_EQ(ends.size(), c.pageSeconds.size());
        double expected = 0;
        for (size_t page = 0; page < ends.size(); ++page) {
            expected += 0.2 + c.pageSeconds[page];
            EXPECT_NEAR(ends[page], expected, 2.0 / 60) << page;
        }
        EXPECT_TRUE(box->pendingText().empty());
        box->HideText();
        E().StepSeconds(0.5);
    }

    // Pages count code points and never cut inside a tag; a colour goes on into the next page.
    const std::string star = "\xE2\x98\x85";
    box->ShowText("<color=#ff0000>" + Repeat(star, 140) + "</color>!", 3, false);
    EXPECT_EQ(box->pendingText(), "<color=#ff0000>" + Repeat(star, 10) + "</color>!");
    EXPECT_TRUE(E().StepUntil([&] { return text->text() == "<color=#ff0000>" + Repeat(star, 10) + "</color>!"; }, 600));
}

TEST_F(SubtitleBoxTest, LayoutsHidingAndTheNextButton) {
    RectTransform& head = *box->headIcon->transform().AsRect();
    RectTransform& self = *box->transform().AsRect();
    EXPECT_EQ(self.anchoredPosition().y, -250);
    EXPECT_EQ(head.anchoredPosition().x, -470);

    box->ShowText("Hello!", 2, false);
    EXPECT_EQ(box->bgImage->transform().localScale().x, -1);
    EXPECT_EQ(head.anchoredPosition().x, 470);
    E().StepSeconds(1.1);
    EXPECT_NEAR(head.anchoredPosition().x, 150, 1e-3);
    EXPECT_NEAR(self.anchoredPosition().y, 50, 1e-3);
    box->ShowText("Hi!", 1, true);
    EXPECT_EQ(box->bgImage->transform().localScale().x, 1);
    E().StepSeconds(1.1);
    EXPECT_NEAR(head.anchoredPosition().x, -150, 1e-3);
    EXPECT_FALSE(box->nextClickable() && box->btnNext->transform().localScale().x > 0);  // only by ShowNext

    // Hiding while typing stops the typing; the text goes when the box is down.
    box->ShowText("A rather long line to type.", 4, true);
    E().StepSeconds(1);
    const std::string typed = text->text();
    EXPECT_FALSE(typed.empty());
    box->HideText();
    E().StepSeconds(0.1);
    EXPECT_EQ(text->text(), typed);
    E().StepSeconds(0.15);
    EXPECT_TRUE(text->text().empty());
    EXPECT_NEAR(self.anchoredPosition().y, -250, 1e-3);

    // The next button: shown on request; a click hides the box, tells the voice-over player and
    // the story, also when no story listens.
    auto skips = GameObject::Create("skips")->AddComponent<SkipEvents>();
    box->ShowText("Go on.", 0.5f, true);
    box->ShowNext();
    E().StepSeconds(0.8);
    int clicks = 0;
    auto token = box->OnNextClick.Add([&] { ++clicks; });
    ASSERT_TRUE(TapNext(1));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(skips->skips, 1);
    EXPECT_FALSE(box->nextClickable());
    EXPECT_EQ(box->btnNext->transform().localScale(), (Vec3{0, 0, 0}));
    box->OnNextClick.Remove(token);
    box->ShowNext();
    E().StepSeconds(0.8);
    ASSERT_TRUE(TapNext(1));
    EXPECT_EQ(skips->skips, 2);

    // With autoShowNext the button comes by itself once the last page is typed.
    box->autoShowNext = true;
    box->ShowText("Last.", 0.5f, true);
    EXPECT_TRUE(TapNext(90));
}

}  // namespace
