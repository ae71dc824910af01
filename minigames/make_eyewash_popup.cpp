/*
 * Plays a long recipe as a chain of callbacks: a hover handler takes the tool's drag off, runs its
 * moves, pours and animations one after another, and at the end brings in the next tool with a
 * hand hint. The bottle, the bowl and the eye drops change roles on the way, first receiving
 * something and later being dragged themselves, which is when EnableDrag is called for them. Steps
 * that repeat are gated by a counter or a fill. Tween callbacks are given an owner, while
 * animation callbacks hold a Ref to the popup and test it.
 */
#include "minigames/make_eyewash_popup.h"

#include "engine/data/bind.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tween.h"
#include "levels/level1/level1.h"
#include "minigames/mini_game_parts.h"

using namespace engine;
using namespace minigame;

namespace {

// The powder shows in three steps while the grinding fill is inside each band (bounds excluded).
const char* PowderImageFor(float v) {
    if (v > 0.2f && v < 0.4f) return "obj/1";
    if (v > 0.5f && v < 0.7f) return "obj/2";
    if (v > 0.7f && v < 0.9f) return "obj/3";
    // A fill in the gap between the first two bands, such as 0.45, or one past the last, such as
    // 0.95, ends here. The caller then starts no new fade, and powder already shown stays.
    return nullptr;
}

void PlayEffect(const std::vector<Ref<ParticleSystem>>& effects, size_t index) {
    // A short list or an empty entry plays nothing, so the steps run on without the effect.
    if (index < effects.size() && effects[index]) effects[index]->Play();
}

}  // namespace

void MakeEyewashPopup::Bind(ClassBinder<MakeEyewashPopup>& c) {
    c.field("openClick", &MakeEyewashPopup::openClick)
        .field("bottle", &MakeEyewashPopup::bottle)
        .field("honey", &MakeEyewashPopup::honey)
        .field("roseTool", &MakeEyewashPopup::roseTool)
        .field("bowl", &MakeEyewashPopup::bowl)
        .field("bottom", &MakeEyewashPopup::bottom)
        .field("pestle", &MakeEyewashPopup::pestle)
        .field("handMoveTool", &MakeEyewashPopup::handMoveTool)
        .field("eyeTool", &MakeEyewashPopup::eyeTool)
        .field("mia", &MakeEyewashPopup::mia)
        .field("lenses1Tool", &MakeEyewashPopup::lenses1Tool)
        .field("lenses2Tool", &MakeEyewashPopup::lenses2Tool)
        .operation("OnOpenBottle", &MakeEyewashPopup::OnOpenBottle)
        .operation("OnHoneyHover", &MakeEyewashPopup::OnHoneyHover)
        .operation("OnRoseHover", &MakeEyewashPopup::OnRoseHover)
        .operation("OnPearlHover", &MakeEyewashPopup::OnPearlHover)
        .operation("OnPestleHover", &MakeEyewashPopup::OnPestleHover)
        .operation("OnBowlHover", &MakeEyewashPopup::OnBowlHover)
        .operation("OnHandMoveHover", &MakeEyewashPopup::OnHandMoveHover)
        .operation("OnBottleHover", &MakeEyewashPopup::OnBottleHover)
        .operation("OnEyeHover", &MakeEyewashPopup::OnEyeHover)
        .operation("Onlenses1Hover", &MakeEyewashPopup::Onlenses1Hover)
        .operation("Onlenses2Hover", &MakeEyewashPopup::Onlenses2Hover);
}

void MakeEyewashPopup::ReportDone() {
    ReportTo<Level1::LevelPageManager>([](Level1::GameViewController& view) { view.OnEyewashDone(); });
}

Vec3 MakeEyewashPopup::BottleTarget() const { return WorldOf(bottle, "target"); }

Vec3 MakeEyewashPopup::EyeTarget() const { return WorldOf(mia, "target"); }

void MakeEyewashPopup::EnableDrag(const Ref<GameObject>& tool) {
    if (!tool) return;
    // Called for the bowl, the bottle and the eye drops once the thing they are to be dragged to
    // is in place.
    if (Ref<UGUIDrag> drag = tool->GetComponent<UGUIDrag>()) drag->SetEnabled(true);
}

void MakeEyewashPopup::OnShow() {
    MiniGamePopUp::OnShow();
    if (!openClick) return;
    SetScale(&openClick->transform(), 1);
    ShowHandClickTip(openClick->transform().position());
}

// ---- the bottle, honey and rose water ----

void MakeEyewashPopup::OnOpenBottle() {
    HideHandClickTip();
    Play("Sounds/botton_open");
    Ref<Bone2D::Armature> character = ArmatureOf(bottle);
    if (!character) return;
    Ref<MakeEyewashPopup> self(this);
    // The honey tray waits for the end of the opening animation, so its hint can't point at a
    // bottle that is still closed.
    character->PlayAnimationByIndex(0, [self] {
        if (!self || !self->honey) return;
        Play("UI/tray_in");
        SetScale(&self->honey->transform(), 1);
        tween::LocalMoveX(self->honey->transform(), 150, 0.6f).SetEase(Ease::OutBack).OnComplete(self.get(), [self] {
            // The tray slides in as a whole, but the part to drag is its child "honey", so the
            // hint starts there.
            if (Transform* tool = Part(self->honey, "honey")) self->ShowHandTip(tool->position(), self->BottleTarget());
            Play("Vo/18");
        });
    }, 0);
}

void MakeEyewashPopup::OnHoneyHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    DragOff(*tool);
    // The pour outlives this call by seconds, so the callbacks keep a Ref and test it instead of
    // using the raw tool pointer.
    Ref<CollisionTriggerTool> honeyTool(tool);
    tween::LocalMove(tool->transform(), {54, 269, 0}, 0.5f).OnComplete(this, [this, honeyTool] {
        Play("Sounds/foam");
        if (honeyTool) PlayParticles(Ref<GameObject>(&honeyTool->gameObject()), "par");
        // The honey in the bottle is a slot tinted to opaque. Counted from the hover, the move
        // takes 0.5, the delay 0.6 and the tint 2, so the trays change places after 3.1 seconds.
        TintSlot(bottle, "bottle/slots/1", kOpaque, 2).SetDelay(0.6f).OnComplete(this, [this, honeyTool] {
            Play("UI/tray_out");
            if (honeyTool) Back(*honeyTool);
            if (honey) tween::LocalMoveX(honey->transform(), 850, 0.6f).SetDelay(0.2f);
            Play("UI/tray_in", 0.4f);
            if (!roseTool) return;
            SetScale(&roseTool->transform(), 1);
            tween::LocalMoveX(roseTool->transform(), 200, 0.6f)
                .SetDelay(0.4f)
                .SetEase(Ease::OutBack)
                .OnComplete(this, [this] {
                    if (roseTool) ShowHandTip(roseTool->transform().position(), BottleTarget());
                    Play("Vo/19");
                });
        });
    });
}

void MakeEyewashPopup::OnRoseHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    DragOff(*tool);
    Ref<CollisionTriggerTool> rose(tool);
    tween::LocalMove(tool->transform(), {124, 210, 0}, 0.5f).OnComplete(this, [this, rose] {
        Play("Sounds/botton_open");
        // The armature played here belongs to the dragged rose tool, not to the bottle. Its
        // animation must end before the tool tilts, and the tilt before the water runs.
        Ref<Bone2D::Armature> character = rose ? ArmatureOf(Ref<GameObject>(&rose->gameObject())) : nullptr;
        if (!character) return;
        Ref<MakeEyewashPopup> self(this);
        character->PlayAnimationByIndex(1, [self, rose] {
            if (!self || !rose) return;
            tween::LocalRotate(rose->transform(), {0, 0, 100}, 0.5f).OnComplete(self.get(), [self, rose] {
                Play("Sounds/add_water");
                if (rose) PlayParticles(Ref<GameObject>(&rose->gameObject()), "par");
                TintSlot(self->bottle, "bottle/slots/2", kOpaque, 1.8f).OnComplete(self.get(), [self, rose] {
                    if (rose) {
                        // The honey tool leaves with its tray; the rose tool slid in by itself, so
                        // after Back it also has to be sent out by itself.
                        Back(*rose);
                        SendOut(rose->transform());
                    }
                    Play("UI/tray_out");
                    self->BringInThePearls();
                });
            });
        }, 0);
    });
}

void MakeEyewashPopup::BringInThePearls() {
    // The bottle is moved aside, not dropped: OnPestleHover slides it back to 0 when the powder is
    // ready.
    if (bottle) tween::LocalMoveX(bottle->transform(), -950, 0.6f).SetDelay(0.2f).SetEase(Ease::InBack);
    if (bowl) {
        SetScale(&bowl->transform(), 1);
        tween::LocalMoveX(bowl->transform(), 0, 0.6f).SetDelay(0.4f).SetEase(Ease::OutBack);
    }
    Play("UI/tray_in", 0.5f);
    if (!bottom) return;
    SetScale(&bottom->transform(), 1);
    // The tray is the last to settle, at 0.5 + 0.6 = 1.1 against 1.0 for the bowl, so the hint
    // reads both positions at rest.
    tween::LocalMoveX(bottom->transform(), -20, 0.6f).SetDelay(0.5f).SetEase(Ease::OutBack).OnComplete(this, [this] {
        if (Transform* pearl = Part(bottom, "pearl1"))
            if (bowl) ShowHandTip(pearl->position(), bowl->transform().position());
    });
}

// ---- pearls and grinding ----

void MakeEyewashPopup::OnPearlHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    DragOff(*tool);
    Play("UI/fly");
    // The pearl's object name is also the name of its picture in the bowl: dropping "pearl1" lands
    // on and shows the bowl's "pearl1". OnPestleHover fades the same three names, so they must
    // stay in step.
    const std::string name = tool->gameObject().name();
    Ref<CollisionTriggerTool> pearl(tool);
    tween::Scale(tool->transform(), 0, 0.5f);
    tween::Jump(tool->transform(), WorldOf(bowl, name), 1, 1, 0.5f).OnComplete(this, [this, pearl, name] {
        if (pearl && pearl->dragingParticle) pearl->dragingParticle->Stop();
        SetScale(Part(bowl, name), 1);
    });
    OnGoodMusic();
    // Counted at the drop, not at the landing: the third pearl sends the tray off while it is
    // still jumping.
    if (++pearlIndex < kPearls) return;
    if (bottom) tween::LocalMoveX(bottom->transform(), 850, 0.6f);
    Play("UI/tray_in", 0.2f);
    if (!pestle) return;
    SetScale(&pestle->transform(), 1);
    tween::LocalMoveX(pestle->transform(), 200, 0.6f).SetDelay(0.2f).SetEase(Ease::OutBack).OnComplete(this, [this] {
        if (pestle && bowl) ShowHandTip(pestle->transform().position(), bowl->transform().position());
        ShowFillBar(progress, "pestleV");
    });
}

void MakeEyewashPopup::OnPestleHover(CollisionTriggerTool* tool) {
    // Once full, the grinding has ended: a late hover runs nothing again.
    if (!tool || pestleV >= 1) return;
    const bool full = Fill(pestleV, kPestleStep, "pestleV");
    // Looked up after the fill has risen. Hovers inside one band start the same fade again, which
    // does no harm because it runs to the same full alpha.
    if (const char* band = PowderImageFor(pestleV))
        if (Ref<Image> powder = ImageAt(bowl, band)) tween::Fade(*powder, 1, 0.6f);
    if (!full) return;
    // The pestle's drag goes off first, so that it raises no hover after the fill is full.
    DragOff(*tool);
    OnGoodMusic();
    Back(*tool);
    SendOut(tool->transform());
    // The whole pearls fade out because the powder pictures now stand for them.
    for (const char* pearl : {"pearl1", "pearl2", "pearl3"})
        if (Ref<Image> inBowl = ImageAt(bowl, pearl)) tween::Fade(*inBowl, 0, 0.5f);
    if (bowl) tween::LocalMove(bowl->transform(), {114, -329, 0}, 0.6f).SetDelay(0.2f);
    Play("UI/tray_in", 0.4f);
    if (!bottle) return;
    tween::LocalMoveX(bottle->transform(), 0, 0.6f).SetDelay(0.4f).SetEase(Ease::OutBack).OnComplete(this, [this] {
        // The bowl has settled after 0.8 and the bottle after 1.0, so the drag goes on when there
        // is a bottle at rest to drop into.
        EnableDrag(bowl);
        if (bowl && bottle) ShowHandTip(bowl->transform().position(), bottle->transform().position());
    });
}

// ---- the powder into the bottle, then shaking ----

void MakeEyewashPopup::OnBowlHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    DragOff(*tool);
    Transform& t = tool->transform();
    // Shrink, move and tilt run side by side for 0.5; the tint below is delayed by the same 0.5,
    // so powder shows in the bottle once the bowl is tilted.
    tween::Scale(t, 0.6f, 0.5f);
    tween::LocalMove(t, {97, 224, 0}, 0.5f);
    tween::LocalRotate(t, {0, 0, 41}, 0.5f);
    PlayParticles(bowl, "par");
    Play("Sounds/add_powder", 0.5f);
    Play("Sounds/add_powder", 1.1f);
    Ref<CollisionTriggerTool> pourer(tool);
    TintSlot(bottle, "bottle/slots/3", kOpaque, 2).SetDelay(0.5f).OnComplete(this, [this, pourer] {
        Play("UI/tray_out");
        if (pourer) {
            Back(*pourer);
            SendOut(pourer->transform());
        }
        if (bottle) {
            const Vec3 at = bottle->transform().position();
            // The hint crosses the bottle diagonally to show the shaking: for a bottle at (1, 2)
            // it runs from (0.5, 1.5) to (1.5, 2.5).
            ShowHandTip(at + Vec3{-0.5f, -0.5f, 0}, at + Vec3{0.5f, 0.5f, 0});
        }
        if (handMoveTool) SetScale(&handMoveTool->transform(), 1);
        ShowFillBar(progress, "handMoveV");
        Play("Vo/20");
        // This animation accompanies the shaking; OnHandMoveHover switches to animation 0 when the
        // fill is full.
        if (Ref<Bone2D::Armature> character = ArmatureOf(bottle)) character->PlayAnimationByIndex(1);
    });
}

void MakeEyewashPopup::OnHandMoveHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    const bool full = Fill(handMoveV, kShakeStep, "handMoveV");
    // The fill doubles as the alpha of the mixed liquid, so at half the shaking, 0.5, the slot is
    // half visible.
    SetSlotColor(bottle, "bottle/slots/4", kOpaque.WithAlpha(handMoveV));
    if (!full) return;
    DragOff(*tool);
    Back(*tool);
    tween::Scale(tool->transform(), 0, 0.6f);
    if (!bottle) return;
    // From here the bottle is a tool: it moves to its starting place, and its drag goes on after
    // the eye drops have slid in.
    tween::LocalMove(bottle->transform(), {200, -300, 0}, 0.6f).SetDelay(0.2f);
    if (Ref<Bone2D::Armature> character = ArmatureOf(bottle)) character->PlayAnimationByIndex(0);
    Play("UI/tray_in", 0.3f);
    if (!eyeTool) return;
    SetScale(&eyeTool->transform(), 1);
    tween::LocalMoveX(eyeTool->transform(), 0, 0.6f).SetDelay(0.3f).SetEase(Ease::OutBack).OnComplete(this, [this] {
        if (bottle && eyeTool) ShowHandTip(bottle->transform().position(), eyeTool->transform().position());
        EnableDrag(bottle);
    });
}

// ---- the eye drops and the lenses ----

void MakeEyewashPopup::OnBottleHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    DragOff(*tool);
    tween::LocalMove(tool->transform(), {139, 223, 0}, 0.5f);
    Ref<CollisionTriggerTool> filler(tool);
    // Move and tilt take the same 0.5, so the end of the tilt alone can start the pour. The 2
    // second wait then leaves time for it before the bottle goes.
    tween::LocalRotate(tool->transform(), {0, 0, 110}, 0.5f).OnComplete(this, [this, filler] {
        PlayParticles(bottle, "par");
        Play("Sounds/add_water");
        StartRoutine(DelayCallBack(2, [this, filler] {
            if (filler) {
                Back(*filler);
                SendOut(filler->transform());
            }
            ShowSlotDisplay(eyeTool, "eye_drops/slots/lid", 0);
            if (!eyeTool) return;
            tween::LocalMove(eyeTool->transform(), {200, -340, 0}, 0.6f).SetDelay(0.2f).OnComplete(this, [this] {
                // Mia is scaled up before the hint is set, because EyeTarget reads the world
                // position of her child, which depends on her scale.
                if (mia) SetScale(&mia->transform(), 1);
                if (eyeTool) ShowHandTip(eyeTool->transform().position(), EyeTarget());
                EnableDrag(eyeTool);
            });
        }));
    });
}

void MakeEyewashPopup::OnEyeHover(CollisionTriggerTool* tool) {
    if (!tool) return;
    DragOff(*tool);
    // The first drop goes to x -36, the next to x 151. The flag is passed on by value, so the
    // later callbacks don't depend on eyeIndex.
    const bool first = ++eyeIndex == 1;
    OnGoodMusic();
    tween::LocalMove(tool->transform(), first ? Vec3{-36, 233, 0} : Vec3{151, 233, 0}, 0.5f);
    Ref<CollisionTriggerTool> drops(tool);
    tween::LocalRotate(tool->transform(), {0, 0, 116}, 0.5f).OnComplete(this, [this, drops, first] {
        Play("Sounds/drop");
        ShowSlotDisplay(eyeTool, "eye_drops/slots/eye_drops2", 0);
        Ref<Bone2D::Armature> character = ArmatureOf(eyeTool);
        if (!character || !drops) return;
        Ref<MakeEyewashPopup> self(this);
        character->PlayAnimationByIndex(1, [self, drops, first] {
            if (self && drops) self->AfterDrop(*drops, first);
        }, 0);
    });
}

void MakeEyewashPopup::AfterDrop(CollisionTriggerTool& tool, bool first) {
    Ref<CollisionTriggerTool> drops(&tool);
    if (first) {
        if (Ref<Bone2D::Armature> character = ArmatureOf(eyeTool)) character->PlayAnimationByIndex(0);
        // Index -1 hides the drop that OnEyeHover showed, ready for the second squeeze.
        ShowSlotDisplay(eyeTool, "eye_drops/slots/eye_drops2", -1);
        Back(tool);
        // Back gets half a second before the drag goes on again and the hint reads the tool's
        // position.
        StartRoutine(DelayCallBack(0.5f, [this, drops] {
            if (drops) DragOn(*drops);
            if (eyeTool) ShowHandTip(eyeTool->transform().position(), EyeTarget());
        }));
        return;
    }
    Back(tool);
    SendOut(tool.transform());
    PlayEffect(par, 0);
    Play("magic/magic_map");
    StartRoutine(DelayCallBack(1.5f, [this] {
        ShowSlotDisplay(mia, "mia/slots/eye1", 1);
        Play("UI/tray_in");
        if (lenses1Tool) BringIn(lenses1Tool->transform(), 100);
        if (!lenses2Tool) return;
        // Both lenses come in, but the hint waits for the second one's tween and points at that
        // one; they may still be placed in either order.
        BringIn(lenses2Tool->transform(), 200).OnComplete(this, [this] {
            if (lenses2Tool) ShowHandTip(lenses2Tool->transform().position(), EyeTarget());
            Play("Vo/21");
        });
    }));
}

void MakeEyewashPopup::Onlenses1Hover(CollisionTriggerTool* tool) {
    if (tool) PutLens(*tool, {-119.9f, 49.5f, 0});
}

void MakeEyewashPopup::Onlenses2Hover(CollisionTriggerTool* tool) {
    if (tool) PutLens(*tool, {38.3f, 61.9f, 0});
}

void MakeEyewashPopup::PutLens(CollisionTriggerTool& tool, Vec3 at) {
    DragOff(tool);
    tween::LocalMove(tool.transform(), at, 0.5f);
    Ref<Image> img = ImageAt(Ref<GameObject>(&tool.gameObject()), "img");
    if (!img) return;
    // The fade waits for the 0.5 move, so a lens counts as placed 1 second after the drop. The
    // shared count goes up there, not at the hover.
    tween::Fade(*img, 0, 0.5f).SetDelay(0.5f).OnComplete(this, [this] { OnlensesOver(); });
}

void MakeEyewashPopup::OnlensesOver() {
    // The first lens to finish gives 1 and returns; the second gives 2 and starts the finish,
    // whichever lens it is.
    if (++lensesIndex <= 1) return;
    PlayEffect(par, 1);
    Play("magic/flash");
    ShowSlotDisplay(mia, "mia/slots/eye1", 1);
    StartRoutine(DelayFinish());
}
