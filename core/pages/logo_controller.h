// The home page's logo answers a tap: it says the game's name, squashes and stretches with a bump,
// and takes no further tap until the squash is over.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_system.h"

class LogoController : public engine::Component, public engine::IPointerClickHandler {
public:
    float m_sc = 1;  // the logo's resting scale

    void Start() override { m_sc = 1; }
    void OnPointerClick(engine::PointerEventData& eventData) override;

    static void Bind(engine::ClassBinder<LogoController>& c);
};
