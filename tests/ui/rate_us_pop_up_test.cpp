#include "tests/ui/popup_fixture.h"

#include "engine/data/prefs.h"
#include "engine/ui/text.h"
#include "ui/confirm_pop_up_controller.h"
#include "ui/rate_us_pop_up.h"

namespace {
using namespace engine;
using popuptest::PopUpTest;

class RateUsPopUpTest : public PopUpTest {
protected:
    // The rate-us popup as the home and map pages open it, fully in.
    Ref<RateUsPopUp> Open() {
        if (!canvas) MakeScene();
        Ref<RateUsPopUp> popup = BasePopUp::Show<RateUsPopUp>("RateUsPopUp", nullptr);
        E().StepSeconds(1.8);
        return popup;
    }
};

TEST_F(RateUsPopUpTest, RatingWritesThePreferenceEachTimeAndThePopupStaysOpen) {
    Ref<RateUsPopUp> popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(events, (std::vector<std::string>{"pause"}));
    Tap(popup->gameObject(), "Container/RateUs");
    EXPECT_EQ(Prefs::GetInt("rate_us", 0), 1);
    Prefs::SetInt("rate_us", 0);
    Tap(popup->gameObject(), "Container/RateUs");
    EXPECT_EQ(Prefs::GetInt("rate_us", 0), 1) << "a second rating writes again";
    E().StepSeconds(2);
    EXPECT_TRUE(popup);
    EXPECT_EQ(events.size(), 1u);
}

// "Not now" closes the popup; only once it has gone does the second question come, whose answer
// either goes to rate or clears the completion count.
TEST_F(RateUsPopUpTest, TheSecondQuestionComesAfterTheCloseAndItsAnswerDecides) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Ref<RateUsPopUp> popup = Open();
        Prefs::SetInt("lv_complete_count", 3);
        Prefs::SetInt("rate_us", 0);
        Ref<GameObject> rateUs(&popup->gameObject());
        Tap(*rateUs, "Container/NotNow");
        popup->OnClickWhy();  // a second call while closing asks nothing more
        E().StepUntil([] { return static_cast<bool>(ConfirmPopUpController::instance); }, 200);
        Ref<ConfirmPopUpController> question = ConfirmPopUpController::instance;
        ASSERT_TRUE(question);
        EXPECT_FALSE(rateUs) << "the rate-us popup is gone";
        // The close hook raises the close event (the question opens) before it sends the resume.
        EXPECT_EQ(events, (std::vector<std::string>{"pause", "popup", "pause", "resume"}));
        EXPECT_EQ(question->gameObject().name(), "ReteUsSecondPopUp");
        EXPECT_EQ(question->txtInfo->text(), RateUsPopUp::kSecondQuestion);
        EXPECT_EQ(FindObjectsOfType<ConfirmPopUpController>().size(), 1u);

        E().StepSeconds(1.6);  // in, and the close's touch blocker gone
        Tap(question->gameObject(), yes ? "Container/Yes" : "Container/No");
        E().StepSeconds(1.4);
        EXPECT_FALSE(question);
        EXPECT_EQ(Prefs::GetInt("rate_us", 0), yes ? 1 : 0);
        EXPECT_EQ(Prefs::GetInt("lv_complete_count", 0), yes ? 3 : 0);
        events.clear();
    }
}

TEST_F(RateUsPopUpTest, TheCloseButtonAsksNothing) {
    Ref<RateUsPopUp> popup = Open();
    Ref<GameObject> go(&popup->gameObject());
    Tap(*go, "Container/Close");
    E().StepSeconds(3);
    EXPECT_FALSE(go);
    EXPECT_FALSE(ConfirmPopUpController::instance);
    EXPECT_EQ(events, (std::vector<std::string>{"pause", "resume"}));
}

}  // namespace
