/*
 * Paints with a dragged sprite on several render textures at once and finishes when each measured
 * one is covered enough. Every drag frame sends the trigger's screen position to the painters and
 * to the coverage checkers found beside them in Start. m_checkers runs parallel to painters by
 * index. Release, completion and disabling all close the open strokes through EndStrokes.
 */
#include "tools/sprite_scribble_tool.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/render/camera.h"
#include "tools/sprite_tool_support.h"

using namespace engine;
using namespace spritetools;

void SpriteScribbleTool::Bind(ClassBinder<SpriteScribbleTool>& c) {
    c.field("usedSprite", &SpriteScribbleTool::usedSprite)
        .field("painters", &SpriteScribbleTool::painters)
        .field("checkOverRate", &SpriteScribbleTool::checkOverRate)
        .field("tip", &SpriteScribbleTool::tip)
        .field("draggingTip", &SpriteScribbleTool::draggingTip)
        .field("startDragSoundPath", &SpriteScribbleTool::startDragSoundPath)
        .field("dragingToolSoundPath", &SpriteScribbleTool::dragingToolSoundPath);
}

void SpriteScribbleTool::Start() {
    m_drag = GetComponent<SpriteDrag>();
    // The sprite is swapped on this object's own renderer.
    m_render = GetComponent<SpriteRenderer>();
    if (m_render) m_default = m_render->sprite();
    if (SpriteDrag* drag = m_drag.get()) {
        drag->OnDragAction.Add(this, &SpriteScribbleTool::OnDragAction);
        drag->OnBeginDragAction.Add(this, &SpriteScribbleTool::OnBeginDragAction);
        drag->OnEndDragAction.Add(this, &SpriteScribbleTool::OnEndDragAction);
    }
    m_checkers.clear();
    for (size_t i = 0; i < painters.size(); ++i) {
        Ref<PaintCompleteChecker> checker;
        if (const RenderTexturePainter* painter = painters[i].get()) checker = painter->GetComponent<PaintCompleteChecker>();
        if (!checker) Log::Error(name() + ": painter " + std::to_string(i) + " has no coverage meter; it is not measured");
        // An empty entry is stored too, since skipping it would shift the later checkers onto the
        // wrong painters.
        m_checkers.push_back(checker);
    }
}

void SpriteScribbleTool::PutDefaultBack() {
    if (m_render && m_default) m_render->SetSprite(m_default);
}

void SpriteScribbleTool::EndStrokes() {
    for (size_t i = 0; i < painters.size(); ++i) {
        if (RenderTexturePainter* painter = painters[i].get()) painter->EndDraw();
        // The index test covers a painters list that is longer than m_checkers, as it is before
        // Start has run.
        if (PaintCompleteChecker* checker = i < m_checkers.size() ? m_checkers[i].get() : nullptr) checker->EndDraw();
    }
}

void SpriteScribbleTool::OnBeginDragAction(SpriteDrag&) {
    SetShown(tip, false);
    SetShown(draggingTip, true);
    if (m_render && usedSprite) m_render->SetSprite(usedSprite);
    PlayEffect(startDragSoundPath);
    m_loop.Start(dragingToolSoundPath, true);
}

void SpriteScribbleTool::OnDragAction(SpriteDrag& drag) {
    Ref<Camera> camera = Camera::main();
    // Without a main camera there is no screen position, so the frame neither paints nor measures.
    if (!camera) return;
    const Vec3 screen = camera->WorldToScreenPoint(drag.triggerWorldPosition());
    bool allDone = true;
    float sum = 0;
    int measured = 0;
    for (size_t i = 0; i < painters.size(); ++i) {
        if (RenderTexturePainter* painter = painters[i].get()) painter->Drawing(screen);
        PaintCompleteChecker* checker = i < m_checkers.size() ? m_checkers[i].get() : nullptr;
        if (!checker) continue;
        checker->Drawing(screen);
        // Read after Drawing, so this frame's stroke is included.
        const float progress = checker->Progress();
        // Each measured painter must reach the rate by itself. At 0.9, coverages of 1.0 and 0.8 do
        // not finish, although their mean does reach it.
        allDone = allDone && progress >= checkOverRate;
        sum += progress;
        ++measured;
    }
    if (allDone) {
        OnOver();
        return;
    }
    // Only a checker can clear allDone, so measured is at least 1 here. At a rate of 0.9,
    // coverages of 0.5 and 0.7 report 0.1 + 0.6 = 0.7. The value is not clamped.
    if (onProgress) onProgress((1 - checkOverRate) + sum / static_cast<float>(measured));
}

// Runs inside a drag frame. onComplete is called directly, without waiting for a back tween, and
// last, so the owner finds the strokes closed, the loop stopped and the sprite restored.
void SpriteScribbleTool::OnOver() {
    EndStrokes();
    m_loop.Stop();
    EndDrag(m_drag.get());
    if (SpriteDrag* drag = m_drag.get()) drag->transform().SetLocalScale({1, 1, 1});
    PutDefaultBack();
    SetShown(draggingTip, false);
    if (onComplete) onComplete();
}

void SpriteScribbleTool::OnEndDragAction(SpriteDrag&) {
    PutDefaultBack();
    EndStrokes();
    m_loop.Stop();
}

// Covers a tool disabled in mid-stroke; the sprite and tips are left as they are.
void SpriteScribbleTool::OnDisable() {
    EndStrokes();
    m_loop.Stop();
}
