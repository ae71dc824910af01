// A skeleton on an object: its data asset, skin, the animation it starts with, and its tracks.
//
// Designer fields: "skeletonData" (resource path of a skeleton file), "initialSkin" (empty: the
// default skin), "animationName" (set on track 0 when the object is created; empty: none),
// "loop" (for that animation), "timeScale" (playback speed; 0 holds the skeleton).
//
// The animation system advances it once a frame by the frame's game time times timeScale, poses
// the skeleton and delivers the track notices. Drawing reads WorldQuads().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_state.h"
#include "engine/anim/skeleton.h"
#include "engine/core/component.h"

namespace engine {

template <class T>
class ClassBinder;

class SkeletonAnimation : public Component {
public:
    std::shared_ptr<SkeletonData> skeletonData;
    std::string initialSkin;
    std::string animationName;
    bool loop = false;
    float timeScale = 1;

    // None until the component has skeleton data (they live as long as the component; do not
    // keep them across frames, keep the component's handle instead).
    Skeleton* skeleton() { return m_skeleton.get(); }
    AnimationState* state() { return m_state.get(); }
    bool valid() const { return m_skeleton != nullptr; }

    // Builds the skeleton and tracks from `skeletonData` (again, when `overwrite`), applies the
    // initial skin and starts the initial animation.
    void Initialize(bool overwrite = false);
    // Moves the tracks on by deltaTime x timeScale seconds, poses the skeleton, delivers notices.
    void Advance(float deltaTime);
    // The shown attachments as world-space quads, in drawing order (back first).
    std::vector<SkeletonQuad> WorldQuads() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Bind(ClassBinder<SkeletonAnimation>& c);

private:
    std::shared_ptr<SkeletonData> m_builtFrom;
    // Shared so that a notice handler that rebuilds them cannot pull them away mid-step.
    std::shared_ptr<Skeleton> m_skeleton;
    std::shared_ptr<AnimationState> m_state;
    bool m_reportedMissing = false;
};

}  // namespace engine
