// A relay of clicks on an object to code; the page dots use it (page_view.h).
#pragma once

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_system.h"

// Relays a click on its object to code.
class EventTriggerListener : public engine::Component, public engine::IPointerClickHandler {
public:
    engine::Callbacks<engine::GameObject&> onClick;
    void OnPointerClick(engine::PointerEventData& eventData) override;
};
