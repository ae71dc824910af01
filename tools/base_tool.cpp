/*
 * Runs a tool on a toolbar that can be tapped, dragged out and returned. Start remembers the
 * icon's resting look and hooks the drag component; from then on a drag's begin switches to the
 * used look with sounds and tips, its end stops them, and the end of the return tween restores the
 * resting look. The tool also receives raw pointer events and passes them to a surrounding
 * PageView unless the tool itself is being dragged. m_isDragTool links the two paths: it decides
 * who gets a gesture and whether the tool can be hit by pointer rays.
 */
#include "tools/base_tool.h"

#include <cmath>

#include "core/audio_manager.h"
#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tween.h"

using namespace engine;

namespace {
constexpr float kTapMaxFrameMove = 1.1f;  // pixels moved in the release frame
constexpr float kTapMaxDistance = 12;     // pixels from the press
constexpr float kJumpStep = 0.1f;         // seconds of each leg of the tap jump

// Objects left unset are skipped, so the handlers below can switch optional parts without checking
// each one.
void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

// Members are bound under text names, so renaming one in C++ does not rename its binding.
// "HideTips" is also used as text in OnDragToolBegin.
void BaseTool::Bind(ClassBinder<BaseTool>& c) {
    c.field("tool_default_Image", &BaseTool::tool_default_Image)
        .field("tool_bottom_img", &BaseTool::tool_bottom_img)
        .field("tool_extra_img", &BaseTool::tool_extra_img)
        .field("tool_used_sprite", &BaseTool::tool_used_sprite)
        .field("tool_default_go", &BaseTool::tool_default_go)
        .field("tool_use_go", &BaseTool::tool_use_go)
        .field("enableClickAnim", &BaseTool::enableClickAnim)
        .field("jumpHeight", &BaseTool::jumpHeight)
        .field("rotateAngle", &BaseTool::rotateAngle)
        .field("canEdgeFlip", &BaseTool::canEdgeFlip)
        .field("edgeDistance", &BaseTool::edgeDistance)
        .field("clickToolSound", &BaseTool::clickToolSound)
        .field("clickToolSoundPath", &BaseTool::clickToolSoundPath)
        .field("startDragSound", &BaseTool::startDragSound)
        .field("startDragSoundPath", &BaseTool::startDragSoundPath)
        .field("startDragVoice", &BaseTool::startDragVoice)
        .field("startDragVoicePath", &BaseTool::startDragVoicePath)
        .field("dragingToolSound", &BaseTool::dragingToolSound)
        .field("dragingToolSoundPath", &BaseTool::dragingToolSoundPath)
        .field("endDragSound", &BaseTool::endDragSound)
        .field("endDragSoundPath", &BaseTool::endDragSoundPath)
        .field("dragDestroyTip", &BaseTool::dragDestroyTip)
        .field("dragHideTip", &BaseTool::dragHideTip)
        .field("draggingTip", &BaseTool::draggingTip)
        .field("draggingTips", &BaseTool::draggingTips)
        .field("hideDragginTipsTime", &BaseTool::hideDragginTipsTime)
        .field("keepStatus", &BaseTool::keepStatus)
        .field("m_OnToolPreStart", &BaseTool::m_OnToolPreStart)
        .field("m_OnToolStart", &BaseTool::m_OnToolStart)
        .field("m_OnToolEnd", &BaseTool::m_OnToolEnd)
        .field("m_OnToolClick", &BaseTool::m_OnToolClick)
        .operation("ResetStatus", &BaseTool::ResetStatus)
        .operation("InitStatus", &BaseTool::InitStatus)
        .operation("OnClickTool", &BaseTool::OnClickTool)
        .operation("PlayJumpAnim", &BaseTool::PlayJumpAnim)
        .operation("PlayRotateAnim", &BaseTool::PlayRotateAnim)
        .operation("ResetAnim", &BaseTool::ResetAnim)
        .operation("SetTouchEnable", &BaseTool::SetTouchEnable)
        .operation("SetDragEnable", &BaseTool::SetDragEnable)
        .operation("CancelDrag", &BaseTool::CancelDrag)
        .operation("HideTips", &BaseTool::HideTips)
        .operation("HideDraggingTip", &BaseTool::HideDraggingTip)
        .operation("StopSounds", &BaseTool::StopSounds);
}

// ---- start and end of life ----

void BaseTool::Start() {
    // The resting values that the animations and the flip work from. They are read once, so the
    // icon must be in its resting state when Start runs.
    if (Image* icon = tool_default_Image.get()) {
        RectTransform& rt = icon->rectTransform();
        m_cacheDefaultPos = {rt.anchoredPosition(), 0};
        m_cacheToolScale = rt.localScale();
        m_cacheDefaultRotate = rt.localEulerAngles();
        m_tool_default_sprite = icon->sprite();
    }
    // The search begins at the parent, so a PageView on the tool's own object is not considered.
    if (Transform* parent = transform().parent()) m_pageView = parent->gameObject().GetComponentInParent<PageView>();
    m_drag = GetComponent<UGUIDrag>();
    if (UGUIDrag* drag = m_drag.get()) {
        drag->OnBeginDragAction.Add(this, &BaseTool::OnDragToolBegin);
        drag->OnEndDragAction.Add(this, &BaseTool::OnDragToolEnd);
        drag->OnDragAction.Add(this, &BaseTool::OnDragTool);
        drag->OnTweenOverAction.Add(this, &BaseTool::OnDragToolTweenOver);
        drag->OnTweenStartAction.Add(this, &BaseTool::OnDragToolTweenStart);
        // On a paged bar a tool picked up at the begin of drag takes only an upward pull; a
        // sideways swipe goes to the paging view.
        if (m_pageView && !drag->dragOnPointerDown) {
            drag->DragValidCheckEvent.Add(this, &BaseTool::DragValidCheck);
            // Remembered so that Unhook takes off the check only if it was added, even if the page
            // view or the drag's settings have changed since.
            m_dragValidCheckRegistered = true;
        }
    }
    m_draggingTips = draggingTips;
}

// The counterpart of the hooks in Start: a handler added there must be removed here too, or the
// drag could call into a destroyed tool. Does nothing when the drag component is absent or already
// gone.
void BaseTool::Unhook() {
    UGUIDrag* drag = m_drag.get();
    if (!drag) return;
    drag->OnBeginDragAction.Remove(this, &BaseTool::OnDragToolBegin);
    drag->OnEndDragAction.Remove(this, &BaseTool::OnDragToolEnd);
    drag->OnDragAction.Remove(this, &BaseTool::OnDragTool);
    drag->OnTweenOverAction.Remove(this, &BaseTool::OnDragToolTweenOver);
    drag->OnTweenStartAction.Remove(this, &BaseTool::OnDragToolTweenStart);
    if (m_dragValidCheckRegistered) drag->DragValidCheckEvent.Remove(this, &BaseTool::DragValidCheck);
}

void BaseTool::OnDisable() { StopSounds(); }

void BaseTool::OnDestroy() {
    Unhook();
    StopSounds();
}

// ---- sounds ----

void BaseTool::PlayEffect(const Clip& clip, const std::string& path) {
    // The clip wins over the path; with neither set, nothing plays.
    if (clip) AudioManager::Instance().PlaySoundEffect(clip, 1, 0);
    else if (!path.empty()) AudioManager::Instance().PlaySoundEffect(path, 1, 0);
}

// Returns the id that StopMusicByGUID needs, or an empty string when nothing was played.
// StopSounds reads an empty id as nothing to stop.
std::string BaseTool::PlayTrack(const Clip& clip, const std::string& path, bool loop) {
    if (clip) return AudioManager::Instance().PlayMusic(clip, 1, loop);
    if (!path.empty()) return AudioManager::Instance().PlayMusic(path, 1, loop).value_or("");
    return {};
}

void BaseTool::StopSounds() {
    if (m_dragingToolSoundId.empty()) return;
    // The manager may already be gone when this runs from OnDestroy. The id is cleared in either
    // case, so repeated calls do nothing.
    if (AudioManager::Exists()) AudioManager::Instance().StopMusicByGUID(m_dragingToolSoundId);
    m_dragingToolSoundId.clear();
}

// ---- tips ----

void BaseTool::ShowTips(bool show) {
    for (const Ref<Transform>& tip : m_draggingTips)
        if (tip) tip->gameObject().SetActive(show);
}

void BaseTool::HideTips() {
    SetActive(draggingTip, false);
    ShowTips(false);
}

void BaseTool::HideDraggingTip() { HideTips(); }

// ---- the drag's events ----

void BaseTool::OnDragToolBegin(UGUIDrag& drag, PointerEventData*) {
    // Raised before anything changes, so listeners still find the tool in its resting look;
    // m_OnToolStart follows once the look, sounds and flags are set.
    m_OnToolPreStart.Invoke();
    if (dragDestroyTip) Destroy(dragDestroyTip);
    SetActive(draggingTip, true);
    SetActive(dragHideTip, false);
    ShowTips(true);
    // The sprite is swapped only if a used one is set. OnDragToolTweenOver tests the same
    // condition, so the two stay a pair.
    if (Image* icon = tool_default_Image.get(); icon && tool_used_sprite) {
        icon->SetSprite(tool_used_sprite);
        icon->SetNativeSize();
    }
    if (Image* bottom = tool_bottom_img.get()) {
        // Ends a fade still running on this image, which would otherwise work against the new one.
        tween::Kill(*bottom);
        tween::Fade(*bottom, 0, 0.5f);
    }
    SetActive(tool_default_go, false);
    SetActive(tool_use_go, true);
    // The extra image leaves the tool for the drag's prevParent and keeps its place in the world,
    // so it does not travel with the tool. OnDragToolTweenOver takes it back.
    if (Image* extra = tool_extra_img.get())
        if (Transform* place = drag.prevParent().get()) extra->transform().SetParent(place, true);
    m_isDragTool = true;

    PlayEffect(startDragSound, startDragSoundPath);
    StopSounds();  // a loop of an earlier, interrupted drag
    m_dragingToolSoundId = PlayTrack(dragingToolSound, dragingToolSoundPath, true);
    // Only the id of the loop is kept; the voice plays once and needs no stopping.
    PlayTrack(startDragVoice, startDragVoicePath, false);
    ++m_pickUpCount;
    // Clearing both sources makes the voice play on the first pick-up only.
    startDragVoice = nullptr;
    startDragVoicePath.clear();

    m_OnToolStart.Invoke();
    // The old timer is cancelled so that it cannot cut the new tips short: with a time of 3 s and
    // a second pick-up 2 s after the first, they would vanish after 1 s. Zero or less leaves the
    // tips up until the drag ends.
    if (hideDragginTipsTime > 0) {
        CancelInvoke("HideTips");
        Invoke("HideTips", hideDragginTipsTime);
    }
}

void BaseTool::OnDragTool(UGUIDrag&, PointerEventData* eventData) {
    // Without event data the last known position is kept, and the flip goes by that.
    if (eventData) m_pointerPosition = eventData->position;
    FlipTool();
}

// Mirrors the icon near the left edge and turns it back near the right one. With edgeDistance 100
// on a screen 1000 pixels wide, x = 50 mirrors, x = 950 restores and x = 500 keeps whichever came
// last, so the tool does not flicker in the middle. Scales come from the cached one, so repeated
// calls do not flip it to and fro.
void BaseTool::FlipTool() {
    Image* icon = tool_default_Image.get();
    if (!canEdgeFlip || !icon) return;
    RectTransform& rt = icon->rectTransform();
    const float x = m_pointerPosition.x;
    if (x < edgeDistance) rt.SetLocalScale({-m_cacheToolScale.x, m_cacheToolScale.y, m_cacheToolScale.z});
    else if (x > static_cast<float>(Screen::width()) - edgeDistance) rt.SetLocalScale(m_cacheToolScale);
    else return;
    if (tool_default_go) tool_default_go->transform().SetLocalScale(rt.localScale());
    if (tool_use_go) tool_use_go->transform().SetLocalScale(rt.localScale());
}

void BaseTool::OnDragToolEnd(UGUIDrag&, PointerEventData*) {
    HideDraggingTip();
    // On a paged bar the view settles on its current page and m_isDragTool stays set, so OnEndDrag
    // can still tell a tool drag from a swipe. OnDragToolTweenOver clears it.
    if (PageView* view = m_pageView.get()) view->GotoPage(view->currentPage(), true);
    else m_isDragTool = false;
    m_OnToolEnd.Invoke();
    StopSounds();
}

void BaseTool::OnDragToolTweenStart(UGUIDrag&) { PlayEffect(endDragSound, endDragSoundPath); }

// Undoes what OnDragToolBegin did to the look, but only when the tool has finished its way back,
// so it keeps the used look during the return.
void BaseTool::OnDragToolTweenOver(UGUIDrag&) {
    if (Image* icon = tool_default_Image.get(); icon && tool_used_sprite) {
        icon->SetSprite(m_tool_default_sprite);
        icon->SetNativeSize();
    }
    SetActive(tool_default_go, true);
    SetActive(tool_use_go, false);
    if (Image* bottom = tool_bottom_img.get()) tween::Fade(*bottom, 1, 0.5f);
    if (Image* extra = tool_extra_img.get()) {
        extra->transform().SetParent(&transform(), true);
        // First among the siblings means drawn first, so the extra image lies behind the tool's
        // other children.
        extra->transform().SetAsFirstSibling();
    }
    m_isDragTool = false;
}

// ---- taps and gestures shared with a paging view ----

void BaseTool::OnPointerClick(PointerEventData& e) {
    // A touch that wobbled into a drag still counts as a tap if it was almost still at release and
    // ended near the press. Moving 0.5 pixels in the last frame and ending 8 from the press is a
    // tap; ending 15 away is not.
    bool tap = !e.dragging ||
               (e.delta.Length() < kTapMaxFrameMove && Vec2::Distance(e.pressPosition, e.position) < kTapMaxDistance);
    if (tap) {
        if (m_drag && m_drag->isActiveAndEnabled() && enableClickAnim) PlayJumpAnim();
        PlayTrack(clickToolSound, clickToolSoundPath, false);
        OnClickTool();
    }
    // Runs for taps and non-taps alike, so the view can finish a gesture it was following.
    if (PageView* view = m_pageView.get()) view->OnEndDrag(e);
}

void BaseTool::OnClickTool() { m_OnToolClick.Invoke(); }

void BaseTool::OnBeginDrag(PointerEventData& e) {
    // A second begin before OnEndDrag is ignored, so the view gets one begin for each gesture.
    if (m_isDown) return;
    m_isDown = true;
    if (PageView* view = m_pageView.get()) view->OnBeginDrag(e);
}

void BaseTool::OnDrag(PointerEventData& e) {
    if (!m_isDown) return;
    // Worked out afresh on every move. The view receives the movement only while the drag
    // component is not dragging, so the page does not scroll along with a tool being pulled out.
    m_isDragTool = false;
    PageView* view = m_pageView.get();
    if (UGUIDrag* drag = m_drag.get()) {
        if (!drag->isDragging() && view) view->OnDrag(e);
        m_isDragTool = drag->isDragging();
    } else if (view) {
        view->OnDrag(e);
    }
}

void BaseTool::OnEndDrag(PointerEventData& e) {
    if (PageView* view = m_pageView.get()) {
        // After a tool drag the view returns to its current page; after a swipe it gets the end
        // event and decides for itself.
        if (m_isDragTool) view->GotoPage(view->currentPage(), true);
        else view->OnEndDrag(e);
    }
    m_isDown = false;
}

// While the tool is dragged, pointer rays pass through it and reach whatever lies underneath.
bool BaseTool::IsRaycastLocationValid(Vec2, const Camera*) { return !m_isDragTool; }

// Accepts a pull that is moving up in this frame and whose whole way from the press lies between
// 30 and 150 degrees. A way of (10, 10) is 45 degrees and passes; (20, 10) is about 27 degrees and
// is left to the page view. A missing event is refused.
bool BaseTool::DragValidCheck(PointerEventData* e) {
    if (!e || e->delta.y <= 0) return false;
    Vec2 d = e->position - e->pressPosition;
    float degrees = std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
    return degrees > 30 && degrees < 150;
}

// ---- feedback animations ----

void BaseTool::PlayJumpAnim() {
    Image* icon = tool_default_Image.get();
    // Leaves before anything is disabled, because only the jump's completion switches the drag and
    // this component on again.
    if (!icon) return;
    if (UGUIDrag* drag = m_drag.get()) drag->SetEnabled(false);
    SetEnabled(false);
    RectTransform& rt = icon->rectTransform();
    const float y = m_cacheDefaultPos.y;
    // Four legs of 0.1 s, a full hop and a half one: with jumpHeight 20 the icon goes to +20, 0,
    // +10 and 0. Heights count from the cached resting position, so repeated taps cannot make the
    // icon drift.
    tween::NewSequence()
        .Append(tween::AnchorPosY(rt, y + jumpHeight, kJumpStep))
        .Append(tween::AnchorPosY(rt, y, kJumpStep))
        .Append(tween::AnchorPosY(rt, y + jumpHeight * 0.5f, kJumpStep))
        .Append(tween::AnchorPosY(rt, y, kJumpStep))
        .OnComplete(this, [this] {
            if (UGUIDrag* drag = m_drag.get()) drag->SetEnabled(true);
            SetEnabled(true);
        });
    // Two dips of the bottom image, each step as long as a leg of the jump, so it is faint while
    // the icon is up and full when it lands.
    if (Image* bottom = tool_bottom_img.get())
        tween::NewSequence()
            .Append(tween::Fade(*bottom, 0.2f, kJumpStep))
            .Append(tween::Fade(*bottom, 1, kJumpStep))
            .Append(tween::Fade(*bottom, 0.2f, kJumpStep))
            .Append(tween::Fade(*bottom, 1, kJumpStep));
}

void BaseTool::PlayRotateAnim() {
    if (Image* icon = tool_default_Image.get()) {
        RectTransform& rt = icon->rectTransform();
        tween::Kill(rt);
        tween::AnchorPosY(rt, m_cacheDefaultPos.y + jumpHeight, 0.5f);
        // The completion keeps a reference and its own copy of the angle instead of using the
        // tool, and checks that the icon still exists.
        Ref<RectTransform> target(rt);
        const float angle = rotateAngle;
        tween::LocalRotate(rt, {0, 0, angle}, 0.25f).OnComplete([target, angle] {
            if (!target) return;
            // Swings between +angle and -angle without end, half a second each way, until
            // ResetAnim kills it.
            tween::LocalRotate(*target, {0, 0, -angle}, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
        });
    }
    if (Image* bottom = tool_bottom_img.get()) {
        tween::Kill(*bottom);
        tween::Fade(*bottom, 0, 0.5f);
    }
}

void BaseTool::ResetAnim() {
    if (Image* icon = tool_default_Image.get()) {
        RectTransform& rt = icon->rectTransform();
        // The endless swing from PlayRotateAnim must go first, or it would keep turning the icon
        // against the tween back to rest. The scale tween also undoes a mirroring left by
        // FlipTool.
        tween::Kill(rt);
        tween::AnchorPos(rt, m_cacheDefaultPos.xy(), 0.5f);
        tween::LocalRotate(rt, m_cacheDefaultRotate, 0.25f);
        tween::Scale(rt, m_cacheToolScale, 0.5f);
    }
    if (Image* bottom = tool_bottom_img.get()) {
        tween::Kill(*bottom);
        tween::Fade(*bottom, 1, 0.5f);
    }
}

// ---- switches ----

void BaseTool::SetTouchEnable(bool enable) {
    // Without a Graphic on the object this does nothing, and GetTouchEnable then reports false.
    if (Ref<Graphic> g = GetComponent<Graphic>()) g->SetRaycastTarget(enable);
}

bool BaseTool::GetTouchEnable() const {
    Ref<Graphic> g = GetComponent<Graphic>();
    return g && g->raycastTarget();
}

void BaseTool::SetDragEnable(bool enable) {
    UGUIDrag* drag = m_drag.get();
    if (!drag) return;
    drag->SetCanDrag(enable);
    if (!enable) {
        // Clearing both flags makes the tool hittable again and lets OnDrag ignore the rest of the
        // current gesture. Switching dragging on again restores neither.
        m_isDragTool = false;
        m_isDown = false;
        StopSounds();  // a drag switched off never reaches its end, which would stop the loop
    }
}

void BaseTool::CancelDrag() {
    UGUIDrag* drag = m_drag.get();
    // Does nothing unless a drag is under way, so a resting tool keeps its drag setting.
    if (!drag || !drag->isDragging()) return;
    // Drag state and loop are cleared before the tool is sent back. Dragging stays switched off
    // when this returns control to BackPosition.
    SetDragEnable(false);
    drag->BackPosition();
}
