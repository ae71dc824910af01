#include "app/samples.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/messenger.h"
#include "engine/core/bind.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tools/dy_icons.h"
#include "tools/paint_complete_checker.h"
#include "ui/base_popup.h"
#include "ui/confirm_pop_up_controller.h"

template <>
struct engine::EnumNames<app::SampleEventCue::Arguments> {
    static constexpr std::array names{"None", "Position", "PositionAndFlag"};
};

namespace app {

void SampleTween::Start() {
    engine::tween::LocalMove(transform(), transform().localPosition() + by, duration)
        .SetEase(ease)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void SampleTween::Bind(engine::ClassBinder<SampleTween>& c) {
    c.field("by", &SampleTween::by).field("duration", &SampleTween::duration).field("ease", &SampleTween::ease);
}

void SamplePopUpGallery::Start() { StartRoutine(Run()); }

engine::Routine SamplePopUpGallery::Run() {
    for (size_t i = 0; i < templates.size(); ++i) {
        std::string text = i < texts.size() ? texts[i] : "";
        // The popup base opens its popups by itself; the others are shown here.
        engine::Ref<engine::Component> root = BasePopUp::Show<engine::Component>(templates[i], nullptr);
        if (!root) continue;
        engine::Ref<engine::GameObject> popup(&root->gameObject());
        if (auto question = popup->GetComponent<QuestionPopUp>()) question->Show(text, {});
        if (auto tip = popup->GetComponent<GameTipPopUpController>()) tip->Show(text, {});
        double until = engine::Time::timeAsDouble() + seconds;
        auto goneOrDue = [popup, until] { return !popup || engine::Time::timeAsDouble() >= until; };
        co_await engine::WaitUntil(goneOrDue);
        if (popup) engine::Destroy(popup.get());
    }
}

void SamplePopUpGallery::Bind(engine::ClassBinder<SamplePopUpGallery>& c) {
    c.field("templates", &SamplePopUpGallery::templates)
        .field("texts", &SamplePopUpGallery::texts)
        .field("seconds", &SamplePopUpGallery::seconds);
}

void SampleIconBarPage::Init() {
    for (size_t i = 0; i < dyCreateSecondIconConfig.size() && i < iconBarHolders.size(); ++i) {
        DyIcons::DyIconsConfig config = dyCreateSecondIconConfig[i];
        config.cachedSprites = cachedSprite;
        auto bar = DyIcons::DyIcons::CreateIcons(config, iconBarHolders[i].get());
        if (!bar) continue;
        engine::tween::LocalMoveX(bar->transform(), 0, 0.4f).SetDelay(0.4f + 0.2f * static_cast<float>(i));
    }
}

void SampleIconBarPage::Bind(engine::ClassBinder<SampleIconBarPage>& c) {
    c.field("iconBarHolders", &SampleIconBarPage::iconBarHolders);
}

void SampleEventCue::Send() {
    engine::Vec3 at = target ? target->position() : transform().position();
    switch (arguments) {
        case Arguments::None: Messenger::DispatchEvent(eventName); break;
        case Arguments::Position: Messenger::DispatchEvent(eventName, at); break;
        case Arguments::PositionAndFlag: Messenger::DispatchEvent(eventName, at, flag); break;
    }
}

void SampleEventCue::Start() {
    if (startDelay < 0) return;
    if (repeatRate > 0) InvokeRepeating("Send", startDelay, repeatRate);
    else Invoke("Send", startDelay);
}

void SampleEventCue::Bind(engine::ClassBinder<SampleEventCue>& c) {
    c.field("eventName", &SampleEventCue::eventName)
        .field("arguments", &SampleEventCue::arguments)
        .field("target", &SampleEventCue::target)
        .field("flag", &SampleEventCue::flag)
        .field("startDelay", &SampleEventCue::startDelay)
        .field("repeatRate", &SampleEventCue::repeatRate)
        .operation("Send", &SampleEventCue::Send);
}

void SampleMeterBar::Update() {
    if (!meter || !fill) return;
    const float shown = std::clamp(meter->Progress() / (completeRate > 0 ? completeRate : 1), 0.0f, 1.0f);
    if (shown == fill->fillAmount()) return;
    fill->SetFillAmount(shown);
    if (label) label->SetText(std::to_string(static_cast<int>(shown * 100)) + "%");
}

void SampleMeterBar::Bind(engine::ClassBinder<SampleMeterBar>& c) {
    c.field("meter", &SampleMeterBar::meter)
        .field("fill", &SampleMeterBar::fill)
        .field("label", &SampleMeterBar::label)
        .field("completeRate", &SampleMeterBar::completeRate);
}

void RegisterSampleTypes() {
    engine::Registry::Get().Register<SampleTween, engine::Component>();
    engine::Registry::Get().Register<SamplePopUpGallery, engine::Component>();
    engine::Registry::Get().Register<SampleIconBarPage, GamePageManager>();
    engine::Registry::Get().Register<SampleEventCue, engine::Component>();
    engine::Registry::Get().Register<SampleMeterBar, engine::Component>();
}

}  // namespace app
