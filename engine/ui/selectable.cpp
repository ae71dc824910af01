/*
 * Turns pointer events into tints and clicks, and keeps the toggles of a group exclusive. The
 * pointer handlers record the pressed and inside flags, and ApplyTransition derives the tint from
 * them and from interactability. Toggle state changes run through Toggle::Set, which stores the
 * new value before it asks the group to switch the others off; those calls come back into Set on
 * the other toggles. A group knows its toggles by registration, which follows their OnEnable and
 * OnDisable.
 */
#include "engine/ui/selectable.h"

#include "engine/data/bind.h"
#include "engine/ui/canvas.h"

namespace engine {

void ColorBlock::Bind(RecordBinder<ColorBlock>& b) {
    b.field("normalColor", &ColorBlock::normalColor)
        .field("highlightedColor", &ColorBlock::highlightedColor)
        .field("pressedColor", &ColorBlock::pressedColor)
        .field("disabledColor", &ColorBlock::disabledColor)
        .field("colorMultiplier", &ColorBlock::colorMultiplier);
}

// ---- Selectable ----

void Selectable::Bind(ClassBinder<Selectable>& c) {
    // Goes through the setter so that a bound change is tinted at once; the plain fields below
    // take effect at the next ApplyTransition.
    c.property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .field("transition", &Selectable::transition)
        .field("colors", &Selectable::colors)
        .field("targetGraphic", &Selectable::targetGraphic);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyTransition(); }

void Selectable::OnDisable() {
    // A release or exit may not arrive while disabled, so both flags are cleared here; otherwise
    // the element could come back looking pressed.
    m_down = m_inside = false;
    ApplyTransition();
}

void Selectable::SetInteractable(bool on) {
    m_interactable = on;
    ApplyTransition();
}

bool Selectable::IsInteractable() const { return m_interactable && CanvasGroup::GroupsAllowInteraction(gameObject()); }

void Selectable::ApplyTransition() {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    // The order is the priority: disabled beats pressed, and pressed beats highlighted. A press
    // dragged off the element keeps the pressed tint, because leaving clears m_inside but not
    // m_down.
    Color c = !IsInteractable() ? colors.disabledColor
              : m_down          ? colors.pressedColor
              : m_inside        ? colors.highlightedColor
                                : colors.normalColor;
    g->SetTint(c * colors.colorMultiplier);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    m_down = true;
    ApplyTransition();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    m_down = false;
    ApplyTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_inside = true;
    ApplyTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_inside = false;
    ApplyTransition();
}

// ---- Button ----

void Button::Bind(ClassBinder<Button>& c) { c.field("onClick", &Button::onClick); }

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---- ToggleGroup ----

void ToggleGroup::Bind(ClassBinder<ToggleGroup>& c) {
    c.field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .operation("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff)
        .operation("EnsureValidState", &ToggleGroup::EnsureValidState);
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    // Drops references that have gone empty, then refuses a duplicate, so registering twice is
    // harmless to the order of the list.
    std::erase_if(m_toggles, [](const Ref<Toggle>& t) { return !t; });
    for (const auto& t : m_toggles)
        if (t.get() == &toggle) return;
    m_toggles.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    std::erase_if(m_toggles, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    // Iterates over a copy, because the callbacks run by SetIsOn may register or unregister
    // toggles and so change m_toggles.
    for (const Ref<Toggle>& r : std::vector<Ref<Toggle>>(m_toggles)) {
        Toggle* t = r.get();
        if (!t || t == &toggle) continue;
        if (sendCallback) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Switching off is allowed for the duration of the loop; without this, Toggle::Set would turn
    // the last toggle straight back on.
    allowSwitchOff = true;
    for (const Ref<Toggle>& r : std::vector<Ref<Toggle>>(m_toggles))
        if (Toggle* t = r.get()) {
            if (sendCallback) t->SetIsOn(false);
            else t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff = old;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (const auto& t : m_toggles)
        if (t && t->isOn()) return true;
    return false;
}

std::vector<Ref<Toggle>> ToggleGroup::ActiveToggles() const {
    std::vector<Ref<Toggle>> out;
    for (const auto& t : m_toggles)
        if (t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::EnsureValidState() {
    std::erase_if(m_toggles, [](const Ref<Toggle>& t) { return !t; });
    if (!allowSwitchOff && !AnyTogglesOn() && !m_toggles.empty()) {
        // SetIsOn reaches the others only while group and toggle are active; the direct call after
        // it applies the rule regardless.
        m_toggles.front()->SetIsOn(true);
        NotifyToggleOn(*m_toggles.front());
    }
    auto on = ActiveToggles();
    // With several on, the one registered earliest stays on.
    if (on.size() > 1) NotifyToggleOn(*on.front());
}

// ---- Toggle ----

void Toggle::Bind(ClassBinder<Toggle>& c) {
    // Bound writes to isOn raise no onValueChanged. The group is bound as a bare field that
    // bypasses SetGroup, so registration is left to OnEnable.
    c.property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .field("graphic", &Toggle::graphic)
        .field("group", &Toggle::m_group)
        .field("onValueChanged", &Toggle::onValueChanged)
        .operation("SetIsOn", &Toggle::SetIsOn)
        .operation("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = m_group.get()) {
        g->RegisterToggle(*this);
        if (m_isOn && g->isActiveAndEnabled()) g->NotifyToggleOn(*this, false);
    }
    ShowMark();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = m_group.get()) g->UnregisterToggle(*this);
}

void Toggle::SetGroup(Ref<ToggleGroup> group) {
    // Leaving comes first even when the group is unchanged, which moves the toggle to the end of
    // the registration order. An inactive toggle just stores the group and registers when enabled.
    if (ToggleGroup* old = m_group.get()) old->UnregisterToggle(*this);
    m_group = group;
    ToggleGroup* g = m_group.get();
    if (!g || !isActiveAndEnabled()) return;
    g->RegisterToggle(*this);
    if (m_isOn && g->isActiveAndEnabled()) g->NotifyToggleOn(*this);
}

void Toggle::Set(bool on, bool sendCallback) {
    if (m_isOn == on) return;
    // Must be stored before the group is told. If B goes on while A is on, A's own Set(false)
    // calls AnyTogglesOn, finds B and may stay off.
    m_isOn = on;
    ToggleGroup* g = m_group.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // Switching off the last toggle that is on, with switch-off forbidden, reverts it to on;
        // with sendCallback set, the event then reports true.
        if (m_isOn || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            m_isOn = true;
            g->NotifyToggleOn(*this, sendCallback);
        }
    }
    ShowMark();
    if (sendCallback) onValueChanged.Invoke(m_isOn);
}

void Toggle::ShowMark() {
    if (Graphic* g = graphic.get()) g->SetTintAlpha(m_isOn ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!m_isOn);
}

}  // namespace engine
