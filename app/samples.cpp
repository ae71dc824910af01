#include "app/samples.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/audio_manager.h"
#include "core/messenger.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"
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

// ---- SampleSpriteToolBoard ----

namespace {
const std::string kGarden = "Garden", kFoam = "Foam", kRinse = "Rinse", kPaint = "Paint";

void PlayEffect(const std::string& path) {
    if (!path.empty()) AudioManager::Instance().PlaySoundEffect(path);
}
}  // namespace

void SampleSpriteToolBoard::Start() {
    if (gardenBar) gardenBar->showProgress(kGarden);
    if (bathBar) bathBar->showProgress(kFoam);
    if (paintBar) paintBar->showProgress(kPaint);
    if (SpriteDragHoverListener* b = bee.get()) {
        b->callBack.OnHoverEnterEvent.AddListener(this, &SampleSpriteToolBoard::OnFlowerEnter);
        b->callBack.OnHoverExitEvent.AddListener(this, &SampleSpriteToolBoard::OnFlowerExit);
        b->callBack.OnDropInEvent.AddListener(this, &SampleSpriteToolBoard::OnFlowerVisited);
    }
    engine::Ref<SampleSpriteToolBoard> self(this);
    if (SpriteFoamTool* s = sponge.get()) {
        // The sponge's share while it soaps, the shower's while it rinses.
        s->onProgress = [self](float p) {
            if (self && self->bathBar) self->bathBar->setProgress(self->m_soapy ? kRinse : kFoam, p);
        };
        s->onComplete = [self] {
            if (self) self->OnSoapy();
        };
    }
    if (SpriteFoamCleanTool* s = shower.get())
        s->onComplete = [self] {
            if (!self) return;
            if (self->soapyLabel) self->soapyLabel->SetActive(false);
            self->Done(self->bathBar, kRinse, self->cleanLabel);
        };
    if (SpriteScribbleTool* c = crayon.get()) {
        c->onProgress = [self](float p) {
            if (self && self->paintBar) self->paintBar->setProgress(kPaint, p);
        };
        c->onComplete = [self] {
            if (self) self->Done(self->paintBar, kPaint, self->paintDone);
        };
    }
}

void SampleSpriteToolBoard::Done(const engine::Ref<ProgressIndicator>& bar, const std::string& key,
                                 const engine::Ref<engine::GameObject>& label) {
    if (bar) bar->setProgress(key, 1);
    if (!label || label->activeSelf()) return;
    label->SetActive(true);
    label->transform().SetLocalScale({0, 0, 0});
    engine::tween::Scale(label->transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
    PlayEffect(doneSoundPath);
}

void SampleSpriteToolBoard::OnFlowerEnter(engine::Ref<engine::GameObject>, engine::Ref<engine::GameObject> flower) {
    if (flower) engine::tween::Scale(flower->transform(), 1.15f, 0.15f);
}

void SampleSpriteToolBoard::OnFlowerExit(engine::Ref<engine::GameObject>, engine::Ref<engine::GameObject> flower) {
    if (flower) engine::tween::Scale(flower->transform(), 1.0f, 0.15f);
}

void SampleSpriteToolBoard::OnFlowerVisited(engine::Ref<engine::GameObject>, engine::Ref<engine::GameObject> flower) {
    SpriteDragHoverListener* b = bee.get();
    if (!b || !flower) return;
    if (auto renderer = flower->GetComponent<engine::SpriteRenderer>(); renderer && bloomSprite)
        renderer->SetSprite(bloomSprite);
    engine::Transform& t = flower->transform();
    engine::tween::Kill(t);
    t.SetLocalScale({1, 1, 1});
    engine::tween::Scale(t, 1.25f, 0.2f).SetLoops(2, engine::LoopType::Yoyo);
    PlayEffect(bloomSoundPath);
    b->RemoveSpecifiedTarget(flower, false);
    const int total = b->TotalSpecifiedTargetCount();
    if (total > 0 && gardenBar)
        gardenBar->setProgress(kGarden, static_cast<float>(b->RemovedSpecifiedTargetCount()) / static_cast<float>(total));
    if (b->targetCount() == 0) Done(gardenBar, kGarden, gardenDone);
}

void SampleSpriteToolBoard::OnSoapy() {
    if (m_soapy) return;  // told again at every later return of the finished sponge
    m_soapy = true;
    Done(bathBar, kFoam, soapyLabel);
    if (SpriteFoamCleanTool* s = shower.get()) {
        engine::Transform& t = s->transform();
        const engine::Vec3 size = t.localScale();
        s->gameObject().SetActive(true);
        t.SetLocalScale({0, 0, 0});
        engine::tween::Scale(t, size, 0.3f).SetEase(engine::Ease::OutBack);
    }
    StartRoutine(RinseWhenTheBarIsFree());
}

// The full foam bar goes away first; then it comes back for the rinse.
engine::Routine SampleSpriteToolBoard::RinseWhenTheBarIsFree() {
    engine::Ref<ProgressIndicator> bar = bathBar;
    auto free = [bar] {
        return !bar || (bar->m_currentProgressKey.empty() && (!bar->background || !bar->background->gameObject().activeSelf()));
    };
    co_await engine::WaitUntil(free);
    if (bar) bar->showProgress(kRinse);
}

void SampleSpriteToolBoard::Bind(engine::ClassBinder<SampleSpriteToolBoard>& c) {
    c.field("bee", &SampleSpriteToolBoard::bee)
        .field("bloomSprite", &SampleSpriteToolBoard::bloomSprite)
        .field("gardenBar", &SampleSpriteToolBoard::gardenBar)
        .field("gardenDone", &SampleSpriteToolBoard::gardenDone)
        .field("sponge", &SampleSpriteToolBoard::sponge)
        .field("shower", &SampleSpriteToolBoard::shower)
        .field("bathBar", &SampleSpriteToolBoard::bathBar)
        .field("soapyLabel", &SampleSpriteToolBoard::soapyLabel)
        .field("cleanLabel", &SampleSpriteToolBoard::cleanLabel)
        .field("crayon", &SampleSpriteToolBoard::crayon)
        .field("paintBar", &SampleSpriteToolBoard::paintBar)
        .field("paintDone", &SampleSpriteToolBoard::paintDone)
        .field("bloomSoundPath", &SampleSpriteToolBoard::bloomSoundPath)
        .field("doneSoundPath", &SampleSpriteToolBoard::doneSoundPath);
}

void RegisterSampleTypes() {
    engine::Registry::Get().Register<SampleTween, engine::Component>();
    engine::Registry::Get().Register<SamplePopUpGallery, engine::Component>();
    engine::Registry::Get().Register<SampleIconBarPage, GamePageManager>();
    engine::Registry::Get().Register<SampleEventCue, engine::Component>();
    engine::Registry::Get().Register<SampleMeterBar, engine::Component>();
    engine::Registry::Get().Register<SampleSpriteToolBoard, engine::Component>();
}

}  // namespace app
