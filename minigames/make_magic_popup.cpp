/*
 * Leads from a tapped shell to thorns dragged onto a conch, then numbered tools dragged onto their
 * targets, and a finale that lights a line and ends the popup. Object names tie the parts
 * together: a dragged thorn shares its name with a slot on the shell and one on the conch, and
 * tools and targets share a number. zzIndex and moveIndex decide when the next stage begins.
 * Lookups log what they don't find and return null, and the callers test for that.
 */
#include "minigames/make_magic_popup.h"

#include "core/audio_manager.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"
#include "levels/level1/level1.h"
#include "ui/bone2d_armature.h"
#include "ui/bone2d_slot.h"

using namespace engine;

namespace {

// The par entries the steps play.
enum Par : size_t { kShellTapped = 0, kShellAside = 1, kFinale = 2, kThornPlaced = 3, kToolPlaced = 4 };

// Where the shell rests while its thorns are pulled; after the last thorn it slides on to
// kShellOutX.
constexpr Vec3 kShellAsidePos{140, -317, 0};
constexpr float kShellOutX = 850;

void Play(const char* path, float delay = 0) { AudioManager::Instance().PlaySoundEffect(path, 1, delay); }

}  // namespace

void MakeMagicPopup::Bind(ClassBinder<MakeMagicPopup>& c) {
    c.field("openShellClick", &MakeMagicPopup::openShellClick)
        .field("bg", &MakeMagicPopup::bg)
        .field("shell", &MakeMagicPopup::shell)
        .field("moveTools", &MakeMagicPopup::moveTools)
        .field("moveTargets", &MakeMagicPopup::moveTargets)
        .operation("OnOpenShell", &MakeMagicPopup::OnOpenShell)
        .operation("StartZZ", &MakeMagicPopup::StartZZ)
        .operation("EndZZ", &MakeMagicPopup::EndZZ)
        .operation("OnZZHover", &MakeMagicPopup::OnZZHover)
        .operation("OnMoveHover", &MakeMagicPopup::OnMoveHover);
}

void MakeMagicPopup::ReportDone() {
    ReportTo<Level1::LevelPageManager>([](Level1::GameViewController& view) { view.OnMagicDone(); });
}

Transform* MakeMagicPopup::Below(const Ref<GameObject>& root, const std::string& path) const {
    Transform* found = root ? root->transform().Find(path) : nullptr;
    // A null root and a wrong path end in the same log line and a null result.
    if (!found) Log::Error("MakeMagicPopup: nothing at \"" + path + "\"");
    return found;
}

Ref<Bone2D::Slot> MakeMagicPopup::SlotAt(const Ref<GameObject>& root, const std::string& path) const {
    Transform* at = Below(root, path);
    Ref<Bone2D::Slot> slot = at ? at->GetComponent<Bone2D::Slot>() : nullptr;
    // Logged only when the object exists, since Below has already reported a missing one.
    if (at && !slot) Log::Error("MakeMagicPopup: \"" + path + "\" is not a slot");
    return slot;
}

void MakeMagicPopup::PlayPar(size_t index) {
    if (index < par.size() && par[index]) par[index]->Play();
}

// ---- the shell ----

void MakeMagicPopup::OnShow() {
    MiniGamePopUp::OnShow();
    if (openShellClick) {
        openShellClick->transform().SetLocalScale({1, 1, 1});
        ShowHandClickTip(openShellClick->transform().position());
    }
    Play("Vo/26");
}

void MakeMagicPopup::OnOpenShell() {
    PlayPar(kShellTapped);
    Play("magic/pearl");
    Play("magic/magic_line");
    HideHandClickTip();
    Ref<Bone2D::Armature> character = shell ? shell->GetComponentInChildren<Bone2D::Armature>() : nullptr;
    if (!character) {
        Log::Error("MakeMagicPopup: the shell has no animated character");
        // Without a character there is no animation end to wait for, so the next step is called
        // directly and the game goes on.
        OnShellOpened();
        return;
    }
    Ref<MakeMagicPopup> self(this);
    character->PlayAnimationByIndex(1, [self] {
        if (self) self->OnShellOpened();
    }, 0);
}

void MakeMagicPopup::OnShellOpened() {
    if (!shell) return;
    tween::LocalMove(shell->transform(), kShellAsidePos, 0.6f).OnComplete(this, [this] { OnShellAside(); });
}

void MakeMagicPopup::OnShellAside() {
    Play("Sounds/round");
    PlayPar(kShellAside);
    if (Ref<Bone2D::Slot> conch = SlotAt(bg, "conch/slots/conch")) conch->SetDisplayIndex(0);
    Transform* thorns = Below(shell, "tools");
    Transform* conchPoint = Below(bg, "conch/slots/conch/conch");
    if (!thorns) return;
    // The thorns are a child of the shell, so they are shown and pointed at after the shell has
    // come to rest; earlier positions would be out of date.
    thorns->SetLocalScale({1, 1, 1});
    if (conchPoint) ShowHandTip(thorns->position(), conchPoint->position());
}

// ---- the thorns ----

void MakeMagicPopup::StartZZ(GameObject* go) {
    if (!go) return;
    // Index -1 hides the thorn drawn on the shell while its draggable twin is in hand; EndZZ
    // brings it back with index 0.
    if (Ref<Bone2D::Slot> drawn = SlotAt(shell, "shell/slots/" + go->name())) drawn->SetDisplayIndex(-1);
}

void MakeMagicPopup::EndZZ(GameObject* go) {
    if (!go) return;
    Ref<GameObject> thorn(go);
    StartRoutine(DelayCallBack(0.5f, [this, thorn] {
        if (!thorn) return;
        // A thorn picked up again, or placed, in the meantime stays off the shell.
        Ref<BaseTool> tool = thorn->GetComponent<BaseTool>();
        Ref<UGUIDrag> drag = tool ? tool->drager() : nullptr;
        // canDrag() is false once OnZZHover has taken the drag off, which is how a placed thorn is
        // told from one let go elsewhere.
        if (drag && (drag->isDragging() || !drag->canDrag())) return;
        if (Ref<Bone2D::Slot> drawn = SlotAt(shell, "shell/slots/" + thorn->name())) drawn->SetDisplayIndex(0);
    }));
}

void MakeMagicPopup::OnZZHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    DragOff(*tool);
    OnGoodMusic();
    Play("magic/thorns");
    const std::string name = tool->gameObject().name();
    Ref<CollisionTriggerTool> thorn(tool);
    // The landing point is a child named like its slot, so a thorn called "a" looks for
    // "conch/slots/a/a". If it is missing, the thorn counts as landed at once and its slot is
    // still coloured.
    if (Transform* landing = Below(bg, "conch/slots/" + name + "/" + name)) {
        const Vec3 at = landing->position();
        if (kThornPlaced < par.size() && par[kThornPlaced]) {
            par[kThornPlaced]->transform().SetPosition(at);
            par[kThornPlaced]->Play();
        }
        JumpTo(tool->transform(), at, 0.5f, false).OnComplete(this, [this, thorn] { OnThornLanded(thorn); });
    } else {
        OnThornLanded(thorn);
    }
    // Counted at the drop, and equality lets the shell leave just once. Its 0.6 slide outlasts the
    // 0.5 jump, so the last thorn has landed before the first tool appears.
    if (++zzIndex != kThorns || !shell) return;
    tween::LocalMoveX(shell->transform(), kShellOutX, 0.6f).OnComplete(this, [this] {
        // The parent is scaled up before BringTool reads a tool's world position for the hint.
        if (moveTools) moveTools->transform().SetLocalScale({1, 1, 1});
        BringTool(1);
        Play("Vo/27");
    });
}

void MakeMagicPopup::OnThornLanded(Ref<CollisionTriggerTool> thorn) {
    if (!thorn) return;
    const std::string name = thorn->gameObject().name();
    if (Ref<Bone2D::Slot> placed = SlotAt(bg, "conch/slots/" + name)) {
        // The conch has its own picture of the thorn: white shows it in its plain colours, and the
        // dragged object can then be switched off.
        placed->color = Color::White();
        placed->UpdateDisplayColor();
    }
    thorn->gameObject().SetActive(false);
}

// ---- the tools ----

void MakeMagicPopup::BringTool(int number) {
    const std::string n = std::to_string(number);
    // Number 2 pairs "tool2" with "target2". A missing target costs the hint, but the tool still
    // appears.
    Transform* tool = Below(moveTools, "tool" + n);
    Transform* target = Below(moveTargets, "target" + n);
    if (!tool) return;
    tool->SetLocalScale({1, 1, 1});
    if (target) ShowHandTip(tool->position(), target->position());
}

void MakeMagicPopup::OnMoveHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    DragOff(*tool);
    OnGoodMusic();
    if (!tool->draggingTips.empty() && tool->draggingTips[0]) tool->draggingTips[0]->gameObject().SetActive(false);
    Play("magic/magic7");
    Ref<CollisionTriggerTool> placed(tool);
    Ref<Collider2D> target = tool->currentCollider();
    if (!target) {
        Log::Error("MakeMagicPopup: " + tool->gameObject().name() + " is over no target");
        // With no collider to move to, the tool is still treated as placed, so moveIndex advances
        // and the chain doesn't stall.
        OnToolPlaced(placed);
        return;
    }
    const Vec3 at = target->transform().position();
    if (kToolPlaced < par.size() && par[kToolPlaced]) {
        par[kToolPlaced]->transform().SetPosition(at);
        par[kToolPlaced]->Play();
    }
    tween::Move(tool->transform(), at, 0.3f).OnComplete(this, [this, placed] { OnToolPlaced(placed); });
}

void MakeMagicPopup::OnToolPlaced(Ref<CollisionTriggerTool> tool) {
    if (tool) tool->gameObject().SetActive(false);
    // Raised before it is used as a number, so it must be 1 while the first tool is out: 2 then
    // brings "tool2", and kTools + 1 leads to the finale.
    ++moveIndex;
    if (moveIndex < kTools + 1) BringTool(moveIndex);
    else Finale();
}

void MakeMagicPopup::Finale() {
    Play("magic/magic_book");
    // This effect is started by activating its object, unlike the others, which are played.
    if (kFinale < par.size() && par[kFinale]) par[kFinale]->gameObject().SetActive(true);
    Play("Sounds/magic", 1);
    if (Ref<Bone2D::Slot> line = SlotAt(bg, "conch/slots/line")) {
        tween::To(
            line.get(), [line] { return line->color; },
            [line](Color c) {
                line->color = c;
                line->UpdateDisplayColor();
            },
            Color::White(), 1.5f)
            .SetDelay(1.5f);
    }
    // Starts together with the line's fade, not after it; the line turns fully white 1.5 + 1.5 = 3
    // seconds from here, which matters when the finish delay is changed.
    StartRoutine(DelayFinish());
}
