/*
 * Keeps two lists of weak registrations, animators and skeletons, and advances the active ones
 * each frame, animators first. Components may register or leave while the lists are being walked,
 * so removal only clears an entry and the lists are compacted once both walks are done.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton_animation.h"

namespace engine {

template <class T>
void AnimationSystem::Add(std::vector<Ref<T>>& list, T& item) {
    // Registering twice has no effect. A component that left and returns goes to the end, as its
    // old entry was cleared.
    for (const Ref<T>& r : list)
        if (r.get() == &item) return;
    list.emplace_back(&item);
}

template <class T>
void AnimationSystem::Remove(std::vector<Ref<T>>& list, T& item) {
    for (Ref<T>& r : list)
        if (r.get() == &item) {
            // Cleared in place, not erased: erasing would shift later entries and make a running
            // walk in OnUpdate skip one.
            r.Reset();
            m_dirty = true;
        }
}

void AnimationSystem::Track(Animator& animator) { Add(m_animators, animator); }
void AnimationSystem::Untrack(Animator& animator) { Remove(m_animators, animator); }
void AnimationSystem::Track(SkeletonAnimation& skeleton) { Add(m_skeletons, skeleton); }
void AnimationSystem::Untrack(SkeletonAnimation& skeleton) { Remove(m_skeletons, skeleton); }

size_t AnimationSystem::trackedCount() const {
    auto live = [](const auto& list) {
        return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const auto& r) { return r.IsAlive(); }));
    };
    return live(m_animators) + live(m_skeletons);
}

void AnimationSystem::OnUpdate(Engine& engine) {
    const float dt = engine.time().deltaTime;
    // By index: a handler may enable or disable components while the lists are walked.
    for (size_t i = 0; i < m_animators.size(); ++i) {
        // The size is read on each turn, so an animator added during this walk still advances this
        // frame.
        Animator* a = m_animators[i].get();
        if (a && a->isActiveAndEnabled()) Engine::Guard(a, "an animation step", [&] { a->Advance(dt); });
    }
    for (size_t i = 0; i < m_skeletons.size(); ++i) {
        SkeletonAnimation* s = m_skeletons[i].get();
        if (s && s->isActiveAndEnabled()) Engine::Guard(s, "an animation step", [&] { s->Advance(dt); });
    }
    if (m_dirty) {
        std::erase_if(m_animators, [](const Ref<Animator>& r) { return !r.IsAlive(); });
        std::erase_if(m_skeletons, [](const Ref<SkeletonAnimation>& r) { return !r.IsAlive(); });
        m_dirty = false;
    }
}

}  // namespace engine
