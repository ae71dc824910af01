/*
 * Turns a sprite into a world-space quad, for drawing and for bounds. The sprite supplies local
 * corners and texture coordinates; flips act on the local corners, and the transform's matrix then
 * places them. CollectDraws and bounds both start from the flipped corners, so the reported box
 * follows what is drawn.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/transform.h"
#include "engine/data/bind.h"

namespace engine {

SpriteRenderer::SpriteRenderer() { SetSharedMaterial(Material::DefaultSprite()); }

void SpriteRenderer::Bind(ClassBinder<SpriteRenderer>& c) {
    c.property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::SetSprite)
        .property("color", &SpriteRenderer::color, &SpriteRenderer::SetColor)
        .property("flipX", &SpriteRenderer::flipX, &SpriteRenderer::SetFlipX)
        .property("flipY", &SpriteRenderer::flipY, &SpriteRenderer::SetFlipY)
        .property("material", &SpriteRenderer::materialAsset, &SpriteRenderer::SetMaterialAsset);
}

bool SpriteRenderer::WorldCorners(Vec3 out[4]) const {
    // LocalCorners dereferences the sprite unchecked, so callers must test it first, as here.
    if (!Alive(m_sprite)) return false;
    Vec2 local[4];
    LocalCorners(local);
    const Mat4& m = transform().localToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPointXY(local[i]);
    return true;
}

// The pivot is the local origin, so negating a coordinate mirrors about the pivot: x from -0.25 to
// 0.75 becomes 0.25 to -0.75. The corner order stays, which keeps each corner with its texture
// coordinate.
void SpriteRenderer::LocalCorners(Vec2 out[4]) const {
    m_sprite->LocalCorners(out);
    if (m_flipX)
        for (int i = 0; i < 4; ++i) out[i].x = -out[i].x;
    if (m_flipY)
        for (int i = 0; i < 4; ++i) out[i].y = -out[i].y;
}

Bounds SpriteRenderer::bounds() const {
    Vec3 c[4];
    // Without a live sprite the box is empty and sits at the transform's position.
    if (!WorldCorners(c)) return {transform().position(), {}};
    Bounds b{c[0], {}};
    for (int i = 1; i < 4; ++i) b.Encapsulate(c[i]);
    return b;
}

void SpriteRenderer::CollectDraws(DrawCollector& out) {
    if (!Alive(m_sprite) || !Alive(m_sprite->texture())) return;
    Vec2 local[4], uv[4];
    LocalCorners(local);
    m_sprite->UVCorners(uv);
    // WorldCorners' work, spelled out: called out of line it costs about 50 instructions more a
    // sprite (its corners go through memory), in the loop over every sprite of a frame.
    const Mat4& m = transform().localToWorldMatrix();
    const Vec3 corners[4] = {m.MultiplyPointXY(local[0]), m.MultiplyPointXY(local[1]), m.MultiplyPointXY(local[2]),
                             m.MultiplyPointXY(local[3])};
    DrawItem item = DefaultItem(out);
    item.texture = m_sprite->texture().get();
    out.AddQuad(item, corners, uv, m_color);
}

}  // namespace engine
