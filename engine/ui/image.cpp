/*
 * Fills the meshes of sprite and plain texture elements. Shapes are worked out in the unit square
 * and mapped by Vert to the drawing rectangle and the uv rectangle alike, so a partly filled
 * picture is cropped rather than squeezed. Image draws one quad, a shortened quad for linear
 * fills, or a triangle fan for radial fills; RawImage draws one quad with its own uv rectangle.
 * Setters mark the graphic dirty, and the mesh follows at the next Rebuild.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/data/bind.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

// Maps the unit-square point n into both rectangles. With r.x 10, r.width 40 and n.x 0.25, x is
// 20; with uv.x 0.5 and uv.width 0.5, u is 0.625.
UIVertex Vert(Rect r, Rect uv, Vec2 n, Color c) {
    return UIVertex{{r.x + r.width * n.x, r.y + r.height * n.y, 0}, {uv.x + uv.width * n.x, uv.y + uv.height * n.y}, c};
}

// Where a ray from `c` (inside or on the unit square) at `degrees` leaves the square.
Vec2 SquareExit(Vec2 c, float degrees) {
    float a = degrees * kDeg2Rad;
    Vec2 d{std::cos(a), std::sin(a)};
    const float eps = 1e-5f;
    float t = 1e9f;
    // Each side the ray heads towards gives a distance, and the nearest one is the exit. From
    // (0.5, 0.5) at 0 degrees only the right side counts: t is 0.5 and the exit (1, 0.5). The eps
    // tests skip an axis the ray hardly moves along, which would otherwise divide by almost zero.
    if (d.x > eps) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -eps) t = std::min(t, -c.x / d.x);
    if (d.y > eps) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -eps) t = std::min(t, -c.y / d.y);
    Vec2 p = c + d * t;
    // Rounding can put the point a hair outside the square; clamping brings it back to the edge.
    return {Clamp01(p.x), Clamp01(p.y)};
}

// The pivot of a radial fill in the unit square and its angles in degrees, counter-clockwise from
// the x axis. Both starts bound the same sector: startClockwise less range equals startCounter,
// give or take a full turn.
struct RadialSetup {
    Vec2 center;
    float startClockwise, startCounter, range;
};

RadialSetup RadialFor(Image::FillMethod method, int origin) {
    // Keeps the table index within 0 to 3 for any int: 5 becomes 1, and -1 becomes 3.
    origin &= 3;
    switch (method) {
        case Image::FillMethod::Radial90: {
            static constexpr RadialSetup t[4] = {{{0, 0}, 90, 0, 90}, {{0, 1}, 0, -90, 90},
                                                 {{1, 1}, -90, 180, 90}, {{1, 0}, 180, 90, 90}};
            return t[origin];
        }
        case Image::FillMethod::Radial180: {
            static constexpr RadialSetup t[4] = {{{0.5f, 0}, 180, 0, 180}, {{0, 0.5f}, 90, -90, 180},
                                                 {{0.5f, 1}, 0, 180, 180}, {{1, 0.5f}, -90, 90, 180}};
            return t[origin];
        }
        default: {
            static constexpr RadialSetup t[4] = {{{0.5f, 0.5f}, -90, -90, 360}, {{0.5f, 0.5f}, 0, 0, 360},
                                                 {{0.5f, 0.5f}, 90, 90, 360}, {{0.5f, 0.5f}, 180, 180, 360}};
            return t[origin];
        }
    }
}

Rect SpriteUV(const Sprite& s) {
    Vec2 uv[4];
    // Corners 0 and 2 are used as the minimum and maximum, so this relies on UVCorners giving them
    // as diagonal opposites.
    s.UVCorners(uv);
    return Rect::MinMax(uv[0].x, uv[0].y, uv[2].x, uv[2].y);
}

}  // namespace

// ---- Image ----

void Image::Bind(ClassBinder<Image>& c) {
    c.property("sprite", &Image::sprite, &Image::SetSprite)
        .property("imageType", &Image::type, &Image::SetType)
        .property("fillMethod", &Image::fillMethod, &Image::SetFillMethod)
        .property("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin)
        .property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .property("fillClockwise", &Image::fillClockwise, &Image::SetFillClockwise)
        .property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect);
}

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == m_sprite) return;
    m_sprite = std::move(sprite);
    SetAllDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> sprite) {
    m_override = std::move(sprite);
    SetAllDirty();
}

void Image::SetType(Type t) { m_type = t, SetVerticesDirty(); }
void Image::SetFillMethod(FillMethod m) { m_fillMethod = m, SetVerticesDirty(); }
void Image::SetFillOrigin(int origin) { m_fillOrigin = origin, SetVerticesDirty(); }
void Image::SetFillClockwise(bool cw) { m_fillClockwise = cw, SetVerticesDirty(); }
void Image::SetPreserveAspect(bool on) { m_preserveAspect = on, SetVerticesDirty(); }

void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so setting 1.5 on a full image changes nothing and causes no
    // rebuild.
    amount = Clamp01(amount);
    if (amount == m_fillAmount) return;
    m_fillAmount = amount;
    SetVerticesDirty();
}

Texture* Image::mainTexture() const {
    const auto& s = overrideSprite();
    if (Alive(s) && Alive(s->texture())) return s->texture().get();
    return Graphic::mainTexture();
}

Vec2 Image::NativeSize() const {
    const auto& s = overrideSprite();
    if (!Alive(s)) return {};
    Canvas* c = canvas();
    // Converts sprite pixels to canvas units: 200 pixels at 200 per unit with a reference of 100
    // give 100 units. Without a canvas, or with a pixels-per-unit value that is not positive, 100
    // stands in.
    float ref = c ? c->referencePixelsPerUnit : 100;
    float ppu = s->pixelsPerUnit() > 0 ? s->pixelsPerUnit() : 100;
    return s->rect().size() * (ref / ppu);
}

void Image::SetNativeSize() {
    if (!Alive(overrideSprite())) return;
    RectTransform& rt = rectTransform();
    // The anchors are brought together so that the size delta gives the size itself, not an amount
    // added to a stretched span.
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta(NativeSize());
    SetVerticesDirty();
}

float Image::preferredWidth() const { return NativeSize().x; }
float Image::preferredHeight() const { return NativeSize().y; }

Rect Image::DrawRect() const {
    Rect r = PixelAdjustedRect();
    Vec2 size = NativeSize();
    // Besides the switched-off case, this keeps zero sizes out of the divisions below.
    if (!m_preserveAspect || size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    float ratio = size.x / size.y;
    Vec2 pivot = rectTransform().pivot();
    // A picture wider in proportion than the rectangle keeps the full width and loses height; the
    // pivot shares out the spare room. A 200 by 100 sprite in a 100 by 100 rectangle gets height
    // 50, and with pivot.y 0.5 moves up by 25.
    if (ratio > r.width / r.height) {
        float h = r.width / ratio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * ratio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    const auto& s = overrideSprite();
    Rect r = DrawRect();
    Rect uv = Alive(s) ? SpriteUV(*s) : Rect{0, 0, 1, 1};
    if (m_type != Type::Filled) {
        Color c = color();
        UIVertex q[4] = {Vert(r, uv, {0, 0}, c), Vert(r, uv, {0, 1}, c), Vert(r, uv, {1, 1}, c), Vert(r, uv, {1, 0}, c)};
        vh.AddQuad(q);
        return;
    }
    // Rebuild has already cleared the mesh, so returning here leaves the graphic with nothing to
    // draw.
    if (m_fillAmount <= 0) return;
    if (m_fillMethod == FillMethod::Horizontal || m_fillMethod == FillMethod::Vertical) FillLinear(vh, r, uv);
    else FillRadial(vh, r, uv);
}

void Image::FillLinear(VertexHelper& vh, Rect r, Rect uv) const {
    // The filled share as a sub-rectangle of the unit square.
    Vec2 n0{0, 0}, n1{1, 1};
    // Only the lowest bit of the origin matters for linear fills: 0 fills from the left or bottom,
    // 1 from the right or top.
    bool far = (m_fillOrigin & 1) == 1;
    int axis = m_fillMethod == FillMethod::Horizontal ? 0 : 1;
    float& lo = axis == 0 ? n0.x : n0.y;
    float& hi = axis == 0 ? n1.x : n1.y;
    // lo and hi refer into n0 and n1, so this moves one edge of the quad: an amount of 0.25 from
    // the far side gives lo 0.75, the last quarter.
    if (far) lo = 1 - m_fillAmount;
    else hi = m_fillAmount;
    Color c = color();
    UIVertex q[4] = {Vert(r, uv, {n0.x, n0.y}, c), Vert(r, uv, {n0.x, n1.y}, c), Vert(r, uv, {n1.x, n1.y}, c),
                     Vert(r, uv, {n1.x, n0.y}, c)};
    vh.AddQuad(q);
}

void Image::FillRadial(VertexHelper& vh, Rect r, Rect uv) const {
    RadialSetup s = RadialFor(m_fillMethod, m_fillOrigin);
    float dir = m_fillClockwise ? -1.0f : 1.0f;
    float start = m_fillClockwise ? s.startClockwise : s.startCounter;
    float sweep = s.range * m_fillAmount;

    // The sector's outline: where its first edge leaves the square, the corners it sweeps past, and
    // where its last edge leaves.
    std::vector<std::pair<float, Vec2>> outline;
    // Each entry pairs the degrees swept since the start with a point on the square's edge.
    outline.emplace_back(0.0f, SquareExit(s.center, start));
    for (Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
        Vec2 d = corner - s.center;
        // In a Radial90 fill the pivot is itself a corner, which has no direction from the centre.
        if (d.SqrLength() < 1e-8f) continue;
        // Degrees from the start to the corner, measured in the fill direction. For a clockwise
        // full-circle fill with origin 0 and amount 0.5, start is -90 and sweep 180: corner (0,0)
        // lies at 45 and (0,1) at 135, both kept, while (1,1) at 225 and (1,0) at 315 are left
        // out. The result is the left half.
        float offset = Repeat360((std::atan2(d.y, d.x) * kRad2Deg - start) * dir);
        // The margins drop corners that coincide with either end of the sweep, which would add
        // triangles without area.
        if (offset > 1e-3f && offset < sweep - 1e-3f) outline.emplace_back(offset, corner);
    }
    // The corners were visited in a fixed order, not in sweep order. The first entry stays out of
    // the sort, and the closing edge is appended after it, so both ends keep their places.
    std::sort(outline.begin() + 1, outline.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    outline.emplace_back(sweep, SquareExit(s.center, start + dir * sweep));

    Color c = color();
    uint32_t centre = vh.AddVert(Vert(r, uv, s.center, c));
    uint32_t prev = vh.AddVert(Vert(r, uv, outline[0].second, c));
    // A fan around the centre: each triangle reuses the previous outline point, so n outline
    // points give n - 1 triangles.
    for (size_t i = 1; i < outline.size(); ++i) {
        uint32_t next = vh.AddVert(Vert(r, uv, outline[i].second, c));
        vh.AddTriangle(centre, prev, next);
        prev = next;
    }
}

// ---- RawImage ----

void RawImage::Bind(ClassBinder<RawImage>& c) {
    c.property("texture", &RawImage::texture, &RawImage::SetTexture).property("uvRect", &RawImage::uvRect, &RawImage::SetUVRect);
}

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
    m_texture = std::move(texture);
    SetAllDirty();
}

void RawImage::SetUVRect(Rect r) {
    m_uvRect = r;
    SetVerticesDirty();
}

Texture* RawImage::mainTexture() const { return Alive(m_texture) ? m_texture.get() : Graphic::mainTexture(); }

void RawImage::SetNativeSize() {
    if (!Alive(m_texture)) return;
    RectTransform& rt = rectTransform();
    rt.SetAnchorMax(rt.anchorMin());
    // The size is that of the shown part in texels, with no pixels-per-unit scaling as in Image: a
    // 256 wide texture with uvRect.width 0.5 gives 128.
    rt.SetSizeDelta({m_texture->width() * m_uvRect.width, m_texture->height() * m_uvRect.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    Rect r = PixelAdjustedRect();
    Color c = color();
    // The uv rectangle is used unclamped; a width of 2 spans two texture widths, and what appears
    // beyond the first depends on the texture's wrapping.
    UIVertex q[4] = {Vert(r, m_uvRect, {0, 0}, c), Vert(r, m_uvRect, {0, 1}, c), Vert(r, m_uvRect, {1, 1}, c),
                     Vert(r, m_uvRect, {1, 0}, c)};
    vh.AddQuad(q);
}

}  // namespace engine
