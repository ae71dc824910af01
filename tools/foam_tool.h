// Foam and rinse tools. A foam tool lays foam blobs while it is dragged: the area is a grid of
// check points in the foam container's local space, and every grid point that the tool's trigger
// point comes near gets one blob, an instance of the blob template that pops in (and, for the foam
// tool, then pulses). The foam tool reports its share of covered points to the progress bar under
// its object's name and raises onAddComplete once when the share reaches its rate; the group tool
// lays foam the same way, silently and without the pulse.
//
// A clean tool wipes the blobs of its foam tools within its drag's trigger radius. FoamCleanTool
// completes when no more than `deviation` blobs are left (and clears those); FoamCleanGroupTool when
// the last one is gone. Both raise the tool base's start and end events a second time.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/events.h"
#include "engine/particles/particle_system.h"
#include "tools/base_tool.h"
#include "tools/scribble_check_data.h"

namespace engine {
class Template;
}  // namespace engine

// The draws of blob offsets and sizes. Every foam tool has one, seeded from the device; seed it to
// make the foam repeat exactly.
class FoamRandom {
public:
    FoamRandom();
    void Seed(uint32_t seed) { m_engine.seed(seed); }
    // Uniform in [-extent, extent].
    float Spread(float extent);

private:
    std::mt19937 m_engine;
};

// What FoamTool and FoamGroupTool share: the grid, the blobs and their rules.
class FoamLayingTool : public BaseTool {
public:
    // ---- designer fields ----
    std::shared_ptr<ScribbleCheckData> checkData;
    std::shared_ptr<engine::Template> foamTemplate;
    engine::Ref<engine::Transform> foamAddContainer;
    float addFoamCompleteRate = 0.95f;
    float randomOffset = 0.25f;
    float randomScale = 0.5f;
    Clip addFoamSound;
    Clip removeFoamSound;
    std::string addFoamSoundPath;
    std::string removeFoamSoundPath;

    // ---- run-time state ----
    std::vector<engine::Vec2> foamZonePoints;                              // taken at start
    std::unordered_map<std::string, engine::Ref<engine::Transform>> foamsDictionary;  // key of a point -> blob
    engine::Event<> onAddComplete;  // once, when the covered share reaches addFoamCompleteRate
    bool m_isComplete = false;      // never cleared

    // The number of blobs in the map.
    int foamCount() const { return static_cast<int>(foamsDictionary.size()); }
    FoamRandom& random() { return m_random; }
    // A grid point's key in the map: x, "-", y, each in the shortest text that reads back the same.
    static std::string KeyOf(engine::Vec2 point);

    // Lays one blob on every free grid point nearer than the grid step to the world point.
    void AddFoam(engine::Vec3 worldPoint);
    // Wipes the blobs whose grid point is nearer than `radius` (container units) to the world point.
    void RemoveFoam(engine::Vec3 worldPoint, float radius);
    // Forgets the blobs without removing them.
    void ClearFoamData() { foamsDictionary.clear(); }

    void Start() override;
    void ResetStatus() override;
    void InitStatus() override {}
    void OnDragTool(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDisable() override;

protected:
    // `pulsing`: blobs pulse once grown and the covered share goes to the progress bar.
    explicit FoamLayingTool(bool pulsing) : m_pulsing(pulsing) {}
    template <class T>
    static void BindFoamFields(engine::ClassBinder<T>& c);

private:
    bool CanLay() const;
    // One blob on the point; false when the template cannot be built.
    bool LayBlob(engine::Transform& container, engine::Vec2 point, const std::string& key);
    static void GrowBlob(engine::Transform& blob, float size, bool pulsing);
    void RemoveBlob(const engine::Ref<engine::Transform>& blob);
    // After a new blob: the progress message and the completion check; true when it completed.
    bool AfterBlobLaid();
    bool IsLeaving(const engine::Transform* blob) const;

    bool m_pulsing;
    std::vector<std::string> m_zoneKeys;  // the keys of foamZonePoints, in the same order
    std::vector<engine::Ref<engine::Transform>> m_leaving;  // blobs shrinking away
    FoamRandom m_random;
};

class FoamTool : public FoamLayingTool {
public:
    FoamTool() : FoamLayingTool(true) {}
    static void Bind(engine::ClassBinder<FoamTool>& c);
};

class FoamGroupTool : public FoamLayingTool {
public:
    FoamGroupTool() : FoamLayingTool(false) {}
    // Resets the icon animation, then clears like the foam tool.
    void ResetStatus() override;
    static void Bind(engine::ClassBinder<FoamGroupTool>& c);
};

// What the two clean tools share: the shower, the list of foam tools, the wipe of a drag step.
class FoamWipingTool : public BaseTool {
public:
    // ---- designer fields ----
    engine::Ref<engine::ParticleSystem> showerParticle;
    std::vector<engine::Ref<FoamTool>> foamTools;
    engine::Event<> onCleanComplete;

    // The blobs of all its foam tools.
    int LiveFoamCount() const;

    void Start() override;
    void ResetStatus() override {}
    void InitStatus() override {}
    void OnDragToolBegin(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDragTool(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDragToolEnd(UGUIDrag& drag, engine::PointerEventData* eventData) override;
    void OnDragToolTweenOver(UGUIDrag& drag) override;
    void OnDisable() override;

protected:
    // One drag step has wiped; `before` and `after` are the live counts around it.
    virtual void OnWiped(int before, int after) = 0;
};

class FoamCleanTool : public FoamWipingTool {
public:
    int deviation = 0;  // remaining blobs at or below which cleaning completes
    bool showProgress = false;
    // The most blobs seen at once, from the start on: the whole of the progress.
    int _totalFoamCount = 0;

    // Clears every foam tool of the list.
    void RemoveAllFoam();
    // The share of the total wiped away; 0 while no foam was seen.
    float Progress(int remaining) const;

    void Start() override;
    static void Bind(engine::ClassBinder<FoamCleanTool>& c);

protected:
    void OnWiped(int before, int after) override;
};

class FoamCleanGroupTool : public FoamWipingTool {
public:
    static void Bind(engine::ClassBinder<FoamCleanGroupTool>& c);

protected:
    void OnWiped(int before, int after) override;
};
