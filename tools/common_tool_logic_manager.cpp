/*
 * Carries out what a dragged tool does to the target it is over: rubbing pieces off, combing,
 * fading colours out or in, and moving onto the target to play an animation or pour. The tool
 * behaviours start from the tool's current target, so a hover must have found one first. The
 * gradual ones add a small step on each call, keep their sums in HandleTarget components on tool
 * and target, and show them on a bar keyed by the tool's name. At the threshold the target is
 * removed or parked, and the last one sends the tool back and runs the caller's callback. The
 * moves run as chains of tweens behind a block layer.
 */
#include "tools/common_tool_logic_manager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "core/audio_manager.h"
#include "core/block_layer.h"
#include "core/game_page_manager.h"
#include "core/messenger.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/serialize.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "tools/collision_trigger_tool.h"
#include "tools/handle_target.h"
#include "tools/sprite_drag_hover_listener.h"
#include "ui/bone2d_armature.h"
#include "ui/bone2d_slot.h"
#include "ui/bone2d_sprite_frame.h"
#include "ui/progress_indicator.h"

using namespace engine;
using Bone2D::Slot;
using Callback = CommonToolLogicManager::Callback;

namespace {

constexpr const char* kBlocker = "BlockLayer2";
// Slightly below 1, so that steps meant to add up to 1 still finish a piece when float rounding
// leaves the sum just short.
constexpr float kPieceDone = 0.99f;
constexpr float kCombStep = 0.01f;
// Reached after about 200 calls of kCombStep.
constexpr float kCombDone = 2;
// A target counts from 1 down to this value, so it loses 1 - 0.3 = 0.7, the share below. Change
// the two together.
constexpr float kEraseDone = 0.3f;
constexpr float kEraseShare = 0.7f;  // what each target loses before the bar is full

void Fail(const std::string& what) { Log::Error("CommonToolLogicManager: " + what); }

// The tool's current target, or none (logged).
Ref<GameObject> CurrentTarget(const CollisionTriggerTool& tool, const char* behaviour) {
    if (Ref<Collider2D> c = tool.currentCollider()) return Ref<GameObject>(&c->gameObject());
    Fail(std::string(behaviour) + " needs a current target of the tool '" + tool.gameObject().name() + "'");
    return {};
}

// The arrows are only deactivated. Removing or parking the target later looks up its Arrow again
// to take it out of the drag tips.
void HideArrows(GameObject& target) {
    for (const char* name : {"Arrow", "UIArrow"})
        if (Transform* t = target.transform().Find(name)) t->gameObject().SetActive(false);
}

Ref<Slot> SlotOnParent(const GameObject& target) {
    Transform* parent = target.transform().parent();
    return parent ? parent->gameObject().GetComponent<Slot>() : Ref<Slot>{};
}

void SetSlotColor(Slot& slot, Color c) {
    slot.color = c;
    slot.UpdateDisplayColor();  // shown at once, also on an armature without an animator
}

// The bar is shown for the key before its value is set. The value is passed on unclamped.
void ShowProgress(const std::string& key, float progress) {
    Messenger::DispatchEvent(ProgressIndicator::EVENT_SHOW_PROGRESS, key);
    Messenger::DispatchEvent(ProgressIndicator::EVENT_SET_PROGRESS, key, progress);
}

void HideProgress() { Messenger::DispatchEvent(ProgressIndicator::EVENT_HIDE_PROGRESS); }

// Each target adds about 1 to the total, so a total of 1.5 over three targets gives 0.5. Without
// targets the bar counts as full, which also avoids a division by zero.
float Share(float total, int count) { return count > 0 ? total / static_cast<float>(count) : 1.0f; }

// Once per tool (the tool handle's flag): the bar hides when the tool's drag ends.
void HideProgressAtToolEnd(BaseTool& tool, HandleTarget& toolHandle) {
    // The behaviours call this again on each step; without the flag every call would add one more
    // listener.
    if (toolHandle.userBool) return;
    tool.onToolEnd().AddListener(&tool, [] { HideProgress(); });
    toolHandle.userBool = true;
}

// The page's small burst at a place, and its sound; the sound alone without a page.
void Burst(Vec3 at, bool newParticle) {
    if (GamePageManager* page = GamePageManager::gamePageInstance.get()) page->PlayQuanpingsmallParticleAt(at, newParticle);
    else AudioManager::Instance().PlaySoundEffect("UI/shiny", 1, 0);
}

// The tool's drag takes it back; `then` runs once, when that return ends.
void FlyBack(BaseTool& tool, Callback then) {
    // Without a drag there is no return to wait for, so the callback runs at once instead of being
    // lost.
    UGUIDrag* drag = tool.drager().get();
    if (!drag) {
        if (then) then();
        return;
    }
    // Registered before BackPosition, so that a return which ends at once is not missed.
    if (then) drag->OnTweenOverActionOnce.Add(&tool, [then](UGUIDrag&) { then(); });
    drag->BackPosition();
}

// The sounds stop when the return has ended, not when it begins. The tool may be destroyed during
// the flight, so it is tested again; the callback runs in either case.
void FlyBackQuietly(const Ref<CollisionTriggerTool>& tool, const Callback& done) {
    if (!tool) return;
    FlyBack(*tool, [tool, done] {
        if (tool) tool->StopSounds();
        if (done) done();
    });
}

// A colour read and written through a renderer, a slot or a frame quad.
Tween FadeTo(const Object* owner, std::function<Color()> get, std::function<void(Color)> set, Color end, float seconds) {
    return tween::To(owner, std::move(get), std::move(set), end, seconds);
}

// A copy of a piece's picture hops down half a unit with a spin, fades and is destroyed.
void DropCopy(Transform& picture) {
    Ref<GameObject> copy = Instantiate(picture.gameObject(), picture.parent(), false);
    if (!copy) return;
    Transform& t = copy->transform();
    t.SetLocalScale(picture.localScale());
    t.SetPosition(picture.position());
    // Relative, because a full turn ends at the angle where it began.
    tween::LocalRotate(t, {0, 0, 360}, 0.5f, RotateMode::Relative);
    tween::Jump(t, picture.position() + Vec3{0, -0.5f, 0}, 1, 1, 0.5f);
    auto gone = [copy] {
        if (copy) Destroy(copy.get());
    };
    if (Ref<SpriteRenderer> sr = copy->GetComponent<SpriteRenderer>()) {
        tween::ToAlpha(sr.get(), [sr] { return sr->color(); }, [sr](Color c) { sr->SetColor(c); }, 0, 0.1f)
            .SetDelay(0.4f)
            .OnComplete(gone);
    } else if (Ref<Bone2D::SpriteFrame> frame = copy->GetComponent<Bone2D::SpriteFrame>()) {
        // A frame quad needs UpdateFrame after each change of colour, so it gets its own setter.
        auto set = [frame](Color c) {
            frame->SetColor(c);
            frame->UpdateFrame();
        };
        FadeTo(frame.get(), [frame] { return frame->color(); }, set, Color{0, 0, 0, 0}, 0.1f).SetDelay(0.4f).OnComplete(gone);
    } else {
        // A picture with neither a renderer nor a frame has no colour to fade, so it shrinks away
        // instead.
        tween::Scale(t, 0, 0.2f).SetDelay(0.3f).OnComplete(gone);
    }
}

// One shake of the slot's display at a time, with its sound; the target handle's flag marks it.
void Shake(HandleTarget& targetHandle, const Ref<Slot>& slot, const char* sound) {
    if (targetHandle.userBool) return;
    targetHandle.userBool = true;
    Ref<HandleTarget> handle(targetHandle);
    auto settle = [handle] {
        if (handle) handle->userBool = false;
    };
    if (GameObject* display = slot ? slot->currentDisplay().get() : nullptr)
        tween::ShakePosition(display->transform(), 0.2f, Vec3{0.2f, 0.1f, 0}, 30, 90, true).OnComplete(settle);
    else
        tween::NewSequence().AppendInterval(0.2f).SetTarget(&targetHandle).OnComplete(settle);
    AudioManager::Instance().PlaySoundEffect(sound, 1, 0);
}

// The tool the erase and display behaviours work for: a sprite hover listener, or else a
// collision-trigger tool.
struct FadeTool {
    Ref<SpriteDragHoverListener> listener;
    Ref<CollisionTriggerTool> tool;
    int targets() const { return listener ? listener->TotalSpecifiedTargetCount() : tool->totalColliderCount; }
};

std::optional<FadeTool> FadeToolOf(GameObject& go, const char* behaviour) {
    FadeTool t{go.GetComponent<SpriteDragHoverListener>(), go.GetComponent<CollisionTriggerTool>()};
    if (t.listener || t.tool) return t;
    Fail(std::string(behaviour) + ": '" + go.name() + "' is no tool");
    return std::nullopt;
}

// The tool's total on the bar, full at `full` a target; without a listener, the bar hides when the
// tool's drag ends.
void ShowFadeProgress(GameObject& toolGo, const FadeTool& t, HandleTarget& toolHandle, float full) {
    ShowProgress(toolGo.name(), Share(toolHandle.userFloat, t.targets()) / full);
    if (!t.listener) HideProgressAtToolEnd(*t.tool, toolHandle);
}

// A target of the erase or display behaviour is done.
void FinishFadeTarget(const FadeTool& t, GameObject& target, const Callback& doneCallback, bool destoryCollider) {
    if (SpriteDragHoverListener* listener = t.listener.get()) {
        listener->RemoveSpecifiedTarget(Ref<GameObject>(&target), destoryCollider);
        if (listener->targetCount() == 0 && doneCallback) doneCallback();
        return;
    }
    // Copied out of t, because the callbacks below run after the caller's FadeTool is gone.
    const Ref<CollisionTriggerTool> tool = t.tool;
    if (!tool) return;
    if (destoryCollider) {
        tool->RemoveCurrentCollider([tool, doneCallback] { FlyBackQuietly(tool, doneCallback); }, true);
        return;
    }
    // Parked: after the last one the tool starts afresh with every target back.
    tool->TempRemoveCurrentCollider([tool, doneCallback] {
        // The caller's callback comes first and may destroy the tool, hence the second test.
        // Destroying the tool's handle drops its sum, so the next round counts from zero.
        FlyBackQuietly(tool, [tool, doneCallback] {
            if (doneCallback) doneCallback();
            if (!tool) return;
            if (Ref<HandleTarget> handle = tool->GetComponent<HandleTarget>()) Destroy(handle.get());
            tool->ResetTempRemoveTarget();
            Messenger::DispatchEvent(ProgressIndicator::EVENT_CLEAR_PROGRESS, tool->gameObject().name());
        });
    });
    // Without its handle the target counts as new when it comes back, and erasing starts from 1
    // again.
    if (Ref<HandleTarget> handle = target.GetComponent<HandleTarget>()) Destroy(handle.get());
}

// ---- the pour, step by step ----

struct PourRun {
    Ref<CollisionTriggerTool> tool;
    Ref<ParticleSystem> particles;
    Vec3 euler;
    CommonToolLogicManager::PourHandleConfig config;
    Ref<GameObject> display;
    Vec3 displayScale{1, 1, 1}, displayPosition;
};

void PourEnd(const std::shared_ptr<PourRun>& run) {
    const auto& c = run->config;
    if (!c.pourLoopSoundName.empty()) AudioManager::Instance().StopMusicByPath(c.pourLoopSoundName);
    if (run->particles) run->particles->Stop();
    // Pairs with the Show in HandleMoveToTargetAndPour; the one made by the move itself was
    // removed on arrival.
    BlockLayer::Remove(0);
    if (run->tool) tween::LocalRotate(run->tool->transform(), run->euler, 0.5f);
    // Runs as soon as the turn back has begun, without waiting for its 0.5 seconds.
    if (c.pourDoneCallBack) c.pourDoneCallBack();
}

void PourLift(const std::shared_ptr<PourRun>& run) {
    if (!run->tool) return;
    // Moves a fifth of the pouring distance the other way: an endOffset.y of -1 lifts the tool by
    // 0.2.
    tween::MoveY(run->tool->transform(), run->config.endOffset.y / -5, run->config.pourEndDelayTime)
        .SetRelative()
        .SetEase(Ease::InQuad)
        .OnComplete([run] { PourEnd(run); });
}

// Slot fade, movement and display growth run side by side over pourAnimTime. Only the vertical
// move leads on to the next step, so it runs even when endOffset.y is 0.
void Pour(const std::shared_ptr<PourRun>& run) {
    if (!run->tool) return;
    const auto& c = run->config;
    Transform& t = run->tool->transform();
    if (!c.pourSoundName.empty()) AudioManager::Instance().PlaySoundEffect(c.pourSoundName, 1, 0);
    if (!c.pourLoopSoundName.empty()) AudioManager::Instance().PlayMusic(c.pourLoopSoundName, 1, true, false);
    if (run->particles) run->particles->Play();
    if (c.pourStartCallBack) c.pourStartCallBack();
    if (Slot* slot = c.fadeSlot.get()) CommonToolLogicManager::DOFadeSlot(*slot, Color::White(), c.pourAnimTime, Ease::OutQuad);
    tween::MoveY(t, c.endOffset.y, c.pourAnimTime).SetRelative().OnComplete([run] { PourLift(run); });
    if (c.enableHorizontalMove) {
        // At least one leg, so the division below cannot be by zero. With 4 legs and a
        // pourAnimTime of 2, each leg takes 0.5 seconds; an even number of legs ends where it
        // began.
        const int legs = std::max(1, c.horizontalMoveLoopCount);
        tween::MoveX(t, c.endOffset.x, c.pourAnimTime / static_cast<float>(legs))
            .SetRelative()
            .SetLoops(legs, LoopType::Yoyo)
            .SetEase(Ease::InOutQuad);
    }
    if (GameObject* display = run->display.get()) {
        tween::Scale(display->transform(), run->displayScale, c.pourAnimTime);
        tween::LocalMove(display->transform(), run->displayPosition, c.pourAnimTime);
    }
}

// The turn and the shift by startOffset take the same time, and the end of the turn starts the
// pour.
void PourTilt(const std::shared_ptr<PourRun>& run) {
    if (!run->tool) return;
    const auto& c = run->config;
    Transform& t = run->tool->transform();
    tween::Rotate(t, {0, 0, c.pourRotation}, c.rotationTime).OnComplete([run] { Pour(run); });
    tween::MoveY(t, c.startOffset.y, c.rotationTime).SetRelative();
    if (c.enableHorizontalMove) tween::MoveX(t, c.startOffset.x, c.rotationTime).SetRelative();
}

}  // namespace

// ---- the service ----

void CommonToolLogicManager::Bind(ClassBinder<CommonToolLogicManager>&) {}

// The new component's Awake sets m_instance, so AddComponent has to have run it before the return
// dereferences it.
CommonToolLogicManager& CommonToolLogicManager::Instance() {
    if (!m_instance) GameObject::Create("[CommonToolLogicManager]")->AddComponent<CommonToolLogicManager>();
    return *m_instance;
}

// The first instance wins and survives scene loads. A later one destroys its whole game object
// before it changes anything.
void CommonToolLogicManager::Awake() {
    if (m_instance && m_instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    gameObject().SetName("[CommonToolLogicManager]");
    m_instance = this;
    DontDestroyOnLoad(&gameObject());
}

// The tween holds a reference and tests it on each read and write, so a slot destroyed midway is
// left alone. Each step redraws the slot through SetSlotColor.
Tween CommonToolLogicManager::DOFadeSlot(Slot& slot, Color destColor, float duration, Ease e, Callback callBack) {
    Ref<Slot> s(slot);
    Tween t = tween::To(
                  &slot, [s] { return s ? s->color : Color{}; },
                  [s](Color c) {
                      if (s) SetSlotColor(*s, c);
                  },
                  destColor, duration)
                  .SetEase(e);
    if (callBack) t.OnComplete(std::move(callBack));
    return t;
}

// ---- rubbing pieces off ----

void CommonToolLogicManager::HandleHookTool(CollisionTriggerTool& tool, Callback doneCallback, float delta) {
    HandlePieceTool(Piece::Hook, tool, std::move(doneCallback), delta);
}

void CommonToolLogicManager::HandleShovelTool(CollisionTriggerTool& tool, Callback doneCallback, float delta) {
    HandlePieceTool(Piece::Shovel, tool, std::move(doneCallback), delta);
}

// Both piece tools add delta to the target's sum and to the tool's. With a delta of 0.5 the first
// call leaves the target at 0.5, and the second reaches 1, passes kPieceDone and takes the piece
// off. Hook and shovel differ in sound, in where the picture is found and in when the burst plays.
void CommonToolLogicManager::HandlePieceTool(Piece kind, CollisionTriggerTool& tool, Callback doneCallback, float delta) {
    Ref<GameObject> target = CurrentTarget(tool, kind == Piece::Hook ? "HandleHookTool" : "HandleShovelTool");
    if (!target) return;
    // Saved now, because the target is destroyed before the last burst needs its place.
    const Vec3 at = target->transform().position();
    HideArrows(*target);
    HandleTarget& toolHandle = HandleTarget::Of(tool.gameObject());
    HandleTarget& targetHandle = HandleTarget::Of(*target);
    HideProgressAtToolEnd(tool, toolHandle);
    // This slot, the one that shakes and is emptied, may sit higher up than the direct parent; the
    // shovel's picture below comes from the parent's own slot.
    const Ref<Slot> slot = target->GetComponentInParent<Slot>();
    Shake(targetHandle, slot, kind == Piece::Hook ? "clip" : "shovel");

    targetHandle.userFloat += delta;
    toolHandle.userFloat += delta;
    ShowProgress(tool.gameObject().name(), Share(toolHandle.userFloat, tool.totalColliderCount));
    if (targetHandle.userFloat <= kPieceDone) return;

    // The piece's picture: the hook's is the child of the target's parent named like that parent,
    // the shovel's the current display of the slot on the target's parent.
    Transform* picture = nullptr;
    if (kind == Piece::Hook) {
        if (Transform* parent = target->transform().parent()) picture = parent->Find(parent->name());
    } else if (Ref<Slot> own = SlotOnParent(*target); own && own->currentDisplay()) {
        picture = &own->currentDisplay()->transform();
    }
    // The copy is made from the picture as it shows now, so it has to come before the slot is made
    // clear and its display taken away.
    if (picture) DropCopy(*picture);
    if (slot) {
        SetSlotColor(*slot, Color{0, 0, 0, 0});
        slot->SetDisplayIndex(-1);
    }
    // The shovel bursts for each piece; the hook bursts once, in the callback after the last
    // target.
    if (kind == Piece::Shovel) Burst(at, false);
    Ref<CollisionTriggerTool> self(tool);
    tool.RemoveCurrentCollider(
        [self, doneCallback, at, kind] {
            if (!self) return;
            FlyBack(*self, doneCallback);
            if (kind == Piece::Hook) Burst(at, false);
            HideProgress();
        },
        true);
}

// The bar follows this target alone, half its sum, and does not spread over the tool's targets. At
// kCombDone the sum is 2 and the bar is full.
void CommonToolLogicManager::HandleCombHair(CollisionTriggerTool& tool, Callback doneCallback) {
    Ref<GameObject> target = CurrentTarget(tool, "HandleCombHair");
    if (!target) return;
    const Vec3 at = target->transform().position();
    HideArrows(*target);
    HandleTarget& targetHandle = HandleTarget::Of(*target);
    targetHandle.userFloat += kCombStep;
    const Ref<Slot> slot = SlotOnParent(*target);
    // Halves go to the even neighbour, as the game's rounding does.
    const int index = static_cast<int>(std::nearbyint(targetHandle.userFloat));
    // The display goes from 0 to 1 as the sum passes 0.5, and on to 2 around 1.5. It is set only
    // on a change, not on each of the many calls in between.
    if (slot && slot->displayIndex() != index) slot->SetDisplayIndex(index);
    ShowProgress(tool.gameObject().name(), targetHandle.userFloat / 2);
    if (targetHandle.userFloat < kCombDone) return;

    // The slot sits on the target's parent, so this fade goes on after the target itself is
    // destroyed.
    if (slot) DOFadeSlot(*slot, Color{0, 0, 0, 0}, 0.5f, Ease::OutQuad);
    Ref<CollisionTriggerTool> self(tool);
    tool.RemoveCurrentCollider([self, doneCallback] { FlyBackQuietly(self, doneCallback); }, true);
    Burst(at, false);
}

// ---- fading slots and colours ----

void CommonToolLogicManager::HandleEraseSlot(CollisionTriggerTool& tool, Callback doneCallback, float delta,
                                             bool destoryCollider, bool showProgress) {
    Ref<GameObject> target = CurrentTarget(tool, "HandleEraseSlot");
    if (!target) return;
    // Passing the current target keeps the two in step: the collider taken away at the end is the
    // one whose colour was faded.
    HandleEraseSlot(Ref<GameObject>(&tool.gameObject()), target, std::move(doneCallback), delta, destoryCollider,
                    showProgress);
}

void CommonToolLogicManager::HandleDisplaySlot(CollisionTriggerTool& tool, Callback doneCallback, float delta,
                                               bool destoryCollider, bool showProgress) {
    Ref<GameObject> target = CurrentTarget(tool, "HandleDisplaySlot");
    if (!target) return;
    HandleDisplaySlot(Ref<GameObject>(&tool.gameObject()), target, std::move(doneCallback), delta, destoryCollider,
                      showProgress);
}

// Progress is counted in the target's handle, not read from the colour. With a delta of 0.25 the
// count goes 0.75, 0.5, 0.25, so the third call is at or below 0.3 and finishes the target.
void CommonToolLogicManager::HandleEraseSlot(Ref<GameObject> toolObject, Ref<GameObject> targetObject,
                                             Callback doneCallback, float delta, bool destoryCollider,
                                             bool showProgress) {
    if (!toolObject || !targetObject) return Fail("HandleEraseSlot needs a tool and a target");
    GameObject& toolGo = *toolObject;
    GameObject& target = *targetObject;
    const Vec3 at = target.transform().position();
    const std::optional<FadeTool> tool = FadeToolOf(toolGo, "HandleEraseSlot");
    if (!tool) return;

    // The colour's owner: the slot on the target's parent, or else the target's sprite renderer.
    const Ref<Slot> slot = SlotOnParent(target);
    // The renderer is looked for only when there is no slot, so at most one of the two is set.
    const Ref<SpriteRenderer> renderer = slot ? Ref<SpriteRenderer>{} : target.GetComponent<SpriteRenderer>();
    std::optional<Color> color;
    if (slot) color = slot->color;
    else if (renderer) color = renderer->color();

    HandleTarget& toolHandle = HandleTarget::Of(toolGo);
    // Asked before Of, which gives the target its handle; afterwards a new target could not be
    // told from one in progress.
    const bool fresh = !target.GetComponent<HandleTarget>();
    HandleTarget& targetHandle = HandleTarget::Of(target);
    if (fresh) targetHandle.userFloat = 1;
    targetHandle.userFloat -= delta;
    HideArrows(target);
    toolHandle.userFloat += delta;
    if (showProgress) ShowFadeProgress(toolGo, *tool, toolHandle, kEraseShare);

    if (targetHandle.userFloat <= kEraseDone) {
        // The last step sets no colour directly; it leaves the remaining alpha to a half-second
        // fade.
        const Color gone{1, 1, 1, 0};
        if (slot) DOFadeSlot(*slot, gone, 0.5f, Ease::OutQuad);
        else if (renderer)
            FadeTo(renderer.get(), [renderer] { return renderer->color(); }, [renderer](Color c) { renderer->SetColor(c); },
                   gone, 0.5f);
        FinishFadeTarget(*tool, target, doneCallback, destoryCollider);
        Burst(at, true);
        return;
    }
    // A target with neither slot nor renderer still counts and finishes; it just has no colour to
    // change.
    if (!color) return;
    Color c = *color;
    c.a -= delta;
    if (slot) SetSlotColor(*slot, c);
    else renderer->SetColor(c);
}

// Here the slot's own alpha decides when the target is done, while the tool's sum only feeds the
// bar.
void CommonToolLogicManager::HandleDisplaySlot(Ref<GameObject> toolObject, Ref<GameObject> targetObject,
                                               Callback doneCallback, float delta, bool destoryCollider,
                                               bool showProgress) {
    if (!toolObject || !targetObject) return Fail("HandleDisplaySlot needs a tool and a target");
    GameObject& toolGo = *toolObject;
    GameObject& target = *targetObject;
    const Vec3 at = target.transform().position();
    const std::optional<FadeTool> tool = FadeToolOf(toolGo, "HandleDisplaySlot");
    if (!tool) return;
    const Ref<Slot> slot = SlotOnParent(target);
    if (!slot) return Fail("HandleDisplaySlot needs a slot on the parent of '" + target.name() + "'");

    // The tool's handle marks its first use, so it is looked for before Of adds one. Only that
    // first call makes the slot clear.
    const bool firstUse = !toolGo.GetComponent<HandleTarget>();
    HandleTarget& toolHandle = HandleTarget::Of(toolGo);
    if (firstUse) SetSlotColor(*slot, {1, 1, 1, 0});
    HideArrows(target);
    toolHandle.userFloat += delta;
    if (showProgress) ShowFadeProgress(toolGo, *tool, toolHandle, 1);

    Color c = slot->color;
    // An alpha of exactly 1 is stored and is not yet the end. From 0 with a delta of 0.25, four
    // calls reach 1 and the fifth finishes the target.
    if (c.a + delta <= 1) {
        c.a += delta;
        SetSlotColor(*slot, c);
        return;
    }
    FinishFadeTarget(*tool, target, doneCallback, destoryCollider);
    Burst(at, false);
}

// Works without a tool, target or bar: the slot's alpha is the only state, and the slot owns the
// closing fade.
void CommonToolLogicManager::HandleEraseSlot(Slot& slot, Callback doneCallback, float delta) {
    Ref<Slot> s(slot);
    EraseColor(
        &slot, [s] { return s ? s->color : Color{}; },
        [s](Color c) {
            if (s) SetSlotColor(*s, c);
        },
        std::move(doneCallback), delta);
}

void CommonToolLogicManager::HandleDisplaySlot(Slot& slot, Callback doneCallback, float delta) {
    Ref<Slot> s(slot);
    HandleDisplayColor([s] { return s ? s->color : Color{}; },
                       [s](Color c) {
                           if (s) SetSlotColor(*s, c);
                       },
                       std::move(doneCallback), delta);
}

// No owner is known for a colour given as two functions, so the closing fade gets none.
void CommonToolLogicManager::HandleEraseColor(ColorGetter get, ColorSetter set, Callback doneCallback, float delta) {
    EraseColor(nullptr, std::move(get), std::move(set), std::move(doneCallback), delta);
}

// An alpha below 0.3 means already finished, which keeps the callback from running twice. From 1
// with a delta of 0.25, the third call sets 0.25, starts the fade to 0 and runs the callback at
// once, without waiting for the fade.
void CommonToolLogicManager::EraseColor(const Object* owner, ColorGetter get, ColorSetter set, Callback doneCallback,
                                        float delta) {
    if (!get || !set) return;
    Color c = get();
    if (c.a < kEraseDone) return;
    c.a -= delta;
    set(c);
    if (c.a >= kEraseDone) return;
    tween::ToAlpha(owner, get, set, 0, 0.5f);
    if (doneCallback) doneCallback();
}

void CommonToolLogicManager::HandleDisplayColor(ColorGetter get, ColorSetter set, Callback doneCallback, float delta) {
    if (!get || !set) return;
    Color c = get();
    c.a += delta;
    // Full means past 1, not at 1: going from 0.75 by 0.25 stores 1 without the callback, and the
    // next call is cut back to 1 and runs it.
    const bool full = c.a > 1;
    if (full) c.a = 1;
    set(c);
    if (full && doneCallback) doneCallback();
}

// ---- moving onto the target ----

void CommonToolLogicManager::HandleJumpToTarget(CollisionTriggerTool& tool, Callback arrivedCallback, float power,
                                                float duration, Vec3 offset) {
    Ref<GameObject> target = CurrentTarget(tool, "HandleJumpToTarget");
    if (!target) return;
    const Vec3 at = target->transform().position();
    HideArrows(*target);
    // Dragging is switched off here and not on again, so the arrival callback has to do that if
    // the tool is to be used further.
    tool.SetDragEnable(false);
    BlockLayer::Show(kBlocker);
    tween::Jump(tool.transform(), at + offset, power, 1, duration).OnComplete([arrivedCallback] {
        // The blocker goes before the callback, which can then show one of its own.
        BlockLayer::Remove(0);
        if (arrivedCallback) arrivedCallback();
    });
}

void CommonToolLogicManager::HandleMoveToTarget(CollisionTriggerTool& tool, Callback arrivedCallback, float duration,
                                                Vec3 offset) {
    Ref<GameObject> target = CurrentTarget(tool, "HandleMoveToTarget");
    if (!target) return;
    const Vec3 at = target->transform().position();
    HideArrows(*target);
    tool.SetDragEnable(false);
    BlockLayer::Show(kBlocker);
    // The trigger point lands on the target.
    const UGUIDrag* drag = tool.drager().get();
    const Transform* trigger = drag ? drag->triggerPos.get() : nullptr;
    const Vec3 from = trigger ? trigger->position() : tool.transform().position();
    Transform& t = tool.transform();
    // Moves the tool by the gap between trigger and target. With the tool at (0, 0), its trigger
    // at (1, 2) and the target at (5, 5), the tool goes to (4, 3), which puts the trigger on (5,
    // 5). As with the jump, dragging stays off afterwards.
    tween::Move(t, t.position() + (at - from) + offset, duration).OnComplete([arrivedCallback] {
        BlockLayer::Remove(0);
        if (arrivedCallback) arrivedCallback();
    });
}

void CommonToolLogicManager::HandleMoveToTargetAndPlayAnimation(CollisionTriggerTool& tool, Callback doneCallback,
                                                                const std::string& playAnim,
                                                                const std::string& standbyAnim, float duration,
                                                                Vec3 offset) {
    Ref<GameObject> target = CurrentTarget(tool, "HandleMoveToTargetAndPlayAnimation");
    if (!target) return;
    const Ref<Bone2D::Armature> armature = tool.GetComponentInChildren<Bone2D::Armature>();
    // Only logged: without an armature the tool still moves, bursts and flies back, just with no
    // animation between.
    if (!armature) Fail("HandleMoveToTargetAndPlayAnimation: the tool '" + tool.gameObject().name() + "' has no armature");
    const Vec3 at = target->transform().position();
    // Shown here and again by the move, and removed twice to match: on arrival and after the
    // animation.
    BlockLayer::Show(kBlocker);
    Ref<CollisionTriggerTool> self(tool);
    auto played = [self, armature, at, doneCallback, standbyAnim] {
        if (armature) armature->PlayAnimation(standbyAnim);
        Burst(at, false);
        BlockLayer::Remove(0);
        if (!self) return;
        // Undoes the switch-off made by HandleMoveToTarget, before the drag is asked to bring the
        // tool back.
        self->SetDragEnable(true);
        FlyBack(*self, doneCallback);
    };
    auto arrived = [armature, playAnim, played] {
        if (armature) armature->PlayAnimation(playAnim, played, 0);
        else played();
    };
    HandleMoveToTarget(tool, arrived, duration, offset);
}

void CommonToolLogicManager::HandleMoveToTargetAndPour(CollisionTriggerTool& tool, PourHandleConfig config) {
    // Tested before anything is blocked, so a call without a target leaves no blocker behind.
    if (!CurrentTarget(tool, "HandleMoveToTargetAndPour")) return;
    BlockLayer::Show(kBlocker);
    auto run = std::make_shared<PourRun>();
    run->tool = Ref<CollisionTriggerTool>(tool);
    run->particles = tool.GetComponentInChildren<ParticleSystem>();
    // Taken before the tilt, since PourEnd turns the tool back to these local angles.
    run->euler = tool.transform().localEulerAngles();
    run->config = std::move(config);
    const auto& c = run->config;
    // The display's present pose is kept as the goal, and the display is put at the configured
    // start pose. Pour then animates it back to the goal while the tool pours.
    if (c.enableScaleSlot && c.fadeSlot && c.fadeSlot->currentDisplay()) {
        run->display = c.fadeSlot->currentDisplay();
        Transform& d = run->display->transform();
        run->displayScale = d.localScale();
        run->displayPosition = d.localPosition();
        // The depth scale stays: a flat scale of 0 would make the display's matrix singular.
        d.SetLocalScale({c.slotStartScale.x, c.slotStartScale.y, run->displayScale.z});
        d.SetLocalPosition({c.slotStartPosition.x, c.slotStartPosition.y, 0});
    }
    // The move shows and removes a blocker of its own; the one shown above stays paired with
    // PourEnd.
    HandleMoveToTarget(tool, [run] { PourTilt(run); }, c.handleMoveTime, c.handleMoveOffset);
}
