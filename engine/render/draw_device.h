// The GL drawing back end: binds render targets, applies a material (program, uniforms, textures,
// blending) and draws indexed triangles from streaming vertex and index buffers. One per render
// system with a GL device; it counts the draw calls it makes.
//
// The streaming buffers are written front to back and replaced only when full, so a draw never
// waits for the ones queued before it and the driver keeps no copy per draw. Each frame ends with a
// fence, and the next frame's end waits for it: at most one finished frame is still being drawn,
// also offscreen, where the swap shows nothing and so would never hold the frames back.
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/math.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace engine {

class RenderTexture;
class Texture;

namespace gpu {
class Device;
}

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct RenderStats {
    uint64_t drawCalls = 0;      // since the render system was made
    uint64_t vertices = 0;
    uint64_t frameDrawCalls = 0; // in the last finished frame
    uint64_t currentFrameDrawCalls = 0;
    uint64_t passesInDepth = 0;  // camera passes drawn in depth (see RenderSystem)
};

// How a draw uses the target's depth buffer: not at all, or (for drawing in depth by draw order,
// see RenderSystem) hidden behind nearer pixels, and then also hiding what lies farther.
enum class DepthUse : uint8_t { None, Test, TestAndWrite };

struct DrawCall {
    const Material* material = nullptr;
    const MaterialPropertyBlock* properties = nullptr;
    Texture* mainTexture = nullptr;
    Mat4 mvp;
    const PixelRect* scissor = nullptr;
    DepthUse depth = DepthUse::None;
    bool blend = true;  // false: the material's blending is left off (the draw covers what it hits)
};

class DrawDevice {
public:
    explicit DrawDevice(gpu::Device& device);
    ~DrawDevice();
    DrawDevice(const DrawDevice&) = delete;
    DrawDevice& operator=(const DrawDevice&) = delete;

    // Makes a render texture (none: the screen) the target, with the viewport over all of it.
    void BindTarget(RenderTexture* target);
    int targetWidth() const { return m_targetWidth; }
    int targetHeight() const { return m_targetHeight; }
    // Whether the bound target has a depth buffer.
    bool targetHasDepth() const { return m_targetHasDepth; }
    void Clear(bool color, bool depth, Color value);
    // Triangles (indices into vertices); false when the material cannot be drawn.
    bool Draw(const DrawCall& call, std::span<const DrawVertex> vertices, std::span<const uint32_t> indices);
    // The same in two steps: vertices once, then any number of index lists into them. `depths`
    // (none, or one per vertex, -1 near to 1 far) places the vertices in depth for the common vertex
    // stage; without them every vertex lies at depth 0.
    void UploadVertices(std::span<const DrawVertex> vertices, std::span<const float> depths = {});
    // Or written in place, without a copy: room for `count` vertices in the vertex stream, mapped
    // for writing (empty when it cannot be mapped). Nothing may draw until EndVertices, which
    // makes the first `written` of them, then `more` (the ones that found no room), the vertices
    // that DrawIndexed draws from.
    std::span<DrawVertex> BeginVertices(size_t count);
    void EndVertices(size_t written, std::span<const DrawVertex> more, std::span<const float> depths = {});
    bool DrawIndexed(const DrawCall& call, std::span<const uint32_t> indices);
    // Whether the draw, at full alpha (vertex colours apart), hides what lies behind it: a shader
    // that can be opaque, a blend that replaces or lays over, "_Color" at full alpha and a main
    // texture without transparent pixels.
    static bool CoversAtFullAlpha(const DrawCall& call);
    // Reads a rectangle of the bound target (rows bottom first) into `out` (width * height).
    bool ReadPixels(PixelRect rect, Color32* out);

    // After a frame's last draw: sends the frame on and waits until the frame before it is drawn.
    void EndFrame();

    RenderStats& stats() { return m_stats; }
    gpu::Device& device() { return m_device; }

private:
    // A GL buffer filled front to back; full, its storage is replaced (the old one stays with the
    // draws that use it until they are done).
    class StreamBuffer {
    public:
        explicit StreamBuffer(GLenum target) : m_target(target) {}
        GLuint name = 0;
        // Copies `bytes` in at an offset that is a multiple of `align`; returns the offset.
        size_t Write(const void* data, size_t bytes, size_t align);
        // Maps `bytes` at such an offset for writing (null when the driver cannot map), until
        // Unmap says how many of them were written. Not while mapped already.
        void* Map(size_t bytes, size_t align, size_t& offset);
        void Unmap(size_t offset, size_t written);
        // Moves the `bytes` at `offset`, followed by `more`, into new storage large enough for
        // both; returns their new offset (0). The bound buffer changes name.
        size_t Join(size_t offset, size_t bytes, std::span<const std::byte> more);
        bool mapped() const { return m_mapped; }

    private:
        GLenum m_target;
        size_t m_capacity = 0;
        size_t m_used = 0;
        bool m_mapped = false;
    };

    // Whether the vertex stream is mapped for a pass's vertices, which nothing may draw during
    // (an error is logged).
    bool WritingInPlace() const;
    // Points the attributes at `count` vertices `offset` bytes into the vertex stream (bound, with
    // the vertex array), placed in depth by `depths` (none, or one per vertex).
    void UseVertices(size_t offset, size_t count, std::span<const float> depths);

    bool ApplyMaterial(const DrawCall& call);
    void SetBlend(BlendFactors blend);
    void SetDepth(DepthUse use);

    gpu::Device& m_device;
    uint32_t m_generation = 0;
    GLuint m_vao = 0;
    StreamBuffer m_vertices{GL_ARRAY_BUFFER};
    StreamBuffer m_indices{GL_ELEMENT_ARRAY_BUFFER};
    StreamBuffer m_depths{GL_ARRAY_BUFFER};
    size_t m_uploadedVertices = 0;
    size_t m_mappedOffset = 0;  // of the vertices being written in place
    GLsync m_frameFence = nullptr;  // the end of the last frame
    int m_targetWidth = 0, m_targetHeight = 0;
    bool m_screenHasDepth = false;  // the window's or offscreen surface's framebuffer
    bool m_targetHasDepth = false;
    RenderStats m_stats;
};

}  // namespace engine
