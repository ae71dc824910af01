// The anim module: the keyframe animation controller (AnimationClip, AnimatorController, Animator)
// and the skeletal runtime (SkeletonData, Skeleton, AnimationState, SkeletonAnimation), advanced
// by the AnimationSystem. File formats: animation_clip.h, animator_controller.h, skeleton_data.h.
#pragma once

namespace engine {

class Engine;

// Registers the module's component classes and asset loaders (called once by RegisterEngineTypes).
void RegisterAnimationTypes();
// Adds the module's systems to a new engine (called by InstallEngineSystems).
void InstallAnimationSystems(Engine& engine);

}  // namespace engine
