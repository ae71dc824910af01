// The GL drawing back end: binds render targets, applies a material (program, uniforms, textures,
// blending) and draws indexed triangles from one streaming vertex buffer. One per render system
// with a GL device; it counts the draw calls it makes.
#pragma once

#include <GLES3/gl3.h>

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
};

struct DrawCall {
    const Material* material = nullptr;
    const MaterialPropertyBlock* properties = nullptr;
    Texture* mainTexture = nullptr;
    Mat4 mvp;
    const PixelRect* scissor = nullptr;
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
    void Clear(bool color, bool depth, Color value);
    // Triangles (indices into vertices); false when the material cannot be drawn.
    bool Draw(const DrawCall& call, std::span<const DrawVertex> vertices, std::span<const uint32_t> indices);
    // The same in two steps: vertices once, then any number of index lists into them.
    void UploadVertices(std::span<const DrawVertex> vertices);
    bool DrawIndexed(const DrawCall& call, std::span<const uint32_t> indices);
    // Reads a rectangle of the bound target (rows bottom first) into `out` (width * height).
    bool ReadPixels(PixelRect rect, Color32* out);

    RenderStats& stats() { return m_stats; }
    gpu::Device& device() { return m_device; }

private:
    bool ApplyMaterial(const DrawCall& call);
    void SetBlend(BlendFactors blend);

    gpu::Device& m_device;
    uint32_t m_generation = 0;
    GLuint m_vao = 0, m_vbo = 0, m_ibo = 0;
    size_t m_vboCapacity = 0, m_iboCapacity = 0;
    size_t m_uploadedVertices = 0;
    int m_targetWidth = 0, m_targetHeight = 0;
    RenderStats m_stats;
};

}  // namespace engine
