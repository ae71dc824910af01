/*
 * Builds each frame's input state: OnInput opens the frame, pulls SDL events into a queue, drains
 * the injected queue and then the SDL queue into the state, and closes the frame. An event the
 * state refuses stays at the front of its queue and waits, with everything behind it, for the next
 * frame, so the order within a queue holds. Quit and focus events act on the application and
 * engine instead.
 */
#include "engine/input/input_system.h"

#include "engine/app/application.h"
#include "engine/core/log.h"

namespace engine {

InputSystem::~InputSystem() {
    // SDL may already have shut down, so the sensor is closed only while its subsystem is still
    // up.
    if (m_accelerometer && SDL_WasInit(SDL_INIT_SENSOR)) {
        SDL_SensorClose(m_accelerometer);
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
    }
}

void InputSystem::OnInput(Engine& engine) {
    const bool phone = Application::isMobilePlatform();
    m_state.BeginFrame(engine.time().unscaledTime);
    if (SDL_WasInit(SDL_INIT_VIDEO)) PumpSdl(phone);
    // Injected input goes first: when both queues change one control in the same frame, the SDL
    // event is the one that waits.
    Drain(m_injector.queue(), engine, phone);
    Drain(m_sdlQueue, engine, phone);
    m_state.EndFrame(phone);
}

void InputSystem::FeedSdlEvent(const SDL_Event& event, const ScreenMapping& mapping) {
    m_scratch.clear();
    m_translator.Translate(event, mapping, Application::isMobilePlatform(), m_scratch);
    m_sdlQueue.insert(m_sdlQueue.end(), m_scratch.begin(), m_scratch.end());
}

void InputSystem::AddSdlEventListener(std::function<void(const SDL_Event&)> listener) {
    m_listeners.push_back(std::move(listener));
}

void InputSystem::PumpSdl(bool phone) {
    if (phone && !m_sensorTried) OpenAccelerometer();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        FeedSdlEvent(event, MappingForWindow(WindowIdOf(event)));
        for (auto& listener : m_listeners) Engine::Guard(nullptr, "an SDL event listener", [&] { listener(event); });
    }
}

void InputSystem::OpenAccelerometer() {
    // Set before trying, so a failed attempt is not repeated every frame.
    m_sensorTried = true;
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        Log::Warning(std::string("No sensors: ") + SDL_GetError());
        return;
    }
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        m_accelerometer = SDL_SensorOpen(i);
        if (m_accelerometer) return;
    }
    Log::Info("No accelerometer found");
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void InputSystem::Drain(std::deque<InputEvent>& queue, Engine& engine, bool phone) {
    while (!queue.empty()) {
        const InputEvent& e = queue.front();
        if (e.kind == InputEvent::Kind::FrameBreak) {
            queue.pop_front();
            return;
        }
        // `e` refers to the queue's front, so it is popped only after Apply has taken it.
        if (!Apply(e, engine, phone)) return;
        queue.pop_front();
    }
}

bool InputSystem::Apply(const InputEvent& e, Engine& engine, bool phone) {
    switch (e.kind) {
        case InputEvent::Kind::Quit:
            Application::Quit();
            return true;
        case InputEvent::Kind::Focus: return ApplyFocus(e.code != 0, engine);
        default: return m_state.Apply(e, phone);
    }
}

bool InputSystem::ApplyFocus(bool focused, Engine& engine) {
    // A focus that does not change is consumed without claiming the control.
    if (Application::isFocused() == focused) return true;
    if (!m_state.ClaimFocus()) return false;
    Application::Of(engine).SetFocused(focused);
    engine.SetFocus(focused);
    return true;
}

}  // namespace engine
