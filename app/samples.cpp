#include "app/samples.h"

#include "engine/core/bind.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "ui/base_popup.h"
#include "ui/confirm_pop_up_controller.h"
#include "tools/dy_icons.h"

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

void RegisterSampleTypes() {
    engine::Registry::Get().Register<SampleTween, engine::Component>();
    engine::Registry::Get().Register<SamplePopUpGallery, engine::Component>();
    engine::Registry::Get().Register<SampleIconBarPage, GamePageManager>();
}

}  // namespace app
