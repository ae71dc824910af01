/*
 * Moves a UI element to its place on screen and away again, with optional delays, sounds and end
 * events. Effect holds the timing and listens for the broadcast that makes effects disappear;
 * UIEffect supplies the movement. Its Start works out the target and appear points once and puts
 * the element at the appear point, and show and disAppear then tween between those stored points.
 * When a tween ends, ShowEnd or DisAppearEnd raises the event that Start has linked to the
 * callbacks in callBack.
 */
#include "ui/ui_effect.h"

#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/native2d_screen_util.h"
#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

void PlayClip(const std::shared_ptr<AudioClip>& clip) {
    if (clip) AudioManager::Instance().PlaySoundEffect(clip, 1, 0);
}

}  // namespace

// ---- Effect ----

void Effect::Bind(ClassBinder<Effect>& c) {
    c.field("effectTarget", &Effect::effectTarget)
        .field("autoShow", &Effect::autoShow)
        .field("delay", &Effect::delay)
        .field("disappearDelay", &Effect::disappearDelay)
        .field("showDisAppearEffect", &Effect::showDisAppearEffect)
        .operation("delayShow", &Effect::delayShow)
        .operation("delayDisAppear", &Effect::delayDisAppear)
        .operation("show", &Effect::show)
        .operation("disAppear", &Effect::disAppear);
}

void Effect::OnEnable() { Messenger::AddListener(EVENT_UI_DISAPPEAR_EFFECT, this, &Effect::OnDisappearEvent); }

void Effect::OnDisable() { Messenger::RemoveListener(EVENT_UI_DISAPPEAR_EFFECT, this, &Effect::OnDisappearEvent); }

// Reaches every effect that is listening, which means the enabled ones; each then decides by its
// own showDisAppearEffect and waits its own disappearDelay.
void Effect::DisAppearUI() { Messenger::DispatchEvent(EVENT_UI_DISAPPEAR_EFFECT); }

void Effect::OnDisappearEvent() {
    if (showDisAppearEffect) delayDisAppear(disappearDelay);
}

void Effect::delayShow(float time) {
    // Delays up to 0.01 act within this call, without a routine; longer ones need the component
    // active and enabled, otherwise the request is dropped.
    if (time <= 0.01f) {
        show();
        return;
    }
    if (isActiveAndEnabled()) StartRoutine(ShowAfter(time));
}

void Effect::delayDisAppear(float time) {
    if (time > 0.01f) StartRoutine(DisAppearAfter(time));
    else disAppear();
}

Routine Effect::ShowAfter(float time) {
    co_await Wait(time);
    show();
}

Routine Effect::DisAppearAfter(float time) {
    co_await Wait(time);
    disAppear();
}

void Effect::ShowEnd() {
    if (OnShowEnd) OnShowEnd.Invoke();
}

void Effect::DisAppearEnd() {
    if (OnDisAppearEnd) OnDisAppearEnd.Invoke();
}

// ---- UIEffect ----

void UIEffect::UIEffectCallBack::Bind(RecordBinder<UIEffectCallBack>& b) {
    b.field("onDidShow", &UIEffectCallBack::onDidShow).field("onDidDisappear", &UIEffectCallBack::onDidDisappear);
}

void UIEffect::Bind(ClassBinder<UIEffect>& c) {
    c.field("callBack", &UIEffect::callBack)
        .field("disappearActive", &UIEffect::disappearActive)
        .field("appearDirection", &UIEffect::appearDirection)
        .field("targetType", &UIEffect::targetType)
        .field("disAppearType", &UIEffect::disAppearType)
        .field("targetOffset", &UIEffect::targetOffset)
        .field("appearOffset", &UIEffect::appearOffset)
        .field("easeShow", &UIEffect::easeShow)
        .field("easeDisappear", &UIEffect::easeDisappear)
        .field("tweenTime", &UIEffect::tweenTime)
        .field("tweenTimeDisappear", &UIEffect::tweenTimeDisappear)
        .field("showMoveBackEffect", &UIEffect::showMoveBackEffect)
        .field("disAppearAffterEffect", &UIEffect::disAppearAffterEffect)
        .field("showSound", &UIEffect::showSound)
        .field("disappearSound", &UIEffect::disappearSound);
}

Vec3 UIEffect::TargetPoint() const {
    const Transform& t = *effectTarget;
    Vec2 p;
    switch (targetType) {
        case TargetType::CENTER: p = Native2dScreenUtil::GetScreenCenter(); break;
        case TargetType::TOP: p = Native2dScreenUtil::GetScreenTopCenter(); break;
        case TargetType::BOTTOM: p = Native2dScreenUtil::GetScreenBottomCenter(); break;
        case TargetType::LEFT: p = Native2dScreenUtil::GetScreenMiddleLeft(); break;
        case TargetType::RIGHT: p = Native2dScreenUtil::GetScreenMiddleRight(); break;
        case TargetType::TOP_LEFT: p = Native2dScreenUtil::GetScreenTopLeft(); break;
        case TargetType::TOP_RIGHT: p = Native2dScreenUtil::GetScreenTopRight(); break;
        case TargetType::BOTTOM_LEFT: p = Native2dScreenUtil::GetScreenBottomLeft(); break;
        case TargetType::BOTTOM_RIGHT: p = Native2dScreenUtil::GetScreenBottomRight(); break;
        // Other target types keep the element where it stands, so this has to be read before Start
        // moves it to the appear point.
        default: p = t.position().xy(); break;
    }
    // The offset is in the parent's units: its world x scale turns it into world units (0.01 per
    // canvas unit for an element on a canvas at the design size).
    const Transform* parent = transform().parent();
    const float scale = parent ? parent->lossyScale().x : 1.0f;
    // With a parent scale of 0.01, an offset of 50 moves the point by 0.5. The element keeps its
    // own z.
    return {p + targetOffset * scale, t.position().z};
}

void UIEffect::Start() {
    if (!effectTarget) effectTarget = &transform();
    m_targetPos = TargetPoint();
    m_appearPos = m_targetPos;
    // appearOffset is applied in world units, without the parent's scale: a target at x 2 with
    // offset 10 and Left starts at x -8. Center means the world origin in x and y, and None starts
    // on the target itself.
    switch (appearDirection) {
        case AppearDirection::Left: m_appearPos.x -= appearOffset; break;
        case AppearDirection::Right: m_appearPos.x += appearOffset; break;
        case AppearDirection::Up: m_appearPos.y += appearOffset; break;
        case AppearDirection::Center: m_appearPos.x = m_appearPos.y = 0; break;
        case AppearDirection::None: break;
    }
    effectTarget->SetPosition(m_appearPos);
    if (autoShow) delayShow(delay);
    OnShowEnd.Add(this, [this] { callBack.onDidShow.Invoke(); });
    OnDisAppearEnd.Add(this, [this] { callBack.onDidDisappear.Invoke(); });
}

// Moves from wherever the element stands now, which is the appear point after Start. If the target
// is gone, there is no sound, no movement and no end event.
void UIEffect::show() {
    Transform* t = effectTarget.get();
    if (!t) return;
    PlayClip(showSound);
    auto end = [this] { ShowEnd(); };
    if (!showMoveBackEffect) {
        tween::Move(*t, m_targetPos, tweenTime).OnComplete(this, end);
        return;
    }
    // Overshoots by a tenth of the way in, then settles back: coming from x -10 to a target at 0,
    // the element passes on to 1 and returns to 0.
    const Vec3 past = m_targetPos + (m_targetPos - m_appearPos) * 0.1f;
    tween::NewSequence()
        .Append(tween::Move(*t, m_targetPos, tweenTime).SetEase(easeShow))
        .Append(tween::Move(*t, past, 0.2f))
        .Append(tween::Move(*t, m_targetPos, 0.1f))
        .OnComplete(this, end);
}

void UIEffect::disAppear() {
    Transform* t = effectTarget.get();
    if (!t) return;
    PlayClip(disappearSound);
    // For any other type the element stays in place, and the tween only times the end. The
    // opposite point mirrors the appear point: target 0 and appear -10 give 10, so the element
    // leaves on the far side.
    Vec3 to = t->position();
    if (disAppearType == DisAppearType::AppearPoint) to = m_appearPos;
    else if (disAppearType == DisAppearType::OppositeAppearPoint) to = m_targetPos + (m_targetPos - m_appearPos);
    Ref<GameObject> moved(&t->gameObject());
    tween::Move(*t, to, tweenTimeDisappear).SetEase(easeDisappear).OnComplete(this, [this, moved] {
        // The active state is set before the end event, so listeners find it already changed. The
        // Ref is tested because the object may have been destroyed during the tween.
        if (disAppearAffterEffect && moved) moved->SetActive(disappearActive);
        DisAppearEnd();
    });
}
