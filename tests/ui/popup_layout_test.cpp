// The popup templates as a player sees them on a 4:3 tablet and on 16:9 and 19.5:9 phones: the panel
// centred, everything on screen, big buttons, no piece over another and every text fitting its box,
// also with the longest questions the game asks.
#include "tests/ui/popup_fixture.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "ui/base_popup.h"
#include "ui/rate_us_pop_up.h"

namespace {
using namespace engine;
using popuptest::PopUpTest;

// An axis-aligned box in screen pixels. Both tests allow half a pixel, in opposite directions:
// Inside forgives a slight overhang, Overlaps a slight intrusion, so rounding at shared edges
// fails neither.
struct ScreenBox {
    Vec2 min, max;
    bool Inside(const ScreenBox& o, float slack = 0.5f) const {
        return min.x >= o.min.x - slack && min.y >= o.min.y - slack && max.x <= o.max.x + slack &&
               max.y <= o.max.y + slack;
    }
    bool Overlaps(const ScreenBox& o) const {
        // Boxes must intrude by more than half a pixel on both axes. In x, 0 to 100 against 99.6
        // to 200 doesn't count, since 99.6 is not below 99.5; starting at 99.4 it would.
        return min.x < o.max.x - 0.5f && o.min.x < max.x - 0.5f && min.y < o.max.y - 0.5f && o.min.y < max.y - 0.5f;
    }
};

// The parameter is the screen size in pixels, used both to start the engine and as the bounds that
// the popups are measured against.
class PopUpLayoutTest : public PopUpTest, public ::testing::WithParamInterface<Vec2> {
protected:
    EngineOptions Options() override {
        auto o = PopUpTest::Options();
        o.screenWidth = static_cast<int>(GetParam().x);
        o.screenHeight = static_cast<int>(GetParam().y);
        return o;
    }
    // The canvas as the game's scenes set it: the design size, matched on height.
    void SetUp() override {
        MakeScene();
        auto scaler = canvas->gameObject().GetComponent<CanvasScaler>();
        // Matching fully on height ties the scale to the screen's height, so a wider screen gains
        // room at the sides instead of enlarging the popup.
        scaler->matchWidthOrHeight = 1;
    }
    ScreenBox Box(const RectTransform& r) const {
        // Starts inside out, so the first corner replaces both extremes. Taking the minimum and
        // maximum of all corners also covers rotated or scaled rectangles.
        ScreenBox b{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (Vec3 corner : r.GetWorldCorners()) {
            Vec2 p = RectTransformUtility::WorldToScreenPoint(camera.get(), corner);
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
        }
        return b;
    }
    // The popup's panel fully in, and what a player reads or touches on it.
    void Check(const std::string& templateName, const std::string& text = "", int fontGrowth = 0) {
        // The trace names the template and text in every failure below, as one test runs many
        // combinations.
        SCOPED_TRACE(templateName + " \"" + text + "\"");
        Ref<Component> root = BasePopUp::Show<Component>(templateName, nullptr);
        ASSERT_TRUE(root);
        Transform* panelT = root->transform().Find("Container");
        ASSERT_TRUE(panelT);
        RectTransform& panel = *panelT->AsRect();
        // Sets the final scale by hand, so the panel is measured at full size without playing any
        // frames.
        panel.SetLocalScale({1, 1, 1});
        // An empty text leaves the template's own wording and font size in place, and fontGrowth
        // then has no effect.
        if (!text.empty()) {
            auto info = panel.Find("Info")->gameObject().GetComponent<Text>();
            info->SetText(text);
            info->SetFontSize(info->fontSize() + fontGrowth);
        }
        // No frame runs between the changes and the measurements, so the layout has to be brought
        // up to date here.
        Canvas::ForceUpdateCanvases();

        ScreenBox screen{{0, 0}, GetParam()};
        ScreenBox panelBox = Box(panel);
        EXPECT_TRUE(panelBox.Inside(screen));
        Vec2 centre = (panelBox.min + panelBox.max) * 0.5f;
        EXPECT_NEAR(centre.x, GetParam().x / 2, 1);
        EXPECT_NEAR(centre.y, GetParam().y / 2, 1);

        std::vector<std::pair<std::string, ScreenBox>> pieces;
        for (const Ref<Graphic>& g : panel.gameObject().GetComponentsInChildren<Graphic>()) {
            // The panel's own graphic lies behind all its pieces and would overlap every one of
            // them.
            if (&g->transform() == &panel) continue;
            const RectTransform& r = *g->transform().AsRect();
            ScreenBox box = Box(r);
            EXPECT_TRUE(box.Inside(screen)) << r.name() << " is off the screen";
            if (g->gameObject().GetComponent<Button>()) {
                // Measured on the unscaled rectangle, so the limit is in canvas units, not screen
                // pixels; the shorter side decides.
                EXPECT_GE(std::min(r.rect().width, r.rect().height), 88) << r.name() << " is too small to touch";
            }
            if (auto t = g.As<Text>()) {
                // Compares the height the wrapped text wants with the height of its box, catching
                // overflow that the box's own position can't show.
                EXPECT_LE(t->preferredHeight(), r.rect().height) << r.name() << " does not fit its box";
                EXPECT_TRUE(box.Inside(panelBox)) << r.name() << " runs off the panel";
            }
            pieces.emplace_back(r.name(), box);
        }
        // Starting j after i visits each pair once and never compares a piece with itself.
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(pieces[i].second.Overlaps(pieces[j].second))
                    << pieces[i].first << " overlaps " << pieces[j].first;
        // The popup is removed and a frame run before returning, so the next call starts without
        // it on the canvas.
        Destroy(&root->gameObject());
        E().Step();
    }
};

// Runs the templates with their own wording first, then those whose question the game replaces,
// some with a font 5 larger.
TEST_P(PopUpLayoutTest, EveryPopupFitsTheScreenWithNothingOverlapping) {
    for (const char* name : {"ConfirmPopUp", "RestartPopUp", "CongratulationPopUp", "AlertPopUp", "GameTipAlertPop",
                             "RateUsPopUp", "ReteUsSecondPopUp"})
        Check(name);
    Check("ConfirmPopUp", "Are you sure you want to quit this game?");
    Check("ConfirmPopUp", "Reset all progress?", 5);
    Check("ConfirmPopUp", "Delete it?", 5);
    Check("ReteUsSecondPopUp", RateUsPopUp::kSecondQuestion);
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, PopUpLayoutTest,
                         ::testing::Values(Vec2{1024, 768}, Vec2{1280, 720}, Vec2{1560, 720}),
                         [](const ::testing::TestParamInfo<Vec2>& info) {
                             // The casts matter: a float would print as "1024.000000", and test
                             // names can't contain a dot. The result reads "1024x768".
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
