/*
 * Raises one click event from either of two sources, chosen by whether Start found a toggle on the
 * object.
 */
#include "tools/tool_icon_button.h"

#include "engine/core/game_object.h"
#include "engine/data/bind.h"

using namespace engine;

void ToolIconButton::Bind(ClassBinder<ToolIconButton>& c) {
    c.field("iconId", &ToolIconButton::iconId).field("m_onClick", &ToolIconButton::m_onClick);
}

void ToolIconButton::Start() {
    m_tg = GetComponent<Toggle>();
    if (Toggle* tg = m_tg.get()) {
        tg->onValueChanged.AddListener(this, &ToolIconButton::OnToggleChanged);
        m_tg_default = tg->isOn();
    }
    if (iconId.empty()) iconId = gameObject().name();
}

void ToolIconButton::OnDestroy() {
    if (Toggle* tg = m_tg.get()) tg->onValueChanged.RemoveListener(this, &ToolIconButton::OnToggleChanged);
}

void ToolIconButton::OnPointerClick(PointerEventData&) {
    if (!m_tg) m_onClick.Invoke();
}

void ToolIconButton::OnToggleChanged(bool on) {
    // Comparing with the last state means a repeated "on" raises nothing; only a change from off
    // to on does.
    if (on && !m_tg_default) m_onClick.Invoke();
    m_tg_default = on;
}
