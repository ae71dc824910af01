// Routes of the popups: the questions (yes), the rating request (close) and adverts (close).
#include "app/autoplay_routes.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/input/input_injector.h"
#include "engine/ui/selectable.h"
#include "platform/advert_placeholder.h"
#include "ui/confirm_pop_up_controller.h"
#include "ui/rate_us_pop_up.h"

namespace autoplay {
namespace {
using namespace engine;

// Taps `button` once it has come to rest.
Routine TapWhenStill(AutoPlayer& bot, Ref<Transform> button, std::string step) {
    co_await bot.Settle(button);
    if (!button) co_return;
    bot.Step(std::move(step));
    bot.Tap(*button);
    co_await bot.Played();
    bot.Step("waiting for the popup to close");
}

// A popup that has come in to where the designer placed its panel and takes touches.
bool PopupIn(const BasePopUp& popup) {
    if (!popup.started() || popup.isClosing()) return false;
    for (const Ref<Graphic>& g : popup.animDisables)
        if (g && !g->raycastTarget()) return false;
    const RectTransform* panel = popup.container.get();
    return !panel || (Vec3::Distance(panel->position(), popup.m_ContainerPos) < 1e-3f &&
                      std::abs(panel->localScale().x - 1) < 1e-3f);
}

Routine Question(AutoPlayer& bot, Ref<QuestionPopUp> popup) {
    co_await TapWhenStill(bot, popup->transform().Find("Container/Yes"), "answer yes");
}

Routine RateUs(AutoPlayer& bot, Ref<RateUsPopUp> popup) {
    bot.Step("waiting for the rating request to come in");
    co_await WaitUntil([popup] { return !popup || PopupIn(*popup); });
    if (!popup) co_return;
    co_await TapWhenStill(bot, popup->transform().Find("Container/Close"), "close the rating request");
}

Routine Advert(AutoPlayer& bot, Ref<platform::AdvertPlaceholder> advert) {
    bot.Step("waiting for the advert's close button");
    co_await WaitUntil([advert] { return !advert || advert->closeButton(); });
    if (!advert) co_return;
    co_await TapWhenStill(bot, &advert->closeButton()->transform(), "close the advert");
}

}  // namespace

void AddPopupRoutes(RouteTable& table) {
    // Adverts and questions come over everything else.
    table.AddPopup<platform::AdvertPlaceholder>("advert", Advert);
    table.AddPopup<QuestionPopUp>("question", Question);
    table.AddPopup<RateUsPopUp>("rating request", RateUs);
}

}  // namespace autoplay
