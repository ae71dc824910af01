// Textures: pictures decoded from PNG/JPEG bytes or made by code (Texture2D), and render
// textures that cameras and immediate-mode drawing paint into (RenderTexture).
//
// Pixels are addressed with y counting upward from the bottom row. A readable texture keeps a copy
// of its pixels that code may read and change (GetPixels/SetPixels, then Apply to upload); a
// non-readable one gives its pixels to the GL device and keeps none. Without a GL device (the
// null back end) every texture keeps its pixels on the CPU, so game logic still sees sizes and,
// where readable, pixels.
#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/data/asset.h"
#include "engine/math.h"
#include "engine/render/image_codec.h"

namespace engine {

class WebRequest;

enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
// Pixel formats callers may ask for; every texture stores 8-bit RGBA.
enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };

template <>
struct EnumNames<TextureWrapMode> {
    static constexpr std::array names{"Repeat", "Clamp", "Mirror"};
};
template <>
struct EnumNames<FilterMode> {
    static constexpr std::array names{"Point", "Bilinear", "Trilinear"};
};

class Texture : public Asset {
public:
    int width() const { return m_width; }
    int height() const { return m_height; }
    Vec2 texelSize() const { return {m_width > 0 ? 1.0f / m_width : 0, m_height > 0 ? 1.0f / m_height : 0}; }
    TextureWrapMode wrapMode() const { return m_wrap; }
    void SetWrapMode(TextureWrapMode mode);
    FilterMode filterMode() const { return m_filter; }
    void SetFilterMode(FilterMode mode);

    // The GL texture, made and filled first when needed; 0 without a GL device or once destroyed.
    virtual GLuint NativeTexture() = 0;
    // Every pixel fully opaque (as far as is known): a picture drawn at full alpha hides what lies
    // behind it.
    virtual bool isOpaque() const { return false; }

protected:
    void ApplySampler();  // on the texture bound to GL_TEXTURE_2D
    int m_width = 0;
    int m_height = 0;
    TextureWrapMode m_wrap = TextureWrapMode::Repeat;
    FilterMode m_filter = FilterMode::Bilinear;
    bool m_samplerDirty = true;
};

class Texture2D : public Texture {
public:
    // A new readable texture of transparent black pixels. Mip chains are not kept (every texture
    // has one level).
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    ~Texture2D() override;

    // Decodes PNG/JPEG bytes into a new texture; nothing (and an error logged) for bad bytes.
    static std::shared_ptr<Texture2D> Decode(std::string_view bytes, bool readable = true, std::string name = {});
    static std::shared_ptr<Texture2D> FromImage(PixelImage image, bool readable = true);
    // A 4 x 4 white texture shared by the whole process (unset texture properties sample it).
    static const std::shared_ptr<Texture2D>& whiteTexture();

    TextureFormat format() const { return m_format; }
    bool isReadable() const { return m_readable; }

    // Replaces size and pixels with the decoded picture; false (texture unchanged) for bad bytes.
    bool LoadImage(std::string_view bytes, bool markNonReadable = false);
    // New size, pixels cleared; false when not readable or the size is not positive.
    bool Reinitialize(int width, int height);

    // Pixel access on readable textures (an error is logged otherwise). Coordinates outside the
    // texture are clamped (or wrapped with Repeat) as sampling would.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    std::vector<Color> GetPixels() const;
    std::vector<Color32> GetPixels32() const;
    void SetPixel(int x, int y, Color color);
    void SetPixels(const std::vector<Color>& colors);
    void SetPixels32(const std::vector<Color32>& colors);
    void SetPixels32(int x, int y, int blockWidth, int blockHeight, const std::vector<Color32>& colors);
    // Uploads the pixels; with makeNoLongerReadable the CPU copy is dropped.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // Copies a rectangle (pixels, y up) of the active render target (the active render texture, or
    // the screen) to (destX, destY) of this readable texture. Call Apply to upload.
    void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps = true);
    // Kept for callers that ask for compressed storage; pictures stay 8-bit RGBA.
    void Compress(bool /*highQuality*/) {}

    // Encodings of a readable texture; empty (and an error logged) otherwise.
    std::string EncodeToPNG() const;
    std::string EncodeToJPG(int quality = 75) const;

    // Frees the GL memory and the pixels at once.
    void Destroy() override;
    GLuint NativeTexture() override;
    bool isOpaque() const override;

    // Direct access to the CPU pixels (bottom row first); for the engine.
    const std::vector<Color32>& pixelData() const { return m_pixels; }

private:
    bool CheckReadable(const char* what) const;
    size_t Index(int x, int y) const;
    void Upload();
    void PixelsChanged();

    TextureFormat m_format = TextureFormat::RGBA32;
    bool m_readable = true;
    std::vector<Color32> m_pixels;  // readable copy, or pixels waiting for a device
    bool m_uploadPending = true;
    mutable bool m_opacityKnown = false;  // m_opaque holds for the current pixels
    mutable bool m_opaque = false;
    GLuint m_gl = 0;
    uint32_t m_generation = 0;
};

enum class RenderTextureFormat { ARGB32 = 0, Default = 7 };

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::ARGB32);
    ~RenderTexture() override;

    int depth() const { return m_depth; }
    // A new size releases the GL surface; it is made again on next use (contents are lost).
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);

    bool Create();
    bool IsCreated() const { return m_created; }
    void Release();
    void Destroy() override;

    // The render target that clears, immediate-mode drawing and ReadPixels use; none: the screen.
    static std::shared_ptr<RenderTexture> active();
    static void SetActive(std::shared_ptr<RenderTexture> target);

    GLuint NativeTexture() override;
    // The framebuffer, made on first use; 0 without a GL device.
    GLuint Framebuffer();

    // The null back end's pixels (bottom row first); empty until the first clear.
    std::vector<Color32>& cpuPixels() { return m_cpuPixels; }
    // Before the GL device is open: the colour the surface is filled with when it is made there
    // (a clear that waits for the device; the last one counts).
    void ClearWhenMade(Color color);
    // Counts releases and such clears: a copy that waits for the device is made only while the
    // count is still the one it was asked under.
    uint32_t contentsCount() const { return m_contents; }

private:
    int m_depth = 0;
    bool m_created = false;
    GLuint m_gl = 0;
    GLuint m_fbo = 0;
    uint32_t m_generation = 0;
    std::vector<Color32> m_cpuPixels;
    std::optional<Color> m_colorWhenMade;
    uint32_t m_contents = 0;
};

// The decoded picture of a finished request, readable or not; nothing when the request failed or
// its bytes are not a picture (logged).
std::shared_ptr<Texture2D> TextureFromRequest(const WebRequest& request, bool readable = true);

}  // namespace engine
