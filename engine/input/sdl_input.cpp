/*
 * Translates SDL events into the engine's own input events. The caller finds the event's window
 * with WindowIdOf, gets its sizes from MappingForWindow and passes both event and mapping to
 * Translate, which converts positions, keys and buttons and appends at most one input event.
 * Events with no counterpart append nothing. The translator's only state is its table of fingers
 * now down, which must see each finger's down before its moves and its up.
 */
#include "engine/input/sdl_input.h"

#include <algorithm>

#include "engine/app/application.h"
#include "engine/core/engine.h"

namespace engine {

Vec2 ScreenMapping::FromWindow(float x, float y) const {
    // Drawable pixels per window point, for example 1600 / 800 = 2 on a high-density display. An
    // empty window size falls back to 1 instead of dividing by zero.
    float sx = windowWidth > 0 ? drawableWidth / windowWidth : 1.0f;
    float sy = windowHeight > 0 ? drawableHeight / windowHeight : 1.0f;
    // Rows run from 0 to height - 1, hence the -1: in a window 600 points high with a scale of 2,
    // row 599 gives 0 and row 0 gives 1198.
    return {x * sx, (windowHeight - 1 - y) * sy};
}

Vec2 ScreenMapping::FromNormalized(float x, float y) const {
    // Here y is a continuous fraction, not a row, so nothing is subtracted: y = 0.25 on 1200
    // pixels gives 900.
    return {x * drawableWidth, (1 - y) * drawableHeight};
}

// Tries the window with this id, then the one under the mouse, then the one with keyboard focus.
ScreenMapping MappingForWindow(uint32_t windowId) {
    SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!window) window = SDL_GetMouseFocus();
    if (!window) window = SDL_GetKeyboardFocus();
    int ww = 0, wh = 0, dw = 0, dh = 0;
    if (window) {
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetWindowSizeInPixels(window, &dw, &dh);
    }
    // Without a window, or with an empty size, the engine's screen size serves for both spaces, so
    // positions are not scaled; 1024 x 768 stands in when there is no engine either.
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) {
        bool haveEngine = Engine::CurrentOrNull() != nullptr;
        float w = haveEngine ? static_cast<float>(Screen::width()) : 1024.0f;
        float h = haveEngine ? static_cast<float>(Screen::height()) : 768.0f;
        return ScreenMapping::Same(w, h);
    }
    return {static_cast<float>(ww), static_cast<float>(wh), static_cast<float>(dw), static_cast<float>(dh)};
}

uint32_t WindowIdOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION: return e.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return e.button.windowID;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return e.tfinger.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return e.key.windowID;
        case SDL_WINDOWEVENT: return e.window.windowID;
        default: return 0;
    }
}

KeyCode KeyCodeFromSdl(SDL_Keycode key) {
    // Works by offset, so KeyCode must keep A to Z, and Alpha0 to Alpha9 below, consecutive and in
    // order.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    switch (key) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back key
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        // Translate drops keys that come out as None.
        default: return KeyCode::None;
    }
}

int MouseButtonFromSdl(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

// Looks up the small id of a finger. With `assign` an unknown finger gets the lowest free id: if 0
// and 2 are taken, it gets 1, and the first finger on an empty screen gets 0, the pointer's
// finger.
int SdlInputTranslator::FingerId(SDL_TouchID device, SDL_FingerID finger, bool assign) {
    for (const FingerKey& k : m_fingers)
        if (k.device == device && k.finger == finger) return k.id;
    // A move or an up from a finger whose down was not seen yields -1, and Translate ignores it.
    if (!assign) return -1;
    int id = 0;
    while (std::any_of(m_fingers.begin(), m_fingers.end(), [id](const FingerKey& k) { return k.id == id; })) ++id;
    m_fingers.push_back({device, finger, id});
    return id;
}

void SdlInputTranslator::ReleaseFinger(SDL_TouchID device, SDL_FingerID finger) {
    std::erase_if(m_fingers, [&](const FingerKey& k) { return k.device == device && k.finger == finger; });
}

void SdlInputTranslator::Translate(const SDL_Event& e, const ScreenMapping& mapping, bool phone,
                                   std::vector<InputEvent>& out) {
    using K = InputEvent::Kind;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // SDL_TOUCH_MOUSEID marks mouse events that SDL made from touches. Letting them
            // through on a phone would move the mouse twice for one touch.
            if (phone && e.motion.which == SDL_TOUCH_MOUSEID) return;
            out.push_back(InputEvent::At(K::MouseMove, 0, mapping.FromWindow(e.motion.x, e.motion.y)));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (phone && e.button.which == SDL_TOUCH_MOUSEID) return;
            int button = MouseButtonFromSdl(e.button.button);
            if (button < 0) return;
            K kind = e.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp;
            out.push_back(InputEvent::At(kind, button, mapping.FromWindow(e.button.x, e.button.y)));
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = e.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse dressed up as a finger
            // Only a down may assign an id.
            int id = FingerId(f.touchId, f.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return;
            Vec2 at = mapping.FromNormalized(f.x, f.y);
            K kind = e.type == SDL_FINGERDOWN ? K::TouchDown : e.type == SDL_FINGERUP ? K::TouchUp : K::TouchMove;
            out.push_back(InputEvent::At(kind, id, at));
            // Released after the up event has taken its id; from here on the next finger down may
            // reuse it.
            if (e.type == SDL_FINGERUP) ReleaseFinger(f.touchId, f.fingerId);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat of a held key is not a new press.
            if (e.key.repeat) return;
            KeyCode key = KeyCodeFromSdl(e.key.keysym.sym);
            if (key == KeyCode::None) return;
            out.push_back(InputEvent::Code(e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, static_cast<int>(key)));
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.push_back(InputEvent::Code(K::Focus, 1));
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.push_back(InputEvent::Code(K::Focus, 0));
            return;
        case SDL_QUIT:
            out.push_back(InputEvent::Code(K::Quit, 0));
            return;
        case SDL_SENSORUPDATE: {
            // SDL reports m/s² pushing away from the earth; the game reads gravity in g.
            const float* d = e.sensor.data;
            // The sign flips as well as the unit: a device lying flat reads about (0, 0, 9.81) and
            // becomes (0, 0, -1), the same value InputState starts with.
            Vec3 g{-d[0] / SDL_STANDARD_GRAVITY, -d[1] / SDL_STANDARD_GRAVITY, -d[2] / SDL_STANDARD_GRAVITY};
            out.push_back(InputEvent::Vector(K::Accelerometer, g));
            return;
        }
        default: return;
    }
}

}  // namespace engine
