/*
 * Draws text as textured quads from glyph atlases filled on demand. A Font keeps one face, with
 * its own atlas, per size and style; Text parses its string into styled runs, lays them out as
 * lines of glyph pointers and emits one quad per inked glyph. Measuring and drawing share Parse
 * and Lay, so either can rasterise new glyphs. Growing an atlas changes the texture coordinates
 * already handed out, so the font counts growths and a Text built against an older count reports
 * itself dirty. Atlas pixels are applied after the mesh is filled.
 */
#include "engine/ui/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Atlas side lengths in texels. Pack doubles the side, so a face can grow four times: 512, 1024,
// 2048, 4096.
constexpr int kAtlasStart = 256;
constexpr int kAtlasMax = 4096;

// Decodes UTF-8; a broken sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Also catches a sequence cut off by the end of the string, which keeps the reads of s[i +
        // k] below in range.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three extra
        // bytes. For C3 A9 that gives 3, then 3 * 64 + 0x29 = 233, which is U+00E9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() == 0) return true;
    Log::Error(std::string("Text: the font library could not start: ") + TTF_GetError());
    return false;
}

std::optional<Color> NamedColor(std::string_view name) {
    struct Named {
        const char* name;
        Color c;
    };
    static const Named table[] = {
        {"black", {0, 0, 0, 1}},       {"white", {1, 1, 1, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},    {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},      {"cyan", {0, 1, 1, 1}},          {"aqua", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},     {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"orange", {1, 0.65f, 0, 1}},  {"purple", {0.5f, 0, 0.5f, 1}},  {"brown", {0.65f, 0.16f, 0.16f, 1}},
        {"navy", {0, 0, 0.5f, 1}},     {"maroon", {0.5f, 0, 0, 1}},     {"olive", {0.5f, 0.5f, 0, 1}},
        {"teal", {0, 0.5f, 0.5f, 1}},  {"silver", {0.75f, 0.75f, 0.75f, 1}},
    };
    for (const Named& n : table)
        if (name == n.name) return n.c;
    return std::nullopt;
}

std::optional<Color> ParseColor(std::string_view v) {
    // Strips one matching pair of quotes, as in color="red"; the size test keeps a lone quote
    // character from counting as both ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    if (v.empty()) return std::nullopt;
    if (v[0] != '#') return NamedColor(v);
    v.remove_prefix(1);
    // Takes RRGGBB or RRGGBBAA, with alpha staying 1 for the short form. For #ff8000 the channels
    // are 1, 128 / 255 = 0.502, 0 and 1; a three-digit form is rejected.
    if (v.size() != 6 && v.size() != 8) return std::nullopt;
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size() / 2; ++i) {
        int value = 0;
        for (size_t k = 0; k < 2; ++k) {
            char c = v[i * 2 + k];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return std::nullopt;
            value = value * 16 + d;
        }
        ch[i] = value / 255.0f;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
}

}  // namespace

// ---- Font ----

struct Font::Face {
    int size = 0;
    bool bold = false, italic = false;
    TTF_Font* ttf = nullptr;
    // Set when the font file could not be opened. The face stays in the list, so later lookups
    // fail quickly instead of trying the file again.
    bool failed = false;
    Metrics metrics;
    // Entries are not erased while the face lives, and an unordered_map keeps element addresses
    // across a rehash. Layout relies on this, holding pointers to these glyphs while more are
    // added.
    std::unordered_map<char32_t, Glyph> glyphs;
    std::shared_ptr<Texture2D> atlas;
    // The next free spot and the tallest glyph of the current row. Starting at 1 leaves an empty
    // texel along the atlas edge.
    int penX = 1, penY = 1, rowHeight = 0;
    bool atlasDirty = false;
};

Font::Font(std::string regularFile, std::string boldFile) : m_regular(std::move(regularFile)), m_bold(std::move(boldFile)) {}

Font::~Font() {
    for (auto& f : m_faces)
        if (f->ttf && TTF_WasInit()) TTF_CloseFont(f->ttf);
}

const std::shared_ptr<Font>& Font::Default() {
    static const std::shared_ptr<Font> font = [] {
        // Nothing is opened here; a missing file shows up as a logged error at the first FaceFor
        // call.
        auto f = std::make_shared<Font>("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
        f->SetName("DejaVuSans");
        return f;
    }();
    return font;
}

Font::Face* Font::FaceFor(int size, bool bold, bool italic) {
    // Clamped before the lookup, so sizes of 512 and above share one face.
    size = std::clamp(size, 1, 512);
    for (auto& f : m_faces)
        if (f->size == size && f->bold == bold && f->italic == italic) return f->failed ? nullptr : f.get();
    auto face = std::make_unique<Face>();
    face->size = size, face->bold = bold, face->italic = italic;
    // Without a usable bold file the regular one is opened, and the style flag below makes SDL_ttf
    // embolden it. With the bold file that flag is left out, or the weight would be applied twice.
    bool useBoldFile = bold && !m_bold.empty() && std::filesystem::exists(m_bold);
    const std::string& file = useBoldFile ? m_bold : m_regular;
    if (EnsureTtf()) face->ttf = TTF_OpenFont(file.c_str(), size);
    if (!face->ttf) {
        face->failed = true;
        // Logged once per font, since each size and style would otherwise repeat the message.
        if (!m_reportedFailure) Log::Error("Text: cannot open the font file " + file + ": " + TTF_GetError());
        m_reportedFailure = true;
        m_faces.push_back(std::move(face));
        return nullptr;
    }
    int style = (italic ? TTF_STYLE_ITALIC : 0) | (bold && !useBoldFile ? TTF_STYLE_BOLD : 0);
    TTF_SetFontStyle(face->ttf, style);
    face->metrics.ascent = static_cast<float>(TTF_FontAscent(face->ttf));
    face->metrics.descent = static_cast<float>(TTF_FontDescent(face->ttf));
    face->metrics.lineHeight = static_cast<float>(TTF_FontLineSkip(face->ttf));
    face->atlas = std::make_shared<Texture2D>(kAtlasStart, kAtlasStart);
    face->atlas->SetWrapMode(TextureWrapMode::Clamp);
    face->atlas->SetName(name() + " atlas " + std::to_string(size));
    m_faces.push_back(std::move(face));
    return m_faces.back().get();
}

const Font::Metrics* Font::MetricsFor(int size, bool bold, bool italic) {
    Face* f = FaceFor(size, bold, italic);
    return f ? &f->metrics : nullptr;
}

// Places glyphs left to right in rows with one texel between neighbours, so filtering does not
// pick up the next glyph. A 20-wide glyph at x = 1 moves the pen to 22. When the rows are full the
// atlas doubles and the loop tries again; false means it is already at its largest size.
bool Font::Pack(Face& face, int w, int h, int& x, int& y) {
    for (;;) {
        int size = face.atlas->width();
        if (face.penX + w + 1 > size) {
            face.penX = 1;
            face.penY += face.rowHeight + 1;
            face.rowHeight = 0;
        }
        // The width is tested again, because a glyph wider than the whole atlas does not fit even
        // at the start of a row.
        if (face.penY + h + 1 <= size && w + 2 <= size) {
            x = face.penX, y = face.penY;
            face.penX += w + 1;
            face.rowHeight = std::max(face.rowHeight, h);
            return true;
        }
        if (size * 2 > kAtlasMax) return false;
        // Enlarge in place (the texture object stays the same), keeping the packed glyphs.
        std::vector<Color32> old = face.atlas->GetPixels32();
        face.atlas->Reinitialize(size * 2, size * 2);
        // The old pixels return to the same texel positions, so the pen stays valid and the
        // coordinates merely need scaling: texel 64 was 0.25 of 256 and is 0.125 of 512.
        face.atlas->SetPixels32(0, 0, size, size, old);
        float f = 0.5f;
        for (auto& [cp, g] : face.glyphs) g.uv = {g.uv.x * f, g.uv.y * f, g.uv.width * f, g.uv.height * f};
        face.atlasDirty = true;
        // Tells each Text using this font that its built mesh holds outdated coordinates.
        ++m_version;
    }
}

// Returns false only when the metrics cannot be read, which makes GlyphFor fall back. A blank, a
// failed surface or a full atlas still returns true with the advance set, so the pen moves on and
// nothing is drawn.
bool Font::Rasterize(Face& face, char32_t cp, Glyph& out) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(face.ttf, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
    out.advance = static_cast<float>(advance);
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(face.ttf, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    if (!raw) return true;  // nothing to draw (a blank)
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return true;
    // The ink's box in the surface (rows from the top).
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    // RGBA32 fixes the byte order in memory, so alpha is byte 3 on any platform; rows are stepped
    // by pitch, which may exceed four times the width.
    auto alphaAt = [s](int x, int y) { return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]; };
    // Trimming to the inked pixels saves atlas room. If no pixel has alpha, x1 stays -1 and the
    // glyph counts as blank.
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 >= x0) {
        int w = x1 - x0 + 1, h = y1 - y0 + 1, ax = 0, ay = 0;
        if (Pack(face, w, h, ax, ay)) {
            std::vector<Color32> px(static_cast<size_t>(w) * h);
            for (int y = 0; y < h; ++y)  // atlas rows count up: the ink's bottom row first
                for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = {255, 255, 255, alphaAt(x0 + x, y1 - y)};
            face.atlas->SetPixels32(ax, ay, w, h, px);
            face.atlasDirty = true;
            // Read after Pack, which may have enlarged the atlas. This glyph is not in the face's
            // map yet, so Pack's rescaling would not reach it.
            float size = static_cast<float>(face.atlas->width());
            // The surface's top row is the font's ascent above the baseline; its left column the
            // pen, moved left for glyphs that reach behind it.
            float left = static_cast<float>(std::min(0, minx) + x0);
            // With an ascent of 12 and first ink in row 3, the top lies 9 above the baseline; an
            // ink height of 9 then puts the bottom on the baseline.
            float top = face.metrics.ascent - static_cast<float>(y0);
            out.box = {left, top - static_cast<float>(h), static_cast<float>(w), static_cast<float>(h)};
            out.uv = {ax / size, ay / size, w / size, h / size};
            out.atlas = face.atlas.get();
            out.drawn = true;
        }
    }
    SDL_FreeSurface(s);
    return true;
}

const Font::Glyph* Font::GlyphFor(char32_t cp, int size, bool bold, bool italic) {
    Face* face = FaceFor(size, bold, italic);
    if (!face) return nullptr;
    auto it = face->glyphs.find(cp);
    if (it != face->glyphs.end()) return &it->second;
    Glyph g;
    if (!Rasterize(*face, cp, g)) {
        // Falls back to the replacement character, or to an empty glyph if that fails too. Either
        // result is cached under cp, so the failure is not repeated for every occurrence.
        if (cp == 0xFFFD || !Rasterize(*face, 0xFFFD, g)) g = Glyph{};
    }
    return &face->glyphs.emplace(cp, g).first->second;
}

void Font::ApplyAtlases() {
    for (auto& f : m_faces)
        if (f->atlasDirty && f->atlas) {
            f->atlas->Apply(false, false);
            f->atlasDirty = false;
        }
}

// ---- Text ----

struct Text::Run {
    std::u32string chars;
    int size = 14;
    bool bold = false, italic = false;
    Color color;
};

struct Text::Line {
    struct Placed {
        // Points into the face's glyph map, so coordinates rescaled by a growth during layout are
        // seen when the quads are made.
        const Font::Glyph* glyph;
        float x;
        Color color;
    };
    std::vector<Placed> glyphs;
    float width = 0;      // without trailing blanks
    float height = 0;     // line advance
    float ascent = 0;
};

Text::Text() { SetColor({0.196f, 0.196f, 0.196f, 1}); }

void Text::Bind(ClassBinder<Text>& c) {
    c.property("text", &Text::text, &Text::SetText)
        .property("font", &Text::font, &Text::SetFont)
        .property("fontSize", &Text::fontSize, &Text::SetFontSize)
        .property("fontStyle", &Text::fontStyle, &Text::SetFontStyle)
        .property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing)
        .property("alignment", &Text::alignment, &Text::SetAlignment)
        .property("supportRichText", &Text::supportRichText, &Text::SetSupportRichText)
        .property("horizontalOverflow", &Text::horizontalOverflow, &Text::SetHorizontalOverflow)
        .property("verticalOverflow", &Text::verticalOverflow, &Text::SetVerticalOverflow);
}

void Text::Changed() {
    // A negative width marks the cache as stale; preferredWidth recomputes it on demand.
    m_prefWidth = -1;
    SetVerticesDirty();
}

void Text::SetText(std::string text) {
    // Setting the same text again costs no layout or mesh rebuild.
    if (text == m_text) return;
    m_text = std::move(text);
    Changed();
}
void Text::SetFont(std::shared_ptr<Font> font) { m_font = std::move(font), Changed(); }
void Text::SetFontSize(int size) { m_fontSize = std::max(1, size), Changed(); }
void Text::SetFontStyle(FontStyle style) { m_fontStyle = style, Changed(); }
void Text::SetLineSpacing(float spacing) { m_lineSpacing = spacing, Changed(); }
void Text::SetAlignment(TextAnchor a) { m_alignment = a, Changed(); }
void Text::SetSupportRichText(bool on) { m_richText = on, Changed(); }
void Text::SetHorizontalOverflow(HorizontalWrapMode m) { m_hOverflow = m, Changed(); }
void Text::SetVerticalOverflow(VerticalWrapMode m) { m_vOverflow = m, Changed(); }

// The glyph quads choose their own atlas in OnPopulateMesh, because runs of different size or
// style live in different textures.
Texture* Text::mainTexture() const { return Texture2D::whiteTexture().get(); }

bool Text::IsDirty() const {
    const Font* f = Alive(m_font) ? m_font.get() : Font::Default().get();
    // The version belongs to the font, so a growth caused by one Text also makes the others using
    // that font rebuild.
    return Graphic::IsDirty() || f->atlasVersion() != m_builtAtlasVersion;
}

// Splits the text into runs of equal style. Colours and sizes are stacks, and bold and italic are
// counters, so nested tags unwind properly: in <b><b>x</b>y</b> the y is still bold. Unknown or
// malformed tags stay in the text as typed.
std::vector<Text::Run> Text::Parse() const {
    std::u32string all = DecodeUtf8(m_text);
    Run base;
    base.size = m_fontSize;
    base.bold = m_fontStyle == FontStyle::Bold || m_fontStyle == FontStyle::BoldAndItalic;
    base.italic = m_fontStyle == FontStyle::Italic || m_fontStyle == FontStyle::BoldAndItalic;
    base.color = color();
    std::vector<Run> runs{base};
    if (!m_richText) {
        runs[0].chars = all;
        return runs;
    }
    std::vector<Color> colors;
    std::vector<int> sizes;
    int bold = 0, italic = 0;
    auto style = [&] {
        Run r;
        r.size = sizes.empty() ? base.size : sizes.back();
        r.bold = base.bold || bold > 0;
        r.italic = base.italic || italic > 0;
        // The tag's alpha is multiplied by the component's, so fading the whole text also fades
        // coloured parts.
        r.color = colors.empty() ? base.color : colors.back() * Color{1, 1, 1, base.color.a};
        // Reuses a run that has no characters yet, so adjacent tags such as <b><i> leave no empty
        // run between them.
        if (runs.back().chars.empty()) runs.back() = r;
        else runs.push_back(r);
    };
    size_t i = 0;
    while (i < all.size()) {
        if (all[i] == U'<') {
            size_t close = all.find(U'>', i);
            if (close != std::u32string::npos) {
                std::string tag;
                bool ascii = true;
                for (size_t k = i + 1; k < close; ++k) {
                    if (all[k] > 127) ascii = false;
                    tag.push_back(static_cast<char>(all[k]));
                }
                bool known = ascii;
                if (known) {
                    if (tag == "b") ++bold;
                    else if (tag == "/b") bold = std::max(0, bold - 1);
                    else if (tag == "i") ++italic;
                    else if (tag == "/i") italic = std::max(0, italic - 1);
                    else if (tag == "/color") { if (!colors.empty()) colors.pop_back(); }
                    else if (tag == "/size") { if (!sizes.empty()) sizes.pop_back(); }
                    else if (tag.rfind("color=", 0) == 0) {
                        auto c = ParseColor(std::string_view(tag).substr(6));
                        if (c) colors.push_back(*c);
                        else known = false;
                    } else if (tag.rfind("size=", 0) == 0) {
                        char* end = nullptr;
                        std::string v = tag.substr(5);
                        long n = std::strtol(v.c_str(), &end, 10);
                        // The whole value must be a positive number: 20 is accepted and 20px is
                        // not. The cap matches FaceFor's largest size.
                        if (end != v.c_str() && *end == 0 && n > 0) sizes.push_back(static_cast<int>(std::min(n, 512L)));
                        else known = false;
                    } else {
                        known = false;
                    }
                }
                if (known) {
                    style();
                    i = close + 1;
                    continue;
                }
            }
        }
        // Reached for ordinary characters and for a < that opens no known tag; just that one
        // character is consumed, so a later tag is still found.
        runs.back().chars.push_back(all[i]);
        ++i;
    }
    return runs;
}

// Places glyphs along a pen and breaks at newlines and at maxWidth. With a width of 50 and
// advances of 10, "aaa bbb" overflows at the second b: breakAt is 4, so the first b moves from x =
// 40 to 0, the pen drops from 50 to 10, and the second b follows there. The first line's width is
// 30, without the blank.
std::vector<Text::Line> Text::Lay(const std::vector<Run>& runs, float maxWidth) const {
    Font& font = Alive(m_font) ? *m_font : *Font::Default();
    std::vector<Line> lines(1);
    float pen = 0;
    size_t breakAt = SIZE_MAX;  // index in the line's glyphs after the last blank
    float baseHeight = 0;
    if (const Font::Metrics* m = font.MetricsFor(m_fontSize, false, false)) baseHeight = m->lineHeight;
    auto finish = [&](Line& l) {
        l.width = 0;
        for (const auto& p : l.glyphs)
            if (p.glyph->drawn) l.width = std::max(l.width, p.x + p.glyph->advance);
        // A line without any glyphs takes the height of the component's own font size, so empty
        // lines still use space; the ascent is estimated, 16 for a height of 20.
        if (l.height <= 0) l.height = baseHeight, l.ascent = baseHeight * 0.8f;
    };
    for (const Run& run : runs) {
        const Font::Metrics* m = font.MetricsFor(run.size, run.bold, run.italic);
        if (!m) continue;
        for (char32_t cp : run.chars) {
            if (cp == U'\r') continue;
            if (cp == U'\n') {
                finish(lines.back());
                lines.emplace_back();
                pen = 0, breakAt = SIZE_MAX;
                continue;
            }
            const Font::Glyph* g = font.GlyphFor(cp, run.size, run.bold, run.italic);
            if (!g) continue;
            Line* line = &lines.back();
            bool blank = cp == U' ' || cp == U'\t';
            // Blanks do not wrap but hang past the edge. A character wider than the whole line
            // still goes on an empty line, and the small tolerance absorbs rounding in the summed
            // advances.
            if (!blank && pen + g->advance > maxWidth + 0.01f && !line->glyphs.empty()) {
                // Wrap: the word since the last blank moves down, or this character alone.
                Line next;
                // When breakAt equals the glyph count, the overflowing character starts a word
                // right after a blank, so there is nothing to move and the pen returns to 0.
                if (breakAt != SIZE_MAX && breakAt < line->glyphs.size()) {
                    float shift = line->glyphs[breakAt].x;
                    for (size_t k = breakAt; k < line->glyphs.size(); ++k) {
                        auto p = line->glyphs[k];
                        p.x -= shift;
                        next.glyphs.push_back(p);
                    }
                    line->glyphs.resize(breakAt);
                    pen -= shift;
                } else {
                    pen = 0;
                }
                finish(*line);
                lines.push_back(std::move(next));
                line = &lines.back();
                breakAt = SIZE_MAX;
            }
            line->height = std::max(line->height, m->lineHeight);
            line->ascent = std::max(line->ascent, m->ascent);
            line->glyphs.push_back({g, pen, run.color});
            pen += g->advance;
            if (blank) breakAt = line->glyphs.size();
        }
    }
    finish(lines.back());
    // Lines that were wrapped keep the height of the runs they still hold.
    return lines;
}

float Text::preferredWidth() const {
    if (m_prefWidth < 0) {
        float w = 0;
        // The huge limit turns wrapping off, so only newlines split the text.
        for (const Line& l : Lay(Parse(), 1e9f)) w = std::max(w, l.width);
        m_prefWidth = w;
    }
    return m_prefWidth;
}

float Text::preferredHeight() const {
    // Not cached like the width: the result depends on the rectangle, which can change without a
    // call to Changed.
    float maxWidth = m_hOverflow == HorizontalWrapMode::Wrap ? rectTransform().rect().width : 1e9f;
    float h = 0;
    for (const Line& l : Lay(Parse(), maxWidth)) h += l.height * m_lineSpacing;
    return h;
}

void Text::Rebuild() {
    Font& font = Alive(m_font) ? *m_font : *Font::Default();
    // Filling may enlarge an atlas, which moves the glyphs placed before it: fill again then.
    for (int tries = 0; tries < 4; ++tries) {
        uint64_t before = font.atlasVersion();
        SetVerticesDirty();
        Graphic::Rebuild();
        if (font.atlasVersion() == before) break;
    }
    // After filling, so glyphs added by the passes are applied together; glyphs rasterised earlier
    // by a measurement are picked up here too.
    font.ApplyAtlases();
    m_builtAtlasVersion = font.atlasVersion();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    m_lineCount = 0;
    if (m_text.empty()) return;
    Rect r = PixelAdjustedRect();
    float maxWidth = m_hOverflow == HorizontalWrapMode::Wrap ? r.width : 1e9f;
    std::vector<Line> lines = Lay(Parse(), maxWidth);
    // Whole lines only: those that do not fit below the rectangle are left out when truncating.
    float total = 0;
    size_t shown = 0;
    for (const Line& l : lines) {
        // Spacing scales the step to a following line, not the first line's height. Truncating
        // lines of 20 in a height of 50 with spacing 1 shows two, since 60 exceeds 50.5; if the
        // first does not fit, nothing is shown.
        float h = l.height * (shown == 0 ? 1 : m_lineSpacing);
        if (m_vOverflow == VerticalWrapMode::Truncate && total + h > r.height + 0.5f) break;
        total += h;
        ++shown;
    }
    int a = static_cast<int>(m_alignment);
    // Relies on the anchors being numbered row by row, three per row from the top left. Value 5
    // gives alignX 1 and alignY 0.5: right, middle.
    float alignX = (a % 3) * 0.5f, alignY = (a / 3) * 0.5f;
    // Overflowing text makes the difference negative: a height of 50 with a total of 80, centred,
    // starts 15 above the rectangle and spills equally at both ends.
    float top = r.yMax() - (r.height - total) * alignY;
    float baseline = top;
    for (size_t i = 0; i < shown; ++i) {
        const Line& l = lines[i];
        baseline -= i == 0 ? l.ascent : l.height * m_lineSpacing;
        // Rounding the line's origin to whole units, and not each glyph, keeps the spacing within
        // the line as laid out.
        float x0 = std::round(r.xMin() + (r.width - l.width) * alignX);
        float y = std::round(baseline);
        for (const auto& p : l.glyphs) {
            const Font::Glyph& g = *p.glyph;
            if (!g.drawn) continue;
            Rect q{x0 + p.x + g.box.x, y + g.box.y, g.box.width, g.box.height};
            vh.SetTexture(g.atlas);
            UIVertex v[4] = {{{q.xMin(), q.yMin(), 0}, {g.uv.xMin(), g.uv.yMin()}, p.color},
                             {{q.xMin(), q.yMax(), 0}, {g.uv.xMin(), g.uv.yMax()}, p.color},
                             {{q.xMax(), q.yMax(), 0}, {g.uv.xMax(), g.uv.yMax()}, p.color},
                             {{q.xMax(), q.yMin(), 0}, {g.uv.xMax(), g.uv.yMin()}, p.color}};
            vh.AddQuad(v);
        }
    }
    m_lineCount = static_cast<int>(shown);
}

}  // namespace engine
