// Press feedback of buttons, icons and tappable items: a squash-and-stretch (or grow-and-back)
// bounce on press, a click sound, and designer-wired events for press, release and click. A
// disabled feedback, or one whose button or toggle is not interactable, ignores touches entirely.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/transform.h"
#include "engine/math.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

class UITouchScale : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerClickHandler,
                     public engine::IPointerUpHandler {
public:
    engine::Ref<engine::Transform> target;  // none: this object's transform
    float changeScale = 0.14f;
    float during = 0.5f;
    bool animable = true;
    bool onlyScale = false;
    engine::Vec3 baseScale{1, 1, 1};  // the rest scale the bounce returns to
    engine::Ref<engine::Button> m_btn;
    engine::Ref<engine::Toggle> m_Toggle;
    engine::Event<> onTouchDown;
    engine::Event<> onTouchUp;
    engine::Event<> onTouchClick;
    std::string clickSound = "UI/button_common";  // empty: silent
    bool downPlaySound = false;                   // sound on press instead of on click

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    // Plays the bounce on `target`; running bounces are not stopped.
    void Anim();

    void Start() override;
    static void Bind(engine::ClassBinder<UITouchScale>& c);

private:
    // Finds the target and its button and toggle; also before the first frame's start when a
    // touch comes first.
    void Resolve();
    bool CheckEnable();
    void PlayClickSound() const;
    bool m_resolved = false;
};
