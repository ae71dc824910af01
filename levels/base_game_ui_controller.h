// The base of every level's UI controller, on the scene object "Canvas": the first tool bar, the
// secondary icon bars, the hand hints and the page buttons. When created it finds its parts by
// name and wires every tool and every secondary icon to the level's view controller by a naming
// rule: a tool object named stem + four characters sends "OnTool" + stem + "Click", "Start",
// "End", "Hover", "HoverOut" and "On" + stem + "Complete"; an icon of a group named stem + five
// characters sends "OnChange" + stem.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/layout.h"
#include "tools/ui_drag.h"
#include "ui/base_popup.h"

class BaseGameViewController;

class BaseGameUIController : public engine::Component {
public:
    // The stems of the naming rule: the name without its last `cut` characters (code points); empty
    // when the name is not longer than that.
    static std::string NameStem(const std::string& name, size_t cut);
    static std::string ToolStem(const std::string& toolName) { return NameStem(toolName, 4); }
    static std::string GroupStem(const std::string& groupName) { return NameStem(groupName, 5); }

    // ---- found when created (the scene's values stay where a part is missing) ----
    engine::Ref<engine::RectTransform> btnHome, btnMoregame, btnShare, btnPrev, btnNext;
    engine::Ref<engine::RectTransform> firstBar;
    engine::Ref<engine::RectTransform> secondBar;
    engine::Ref<engine::RectTransform> m_SecondContent;
    engine::Ref<engine::RectTransform> handTip;
    engine::Ref<engine::RectTransform> handClickTip;
    engine::Ref<engine::RectTransform> bottomFirstBar, bottomSecondBar, m_BottomSecondContent;
    engine::Sequence m_HandTipQue;
    std::vector<engine::Ref<engine::HorizontalOrVerticalLayoutGroup>> SecondIcons;
    std::vector<engine::Ref<UGUIDrag>> tools;
    // ---- designer fields ----
    float firstBarStayPosX = 90;
    float secondBarStayPosX = 80;
    float barHidePosX = -150;
    // ---- found when created ----
    engine::Ref<engine::Transform> secondIconParent;
    engine::Ref<engine::Transform> secondIconParentBottom;

    // Finds the scene object named `tName` (also an inactive one) and returns its component T;
    // `active` false also hides it (scale zero, inactive).
    template <class T>
    static engine::Ref<T> SetupReference(const std::string& tName, bool active);

    void SetupAllTools() { SetUpAllDragTools(); }
    void SetUpAllDragTools();
    void SetupSecondIcons();

    template <class T>
    engine::Ref<T> ShowSecondPopup(const std::string& name, engine::Transform* scaleCenter) {
        return BasePopUp::Show<T>(name, scaleCenter);
    }

    // ---- the tool bar and the icon bars ----
    // Brings the first bar in, its icons one after another, then the page buttons.
    virtual engine::Routine ShowUI(float delay);
    void ShowFirstBar(std::function<void()> callBack = {});
    void HideFirstBar();
    void ShowSecondBar(const std::string& barName);
    void ShowSecondBar(int index);
    void ShowSecondBar(engine::RectTransform& bar);
    void HideSecondBar(bool showFirstBar);
    void ClearSecondBarContent();

    // ---- hints ----
    void ShowHandTip(engine::Vec3 startPos, engine::Vec3 endPos, float during);
    void HideHandTip();
    void ShowDragToolHandTip(engine::Vec3 toolPos);
    void ShowCollisionTriggerToolHandTip(const engine::Component& tool);
    void ShowHandClickTip(engine::Vec3 pos);
    void HideHandClickTip();

    // ---- page buttons ----
    void ShowNextStepBtn(std::function<void()> clickCallBack);
    void ShowPrevStepBtn(std::function<void()> clickCallBack);
    void ShowShareBtn();
    void ShowPrevBtn();

    // ---- sliding objects in from and out to the side of the screen (world x by 7.68) ----
    static void SetupTransform(engine::Transform& t, bool forceRight);
    static engine::Tween ShowTransform(engine::Transform& t, std::function<void()> callback, bool sound);
    static engine::Tween HideTransform(engine::Transform& t, std::function<void()> callback, bool sound,
                                       bool forceLeft);

    void Awake() override;
    static void Bind(engine::ClassBinder<BaseGameUIController>& c);

protected:
    engine::Routine SetupToolsAndSecondIcons();

private:
    void WireTool(BaseGameViewController& view, UGUIDrag& drag);
    void SendToView(const std::string& message, const engine::Arg& arg, bool requireReceiver) const;
    void AddLayoutGroupsUnder(const engine::Ref<engine::Transform>& holder);
    void PopIn(engine::RectTransform& button, bool withParticle);
    void ShowStepButton(engine::Ref<engine::RectTransform> button, std::function<void()> clickCallBack,
                        bool withParticle);
};

#include "engine/core/game_object.h"

template <class T>
engine::Ref<T> BaseGameUIController::SetupReference(const std::string& tName, bool active) {
    engine::Ref<engine::GameObject> go = engine::GameObject::FindIncludingInactive(tName);
    if (!go) return {};
    if (!active) {
        go->transform().SetLocalScale({0, 0, 0});
        go->SetActive(false);
    }
    if constexpr (std::is_base_of_v<engine::Transform, T>) return engine::Ref<T>(dynamic_cast<T*>(&go->transform()));
    else return go->GetComponent<T>();
}
