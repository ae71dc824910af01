/*
 * Draws pictures in memory, pixel by pixel. MakeGeometry turns a style into a box, radii and
 * corners, Distance measures how far a pixel lies from that shape's edge, and DrawShape turns the
 * distance into coverage and colour. LabelFont lays text over the result through SDL_ttf, calling
 * MakeGeometry again so that the label follows the shape. ComposeSheet pastes finished frames into
 * an atlas layout, and EncodePng turns an image into PNG bytes. The pixels stay straight-alpha
 * RGBA with tightly packed rows at each step.
 */
#include "scripts/assetgen/picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
    double x = 0, y = 0;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }

// Where a shape sits in its picture: its box (inset by a pixel so that the edge is smooth, except
// for a rectangle, which fills its picture to the edge) and,
// for polygon shapes, its corners in pixels.
struct Geometry {
    Shape shape;
    double left, top, width, height;  // the shape's box
    std::vector<Vec> polygon;
    double radius = 0;  // rounded corners; a circle's or ring's outer radius
    double innerRadius = 0;
};

// Corners in a unit box, y down.
std::vector<Vec> UnitPolygon(Shape shape) {
    switch (shape) {
        case Shape::Triangle: return {{0.5, 0}, {1, 1}, {0, 1}};
        case Shape::Diamond: return {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
        case Shape::Arrow: return {{0, 0.32}, {0.58, 0.32}, {0.58, 0.05}, {1, 0.5}, {0.58, 0.95}, {0.58, 0.68}, {0, 0.68}};
        case Shape::Star: {
            // Ten corners 36 degrees apart, starting at the top tip (0, -1), with tips at radius 1
            // and notches at 0.45. They lie around the origin rather than in the unit box;
            // FitPolygon moves and scales them.
            std::vector<Vec> p;
            for (int i = 0; i < 10; ++i) {
                double a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 0.45 : 1.0;
                p.push_back({r * std::cos(a), r * std::sin(a)});
            }
            return p;
        }
        case Shape::Heart: {
            // A closed curve sampled every 5 degrees, its y negated because y points down here. t
            // = 0 gives the notch at (0, -5) and t = pi the lower tip at (0, 17). FitPolygon
            // brings these values into the box.
            std::vector<Vec> p;
            for (int i = 0; i < 72; ++i) {
                double t = 2 * kPi * i / 72;
                double s = std::sin(t);
                p.push_back({16 * s * s * s, -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t))});
            }
            return p;
        }
        // The remaining shapes have no corners; Distance measures them by formula.
        default: return {};
    }
}

// Stretches a polygon so that its bounds fill the box.
std::vector<Vec> FitPolygon(std::vector<Vec> p, double left, double top, double width, double height) {
    // The bounds start inside out so that the first corner replaces all four. An empty polygon
    // passes through unchanged, while any other must have some width and height, since both are
    // divided by. A star's y runs from -1 to about 0.81, so it is stretched until its lower tips
    // touch the bottom of the box.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (Vec v : p) {
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    for (Vec& v : p) v = {left + (v.x - x0) / (x1 - x0) * width, top + (v.y - y0) / (y1 - y0) * height};
    return p;
}

Geometry MakeGeometry(const PictureStyle& style) {
    // The values follow the field order of Geometry. A picture 100 wide gets a box from 1 to 99.
    Geometry g{style.shape, 1, 1, style.width - 2.0, style.height - 2.0, {}, 0, 0};
    if (style.shape == Shape::Rectangle) g = Geometry{style.shape, 0, 0, double(style.width), double(style.height), {}, 0, 0};
    double side = std::min(g.width, g.height);
    // Round shapes, stars and hearts keep their proportions, centred; the others fill the box.
    bool square = style.shape == Shape::Circle || style.shape == Shape::Ring || style.shape == Shape::Star ||
                  style.shape == Shape::Heart;
    // Centring uses the full picture size, while the side is already inset. A 100x60 circle has
    // side 58, left 21, top 1 and radius 29; a ring of that size has an inner radius of 15.95.
    if (square) {
        g.left = (style.width - side) / 2;
        g.top = (style.height - side) / 2;
        g.width = g.height = side;
        g.radius = side / 2;
        g.innerRadius = g.radius * 0.55;
    }
    if (style.shape == Shape::Rounded) {
        g.radius = side * 0.25;
    }
    g.polygon = FitPolygon(UnitPolygon(style.shape), g.left, g.top, g.width, g.height);
    return g;
}

// p is relative to the box's centre and half is half its size. Outside, the result is the distance
// to the nearest side or corner; inside, it is minus the distance to the nearest side. With half
// (10, 5), the point (13, 9) gives 5 and (8, 0) gives -2.
double BoxDistance(Vec p, Vec half) {
    Vec q{std::fabs(p.x) - half.x, std::fabs(p.y) - half.y};
    Vec outside{std::max(q.x, 0.0), std::max(q.y, 0.0)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0);
}

// Takes the smallest squared distance to any edge, with one square root at the end, and flips the
// sign at each edge crossed by a ray from p towards larger x. An odd number of crossings means
// inside. The polygon must not be empty; j starts at the last corner so that the closing edge
// counts too.
double PolygonDistance(const std::vector<Vec>& v, Vec p) {
    double d = Dot(p - v[0], p - v[0]);
    double sign = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec e = v[j] - v[i], w = p - v[i];
        // The clamp keeps the nearest point on the edge itself rather than on its endless line.
        // Neighbouring corners must differ, or Dot(e, e) is zero.
        Vec b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0, 1.0);
        d = std::min(d, Dot(b, b));
        // One comparison includes its end and the other does not, so a ray through a shared corner
        // does not count the same crossing twice. All three true is a crossing of an edge that
        // runs down the picture, all three false of one that runs up.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

// An estimate that is zero on the edge and close to the true distance near it, which is where
// DrawShape blends. For a circle it is exact: radius 10 and p (5, 0) give k0 = 0.5, k1 = 0.05 and
// -5.
double EllipseDistance(Vec p, Vec r) {
    double k0 = Length({p.x / r.x, p.y / r.y});
    double k1 = Length({p.x / (r.x * r.x), p.y / (r.y * r.y)});
    // At the centre the formula would be 0 / 0; the nearest edge is the shorter half-axis away.
    if (k1 < 1e-12) return -std::min(r.x, r.y);
    return k0 * (k0 - 1) / k1;
}

// Signed distance in pixels from the shape's edge, negative inside.
double Distance(const Geometry& g, Vec p) {
    Vec centre{g.left + g.width / 2, g.top + g.height / 2};
    Vec local = p - centre;
    Vec half{g.width / 2, g.height / 2};
    switch (g.shape) {
        case Shape::Rectangle: return BoxDistance(local, half);
        // Shrinking the box by the radius and then taking the radius off the distance turns the
        // corners into arcs without moving the sides.
        case Shape::Rounded: return BoxDistance(local, {half.x - g.radius, half.y - g.radius}) - g.radius;
        case Shape::Circle: return Length(local) - g.radius;
        case Shape::Ellipse: return EllipseDistance(local, half);
        case Shape::Ring: {
            // Measures from the circle midway through the band, so both the inner and the outer
            // edge come out as zero.
            double mid = (g.radius + g.innerRadius) / 2, halfWidth = (g.radius - g.innerRadius) / 2;
            return std::fabs(Length(local) - mid) - halfWidth;
        }
        // Polygon corners are already in picture pixels, so this takes p and not local.
        default: return PolygonDistance(g.polygon, p);
    }
}

// Six percent of the shorter side, but at least 2 pixels: 100x60 gives 3.6, rounded to 4.
int OutlineWidth(const PictureStyle& s) {
    return std::max(2, static_cast<int>(std::lround(std::min(s.width, s.height) * 0.06)));
}

// The label's box as fractions of the shape's box: centre x, centre y, width, height.
std::array<double, 4> LabelBox(Shape shape) {
    // The boxes keep to the roomy part of each shape, such as the lower part of a triangle. A
    // ring's label must fit its hole: half the diagonal of 0.42 by 0.26 is about 0.247 of the
    // side, under the inner radius of 0.275.
    switch (shape) {
        case Shape::Rectangle:
        case Shape::Rounded: return {0.5, 0.5, 0.84, 0.62};
        case Shape::Circle:
        case Shape::Ellipse: return {0.5, 0.5, 0.66, 0.46};
        case Shape::Ring: return {0.5, 0.5, 0.42, 0.26};
        case Shape::Triangle: return {0.5, 0.7, 0.5, 0.28};
        case Shape::Diamond: return {0.5, 0.5, 0.5, 0.34};
        case Shape::Star: return {0.5, 0.56, 0.4, 0.24};
        case Shape::Heart: return {0.5, 0.4, 0.56, 0.32};
        case Shape::Arrow: return {0.45, 0.5, 0.6, 0.3};
    }
    return {0.5, 0.5, 0.8, 0.6};
}

// t runs from 0 for a to 1 for b. The subtraction is done in int, so b may be smaller: Mix(200,
// 100, 0.25) is 175.
uint8_t Mix(uint8_t a, uint8_t b, double t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }

double Luminance(Rgba c) { return (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) / 255; }

// Copies an SDL surface into an image.
Image FromSurface(SDL_Surface* s) {
    Image out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return out;
    out = Image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Surface rows may be padded, so they are found by pitch; the image's own rows have no
        // gaps.
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, out.rgba.begin() + static_cast<ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

// Returns an image of width 0 when the text cannot be rendered; DrawLabel tests for that.
Image RenderText(TTF_Font* font, const std::string& text, Rgba colour) {
    SDL_Color c{colour.r, colour.g, colour.b, colour.a};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), c);
    if (!s) return {};
    Image out = FromSurface(s);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace

// x and y must lie inside the image.
Rgba Image::At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return Rgba{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Parts of src that fall outside are clipped, so negative positions are allowed; a label's rim may
// need them.
void Image::Composite(const Image& src, int x0, int y0) {
    for (int sy = 0; sy < src.height; ++sy) {
        int y = y0 + sy;
        if (y < 0 || y >= height) continue;
        for (int sx = 0; sx < src.width; ++sx) {
            int x = x0 + sx;
            if (x < 0 || x >= width) continue;
            const uint8_t* s = &src.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(src.width) + static_cast<size_t>(sx)) * 4];
            uint8_t* d = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            // With straight alpha the colours are weighted by their alphas and then divided by the
            // combined alpha. White with alpha 128 over opaque black gives 128 and stays opaque.
            // Where both are fully transparent there is nothing to divide by, so the pixel is left
            // alone.
            double sa = s[3] / 255.0, da = d[3] / 255.0;
            double oa = sa + da * (1 - sa);
            if (oa <= 0) continue;
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<uint8_t>(std::lround((s[k] * sa + d[k] * da * (1 - sa)) / oa));
            d[3] = static_cast<uint8_t>(std::lround(oa * 255));
        }
    }
}

Image DrawShape(const PictureStyle& style) {
    Image img(style.width, style.height);
    Geometry g = MakeGeometry(style);
    double outline = OutlineWidth(style);
    for (int y = 0; y < style.height; ++y) {
        for (int x = 0; x < style.width; ++x) {
            // Samples the pixel's centre. An edge through the centre (d = 0) covers half the
            // pixel, and coverage runs from full at -0.5 to none at 0.5.
            double d = Distance(g, {x + 0.5, y + 0.5});
            double cover = std::clamp(0.5 - d, 0.0, 1.0);
            if (cover <= 0) continue;
            // The same one-pixel ramp, moved inwards by the outline. With an outline of 4, d =
            // -3.5 is pure outline colour and -4.5 pure fill.
            double fillT = std::clamp(0.5 - (d + outline), 0.0, 1.0);
            const Rgba &o = style.outline, &f = style.fill;
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(style.width) + static_cast<size_t>(x)) * 4];
            p[0] = Mix(o.r, f.r, fillT);
            p[1] = Mix(o.g, f.g, fillT);
            p[2] = Mix(o.b, f.b, fillT);
            // Coverage goes into alpha alone; scaling the colours too would darken the edge.
            p[3] = static_cast<uint8_t>(std::lround(cover * Mix(o.a, f.a, fillT)));
        }
    }
    return img;
}

LabelFont::LabelFont(const std::filesystem::path& file) {
    if (TTF_Init() != 0) {
        m_error = std::string("cannot start the font library: ") + TTF_GetError();
        return;
    }
    // Noted apart from m_font because the library may start and the font still fail to open; the
    // destructor must then call TTF_Quit all the same.
    m_ttfStarted = true;
    m_font = TTF_OpenFont(file.string().c_str(), 64);
    if (!m_font) m_error = "cannot open the font " + file.string() + ": " + TTF_GetError();
}

LabelFont::~LabelFont() {
    // The font must be closed before the library shuts down.
    if (m_font) TTF_CloseFont(static_cast<TTF_Font*>(m_font));
    if (m_ttfStarted) TTF_Quit();
}

void LabelFont::DrawLabel(Image& image, const PictureStyle& style) {
    if (!m_font || style.label.empty()) return;
    TTF_Font* font = static_cast<TTF_Font*>(m_font);
    Geometry g = MakeGeometry(style);
    auto [fx, fy, fw, fh] = LabelBox(style.shape);
    double boxW = g.width * fw, boxH = g.height * fh;
    double cx = g.left + g.width * fx, cy = g.top + g.height * fy;

    // The largest size whose text fits the box.
    int size = 64, tw = 0, th = 0;
    // An outline would enlarge the measured text, so it is off while the size is chosen.
    TTF_SetFontOutline(font, 0);
    TTF_SetFontSize(font, size);
    if (TTF_SizeUTF8(font, style.label.c_str(), &tw, &th) != 0 || tw <= 0 || th <= 0) return;
    // Scales from the measurement at size 64: text 200 wide in a box 100 wide gives 32. Text does
    // not scale exactly with size, so the loop measures again and steps down until it fits. Size 6
    // is accepted even when the text is still too large.
    size = std::clamp(static_cast<int>(64 * std::min(boxW / tw, boxH / th)), 6, 512);
    for (;; --size) {
        TTF_SetFontSize(font, size);
        TTF_SizeUTF8(font, style.label.c_str(), &tw, &th);
        if ((tw <= boxW && th <= boxH) || size <= 6) break;
    }

    // Light text on dark shapes and dark text on light ones, each with a rim of the other.
    bool onRing = style.shape == Shape::Ring;
    // A ring's label stands in its transparent hole, not on the fill, so it is written in the
    // outline colour.
    Rgba base = onRing ? style.outline : style.fill;
    bool light = Luminance(base) < 0.6;
    Rgba ink = onRing ? style.outline : (light ? Rgba{255, 255, 255, 255} : Rgba{32, 32, 32, 255});
    Rgba rim = (onRing ? Luminance(ink) < 0.5 : light) ? Rgba{0, 0, 0, 140} : Rgba{255, 255, 255, 160};
    int rimWidth = std::max(1, size / 16);

    TTF_SetFontOutline(font, rimWidth);
    Image back = RenderText(font, style.label, rim);
    TTF_SetFontOutline(font, 0);
    Image front = RenderText(font, style.label, ink);
    // Tested before either layer is drawn, so a failed text does not leave a bare rim behind.
    if (front.width == 0) return;
    int x = static_cast<int>(std::lround(cx - front.width / 2.0));
    int y = static_cast<int>(std::lround(cy - front.height / 2.0));
    // The outline adds rimWidth on each side, so the rim starts that much further up and left to
    // line up. It goes first so that the ink covers it.
    image.Composite(back, x - rimWidth, y - rimWidth);
    image.Composite(front, x, y);
}

std::filesystem::path FindLabelFont() {
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf", "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"}) {
        // The error code keeps a failed lookup from throwing; the search just moves on, and an
        // empty path means no candidate was found.
        std::error_code ec;
        if (std::filesystem::is_regular_file(f, ec)) return f;
    }
    return {};
}

Image DrawPicture(const PictureStyle& style, LabelFont* font) {
    Image img = DrawShape(style);
    // A font that failed to open also leaves the bare shape, since DrawLabel then returns at once.
    if (font) font->DrawLabel(img, style);
    return img;
}

Image ComposeSheet(const AtlasLayout& layout, const std::vector<Image>& frames) {
    Image sheet(layout.width, layout.height);
    // Frames and places are matched by index, so both lists must be in the same order; extra items
    // in either are ignored.
    for (size_t i = 0; i < layout.frames.size() && i < frames.size(); ++i)
        sheet.Composite(frames[i], layout.frames[i].x, layout.frames[i].y);
    return sheet;
}

std::string EncodePng(const Image& image, std::string& error) {
    // The surface borrows the image's pixels instead of copying them, so the image must outlive
    // it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return {};
    }
    // Room for the worst case: the raw rows and a little more.
    std::string out(image.rgba.size() + static_cast<size_t>(image.height) * 16 + 4096, '\0');
    // This memory stream cannot grow; a PNG larger than the buffer fails to save.
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    int failed = rw ? IMG_SavePNG_RW(s, rw, 0) : -1;
    // The position after saving is the PNG's length, so it must be read before the stream is
    // closed. That is why the save call is told not to close it.
    Sint64 size = rw ? SDL_RWtell(rw) : -1;
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(s);
    if (failed != 0 || size <= 0) {
        error = std::string("cannot encode a PNG: ") + IMG_GetError();
        return {};
    }
    out.resize(static_cast<size_t>(size));
    return out;
}

std::string ReversedBytes(std::string_view bytes) { return std::string(bytes.rbegin(), bytes.rend()); }

}  // namespace assetgen
