// Advances the animators and skeletons once a frame, in the systems' update slot (after the
// routines, before LateUpdate), by the frame's game time: a time scale of 0 holds them.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace engine {

class Animator;
class SkeletonAnimation;

class AnimationSystem : public System {
public:
    // The system of an engine, or none (an engine without the module's systems).
    static AnimationSystem* Of(Engine* engine) { return engine ? engine->GetSystem<AnimationSystem>() : nullptr; }

    // Components enabled on active objects register here; they advance in that order.
    void Track(Animator& animator);
    void Untrack(Animator& animator);
    void Track(SkeletonAnimation& skeleton);
    void Untrack(SkeletonAnimation& skeleton);

    void OnUpdate(Engine& engine) override;

    size_t trackedCount() const;

private:
    template <class T>
    static void Add(std::vector<Ref<T>>& list, T& item);
    template <class T>
    void Remove(std::vector<Ref<T>>& list, T& item);

    std::vector<Ref<Animator>> m_animators;
    std::vector<Ref<SkeletonAnimation>> m_skeletons;
    bool m_dirty = false;  // entries were cleared and wait to be compacted
};

}  // namespace engine
