// The tool base: every draggable tool of the level tool bars and the mini-games. It sits beside a
// UGUIDrag and turns the drag's events into tool behaviour: the in-use icon, drag tips, pick-up
// sound, a looping sound while dragged, a one-time voice, a return sound, mirroring near the
// screen edges, a bounce on tap, and the four tool events designers and controllers listen to.
// A tool on a paging view shares its gestures with it: a swipe that does not move the tool pages.
//
// Subclasses extend Start and override the virtual hooks; every hook override calls the base.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/render/sprite.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "tools/ui_drag.h"
#include "ui/page_view.h"

class BaseTool : public engine::Component,
                 public engine::IPointerClickHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler,
                 public engine::IBeginDragHandler,
                 public engine::ICanvasRaycastFilter {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;

    // ---- designer fields ----
    engine::Ref<engine::Image> tool_default_Image;
    engine::Ref<engine::Image> tool_bottom_img;
    engine::Ref<engine::Image> tool_extra_img;
    std::shared_ptr<engine::Sprite> tool_used_sprite;
    engine::Ref<engine::GameObject> tool_default_go;
    engine::Ref<engine::GameObject> tool_use_go;
    bool enableClickAnim = false;
    float jumpHeight = 25;
    float rotateAngle = 15;
    bool canEdgeFlip = false;
    float edgeDistance = 20;
    Clip clickToolSound;
    std::string clickToolSoundPath;
    Clip startDragSound;
    std::string startDragSoundPath;
    Clip startDragVoice;
    std::string startDragVoicePath;
    Clip dragingToolSound;
    std::string dragingToolSoundPath;
    Clip endDragSound;
    std::string endDragSoundPath;
    engine::Ref<engine::GameObject> dragDestroyTip;
    engine::Ref<engine::GameObject> dragHideTip;
    engine::Ref<engine::GameObject> draggingTip;
    std::vector<engine::Ref<engine::Transform>> draggingTips;
    float hideDragginTipsTime = 3;
    bool keepStatus = false;

    // ---- events (designer-wired) ----
    engine::Event<> m_OnToolPreStart;
    engine::Event<> m_OnToolStart;
    engine::Event<> m_OnToolEnd;
    engine::Event<> m_OnToolClick;
    engine::Event<>& onToolPreStart() { return m_OnToolPreStart; }
    engine::Event<>& onToolStart() { return m_OnToolStart; }
    engine::Event<>& onToolEnd() { return m_OnToolEnd; }
    engine::Event<>& onToolClick() { return m_OnToolClick; }

    // The tool selected at the moment (set and cleared by the pen and makeup tools).
    static inline engine::Ref<BaseTool> currentTool;

    // The tool's drag, found when the object starts.
    engine::Ref<UGUIDrag> drager() const { return m_drag; }
    engine::Ref<PageView> pageView() const { return m_pageView; }
    bool isDragTool() const { return m_isDragTool; }
    bool isDown() const { return m_isDown; }
    // The run-time tip list (the designer's tips, and the ones subclasses add).
    std::vector<engine::Ref<engine::Transform>>& runtimeDraggingTips() { return m_draggingTips; }
    // The key of the running drag loop, empty when none runs.
    const std::string& dragingToolSoundId() const { return m_dragingToolSoundId; }

    // ---- pointer handlers ----
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    // True unless the tool is in use.
    bool IsRaycastLocationValid(engine::Vec2 screenPoint, const engine::Camera* eventCamera) override;

    // ---- hooks ----
    void Start() override;
    // An upward pull: last-frame movement up, and the direction from the press strictly between
    // 30 and 150 degrees. The start veto of a tool on a paging view whose drag picks up at the
    // begin of drag, so that a sideways swipe pages instead.
    virtual bool DragValidCheck(engine::PointerEventData* eventData);
    virtual void ResetStatus() {}
    virtual void InitStatus() {}
    virtual void OnDragToolBegin(UGUIDrag& drag, engine::PointerEventData* eventData);
    virtual void OnDragTool(UGUIDrag& drag, engine::PointerEventData* eventData);
    virtual void FlipTool();
    virtual void OnDragToolEnd(UGUIDrag& drag, engine::PointerEventData* eventData);
    virtual void OnDragToolTweenStart(UGUIDrag& drag);
    virtual void OnDragToolTweenOver(UGUIDrag& drag);
    virtual void OnClickTool();
    virtual void PlayJumpAnim();
    virtual void PlayRotateAnim();
    virtual void ResetAnim();
    virtual void SetTouchEnable(bool enable);
    bool GetTouchEnable() const;
    virtual void SetDragEnable(bool enable);
    void CancelDrag();
    void HideTips();
    void HideDraggingTip();
    void StopSounds();

    static void Bind(engine::ClassBinder<BaseTool>& c);

    // A loop that outlives its drag would play on for ever: a disabled or destroyed tool stops it.
    // Subclasses that handle being disabled call this too.
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Plays the clip, or else the resource path, as a one-shot effect; nothing when neither is set.
    static void PlayEffect(const Clip& clip, const std::string& path);
    // The same as a keyed music track; its key, or empty.
    static std::string PlayTrack(const Clip& clip, const std::string& path, bool loop);
    void ShowTips(bool show);

    engine::Ref<UGUIDrag> m_drag;
    engine::Ref<PageView> m_pageView;
    engine::Vec3 m_cacheDefaultPos;
    engine::Vec3 m_cacheToolScale{1, 1, 1};
    engine::Vec3 m_cacheDefaultRotate;
    std::shared_ptr<engine::Sprite> m_tool_default_sprite;
    std::string m_dragingToolSoundId;
    std::vector<engine::Ref<engine::Transform>> m_draggingTips;
    bool m_isDragTool = false;
    bool m_isDown = false;
    engine::Vec2 m_pointerPosition;  // of the latest drag move, for the edge mirroring

private:
    void Unhook();
    int m_pickUpCount = 0;
    bool m_dragValidCheckRegistered = false;
};
