// A sprite that slides in horizontally from the left or right screen edge and out again, with an
// optional breathing pulse while it is shown.
#pragma once

#include <array>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/routine.h"
#include "engine/data/codec.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

class AppearInOutScreen : public engine::Component {
public:
    enum class AppearType { Left = 0, Right = 1 };

    struct EventCallBack {
        engine::Event<> OnShowBegin;
        engine::Event<> OnShowEnd;
        engine::Event<> OnHideBegin;
        engine::Event<> OnHideEnd;
        static void Bind(engine::RecordBinder<EventCallBack>& b);
    };

    bool autoShow = false;
    float autoShowDelay = 0;
    bool disappearActive = true;  // active state of the object after hiding
    float appearOffsetX = 0;      // added to the shown x position
    EventCallBack eventCallBack;
    engine::Ease appearEase = engine::Ease::OutBack;
    engine::Ease disappearEase = engine::Ease::InBack;
    float showTime = 0.5f;
    float hideTime = 0.5f;
    bool appearIndicate = false;  // breathe once shown
    AppearType appearType = AppearType::Left;
    std::shared_ptr<engine::AudioClip> showSound;
    std::shared_ptr<engine::AudioClip> disappearSound;
    float hideX = 0;        // x off screen
    float desinationX = 0;  // x on screen
    float spriteWidth = 0;  // world width of the sprite's bounds

    // Shown or sliding in.
    bool isShowing() const { return m_isShowing; }
    // The slide in has finished.
    bool isShowEnd() const { return m_isShowEnd; }

    void show();
    void hide();
    void hide(bool active);

    void Start() override;
    static void Bind(engine::ClassBinder<AppearInOutScreen>& c);

private:
    engine::Routine ShowAfter(float seconds);
    void ShowEnded();
    void Breathe();
    bool m_isShowing = false;
    bool m_isShowEnd = false;
    engine::Tween m_slideIn;
};

template <>
struct engine::EnumNames<AppearInOutScreen::AppearType> {
    static constexpr std::array names{"Left", "Right"};
};
