/*
 * Answers a tap on the logo with a voice track, a bump sound and a squash, using the component's
 * own enabled flag as the lock against further taps.
 */
#include "core/pages/logo_controller.h"

#include "core/audio_manager.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"

using namespace engine;

void LogoController::OnPointerClick(PointerEventData&) {
    if (!enabled()) return;
    SetEnabled(false);
    // A track kept across scene loads; while it plays, a new tap does not start it again.
    AudioManager::Instance().PlayMusic("Home/femalelogo0011", 1, false, true);
    Transform& t = transform();
    Ref<LogoController> self(this);
    // At rest scale 1 the logo goes to 1.05 x 0.95, then 0.95 x 1.05, then back, in half a second.
    tween::NewSequence()
        .Append(tween::Scale(t, Vec3{m_sc + 0.05f, m_sc - 0.05f, 1}, 0.15f))
        .Append(tween::Scale(t, Vec3{m_sc - 0.05f, m_sc + 0.05f, 1}, 0.2f))
        .Append(tween::Scale(t, Vec3{m_sc, m_sc, 1}, 0.15f))
        .OnComplete([self] {
            if (self) self->SetEnabled(true);
        });
    AudioManager::Instance().PlaySoundEffect("Home/logohit", 1, 0);
}

void LogoController::Bind(ClassBinder<LogoController>& c) { c.field("m_sc", &LogoController::m_sc); }
