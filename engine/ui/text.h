// Text on the UI canvas, drawn from glyph atlases of TrueType fonts (the DejaVu Sans family by
// default, "Fonts/..." .ttf resources otherwise).
//
// Text is UTF-8; lengths count code points. With rich text the tags <color=#rrggbb[aa]>,
// <color=name>, <size=n>, <b> and <i> (and their closing forms) style the characters between them
// and are not drawn; an unknown or broken tag is drawn as it is written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/data/asset.h"
#include "engine/ui/graphic.h"

namespace engine {

class Texture2D;

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
// Where a block sits in its rectangle.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

template <>
struct EnumNames<FontStyle> {
    static constexpr std::array names{"Normal", "Bold", "Italic", "BoldAndItalic"};
};
template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array names{"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                      "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};
template <>
struct EnumNames<HorizontalWrapMode> {
    static constexpr std::array names{"Wrap", "Overflow"};
};
template <>
struct EnumNames<VerticalWrapMode> {
    static constexpr std::array names{"Truncate", "Overflow"};
};

// A TrueType font: a regular file and, when there is one, a bold file. Italic is slanted by the
// rasterizer.
class Font : public Asset {
public:
    Font(std::string regularFile, std::string boldFile);
    // DejaVu Sans (and Bold), shared by the process.
    static const std::shared_ptr<Font>& Default();

    const std::string& regularFile() const { return m_regular; }
    const std::string& boldFile() const { return m_bold; }

    // One glyph as laid out and drawn (pixels at the requested size; y up from the baseline).
    struct Glyph {
        float advance = 0;
        Rect box;          // the drawn quad relative to the pen on the baseline
        Rect uv;           // in the atlas
        Texture2D* atlas = nullptr;
        bool drawn = false;  // false for blanks
    };
    struct Metrics {
        float ascent = 0;
        float descent = 0;  // negative
        float lineHeight = 0;
    };
    // Nothing when the font file cannot be opened (logged once).
    const Metrics* MetricsFor(int size, bool bold, bool italic);
    const Glyph* GlyphFor(char32_t codePoint, int size, bool bold, bool italic);
    // Grows whenever an atlas was enlarged; meshes made before it must be made again.
    uint64_t atlasVersion() const { return m_version; }
    // Uploads the glyphs added since the last call.
    void ApplyAtlases();

    ~Font() override;

private:
    struct Face;
    Face* FaceFor(int size, bool bold, bool italic);
    bool Rasterize(Face& face, char32_t codePoint, Glyph& out);
    bool Pack(Face& face, int w, int h, int& x, int& y);
    std::string m_regular;
    std::string m_bold;
    std::vector<std::unique_ptr<Face>> m_faces;
    uint64_t m_version = 1;
    bool m_reportedFailure = false;
};

class Text : public Graphic {
public:
    Text();

    const std::string& text() const { return m_text; }
    void SetText(std::string text);
    const std::shared_ptr<Font>& font() const { return m_font; }
    void SetFont(std::shared_ptr<Font> font);
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return m_fontStyle; }
    void SetFontStyle(FontStyle style);
    float lineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing);
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor a);
    bool supportRichText() const { return m_richText; }
    void SetSupportRichText(bool on);
    HorizontalWrapMode horizontalOverflow() const { return m_hOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return m_vOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);

    // Width of the longest line without wrapping, and height of the text wrapped in the present
    // width (canvas units).
    float preferredWidth() const override;
    float preferredHeight() const override;
    // Lines drawn at the last fill.
    int lineCount() const { return m_lineCount; }

    Texture* mainTexture() const override;
    bool IsDirty() const override;
    void Rebuild() override;

    static void Bind(ClassBinder<Text>& c);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    struct Run;
    struct Line;
    std::vector<Run> Parse() const;
    std::vector<Line> Lay(const std::vector<Run>& runs, float maxWidth) const;
    void Changed();

    std::string m_text;
    std::shared_ptr<Font> m_font;
    int m_fontSize = 14;
    FontStyle m_fontStyle = FontStyle::Normal;
    float m_lineSpacing = 1;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_richText = true;
    HorizontalWrapMode m_hOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_vOverflow = VerticalWrapMode::Truncate;
    uint64_t m_builtAtlasVersion = 0;
    int m_lineCount = 0;
    mutable float m_prefWidth = -1;  // cached; -1 when unknown
};

}  // namespace engine
