// Direct drawing outside the cameras: copying textures into render textures, drawing a texture
// into a pixel rectangle, and immediate-mode geometry under a chosen projection. Everything draws
// at once into the active render target (RenderTexture::active, or the screen). Before the GL
// device is open, a clear of a render texture, and a plain copy of a picture into one, wait for
// it (the render texture is made with them), so that preparing a canvas loads no GL driver.
//
//   GL::PushMatrix();
//   GL::LoadPixelMatrix(0, W, H, 0);          // canvas pixels: x right, y down from the top-left
//   RenderTexture::SetActive(canvas);
//   penMaterial->SetPass(0);
//   GL::Begin(GL::QUADS); GL::Color(c); GL::TexCoord2(0.5f, 0.5f); GL::Vertex3(x, y, 0); ... GL::End();
//   RenderTexture::SetActive(nullptr);
//   GL::PopMatrix();
#pragma once

#include <memory>

#include "engine/math.h"

namespace engine {

class Material;
class RenderTexture;
class Texture;

class Graphics {
public:
    // Copies `source` over all of `dest` (none: the screen) through the material (none: a plain
    // copy), which receives `source` as "_MainTex". `dest` becomes the active render target.
    static void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest,
                     const Material* material = nullptr, int pass = -1);
    // Draws a texture into a rectangle of the current projection (the picture's top edge at
    // rect.y, its bottom at rect.y + height, as for a projection with y down), through the material
    // (none: the pass material, else the default sprite material), tinted by `color`.
    static void DrawTexture(Rect rect, Texture* texture, const Material* material = nullptr, int pass = -1,
                            Color color = Color::White());
    // GL draw calls made by the current engine since it started and in the last finished frame.
    static uint64_t drawCallCount();
    static uint64_t frameDrawCallCount();
    // For the render system, once its device has opened: the copies put off until then.
    static void MakeWaitingCopies();
};

class GL {
public:
    enum Mode { TRIANGLES = 4, TRIANGLE_STRIP = 5, QUADS = 7, LINES = 1, LINE_STRIP = 2 };

    static void PushMatrix();
    static void PopMatrix();
    static void LoadIdentity();
    // Pixels of the active target: (0, 0) bottom-left to (width, height) top-right.
    static void LoadPixelMatrix();
    // Pixels between the given edges; (0, W, H, 0) puts y = 0 at the top.
    static void LoadPixelMatrix(float left, float right, float bottom, float top);
    // (0, 0) bottom-left to (1, 1) top-right.
    static void LoadOrtho();
    static void LoadProjectionMatrix(const Mat4& projection);
    static void MultMatrix(const Mat4& m);
    static Mat4 modelview();

    static void Begin(int mode);
    static void TexCoord2(float u, float v);
    static void TexCoord(Vec3 uv) { TexCoord2(uv.x, uv.y); }
    static void Color(engine::Color color);
    static void Vertex3(float x, float y, float z);
    static void Vertex(Vec3 v) { Vertex3(v.x, v.y, v.z); }
    // Draws what was given since Begin with the pass material (Material::SetPass).
    static void End();

    // Clears the active target.
    static void Clear(bool clearDepth, bool clearColor, engine::Color backgroundColor, float depth = 1.0f);
    static void Flush() {}
};

}  // namespace engine
