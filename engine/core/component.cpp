/*
 * Forwards a component's calls to its game object (name, tag, messages) or to the current engine's
 * routines (routines, delayed calls). Both must be in place first: m_gameObject is used without a
 * check, and the routine calls go through Engine::Current.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

Component::~Component() = default;

const std::string& Component::name() const { return m_gameObject->name(); }

const std::string& Component::tag() const { return m_gameObject->tag(); }

bool Component::CompareTag(std::string_view tag) const { return m_gameObject->CompareTag(tag); }

bool Component::isActiveAndEnabled() const {
    return m_enabled && !IsDestroyed() && m_gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    // Setting the same value again must not run OnEnable or OnDisable twice.
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The flag is stored already, so a change made on an inactive object or before Awake is kept,
    // but no hook runs for it now.
    if (IsDestroyed() || !m_gameObject->activeInHierarchy() || !m_awoken) return;
    Engine& e = Engine::Current();
    if (enabled) e.CallEnable(*this);
    else e.CallDisable(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The component's own enabled flag is not looked at, so a disabled component on an active
    // object can still start routines.
    if (IsDestroyed() || !m_gameObject->activeInHierarchy()) {
        Log::Warning("Routine couldn't be started because the object '" + name() + "' is inactive or destroyed");
        return {};
    }
    return Engine::Current().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) { Engine::Current().routines().Stop(handle); }

void Component::StopAllRoutines() { Engine::Current().routines().StopAll(*this); }

void Component::Invoke(std::string operation, float delay) {
    // The -1 fills the place where InvokeRepeating passes its repeat rate; this call runs once.
    Engine::Current().routines().Invoke(*this, std::move(operation), delay, -1);
}

void Component::InvokeRepeating(std::string operation, float delay, float repeatRate) {
    Engine::Current().routines().Invoke(*this, std::move(operation), delay, repeatRate);
}

void Component::CancelInvoke() { Engine::Current().routines().CancelInvoke(*this, {}); }

void Component::CancelInvoke(std::string_view operation) {
    Engine::Current().routines().CancelInvoke(*this, operation);
}

bool Component::IsInvoking(std::string_view operation) const {
    return Engine::Current().routines().IsInvoking(*this, operation);
}

void Component::SendMessage(std::string_view operation, const Arg& arg, bool requireReceiver) const {
    m_gameObject->SendMessage(operation, arg, requireReceiver);
}

}  // namespace engine
