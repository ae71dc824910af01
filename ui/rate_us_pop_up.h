// The popup that asks the player to rate the game. Rating records that the player went to rate and
// opens the platform's rating screen; the other answer closes it and asks a second question, whose
// "no" clears the level-completion count that brings the request back.
#pragma once

#include <string>

#include "ui/base_popup.h"

class RateUsPopUp : public BasePopUp {
public:
    static inline const std::string kSecondQuestion =
        "Your suggestion and comments will be taken into consideration for our next app.";

    // Pictures of the template; nothing reads them.
    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Image> btnRateus;
    engine::Ref<engine::Image> btnNotNow;
    engine::Ref<engine::Image> btnClose;

    // Ignored while the component is disabled; the popup stays open.
    void OnClickRateUs();
    // Closes the popup, then asks the second question ("ReteUsSecondPopUp").
    void OnClickWhy();

    static void Bind(engine::ClassBinder<RateUsPopUp>& c);

private:
    static void GoToRate();
    static void AskSecondQuestion();
};
