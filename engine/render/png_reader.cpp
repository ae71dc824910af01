/*
 * Decodes the common kind of PNG, 8-bit RGB or RGBA without interlacing, straight into a picture
 * whose first row is the bottom one. ReadPlainPng walks the chunks, checks each checksum and joins
 * the compressed data, then inflates it in one go and undoes the row filters from the top down,
 * since a row may depend on the one above. Anything damaged or outside this plain kind gives
 * nullopt, so the caller cannot tell the two apart from the result.
 */
#include "engine/render/png_reader.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace engine {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint32_t kMaxSide = 1'000'000;          // libpng's own limit
// The side limit alone would let a small file claim a million by a million pixels, about 4 TB as
// RGBA; this cap of 1 GiB stops that before the buffer is allocated.
constexpr uint64_t kMaxRawBytes = uint64_t{1} << 30;

uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool IsType(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Chunks that change no pixel as the general decoder reads them.
bool IsHarmlessChunk(const unsigned char* type) {
    for (const char* name : {"tEXt", "zTXt", "iTXt", "tIME", "pHYs"})
        if (IsType(type, name)) return true;
    return false;
}

struct Header {
    uint32_t width = 0, height = 0;
    // Also the bytes per pixel, since each channel has 8 bits.
    int channels = 0;  // 4 (RGBA) or 3 (RGB)
};

std::optional<Header> ReadHeader(const unsigned char* data, uint32_t length) {
    if (length != 13) return std::nullopt;
    Header h{BigEndian32(data), BigEndian32(data + 4), 0};
    const int depth = data[8], colour = data[9];
    // The last three bytes are the compression, filter and interlace methods. Interlaced pictures
    // store their rows in another order, which the row loop below does not handle.
    if (depth != 8 || (colour != 6 && colour != 2) || data[10] != 0 || data[11] != 0 || data[12] != 0) return std::nullopt;
    if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide) return std::nullopt;
    h.channels = colour == 6 ? 4 : 3;
    return h;
}

int Paeth(int a, int b, int c) {
    // Picks the neighbour nearest to left + up - upper left, with ties going to left, then up. For
    // a = 10, b = 20, c = 15, p is 15 and the distances are 5, 5 and 0, so c is chosen.
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// row[x] += up[x] for every byte, sixteen at a time: the filter most rows of a picture use. The
// two rows lie apart in the buffer, which the compiler cannot see, so it leaves the plain loop as it is.
void AddRowAbove(unsigned char* row, const unsigned char* up, size_t n) {
    using Bytes16 = unsigned char __attribute__((vector_size(16)));
    size_t x = 0;
    for (; x + 16 <= n; x += 16) {
        Bytes16 a, b;
        std::memcpy(&a, row + x, 16);
        std::memcpy(&b, up + x, 16);
        a += b;
        std::memcpy(row + x, &a, 16);
    }
    for (; x < n; ++x) row[x] = static_cast<unsigned char>(row[x] + up[x]);
}

// Undoes the row's filter in place; `up` is the row above, already unfiltered (zeros for the first).
bool Unfilter(int filter, unsigned char* row, const unsigned char* up, size_t n, size_t bpp) {
    switch (filter) {
        case 0: return true;
        case 1:
            // Must run from left to right, as each byte adds the finished byte one pixel back. The
            // first pixel has no left neighbour and stays as it is.
            for (size_t x = bpp; x < n; ++x) row[x] = static_cast<unsigned char>(row[x] + row[x - bpp]);
            return true;
        case 2: AddRowAbove(row, up, n); return true;
        case 3:
            for (size_t x = 0; x < n; ++x) {
                const int left = x >= bpp ? row[x - bpp] : 0;
                // The sum is taken as int, so it does not wrap at 255: 200 and 100 average to 150.
                // Only the final addition wraps, as the format requires.
                row[x] = static_cast<unsigned char>(row[x] + ((left + up[x]) >> 1));
            }
            return true;
        case 4:
            for (size_t x = 0; x < n; ++x) {
                const int left = x >= bpp ? row[x - bpp] : 0, upLeft = x >= bpp ? up[x - bpp] : 0;
                row[x] = static_cast<unsigned char>(row[x] + Paeth(left, up[x], upLeft));
            }
            return true;
        default: return false;
    }
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

std::optional<PixelImage> ReadPlainPng(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return std::nullopt;

    std::optional<Header> header;
    std::vector<unsigned char> stream;  // the IDAT chunks, joined
    bool ended = false, streamClosed = false;
    for (size_t at = 8; !ended;) {
        // A chunk has 12 bytes besides its body: length, type and checksum, 4 each. The length
        // test below keeps `at` from passing the end, so `size - at` never wraps.
        if (size - at < 12) return std::nullopt;
        const uint32_t length = BigEndian32(data + at);
        if (length > size - at - 12) return std::nullopt;
        const unsigned char* type = data + at + 4;
        const unsigned char* body = type + 4;
        // The checksum covers the type and the body but not the length field.
        if (libdeflate_crc32(0, type, length + 4) != BigEndian32(body + length)) return std::nullopt;
        if (IsType(type, "IHDR")) {
            if (header || !(header = ReadHeader(body, length))) return std::nullopt;
        } else if (!header) {
            return std::nullopt;  // the header comes first
        } else if (IsType(type, "IDAT")) {
            if (streamClosed) return std::nullopt;  // the data chunks follow one another
            stream.insert(stream.end(), body, body + length);
        } else if (IsType(type, "IEND")) {
            ended = true;
        } else if (!IsHarmlessChunk(type)) {
            // Other chunks, such as a palette or transparency, could change the pixels, so the
            // picture is refused rather than decoded wrongly.
            return std::nullopt;
        } else {
            streamClosed = !stream.empty();
        }
        at += 12 + size_t{length};
    }
    if (stream.empty()) return std::nullopt;

    const size_t bpp = static_cast<size_t>(header->channels);
    const size_t rowBytes = header->width * bpp;
    // Each row has one filter byte before its pixels: 100 by 50 in RGB gives 301 * 50 = 15050
    // bytes.
    const uint64_t rawBytes = uint64_t{rowBytes + 1} * header->height;
    if (rawBytes > kMaxRawBytes) return std::nullopt;
    // Not cleared first: the inflater fills every byte or the picture is refused.
    const size_t rawSize = static_cast<size_t>(rawBytes);
    const auto raw = std::make_unique_for_overwrite<unsigned char[]>(rawSize);
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(libdeflate_alloc_decompressor());
    // With a null size pointer, libdeflate also reports an error when the output is shorter than
    // the buffer, so success means every byte was written.
    if (!inflater || libdeflate_zlib_decompress(inflater.get(), stream.data(), stream.size(), raw.get(), rawSize,
                                                nullptr) != LIBDEFLATE_SUCCESS)
        return std::nullopt;  // damaged, or not exactly the picture's size

    PixelImage image;
    image.width = static_cast<int>(header->width);
    image.height = static_cast<int>(header->height);
    image.pixels.resize(size_t{header->width} * header->height);
    const std::vector<unsigned char> zeros(rowBytes, 0);
    for (size_t y = 0; y < header->height; ++y) {
        unsigned char* line = raw.get() + y * (rowBytes + 1);
        // Going back rowBytes from this row's filter byte lands on the first pixel byte of the row
        // above, past its own filter byte.
        const unsigned char* up = y == 0 ? zeros.data() : line - rowBytes;
        if (!Unfilter(line[0], line + 1, up, rowBytes, bpp)) return std::nullopt;
        // PNG rows run from the top down and the image's from the bottom up: with height 3, row 0
        // goes to row 2.
        Color32* out = image.pixels.data() + (header->height - 1 - y) * header->width;
        if (bpp == 4) {
            std::memcpy(out, line + 1, rowBytes);
        } else {
            for (size_t x = 0; x < header->width; ++x)
                out[x] = Color32{line[1 + 3 * x], line[2 + 3 * x], line[3 + 3 * x], 255};
        }
    }
    return image;
}

}  // namespace engine
