/*
 * Runs the jar mini-game in two stages, driven by the bound operations OnStarClick and
 * OnWandHover. An accepted tap sends its star jumping into the jar and moves the tap hint on; the
 * third brings in the wand, whose hover events then fill the glow. Once the fill is full the wand
 * leaves and the inherited finishing routine closes the popup, which leads to ReportDone.
 */
#include "minigames/make_stars_popup.h"

#include "core/audio_manager.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"
#include "levels/level_test/level_test.h"
#include "ui/ui_touch_scale.h"

using namespace engine;

void MakeStarsPopup::Bind(ClassBinder<MakeStarsPopup>& c) {
    c.field("stars", &MakeStarsPopup::stars)
        .field("jar", &MakeStarsPopup::jar)
        .field("glow", &MakeStarsPopup::glow)
        .field("wand", &MakeStarsPopup::wand)
        .field("title", &MakeStarsPopup::title)
        .operation("OnStarClick", &MakeStarsPopup::OnStarClick)
        .operation("OnWandHover", &MakeStarsPopup::OnWandHover);
}

void MakeStarsPopup::ReportDone() {
    ReportTo<LevelTest::LevelPageManager>([](LevelTest::GameViewController& view) { view.OnStarsDone(); });
}

Vec3 MakeStarsPopup::JarTarget() const {
    Transform* target = jar ? jar->transform().Find("target") : nullptr;
    return target ? target->position() : Vec3{};
}

void MakeStarsPopup::OnShow() {
    MiniGamePopUp::OnShow();
    PointAtNextStar();
}

// A caught star is told by its disabled press component, so OnStarClick must switch that off
// before it calls this.
void MakeStarsPopup::PointAtNextStar() {
    if (!stars) return;
    for (Transform* star : stars->transform().children()) {
        Ref<UITouchScale> press = star->GetComponent<UITouchScale>();
        if (press && press->enabled()) {
            ShowHandClickTip(star->position());
            return;
        }
    }
}

void MakeStarsPopup::OnStarClick(GameObject* star) {
    if (!star) return;
    // A caught star takes no second tap, so it counts once.
    if (Ref<UITouchScale> press = star->GetComponent<UITouchScale>()) {
        if (!press->enabled()) return;
        press->SetEnabled(false);
    }
    OnGoodMusic();
    HideHandClickTip();
    AudioManager::Instance().PlaySoundEffect("UI/shiny", 1, 0);
    JumpTo(star->transform(), JarTarget(), 0.6f, true);
    if (++caught < kStars) {
        PointAtNextStar();
        return;
    }
    if (!wand) return;
    if (title) title->SetText("Rub the jar with the wand!");
    AudioManager::Instance().PlaySoundEffect("UI/tray_in", 1, 0.6f);
    Ref<MakeStarsPopup> self(this);
    // The wait equals the last star's jump of 0.6 s, so the wand sets off as that star lands. The
    // hint is started on completion, when the wand's position is the one it rests at.
    BringIn(wand->transform(), 240).SetDelay(0.6f).OnComplete([self] {
        if (!self || !self->wand) return;
        self->ShowHandTip(self->wand->transform().position(), self->JarTarget());
        if (self->progress) self->progress->showProgress("jarGlow");
    });
}

void MakeStarsPopup::OnWandHover(CollisionTriggerTool* tool) {
    if (!tool || isFinish) return;
    const bool full = Fill(glowV, kGlowStep, "jarGlow");
    if (glow) glow->SetColor(glow->color().WithAlpha(std::min(glowV, 1.0f)));
    if (!full) return;
    // isFinish stays false until the finishing delay is over, so it is the stopped drag that keeps
    // further hovers from starting the ending again.
    DragOff(*tool);
    Back(*tool);
    Ref<Transform> wandHome(tool->transform());
    StartRoutine(DelayCallBack(0.6f, [wandHome] {
        if (wandHome) SendOut(*wandHome);
    }));
    HideHandTip();
    AudioManager::Instance().PlaySoundEffect("UI/tool_done", 1, 0);
    if (jar) Shake(jar->transform(), {}, 0.12f, 0.8f);
    StartRoutine(DelayFinish());
}
