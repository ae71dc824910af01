// Sprite renderers draw a sprite's quad at their transform (z is depth), tinted by their colour.
#pragma once

#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

template <class T>
class ClassBinder;

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer();

    const std::shared_ptr<Sprite>& sprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_sprite = std::move(sprite); }
    Color color() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    bool flipX() const { return m_flipX; }
    void SetFlipX(bool flip) { m_flipX = flip; }
    bool flipY() const { return m_flipY; }
    void SetFlipY(bool flip) { m_flipY = flip; }
    // The first shared material (a convenience for data files: "material": "Materials/Glow").
    std::shared_ptr<Material> materialAsset() const { return sharedMaterial(); }
    void SetMaterialAsset(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }

    Bounds bounds() const override;
    void CollectDraws(DrawCollector& out) override;

    static void Bind(ClassBinder<SpriteRenderer>& c);

private:
    bool WorldCorners(Vec3 out[4]) const;
    // The sprite's local corners, flipped.
    void LocalCorners(Vec2 out[4]) const;

    std::shared_ptr<Sprite> m_sprite;
    Color m_color = Color::White();
    bool m_flipX = false;
    bool m_flipY = false;
};

}  // namespace engine
