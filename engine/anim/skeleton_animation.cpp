/*
 * Plays a skeleton's animations on an object and draws the result. Initialize builds a Skeleton
 * and an AnimationState from the same data; Advance moves the state on, applies it to the skeleton
 * and refreshes the world matrices; CollectDraws and bounds turn the last pose into quads.
 * Enabling and disabling add the component to the animation system and take it off again. Giving
 * skeletonData another asset is enough to have both objects rebuilt at the next Advance.
 */
#include "engine/anim/skeleton_animation.h"

#include "engine/anim/animation_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"
#include "engine/render/texture.h"

namespace engine {

void SkeletonAnimation::Bind(ClassBinder<SkeletonAnimation>& c) {
    c.field("skeletonData", &SkeletonAnimation::skeletonData)
        .field("initialSkin", &SkeletonAnimation::initialSkin)
        .field("animationName", &SkeletonAnimation::animationName)
        .field("loop", &SkeletonAnimation::loop)
        .field("timeScale", &SkeletonAnimation::timeScale);
}

SkeletonAnimation::SkeletonAnimation() { SetSharedMaterial(Material::DefaultSprite()); }

void SkeletonAnimation::Awake() { Initialize(); }

void SkeletonAnimation::OnEnable() {
    Renderer::OnEnable();
    if (auto* system = AnimationSystem::Of(Engine::CurrentOrNull())) system->Track(*this);
}

void SkeletonAnimation::OnDisable() {
    if (auto* system = AnimationSystem::Of(Engine::CurrentOrNull())) system->Untrack(*this);
    Renderer::OnDisable();
}

void SkeletonAnimation::Initialize(bool overwrite) {
    if (m_skeleton && !overwrite && m_builtFrom == skeletonData) return;
    // Both are dropped before the data is checked, so missing data leaves no old skeleton to draw.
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
    // The skin comes first, then the track, then Apply and the matrices, so the object has its
    // starting pose before the first Advance.
    if (!initialSkin.empty()) m_skeleton->SetSkin(initialSkin);
    if (!animationName.empty()) m_state->SetAnimation(0, animationName, loop);
    m_state->Apply(*m_skeleton);
    m_skeleton->UpdateWorldTransform();
}

void SkeletonAnimation::Advance(float deltaTime) {
    if (!m_skeleton || m_builtFrom != skeletonData) Initialize();
    // If a notice handler calls Initialize(true) during this step, the step finishes on these old
    // copies, and the new pair is first moved by the next Advance.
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

// ---- drawing ----

namespace {

// Texture coordinates of the corners bottom-left, top-left, top-right, bottom-right: the region is
// in pixels from the top edge, texture coordinates count up from the bottom row.
void RegionUVs(const RegionAttachment& a, const Texture& texture, Vec2 out[4]) {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (a.hasRegion && texture.width() > 0 && texture.height() > 0) {
        float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
        u0 = a.region.x / w;
        u1 = (a.region.x + a.region.width) / w;
        // v is flipped because the region's rows count down from the top: in a 256 x 128 texture
        // the region (64, 32, 64, 32) gives u 0.25 to 0.5 and v 0.5 to 0.75.
        v1 = 1 - a.region.y / h;
        v0 = 1 - (a.region.y + a.region.height) / h;
    }
    out[0] = {u0, v0};
    out[1] = {u0, v1};
    out[2] = {u1, v1};
    out[3] = {u1, v0};
}

}  // namespace

Texture2D* SkeletonAnimation::TextureFor(const std::string& path) {
    auto it = m_textures.find(path);
    if (it == m_textures.end()) {
        auto texture = Resources::Load<Texture2D>(path);
        if (!texture) Log::Error("SkeletonAnimation on '" + name() + "': missing picture '" + path + "'");
        // A failed load is stored too, as null, so the path is neither tried nor logged again.
        it = m_textures.emplace(path, std::move(texture)).first;
    }
    return Alive(it->second) ? it->second.get() : nullptr;
}

void SkeletonAnimation::CollectDraws(DrawCollector& out) {
    if (!m_skeleton) return;
    m_skeleton->ComputeQuads(transform().localToWorldMatrix(), m_quads);
    if (m_quads.empty()) return;
    DrawItem item = DefaultItem(out);
    for (const SkeletonQuad& q : m_quads) {
        Texture2D* texture = TextureFor(q.attachment->texture);
        if (!texture) continue;
        Vec2 uv[4];
        RegionUVs(*q.attachment, *texture, uv);
        item.texture = texture;
        out.AddQuad(item, q.corners, uv, q.color);
    }
}

Bounds SkeletonAnimation::bounds() const {
    std::vector<SkeletonQuad> quads = WorldQuads();
    if (quads.empty()) return Renderer::bounds();
    // Starts at a real corner, so the box does not stretch to the world origin.
    Bounds b{quads[0].corners[0], {}};
    for (const SkeletonQuad& q : quads)
        for (const Vec3& c : q.corners) b.Encapsulate(c);
    return b;
}

}  // namespace engine
