/*
 * Answers game code's input queries from the current engine's input system. The engine and its
 * system are looked up anew on each call, so nothing here holds a pointer across a change of
 * engine. Without a system, button, key and touch queries answer as if nothing were pressed, while
 * the two setters log a warning and drop their value. Focus is the exception: it comes from
 * Application, not from the frame state.
 */
#include "engine/input/input.h"

#include <string>

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace engine {

namespace {

// The current engine's input system; none without an engine or when it was not installed.
InputSystem* CurrentInput() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetSystem<InputSystem>() : nullptr;
}

const InputState* State() {
    InputSystem* s = CurrentInput();
    return s ? &s->state() : nullptr;
}

}  // namespace

bool Input::GetMouseButtonDown(int button) {
    auto* s = State();
    return s && s->MouseDown(button);
}

bool Input::GetMouseButton(int button) {
    auto* s = State();
    return s && s->MouseHeld(button);
}

bool Input::GetMouseButtonUp(int button) {
    auto* s = State();
    return s && s->MouseUp(button);
}

Vec3 Input::mousePosition() {
    auto* s = State();
    return s ? Vec3(s->mousePosition()) : Vec3{};
}

Vec2 Input::mouseDelta() {
    auto* s = State();
    return s ? s->mouseDelta() : Vec2{};
}

int Input::touchCount() {
    auto* s = State();
    return s ? static_cast<int>(s->touches().size()) : 0;
}

// With no system the count is 0, so even index 0 is logged and gives the default touch.
Touch Input::GetTouch(int index) {
    auto* s = State();
    int count = s ? static_cast<int>(s->touches().size()) : 0;
    if (index < 0 || index >= count) {
        Log::Error("Input.GetTouch(" + std::to_string(index) + "): there are " + std::to_string(count) + " touches");
        return Touch{};
    }
    return s->touches()[static_cast<size_t>(index)];
}

bool Input::multiTouchEnabled() {
    auto* s = State();
    // Without a system this gives true, the same as the documented default.
    return !s || s->multiTouchEnabled();
}

void Input::SetMultiTouchEnabled(bool enabled) {
    InputSystem* s = CurrentInput();
    if (!s) {
        Log::Warning("Input.SetMultiTouchEnabled: no input system is running; the setting is dropped");
        return;
    }
    s->state().SetMultiTouchEnabled(enabled);
}

// The cheapest certain answers come first. Off mobile, a touch already applied is proof enough;
// otherwise SDL is asked for its devices, and only once its video subsystem is up.
bool Input::touchSupported() {
    if (!Engine::CurrentOrNull()) return false;
    if (Application::isMobilePlatform()) return true;
    auto* s = State();
    return (s && s->touchSeen()) || (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0);
}

bool Input::GetKeyDown(KeyCode key) {
    auto* s = State();
    return s && s->KeyDown(key);
}

bool Input::GetKey(KeyCode key) {
    auto* s = State();
    return s && s->KeyHeld(key);
}

bool Input::GetKeyUp(KeyCode key) {
    auto* s = State();
    return s && s->KeyUp(key);
}

bool Input::anyKeyDown() {
    auto* s = State();
    return s && s->anyKeyDown();
}

Vec3 Input::acceleration() {
    auto* s = State();
    // The fallback is the reading of a device lying flat, not zero, so tilt code sees a level
    // device.
    return s ? s->acceleration() : Vec3{0, 0, -1};
}

bool Input::focused() { return Engine::CurrentOrNull() ? Application::isFocused() : true; }

bool Input::IsPointerOverUI(int pointerId) {
    InputSystem* s = CurrentInput();
    return s && s->IsPointerOverUI(pointerId);
}

// The query is stored in the running system, so one set before that system exists is lost and must
// be set again.
void Input::SetPointerOverUIQuery(std::function<bool(int pointerId)> query) {
    InputSystem* s = CurrentInput();
    if (!s) {
        Log::Warning("Input.SetPointerOverUIQuery: no input system is running; the query is dropped");
        return;
    }
    s->SetPointerOverUIQuery(std::move(query));
}

}  // namespace engine
