// Turns the window's SDL events into input events. Window coordinates have y down and are in
// the window's points; screen coordinates are drawable pixels with y up.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_event.h"

namespace engine {

// Sizes of the window an event came from: in window points and in drawable pixels.
struct ScreenMapping {
    float windowWidth = 1024, windowHeight = 768;
    float drawableWidth = 1024, drawableHeight = 768;

    static ScreenMapping Same(float width, float height) { return {width, height, width, height}; }
    // A window pixel (row 0 at the top) to a screen pixel (row 0 at the bottom).
    Vec2 FromWindow(float x, float y) const;
    // A point in 0..1 of the window (y down) to a screen point.
    Vec2 FromNormalized(float x, float y) const;
};

// The mapping of the SDL window with this id (the screen size when there is no such window).
ScreenMapping MappingForWindow(uint32_t windowId);
// The id of the window an event belongs to, 0 when it names none.
uint32_t WindowIdOf(const SDL_Event& event);

KeyCode KeyCodeFromSdl(SDL_Keycode key);
// SDL's button numbers (1 left, 2 middle, 3 right, 4 and 5 side) to ours (0 left, 1 right, 2 middle, ...).
int MouseButtonFromSdl(uint8_t button);

class SdlInputTranslator {
public:
    // Appends the input events that one SDL event stands for. On a phone the mouse events that
    // SDL makes up from touches are dropped: the input state emulates the mouse itself.
    void Translate(const SDL_Event& event, const ScreenMapping& mapping, bool phone, std::vector<InputEvent>& out);

private:
    // SDL's finger ids are large and device-scoped; the game sees small ids, the lowest free first.
    int FingerId(SDL_TouchID device, SDL_FingerID finger, bool assign);
    void ReleaseFinger(SDL_TouchID device, SDL_FingerID finger);

    struct FingerKey {
        SDL_TouchID device;
        SDL_FingerID finger;
        int id;
    };
    std::vector<FingerKey> m_fingers;
};

}  // namespace engine
