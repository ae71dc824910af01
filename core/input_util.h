// Tests that the polled world-touch code uses to ignore touches on the UI or during a transition.
#pragma once

class InputUtil {
public:
    // True while a loading overlay exists.
    static inline bool isOnUI = false;
    // True while the overlay is up, otherwise whether the pointer is over a UI element.
    static bool CheckMouseOnUI();
    // Whether the pointer (any current touch, else the mouse) is over a UI element of the event system.
    static bool CheckMouseOnUGUI();
};
