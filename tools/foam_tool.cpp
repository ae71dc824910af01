/*
 * Lays blobs on free grid points during one tool's drag and wipes them during another's, with
 * foamsDictionary as the record of covered points. Start must run first, since it copies the grid
 * and builds the keys that AddFoam and RemoveFoam walk by index. A wiped blob leaves the map at
 * once but stays in the scene until its shrink tween ends, so the counts run ahead of the picture.
 * The clean tools compare the live count before and after each drag step, and OnWiped decides from
 * the two whether cleaning is done.
 */
#include "tools/foam_tool.h"

#include <algorithm>
#include <charconv>

#include "core/messenger.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/serialize.h"
#include "engine/tween/tween.h"
#include "ui/progress_indicator.h"

using namespace engine;

namespace {
constexpr float kGrowTime = 0.3f;    // a new blob pops in
constexpr float kPulseTime = 1.0f;   // each way of the pulse
constexpr float kPulseGrowth = 0.2f; // of the blob's size
constexpr float kShrinkTime = 0.25f; // a wiped blob goes

// The world position a drag tests at: its trigger point, else its own object.
Vec3 TriggerPoint(const UGUIDrag& drag) {
    if (Transform* trigger = drag.triggerPos.get()) return trigger->position();
    return drag.transform().position();
}

std::string NumberText(float v) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
}
}  // namespace

// ---- FoamRandom ----

FoamRandom::FoamRandom() : m_engine(std::random_device{}()) {}

// Maps a draw r from [0, 1) to (2r - 1) * extent: with extent 0.25, r = 0.75 gives 0.125 and r = 0
// gives -0.25.
float FoamRandom::Spread(float extent) {
    std::uniform_real_distribution<float> unit(0, 1);
    return (2 * unit(m_engine) - 1) * extent;
}

// ---- laying foam ----

template <class T>
void FoamLayingTool::BindFoamFields(ClassBinder<T>& c) {
    // Registers the shared members on the concrete class's binder. The template is defined here,
    // not in the header, so only this source file can use it.
    c.field("checkData", &FoamLayingTool::checkData)
        .field("foamTemplate", &FoamLayingTool::foamTemplate)
        .field("foamAddContainer", &FoamLayingTool::foamAddContainer)
        .field("addFoamCompleteRate", &FoamLayingTool::addFoamCompleteRate)
        .field("randomOffset", &FoamLayingTool::randomOffset)
        .field("randomScale", &FoamLayingTool::randomScale)
        .field("addFoamSound", &FoamLayingTool::addFoamSound)
        .field("removeFoamSound", &FoamLayingTool::removeFoamSound)
        .field("addFoamSoundPath", &FoamLayingTool::addFoamSoundPath)
        .field("removeFoamSoundPath", &FoamLayingTool::removeFoamSoundPath)
        .field("onAddComplete", &FoamLayingTool::onAddComplete)
        .operation("AddFoam", &FoamLayingTool::AddFoam)
        .operation("RemoveFoam", &FoamLayingTool::RemoveFoam)
        .operation("ClearFoamData", &FoamLayingTool::ClearFoamData);
}

void FoamTool::Bind(ClassBinder<FoamTool>& c) { BindFoamFields(c); }
void FoamGroupTool::Bind(ClassBinder<FoamGroupTool>& c) { BindFoamFields(c); }

// The point (0.5, -1) becomes "0.5--1".
std::string FoamLayingTool::KeyOf(Vec2 point) { return NumberText(point.x) + "-" + NumberText(point.y); }

void FoamLayingTool::Start() {
    BaseTool::Start();
    foamZonePoints = checkData ? checkData->checkPoints : std::vector<Vec2>{};
    m_zoneKeys.clear();
    m_zoneKeys.reserve(foamZonePoints.size());
    for (Vec2 p : foamZonePoints) m_zoneKeys.push_back(KeyOf(p));
    foamsDictionary.clear();
    if (!checkData) Log::Error(name() + ": the foam tool has no check points (checkData)");
    if (!foamTemplate) Log::Error(name() + ": the foam tool has no blob template (foamTemplate)");
    if (!foamAddContainer) Log::Error(name() + ": the foam tool has no container (foamAddContainer)");
}

bool FoamLayingTool::CanLay() const { return checkData && foamTemplate && foamAddContainer; }

void FoamLayingTool::OnDragTool(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    AddFoam(TriggerPoint(drag));
}

void FoamLayingTool::AddFoam(Vec3 worldPoint) {
    if (!CanLay()) return;
    const Vec2 p = foamAddContainer->InverseTransformPoint(worldPoint).xy();
    // One hundredth of the grid size: gridSize.x = 50 gives a reach of 0.5. A point at exactly
    // that distance stays free.
    const float reach = checkData->gridSize.x * 0.01f;
    for (size_t i = 0; i < foamZonePoints.size() && i < m_zoneKeys.size(); ++i) {
        const Vec2 point = foamZonePoints[i];
        if (foamsDictionary.contains(m_zoneKeys[i]) || !(Vec2::Distance(p, point) < reach)) continue;
        // Fetched anew for each blob, because the message and the event sent by AfterBlobLaid may
        // run handlers that destroy the container.
        Transform* container = foamAddContainer.get();
        if (!container || !LayBlob(*container, point, m_zoneKeys[i])) return;
        if (AfterBlobLaid()) return;
    }
}

bool FoamLayingTool::LayBlob(Transform& container, Vec2 point, const std::string& key) {
    Ref<GameObject> blob = Instantiate(foamTemplate, &container, false);
    if (!blob) return false;
    Transform& t = blob->transform();
    const float baseSize = t.localScale().x;
    t.SetLocalScale({0, 0, 0});
    // A seeded run repeats only while the draws keep this order: x, y, then size. With a template
    // scale of 1 and randomScale 0.5 the size lies between 0.5 and 1.5. A child count of 5 puts
    // the blob at z = -0.05.
    const float dx = m_random.Spread(randomOffset);
    const float dy = m_random.Spread(randomOffset);
    t.SetLocalPosition({point.x + dx, point.y + dy, -0.01f * static_cast<float>(container.childCount())});
    GrowBlob(t, baseSize + m_random.Spread(randomScale), m_pulsing);
    foamsDictionary[key] = Ref<Transform>(&t);
    PlayEffect(addFoamSound, addFoamSoundPath);
    return true;
}

void FoamLayingTool::GrowBlob(Transform& blob, float size, bool pulsing) {
    Tween grow = tween::Scale(blob, size, kGrowTime);
    if (!pulsing) return;
    // The blob may be destroyed before the pop-in ends, so the callback holds a Ref and checks it.
    // A blob of size 1 then swings between 1 and 1.2 until RemoveBlob kills the tween.
    Ref<Transform> self(&blob);
    grow.OnComplete([self, size] {
        if (Transform* t = self.get())
            tween::Scale(*t, size * (1 + kPulseGrowth), kPulseTime).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    });
}

bool FoamLayingTool::AfterBlobLaid() {
    // Called only after a blob was laid, so there is at least one point to divide by. With 100
    // points, 38 blobs and a rate of 0.95 the ratio is 0.38 and the bar gets 0.4; full cover gives
    // about 1.05. A rate of 0 or less completes on the first blob.
    const float ratio = static_cast<float>(foamCount()) / static_cast<float>(foamZonePoints.size());
    const float progress = addFoamCompleteRate > 0 ? ratio / addFoamCompleteRate : 1.0f;
    if (m_pulsing) Messenger::DispatchEvent(ProgressIndicator::EVENT_SET_PROGRESS, name(), progress);
    if (m_isComplete) return false;
    const bool reached = ratio >= addFoamCompleteRate || (m_pulsing && progress >= 1);
    if (!reached) return false;
    // Set before the event, so that a handler which lays more foam cannot raise it again.
    m_isComplete = true;
    onAddComplete.Invoke();
    return true;
}

// ---- wiping foam ----

void FoamLayingTool::RemoveFoam(Vec3 worldPoint, float radius) {
    Transform* container = foamAddContainer.get();
    if (!container || foamsDictionary.empty()) return;
    // The distance is taken to the grid point, not to the blob, which may sit up to randomOffset
    // away on each axis.
    const Vec2 p = container->InverseTransformPoint(worldPoint).xy();
    for (size_t i = 0; i < foamZonePoints.size() && i < m_zoneKeys.size(); ++i) {
        auto it = foamsDictionary.find(m_zoneKeys[i]);
        if (it == foamsDictionary.end() || !(Vec2::Distance(p, foamZonePoints[i]) < radius)) continue;
        Ref<Transform> blob = it->second;
        // Erased first, so the point can take new foam while the old blob still shrinks.
        foamsDictionary.erase(it);
        RemoveBlob(blob);
    }
}

void FoamLayingTool::RemoveBlob(const Ref<Transform>& blob) {
    Transform* t = blob.get();
    if (!t) return;
    PlayEffect(removeFoamSound, removeFoamSoundPath);
    // The pulse loops without end and would work against the shrink.
    tween::Kill(*t);  // the pop-in or the pulse
    std::erase_if(m_leaving, [](const Ref<Transform>& r) { return !r; });
    m_leaving.push_back(blob);
    Ref<GameObject> object(&t->gameObject());
    tween::Scale(*t, 0.0f, kShrinkTime).OnComplete([object] {
        if (object) Destroy(object);
    });
}

// Lets ResetStatus pass over blobs already on their way out; a second RemoveBlob would repeat the
// sound and start another shrink.
bool FoamLayingTool::IsLeaving(const Transform* blob) const {
    return std::any_of(m_leaving.begin(), m_leaving.end(), [blob](const Ref<Transform>& r) { return r.get() == blob; });
}

// ---- reset and disable ----

void FoamLayingTool::ResetStatus() {
    StopSounds();
    if (Image* icon = tool_default_Image.get(); icon && m_tool_default_sprite) {
        icon->SetSprite(m_tool_default_sprite);
        if (tool_used_sprite) icon->SetNativeSize();
    }
    if (keepStatus) return;
    // Every blob of the container goes, also those the map forgot; those already shrinking go once.
    if (Transform* container = foamAddContainer.get())
        for (Transform* child : container->children())
            if (!IsLeaving(child)) RemoveBlob(Ref<Transform>(child));
    // RemoveBlob leaves the map alone, so it is emptied here. m_isComplete stays set, so foam laid
    // after a reset does not raise onAddComplete again.
    ClearFoamData();
}

void FoamGroupTool::ResetStatus() {
    ResetAnim();
    FoamLayingTool::ResetStatus();
}

void FoamLayingTool::OnDisable() {
    BaseTool::OnDisable();
    // Ends the drag of a tool that is switched off; there is no pointer event to pass, hence the
    // null.
    if (UGUIDrag* drag = m_drag.get()) BaseTool::OnDragToolEnd(*drag, nullptr);
}

// ---- clean tools ----

void FoamWipingTool::Start() {
    BaseTool::Start();
    for (size_t i = 0; i < foamTools.size(); ++i)
        if (!foamTools[i]) Log::Error(name() + ": entry " + std::to_string(i) + " of foamTools is empty");
}

int FoamWipingTool::LiveFoamCount() const {
    int count = 0;
    for (const Ref<FoamTool>& tool : foamTools)
        if (const FoamTool* t = tool.get()) count += t->foamCount();
    return count;
}

void FoamWipingTool::OnDragToolBegin(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolBegin(drag, eventData);
    if (ParticleSystem* shower = showerParticle.get()) shower->Play();
    m_OnToolStart.Invoke();
}

void FoamWipingTool::OnDragTool(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    // Must be read before the wipe: OnWiped needs it to tell the last blob going from a drag over
    // a surface that had no foam.
    const int before = LiveFoamCount();
    const Vec3 point = TriggerPoint(drag);
    const float radius = drag.triggerRadius;
    for (size_t i = 0; i < foamTools.size(); ++i)
        if (FoamTool* tool = foamTools[i].get()) tool->RemoveFoam(point, radius);
    OnWiped(before, LiveFoamCount());
}

void FoamWipingTool::OnDragToolEnd(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    m_OnToolEnd.Invoke();
}

void FoamWipingTool::OnDragToolTweenOver(UGUIDrag& drag) {
    BaseTool::OnDragToolTweenOver(drag);
    if (ParticleSystem* shower = showerParticle.get()) shower->Stop();
}

void FoamWipingTool::OnDisable() {
    BaseTool::OnDisable();
    // Goes through this class's own OnDragToolEnd, so m_OnToolEnd is invoked as well.
    if (UGUIDrag* drag = m_drag.get()) OnDragToolEnd(*drag, nullptr);
}

void FoamCleanTool::Bind(ClassBinder<FoamCleanTool>& c) {
    c.field("showerParticle", &FoamCleanTool::showerParticle)
        .field("foamTools", &FoamCleanTool::foamTools)
        .field("deviation", &FoamCleanTool::deviation)
        .field("onCleanComplete", &FoamCleanTool::onCleanComplete)
        .field("showProgress", &FoamCleanTool::showProgress)
        .operation("RemoveAllFoam", &FoamCleanTool::RemoveAllFoam);
}

void FoamCleanTool::Start() {
    FoamWipingTool::Start();
    // Is 0 when the foam is laid later; OnWiped then raises the total.
    _totalFoamCount = LiveFoamCount();
}

void FoamCleanTool::RemoveAllFoam() {
    // ResetStatus also stops the foam tool's sounds and restores its icon, and it leaves the blobs
    // of a tool with keepStatus set.
    for (size_t i = 0; i < foamTools.size(); ++i)
        if (FoamTool* tool = foamTools[i].get()) tool->ResetStatus();
}

// With a total of 20 and 5 blobs left the share is 15 / 20 = 0.75.
float FoamCleanTool::Progress(int remaining) const {
    if (_totalFoamCount <= 0) return 0;
    return static_cast<float>(_totalFoamCount - remaining) / static_cast<float>(_totalFoamCount);
}

// The total follows the foam: blobs laid after the tool started count too.
void FoamCleanTool::OnWiped(int before, int after) {
    _totalFoamCount = std::max(_totalFoamCount, before);
    if (showProgress) Messenger::DispatchEvent(ProgressIndicator::EVENT_SET_PROGRESS, name(), Progress(after));
    // With deviation 2, going from 3 blobs to 2 completes, and the remaining two are sent away
    // before the event. A step that began without foam never completes.
    if (before <= 0 || after > deviation) return;
    RemoveAllFoam();
    if (showProgress) Messenger::DispatchEvent(ProgressIndicator::EVENT_HIDE_PROGRESS);
    onCleanComplete.Invoke();
}

void FoamCleanGroupTool::Bind(ClassBinder<FoamCleanGroupTool>& c) {
    c.field("showerParticle", &FoamCleanGroupTool::showerParticle)
        .field("foamTools", &FoamCleanGroupTool::foamTools)
        .field("onCleanComplete", &FoamCleanGroupTool::onCleanComplete);
}

void FoamCleanGroupTool::OnWiped(int before, int after) {
    // The first test keeps later strokes over the emptied area from repeating the event.
    if (before > 0 && after == 0) onCleanComplete.Invoke();
}
