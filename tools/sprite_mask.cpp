/*
 * Computes clip rectangles in world space and writes them into the listed materials, and animates
 * them with tweeners. A tweener changes only maskSize on its mask; the new rectangle reaches the
 * materials when the mask next runs UpdateClip or Clip, normally in LateUpdate.
 */
#include "tools/sprite_mask.h"

#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

// The world corners (x0, y0, x1, y1) of a local rectangle, by world position, rotation and scale.
Vec4 WorldCorners(const Transform& t, const Rect& r) {
    // Just two opposite corners are mapped, and they are not sorted. Rectangle (0, 0, 2, 1) at
    // position (3, 0) with scale 2 gives (3, 0, 7, 2); a negative x scale makes x0 the larger one.
    Mat4 m = Mat4::TRS(t.position(), t.rotation(), t.lossyScale());
    Vec3 p0 = m.MultiplyPoint({r.xMin(), r.yMin(), 0});
    Vec3 p1 = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
    return {p0.x, p0.y, p1.x, p1.y};
}

// The materials of the list that exist.
template <class Fn>
void EachMaterial(const std::vector<std::shared_ptr<Material>>& materials, Fn&& fn) {
    for (const auto& m : materials)
        if (m && !m->IsDestroyed()) fn(*m);
}

// Origin and size are blended separately, and t is not clamped, so a value above 1 goes past the
// target.
Rect LerpRect(const Rect& a, const Rect& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.width + (b.width - a.width) * t,
            a.height + (b.height - a.height) * t};
}

}  // namespace

// ---- SpriteMask ----

void SpriteMask::Bind(ClassBinder<SpriteMask>& c) {
    c.field("maskSize", &SpriteMask::maskSize)
        .field("maskMaterials", &SpriteMask::maskMaterials)
        .field("updateAlways", &SpriteMask::updateAlways)
        .operation("UpdateClip", &SpriteMask::UpdateClip);
}

void SpriteMask::Start() { UpdateClip(); }

void SpriteMask::LateUpdate() {
    // With updateAlways off, the materials keep the rectangle from Start until someone calls
    // UpdateClip, even while a tweener changes maskSize.
    if (updateAlways) UpdateClip();
}

void SpriteMask::UpdateClip() {
    if (maskMaterials.empty()) return;
    m_ClipRect = WorldCorners(transform(), maskSize);
    EachMaterial(maskMaterials, [this](Material& m) { m.SetVector("_MaskClip", m_ClipRect); });
}

// ---- SpriteTextureRectMask ----

void SpriteTextureRectMask::Bind(ClassBinder<SpriteTextureRectMask>& c) {
    c.field("maskSize", &SpriteTextureRectMask::maskSize)
        .field("textureSize", &SpriteTextureRectMask::textureSize)
        .field("maskMaterials", &SpriteTextureRectMask::maskMaterials)
        .field("isTextureMask", &SpriteTextureRectMask::isTextureMask)
        .field("maskTexture", &SpriteTextureRectMask::maskTexture)
        .operation("Clip", &SpriteTextureRectMask::Clip);
}

void SpriteTextureRectMask::Start() { Clip(); }

void SpriteTextureRectMask::LateUpdate() { Clip(); }

void SpriteTextureRectMask::Clip() {
    if (maskMaterials.empty()) return;
    const Transform& t = transform();
    if (isTextureMask) {
        Vec3 p = t.position(), s = t.lossyScale();
        // Origin and size: texture rectangle (0, 0, 2, 1) at position (5, 0) with scale 3 gives
        // (5, 0, 6, 3), where the corner form below would give (5, 0, 11, 3).
        m_TextureRect = {textureSize.x * s.x + p.x, textureSize.y * s.y + p.y, textureSize.width * s.x,
                         textureSize.height * s.y};
    } else {
        m_TextureRect = WorldCorners(t, textureSize);
    }
    m_rect = WorldCorners(t, maskSize);
    EachMaterial(maskMaterials, [this](Material& m) {
        m.SetVector("_ClipRect", m_TextureRect);
        m.SetVector("_ClipRect2", m_rect);
        // The clip shader reads the texture rectangle in the encoding the mask writes.
        m.SetFloat("_RectIsOriginSize", isTextureMask ? 1.0f : 0.0f);
        // Without a texture, whatever the material already holds under this name stays.
        if (maskTexture) m.SetTexture("_MaskTex", maskTexture);
    });
}

// ---- tweeners ----

template <class Mask>
void MaskTweener<Mask>::play(float time, Ease ease) {
    // Nothing is played and OnComplete is not raised. This also happens when play is called before
    // Start has looked up an unset mask.
    if (!mask) return;
    Ref<Mask> target = mask;
    // Held in a shared box because OnStart reads the rectangle again after the delay, so the tween
    // begins from where the mask is then, not where it was at the call. The target is copied and
    // later edits of targetRect do not affect this run.
    auto from = std::make_shared<Rect>(target->maskSize);
    Rect to = targetRect;
    // The tween drives a single number from 0 to 1, and the setter turns it into a rectangle. The
    // getter and setter share it through this box, which outlives the call.
    auto progress = std::make_shared<float>(0.0f);
    tween::To(
        target.get(), [progress] { return *progress; },
        [target, from, to, progress](float t) {
            *progress = t;
            if (target) target->maskSize = LerpRect(*from, to, t);
        },
        1.0f, time)
        .SetDelay(tweenDelay)
        .SetEase(ease)
        .OnStart([target, from] {
            if (target) *from = target->maskSize;
        })
        .OnComplete(this, [this] { OnComplete.Invoke(); });
}

// play has two overloads, so the cast below is needed to pick the one without arguments.
template <class Mask>
template <class T>
void MaskTweener<Mask>::BindTweener(ClassBinder<T>& c) {
    c.field("targetRect", &MaskTweener::targetRect)
        .field("tweenTime", &MaskTweener::tweenTime)
        .field("tweenDelay", &MaskTweener::tweenDelay)
        .field("mask", &MaskTweener::mask)
        .field("OnComplete", &MaskTweener::OnComplete)
        .operation("play", static_cast<void (MaskTweener::*)()>(&MaskTweener::play));
}

// The header only declares play(time, ease), so each mask type needs its instantiation here; a new
// one without it fails to link.
template class MaskTweener<SpriteMask>;
template class MaskTweener<SpriteTextureRectMask>;

void SpriteMaskTweener::Bind(ClassBinder<SpriteMaskTweener>& c) { BindTweener(c); }

void SpriteTextureRectMaskTweener::Bind(ClassBinder<SpriteTextureRectMaskTweener>& c) { BindTweener(c); }
