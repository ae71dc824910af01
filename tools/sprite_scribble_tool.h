// A world-sprite pen: while its drag is carried it paints on one or more paint canvases along the
// path of its trigger, and finishes when every canvas's coverage meter reaches the rate. It reports
// only through the two hooks its owner may set.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "tools/paint_complete_checker.h"
#include "tools/render_texture_painter.h"
#include "tools/sprite_drag.h"
#include "tools/sprite_tool_support.h"

class SpriteScribbleTool : public engine::Component {
public:
    // ---- designer fields ----
    std::shared_ptr<engine::Sprite> usedSprite;  // on the pen while carried
    std::vector<engine::Ref<RenderTexturePainter>> painters;
    float checkOverRate = 0.9f;  // the coverage every canvas must reach
    engine::Ref<engine::GameObject> tip;          // hidden at pick-up for good
    engine::Ref<engine::GameObject> draggingTip;  // shown while carried
    std::string startDragSoundPath;
    std::string dragingToolSoundPath;  // looping while carried, kept across scenes

    // ---- hooks of the owner ----
    std::function<void()> onComplete;
    // (1 - checkOverRate) + the mean coverage, after every drag frame that does not finish.
    std::function<void(float)> onProgress;

    // The coverage meter of each painter, in the order of `painters` (none where one is missing:
    // that canvas is painted but not measured).
    const std::vector<engine::Ref<PaintCompleteChecker>>& checkers() const { return m_checkers; }

    void Start() override;
    // A pen taken away mid-stroke (disabled, or destroyed, which disables it first) ends its
    // strokes and takes its looping sound with it.
    void OnDisable() override;
    static void Bind(engine::ClassBinder<SpriteScribbleTool>& c);

private:
    void OnBeginDragAction(SpriteDrag& drag);
    void OnDragAction(SpriteDrag& drag);
    void OnEndDragAction(SpriteDrag& drag);
    void OnOver();
    void EndStrokes();
    void PutDefaultBack();

    std::vector<engine::Ref<PaintCompleteChecker>> m_checkers;
    engine::Ref<SpriteDrag> m_drag;
    std::shared_ptr<engine::Sprite> m_default;
    engine::Ref<engine::SpriteRenderer> m_render;
    spritetools::DragLoop m_loop;
};
