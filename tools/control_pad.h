// A pad of press buttons (press-feedback components) and a draggable circle: the buttons' press,
// release and click events, bound in the scene, reach code listeners here, and every frame while
// a button is held the one pressed first is reported as held.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/transform.h"
#include "tools/ui_drag.h"
#include "ui/ui_touch_scale.h"

class ControlPad : public engine::Component {
public:
    engine::Ref<UGUIDrag> circleDrag;
    engine::Ref<engine::RectTransform> circleRect;  // the circle drag's rectangle, found at creation
    std::vector<engine::Ref<UITouchScale>> currentTouch;  // the buttons held now, first pressed first

    engine::Callbacks<UITouchScale&> OnTouchDown;
    engine::Callbacks<UITouchScale&> OnTouchUp;
    engine::Callbacks<UITouchScale&> OnClick;
    engine::Callbacks<UITouchScale&> OnTouchDownHold;  // every frame, with the first held button

    // Bound to the buttons' events, each with its own button.
    void TouchDown(engine::Ref<UITouchScale> button);
    void TouchUp(engine::Ref<UITouchScale> button);
    void Click(engine::Ref<UITouchScale> button);

    void Awake() override;
    void Update() override;
    static void Bind(engine::ClassBinder<ControlPad>& c);
};
