/*
 * Handles the two answers of the rating popup; both the first question and the follow-up reach the
 * rating screen through GoToRate, which records the choice before opening it.
 */
#include "ui/rate_us_pop_up.h"

#include "core/unlock_manager.h"
#include "engine/data/bind.h"
#include "sdk/plugin_manager.h"
#include "ui/confirm_pop_up_controller.h"

using namespace engine;

void RateUsPopUp::GoToRate() {
    UnlockManager::instance().SaveRateused();
    PluginManager::Instance().internalSDk().rateUs();
}

void RateUsPopUp::OnClickRateUs() {
    if (!enabled()) return;
    GoToRate();
}

void RateUsPopUp::OnClickWhy() {
    // Once: a second call while closing would ask the second question twice.
    if (isClosing()) return;
    // The listener has to be in place before Close. It captures nothing and calls a static method,
    // so the second question does not depend on this popup still existing.
    onCloseEvent.AddListener([] { AskSecondQuestion(); });
    Close();
}

void RateUsPopUp::AskSecondQuestion() {
    Ref<ConfirmPopUpController> question = BasePopUp::Show<ConfirmPopUpController>("ReteUsSecondPopUp", nullptr);
    if (!question) return;
    question->Show(kSecondQuestion, [](bool yes) {
        if (yes) GoToRate();
        else UnlockManager::instance().ResetLvCompleteCount();
    });
}

void RateUsPopUp::Bind(ClassBinder<RateUsPopUp>& c) {
    c.field("bg", &RateUsPopUp::bg)
        .field("btnRateus", &RateUsPopUp::btnRateus)
        .field("btnNotNow", &RateUsPopUp::btnNotNow)
        .field("btnClose", &RateUsPopUp::btnClose)
        .operation("OnClickRateUs", &RateUsPopUp::OnClickRateUs)
        .operation("OnClickWhy", &RateUsPopUp::OnClickWhy);
}
