/*
 * Runs a level's interface: the tool bars, the icon groups that swap into the second bar, the hand
 * hints, the page buttons and the side slides. Awake finds the parts by child name and starts a
 * routine that waits for the page and then wires tool and icon events. Those events become
 * messages to the level's view controller, with names built from object names. SecondIcons is the
 * shared list of groups: setup fills it and hides its groups, and ShowSecondBar moves one into the
 * second bar, where it stays until the next is shown.
 */
#include "levels/base_game_ui_controller.h"

#include "core/audio_manager.h"
#include "core/block_layer.h"
#include "core/game_page_manager.h"
#include "engine/data/bind.h"
#include "engine/core/log.h"
#include "engine/particles/particle_system.h"
#include "engine/tween/text_typing.h"
#include "engine/ui/selectable.h"
#include "levels/base_game_view_controller.h"
#include "levels/hand_tip.h"
#include "tools/base_tool.h"
#include "tools/collision_trigger_tool.h"
#include "tools/dy_icons.h"
#include "tools/foam_tool.h"
#include "tools/scribble_clean_tool.h"
#include "tools/scribble_tool.h"
#include "tools/second_scroll_view.h"
#include "tools/tool_icon_button.h"
#include "tools/ui_tool_complete_check.h"
#include "ui/ui_touch_scale.h"

using namespace engine;

namespace {

constexpr float kScreenShift = 7.68f;  // world units: one design screen width to the side
constexpr float kIconShift = 200;      // how far each bar icon waits to the left of its place
constexpr int kBarIcons = 6;           // first-bar children 1 to 6 slide in

void Play(const char* path, float delay = 0) { AudioManager::Instance().PlaySoundEffect(path, 1, delay); }

// A child found at the path replaces the reference; otherwise `keep` comes back, so a reference
// already set survives a missing child.
Ref<RectTransform> ChildRect(const Transform& parent, std::string_view path, const Ref<RectTransform>& keep) {
    Transform* t = parent.Find(path);
    return t ? Ref<RectTransform>(t->AsRect()) : keep;
}

// The view controller's object of the current page, or none.
GameObject* ViewObject() {
    Ref<GamePageManager> page = GamePageManager::gamePageInstance;
    if (!page || !page->baseGameViewController) return nullptr;
    return &page->baseGameViewController->gameObject();
}

}  // namespace

// Cuts the last `cut` characters off a name, measured with the typing helpers. With cut 4,
// "SpongeTool" (10 characters) keeps its first 6, "Sponge". A name no longer than the cut gives an
// empty string, which also keeps the unsigned subtraction from wrapping round.
std::string BaseGameUIController::NameStem(const std::string& name, size_t cut) {
    const size_t length = VisibleLength(name, false);
    if (length <= cut) return {};
    return TypedPrefixCount(name, length - cut, false);
}

void BaseGameUIController::Bind(ClassBinder<BaseGameUIController>& c) {
    // ShowSecondBar is registered twice under one name, and the casts pick the overload: one takes
    // a group's name, the other its index in SecondIcons.
    c.field("btnHome", &BaseGameUIController::btnHome)
        .field("btnMoregame", &BaseGameUIController::btnMoregame)
        .field("btnShare", &BaseGameUIController::btnShare)
        .field("btnPrev", &BaseGameUIController::btnPrev)
        .field("btnNext", &BaseGameUIController::btnNext)
        .field("firstBar", &BaseGameUIController::firstBar)
        .field("secondBar", &BaseGameUIController::secondBar)
        .field("handTip", &BaseGameUIController::handTip)
        .field("handClickTip", &BaseGameUIController::handClickTip)
        .field("firstBarStayPosX", &BaseGameUIController::firstBarStayPosX)
        .field("secondBarStayPosX", &BaseGameUIController::secondBarStayPosX)
        .field("barHidePosX", &BaseGameUIController::barHidePosX)
        .operation("HideFirstBar", &BaseGameUIController::HideFirstBar)
        .operation("ShowSecondBar", static_cast<void (BaseGameUIController::*)(const std::string&)>(
                                        &BaseGameUIController::ShowSecondBar))
        .operation("ShowSecondBar", static_cast<void (BaseGameUIController::*)(int)>(
                                        &BaseGameUIController::ShowSecondBar))
        .operation("HideSecondBar", &BaseGameUIController::HideSecondBar)
        .operation("HideHandTip", &BaseGameUIController::HideHandTip)
        .operation("HideHandClickTip", &BaseGameUIController::HideHandClickTip)
        .operation("ShowShareBtn", &BaseGameUIController::ShowShareBtn)
        .operation("ShowPrevBtn", &BaseGameUIController::ShowPrevBtn);
}

// The bars are looked up before their contents, which are searched for below them. The tools and
// the scene's icon groups are collected before the routine that reads both lists is started.
void BaseGameUIController::Awake() {
    btnPrev = SetupReference<RectTransform>("PrevBtn", false);
    btnShare = SetupReference<RectTransform>("ShareBtn", true);
    btnNext = SetupReference<RectTransform>("NextBtn", false);
    btnMoregame = SetupReference<RectTransform>("MoreBtnInGame", true);
    btnHome = SetupReference<RectTransform>("HomeBtn", true);

    const Transform& self = transform();
    handTip = ChildRect(self, "HandUITip", handTip);
    handClickTip = ChildRect(self, "HandClickTip", handClickTip);
    firstBar = ChildRect(self, "Left_Anchor/FirstBar", firstBar);
    secondBar = ChildRect(self, "Left_Anchor/SecondBar", secondBar);
    if (secondBar) m_SecondContent = ChildRect(*secondBar, "ScrollBar/Viewport/Content", m_SecondContent);
    if (Transform* t = self.Find("Left_Anchor/SecondIcons")) secondIconParent = t;
    AddLayoutGroupsUnder(secondIconParent);

    bottomFirstBar = ChildRect(self, "Bottom_Anchor/FirstBar", bottomFirstBar);
    bottomSecondBar = ChildRect(self, "Bottom_Anchor/SecondBar", bottomSecondBar);
    if (bottomSecondBar)
        m_BottomSecondContent = ChildRect(*bottomSecondBar, "ScrollBar/Viewport/Content", m_BottomSecondContent);
    if (Transform* t = self.Find("Bottom_Anchor/SecondIcons")) secondIconParentBottom = t;
    AddLayoutGroupsUnder(secondIconParentBottom);

    tools = GetComponentsInChildren<UGUIDrag>(true);
    StartRoutine(SetupToolsAndSecondIcons());
}

// Groups join SecondIcons in the order of the calls: left holder, bottom holder, then the lists
// created from the page's configuration. That order decides the index ShowSecondBar(int) takes.
void BaseGameUIController::AddLayoutGroupsUnder(const Ref<Transform>& holder) {
    if (!holder) return;
    for (auto& group : holder->gameObject().GetComponentsInChildren<HorizontalOrVerticalLayoutGroup>(false))
        SecondIcons.push_back(group);
}

// The tools are wired as soon as the page exists, while the created icon lists wait for its
// preloading and are handed the cached sprites. SetupSecondIcons comes last because it walks
// SecondIcons and would miss a list added after it.
Routine BaseGameUIController::SetupToolsAndSecondIcons() {
    while (!GamePageManager::gamePageInstance) co_await NextFrame();
    SetUpAllDragTools();
    Ref<GamePageManager> page = GamePageManager::gamePageInstance;
    while (page && !page->preLoaded()) co_await NextFrame();
    // The page can go away during the wait, which ends the loop above as well.
    if (!page) co_return;
    for (DyIcons::DyIconsConfig& config : page->dyCreateSecondIconConfig) {
        config.cachedSprites = BasePageManager::cachedSprite;
        Ref<DyIcons::DyIcons> list = DyIcons::DyIcons::CreateIcons(config, secondIconParent.get());
        if (!list) continue;
        if (auto group = list->GetComponent<HorizontalOrVerticalLayoutGroup>()) SecondIcons.push_back(group);
    }
    co_await EndOfFrame();
    SetupSecondIcons();
}

// ---- wiring by name ----

void BaseGameUIController::SendToView(const std::string& message, const Arg& arg, bool requireReceiver) const {
    // The view is looked up at each send and not stored, so a listener wired earlier reaches the
    // view controller that is current when its event fires. Without one the message is logged and
    // dropped, whatever requireReceiver says.
    GameObject* view = ViewObject();
    if (!view) {
        Log::Error("BaseGameUIController: no level view controller for \"" + message + "\"");
        return;
    }
    view->SendMessage(message, arg, requireReceiver);
}

void BaseGameUIController::SetUpAllDragTools() {
    Ref<GamePageManager> page = GamePageManager::gamePageInstance;
    Ref<BaseGameViewController> view = page ? page->viewController<BaseGameViewController>() : nullptr;
    if (!view) {
        Log::Error("BaseGameUIController: the page has no level view controller; the tools stay unwired");
        return;
    }
    for (const Ref<UGUIDrag>& drag : tools)
        if (drag) WireTool(*view, *drag);
}

// Turns a tool's events into messages named after its object. The stem "Soap" gives
// "OnToolSoapStart", "OnToolSoapHover" or "OnSoapComplete", depending on which components the
// object has. Renaming the object therefore changes which methods of the view controller are
// called.
void BaseGameUIController::WireTool(BaseGameViewController& view, UGUIDrag& drag) {
    const std::string& name = drag.gameObject().name();
    // A second tool of a name already wired is left out; the tools after it are still wired.
    if (!view.allToolsDic.emplace(name, Ref<UGUIDrag>(drag)).second) {
        Log::Error("already contains key: " + name);
        return;
    }
    const GameObject& go = drag.gameObject();
    Ref<BaseTool> tool = go.GetComponent<BaseTool>();
    Ref<CollisionTriggerTool> trigger = go.GetComponent<CollisionTriggerTool>();
    Ref<UIToolCompleteCheck> check = go.GetComponent<UIToolCompleteCheck>();
    const std::string n = ToolStem(name);
    if (n.empty()) Log::Warning("Tool \"" + name + "\" has no stem: its messages are \"OnTool\" + the event");

    if (check) {
        view.checkTools.push_back(check);
        // The flag is read once, here: setting clickTool after the wiring adds no listener.
        if (check->clickTool)
            check->OnClickToolClick.AddListener(this, [this, n, check] {
                SendToView("OnTool" + n + "Click", Arg(check), true);
            });
    }
    if (tool) {
        // The stem and the trigger are captured by value because the listener runs long after this
        // call. An object without a CollisionTriggerTool still sends both messages, with an empty
        // reference as the argument.
        tool->onToolStart().AddListener(this, [this, n, trigger] {
            SendToView("OnTool" + n + "Start", Arg(trigger), false);
            SendToView("OnToolsStart", Arg(trigger), false);
        });
        tool->onToolEnd().AddListener(this, [this, n, trigger] {
            SendToView("OnTool" + n + "End", Arg(trigger), false);
            SendToView("OnToolsEnd", Arg(trigger), false);
        });
        Ref<BaseGameUIController> pageUi = GamePageManager::gamePageInstance
                                               ? GamePageManager::gamePageInstance->uiController<BaseGameUIController>()
                                               : nullptr;
        tool->dragHideTip = pageUi && pageUi->handTip ? Ref<GameObject>(&pageUi->handTip->gameObject()) : nullptr;
    }
    if (trigger) {
        trigger->startDragSoundPath = "UI/tools_picked";
        // Hover, click and completion messages ask for a receiver; start, end and hover-out may go
        // unheard, so a level need not handle them.
        trigger->onHoverCollisionsEvt().AddListener(this, [this, n, trigger] {
            SendToView("OnTool" + n + "Hover", Arg(trigger), true);
        });
        trigger->onHoverOutCollisionsEvt().AddListener(this, [this, n, trigger] {
            SendToView("OnTool" + n + "HoverOut", Arg(trigger), false);
        });
    }
    const std::string complete = "On" + n + "Complete";
    // The outer lambda borrows the locals during this call, but the listener inside copies the
    // name and the sender because it outlives them. Several of these components on one object send
    // the same message, told apart by the sender.
    auto wireComplete = [&](Event<>& event, Ref<Component> sender) {
        event.AddListener(this, [this, complete, sender] { SendToView(complete, Arg(sender), true); });
    };
    if (auto foam = go.GetComponent<FoamTool>()) wireComplete(foam->onAddComplete, foam);
    if (auto clean = go.GetComponent<FoamCleanTool>()) wireComplete(clean->onCleanComplete, clean);
    if (auto pen = go.GetComponent<ScribbleTool>()) wireComplete(pen->OnCheckComplete, pen);
    if (auto eraser = go.GetComponent<ScribbleCleanTool>()) wireComplete(eraser->OnCheckComplete, eraser);
}

// Hides the groups and makes their icons send "OnChange" plus the group's stem, with the clicked
// icon's object as the argument. A missing second bar or scroll view leaves the messages working
// and drops just the close button's part.
void BaseGameUIController::SetupSecondIcons() {
    if (SecondIcons.empty()) return;
    Ref<SecondScrollView> scroll = secondBar ? secondBar->GetComponent<SecondScrollView>() : nullptr;
    if (scroll && scroll->closeBtn)
        if (auto close = scroll->closeBtn->GetComponent<UITouchScale>())
            close->onTouchClick.AddListener(this, [this] { HideSecondBar(true); });
    for (const auto& group : SecondIcons) {
        if (!group) continue;
        group->gameObject().SetActive(false);
        const std::string message = "OnChange" + GroupStem(group->gameObject().name());
        for (Transform* child : group->transform().children()) {
            Ref<ToolIconButton> icon = child->GetComponent<ToolIconButton>();
            if (!icon) continue;
            // Earlier listeners go first, so an icon that is wired again does not send its message
            // twice.
            icon->onClickEvent().RemoveAllListeners();
            Ref<GameObject> iconObject(&child->gameObject());
            icon->onClickEvent().AddListener(this, [this, message, iconObject] {
                SendToView(message, Arg(iconObject), true);
            });
            icon->onClickEvent().AddListener(this, [scroll] {
                if (scroll) scroll->CloseBtnAnimation();
            });
        }
    }
}

// ---- the tool bar ----

Routine BaseGameUIController::ShowUI(float /*delay: the level bar keeps its own timing*/) {
    if (!firstBar) {
        Log::Error("BaseGameUIController: no first tool bar to show");
        co_return;
    }
    // The layer goes up after the check for the bar, so the early return leaves none behind. It
    // comes down once the icon loop has run.
    BlockLayer::Show("BlockLayer2");
    RectTransform& bar = *firstBar;
    bar.gameObject().SetActive(true);
    auto icon = [&bar](int i) -> RectTransform* {
        return i < bar.childCount() ? bar.GetChild(i)->AsRect() : nullptr;
    };
    // The icons are moved 200 to the left here and 200 to the right by the relative tweens below,
    // so they land where they were: x 30 goes to -170 and back to 30. Child 0 is not moved.
    for (int i = 1; i <= kBarIcons; ++i)
        if (RectTransform* r = icon(i)) r->SetAnchoredPosition(r->anchoredPosition() - Vec2{kIconShift, 0});

    co_await Wait(0.4);
    Play("UI/RopeSwing");
    co_await tween::AnchorPosX(bar, 85, 0.4f).SetEase(Ease::OutBack).WaitForCompletion();
    co_await Wait(0.05);
    // The icons start 0.1 s apart while a slide takes 0.25 s, so neighbouring slides overlap. A
    // child without a rect transform still uses up its sound and its pause.
    for (int i = 1; i < bar.childCount() && i <= kBarIcons; ++i) {
        if (RectTransform* r = icon(i))
            tween::AnchorPosX(*r, kIconShift, 0.25f).SetRelative().SetEase(Ease::OutBack);
        Play("UI/button_common");
        co_await Wait(0.1);
    }
    BlockLayer::Remove(0);
    // The last icon still has about 0.15 s to slide at this point; the wait lets it settle before
    // the page buttons move.
    co_await Wait(0.25);

    Play("UI/RopeSwing");
    if (btnHome) tween::AnchorPosY(*btnHome, -60, 0.2f).SetEase(Ease::OutBack).SetDelay(0.1f);
    if (btnMoregame) tween::AnchorPosY(*btnMoregame, -60, 0.2f).SetEase(Ease::OutBack).SetDelay(0.2f);
    Play("UI/RopeSwing", 0.2f);
}

void BaseGameUIController::ShowFirstBar(std::function<void()> callBack) {
    if (!firstBar) return;
    firstBar->gameObject().SetActive(true);
    // Stops a slide still under way, which would otherwise pull the bar's x towards another place
    // at the same time.
    tween::Kill(*firstBar);
    Play("UI/RopeSwing");
    tween::AnchorPosX(*firstBar, firstBarStayPosX, 0.4f).SetEase(Ease::OutBack).OnComplete(std::move(callBack));
}

void BaseGameUIController::HideFirstBar() {
    if (!firstBar) return;
    tween::Kill(*firstBar);
    Play("UI/RopeSwing");
    // The handler holds its own reference and checks it, as the bar may be gone when the slide
    // ends. Switching the bar off earlier would hide the slide itself.
    Ref<RectTransform> bar = firstBar;
    tween::AnchorPosX(*firstBar, barHidePosX, 0.4f).SetEase(Ease::InBack).OnComplete([bar] {
        if (bar) bar->gameObject().SetActive(false);
    });
}

void BaseGameUIController::ShowSecondBar(const std::string& barName) {
    // Walks a copy, so a change to SecondIcons while a group is being shown cannot upset the loop.
    for (const auto& group : std::vector(SecondIcons))
        if (group && group->gameObject().name() == barName) ShowSecondBar(*group->transform().AsRect());
}

void BaseGameUIController::ShowSecondBar(int index) {
    // The range is tested before the list is read, and an entry whose group is gone counts as a
    // bad index too.
    if (index < 0 || index >= static_cast<int>(SecondIcons.size()) || !SecondIcons[static_cast<size_t>(index)]) {
        Log::Error("BaseGameUIController: no secondary icon group " + std::to_string(index));
        return;
    }
    ShowSecondBar(*SecondIcons[static_cast<size_t>(index)]->transform().AsRect());
}

// Swaps the first bar for the second one with this group in it. The delays chain the steps: the
// first bar leaves from 0.4 to 0.8 s, the second arrives from 1 to 1.4 s, and the group settles
// from 1.4 to 2.15 s. The block layer is removed when the second bar has arrived.
void BaseGameUIController::ShowSecondBar(RectTransform& bar) {
    if (!secondBar || !m_SecondContent) {
        Log::Error("BaseGameUIController: no secondary bar to show \"" + bar.gameObject().name() + "\" in");
        return;
    }
    BlockLayer::Show("BlockLayer2");
    // The group shown before must leave first, so that the content holds just the new one:
    // HideSecondBar names its message after child 0.
    ClearSecondBarContent();
    if (firstBar) {
        tween::Kill(*firstBar);
        Play("UI/tray_out", 0.4f);
        Ref<RectTransform> first = firstBar;
        tween::AnchorPosX(*firstBar, barHidePosX, 0.4f).SetDelay(0.4f).SetEase(Ease::InBack).OnComplete([first] {
            if (first) first->gameObject().SetActive(false);
        });
    }
    secondBar->gameObject().SetActive(true);
    bar.gameObject().SetActive(true);
    bar.SetParent(m_SecondContent.get(), true);
    bar.SetLocalScale({1, 1, 1});
    // The content takes the group's height, so the scroll range fits it. The group starts half its
    // height from its final place: at height 600 it begins at y 300, and the last tween brings it
    // to 0.
    const float height = bar.size().y;
    bar.SetAnchoredPosition({0, height / 2});
    m_SecondContent->SetSizeDelta({m_SecondContent->sizeDelta().x, height});
    m_SecondContent->SetAnchoredPosition({0, 0});

    tween::Kill(*secondBar);
    Play("UI/RopeSwing", 1);
    tween::AnchorPosX(*secondBar, secondBarStayPosX, 0.4f).SetDelay(1).OnComplete([] { BlockLayer::Remove(0); });
    tween::Kill(bar);
    tween::AnchorPosY(bar, 0, 0.75f).SetDelay(1.4f).SetEase(Ease::InOutSine);
}

void BaseGameUIController::HideSecondBar(bool showFirstBar) {
    // Leaving on an empty content also guarantees that child 0 exists when the message is built at
    // the end.
    if (!secondBar || !m_SecondContent || m_SecondContent->childCount() == 0) return;
    BlockLayer::Show("BlockLayer2");
    tween::Kill(*secondBar);
    Play("UI/tray_out", 0.4f);
    Ref<RectTransform> second = secondBar, content = m_SecondContent;
    tween::AnchorPosX(*secondBar, barHidePosX, 0.4f).SetDelay(0.4f).OnComplete([second, content] {
        if (content) {
            for (Transform* group : content->children()) {
                Ref<ToggleGroup> toggles = group->GetComponent<ToggleGroup>();
                // A toggle group that forbids switching off keeps one toggle on, so this is
                // allowed while the toggles are cleared and forbidden again afterwards.
                if (toggles) toggles->allowSwitchOff = true;
                for (Transform* icon : group->children())
                    if (auto toggle = icon->GetComponent<Toggle>()) toggle->SetIsOn(false);
                if (toggles) toggles->allowSwitchOff = false;
            }
        }
        if (!second) return;
        second->gameObject().SetActive(false);
        if (Transform* close = second->Find("CloseBtn")) close->gameObject().SetActive(false);
    });
    // The first bar waits 0.9 s because the second is gone at 0.8 s. The block layer stays until
    // the first bar has arrived, at 1.3 s; when no bar comes back it is removed at once.
    if (showFirstBar && firstBar) {
        firstBar->gameObject().SetActive(true);
        tween::Kill(*firstBar);
        Play("UI/RopeSwing", 0.9f);
        tween::AnchorPosX(*firstBar, firstBarStayPosX, 0.4f).SetDelay(0.9f).OnComplete([] { BlockLayer::Remove(0); });
    } else {
        BlockLayer::Remove(0);
    }
    // Sent right away, before the bar has slid out: the stem "Soap" gives "OnSoapConfirmed". The
    // group is still in the content, since ClearSecondBarContent moves it out at the next show.
    const std::string message = "On" + GroupStem(m_SecondContent->GetChild(0)->gameObject().name()) + "Confirmed";
    Log::Info(message);
    SendToView(message, Arg(), false);
}

void BaseGameUIController::ClearSecondBarContent() {
    if (!m_SecondContent) return;
    for (Transform* child : m_SecondContent->children()) {
        // The group is parked inactive under the left holder, away from its place. ShowSecondBar
        // sets its parent, scale, position and active state anew.
        child->SetParent(secondIconParent.get(), true);
        if (RectTransform* r = child->AsRect()) r->SetAnchoredPosition({2000, 2000});
        child->gameObject().SetActive(false);
    }
}

// ---- hints ----

void BaseGameUIController::ShowHandTip(Vec3 startPos, Vec3 endPos, float during) {
    // Showing and hiding share m_HandTipQue, which is how HideHandTip gets at the loop begun here.
    if (handTip) LoopHandTip(m_HandTipQue, *handTip, startPos, endPos, during);
}

void BaseGameUIController::HideHandTip() {
    if (handTip) StopHandTip(m_HandTipQue, *handTip);
}

void BaseGameUIController::ShowDragToolHandTip(Vec3 toolPos) { ShowHandTip(toolPos, toolPos + Vec3{2, 0, 0}, 0.7f); }

void BaseGameUIController::ShowCollisionTriggerToolHandTip(const Component& tool) {
    Ref<CollisionTriggerTool> trigger = tool.GetComponent<CollisionTriggerTool>();
    // The hint leads from the tool to its first collider, so a tool without one shows no hint.
    if (!trigger || trigger->colliders.empty() || !trigger->colliders.front()) return;
    ShowHandTip(tool.transform().position(), trigger->colliders.front()->transform().position(), 3);
}

void BaseGameUIController::ShowHandClickTip(Vec3 pos) { ShowTapHint(handClickTip, pos); }

void BaseGameUIController::HideHandClickTip() { HideTapHint(handClickTip); }

// ---- page buttons ----

void BaseGameUIController::PopIn(RectTransform& button, bool withParticle) {
    Ref<UITouchScale> touch = button.GetComponent<UITouchScale>();
    // Touch stays off while the button grows and comes back when the tween completes. The tween
    // starts from the present scale, so a button already at 1 shows no growth.
    if (touch) touch->SetEnabled(false);
    Ref<RectTransform> self(button);
    tween::Scale(button, 1, 0.5f).SetEase(Ease::OutBack).OnComplete([touch, self, withParticle] {
        if (touch) touch->SetEnabled(true);
        if (!withParticle || !self) return;
        // The first child with a particle system in it plays, and the search stops there.
        for (Transform* child : self->children())
            if (auto particle = child->gameObject().GetComponentInChildren<ParticleSystem>(true)) {
                particle->Play();
                return;
            }
    });
}

void BaseGameUIController::ShowStepButton(Ref<RectTransform> button, std::function<void()> clickCallBack,
                                          bool withParticle) {
    // A button that is already active keeps the callback of its earlier call; the new one is
    // dropped.
    if (!button || button->gameObject().activeSelf()) return;
    if (withParticle && GamePageManager::gamePageInstance)
        GamePageManager::gamePageInstance->PlayQuanpingsmallParticleAt(button->position(), false);
    button->gameObject().SetActive(true);
    PopIn(*button, withParticle);
    Ref<UITouchScale> touch = button->GetComponent<UITouchScale>();
    if (!touch) return;
    // Clears what an earlier show attached, so one tap runs one callback.
    touch->onTouchClick.RemoveAllListeners();
    touch->onTouchClick.AddListener(this, [touch, button, clickCallBack, withParticle] {
        if (touch) touch->SetEnabled(false);
        if (button) {
            button->gameObject().SetActive(false);
            // Scale 0 makes the next PopIn grow the button from nothing.
            button->SetLocalScale({0, 0, 0});
        }
        if (clickCallBack) clickCallBack();
        if (touch) touch->onTouchClick.RemoveAllListeners();
        if (withParticle && button)
            if (auto particle = button->gameObject().GetComponentInChildren<ParticleSystem>(true)) particle->Stop();
    });
}

void BaseGameUIController::ShowNextStepBtn(std::function<void()> clickCallBack) {
    ShowStepButton(btnNext, std::move(clickCallBack), true);
}

void BaseGameUIController::ShowPrevStepBtn(std::function<void()> clickCallBack) {
    ShowStepButton(btnPrev, std::move(clickCallBack), false);
}

void BaseGameUIController::ShowShareBtn() {
    if (!btnShare) return;
    btnShare->gameObject().SetActive(true);
    PopIn(*btnShare, false);
}

// Shows the same button as ShowPrevStepBtn but attaches no callback, so a tap does whatever is
// already wired to it.
void BaseGameUIController::ShowPrevBtn() {
    if (!btnPrev || btnPrev->gameObject().activeSelf()) return;
    btnPrev->gameObject().SetActive(true);
    PopIn(*btnPrev, false);
}

// ---- side slides ----

void BaseGameUIController::SetupTransform(Transform& t, bool forceRight) {
    // Moves an object one screen width out on its own side: x -2 goes to -9.68 and x 3 to 10.68.
    // With forceRight, x -2 goes to 5.68 instead. An x of exactly 0 counts as right.
    Vec3 p = t.position();
    p.x += p.x < 0 && !forceRight ? -kScreenShift : kScreenShift;
    t.SetPosition(p);
}

Tween BaseGameUIController::ShowTransform(Transform& t, std::function<void()> callback, bool sound) {
    if (sound) Play("UI/tray_in");
    t.gameObject().SetActive(true);
    // Undoes the shift of SetupTransform. Beyond 3.84 the object moves left, so 10.68 returns to 3
    // and a forced 5.68 to -2; otherwise it moves right, so -9.68 returns to -2.
    const float by = t.position().x > kScreenShift / 2 ? -kScreenShift : kScreenShift;
    return tween::MoveX(t, by, 0.7f).SetRelative().SetEase(Ease::OutBack).OnComplete(std::move(callback));
}

Tween BaseGameUIController::HideTransform(Transform& t, std::function<void()> callback, bool sound, bool forceLeft) {
    if (sound) Play("UI/tray_out");
    // Leaves on the object's own side unless forceLeft is set: x 3 ends at 10.68, or at -4.68 when
    // forced. The object stays active afterwards, unless the callback switches it off.
    const float by = forceLeft || t.position().x < 0 ? -kScreenShift : kScreenShift;
    return tween::MoveX(t, by, 0.7f).SetRelative().SetEase(Ease::InBack).OnComplete(std::move(callback));
}
