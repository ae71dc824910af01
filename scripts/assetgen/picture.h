// Placeholder pictures: a filled, outlined shape with its label, drawn in memory (no window) and
// saved as PNG; sprite sheets composed from such frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/assetgen/atlas.h"
#include "scripts/assetgen/manifest.h"

namespace assetgen {

// Straight-alpha RGBA pixels, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
    Rgba At(int x, int y) const;
    // Draws `src` over this image with its top-left corner at (x, y).
    void Composite(const Image& src, int x, int y);
};

// The shape alone, anti-aliased, its outline drawn inside its edge.
Image DrawShape(const PictureStyle& style);

// The DejaVu Sans face that labels are written in.
class LabelFont {
public:
    // Opens the font file; ok() tells whether it could.
    explicit LabelFont(const std::filesystem::path& file);
    ~LabelFont();
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;

    bool ok() const { return m_font != nullptr; }
    const std::string& error() const { return m_error; }
    // Writes the label as large as fits the shape's middle, in a colour that stands out from it.
    void DrawLabel(Image& image, const PictureStyle& style);

private:
    void* m_font = nullptr;  // TTF_Font
    bool m_ttfStarted = false;
    std::string m_error;
};

// The usual places of the label font on this kind of machine.
std::filesystem::path FindLabelFont();

// The shape and, when a font is given, its label.
Image DrawPicture(const PictureStyle& style, LabelFont* font);

// The frames drawn into their places of the layout on a transparent sheet.
Image ComposeSheet(const AtlasLayout& layout, const std::vector<Image>& frames);

// PNG bytes of the image; empty with `error` set when it cannot be encoded.
std::string EncodePng(const Image& image, std::string& error);

// The same bytes, last byte first.
std::string ReversedBytes(std::string_view bytes);

}  // namespace assetgen
