// Small stand-alone popups over the current page: the yes/no question the game asks (quit, reset,
// leave the level, delete), a congratulation, an alert and a game tip. Each builds itself from its
// own template, dims the screen, scales its panel in, waits for a button, scales out, reports the
// answer to its callbacks and destroys itself. They send the pause event when they show and the
// resume event once they are gone.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/transform.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The popup of a kind that exists now, as the static `instance`: set when one is created, and
// cleared when that same popup is destroyed. A newer popup that took the place stays.
template <class Self, class Base = engine::Component>
class PopUpInstance : public Base {
public:
    static inline engine::Ref<Self> instance;

    void Awake() override {
        Base::Awake();
        instance = static_cast<Self*>(this);
        m_instanceId = instance.id();
    }
    void OnDestroy() override {
        if (instance.id() == m_instanceId) instance.Reset();
        Base::OnDestroy();
    }

private:
    engine::ObjectId m_instanceId;
};

// What the confirm, congratulation and alert popups share: a dimmer, a panel, a text and an answer.
class QuestionPopUp : public engine::Component {
public:
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;
    // The question; callers may restyle it before Show.
    engine::Ref<engine::Text> txtInfo;
    engine::Callbacks<bool> OnCallBack;
    // The answer: true for yes.
    bool m_result = false;

    // Shows `info` (an empty text keeps the template's own) and adds `callBack` to the answer's
    // callbacks. The panel is fully in 1.2 s later.
    void Show(const std::string& info, std::function<void(bool)> callBack);
    void OnClickYES();
    void OnClickNO();

    void Awake() override;
    static void Bind(engine::ClassBinder<QuestionPopUp>& c);

protected:
    // The first answer closes the popup; later ones (the component is then disabled) are ignored.
    void Answer(bool result);

private:
    void Close();
    void Finish();
};

// The yes/no question.
class ConfirmPopUpController : public PopUpInstance<ConfirmPopUpController, QuestionPopUp> {
public:
    // From the template "ConfirmPopUp" under the top-level "Canvas"; none when it cannot be built.
    static engine::Ref<ConfirmPopUpController> CreateAlert();
    // The same question in its second look, "RestartPopUp".
    static engine::Ref<ConfirmPopUpController> CreateRestart();
};

class CongratulationPopUpController : public PopUpInstance<CongratulationPopUpController, QuestionPopUp> {
public:
    static engine::Ref<CongratulationPopUpController> Create();
    // A tap anywhere: yes.
    void OnClickScreen();
    static void Bind(engine::ClassBinder<CongratulationPopUpController>& c);
};

class AlertPopUpController : public PopUpInstance<AlertPopUpController, QuestionPopUp> {
public:
    static engine::Ref<AlertPopUpController> Create();
};

// A tip with one close button; quicker and bouncier than the question popups.
class GameTipPopUpController : public PopUpInstance<GameTipPopUpController> {
public:
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::Text> word;
    engine::Callbacks<> OnCallBack;

    // From the template "GameTipAlertPop" under the object tagged "Canvas".
    static engine::Ref<GameTipPopUpController> CreateAlert();
    void Show(const std::string& tip, std::function<void()> callBack);
    void OnClickClose();

    void Awake() override;
    static void Bind(engine::ClassBinder<GameTipPopUpController>& c);

private:
    void Close();
};
