// Appear and disappear effects. `Effect` is the base: an automatic show after a delay, delayed
// shows and disappearances, and the event "event_ui_disappear_effect" that sends every enabled
// effect away at once. `UIEffect` slides an element in from a side, or to a screen anchor, when its
// object starts, and out again on request.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/data/codec.h"
#include "engine/math.h"
#include "engine/tween/ease.h"

class Effect : public engine::Component {
public:
    static inline const std::string EVENT_UI_DISAPPEAR_EFFECT = "event_ui_disappear_effect";

    engine::Ref<engine::Transform> effectTarget;  // what moves
    bool autoShow = true;
    float delay = 0;               // seconds before the automatic show
    float disappearDelay = 0;      // seconds before the disappearance when the event arrives
    bool showDisAppearEffect = true;  // react to the disappear event
    engine::Callbacks<> OnShowEnd;
    engine::Callbacks<> OnDisAppearEnd;

    // Shows at once for a time of 0.01 s or less; otherwise later, and only when the effect is
    // active and enabled now.
    void delayShow(float time);
    // Disappears at once for a time of 0.01 s or less; otherwise later.
    void delayDisAppear(float time);
    virtual void show() {}
    virtual void disAppear() {}
    // Sends every enabled effect the disappear event.
    static void DisAppearUI();

    void OnEnable() override;
    void OnDisable() override;
    static void Bind(engine::ClassBinder<Effect>& c);

protected:
    void ShowEnd();
    void DisAppearEnd();

private:
    void OnDisappearEvent();
    engine::Routine ShowAfter(float time);
    engine::Routine DisAppearAfter(float time);
};

class UIEffect : public Effect {
public:
    enum class AppearDirection { None = 0, Left = 1, Right = 2, Center = 3, Up = 4 };
    enum class TargetType {
        None = 0,
        CURRENT = 1,
        CENTER = 2,
        TOP = 3,
        BOTTOM = 4,
        LEFT = 5,
        RIGHT = 6,
        TOP_LEFT = 7,
        TOP_RIGHT = 8,
        BOTTOM_LEFT = 9,
        BOTTOM_RIGHT = 10,
    };
    enum class DisAppearType { None = 0, AppearPoint = 1, OppositeAppearPoint = 2 };

    struct UIEffectCallBack {
        engine::Event<> onDidShow;
        engine::Event<> onDidDisappear;
        static void Bind(engine::RecordBinder<UIEffectCallBack>& b);
    };

    UIEffectCallBack callBack;
    bool disappearActive = false;  // active state of the moved object after it disappeared
    AppearDirection appearDirection = AppearDirection::None;
    TargetType targetType = TargetType::None;
    DisAppearType disAppearType = DisAppearType::AppearPoint;
    engine::Vec2 targetOffset;   // added to the target point, times the parent's x scale
    float appearOffset = 1;      // world units between the start point and the target
    engine::Ease easeShow = engine::Ease::InBack;  // first leg of a show with move-back
    engine::Ease easeDisappear = engine::Ease::Unset;
    float tweenTime = 0.5f;
    float tweenTimeDisappear = 0.5f;
    bool showMoveBackEffect = false;  // overshoot past the target and come back
    bool disAppearAffterEffect = true;
    std::shared_ptr<engine::AudioClip> showSound;
    std::shared_ptr<engine::AudioClip> disappearSound;

    engine::Vec3 targetPos() const { return m_targetPos; }
    engine::Vec3 appearPos() const { return m_appearPos; }

    void Start() override;
    void show() override;
    void disAppear() override;
    static void Bind(engine::ClassBinder<UIEffect>& c);

private:
    engine::Vec3 TargetPoint() const;
    engine::Vec3 m_targetPos;
    engine::Vec3 m_appearPos;
};

template <>
struct engine::EnumNames<UIEffect::AppearDirection> {
    static constexpr std::array names{"None", "Left", "Right", "Center", "Up"};
};
template <>
struct engine::EnumNames<UIEffect::TargetType> {
    static constexpr std::array names{"None",   "CURRENT",  "CENTER",    "TOP",         "BOTTOM",      "LEFT",
                                      "RIGHT",  "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT"};
};
template <>
struct engine::EnumNames<UIEffect::DisAppearType> {
    static constexpr std::array names{"None", "AppearPoint", "OppositeAppearPoint"};
};
