/*
 * Turns taps and drags into a fixed chain of steps: a handler animates its prop, and once its
 * counter or fill is complete the next prop comes in. getIndex, hoverIndex, magicV and
 * showClickIndex hold that progress, and nothing here sets them back, OnShow included. Tween
 * callbacks run later, so they hold a Ref to the popup or the stone and test it before use. Press
 * components decide which props take a tap, and the hand hint moves on with them.
 */
#include "minigames/make_crystal_popup.h"

#include <algorithm>
#include <string>

#include "core/audio_manager.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tween.h"
#include "levels/level1/level1.h"
#include "tools/display_sprite_frames.h"
#include "ui/ui_touch_scale.h"

using namespace engine;

namespace {

void Play(const std::string& path, float delay = 0) { AudioManager::Instance().PlaySoundEffect(path, 1, delay); }

void ResetLayer(const Ref<GameObject>& layer) {
    if (!layer) return;
    layer->transform().SetLocalPosition({0, 0, 0});
    layer->transform().SetLocalScale({1, 1, 1});
}

}  // namespace

void MakeCrystalPopup::Bind(ClassBinder<MakeCrystalPopup>& c) {
    c.field("stones", &MakeCrystalPopup::stones)
        .field("canvasUp", &MakeCrystalPopup::canvasUp)
        .field("stove", &MakeCrystalPopup::stove)
        .field("canvasButtom", &MakeCrystalPopup::canvasButtom)
        .field("magicTool", &MakeCrystalPopup::magicTool)
        .field("starBtn", &MakeCrystalPopup::starBtn)
        .field("crystal", &MakeCrystalPopup::crystal)
        .operation("OnGetStoneClick", &MakeCrystalPopup::OnGetStoneClick)
        .operation("OnStoneHover", &MakeCrystalPopup::OnStoneHover)
        .operation("OnMagicHover", &MakeCrystalPopup::OnMagicHover)
        .operation("OnHotStar", &MakeCrystalPopup::OnHotStar)
        .operation("OnShowStone", &MakeCrystalPopup::OnShowStone);
}

void MakeCrystalPopup::Awake() {
    MiniGamePopUp::Awake();
    // Indexed by showClickIndex, which is raised before the lookup: the three taps go to 77, 126
    // and 187, and entry 0 stands for no tap yet.
    showY = {0, 77, 126, 187};
}

void MakeCrystalPopup::ReportDone() {
    ReportTo<Level1::LevelPageManager>([](Level1::GameViewController& view) { view.OnCrystalDone(); });
}

void MakeCrystalPopup::OnShow() {
    MiniGamePopUp::OnShow();
    // The layers go back to their place before the hint is set, because a stone below a moved or
    // scaled layer would give the hint a wrong world position.
    ResetLayer(canvasUp);
    ResetLayer(canvasButtom);
    PointAtNextStone();
}

void MakeCrystalPopup::SetPressEnabled(const Ref<GameObject>& go, bool enabled) {
    if (!go) return;
    if (Ref<UITouchScale> press = go->GetComponent<UITouchScale>()) press->SetEnabled(enabled);
}

void MakeCrystalPopup::PointAtNextStone() {
    if (!stones) return;
    for (Transform* stone : stones->transform().children()) {
        Ref<UITouchScale> press = stone->GetComponent<UITouchScale>();
        // An enabled press marks an untapped stone; OnGetStoneClick turns it off before it asks
        // for the next hint.
        if (press && press->enabled()) {
            ShowHandClickTip(stone->position());
            return;
        }
    }
}

// Null when the layer or its child is missing. Callbacks look the tray up again through here and
// so keep no raw pointer across a tween.
Transform* MakeCrystalPopup::ToolUI() const { return canvasButtom ? canvasButtom->transform().Find("toolUI") : nullptr; }

Vec3 MakeCrystalPopup::StoveTarget() const {
    Transform* target = stove ? stove->transform().Find("target") : nullptr;
    return target ? target->position() : Vec3{};
}

void MakeCrystalPopup::OnGetStoneClick(GameObject* go) {
    if (!go) return;
    // A tapped stone flies off and takes no second tap, so it counts once.
    if (Ref<UITouchScale> press = go->GetComponent<UITouchScale>()) {
        if (!press->enabled()) return;
        press->SetEnabled(false);
    }
    OnGoodMusic();
    HideHandClickTip();
    Transform& stone = go->transform();
    // The hop is relative to this height, the flight is not: from 100 the stone goes to 110, then
    // 105, then 900.
    const float a = stone.AsRect() ? stone.AsRect()->anchoredPosition().y : stone.localPosition().y;
    Play("magic/magic_line");
    Ref<Transform> flying(stone);
    tween::NewSequence()
        .Append(tween::LocalMoveY(stone, a + 10, 0.2f))
        .Append(tween::LocalMoveY(stone, a + 5, 0.2f))
        .Append(tween::LocalMoveY(stone, 900, 1).SetEase(Ease::InBack))
        .OnComplete([flying] {
            if (flying) flying->SetLocalScale({0, 0, 0});
        });
    // Taps one to seven give 1 to 7 and move the hint on; the eighth gives 8 and brings in the
    // stove. The count rises at the tap, while the stone still flies.
    if (++getIndex <= kStones - 1) {
        PointAtNextStone();
        return;
    }
    BringInStoveAndTray();
}

void MakeCrystalPopup::BringInStoveAndTray() {
    if (stove) {
        stove->transform().SetLocalScale({1, 1, 1});
        // The delay equals the last stone's flight, 0.2 + 0.2 + 1 = 1.4, so the stove starts to
        // move when that stone has gone.
        tween::LocalMoveY(stove->transform(), 38, 0.6f).SetDelay(1.4f);
    }
    Play("UI/tray_in", 1.4f);
    Transform* tray = ToolUI();
    if (!tray) return;
    tray->SetLocalScale({1, 1, 1});
    Ref<MakeCrystalPopup> self(this);
    tween::LocalMoveX(*tray, 0, 0.6f).SetDelay(1.4f).SetEase(Ease::OutBack).OnComplete([self] {
        Transform* tray = self ? self->ToolUI() : nullptr;
        if (!tray || tray->childCount() == 0) return;
        self->ShowHandTip(tray->GetChild(0)->position(), self->StoveTarget());
    });
}

void MakeCrystalPopup::OnStoneHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    // With the drag off the stone raises no further hover, so hoverIndex counts it once.
    DragOff(*tool);
    OnGoodMusic();
    Play("UI/fly");
    Play("magic/magic_2");
    Ref<Collider2D> over = tool->currentCollider();
    const Vec3 into = over ? over->transform().position() : StoveTarget();
    Ref<CollisionTriggerTool> dropped(tool);
    JumpTo(tool->transform(), into, 0.6f, false);
    tween::Scale(tool->transform(), 0, 0.6f).OnComplete([dropped] {
        if (dropped && dropped->dragingParticle) dropped->dragingParticle->Stop();
    });
    if (++hoverIndex < kStones) return;
    SwapTrayForWand();
}

void MakeCrystalPopup::SwapTrayForWand() {
    Play("UI/tray_out", 0.6f);
    Transform* tray = ToolUI();
    if (!tray) return;
    Ref<MakeCrystalPopup> self(this);
    // The 0.6 delay lets the last stone finish its jump before the tray leaves. The wand waits for
    // the tray to be out, and its hint for the wand to arrive.
    tween::LocalMoveX(*tray, -950, 0.6f).SetDelay(0.6f).SetEase(Ease::InBack).OnComplete([self] {
        if (!self) return;
        if (Transform* tray = self->ToolUI()) tray->SetLocalScale({0, 0, 0});
        Play("UI/tray_in");
        if (!self->magicTool) return;
        BringIn(self->magicTool->transform(), 200).OnComplete([self] {
            if (!self || !self->magicTool) return;
            Play("Vo/13");
            self->ShowHandTip(self->magicTool->transform().position(), self->StoveTarget());
        });
    });
}

void MakeCrystalPopup::OnMagicHover(CollisionTriggerTool* tool) {
    // Hovers after the fill is full stop here, so the wand is sent out and the star offered once.
    if (!tool || magicV >= 1) return;
    if (!Fill(magicV, kMagicStep, "magicTool")) return;
    DragOff(*tool);
    Back(*tool);
    SendOut(tool->transform());
    if (starBtn) ShowHandClickTip(starBtn->transform().position());
    SetPressEnabled(starBtn, true);
}

void MakeCrystalPopup::OnHotStar() {
    Play("Sounds/fire");
    Play("magic/flash", 1.5f);
    HideHandClickTip();
    if (starBtn)
        if (Ref<DisplaySpriteFrames> frames = starBtn->GetComponent<DisplaySpriteFrames>()) frames->displayIndex = 1;
    Play("Vo/14", 3);
    Ref<Image> fill = crystal ? crystal->GetComponent<Image>() : nullptr;
    if (!fill) return;
    Ref<MakeCrystalPopup> self(this);
    // The fill waits 3 and runs for 1, so the crystal's press goes on 4 seconds after the star is
    // tapped.
    tween::FillAmount(*fill, 1, 1).SetDelay(3).OnComplete([self] {
        if (!self || !self->crystal) return;
        self->ShowHandClickTip(self->crystal->transform().position());
        self->SetPressEnabled(self->crystal, true);
    });
}

void MakeCrystalPopup::OnShowStone() {
    if (!crystal) return;
    OnGoodMusic();
    HideHandClickTip();
    // The crystal takes no tap while it rises.
    SetPressEnabled(crystal, false);
    // The cap keeps the index inside showY and the sound names within place1 to place3, however
    // often this runs.
    showClickIndex = std::min(showClickIndex + 1, kCrystalTaps);
    Play("magic/place" + std::to_string(showClickIndex));
    Transform& rising = crystal->transform();
    Ref<MakeCrystalPopup> self(this);
    Tween rise = tween::LocalMoveY(rising, static_cast<float>(showY[static_cast<size_t>(showClickIndex)]), 0.6f);
    // The press comes back after the first and second rise. After the third it stays off, so
    // another tap can't start the finish again.
    if (showClickIndex < kCrystalTaps) {
        rise.OnComplete([self] {
            if (!self || !self->crystal) return;
            self->ShowHandClickTip(self->crystal->transform().position());
            self->SetPressEnabled(self->crystal, true);
        });
        return;
    }
    // Waits out the 0.6 rise so that two tweens don't drive the same height, then swings between
    // 187 and 210 without end.
    tween::LocalMoveY(rising, 210, 0.5f).SetDelay(0.6f).SetLoops(-1, LoopType::Yoyo);
    StartRoutine(DelayFinish());
}
