// An icon in a tool list or a secondary icon bar. It raises its click event on a plain click, or,
// when a toggle sits on the same object, when that toggle switches on. Its `iconId` names the
// icon; mini-games use it as a resource key.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

class ToolIconButton : public engine::Component, public engine::IPointerClickHandler {
public:
    // The icon's name (empty: the object's name, filled in when the object starts). Not "id": that
    // is every object's engine id and a reserved key of the data files.
    std::string iconId;
    engine::Event<> m_onClick;
    engine::Ref<engine::Toggle> m_tg;
    bool m_tg_default = false;  // the toggle's last known state

    engine::Event<>& onClickEvent() { return m_onClick; }

    void OnPointerClick(engine::PointerEventData& eventData) override;

    void Start() override;
    void OnDestroy() override;
    static void Bind(engine::ClassBinder<ToolIconButton>& c);

private:
    void OnToggleChanged(bool on);
};
