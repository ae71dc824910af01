#include "ui/event_trigger_listener.h"

using namespace engine;

// ---- EventTriggerListener ----

void EventTriggerListener::OnPointerClick(PointerEventData&) { onClick(gameObject()); }
