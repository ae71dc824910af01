// PNG and JPEG decoding and encoding (SDL2_image; plain PNGs are read by png_reader.h). Pixels are
// stored bottom row first, as the textures and GL keep them (y grows upward).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  // width * height, bottom row first
};

// Decodes PNG or JPEG bytes; nothing when the bytes are not a picture.
std::optional<PixelImage> DecodeImage(std::string_view bytes);
// Encodes as PNG (lossless, with alpha) or JPEG (quality 1..100, no alpha); empty on failure.
std::string EncodePng(const PixelImage& image);
std::string EncodeJpeg(const PixelImage& image, int quality);

}  // namespace engine
