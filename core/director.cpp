/*
 * Listens for the two events only while enabled and turns nested pauses into single hook calls.
 */
#include "core/director.h"

#include "core/messenger.h"

void Director::OnEnable() {
    Messenger::AddListener(EVENT_PAUSE, this, &Director::_OnPause);
    Messenger::AddListener(EVENT_RESUME, this, &Director::_OnResume);
}

void Director::OnDisable() {
    Messenger::RemoveListener(EVENT_PAUSE, this, &Director::_OnPause);
    Messenger::RemoveListener(EVENT_RESUME, this, &Director::_OnResume);
}

void Director::_OnPause() {
    if (_pauseCount++ == 0) OnDirectorPause();
}

void Director::_OnResume() {
    // After two pauses the count goes 2, 1, 0, and the second resume calls the hook.
    if (_pauseCount-- == 1) OnDirectorResume();
}
