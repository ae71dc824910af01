// The gate and done mark of a tool in a level's tool bar: whether the tool may be dragged, a press
// on a click tool that clicks instead of dragging, a shake when a switched-off or done tool is
// touched, and the done mark that grows when the level reports the tool complete ("OnComplete").
#pragma once

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/math.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"

class UGUIDrag;

class UIToolCompleteCheck : public engine::Component {
public:
    bool touchEnable = true;           // the tool accepts a drag (or a click)
    bool touchEnableAnimation = true;  // the veto shakes and clicks; false: it only answers touchEnable
    bool clickTool = false;            // a press is a click, never a drag
    engine::Ref<engine::Image> doneImage;
    engine::Event<> OnClickToolClick;

    bool Complete() const { return _isComplete; }
    void SetTouchEnable(bool enable) { touchEnable = enable; }
    void SetComplete() { OnComplete(); }
    // The level's by-name message when the tool's mini-game or step is done.
    void OnComplete();

    void Start() override;
    void OnDestroy() override;
    static void Bind(engine::ClassBinder<UIToolCompleteCheck>& c);

private:
    bool DragValidCheck(engine::PointerEventData* eventData);
    void OnTouchDown();
    void Click();
    void Shake();

    engine::Ref<UGUIDrag> _drag;
    bool _isComplete = false;
    engine::Vec3 _baseScale{1, 1, 1};
    float _clickDeltaTime = 0.2f;  // seconds accumulated since the last click
    engine::Tween m_shake;
};
