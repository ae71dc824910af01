// Icon bars built from cached sprites, the second bar's close button and the scroll arrows.
#include "tests/tools/drag_fixture.h"

#include "core/audio_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/data/resources.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tools/dy_icons.h"
#include "tools/scroll_button_controller.h"
#include "tools/second_scroll_view.h"
#include "ui/ui_touch_scale.h"

namespace dragtest {
namespace {

using engine::Color;
using IconList = DyIcons::DyIcons;

// An icon list template of five 100 x 100 icons, each with an "Icon" image and a "Toggle" mark.
std::string ListTemplate(const char* layout) {
    std::string icons;
    for (int n = 1; n <= 5; ++n) {
        // "Toggle" comes before "Icon" in each item, so a mark found as the last child must have
        // been moved there. Neither image names a sprite, so one found later was set by the code
        // under test.
        icons += std::string(n > 1 ? "," : "") + R"({ "name": "Item)" + std::to_string(n) +
                 R"(", "rect": { "sizeDelta": [100, 100] }, "components": [ { "type": "Image" } ],
                   "children": [ { "name": "Toggle", "rect": {}, "components": [ { "type": "Image" } ] },
                                 { "name": "Icon", "rect": {}, "components": [ { "type": "Image" } ] } ] })";
    }
    // The four paddings differ, which makes a mix-up of the axes visible: left and right add 12,
    // top and bottom add 7. The 50 x 60 size likewise shows which side was left alone.
    return std::string(R"({ "root": { "name": "List", "rect": { "sizeDelta": [50, 60] },
        "components": [ { "type": ")") + layout + R"(", "spacing": 10,
                          "padding": { "left": 5, "right": 7, "top": 3, "bottom": 4 } },
                        { "type": "DyIcons.DyIcons" } ],
        "children": [ )" + icons + "] } }";
}

// Fixture for the icon tests: it writes one list template per direction and a click sound into the
// resources folder, and Config() supplies the sprites that decide which of the five template icons
// stay.
class DyIconsTest : public DragTest {
protected:
    void SetUp() override {
        WriteFile("Resources/DyIconsH.template.json", ListTemplate("HorizontalLayoutGroup"));
        WriteFile("Resources/DyIconsV.template.json", ListTemplate("VerticalLayoutGroup"));
        // One second is longer than the two 0.45 s steps in the arrow test, so the first click's
        // sound has not run out when the second is counted.
        std::vector<float> silence(8000, 0.0f);  // one second
        WriteFile("Resources/UI/button_common.wav", engine::EncodeWav(silence, 1, 8000));
        // The files were written just now, and the rescan lets the resources find them by name.
        engine::Resources::Of(E()).Rescan();
    }
    // A config whose cache holds a 60 x 40 sprite for each of the given icon numbers.
    DyIcons::DyIconsConfig Config(DyIcons::Direction dir, std::vector<int> numbers) {
        DyIcons::DyIconsConfig c;
        c.iconListName = "Bar";
        c.atlasName = "Level1/icons";
        c.spriteNamePrefix = "deco_";
        c.dir = dir;
        auto texture = std::make_shared<engine::Texture2D>(60, 40);
        // The key is atlas name, slash, prefix and number, as in "Level1/icons/deco_2". The prefix
        // is spelled out again here, so it has to change together with spriteNamePrefix.
        for (int n : numbers) c.cachedSprites[c.atlasName + "/deco_" + std::to_string(n)] =
            engine::Sprite::Create(texture, {0, 0, 60, 40});
        return c;
    }
    static std::vector<std::string> Names(const engine::Transform& list) {
        std::vector<std::string> out;
        for (auto* icon : list.children()) out.push_back(icon->name());
        return out;
    }
};

TEST_F(DyIconsTest, KeepsTheIconsThatHaveSpritesInTemplateOrderAndSizesForThem) {
    auto config = Config(DyIcons::Direction::Horizontal, {1, 2, 4});
    // The key exists but holds no sprite. It must count as missing, so Item5 is dropped just like
    // Item3, which has no key.
    config.cachedSprites["Level1/icons/deco_5"] = nullptr;  // a picture that failed to load
    auto list = IconList::CreateIcons(config, &Bar());
    ASSERT_TRUE(list);
    Frames(1);
    const engine::Transform& t = list->transform();
    EXPECT_EQ(t.name(), "Bar");
    EXPECT_EQ(t.parent(), &Bar());
    // The new list is placed far to the left of the bar, which is only 600 wide.
    EXPECT_EQ(t.localPosition(), (Vec3{-2000, 0, 0}));
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Item1", "Item2", "Item4"}));
    // Spacing is counted once per icon, the last one included: 110 * 3 + 12 = 342, where gaps
    // between icons alone would give 332.
    EXPECT_EQ(t.AsRect()->sizeDelta(), (Vec2{(10 + 100) * 3 + 5 + 7, 60})) << "width for three, height kept";
    auto icon = t.GetChild(2)->Find("Icon")->GetComponent<engine::Image>();
    EXPECT_EQ(icon->sprite(), config.cachedSprites.at("Level1/icons/deco_4"));
    EXPECT_EQ(icon->transform().AsRect()->sizeDelta(), (Vec2{60, 40})) << "native size";
    EXPECT_FALSE(t.GetChild(0)->Find("Toggle")->GetComponent<engine::Image>()->sprite()) << "no grey mark asked";
}

TEST_F(DyIconsTest, AVerticalListWithGreyMarksUnderTheCanvas) {
    auto config = Config(DyIcons::Direction::Vertical, {2, 3});
    config.useGrayCheckMark = true;
    auto list = IconList::CreateIcons(config, nullptr);
    ASSERT_TRUE(list);
    const engine::Transform& t = list->transform();
    EXPECT_EQ(t.parent(), &canvas->transform()) << "the object tagged \"Canvas\"";
    // No frame has run since the call, so the icons without sprites must already be out of the
    // child list when CreateIcons returns.
    EXPECT_EQ(Names(t), (std::vector<std::string>{"Item2", "Item3"}));
    // Here the height is computed, 110 * 2 + 7 = 227, and the width of 50 stays.
    EXPECT_EQ(t.AsRect()->sizeDelta(), (Vec2{50, (10 + 100) * 2 + 3 + 4}));
    engine::Transform& icon = *t.GetChild(0);
    auto mark = icon.Find("Toggle")->GetComponent<engine::Image>();
    EXPECT_EQ(mark->sprite(), config.cachedSprites.at("Level1/icons/deco_2"));
    EXPECT_EQ(mark->transform().GetSiblingIndex(), icon.childCount() - 1) << "drawn on top";
    EXPECT_EQ(mark->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(DyIconsTest, AnEmptyCacheKeepsNoIconAndTheSizeAMissingTemplateIsLogged) {
    auto list = IconList::CreateIcons(Config(DyIcons::Direction::Horizontal, {}), &Bar());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->transform().childCount(), 0);
    // With no icons the size is not computed at all; the formula would have given a width of 12.
    EXPECT_EQ(list->transform().AsRect()->sizeDelta(), (Vec2{50, 60}));

    std::filesystem::remove(dir() / "Resources/DyIconsV.template.json");
    engine::Resources::Of(E()).Rescan();
    // With its template gone the call returns an empty reference, and the logged error names the
    // template.
    EXPECT_FALSE(IconList::CreateIcons(Config(DyIcons::Direction::Vertical, {1}), &Bar()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "DyIconsV")) << log.Dump();
}

// ---- the second bar's close button ----

TEST_F(DyIconsTest, CloseButtonPopsInAndOutOnItsClick) {
    auto& close = Img("Close", {0, 0}, {80, 80}, Color::White());
    close.gameObject().AddComponent<UITouchScale>()->animable = false;
    auto view = Rect("Second", {0, 100}, {300, 100}).gameObject().AddComponent<SecondScrollView>();
    // The button is a separate object linked by hand, and it starts inactive so that the animation
    // has to switch it on.
    view->closeBtn = close.transform().AsRect();
    close.gameObject().SetActive(false);
    Frames(1);

    view->CloseBtnAnimation();
    EXPECT_TRUE(close.gameObject().activeSelf());
    // The pop-in overshoots: 1.2 at 0.2 s, then back to 1 by 0.41 s in total.
    E().StepSeconds(0.2);
    EXPECT_NEAR(close.transform().localScale().x, 1.2f, 0.01f);
    E().StepSeconds(0.21);
    EXPECT_NEAR(close.transform().localScale().x, 1, 1e-4);

    in().Tap(At(0, 0));
    // No extra frames are run after the tap, so the loop below counts from the click.
    Play(0);
    float peak = 0;
    int grewAt = -1;
    // Sixty frames make one second, just enough for the 0.3 s wait, the 0.2 s growth and the 0.5 s
    // shrinking.
    for (int f = 1; f <= 60; ++f) {
        Frames(1);
        float s = close.transform().localScale().x;
        // Records the first frame in which the scale rises above its resting 1; at 60 frames a
        // second the 0.3 s wait ends at frame 18.
        if (s > 1.001f && grewAt < 0) grewAt = f;
        peak = std::max(peak, s);
    }
    EXPECT_EQ(grewAt, 18) << "it waits 0.3 s";
    EXPECT_NEAR(peak, 1.2f, 0.01f);
    EXPECT_FALSE(close.gameObject().activeSelf()) << "gone after 0.3 + 0.2 + 0.5 s";
    EXPECT_NEAR(close.transform().localScale().x, 0, 1e-4);
}

// ---- scroll arrows ----

TEST_F(DyIconsTest, ArrowsScrollATenthUnclampedAndOnlyClickAtTheEnd) {
    auto& viewRect = Img("View", {0, 100}, {300, 100}, Color::White());
    auto scroll = viewRect.gameObject().AddComponent<engine::ScrollRect>();
    scroll->content = Ref<engine::RectTransform>(&Rect("Content", {0, 0}, {900, 100}, &viewRect.transform()));
    // Unrestricted movement keeps the view from pulling the content back, so a position below 0
    // can be observed.
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    scroll->vertical = false;
    auto& arrow = Img("Left", {-250, 100}, {60, 60}, Color::White());
    arrow.gameObject().AddComponent<engine::Button>();
    auto left = arrow.gameObject().AddComponent<ScrollButtonController>();
    left->scrollRect = scroll;
    Frames(1);
    auto clicks = [] {
        int n = 0;
        // Counts the manager's children named after the clip, which is how a played click shows up
        // here.
        for (auto* child : AudioManager::Instance().transform().children()) n += child->name() == "UI/button_common";
        return n;
    };

    scroll->SetHorizontalNormalizedPosition(0.05f);
    in().Tap(At(-250, 100));
    Play();
    E().StepSeconds(0.45);
    // A click moves the view by a tenth: 0.05 - 0.1 = -0.05, past the end.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), -0.05f, 1e-3) << "not clamped to 0";
    EXPECT_EQ(clicks(), 1);

    scroll->SetHorizontalNormalizedPosition(0);
    // Already at 0, the arrow has nowhere left to go. It is called directly here, and the count
    // rises from 1 to 2 although the view stays.
    left->OnClickBtn();
    E().StepSeconds(0.45);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0, 1e-4);
    EXPECT_EQ(clicks(), 2) << "the click sound alone";

    scroll->SetEnabled(false);
    scroll->SetHorizontalNormalizedPosition(0.5f);
    left->OnClickBtn();
    E().StepSeconds(0.45);
    // Had the view moved, it would stand at 0.4.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-4) << "a disabled view does not move";
}

}  // namespace
}  // namespace dragtest
