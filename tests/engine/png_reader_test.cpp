// The fast plain-PNG reader against the general decoder: every row filter, both colour types, odd
// sizes and split data chunks read to the same pixels; other kinds of PNG are left to the general
// decoder, and damaged files are refused.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/render/image_codec.h"
#include "engine/render/png_reader.h"

namespace enginetest {
namespace {

using engine::Color32;
using engine::PixelImage;

void Put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void PutChunk(std::string& out, const char* type, const std::string& body) {
    Put32(out, static_cast<uint32_t>(body.size()));
    std::string typed = std::string(type, 4) + body;
    out += typed;
    Put32(out, libdeflate_crc32(0, typed.data(), typed.size()));
}

struct PngSpec {
    int width = 7, height = 6;
    int colour = 6;                  // 6 RGBA, 2 RGB, 3 palette
    int idatParts = 1;               // the compressed stream split over this many chunks
    std::string extraChunk;          // the type of an ancillary chunk written before the data
};

// A PNG whose rows carry random bytes under filters 0..4 in turn (any bytes are valid rows); odd
// rows keep to small values, so that the predictors' ties and wrap-arounds come up.
std::string MakePng(const PngSpec& s) {
    const int channels = s.colour == 6 ? 4 : s.colour == 2 ? 3 : 1;
    std::mt19937 random(s.width * 31 + s.height * 7 + s.colour);
    std::string raw;
    for (int y = 0; y < s.height; ++y) {
        raw.push_back(static_cast<char>(y % 5));
        for (int i = 0; i < s.width * channels; ++i)
            raw.push_back(static_cast<char>(s.colour == 3 || y % 2 ? random() % 4 : random() % 256));
    }
    std::string z(libdeflate_zlib_compress_bound(nullptr, raw.size()), '\0');
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    z.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), z.data(), z.size()));
    libdeflate_free_compressor(c);

    std::string png("\x89PNG\r\n\x1a\n", 8), ihdr;
    Put32(ihdr, static_cast<uint32_t>(s.width));
    Put32(ihdr, static_cast<uint32_t>(s.height));
    ihdr += std::string{8, static_cast<char>(s.colour), 0, 0, 0};
    PutChunk(png, "IHDR", ihdr);
    if (s.colour == 3) PutChunk(png, "PLTE", std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90\xa0\xb0\xc0", 12));
    if (s.extraChunk == "gAMA") PutChunk(png, "gAMA", std::string("\x00\x00\xb1\x8f", 4));
    if (s.extraChunk == "tEXt") PutChunk(png, "tEXt", std::string("Comment\0made here", 17));
    const size_t part = z.size() / s.idatParts + 1;
    for (size_t at = 0; at < z.size(); at += part) PutChunk(png, "IDAT", z.substr(at, part));
    PutChunk(png, "IEND", "");
    return png;
}

// What the general decoder makes of the bytes, bottom row first.
std::vector<Color32> Reference(const std::string& png) {
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::vector<Color32> out(static_cast<size_t>(rgba->w) * rgba->h);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(rgba->h - 1 - y) * rgba->w,
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch, rgba->w * 4u);
    SDL_FreeSurface(rgba);
    return out;
}

TEST(PngReader, ReadsPlainPicturesAsTheGeneralDecoderDoes) {
    const PngSpec cases[] = {
        {7, 6, 6, 1, ""},  {7, 6, 2, 1, ""},  {1, 10, 6, 1, ""}, {1, 10, 2, 1, ""},
        {33, 5, 6, 4, ""}, {64, 20, 2, 3, "tEXt"},
    };
    for (const PngSpec& s : cases) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " colour " + std::to_string(s.colour));
        const std::string png = MakePng(s);
        const std::vector<Color32> expected = Reference(png);
        ASSERT_EQ(expected.size(), static_cast<size_t>(s.width * s.height));
        auto plain = engine::ReadPlainPng(png);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->width, s.width);
        EXPECT_EQ(plain->height, s.height);
        EXPECT_EQ(plain->pixels, expected);
    }
}

TEST(PngReader, LeavesOtherKindsToTheGeneralDecoder) {
    for (const PngSpec& s : {PngSpec{9, 4, 3, 1, ""}, PngSpec{9, 4, 6, 1, "gAMA"}}) {
        const std::string png = MakePng(s);
        EXPECT_FALSE(engine::ReadPlainPng(png)) << "colour " << s.colour << " " << s.extraChunk;
        auto decoded = engine::DecodeImage(png);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->pixels, Reference(png));
    }
}

TEST(PngReader, RefusesDamagedFiles) {
    const std::string good = MakePng({12, 8, 6, 2, ""});
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x40;  // inside the data: its checksum no longer holds
    const std::string cases[] = {good.substr(0, good.size() - 20), flipped, good.substr(0, 8), std::string()};
    for (const std::string& png : cases) {
        EXPECT_FALSE(engine::ReadPlainPng(png)) << png.size() << " bytes";
        EXPECT_FALSE(engine::DecodeImage(png)) << png.size() << " bytes";
    }
}

}  // namespace
}  // namespace enginetest
