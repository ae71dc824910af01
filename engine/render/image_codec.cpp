/*
 * Converts between encoded picture bytes and PixelImage, whose rows run bottom first while the
 * file formats run top first, so both directions flip the rows. Decoding tries the plain PNG
 * reader and then SDL_image; encoding copies the pixels into an SDL surface and lets SDL_image
 * write through a stream that appends to a string. Failures come back as an empty optional or an
 * empty string.
 */
#include "engine/render/image_codec.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <memory>

#include "engine/core/log.h"
#include "engine/render/png_reader.h"

namespace engine {

namespace {

// Lets a surface be freed on each return path, early failures included.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// An SDL stream that appends what is written to a string.
SDL_RWops* OpenStringWriter(std::string& out) {
    // The stream only points at `out`, so the string must outlive it. Closing frees the stream but
    // leaves the string alone.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->hidden.unknown.data2 = nullptr;
    rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size()); };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        // Only telling the position is needed by the encoders.
        auto* s = static_cast<std::string*>(c->hidden.unknown.data1);
        // Writing only appends, so the current position and the end are both the string's size.
        // Other seeks fail with -1.
        if (whence == RW_SEEK_CUR && offset == 0) return static_cast<Sint64>(s->size());
        if (whence == RW_SEEK_END && offset == 0) return static_cast<Sint64>(s->size());
        return -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t num) -> size_t {
        static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(data), size * num);
        // SDL counts objects, not bytes, so returning `num` reports a complete write.
        return num;
    };
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

// A surface of the image, top row first as the file formats want it.
SurfacePtr ToSurface(const PixelImage& image) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return s;
    for (int y = 0; y < image.height; ++y) {
        // With 3 rows, surface row 0 takes image row 2 and row 2 takes row 0. Rows are copied one
        // by one because the surface's pitch may be wider than width * 4 bytes.
        const Color32* src = image.pixels.data() + static_cast<size_t>(image.height - 1 - y) * image.width;
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, src,
                    static_cast<size_t>(image.width) * 4);
    }
    return s;
}

// The size check matters as much as the positive sides: ToSurface copies whole rows by width and
// height and would read past a shorter vector.
bool ValidImage(const PixelImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
}

}  // namespace

std::optional<PixelImage> DecodeImage(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    // An empty result here is no error yet; SDL_image still gets its try at the same bytes.
    if (auto plain = ReadPlainPng(bytes)) return plain;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    // The 1 makes SDL_image close the stream whether or not loading succeeds, so it is not closed
    // here.
    SurfacePtr loaded(IMG_Load_RW(rw, 1));
    if (!loaded) return std::nullopt;
    // Brings palette, RGB and other layouts to four bytes per pixel, which the row copies below
    // rely on.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return std::nullopt;
    PixelImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::memcpy(image.pixels.data() + static_cast<size_t>(image.height - 1 - y) * image.width, src,
                    static_cast<size_t>(image.width) * 4);
    }
    return image;
}

std::string EncodePng(const PixelImage& image) {
    std::string out;
    if (!ValidImage(image)) return out;
    SurfacePtr s = ToSurface(image);
    SDL_RWops* rw = s ? OpenStringWriter(out) : nullptr;
    // The 1 hands the stream over to be closed. A missing surface also ends up here, as it leaves
    // `rw` null.
    if (!rw || IMG_SavePNG_RW(s.get(), rw, 1) != 0) {
        Log::Error(std::string("PNG encoding failed: ") + SDL_GetError());
        // The encoder may have appended part of a file before failing; clearing keeps the promise
        // of an empty result.
        out.clear();
    }
    return out;
}

std::string EncodeJpeg(const PixelImage& image, int quality) {
    std::string out;
    if (!ValidImage(image)) return out;
    SurfacePtr s = ToSurface(image);
    SDL_RWops* rw = s ? OpenStringWriter(out) : nullptr;
    // Quality is forced into range rather than refused: 0 becomes 1 and 150 becomes 100.
    if (!rw || IMG_SaveJPG_RW(s.get(), rw, 1, std::clamp(quality, 1, 100)) != 0) {
        Log::Error(std::string("JPEG encoding failed: ") + SDL_GetError());
        out.clear();
    }
    return out;
}

}  // namespace engine
