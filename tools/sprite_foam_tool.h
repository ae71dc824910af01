// World-sprite foam tools. A sponge (SpriteFoamTool) grows foam puffs on the check points of a
// surface as its drag's trigger passes over them and finishes once a share of the points is
// foamed; a shower or towel (SpriteFoamCleanTool) wipes that foam away within a radius and
// finishes when none is left. They report only through the two hooks their owner may set.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/serialize.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "tools/foam_tool.h"
#include "tools/scribble_check_data.h"
#include "tools/sprite_drag.h"
#include "tools/sprite_tool_support.h"

class SpriteFoamTool : public engine::Component {
public:
    // ---- designer fields ----
    std::shared_ptr<engine::Sprite> used;  // on the tool while carried
    std::shared_ptr<engine::Template> foamTemplate;
    engine::Ref<engine::Transform> foamAddContainer;  // the check points are in its local space
    std::shared_ptr<ScribbleCheckData> checkData;
    float randomOffset = 0.25f;  // local units
    float randomScale = 0.5f;
    float addFoamCompleteRate = 0.9f;
    engine::Ref<engine::GameObject> tip;          // hidden at pick-up for good
    engine::Ref<engine::GameObject> draggingTip;  // shown while carried
    std::string addFoamSoundPath;
    std::string removeFoamSoundPath;
    std::string startDragSoundPath;
    std::string dragingToolSoundPath;  // looping while carried, kept across scenes
    std::string startDragSoundTipPath;

    // ---- hooks of the owner ----
    // After a back tween of the drag once the tool has finished.
    std::function<void()> onComplete;
    // The foamed share (reaching 1 at the finishing share) while foaming, the wiped share while a
    // clean tool wipes.
    std::function<void(float)> onProgress;

    // ---- run-time state ----
    std::vector<engine::Vec2> foamZonePoints;
    std::unordered_map<std::string, engine::Ref<engine::Transform>> foamsDictionary;  // key of a point -> puff
    bool m_isOver = false;

    // Starts afresh on the asset's points: no foam, not finished, the drag allowed.
    void Init(const std::shared_ptr<ScribbleCheckData>& data);
    void AddFoam(engine::Vec3 worldPos);
    // Wipes the puffs whose points lie within `radius` (container units) of the world point.
    void RemoveFoam(engine::Vec3 worldPos, float radius);
    bool IsCleanOver() const { return foamsDictionary.empty(); }
    int foamCount() const { return static_cast<int>(foamsDictionary.size()); }
    FoamRandom& random() { return m_random; }
    engine::Ref<SpriteDrag> drager() const { return m_Drager; }

    void Start() override;
    // A tool taken away mid-drag (disabled, or destroyed, which disables it first) takes its
    // looping sound with it.
    void OnDisable() override;
    static void Bind(engine::ClassBinder<SpriteFoamTool>& c);

private:
    void OnBeginDragAction(SpriteDrag& drag);
    void OnDragAction(SpriteDrag& drag);
    void OnEndDragAction(SpriteDrag& drag);
    void OnTweenBackAction(SpriteDrag& drag);
    // One puff on the point; false when the template cannot be built.
    bool MakePuff(engine::Transform& container, engine::Vec2 point, const std::string& key);
    void RemoveFoarmAnim(engine::Transform& foam);
    void Finish();
    void PutDefaultBack();

    std::shared_ptr<ScribbleCheckData> m_checkData;
    engine::Ref<SpriteDrag> m_Drager;
    std::shared_ptr<engine::Sprite> m_default;
    engine::Ref<engine::SpriteRenderer> m_render;
    spritetools::DragLoop m_loop;
    FoamRandom m_random;
};

class SpriteFoamCleanTool : public engine::Component {
public:
    // ---- designer fields ----
    std::shared_ptr<engine::Sprite> used;
    engine::Ref<engine::ParticleSystem> dragParticle;
    engine::Ref<SpriteFoamTool> foamTool;
    engine::Ref<engine::GameObject> tip;
    engine::Ref<engine::GameObject> draggingTip;
    float triggerRadius = 0.5f;  // wiping radius, in the foam container's local units
    float maxY = 0;              // the highest local y the tool may reach
    std::string startDragSoundPath;
    std::string dragingToolSoundPath;  // looping while carried
    std::string startDragSoundTipPath;

    // After a back tween of the drag once the foam is gone.
    std::function<void()> onComplete;

    bool m_isOver = false;

    engine::Ref<SpriteDrag> drag() const { return m_drag; }

    void Start() override;
    // A tool taken away mid-drag (disabled, or destroyed, which disables it first) takes its
    // looping sound with it.
    void OnDisable() override;
    static void Bind(engine::ClassBinder<SpriteFoamCleanTool>& c);

protected:
    virtual void OnDragAction(SpriteDrag& drag);
    virtual void OnBeginDragAction(SpriteDrag& drag);
    virtual void OnEndDragAction(SpriteDrag& drag);
    void OnTweenBackAction(SpriteDrag& drag);
    // The foam is gone: the drag ends and the tool cannot be picked again.
    void Over();

private:
    engine::Ref<SpriteDrag> m_drag;
    std::shared_ptr<engine::Sprite> m_default;
    engine::Ref<engine::SpriteRenderer> m_render;
    spritetools::DragLoop m_loop;
};
