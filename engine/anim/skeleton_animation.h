// A skeleton on an object: its data asset, skin, the animation it starts with, and its tracks.
//
// Designer fields: "skeletonData" (resource path of a skeleton file), "initialSkin" (empty: the
// default skin), "animationName" (set on track 0 when the object is created; empty: none),
// "loop" (for that animation), "timeScale" (playback speed; 0 holds the skeleton).
//
// The animation system advances it once a frame by the frame's game time times timeScale, poses
// the skeleton and delivers the track notices.
//
// It is its own renderer: it draws WorldQuads() back to front, each attachment's picture loaded by
// its resource path (Texture2D, once per renderer; a missing one is logged once and not drawn),
// cut by the attachment's pixel region and tinted by skeleton x slot x attachment colour. The
// renderer's material (default "Sprites/Default"), "sortingLayerName" and "sortingOrder" apply to
// the whole skeleton.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/animation_state.h"
#include "engine/anim/skeleton.h"
#include "engine/render/renderer.h"

namespace engine {

template <class T>
class ClassBinder;

class Texture2D;

class SkeletonAnimation : public Renderer {
public:
    SkeletonAnimation();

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

    Bounds bounds() const override;
    void CollectDraws(DrawCollector& out) override;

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

    // The picture of a texture path, loaded on first use; none (logged once) when it is missing.
    Texture2D* TextureFor(const std::string& path);
    std::unordered_map<std::string, std::shared_ptr<Texture2D>> m_textures;
    std::vector<SkeletonQuad> m_quads;  // scratch, kept between frames
};

}  // namespace engine
