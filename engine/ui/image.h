// Pictures on the UI canvas: Image shows a sprite (whole, or filled in part for progress bars and
// timers), RawImage shows a texture through a rectangle of texture coordinates.
#pragma once

#include <memory>

#include "engine/core/enum_names.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    // Sliced and Tiled draw as Simple.
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Fill origins by method: Horizontal Left 0, Right 1; Vertical Bottom 0, Top 1; Radial90
    // BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3; Radial180 Bottom 0, Left 1, Top 2, Right 3;
    // Radial360 Bottom 0, Right 1, Top 2, Left 3.

    const std::shared_ptr<Sprite>& sprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    // Shown in place of the sprite while set.
    const std::shared_ptr<Sprite>& overrideSprite() const { return m_override ? m_override : m_sprite; }
    void SetOverrideSprite(std::shared_ptr<Sprite> sprite);

    Type type() const { return m_type; }
    void SetType(Type t);
    FillMethod fillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod m);
    int fillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin);
    // Kept within 0..1.
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);
    bool fillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool cw);
    bool preserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool on);

    // The sprite's size in canvas units (its pixels at 100 pixels per unit).
    void SetNativeSize() override;
    float preferredWidth() const override;
    float preferredHeight() const override;
    Texture* mainTexture() const override;

    static void Bind(ClassBinder<Image>& c);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Vec2 NativeSize() const;
    Rect DrawRect() const;
    void FillLinear(VertexHelper& vh, Rect r, Rect uv) const;
    void FillRadial(VertexHelper& vh, Rect r, Rect uv) const;

    std::shared_ptr<Sprite> m_sprite;
    std::shared_ptr<Sprite> m_override;
    Type m_type = Type::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    int m_fillOrigin = 0;
    float m_fillAmount = 1;
    bool m_fillClockwise = true;
    bool m_preserveAspect = false;
};

class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    void SetTexture(std::shared_ptr<Texture> texture);
    Rect uvRect() const { return m_uvRect; }
    void SetUVRect(Rect r);

    // The texture's size (its pixels scaled by the uv rectangle).
    void SetNativeSize() override;
    Texture* mainTexture() const override;

    static void Bind(ClassBinder<RawImage>& c);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture> m_texture;
    Rect m_uvRect{0, 0, 1, 1};
};

template <>
struct EnumNames<Image::Type> {
    static constexpr std::array names{"Simple", "Sliced", "Tiled", "Filled"};
};
template <>
struct EnumNames<Image::FillMethod> {
    static constexpr std::array names{"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
};

}  // namespace engine
