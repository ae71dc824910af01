// Interactive elements: buttons and toggles. A selectable is interactable when its own flag is set
// and no canvas group above it says otherwise; with the colour-tint transition its target graphic
// is tinted for the normal, highlighted (pointer over it), pressed and disabled states.
#pragma once

#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/events.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    static void Bind(RecordBinder<ColorBlock>& b);
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None = 0, ColorTint = 1 };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // default: the graphic on the same object

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    // Its own flag and the canvas groups above.
    bool IsInteractable() const;
    bool isPointerDown() const { return m_down; }
    bool isPointerInside() const { return m_inside; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    static void Bind(ClassBinder<Selectable>& c);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void ApplyTransition();

private:
    bool m_interactable = true;
    bool m_down = false;
    bool m_inside = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& eventData) override;
    static void Bind(ClassBinder<Button>& c);
};

class Toggle;

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
    void SetAllTogglesOff(bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Ref<Toggle>> ActiveToggles() const;
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    // With switch-off forbidden and none on, the first toggle goes on.
    void EnsureValidState();

    static void Bind(ClassBinder<ToggleGroup>& c);
    void Start() override { EnsureValidState(); }
    void OnEnable() override { EnsureValidState(); }

private:
    std::vector<Ref<Toggle>> m_toggles;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;  // the mark, shown while on

    bool isOn() const { return m_isOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    const Ref<ToggleGroup>& group() const { return m_group; }
    void SetGroup(Ref<ToggleGroup> group);

    void OnPointerClick(PointerEventData& eventData) override;

    static void Bind(ClassBinder<Toggle>& c);
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { ShowMark(); }

private:
    void Set(bool on, bool sendCallback);
    void ShowMark();
    bool m_isOn = true;
    Ref<ToggleGroup> m_group;
};

template <>
struct EnumNames<Selectable::Transition> {
    static constexpr std::array names{"None", "ColorTint"};
};

}  // namespace engine
