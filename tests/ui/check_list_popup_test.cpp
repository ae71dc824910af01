/*
 * Opens a CheckListPopup from a small template written for the test and looks at its background
 * and steps once the opening has run. The book picture comes from the streaming assets, so one
 * test runs with them and the other points the engine at a folder without the book. The choice has
 * to be made before OpenAndWait builds the scene.
 */
#include "tests/ui/popup_fixture.h"

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "ui/check_list_popup.h"

namespace {
using namespace engine;
using popuptest::PopUpTest;

class CheckListPopupTest : public PopUpTest {
protected:
    // Options() reads this, so a test must change it before the engine is created.
    bool withBook = true;
    EngineOptions Options() override {
        auto o = PopUpTest::Options();
        if (!withBook) o.streamingRoots = {dir() / "StreamingAssets"};
        return o;
    }
    void SetUp() override {
        std::string steps;
        // Each entry starts with a comma because it follows Bg in the same child list; i = 1 gives
        // Step1 with the id s1, which the popup's "#s1" refers to.
        for (int i = 1; i <= 5; ++i)
            steps += R"(, {"name": "Step)" + std::to_string(i) + R"(", "rect": {}, "components": [{"type": "Image", "id": "s)" +
                     std::to_string(i) + R"("}]})";
        WriteFile("Resources/TestCheckList.template.json",
                  R"({"root": {"name": "TestCheckList", "rect": {},
                      "components": [{"type": "CheckListPopup", "container": "#panel", "bg": "#bg",
                                      "step1": "#s1", "step2": "#s2", "step3": "#s3", "step4": "#s4", "step5": "#s5"}],
                      "children": [{"name": "Container", "id": "panel", "rect": {}, "children": [
                        {"name": "Bg", "rect": {}, "components": [{"type": "Image", "id": "bg"}]})" +
                      steps + "]}]}}");
    }
    Ref<CheckListPopup> OpenAndWait() {
        MakeScene();
        Ref<CheckListPopup> popup = BasePopUp::Show<CheckListPopup>("TestCheckList", nullptr);
        // Two seconds outlast the opening, so the container has reached full scale when the checks
        // run.
        E().StepSeconds(2);
        return popup;
    }
};

TEST_F(CheckListPopupTest, ShowsTheBookBehindStepsThatStayHidden) {
    Ref<CheckListPopup> popup = OpenAndWait();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->bg->sprite());
    EXPECT_EQ(popup->bg->sprite()->texture()->width(), 700);
    for (const Ref<Image>& step : {popup->step1, popup->step3, popup->step5})
        EXPECT_EQ(step->transform().localScale().x, 0);
}

TEST_F(CheckListPopupTest, WithoutTheBookTheBackgroundStaysAndThePopupStillOpens) {
    withBook = false;
    Ref<CheckListPopup> popup = OpenAndWait();
    ASSERT_TRUE(popup);
    // A missing picture costs an error in the log and an empty background, not the popup itself.
    EXPECT_FALSE(popup->bg->sprite());
    EXPECT_NEAR(popup->container->localScale().x, 1, 1e-4);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "openBook"));
}

}  // namespace
