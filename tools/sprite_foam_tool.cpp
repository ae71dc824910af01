/*
 * Two components on draggable sprites work on one set of foam puffs. SpriteFoamTool lays a puff on
 * each check point its trigger comes near and keeps it in foamsDictionary under the point's key;
 * SpriteFoamCleanTool calls that tool's RemoveFoam from its own drag frames and asks IsCleanOver
 * whether the last puff went. Both subscribe to their SpriteDrag in Start, and both finish in two
 * steps: m_isOver is set during the drag, and onComplete runs when the drag reports its tween
 * back.
 */
#include "tools/sprite_foam_tool.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/tween/tween.h"
#include "tools/sprite_tool_support.h"

using namespace engine;
using namespace spritetools;

namespace {
constexpr float kGrowTime = 0.3f;    // a new puff pops in
constexpr float kShrinkTime = 0.25f; // a wiped puff goes
}  // namespace

// ---- SpriteFoamTool ----

void SpriteFoamTool::Bind(ClassBinder<SpriteFoamTool>& c) {
    c.field("used", &SpriteFoamTool::used)
        .field("foamTemplate", &SpriteFoamTool::foamTemplate)
        .field("foamAddContainer", &SpriteFoamTool::foamAddContainer)
        .field("checkData", &SpriteFoamTool::checkData)
        .field("randomOffset", &SpriteFoamTool::randomOffset)
        .field("randomScale", &SpriteFoamTool::randomScale)
        .field("addFoamCompleteRate", &SpriteFoamTool::addFoamCompleteRate)
        .field("tip", &SpriteFoamTool::tip)
        .field("draggingTip", &SpriteFoamTool::draggingTip)
        .field("addFoamSoundPath", &SpriteFoamTool::addFoamSoundPath)
        .field("removeFoamSoundPath", &SpriteFoamTool::removeFoamSoundPath)
        .field("startDragSoundPath", &SpriteFoamTool::startDragSoundPath)
        .field("dragingToolSoundPath", &SpriteFoamTool::dragingToolSoundPath)
        .field("startDragSoundTipPath", &SpriteFoamTool::startDragSoundTipPath)
        .operation("AddFoam", &SpriteFoamTool::AddFoam)
        .operation("RemoveFoam", &SpriteFoamTool::RemoveFoam)
        .operation("IsCleanOver", &SpriteFoamTool::IsCleanOver);
}

void SpriteFoamTool::Start() {
    m_Drager = GetComponent<SpriteDrag>();
    if (SpriteDrag* drag = m_Drager.get()) {
        drag->OnBeginDragAction.Add(this, &SpriteFoamTool::OnBeginDragAction);
        drag->OnDragAction.Add(this, &SpriteFoamTool::OnDragAction);
        drag->OnEndDragAction.Add(this, &SpriteFoamTool::OnEndDragAction);
        drag->OnTweenBackAction.Add(this, &SpriteFoamTool::OnTweenBackAction);
    }
    m_render = TargetRenderer(m_Drager.get(), *this);
    // Read before a drag swaps the sprite, so this is the resting look that PutDefaultBack
    // restores.
    if (m_render) m_default = m_render->sprite();
    if (!foamAddContainer) Log::Error(name() + ": the foam tool has no container (foamAddContainer)");
    if (!foamTemplate) Log::Error(name() + ": the foam tool has no puff template (foamTemplate)");
    // Comes last because Init also re-enables the drag found above. Without an asset here, AddFoam
    // does nothing until the owner calls Init.
    if (checkData) Init(checkData);
}

// The points are copied, while the grid size is still read from the asset in AddFoam. Null data
// leaves no points, which makes both AddFoam and RemoveFoam return early. Old puffs go at once,
// without the shrink; those already shrinking have left the dictionary and end with their own
// tween.
void SpriteFoamTool::Init(const std::shared_ptr<ScribbleCheckData>& data) {
    m_checkData = data;
    foamZonePoints = data ? data->checkPoints : std::vector<Vec2>{};
    for (auto& [key, puff] : foamsDictionary)
        if (puff) Destroy(&puff->gameObject());
    foamsDictionary.clear();
    m_isOver = false;
    if (SpriteDrag* drag = m_Drager.get()) drag->SetCanDrag(true);
}

void SpriteFoamTool::PutDefaultBack() {
    if (m_render && m_default) m_render->SetSprite(m_default);
}

void SpriteFoamTool::OnBeginDragAction(SpriteDrag&) {
    PlayEffect(startDragSoundPath);
    m_loop.Start(dragingToolSoundPath, true);
    PlayMusic(startDragSoundTipPath, false);
    if (m_render && used) m_render->SetSprite(used);
    SetShown(tip, false);
    SetShown(draggingTip, true);
}

void SpriteFoamTool::OnDragAction(SpriteDrag& drag) {
    if (!m_isOver) AddFoam(drag.triggerWorldPosition());
}

void SpriteFoamTool::OnEndDragAction(SpriteDrag&) {
    m_loop.Stop();
    PutDefaultBack();
    SetShown(draggingTip, false);
}

// m_isOver stays set until Init, so a later back tween of a finished tool calls onComplete again.
void SpriteFoamTool::OnTweenBackAction(SpriteDrag&) {
    if (m_isOver && onComplete) onComplete();
    PutDefaultBack();
}

// Only the sound is ended here; the sprite and the tips stay as the drag left them.
void SpriteFoamTool::OnDisable() { m_loop.Stop(); }

// ---- laying and wiping ----

void SpriteFoamTool::AddFoam(Vec3 worldPos) {
    Transform* container = foamAddContainer.get();
    if (!container || m_isOver || !m_checkData || foamZonePoints.empty()) return;
    const Vec2 p = container->InverseTransformPoint(worldPos).xy();
    // A grid size of 50 gives a reach of 0.5 in the container's local units, the same space as the
    // points.
    const float reach = m_checkData->gridSize.x * 0.01f;
    const float total = static_cast<float>(foamZonePoints.size());
    // One call can foam several points. Points that already have a puff are skipped, and a point
    // exactly at the reach is not taken.
    for (const Vec2 point : foamZonePoints) {
        const std::string key = FoamLayingTool::KeyOf(point);
        if (foamsDictionary.contains(key) || !(Vec2::Distance(p, point) < reach)) continue;
        if (!MakePuff(*container, point, key)) return;
        // Checked after each puff, so laying stops at the finishing share even if more points are
        // in reach. With 25 points and a rate of 0.9 the limit is 22.5, and the 23rd puff
        // finishes.
        if (static_cast<float>(foamCount()) >= addFoamCompleteRate * total) {
            Finish();
            return;
        }
    }
    // The share is shifted so that the finishing rate maps to 1: 10 of 25 points at a rate of 0.9
    // report 0.4 + 0.1 = 0.5. It is sent even when this call laid nothing; the call that finishes
    // has already returned above.
    if (onProgress) onProgress(static_cast<float>(foamCount()) / total + (1 - addFoamCompleteRate));
}

bool SpriteFoamTool::MakePuff(Transform& container, Vec2 point, const std::string& key) {
    if (!foamTemplate) return false;
    Ref<GameObject> puff = Instantiate(foamTemplate, &container, false);
    if (!puff) return false;
    Transform& t = puff->transform();
    // The template's own x scale must be read before the next line sets the scale to zero for the
    // pop-in. The result is one uniform size for all axes.
    const float size = t.localScale().x + m_random.Spread(randomScale);
    t.SetLocalScale({0, 0, 0});
    const float dx = m_random.Spread(randomOffset);
    const float dy = m_random.Spread(randomOffset);
    // The depth follows the container's child count, so puffs laid one after another do not share
    // a z: with three children the new one lies at -0.03. Puffs still shrinking count as children
    // too.
    t.SetLocalPosition({point.x + dx, point.y + dy, -0.01f * static_cast<float>(container.childCount())});
    tween::Scale(t, size, kGrowTime);
    // The point counts as foamed from here on, before the puff has finished growing.
    foamsDictionary[key] = Ref<Transform>(&t);
    PlayEffect(addFoamSoundPath);
    return true;
}

// The flag is set before EndDrag, so a drag callback that follows already sees the tool as
// finished. onComplete is left to OnTweenBackAction.
void SpriteFoamTool::Finish() {
    m_loop.Stop();
    if (SpriteDrag* drag = m_Drager.get()) drag->transform().SetLocalScale({1, 1, 1});
    m_isOver = true;
    PutDefaultBack();
    SetShown(draggingTip, false);
    EndDrag(m_Drager.get());
}

// Distance is measured to the check point, not to the puff, whose random offset therefore does not
// matter. It also works on a finished tool but does not clear m_isOver, so wiped points cannot be
// foamed again before Init.
void SpriteFoamTool::RemoveFoam(Vec3 worldPos, float radius) {
    Transform* container = foamAddContainer.get();
    if (!container || foamZonePoints.empty()) return;
    const Vec2 p = container->InverseTransformPoint(worldPos).xy();
    for (const Vec2 point : foamZonePoints) {
        auto it = foamsDictionary.find(FoamLayingTool::KeyOf(point));
        if (it == foamsDictionary.end() || !(Vec2::Distance(p, point) < radius)) continue;
        if (Transform* puff = it->second.get()) RemoveFoarmAnim(*puff);
        // Erased while the puff is still shrinking, so IsCleanOver turns true as soon as the last
        // wipe begins. The loop walks the points, not the dictionary, so erasing does not disturb
        // it.
        foamsDictionary.erase(it);
    }
    const float total = static_cast<float>(foamZonePoints.size());
    // With 23 puffs on 25 points, wiping one reports 1 - 22/25 = 0.12.
    if (onProgress) onProgress(1 - static_cast<float>(foamCount()) / total);
}

void SpriteFoamTool::RemoveFoarmAnim(Transform& foam) {
    PlayEffect(removeFoamSoundPath);
    tween::Kill(foam);  // a puff still popping in
    // The callback holds a Ref and tests it, because the puff may be gone, for example with its
    // container, before the tween ends.
    Ref<GameObject> object(&foam.gameObject());
    tween::Scale(foam, 0.0f, kShrinkTime).OnComplete([object] {
        if (object) Destroy(object);
    });
}

// ---- SpriteFoamCleanTool ----

void SpriteFoamCleanTool::Bind(ClassBinder<SpriteFoamCleanTool>& c) {
    c.field("used", &SpriteFoamCleanTool::used)
        .field("dragParticle", &SpriteFoamCleanTool::dragParticle)
        .field("foamTool", &SpriteFoamCleanTool::foamTool)
        .field("tip", &SpriteFoamCleanTool::tip)
        .field("draggingTip", &SpriteFoamCleanTool::draggingTip)
        .field("triggerRadius", &SpriteFoamCleanTool::triggerRadius)
        .field("maxY", &SpriteFoamCleanTool::maxY)
        .field("startDragSoundPath", &SpriteFoamCleanTool::startDragSoundPath)
        .field("dragingToolSoundPath", &SpriteFoamCleanTool::dragingToolSoundPath)
        .field("startDragSoundTipPath", &SpriteFoamCleanTool::startDragSoundTipPath);
}

void SpriteFoamCleanTool::Start() {
    m_drag = GetComponent<SpriteDrag>();
    if (SpriteDrag* drag = m_drag.get()) {
        drag->OnTweenBackAction.Add(this, &SpriteFoamCleanTool::OnTweenBackAction);
        drag->OnDragAction.Add(this, &SpriteFoamCleanTool::OnDragAction);
        drag->OnBeginDragAction.Add(this, &SpriteFoamCleanTool::OnBeginDragAction);
        drag->OnEndDragAction.Add(this, &SpriteFoamCleanTool::OnEndDragAction);
    }
    m_render = TargetRenderer(m_drag.get(), *this);
    if (m_render) m_default = m_render->sprite();
}

void SpriteFoamCleanTool::OnBeginDragAction(SpriteDrag&) {
    if (m_render && used) m_render->SetSprite(used);
    SetShown(tip, false);
    SetShown(draggingTip, true);
    if (ParticleSystem* particle = dragParticle.get()) particle->Play();
    PlayEffect(startDragSoundPath);
    m_loop.Start(dragingToolSoundPath, false);
    PlayMusic(startDragSoundTipPath, false);
}

void SpriteFoamCleanTool::OnDragAction(SpriteDrag& drag) {
    // The cap is applied before the trigger position is read for the wipe below. It limits only
    // upward movement and also holds when the tool has finished or has no foam to wipe.
    if (Transform* target = drag.dragTarget.get()) {
        Vec3 local = target->localPosition();
        if (local.y > maxY) target->SetLocalPosition({local.x, maxY, local.z});
    }
    SpriteFoamTool* foam = foamTool.get();
    if (!foam || foam->foamZonePoints.empty() || m_isOver) return;
    // Only a wipe that takes the last puff finishes: a shower used before there is any foam
    // cleans nothing yet.
    const bool hadFoam = !foam->IsCleanOver();
    foam->RemoveFoam(drag.triggerWorldPosition(), triggerRadius);
    if (hadFoam && foam->IsCleanOver()) Over();
}

// Destroying the collider is what keeps the sprite from being picked up again, and m_isOver is set
// before EndDrag so that the back tween can report completion.
void SpriteFoamCleanTool::Over() {
    m_loop.Stop();
    m_isOver = true;
    EndDrag(m_drag.get());
    if (Ref<Collider2D> collider = GetComponent<Collider2D>()) Destroy(collider);
    if (ParticleSystem* particle = dragParticle.get()) particle->Stop();
    SetShown(tip, false);
    SetShown(draggingTip, false);
}

// The carried sprite stays on until OnTweenBackAction, unlike the foam tool, which restores its
// own at release.
void SpriteFoamCleanTool::OnEndDragAction(SpriteDrag&) {
    m_loop.Stop();
    SetShown(draggingTip, false);
    if (ParticleSystem* particle = dragParticle.get()) particle->Stop();
}

void SpriteFoamCleanTool::OnTweenBackAction(SpriteDrag&) {
    if (m_isOver && onComplete) onComplete();
    if (m_render && m_default) m_render->SetSprite(m_default);
}

void SpriteFoamCleanTool::OnDisable() { m_loop.Stop(); }
