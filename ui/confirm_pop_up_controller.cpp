/*
 * Creates popups from templates under the scene's canvas and runs them from opening to
 * destruction. Awake hides the dimmer and the panel, Show sends the pause event and tweens them
 * in, and a click disables the component and tweens them out. Only when the closing tween
 * completes does the game get its resume event, the callbacks run and the object go away. The
 * question popups carry a yes or no through this path, while the game tip has its own shorter
 * timings and a callback without an answer.
 */
#include "ui/confirm_pop_up_controller.h"

#include "core/audio_manager.h"
#include "core/director.h"
#include "core/messenger.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/serialize.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

// Returns an empty reference when there is no parent or the template cannot be created, so callers
// must test it. Scale and position are reset after parenting, which places the popup at the
// canvas's origin at full size.
Ref<GameObject> CreatePopUpObject(const std::string& templateName, Ref<GameObject> parent) {
    if (!parent) {
        Log::Error("The popup \"" + templateName + "\" needs a \"Canvas\" in the scene");
        return {};
    }
    Ref<GameObject> go = InstantiateTemplate(templateName, &parent->transform());
    if (!go) return {};
    go->transform().SetLocalScale({1, 1, 1});
    go->transform().SetLocalPosition({0, 0, 0});
    return go;
}

// A template without the wanted component is destroyed again, so no popup stays on the canvas that
// nobody can control. The caller then gets an empty reference.
template <class T>
Ref<T> CreateUnder(const std::string& templateName, Ref<GameObject> parent) {
    Ref<GameObject> go = CreatePopUpObject(templateName, parent);
    if (!go) return {};
    Ref<T> popup = go->GetComponent<T>();
    if (!popup) {
        Log::Error("The template \"" + templateName + "\" has no " + TypeDisplayName(typeid(T)));
        Destroy(go.get());
    }
    return popup;
}

Ref<GameObject> TopLevelCanvas() { return GameObject::Find("/Canvas"); }

// The dimmer's alpha and the panel's scale, tweened on behalf of the popup itself, so that a
// popup whose template lacks one of them still runs its steps to the end.
Tween FadeAlpha(const Component& owner, Ref<Image> graphic, float alpha, float duration) {
    return tween::ToAlpha(
        &owner, [graphic] { return graphic ? graphic->color() : Color(0, 0, 0, 0); },
        [graphic](Color c) {
            if (graphic) graphic->SetColor(c);
        },
        alpha, duration);
}

Tween ScaleTo(const Component& owner, Ref<RectTransform> panel, float scale, float duration) {
    return tween::To(
        &owner, [panel] { return panel ? panel->localScale() : Vec3{}; },
        [panel](Vec3 s) {
            if (panel) panel->SetLocalScale(s);
        },
        Vec3{scale, scale, scale}, duration);
}

// Hidden until shown: a transparent dimmer (its colour kept) and the panel at scale 0.
void Hide(const Component& popup, Ref<Image> mask, Ref<RectTransform> container) {
    if (mask) {
        Color c = mask->color();
        c.a = 0;
        mask->SetColor(c);
    }
    if (container) container->SetLocalScale({0, 0, 0});
    if (!mask || !container) Log::Error(popup.name() + ": the popup's template sets no mask or no container");
}

}  // namespace

// ---- the question popups ----

void QuestionPopUp::Awake() { Hide(*this, mask, container); }

void QuestionPopUp::Show(const std::string& info, std::function<void(bool)> callBack) {
    if (!info.empty() && txtInfo) txtInfo->SetText(info);
    Messenger::DispatchEvent(GameManager::EVENT_POPUP);
    Messenger::DispatchEvent(Director::EVENT_PAUSE);
    if (container) container->SetLocalScale({0, 0, 0});
    // Callbacks are added to a list, so calling Show again with another one does not replace the
    // first.
    if (callBack) OnCallBack.Add(std::move(callBack));
    FadeAlpha(*this, mask, 0.5f, 0.25f);
    AudioManager::Instance().PlaySoundEffect("UI/pop_up_open", 1, 0.5f);
    ScaleTo(*this, container, 1, 0.7f).SetEase(Ease::OutQuart).SetDelay(0.5f);
}

void QuestionPopUp::OnClickYES() { Answer(true); }

void QuestionPopUp::OnClickNO() { Answer(false); }

void QuestionPopUp::Answer(bool result) {
    // Close disables the component, which makes this test a latch: a second click during the
    // closing tweens neither changes the answer nor starts another close.
    if (!enabled()) return;
    AudioManager::Instance().PlaySoundEffect("UI/button_common", 1, 0);
    // Kept in a member because the callback gets it only in Finish, after the tweens.
    m_result = result;
    Close();
}

void QuestionPopUp::Close() {
    SetEnabled(false);
    for (const Ref<Button>& button : GetComponentsInChildren<Button>())
        if (button->enabled()) button->SetEnabled(false);
    AudioManager::Instance().PlaySoundEffect("UI/pop_up_close", 1, 0.5f);
    ScaleTo(*this, container, 0, 0.7f).SetEase(Ease::InQuart).SetDelay(0.5f);
    // The fade runs from 1.0 to 1.3 seconds and the panel is gone at 1.2, so the fade ends last
    // and carries the completion. If the panel were made slower than that, Finish would destroy
    // the popup while it is still shrinking.
    FadeAlpha(*this, mask, 0, 0.3f).SetDelay(1).OnComplete(this, [this] { Finish(); });
}

// The resume event goes out before the callbacks, so a callback that pauses or loads a page is not
// undone by it. Destruction comes last because the callback list and the answer live in this
// object.
void QuestionPopUp::Finish() {
    Messenger::DispatchEvent(Director::EVENT_RESUME);
    OnCallBack.Invoke(m_result);
    OnCallBack.Clear();
    Destroy(&gameObject());
}

void QuestionPopUp::Bind(ClassBinder<QuestionPopUp>& c) {
    c.field("mask", &QuestionPopUp::mask)
        .field("container", &QuestionPopUp::container)
        .field("txtInfo", &QuestionPopUp::txtInfo)
        .operation("OnClickYES", &QuestionPopUp::OnClickYES)
        .operation("OnClickNO", &QuestionPopUp::OnClickNO);
}

Ref<ConfirmPopUpController> ConfirmPopUpController::CreateAlert() {
    return CreateUnder<ConfirmPopUpController>("ConfirmPopUp", TopLevelCanvas());
}

Ref<ConfirmPopUpController> ConfirmPopUpController::CreateRestart() {
    return CreateUnder<ConfirmPopUpController>("RestartPopUp", TopLevelCanvas());
}

Ref<CongratulationPopUpController> CongratulationPopUpController::Create() {
    return CreateUnder<CongratulationPopUpController>("CongratulationPopUp", TopLevelCanvas());
}

// There is nothing to refuse here, so a tap counts as yes and takes the same latch and closing
// path as the question's buttons.
void CongratulationPopUpController::OnClickScreen() { Answer(true); }

void CongratulationPopUpController::Bind(ClassBinder<CongratulationPopUpController>& c) {
    c.operation("OnClickScreen", &CongratulationPopUpController::OnClickScreen);
}

Ref<AlertPopUpController> AlertPopUpController::Create() {
    return CreateUnder<AlertPopUpController>("AlertPopUp", TopLevelCanvas());
}

// ---- the game tip ----

Ref<GameTipPopUpController> GameTipPopUpController::CreateAlert() {
    // Finds the canvas by its tag, whereas the question popups look it up by path. A scene needs
    // both for all popups to appear.
    return CreateUnder<GameTipPopUpController>("GameTipAlertPop", GameObject::FindWithTag("Canvas"));
}

void GameTipPopUpController::Awake() {
    // This override replaces the base version, so that one has to be called explicitly.
    PopUpInstance::Awake();
    Hide(*this, mask, container);
}

void GameTipPopUpController::Show(const std::string& tip, std::function<void()> callBack) {
    Messenger::DispatchEvent(Director::EVENT_PAUSE);
    Messenger::DispatchEvent(GameManager::EVENT_POPUP);
    // Unlike the question popup, an empty tip clears the template's text.
    if (word) word->SetText(tip);
    FadeAlpha(*this, mask, 0.5f, 0.25f);
    AudioManager::Instance().PlaySoundEffect("UI/pop_up_open", 1, 0);
    // Starts from the zero scale set in Awake and grows between 0.2 and 0.5 seconds, overlapping
    // the end of the dimmer's fade.
    ScaleTo(*this, container, 1, 0.3f).SetEase(Ease::OutBack).SetDelay(0.2f);
    if (callBack) OnCallBack.Add(std::move(callBack));
}

void GameTipPopUpController::OnClickClose() {
    // The same latch as in the question popup: once closing has begun, further clicks do nothing.
    if (!enabled()) return;
    AudioManager::Instance().PlaySoundEffect("UI/button_common", 1, 0);
    Close();
}

void GameTipPopUpController::Close() {
    SetEnabled(false);
    FadeAlpha(*this, mask, 0, 0.25f);
    AudioManager::Instance().PlaySoundEffect("UI/pop_up_close", 1, 0);
    // Both tweens start together, and the panel's 0.3 seconds outlast the dimmer's 0.25, so the
    // completion hangs on the panel. Its steps keep the order of QuestionPopUp::Finish: resume,
    // callbacks, destruction.
    ScaleTo(*this, container, 0, 0.3f).SetEase(Ease::InBack).OnComplete(this, [this] {
        Messenger::DispatchEvent(Director::EVENT_RESUME);
        OnCallBack.Invoke();
        OnCallBack.Clear();
        Destroy(&gameObject());
    });
}

void GameTipPopUpController::Bind(ClassBinder<GameTipPopUpController>& c) {
    c.field("mask", &GameTipPopUpController::mask)
        .field("container", &GameTipPopUpController::container)
        .field("word", &GameTipPopUpController::word)
        .operation("OnClickClose", &GameTipPopUpController::OnClickClose);
}
