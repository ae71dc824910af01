/*
 * Combines the overlay flag with a pointer test against the UI, asking the event system only when
 * the flag is false.
 */
#include "core/input_util.h"

#include "engine/input/input.h"
#include "engine/ui/event_system.h"

using engine::Input;

bool InputUtil::CheckMouseOnUI() { return isOnUI || CheckMouseOnUGUI(); }

bool InputUtil::CheckMouseOnUGUI() {
    if (!engine::EventSystem::Current()) return false;
    if (Input::touchSupported() && Input::touchCount() > 0) {
        // One finger over the UI is enough.
        for (int i = 0; i < Input::touchCount(); ++i)
            if (Input::IsPointerOverUI(Input::GetTouch(i).fingerId)) return true;
        return false;
    }
    return Input::IsPointerOverUI(-1);
}
