/*
 * Keeps pictures and render surfaces on the CPU and moves them to GL when a device is open and
 * they are needed. Changes to a Texture2D only mark it; Upload later sends the pixels, and
 * NativeTexture triggers that on demand. A RenderTexture likewise makes its surface in Create,
 * which its native accessors call first. GL ids are stored with the generation of the device that
 * made them, so ids from a lost context are noticed and replaced. The active render target lives
 * in the current RenderSystem, where ReadPixels finds it.
 */
#include "engine/render/texture.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/data/resources.h"
#include "engine/render/gpu.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

// A GL device is used only by engines that draw, once it is open; until then (and for the null
// back end) pictures stay on the CPU.
bool HaveDevice() { return RenderSystem::CurrentOpenDevice() != nullptr; }

GLint GlWrap(TextureWrapMode m) {
    switch (m) {
        case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
        default: return GL_REPEAT;
    }
}

// Before a picture changes, the copies from it that wait for the device are made.
void MakeCopiesOf(const Texture2D& picture) {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) return;
    for (const GraphicsState::WaitingCopy& c : rs->graphics().waitingCopies)
        if (c.source.get() == &picture) {
            // Asking for the device is what makes the waiting copies. The loop is left at once
            // because that may change the list being walked.
            rs->device();
            return;
        }
}

// Maps a coordinate into 0 to size - 1. The second % is needed because C++ keeps the sign of a
// negative remainder: for v = -1 and size 4, Repeat gives (-1 + 4) % 4 = 3. Clamp gives 0, and
// Mirror is treated like Clamp here.
int WrapCoord(int v, int size, TextureWrapMode mode) {
    if (size <= 0) return 0;
    if (mode == TextureWrapMode::Repeat) return ((v % size) + size) % size;
    return std::clamp(v, 0, size - 1);
}

}  // namespace

// ---- Texture ----

void Texture::SetWrapMode(TextureWrapMode mode) {
    // Only a flag is set, so this works without a GL device; the GL state follows at the next
    // Upload or NativeTexture.
    if (mode != m_wrap) m_samplerDirty = true;
    m_wrap = mode;
}

void Texture::SetFilterMode(FilterMode mode) {
    if (mode != m_filter) m_samplerDirty = true;
    m_filter = mode;
}

// Trilinear ends up as plain linear, since textures have one level. The filter must be set on each
// new GL texture: GL's default minifying filter expects mipmaps, and a texture with one level
// would count as incomplete.
void Texture::ApplySampler() {
    GLint filter = m_filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GlWrap(m_wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GlWrap(m_wrap));
    m_samplerDirty = false;
}

// ---- Texture2D ----

Texture2D::Texture2D(int width, int height, TextureFormat format, bool /*mipChain*/) : m_format(format) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    // Widening to size_t before multiplying keeps large sizes from overflowing int: 50000 x 50000
    // is 2.5 billion.
    m_pixels.assign(static_cast<size_t>(m_width) * m_height, Color32{});
}

Texture2D::~Texture2D() { gpu::DeleteTexture(m_gl, m_generation); }

std::shared_ptr<Texture2D> Texture2D::FromImage(PixelImage image, bool readable) {
    // Starting at 0 x 0 avoids filling a pixel buffer that the decoded one replaces at once.
    auto t = std::make_shared<Texture2D>(0, 0);
    t->m_width = image.width;
    t->m_height = image.height;
    t->m_pixels = std::move(image.pixels);
    // An unreadable picture is uploaded before its pixels are dropped; with no device yet they are
    // kept until Upload can run.
    t->Apply(false, !readable);
    return t;
}

std::shared_ptr<Texture2D> Texture2D::Decode(std::string_view bytes, bool readable, std::string name) {
    auto image = DecodeImage(bytes);
    if (!image) {
        Log::Error("Not a PNG or JPEG picture" + (name.empty() ? std::string() : ": " + name));
        return nullptr;
    }
    auto t = FromImage(std::move(*image), readable);
    t->SetName(std::move(name));
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    // Built on the first call and then kept by this static pointer. The 16 colours must match the
    // 4 x 4 size, or SetPixels32 refuses them.
    static const std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>(4, 4);
        t->SetPixels32(std::vector<Color32>(16, Color32{255, 255, 255, 255}));
        t->SetName("white");
        return t;
    }();
    return white;
}

bool Texture2D::LoadImage(std::string_view bytes, bool markNonReadable) {
    if (IsDestroyed()) return false;
    // Copies still waiting to be made from this texture need the old pixels, so they are made
    // before anything is replaced.
    MakeCopiesOf(*this);
    auto image = DecodeImage(bytes);
    if (!image) {
        Log::Error("Texture '" + name() + "': the bytes are not a PNG or JPEG picture");
        return false;
    }
    m_width = image->width;
    m_height = image->height;
    m_pixels = std::move(image->pixels);
    // A full CPU copy exists again, so even a texture that was unreadable becomes readable. This
    // must come before Apply, whose Upload drops the pixels of an unreadable texture.
    m_readable = true;
    Apply(false, markNonReadable);
    return true;
}

bool Texture2D::Reinitialize(int width, int height) {
    if (!CheckReadable("Reinitialize") || width <= 0 || height <= 0) return false;
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<size_t>(width) * height, Color32{});
    PixelsChanged();
    return true;
}

// Gate for the pixel methods; `what` names the caller in the log. Destruction is tested first so
// that the message gives the real reason.
bool Texture2D::CheckReadable(const char* what) const {
    if (IsDestroyed()) {
        Log::Error(std::string(what) + ": texture '" + name() + "' was destroyed");
        return false;
    }
    if (!m_readable) {
        Log::Error(std::string(what) + ": texture '" + name() + "' is not readable");
        return false;
    }
    return true;
}

// Rows are stored bottom first, so the index is y * width + x after wrapping. With no pixels it
// still yields 0, so callers must rule out an empty texture first.
size_t Texture2D::Index(int x, int y) const {
    return static_cast<size_t>(WrapCoord(y, m_height, m_wrap)) * m_width + WrapCoord(x, m_width, m_wrap);
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (!CheckReadable("GetPixel") || m_pixels.empty()) return {};
    return m_pixels[Index(x, y)];
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

std::vector<Color32> Texture2D::GetPixels32() const {
    if (!CheckReadable("GetPixels32")) return {};
    return m_pixels;
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    if (!CheckReadable("GetPixels")) return out;
    out.reserve(m_pixels.size());
    for (Color32 c : m_pixels) out.push_back(c.ToColor());
    return out;
}

void Texture2D::SetPixel(int x, int y, Color color) {
    if (!CheckReadable("SetPixel") || m_pixels.empty()) return;
    // Unlike reading, writing outside the texture is ignored rather than wrapped or clamped.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<size_t>(y) * m_width + x] = Color32::From(color);
    PixelsChanged();
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (!CheckReadable("SetPixels")) return;
    if (colors.size() != m_pixels.size()) {
        Log::Error("SetPixels: " + std::to_string(colors.size()) + " colours for a texture of " +
                   std::to_string(m_pixels.size()) + " pixels");
        return;
    }
    for (size_t i = 0; i < colors.size(); ++i) m_pixels[i] = Color32::From(colors[i]);
    PixelsChanged();
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (!CheckReadable("SetPixels32")) return;
    if (colors.size() != m_pixels.size()) {
        Log::Error("SetPixels32: " + std::to_string(colors.size()) + " colours for a texture of " +
                   std::to_string(m_pixels.size()) + " pixels");
        return;
    }
    m_pixels = colors;
    PixelsChanged();
}

void Texture2D::SetPixels32(int x, int y, int blockWidth, int blockHeight, const std::vector<Color32>& colors) {
    if (!CheckReadable("SetPixels32")) return;
    // Negative sizes are ruled out before the cast to size_t, which would turn them into huge
    // counts. The block must fit completely; nothing is clipped or partly written.
    if (blockWidth < 0 || blockHeight < 0 || colors.size() != static_cast<size_t>(blockWidth) * blockHeight ||
        x < 0 || y < 0 || x + blockWidth > m_width || y + blockHeight > m_height) {
        Log::Error("SetPixels32: the block does not fit texture '" + name() + "'");
        return;
    }
    // Copies row by row because the two widths differ. For a block 2 wide placed at (3, 1) in a
    // texture 8 wide, row 1 is read from index 2 and written at (1 + 1) * 8 + 3 = 19.
    for (int row = 0; row < blockHeight; ++row)
        std::copy_n(colors.begin() + static_cast<ptrdiff_t>(row) * blockWidth, blockWidth,
                    m_pixels.begin() + static_cast<ptrdiff_t>(y + row) * m_width + x);
    PixelsChanged();
}

void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
    if (IsDestroyed()) return;
    PixelsChanged();
    if (HaveDevice()) Upload();
    if (makeNoLongerReadable) {
        m_readable = false;
        // Without a GL texture these pixels are the only copy, so they stay until Upload has sent
        // them and drops them itself.
        if (m_gl) {
            m_pixels.clear();
            m_pixels.shrink_to_fit();
        }
    }
}

// Must follow every change to m_pixels: otherwise the GL texture stays stale and isOpaque answers
// for the old picture.
void Texture2D::PixelsChanged() {
    m_uploadPending = true;
    m_opacityKnown = false;
}

// Scans the pixels once per change and remembers the answer; a single alpha of 254 makes it false.
// When the pixels are missing it answers false without remembering, which is the cautious choice
// for something that may hide what lies behind it.
bool Texture2D::isOpaque() const {
    if (!m_opacityKnown) {
        if (m_pixels.size() != static_cast<size_t>(m_width) * m_height || m_pixels.empty()) return false;
        m_opaque = std::all_of(m_pixels.begin(), m_pixels.end(), [](Color32 c) { return c.a == 255; });
        m_opacityKnown = true;
    }
    return m_opaque;
}

void Texture2D::Upload() {
    if (!m_uploadPending || m_width <= 0 || m_height <= 0) return;
    // glTexImage2D reads width * height pixels from the buffer, so a shorter one would be read
    // past its end.
    if (m_pixels.size() != static_cast<size_t>(m_width) * m_height) return;
    gpu::Device* device = gpu::Device::Get();
    if (!device) return;
    // An id from a lost context means nothing in the new one, so it is forgotten and a new texture
    // is made below.
    if (m_gl && !gpu::Device::IsLive(m_generation)) m_gl = 0;
    if (!m_gl) {
        glGenTextures(1, &m_gl);
        m_generation = device->generation();
        // A new GL texture starts with GL's own sampler settings, not this object's.
        m_samplerDirty = true;
    }
    glBindTexture(GL_TEXTURE_2D, m_gl);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    ApplySampler();
    m_uploadPending = false;
    if (!m_readable) {
        isOpaque();  // known before the pixels go
        m_pixels.clear();
        m_pixels.shrink_to_fit();
    }
}

GLuint Texture2D::NativeTexture() {
    if (IsDestroyed() || !HaveDevice()) return 0;
    if (m_gl && !gpu::Device::IsLive(m_generation)) {
        // The context this texture lived in is gone; pixels not kept cannot come back.
        m_gl = 0;
        m_uploadPending = true;
    }
    if (m_uploadPending || !m_gl) Upload();
    // Covers a wrap or filter change made without new pixels; Upload has already cleared the flag
    // if it ran.
    if (m_gl && m_samplerDirty) {
        glBindTexture(GL_TEXTURE_2D, m_gl);
        ApplySampler();
    }
    return m_gl;
}

void Texture2D::ReadPixels(Rect source, int destX, int destY, bool /*recalculateMipMaps*/) {
    if (!CheckReadable("ReadPixels")) return;
    int sx = static_cast<int>(std::lround(source.x));
    int sy = static_cast<int>(std::lround(source.y));
    int w = static_cast<int>(std::lround(source.width));
    int h = static_cast<int>(std::lround(source.height));
    std::shared_ptr<RenderTexture> target = RenderTexture::active();
    int tw = 0, th = 0;
    DrawDevice* device = RenderSystem::CurrentDevice();
    if (device) {
        RenderSystem::Current()->DrawPutOffFrame(target.get());
        device->BindTarget(target.get());
        tw = device->targetWidth();
        th = device->targetHeight();
    } else if (target) {
        tw = target->width();
        th = target->height();
    }
    // Only the part inside both the target and this texture is copied.
    int x0 = std::max({sx, 0, sx - destX}), y0 = std::max({sy, 0, sy - destY});
    // Each limit is in target coordinates. Reading x = -2, width 10, to destX 0 of a texture 8
    // wide from a target 100 wide gives x0 = max(-2, 0, -2) = 0 and x1 = min(8, 100, 6) = 6, so 6
    // columns are copied.
    int x1 = std::min({sx + w, tw, sx + (m_width - destX)}), y1 = std::min({sy + h, th, sy + (m_height - destY)});
    // An empty request returns silently; only a real rectangle with nothing to copy is worth a
    // warning.
    if (x1 <= x0 || y1 <= y0) {
        if (w > 0 && h > 0) Log::Warning("ReadPixels: the rectangle lies outside the render target");
        return;
    }
    int cw = x1 - x0, ch = y1 - y0;
    // Starts transparent black, which is what gets copied when there is no device and the target
    // has no CPU pixels yet.
    std::vector<Color32> block(static_cast<size_t>(cw) * ch);
    if (device) {
        device->ReadPixels(PixelRect{x0, y0, cw, ch}, block.data());
    } else if (target && !target->cpuPixels().empty()) {
        for (int row = 0; row < ch; ++row)
            std::copy_n(target->cpuPixels().begin() + static_cast<ptrdiff_t>(y0 + row) * tw + x0, cw,
                        block.begin() + static_cast<ptrdiff_t>(row) * cw);
    }
    // The destination moves by as much as clipping cut off the start: in the example above,
    // columns land at 0 + (0 - -2) = 2 to 7.
    for (int row = 0; row < ch; ++row)
        std::copy_n(block.begin() + static_cast<ptrdiff_t>(row) * cw, cw,
                    m_pixels.begin() + static_cast<ptrdiff_t>(destY + (y0 - sy) + row) * m_width + destX + (x0 - sx));
    PixelsChanged();
}

std::string Texture2D::EncodeToPNG() const {
    if (!CheckReadable("EncodeToPNG")) return {};
    return EncodePng(PixelImage{m_width, m_height, m_pixels});
}

std::string Texture2D::EncodeToJPG(int quality) const {
    if (!CheckReadable("EncodeToJPG")) return {};
    return EncodeJpeg(PixelImage{m_width, m_height, m_pixels}, quality);
}

void Texture2D::Destroy() {
    // Has to run before the pixels are cleared, since waiting copies still read them.
    MakeCopiesOf(*this);
    gpu::DeleteTexture(m_gl, m_generation);
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    Asset::Destroy();
}

// ---- RenderTexture ----

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat /*format*/) : m_depth(depth) {
    // At least 1 x 1, so there is always a surface to make.
    m_width = std::max(1, width);
    m_height = std::max(1, height);
    m_wrap = TextureWrapMode::Clamp;
}

RenderTexture::~RenderTexture() { Release(); }

void RenderTexture::SetSize(int width, int height) {
    // Setting the same size again keeps the contents; a real change releases them.
    if (width <= 0 || height <= 0 || (width == m_width && height == m_height)) return;
    Release();
    m_width = width;
    m_height = height;
}

void RenderTexture::SetWidth(int width) { SetSize(width, m_height); }
void RenderTexture::SetHeight(int height) { SetSize(m_width, height); }

bool RenderTexture::Create() {
    if (IsDestroyed()) return false;
    gpu::Device* device = HaveDevice() ? gpu::Device::Get() : nullptr;
    // An existing surface is kept if its GL context is still live, or if it is a CPU surface and
    // there is still no device. Once a device opens, a CPU surface falls through and is made again
    // in GL.
    if (m_created && (m_gl ? gpu::Device::IsLive(m_generation) : !device)) return true;
    // A surface that waited for the device keeps what waits for it: a clear and copies.
    const bool waited = m_created && !m_gl;
    // Release resets the waiting colour and raises the contents count, so both are saved first.
    // Putting the count back keeps copies asked under it valid: a count of 3 would otherwise
    // become 4 and they would be skipped.
    const Color start = waited ? m_colorWhenMade.value_or(Color::Clear()) : Color::Clear();
    const uint32_t contents = m_contents;
    if (m_created) Release();
    if (waited) m_contents = contents;
    if (!device) {
        m_created = true;  // a CPU surface for the null back end, filled on first clear
        return true;
    }
    glGenTextures(1, &m_gl);
    glBindTexture(GL_TEXTURE_2D, m_gl);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampler();
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_gl, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Render texture " + std::to_string(m_width) + "x" + std::to_string(m_height) + " could not be made");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Release passes the generation along with the ids, so it must be set before cleaning up a
        // half-made surface.
        m_generation = device->generation();
        Release();
        return false;
    }
    // A new surface starts transparent black (or as cleared before the device opened).
    glClearColor(start.r, start.g, start.b, start.a);
    // The scissor test also limits glClear, so a scissor box left on would leave part of the new
    // surface unfilled.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_generation = device->generation();
    m_created = true;
    return true;
}

void RenderTexture::Release() {
    gpu::DeleteFramebuffer(m_fbo, m_generation);
    gpu::DeleteTexture(m_gl, m_generation);
    m_cpuPixels.clear();
    m_cpuPixels.shrink_to_fit();
    m_colorWhenMade.reset();
    // Copies that wait under the old count no longer match and are not made from the lost
    // contents.
    ++m_contents;
    m_created = false;
}

void RenderTexture::ClearWhenMade(Color color) {
    m_colorWhenMade = color;
    // Copies asked for before this clear must not be made from the cleared surface, so they are
    // outdated too.
    ++m_contents;
}

void RenderTexture::Destroy() {
    Release();
    Asset::Destroy();
}

GLuint RenderTexture::NativeTexture() {
    // Create returns at once when the surface is still good, and otherwise makes it again, for
    // example after a lost context or a resize.
    if (IsDestroyed() || !HaveDevice() || !Create()) return 0;
    if (m_gl && m_samplerDirty) {
        glBindTexture(GL_TEXTURE_2D, m_gl);
        ApplySampler();
    }
    return m_gl;
}

GLuint RenderTexture::Framebuffer() {
    if (IsDestroyed() || !HaveDevice() || !Create()) return 0;
    return m_fbo;
}

std::shared_ptr<RenderTexture> RenderTexture::active() {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) return nullptr;
    auto& target = rs->graphics().activeTarget;
    // A destroyed target is also removed from the shared state, so drawing falls back to the
    // screen from then on.
    if (target && target->IsDestroyed()) target.reset();
    return target;
}

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) return;
    // A destroyed target counts as none, which selects the screen.
    if (target && target->IsDestroyed()) target.reset();
    if (target) target->Create();
    rs->graphics().activeTarget = std::move(target);
}

// ---- requests ----

std::shared_ptr<Texture2D> TextureFromRequest(const WebRequest& request, bool readable) {
    if (!request.isDone() || !request.error().empty()) {
        Log::Error("No picture from '" + request.url() + "': " +
                   (request.isDone() ? request.error() : std::string("the request has not finished")));
        return nullptr;
    }
    std::string name = request.url();
    // Names the texture after the last part of the URL: "a/b/cat.png" gives "cat.png". Without a
    // slash the whole URL is used.
    if (size_t slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    return Texture2D::Decode(request.bytes(), readable, name);
}

}  // namespace engine
