/*
 * Slides a sprite along x between a hidden and a shown position that Start works out from the
 * screen edge and the sprite's width. show() and hide() each start a tween whose completion
 * callback settles the state and fires the end event. m_isShowing holds from show() until the
 * slide out has ended, so a show() in between does nothing. Start must have run before either is
 * called, since both positions are 0 until then.
 */
#include "ui/appear_in_out_screen.h"

#include "core/audio_manager.h"
#include "core/native2d_screen_util.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

void AppearInOutScreen::EventCallBack::Bind(RecordBinder<EventCallBack>& b) {
    b.field("OnShowBegin", &EventCallBack::OnShowBegin)
        .field("OnShowEnd", &EventCallBack::OnShowEnd)
        .field("OnHideBegin", &EventCallBack::OnHideBegin)
        .field("OnHideEnd", &EventCallBack::OnHideEnd);
}

void AppearInOutScreen::Bind(ClassBinder<AppearInOutScreen>& c) {
    // "hide" is bound once per overload; the casts pick which one, as its bare address would be
    // ambiguous.
    c.field("autoShow", &AppearInOutScreen::autoShow)
        .field("autoShowDelay", &AppearInOutScreen::autoShowDelay)
        .field("disappearActive", &AppearInOutScreen::disappearActive)
        .field("appearOffsetX", &AppearInOutScreen::appearOffsetX)
        .field("eventCallBack", &AppearInOutScreen::eventCallBack)
        .field("appearEase", &AppearInOutScreen::appearEase)
        .field("disappearEase", &AppearInOutScreen::disappearEase)
        .field("showTime", &AppearInOutScreen::showTime)
        .field("hideTime", &AppearInOutScreen::hideTime)
        .field("appearIndicate", &AppearInOutScreen::appearIndicate)
        .field("appearType", &AppearInOutScreen::appearType)
        .field("showSound", &AppearInOutScreen::showSound)
        .field("disappearSound", &AppearInOutScreen::disappearSound)
        .operation("show", &AppearInOutScreen::show)
        .operation("hide", static_cast<void (AppearInOutScreen::*)()>(&AppearInOutScreen::hide))
        .operation("hide", static_cast<void (AppearInOutScreen::*)(bool)>(&AppearInOutScreen::hide));
}

void AppearInOutScreen::Start() {
    if (Ref<SpriteRenderer> r = GetComponent<SpriteRenderer>()) spriteWidth = r->bounds().size().x;
    else Log::Warning("AppearInOutScreen on '" + name() + "' has no sprite renderer to measure");
    if (appearType == AppearType::Left) {
        // With the left edge at x -5, a width of 3 and no offset, the shown x is -5 + 1.5 = -3.5
        // and the hidden x is -3.5 - 2 = -5.5. Without a renderer the width stays 0 and the two
        // are equal, so nothing travels.
        desinationX = Native2dScreenUtil::GetScreenBottomLeft().x + spriteWidth * 0.5f + appearOffsetX;
        hideX = desinationX - spriteWidth / 1.5f;
    } else {
        desinationX = Native2dScreenUtil::GetScreenBottomRight().x - spriteWidth * 0.5f + appearOffsetX;
        hideX = desinationX + spriteWidth / 1.5f;
    }
    if (autoShow) StartRoutine(ShowAfter(autoShowDelay));
}

Routine AppearInOutScreen::ShowAfter(float seconds) {
    co_await Wait(seconds);
    show();
}

void AppearInOutScreen::show() {
    if (m_isShowing) return;
    if (showSound) AudioManager::Instance().PlaySoundEffect(showSound, 1, 0);
    m_isShowing = true;
    m_isShowEnd = false;
    // Also stops a pulse left from an earlier showing, which hide() does not end.
    tween::Kill(transform());
    // Kept in m_slideIn before OnShowBegin fires, so a handler that calls hide() can already stop
    // it.
    m_slideIn = tween::MoveX(transform(), desinationX, showTime).SetEase(appearEase).OnComplete(this, [this] { ShowEnded(); });
    eventCallBack.OnShowBegin.Invoke();
}

void AppearInOutScreen::ShowEnded() {
    eventCallBack.OnShowEnd.Invoke();
    m_isShowEnd = true;
    if (appearIndicate) Breathe();
}

void AppearInOutScreen::Breathe() {
    tween::Kill(transform());
    // Relative, so a scale of (1, 1, 1) swings to (1.1, 1.1, 1) and back, 0.5 s each way, until
    // something kills it.
    tween::Scale(transform(), Vec3{0.1f, 0.1f, 0}, 0.5f).SetRelative().SetLoops(-1, LoopType::Yoyo);
}

void AppearInOutScreen::hide(bool active) {
    // The choice is stored, so later plain hide() calls follow it as well.
    disappearActive = active;
    hide();
}

void AppearInOutScreen::hide() {
    if (!m_isShowing) return;
    if (disappearSound) AudioManager::Instance().PlaySoundEffect(disappearSound, 1, 0);
    // A slide in still running would end in the middle of the slide out (and its pulse would stop
    // it): it goes, unfinished.
    m_slideIn.Kill();
    tween::MoveX(transform(), hideX, hideTime).SetEase(disappearEase).OnComplete(this, [this] {
        // The flag falls first, so OnHideEnd handlers see isShowing() as false; the active state
        // comes last, so they run before the object may go inactive.
        m_isShowing = false;
        eventCallBack.OnHideEnd.Invoke();
        gameObject().SetActive(disappearActive);
    });
    eventCallBack.OnHideBegin.Invoke();
}
