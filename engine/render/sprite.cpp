/*
 * Describes a rectangular piece of a texture as a flat quad in local units. Create checks and cuts
 * its input before constructing; the constructor works out the corners once, and UVCorners gives
 * the matching texture coordinates.
 */
#include "engine/render/sprite.h"

#include "engine/core/log.h"

namespace engine {

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot, float ppu, uint32_t extrude,
               SpriteMeshType meshType, Vec4 border)
    : m_texture(std::move(texture)), m_rect(rect), m_pivot(pivot), m_pixelsPerUnit(ppu), m_extrude(extrude),
      m_meshType(meshType), m_border(border) {
    // A 200 x 100 pixel rectangle with pivot (0.5, 0.5) at 100 pixels per unit spans -1 to 1
    // across and -0.5 to 0.5 up. ppu must not be zero here.
    float left = -m_pivot.x * m_rect.width / ppu, bottom = -m_pivot.y * m_rect.height / ppu;
    float right = left + m_rect.width / ppu, top = bottom + m_rect.height / ppu;
    m_localCorners = {Vec2{left, bottom}, Vec2{left, top}, Vec2{right, top}, Vec2{right, bottom}};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot, float pixelsPerUnit,
                                       uint32_t extrude, SpriteMeshType meshType, Vec4 border) {
    if (!texture || texture->IsDestroyed()) {
        Log::Error("Sprite::Create needs a texture");
        return nullptr;
    }
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    float x0 = std::clamp(rect.x, 0.0f, w), y0 = std::clamp(rect.y, 0.0f, h);
    // Using x0 and y0 as lower limits keeps the size from going negative. On a 100 pixel wide
    // texture, x -10 with width 50 becomes 0 to 40.
    float x1 = std::clamp(rect.xMax(), x0, w), y1 = std::clamp(rect.yMax(), y0, h);
    if (x1 != rect.xMax() || y1 != rect.yMax() || x0 != rect.x || y0 != rect.y)
        Log::Warning("Sprite rectangle lies outside texture '" + texture->name() + "'; it was cut to fit");
    if (pixelsPerUnit <= 0) pixelsPerUnit = 100;
    auto sprite = std::make_shared<Sprite>(texture, Rect::MinMax(x0, y0, x1, y1), pivot, pixelsPerUnit, extrude, meshType, border);
    sprite->SetName(texture->name());
    return sprite;
}

void Sprite::UVCorners(Vec2 out[4]) const {
    float w = m_texture && m_texture->width() > 0 ? static_cast<float>(m_texture->width()) : 1.0f;
    float h = m_texture && m_texture->height() > 0 ? static_cast<float>(m_texture->height()) : 1.0f;
    float u0 = m_rect.x / w, v0 = m_rect.y / h, u1 = m_rect.xMax() / w, v1 = m_rect.yMax() / h;
    // Bottom left, top left, top right, bottom right: the same order as m_localCorners, so
    // position and uv pair up by index.
    out[0] = {u0, v0};
    out[1] = {u0, v1};
    out[2] = {u1, v1};
    out[3] = {u1, v0};
}

Bounds Sprite::bounds() const {
    Vec2 c[4];
    LocalCorners(c);
    return Bounds::MinMax({c[0].x, c[0].y, 0}, {c[2].x, c[2].y, 0});
}

}  // namespace engine
