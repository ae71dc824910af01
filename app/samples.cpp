/*
 * Small demonstration components that put the engine's tweens and routines and the game's popups,
 * messages, meters and drag tools to work in a scene. The boards connect to their tools and then
 * react: a tool reports progress or completion, the board updates a bar or counter, and a label
 * pops up with a sound. Callbacks that can arrive late hold a Ref to their component and test it
 * first, so they do nothing once it is gone. The boards share the PlayEffect and PopUp helpers,
 * and PopUp's refusal to show a visible label again keeps repeated completions from replaying it.
 * Each class binds its fields by name and is registered at the end.
 */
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
#include "engine/render/sprite_renderer.h"
#include "tools/common_tool_logic_manager.h"
#include "tools/dy_icons.h"
#include "tools/paint_complete_checker.h"
#include "tools/tweezer_logic.h"
#include "tools/tweezer_plate.h"
#include "ui/bone2d_slot.h"
#include "ui/base_popup.h"
#include "ui/confirm_pop_up_controller.h"

// The names match the cases Send switches on, so another way of passing arguments needs a name
// here and a case there.
template <>
struct engine::EnumNames<app::SampleEventCue::Arguments> {
    static constexpr std::array names{"None", "Position", "PositionAndFlag"};
};

namespace app {

// The end point comes from the local position at Start, and the endless yoyo returns to it: from x
// = 1 with by.x = 2 the object goes to 3, back to 1, and so on.
void SampleTween::Start() {
    engine::tween::LocalMove(transform(), transform().localPosition() + by, duration)
        .SetEase(ease)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void SampleTween::Bind(engine::ClassBinder<SampleTween>& c) {
    c.field("by", &SampleTween::by).field("duration", &SampleTween::duration).field("ease", &SampleTween::ease);
}

void SamplePopUpGallery::Start() { StartRoutine(Run()); }

// Shows the templates one at a time, each until it closes or its seconds run out, so a popup that
// stays open cannot hold up the rest.
engine::Routine SamplePopUpGallery::Run() {
    for (size_t i = 0; i < templates.size(); ++i) {
        // The two lists may differ in length; a template without a text gets an empty one.
        std::string text = i < texts.size() ? texts[i] : "";
        // The popup base opens its popups by itself; the others are shown here.
        engine::Ref<engine::Component> root = BasePopUp::Show<engine::Component>(templates[i], nullptr);
        if (!root) continue;
        engine::Ref<engine::GameObject> popup(&root->gameObject());
        if (auto question = popup->GetComponent<QuestionPopUp>()) question->Show(text, {});
        if (auto tip = popup->GetComponent<GameTipPopUpController>()) tip->Show(text, {});
        double until = engine::Time::timeAsDouble() + seconds;
        // Holds the popup by Ref, so the wait notices when it closes itself before its time.
        auto goneOrDue = [popup, until] { return !popup || engine::Time::timeAsDouble() >= until; };
        co_await engine::WaitUntil(goneOrDue);
        // A popup that closed itself has left the Ref empty; only one still standing is destroyed
        // here.
        if (popup) engine::Destroy(popup.get());
    }
}

void SamplePopUpGallery::Bind(engine::ClassBinder<SamplePopUpGallery>& c) {
    c.field("templates", &SamplePopUpGallery::templates)
        .field("texts", &SamplePopUpGallery::texts)
        .field("seconds", &SamplePopUpGallery::seconds);
}

// Configs and holders are paired by index up to the end of the shorter list: three configs and two
// holders give two bars.
void SampleIconBarPage::Init() {
    for (size_t i = 0; i < dyCreateSecondIconConfig.size() && i < iconBarHolders.size(); ++i) {
        // Works on a copy, so setting the sprites leaves the page's own config untouched.
        DyIcons::DyIconsConfig config = dyCreateSecondIconConfig[i];
        config.cachedSprites = cachedSprite;
        auto bar = DyIcons::DyIcons::CreateIcons(config, iconBarHolders[i].get());
        if (!bar) continue;
        // The bars slide in one after another, with delays of 0.4, 0.6 and 0.8 seconds. The delay
        // follows the index, so a bar that could not be created leaves its gap in the rhythm.
        engine::tween::LocalMoveX(bar->transform(), 0, 0.4f).SetDelay(0.4f + 0.2f * static_cast<float>(i));
    }
}

void SampleIconBarPage::Bind(engine::ClassBinder<SampleIconBarPage>& c) {
    c.field("iconBarHolders", &SampleIconBarPage::iconBarHolders);
}

void SampleEventCue::Send() {
    // Without a target the cue reports its own position.
    engine::Vec3 at = target ? target->position() : transform().position();
    switch (arguments) {
        case Arguments::None: Messenger::DispatchEvent(eventName); break;
        case Arguments::Position: Messenger::DispatchEvent(eventName, at); break;
        case Arguments::PositionAndFlag: Messenger::DispatchEvent(eventName, at, flag); break;
    }
}

void SampleEventCue::Start() {
    // A negative delay means the cue does not fire by itself; Send is also bound as an operation
    // and can still be called from elsewhere.
    if (startDelay < 0) return;
    // A rate of zero or less sends once. Send is named by string here, so the text has to stay
    // equal to the operation name in Bind.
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
    // Progress is measured against the rate that counts as complete: 0.4 with a completeRate of
    // 0.8 shows 0.5, and 0.9 is clamped to 1. A rate of zero or less is taken as 1, which also
    // avoids dividing by zero.
    const float shown = std::clamp(meter->Progress() / (completeRate > 0 ? completeRate : 1), 0.0f, 1.0f);
    // An unchanged share ends here, so the fill and the label are not rewritten on each frame.
    if (shown == fill->fillAmount()) return;
    fill->SetFillAmount(shown);
    // The cast cuts off the fraction, so 0.999 reads 99%.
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
// Keys under which the steps report to their bars. Foam and Rinse both belong to bathBar, which
// serves the two stages in turn.
const std::string kGarden = "Garden", kFoam = "Foam", kRinse = "Rinse", kPaint = "Paint";

void PlayEffect(const std::string& path) {
    if (!path.empty()) AudioManager::Instance().PlaySoundEffect(path);
}

// A label pops up, with a sound; nothing when it shows already.
bool PopUp(const engine::Ref<engine::GameObject>& label, const std::string& soundPath) {
    // False covers a missing label as well as one already showing. SampleToolBehaviourBoard relies
    // on this result to count each tool once.
    if (!label || label->activeSelf()) return false;
    label->SetActive(true);
    // The scale is zeroed before the tween so the label grows from nothing; OutBack carries it
    // slightly past full size before it settles.
    label->transform().SetLocalScale({0, 0, 0});
    engine::tween::Scale(label->transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
    PlayEffect(soundPath);
    return true;
}
}  // namespace

// Each part is tested before use, so a scene may hold only some of the three activities.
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
            // m_soapy is read at each report, not when the callback is set up: reports before
            // OnSoapy go to Foam, later ones to Rinse.
            if (self && self->bathBar) self->bathBar->setProgress(self->m_soapy ? kRinse : kFoam, p);
        };
        s->onComplete = [self] {
            if (self) self->OnSoapy();
        };
    }
    // The soapy label makes way before the clean one pops up.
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
    // Sets the bar to exactly 1, so it ends full even if the last progress report fell short.
    if (bar) bar->setProgress(key, 1);
    PopUp(label, doneSoundPath);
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
    // Ends the hover tween from OnFlowerEnter, which would otherwise go on changing the same
    // scale. With the scale then set back to 1, the two yoyo loops run 1 to 1.25 and back to 1,
    // 0.2 seconds each way.
    engine::tween::Kill(t);
    t.SetLocalScale({1, 1, 1});
    engine::tween::Scale(t, 1.25f, 0.2f).SetLoops(2, engine::LoopType::Yoyo);
    PlayEffect(bloomSoundPath);
    // Removed before the counts are read, so this flower is already included: 1 removed out of a
    // total of 4 puts the bar at 0.25.
    b->RemoveSpecifiedTarget(flower, false);
    const int total = b->TotalSpecifiedTargetCount();
    if (total > 0 && gardenBar)
        gardenBar->setProgress(kGarden, static_cast<float>(b->RemovedSpecifiedTargetCount()) / static_cast<float>(total));
    // The last flower leaves no targets, which completes the garden.
    if (b->targetCount() == 0) Done(gardenBar, kGarden, gardenDone);
}

void SampleSpriteToolBoard::OnSoapy() {
    if (m_soapy) return;  // told again at every later return of the finished sponge
    // Set before anything else happens, since it both blocks a second run and moves the bath
    // progress over to the Rinse key.
    m_soapy = true;
    Done(bathBar, kFoam, soapyLabel);
    if (SpriteFoamCleanTool* s = shower.get()) {
        engine::Transform& t = s->transform();
        // Read before the scale is zeroed below; it is the size the shower grows back to. Read any
        // later, it would be zero and the shower would stay invisible.
        const engine::Vec3 size = t.localScale();
        s->gameObject().SetActive(true);
        t.SetLocalScale({0, 0, 0});
        engine::tween::Scale(t, size, 0.3f).SetEase(engine::Ease::OutBack);
    }
    StartRoutine(RinseWhenTheBarIsFree());
}

// The full foam bar goes away first; then it comes back for the rinse.
engine::Routine SampleSpriteToolBoard::RinseWhenTheBarIsFree() {
    // The wait keeps its own Ref to the bar and so does not reach through the board on each check.
    engine::Ref<ProgressIndicator> bar = bathBar;
    auto free = [bar] {
        // The bar is free once it has no current key and its background is hidden or absent. A
        // destroyed bar also ends the wait, hence the second test before showProgress.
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

// ---- SampleTweezersBoard ----

void SampleTweezersBoard::OnTipTouch(engine::Ref<engine::GameObject> other, engine::Ref<engine::GameObject>) {
    // m_held decides what a touch means. With empty tweezers only a listed leaf matters; with a
    // leaf held only the tray does, and other touches are ignored.
    TweezerLogic* tip = tweezers.get();
    TweezerPlate* plate = tray.get();
    if (!other || !tip || !plate) return;
    if (other.get() == &plate->gameObject()) {
        if (!m_held) return;
        // The plate is given the tip's image before ClearItem empties the tip.
        plate->AddImageToPlate(tip->tweezerItemImage);
        tip->ClearItem();
        m_held = {};
        // Equality starts the finish at one exact drop: with three leaves, at the third.
        if (++m_onTray == static_cast<int>(leaves.size())) StartRoutine(Finish());
        return;
    }
    const bool leaf = std::find(leaves.begin(), leaves.end(), other) != leaves.end();
    if (m_held || !leaf) return;  // one leaf at a time
    tip->AddItem(other->GetComponent<engine::Image>());
    // The leaf itself is hidden while the tip carries its image, and it stays hidden after the
    // drop, where the plate has the image instead.
    other->SetActive(false);
    m_held = other;
    PlayEffect(pickSoundPath);
    // The tray comes in with the first leaf picked and is not called again for later ones.
    if (!m_trayShown) {
        m_trayShown = true;
        plate->Show(nullptr);
    }
}

// The last leaf lands on the tray, which then slides away with them all.
engine::Routine SampleTweezersBoard::Finish() {
    // One second lets the last leaf be seen on the tray; the 0.6 seconds after Hide give the tray
    // time to leave before the label appears.
    co_await engine::Wait(1.0f);
    if (tray) tray->Hide(nullptr);
    co_await engine::Wait(0.6f);
    PopUp(doneLabel, doneSoundPath);
}

void SampleTweezersBoard::Bind(engine::ClassBinder<SampleTweezersBoard>& c) {
    c.field("tweezers", &SampleTweezersBoard::tweezers)
        .field("tray", &SampleTweezersBoard::tray)
        .field("leaves", &SampleTweezersBoard::leaves)
        .field("doneLabel", &SampleTweezersBoard::doneLabel)
        .field("pickSoundPath", &SampleTweezersBoard::pickSoundPath)
        .field("doneSoundPath", &SampleTweezersBoard::doneSoundPath)
        .operation("OnTipTouch", &SampleTweezersBoard::OnTipTouch);
}

// ---- SampleToolBehaviourBoard ----

namespace {
// The values index doneLabels, so the list set in the scene has to follow this order. kToolCount
// must stay last: it equals the number of labels, five, and Done compares against it.
enum ToolLabel : size_t { kHookLabel, kSpongeLabel, kCombLabel, kRibbonLabel, kCanLabel, kToolCount };
}  // namespace

void SampleToolBehaviourBoard::Start() {
    engine::Ref<SampleToolBehaviourBoard> self(this);
    // Each tool's hover goes to its behaviour; its done callback to Done.
    auto wire = [this, self](const engine::Ref<CollisionTriggerTool>& tool, size_t label,
                             std::function<void(CollisionTriggerTool&, std::function<void()>)> behaviour) {
        if (!tool) return;
        engine::Ref<CollisionTriggerTool> t = tool;
        // The behaviour runs on hover but may report completion much later, so the board and the
        // tool are tested once here and again inside the done callback.
        tool->onHoverCollisionsEvt().AddListener(this, [self, t, label, behaviour] {
            if (!self || !t) return;
            behaviour(*t, [self, t, label] {
                if (self && t) self->Done(*t, label);
            });
        });
    };
    using Done = std::function<void()>;
    // Looks the manager up at each use, so it need not be ready when this Start runs.
    auto tools = []() -> CommonToolLogicManager& { return CommonToolLogicManager::Instance(); };
    // The behaviours use self without a test because the listener in wire has just made one before
    // calling them.
    wire(hook, kHookLabel,
         [tools, self](CollisionTriggerTool& t, Done done) { tools().HandleHookTool(t, std::move(done), self->hookDelta); });
    wire(sponge, kSpongeLabel, [tools, self](CollisionTriggerTool& t, Done done) {
        tools().HandleEraseSlot(t, std::move(done), self->eraseDelta, true, true);
    });
    wire(comb, kCombLabel, [tools](CollisionTriggerTool& t, Done done) { tools().HandleCombHair(t, std::move(done)); });
    wire(ribbon, kRibbonLabel, [tools, self](CollisionTriggerTool& t, Done done) {
        tools().HandleDisplaySlot(t, std::move(done), self->displayDelta, true, true);
    });
    // The can is wired apart from the others because Pour builds a whole config and sends its own
    // completion to Done.
    if (can) can->onHoverCollisionsEvt().AddListener(this, [self] {
        if (self) self->Pour();
    });
}

// The can glides over the pot, pours (the flower fades in), then flies home.
void SampleToolBehaviourBoard::Pour() {
    // Hovering can report again while the can is pouring. The flag is not cleared in Pour or its
    // callback, so one board pours once.
    if (m_pouring || !can) return;
    m_pouring = true;
    CommonToolLogicManager::PourHandleConfig config;
    config.handleMoveOffset = pourOffset;
    config.pourRotation = pourRotation;
    config.startOffset = {0, 0.15f};
    config.endOffset = {0.12f, -0.1f};
    config.pourAnimTime = 2.4f;
    config.pourSoundName = pourSoundPath;
    config.pourLoopSoundName = pourLoopSoundPath;
    config.fadeSlot = flower;
    config.enableScaleSlot = true;
    config.slotStartScale = {0.3f, 0.3f};
    // The flower starts half a unit below its resting place: a local y of 1 gives a start of 0.5.
    // Without a current display the config keeps its default start position.
    if (Bone2D::Slot* f = flower.get(); f && f->currentDisplay())
        config.slotStartPosition = f->currentDisplay()->transform().localPosition().xy() + engine::Vec2{0, -0.5f};
    engine::Ref<SampleToolBehaviourBoard> self(this);
    config.pourDoneCallBack = [self] {
        if (!self || !self->can) return;
        CollisionTriggerTool& c = *self->can;
        // Dragging is switched on before the can is sent home, and Done switches it off again
        // straight afterwards.
        c.SetDragEnable(true);
        if (UGUIDrag* drag = c.drager().get()) drag->BackPosition();
        self->Done(c, kCanLabel);
    };
    CommonToolLogicManager::Instance().HandleMoveToTargetAndPour(*can, config);
}

void SampleToolBehaviourBoard::Done(CollisionTriggerTool& tool, size_t label) {
    // Locks and greys the tool whether or not its label can be shown, so a finished tool stays out
    // of use.
    tool.SetDragEnable(false);
    if (engine::Image* icon = tool.tool_default_Image.get()) icon->SetColor({0.75f, 0.75f, 0.75f, 0.8f});
    // Only a label that newly appears counts. An index past the list, an empty entry or a label
    // already visible leaves m_done unchanged, so the final label needs all five entries filled.
    if (label >= doneLabels.size() || !PopUp(doneLabels[label], doneSoundPath)) return;
    // The first four tools return here; the fifth raises m_done to 5 and goes on to the final
    // label.
    if (++m_done < static_cast<int>(kToolCount)) return;
    PopUp(allDoneLabel, "");
    if (GamePageManager* page = GamePageManager::gamePageInstance.get()) page->PlayRandomSoundImmediately();
}

void SampleToolBehaviourBoard::Bind(engine::ClassBinder<SampleToolBehaviourBoard>& c) {
    using Self = SampleToolBehaviourBoard;
    c.field("hook", &Self::hook)
        .field("sponge", &Self::sponge)
        .field("comb", &Self::comb)
        .field("ribbon", &Self::ribbon)
        .field("can", &Self::can)
        .field("flower", &Self::flower)
        .field("doneLabels", &Self::doneLabels)
        .field("allDoneLabel", &Self::allDoneLabel)
        .field("hookDelta", &Self::hookDelta)
        .field("eraseDelta", &Self::eraseDelta)
        .field("displayDelta", &Self::displayDelta)
        .field("pourOffset", &Self::pourOffset)
        .field("pourRotation", &Self::pourRotation)
        .field("pourSoundPath", &Self::pourSoundPath)
        .field("pourLoopSoundPath", &Self::pourLoopSoundPath)
        .field("doneSoundPath", &Self::doneSoundPath);
}

// ---- SamplePadRover ----

void SamplePadRover::Start() {
    // Without a pad the rover stays where it is.
    if (ControlPad* p = pad.get()) p->OnTouchDownHold.Add(this, &SamplePadRover::Roll);
}

void SamplePadRover::Roll(UITouchScale& button) {
    // Buttons are told apart by address, not by name. A button that is neither of the two gives 0
    // and moves nothing.
    const float way = &button == leftButton.get() ? -1.0f : &button == rightButton.get() ? 1.0f : 0.0f;
    if (way == 0) return;
    engine::Transform& t = transform();
    engine::Vec3 p = t.position();
    // Scaled by frame time, so the pace does not depend on the frame rate: speed 2 over a 0.1
    // second frame moves 0.2 units. From x = 4.9 with maxX at 5 it stops at 5. std::clamp requires
    // minX to be no greater than maxX.
    p.x = std::clamp(p.x + way * speed * engine::Time::deltaTime(), minX, maxX);
    t.SetPosition(p);
}

void SamplePadRover::Bind(engine::ClassBinder<SamplePadRover>& c) {
    c.field("pad", &SamplePadRover::pad)
        .field("leftButton", &SamplePadRover::leftButton)
        .field("rightButton", &SamplePadRover::rightButton)
        .field("speed", &SamplePadRover::speed)
        .field("minX", &SamplePadRover::minX)
        .field("maxX", &SamplePadRover::maxX);
}

// The second type argument is the base class: GamePageManager for the icon bar page,
// engine::Component for the others. A new sample needs its own line here besides its Bind.
void RegisterSampleTypes() {
    engine::Registry::Get().Register<SampleTween, engine::Component>();
    engine::Registry::Get().Register<SamplePopUpGallery, engine::Component>();
    engine::Registry::Get().Register<SampleIconBarPage, GamePageManager>();
    engine::Registry::Get().Register<SampleEventCue, engine::Component>();
    engine::Registry::Get().Register<SampleMeterBar, engine::Component>();
    engine::Registry::Get().Register<SampleSpriteToolBoard, engine::Component>();
    engine::Registry::Get().Register<SampleTweezersBoard, engine::Component>();
    engine::Registry::Get().Register<SampleToolBehaviourBoard, engine::Component>();
    engine::Registry::Get().Register<SamplePadRover, engine::Component>();
}

}  // namespace app
