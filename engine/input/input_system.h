// The input system: at the start of each frame it reads the window's events (when SDL video is
// up) and the injected input, and builds the frame's input state that `Input` reads.
#pragma once

#include <SDL.h>

#include <deque>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input_injector.h"
#include "engine/input/input_state.h"
#include "engine/input/sdl_input.h"

namespace engine {

class InputSystem : public System {
public:
    InputSystem() = default;
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    void OnInput(Engine& engine) override;

    const InputState& state() const { return m_state; }
    InputState& state() { return m_state; }
    InputInjector& injector() { return m_injector; }

    // Takes one SDL event as if the window had reported it, with the window's sizes; it is
    // applied in the coming frame. The frame's own pumping goes through here too.
    void FeedSdlEvent(const SDL_Event& event, const ScreenMapping& mapping);
    // Every SDL event the input system pumps is also shown to these (the window layer watches
    // its size through them).
    void AddSdlEventListener(std::function<void(const SDL_Event&)> listener);

    void SetPointerOverUIQuery(std::function<bool(int)> query) { m_overUi = std::move(query); }
    bool IsPointerOverUI(int pointerId) const { return m_overUi ? m_overUi(pointerId) : false; }

private:
    void PumpSdl(bool phone);
    void OpenAccelerometer();
    // Applies queued events in order; stops at a frame break (consumed) or at an event that must
    // wait for the next frame (kept).
    void Drain(std::deque<InputEvent>& queue, Engine& engine, bool phone);
    bool Apply(const InputEvent& event, Engine& engine, bool phone);
    bool ApplyFocus(bool focused, Engine& engine);

    InputState m_state;
    InputInjector m_injector;
    SdlInputTranslator m_translator;
    std::deque<InputEvent> m_sdlQueue;
    std::vector<InputEvent> m_scratch;
    std::vector<std::function<void(const SDL_Event&)>> m_listeners;
    std::function<bool(int)> m_overUi;
    SDL_Sensor* m_accelerometer = nullptr;
    bool m_sensorTried = false;
};

}  // namespace engine
