#include "engine/anim/skeleton_animation.h"

#include "engine/anim/animation_system.h"
#include "engine/core/bind.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

void SkeletonAnimation::Bind(ClassBinder<SkeletonAnimation>& c) {
    c.field("skeletonData", &SkeletonAnimation::skeletonData)
        .field("initialSkin", &SkeletonAnimation::initialSkin)
        .field("animationName", &SkeletonAnimation::animationName)
        .field("loop", &SkeletonAnimation::loop)
        .field("timeScale", &SkeletonAnimation::timeScale);
}

void SkeletonAnimation::Awake() { Initialize(); }

void SkeletonAnimation::OnEnable() {
    if (auto* system = AnimationSystem::Of(Engine::CurrentOrNull())) system->Track(*this);
}

void SkeletonAnimation::OnDisable() {
    if (auto* system = AnimationSystem::Of(Engine::CurrentOrNull())) system->Untrack(*this);
}

void SkeletonAnimation::Initialize(bool overwrite) {
    if (m_skeleton && !overwrite && m_builtFrom == skeletonData) return;
    m_skeleton.reset();
    m_state.reset();
    m_builtFrom = skeletonData;
    if (!Alive(skeletonData)) {
        if (!m_reportedMissing) Log::Error("SkeletonAnimation on '" + name() + "' has no skeleton data");
        m_reportedMissing = true;
        return;
    }
    m_skeleton = std::make_shared<Skeleton>(skeletonData);
    m_state = std::make_shared<AnimationState>(skeletonData);
    if (!initialSkin.empty()) m_skeleton->SetSkin(initialSkin);
    if (!animationName.empty()) m_state->SetAnimation(0, animationName, loop);
    m_state->Apply(*m_skeleton);
    m_skeleton->UpdateWorldTransform();
}

void SkeletonAnimation::Advance(float deltaTime) {
    if (!m_skeleton || m_builtFrom != skeletonData) Initialize();
    std::shared_ptr<Skeleton> skeleton = m_skeleton;
    std::shared_ptr<AnimationState> state = m_state;
    if (!skeleton) return;
    state->Update(deltaTime * timeScale);
    state->Apply(*skeleton);
    skeleton->UpdateWorldTransform();
}

std::vector<SkeletonQuad> SkeletonAnimation::WorldQuads() const {
    std::vector<SkeletonQuad> out;
    if (m_skeleton) m_skeleton->ComputeQuads(transform().localToWorldMatrix(), out);
    return out;
}

}  // namespace engine
