// Sprites: a rectangle of a texture with a pivot, drawn at a number of pixels per world unit.
// Rectangles are in texture pixels with y counting upward from the bottom row.
#pragma once

#include <memory>

#include "engine/core/enum_names.h"
#include "engine/data/asset.h"
#include "engine/math.h"
#include "engine/render/texture.h"

namespace engine {

enum class SpriteMeshType { FullRect = 0, Tight = 1 };

template <>
struct EnumNames<SpriteMeshType> {
    static constexpr std::array names{"FullRect", "Tight"};
};

class Sprite : public Asset {
public:
    // A sprite of `rect` (clamped to the texture) with its pivot given as a fraction of the rect.
    // Both mesh types draw the rectangle (a tight outline is not traced). Nothing without a texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100, uint32_t extrude = 0,
                                          SpriteMeshType meshType = SpriteMeshType::Tight, Vec4 border = {});

    const std::shared_ptr<Texture2D>& texture() const { return m_texture; }
    Rect rect() const { return m_rect; }
    Rect textureRect() const { return m_rect; }
    // The pivot in pixels from the rect's bottom-left corner, and as a fraction of the rect.
    Vec2 pivot() const { return {m_pivot.x * m_rect.width, m_pivot.y * m_rect.height}; }
    Vec2 normalizedPivot() const { return m_pivot; }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    uint32_t extrude() const { return m_extrude; }
    SpriteMeshType meshType() const { return m_meshType; }
    Vec4 border() const { return m_border; }
    bool packed() const { return false; }
    // The sprite's box in its own local space (world units, centred on the pivot).
    Bounds bounds() const;
    // Local corners (bottom-left, top-left, top-right, bottom-right) and their texture coordinates.
    void LocalCorners(Vec2 out[4]) const { std::copy(m_localCorners.begin(), m_localCorners.end(), out); }
    void UVCorners(Vec2 out[4]) const;

    // Destroys the sprite (its texture is left alone).
    void Destroy() override { Asset::Destroy(); }

    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vec2 pivot, float ppu, uint32_t extrude, SpriteMeshType meshType,
           Vec4 border);

private:
    std::shared_ptr<Texture2D> m_texture;
    Rect m_rect;
    Vec2 m_pivot;
    float m_pixelsPerUnit = 100;
    uint32_t m_extrude = 0;
    SpriteMeshType m_meshType = SpriteMeshType::Tight;
    Vec4 m_border;
    std::array<Vec2, 4> m_localCorners;  // made once: the rect, pivot and scale never change
};

}  // namespace engine
