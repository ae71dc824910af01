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
    if (!Alive(m_sprite)) return false;
    Vec2 local[4];
    m_sprite->LocalCorners(local);
    const Mat4& m = transform().localToWorldMatrix();
    for (int i = 0; i < 4; ++i) {
        Vec2 p = local[i];
        if (m_flipX) p.x = -p.x;
        if (m_flipY) p.y = -p.y;
        out[i] = m.MultiplyPoint({p.x, p.y, 0});
    }
    return true;
}

Bounds SpriteRenderer::bounds() const {
    Vec3 c[4];
    if (!WorldCorners(c)) return {transform().position(), {}};
    Bounds b{c[0], {}};
    for (int i = 1; i < 4; ++i) b.Encapsulate(c[i]);
    return b;
}

void SpriteRenderer::CollectDraws(DrawCollector& out) {
    Vec3 corners[4];
    if (!WorldCorners(corners) || !Alive(m_sprite->texture())) return;
    Vec2 uv[4];
    m_sprite->UVCorners(uv);
    DrawVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = DrawVertex{corners[i], uv[i], m_color};
    DrawItem item = DefaultItem(out);
    item.texture = m_sprite->texture().get();
    out.AddQuad(item, v);
}

}  // namespace engine
