/*
 * Paints strokes and single stamps into a render texture that a quad on the same object displays.
 * Init creates the texture, the quad with its canvas material, and the pen material. Drawing turns
 * each screen point into a canvas pixel and joins it to the previous one, with vector shapes or a
 * row of pen stamps, while ClickDraw places one picture. The paint type and the eraser flag
 * together choose blend factors and clearing colours. Setters store their value and pass it to the
 * live objects if these exist, so they can be called before Init; Dispose takes down what Init
 * built.
 */
#include "tools/render_texture_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

using engine::Color;
using engine::GL;
using engine::Rect;
using engine::RenderTexture;
using engine::Vec2;
using engine::Vec3;

namespace {

// Blend-factor codes of the materials.
constexpr int kZero = 0;
constexpr int kOne = 1;
constexpr int kSrcAlpha = 5;
constexpr int kOneMinusSrcAlpha = 10;

// The round caps of a vector segment: angles -0.2, 0, 0.2, ... 6.2, each with the next one.
constexpr int kCapSteps = 33;
// 33 steps of 0.2 span 6.6 radians, slightly more than the full turn of about 6.283, so the circle
// closes without a gap.
constexpr float kCapAngleStep = 0.2f;

// Canvas pixels per local unit of the quad, and its inverse halved (half a pixel in local units).
constexpr float kPixelsPerUnit = 100;
constexpr float kHalfUnitsPerPixel = 0.005f;

bool IsLineType(RenderTexturePainter::PaintType t) {
    return t == RenderTexturePainter::PaintType::DrawLine || t == RenderTexturePainter::PaintType::DrawColorfulLine;
}

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

float DistanceXY(Vec3 a, Vec3 b) { return Vec2::Distance({a.x, a.y}, {b.x, b.y}); }

}  // namespace

// ---- properties ----

void RenderTexturePainter::SetSortingLayerName(std::string name) {
    m_SortingLayerName = std::move(name);
    // Before Init there may be no renderer; the stored name is then applied by CreateQuad.
    if (auto renderer = GetComponent<engine::MeshRenderer>()) renderer->SetSortingLayerName(m_SortingLayerName);
}

void RenderTexturePainter::SetSortingOrder(int order) {
    m_SortingOrder = order;
    if (auto renderer = GetComponent<engine::MeshRenderer>()) renderer->SetSortingOrder(order);
}

void RenderTexturePainter::SetCanvasWidth(int width) {
    // Widths below 2 are ignored and the previous one stays.
    if (width < 2) return;
    m_canvasWidth = width;
    if (m_rt) m_rt->SetWidth(width);
}

void RenderTexturePainter::SetCanvasHeight(int height) {
    if (height < 2) return;
    m_canvasHeight = height;
    if (m_rt) m_rt->SetHeight(height);
}

void RenderTexturePainter::SetCanvasColor(Color color) {
    m_canvasColor = color;
    if (m_canvasMat) m_canvasMat->SetColor("_Color", color);
}

void RenderTexturePainter::SetCanvasAlpha(float alpha) {
    m_canvasColor.a = alpha;
    // Goes to the material's separate _Alpha value; the alpha inside _Color is left as it was.
    if (m_canvasMat) m_canvasMat->SetFloat("_Alpha", alpha);
}

void RenderTexturePainter::SetSourceTexture(std::shared_ptr<engine::Texture> texture) {
    m_sourceTex = std::move(texture);
    if (m_canvasMat) m_canvasMat->SetTexture("_SourceTex", m_sourceTex);
}

void RenderTexturePainter::SetMaskTexture(std::shared_ptr<engine::Texture> texture) {
    m_maskTex = std::move(texture);
    if (m_canvasMat) m_canvasMat->SetTexture("_MaskTex", m_maskTex);
}

void RenderTexturePainter::SetIsErase(bool erase) {
    // An unchanged mode returns early, so a _Cutoff that a caller has set on the pen survives
    // repeated calls.
    if (erase == m_isEraser) return;
    m_isEraser = erase;
    if (!m_inited || !m_penMat) return;  // Init builds the pen for the current mode
    // Every change of mode drops the caller's cutoff, so a caller that needs its own value sets it
    // after this call.
    m_penMat->SetFloat("_Cutoff", 0);
    auto blend = [this](int src, int dst) {
        m_penMat->SetFloat("_BlendSrc", static_cast<float>(src));
        m_penMat->SetFloat("_BlendDst", static_cast<float>(dst));
    };
    if (erase) {
        // The pen adds no colour and scales what is there by one minus its alpha: alpha 1 clears a
        // pixel, alpha 0.25 leaves 75 percent of it.
        blend(kZero, kOneMinusSrcAlpha);
    } else if (IsLineType(paintType)) {
        blend(kSrcAlpha, kOneMinusSrcAlpha);
        m_penMat->SetFloat("_Cutoff", 1);
    } else if (paintType == PaintType::None) {
        blend(kSrcAlpha, kSrcAlpha);
    } else {
        // The old content keeps its full weight, so repeated stamps add up instead of replacing
        // each other.
        blend(kSrcAlpha, kOne);
    }
}

// ---- building ----

std::shared_ptr<engine::Material> RenderTexturePainter::CreateMat(const std::shared_ptr<engine::Shader>& shader, Color color,
                                                                  int blendSrc, int blendDst, float alpha, float cutoff) {
    auto m = std::make_shared<engine::Material>(shader);
    m->SetFloat("_BlendSrc", static_cast<float>(blendSrc));
    m->SetFloat("_BlendDst", static_cast<float>(blendDst));
    m->SetColor("_Color", color);
    m->SetFloat("_Cutoff", cutoff);
    m->SetFloat("_Alpha", alpha);
    return m;
}

void RenderTexturePainter::CreateQuad(const std::shared_ptr<engine::Material>& material) {
    // Centres the quad on the object's origin, which SpriteHitPoint2UV relies on when it adds half
    // the canvas size.
    const float hw = static_cast<float>(m_canvasWidth) * kHalfUnitsPerPixel;
    const float hh = static_cast<float>(m_canvasHeight) * kHalfUnitsPerPixel;
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetName("paint canvas quad");
    mesh->vertices = {{hw, hh, 0}, {hw, -hh, 0}, {-hw, -hh, 0}, {-hw, hh, 0}};
    // Listed in the order of the vertices, so the top right corner (hw, hh) reads the texture at
    // (1, 1) and the picture stands upright.
    mesh->uv = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    mesh->SetTriangles({0, 1, 2, 2, 3, 0});
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();

    auto filter = GetComponent<engine::MeshFilter>();
    // A filter or renderer already on the object is reused, and a component is added only where
    // one is missing.
    if (!filter) filter = gameObject().AddComponent<engine::MeshFilter>();
    filter->SetMesh(mesh);
    auto renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = gameObject().AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(material);
    renderer->SetSortingLayerName(m_SortingLayerName);
    renderer->SetSortingOrder(m_SortingOrder);
}

// Runs once until Dispose clears the flag. The size is settled first, because the texture and the
// quad are both built from it, and the filling comes last, because it needs the finished texture.
void RenderTexturePainter::Init() {
    if (m_inited) return;
    // Leaves before m_inited is set, so Init can be called again once the shader has been
    // assigned.
    if (!m_paintShader || (paintType == PaintType::Scribble && !m_scribbleShader)) {
        engine::Log::Error("RenderTexturePainter on " + gameObject().name() + ": no " +
                           (m_paintShader ? "scribble" : "paint") + " shader is set, the canvas stays blank");
        return;
    }
    m_inited = true;
    m_isDrawing = false;
    // The source picture's size replaces the designer's width and height here, and later pixel
    // calculations use the replaced values.
    if (useSourceTexSize && engine::Alive(m_sourceTex)) {
        m_canvasWidth = m_sourceTex->width();
        m_canvasHeight = m_sourceTex->height();
    }
    m_rt = std::make_shared<RenderTexture>(m_canvasWidth, m_canvasHeight, 0, engine::RenderTextureFormat::ARGB32);
    m_rt->SetName("paint canvas " + gameObject().name());
    m_rt->Create();
    BuildCanvasMaterial();
    // SetMaskTexture could only store a mask given before Init, as there was no material to
    // receive it.
    if (m_maskTex) m_canvasMat->SetTexture("_MaskTex", m_maskTex);
    BuildPenMaterial();
    if (isShowSource) {
        if (engine::Alive(m_sourceTex)) CopySource();
    } else {
        ResetCanvas();
    }
}

void RenderTexturePainter::BuildCanvasMaterial() {
    if (IsLineType(paintType)) {
        // Line canvases show their pen colours untinted, so a canvas colour set earlier is
        // overwritten with white.
        m_canvasColor = Color::White();
        m_canvasMat = CreateMat(m_paintShader, Color::White(), kOne, kOneMinusSrcAlpha, 1, 0);
        CreateQuad(m_canvasMat);
        m_canvasMat->SetTexture("_MainTex", m_rt);
    } else if (paintType == PaintType::Scribble) {
        m_canvasMat = CreateMat(m_scribbleShader, m_canvasColor, kSrcAlpha, kOneMinusSrcAlpha, 1, 0.02f);
        CreateQuad(m_canvasMat);
        // This shader receives the painted texture and the source picture as two inputs, whereas
        // the other types show the painted texture alone as _MainTex.
        m_canvasMat->SetTexture("_RenderTex", m_rt);
        m_canvasMat->SetTexture("_SourceTex", m_sourceTex);
    } else {
        m_canvasMat = CreateMat(m_paintShader, m_canvasColor, kSrcAlpha, kOneMinusSrcAlpha, 1, 0.02f);
        CreateQuad(m_canvasMat);
        m_canvasMat->SetTexture("_MainTex", m_rt);
    }
}

void RenderTexturePainter::BuildPenMaterial() {
    // The canvas colour changes here come after the canvas material: they only affect resets.
    if (m_isEraser) {
        // Tested before the paint type, so an eraser gets the same blending whatever the type is.
        m_penMat = CreateMat(m_paintShader, m_penColor, kZero, kOneMinusSrcAlpha, 1, 0.01f);
        m_canvasColor.a = 1;
    } else if (IsLineType(paintType)) {
        // The colour's alpha is also passed as _Alpha here; the other pens pass 1.
        m_penMat = CreateMat(m_paintShader, m_penColor, kOne, kOneMinusSrcAlpha, m_penColor.a, 0.01f);
        m_penMat->SetFloat("_Cutoff", 1);
    } else if (paintType == PaintType::None) {
        m_penMat = CreateMat(m_paintShader, m_penColor, kSrcAlpha, kOneMinusSrcAlpha, 1, 0.01f);
    } else if (paintType == PaintType::Scribble) {
        m_penMat = CreateMat(m_paintShader, m_penColor, kSrcAlpha, kOne, 1, 0.01f);
        m_canvasColor.a = 0;
    } else {
        // Such a value can come from a data file, where numbers are accepted as they are. Drawing
        // then draws nothing, and ClickDraw needs a material from its caller.
        m_penMat = nullptr;  // an unknown type has no pen
    }
}

// ---- strokes ----

engine::Camera* RenderTexturePainter::ResolveCamera(const engine::Ref<engine::Camera>& camera) const {
    // The result is null when no camera is given and there is no main camera either, so callers
    // check it.
    if (camera) return camera.get();
    return engine::Camera::main().get();
}

// Maps a world point to 0..1 across the canvas, with the origin at the lower left. On a canvas of
// 512 by 256 the local point (1.28, 0) is 128 pixels right of the centre and gives (384 / 512, 128
// / 256) = (0.75, 0.5). Nothing is clamped, so points beside the canvas fall outside 0..1.
Vec2 RenderTexturePainter::SpriteHitPoint2UV(Vec3 worldPos) const {
    Vec3 local = transform().InverseTransformPoint(worldPos) * kPixelsPerUnit;
    const float w = static_cast<float>(m_canvasWidth), h = static_cast<float>(m_canvasHeight);
    return {(local.x + w / 2) / w, (local.y + h / 2) / h};
}

Vec3 RenderTexturePainter::ScreenToCanvasPixel(Vec3 screenPos, engine::Camera& camera) const {
    Vec2 uv = SpriteHitPoint2UV(camera.ScreenToWorldPoint(screenPos));
    const float w = static_cast<float>(m_canvasWidth), h = static_cast<float>(m_canvasHeight);
    // Turns y over to count from the top, as the drawing projection does: on a height of 256, a
    // uv.y of 0.75 becomes 256 - 192 = 64.
    return {uv.x * w, h - uv.y * h, 0};
}

Vec2 RenderTexturePainter::StampSize(const engine::Texture& pen, float scale) const {
    return {static_cast<float>(pen.width()) * scale, static_cast<float>(pen.height()) * scale};
}

bool RenderTexturePainter::Intersect(const Rect& a, const Rect& b) {
    // The comparisons are strict, so rectangles that merely share an edge do not count as
    // overlapping.
    return a.x < b.xMax() && a.xMax() > b.x && a.y < b.yMax() && a.yMax() > b.y;
}

// Draws the segment from the previous point to this one. The first call of a stroke has no
// previous point and takes its own, which gives length zero and no mark; a single dab needs
// ClickDraw.
void RenderTexturePainter::Drawing(Vec3 screenPos, engine::Ref<engine::Camera> camera, bool drawOutside) {
    if (!m_inited || !m_rt) return;
    engine::Camera* cam = ResolveCamera(camera);
    if (!cam) return;
    const Vec3 p = ScreenToCanvasPixel(screenPos, *cam);
    if (!m_isDrawing) {
        m_isDrawing = true;
        m_prevMousePosition = p;
    }
    // The colour moves on with every call, even when the pen stands still.
    if (paintType == PaintType::DrawColorfulLine) DriftPenColor();
    if (IsLineType(paintType) && m_penMat) m_penMat->SetColor("_Color", m_penColor);
    if (m_penMat && DistanceXY(m_prevMousePosition, p) > 0) {
        GL::PushMatrix();
        // Passing the height as the bottom and 0 as the top makes y grow downwards, in step with
        // ScreenToCanvasPixel.
        GL::LoadPixelMatrix(0, static_cast<float>(m_canvasWidth), static_cast<float>(m_canvasHeight), 0);
        RenderTexture::SetActive(m_rt);
        if (useVectorGraphic) VectorGraphicDraw(m_prevMousePosition, p, drawOutside);
        else LerpDraw(m_prevMousePosition, p, drawOutside);
        // The target and the matrix are both put back, otherwise later drawing would land in the
        // canvas or use its projection.
        RenderTexture::SetActive(nullptr);
        GL::PopMatrix();
    }
    // Stored even when nothing was drawn, so the next segment starts here and not at an older
    // point.
    m_prevMousePosition = p;
}

// Eases the pen colour toward one entry of the list, then goes on to the next and wraps round. At
// a rate of 2 and 0.02 seconds a frame the step is 0.04, so the target changes after about 25
// calls. Each step covers a share of the remaining difference, so about 36 percent of it is left
// by then.
void RenderTexturePainter::DriftPenColor() {
    if (paintColorful.empty()) return;  // nothing to drift toward
    const float step = engine::Time::deltaTime() * colorChangeRate;
    // Clamping and the remainder keep the index valid for a negative start value or after the list
    // has become shorter.
    const size_t index = static_cast<size_t>(std::max(0, m_colorfulIndex)) % paintColorful.size();
    m_penColor = Color::Lerp(m_penColor, paintColorful[index], step);
    m_colorfulTime += step;
    if (m_colorfulTime > 1) {
        m_colorfulIndex = static_cast<int>((index + 1) % paintColorful.size());
        m_colorfulTime = 0;
    }
}

// Draws the segment as a solid shape: a disc round each end and a rectangle between them.
void RenderTexturePainter::VectorGraphicDraw(Vec3 a, Vec3 b, bool drawOutside) {
    const float length = DistanceXY(a, b);
    if (!(length > 0)) return;
    // With a pen texture the radius is half its scaled width, so 64 pixels at brushScale 0.5 give
    // 16; without one, brushScale itself is the radius in pixels.
    const float r = engine::Alive(penTex) ? static_cast<float>(penTex->width()) * brushScale * 0.5f : brushScale;
    // Despite its name this holds the canvas rectangle in pixels, used for the overlap test.
    m_uv = {0, 0, static_cast<float>(m_canvasWidth), static_cast<float>(m_canvasHeight)};
    if (!drawOutside && !Intersect({b.x - r, b.y - r, 2 * r, 2 * r}, m_uv)) return;
    m_penMat->SetPass(0);

    GL::Begin(GL::TRIANGLE_STRIP);
    // Every vertex gets the same texture coordinate, because the outline comes from the geometry
    // and not from the pen picture.
    GL::TexCoord2(0.5f, 0.5f);
    GL::Color(m_penColor);
    for (int k = 0; k < kCapSteps; ++k) {
        const float from = -kCapAngleStep + kCapAngleStep * static_cast<float>(k);
        const float to = from + kCapAngleStep;
        // Both discs share one strip, so some triangles link one disc to the other. All corners
        // lie on the two discs, and such triangles stay within the outline of the finished
        // segment.
        for (Vec3 centre : {a, b}) {
            GL::Vertex3(centre.x, centre.y, 0);
            GL::Vertex3(centre.x + r * std::sin(from), centre.y + r * std::cos(from), 0);
            GL::Vertex3(centre.x + r * std::sin(to), centre.y + r * std::cos(to), 0);
        }
    }
    GL::End();

    // The length was checked to be above zero, so the division holds. n is the direction turned by
    // 90 degrees and stretched to the radius: from (0, 0) to (10, 0) with r = 4 it is (0, 4), and
    // the rectangle spans y from -4 to 4.
    const Vec2 d = Vec2{b.x - a.x, b.y - a.y} / length;
    const Vec2 n = Vec2{-d.y, d.x} * r;
    GL::Begin(GL::QUADS);
    GL::TexCoord2(0.5f, 0.5f);
    GL::Color(m_penColor);
    GL::Vertex3(a.x + n.x, a.y + n.y, 0);
    GL::Vertex3(a.x - n.x, a.y - n.y, 0);
    GL::Vertex3(b.x - n.x, b.y - n.y, 0);
    GL::Vertex3(b.x + n.x, b.y + n.y, 0);
    GL::End();
}

// Lays pen stamps along the segment at a spacing proportional to the smaller stamp side. A stamp
// of 64 by 32 with a damp of 0.25 gives a step of 8, so a segment of 20 pixels gets stamps at 0, 8
// and 16. The end point is left to the next segment, which begins there.
void RenderTexturePainter::LerpDraw(Vec3 a, Vec3 b, bool drawOutside) {
    const float length = DistanceXY(a, b);
    if (!(length > 0) || !engine::Alive(penTex)) return;
    const Vec2 size = StampSize(*penTex, brushScale);
    // A spacing of 0 or less would never reach the end: the default spacing stands in.
    const float damp = drawLerpDamp > 0 ? drawLerpDamp : 0.02f;
    const float step = std::min(size.x, size.y) * damp;
    // A step of zero, from a brushScale of 0 for instance, would keep the loop below from ending.
    if (!(step > 0)) return;
    m_uv = {0, 0, static_cast<float>(m_canvasWidth), static_cast<float>(m_canvasHeight)};
    // All stamps of the segment go to the device as one batch of quads, drawn in order, as the same
    // number of single pictures would be.
    m_penMat->SetTexture("_MainTex", penTex);
    // Comes after the texture is set, since the pass is what applies the material's values to the
    // drawing that follows.
    m_penMat->SetPass(0);
    GL::Begin(GL::QUADS);
    GL::Color(Color::White());
    for (float s = 0; s < length; s += step) {
        const float t = s / length;
        const Vec2 m{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        const Rect stamp{m.x - size.x / 2, m.y - size.y / 2, size.x, size.y};
        // Stamps are tested one by one, so a segment that crosses the edge keeps those that touch
        // the canvas.
        if (!drawOutside && !Intersect(stamp, m_uv)) continue;
        // The picture upright under the y-down projection: its top row at the stamp's top.
        GL::TexCoord2(0, 1);
        GL::Vertex3(stamp.x, stamp.y, 0);
        GL::TexCoord2(0, 0);
        GL::Vertex3(stamp.x, stamp.yMax(), 0);
        GL::TexCoord2(1, 0);
        GL::Vertex3(stamp.xMax(), stamp.yMax(), 0);
        GL::TexCoord2(1, 1);
        GL::Vertex3(stamp.xMax(), stamp.y, 0);
    }
    GL::End();
}

// Places one picture centred on the point. A missing pen, material or target is replaced by the
// painter's own; MakeupTool passes all three to stamp one canvas into another. The previous point
// of a running stroke is not touched.
void RenderTexturePainter::ClickDraw(Vec3 screenPos, engine::Ref<engine::Camera> camera, std::shared_ptr<engine::Texture> pen,
                                     float penScale, std::shared_ptr<engine::Material> material,
                                     std::shared_ptr<RenderTexture> target) {
    if (!m_inited) return;
    engine::Camera* cam = ResolveCamera(camera);
    if (!pen) pen = penTex;
    if (!material) material = m_penMat;
    if (!target) target = m_rt;
    if (!cam || !engine::Alive(pen) || !material || !engine::Alive(target)) return;

    const Vec2 uv = SpriteHitPoint2UV(cam->ScreenToWorldPoint(screenPos));
    // The centre itself must lie on the canvas, so a stamp centred just outside is dropped even if
    // part of it would reach in.
    if (uv.x < 0 || uv.x >= 1 || uv.y < 0 || uv.y >= 1) return;
    const float w = static_cast<float>(m_canvasWidth), h = static_cast<float>(m_canvasHeight);
    const Vec2 p{uv.x * w, h - uv.y * h};
    const Vec2 size = StampSize(*pen, penScale);
    const Rect stamp{p.x - size.x / 2, p.y - size.y / 2, size.x, size.y};
    m_uv = {0, 0, w, h};
    if (!Intersect(stamp, m_uv)) return;

    // Only the painter's own pen takes the pen colour; a material from the caller keeps the colour
    // it came with.
    if (m_penMat) m_penMat->SetColor("_Color", m_penColor);
    GL::PushMatrix();
    GL::LoadPixelMatrix(0, w, h, 0);
    RenderTexture::SetActive(target);
    engine::Graphics::DrawTexture(stamp, pen.get(), material.get());
    RenderTexture::SetActive(nullptr);
    GL::PopMatrix();
}

// ---- clearing and filling ----

void RenderTexturePainter::ClearTo(Color color) {
    RenderTexture::SetActive(m_rt);
    GL::Clear(true, true, color);
    RenderTexture::SetActive(nullptr);
}

void RenderTexturePainter::CopySource() {
    engine::Graphics::Blit(m_sourceTex, m_rt);
    // Leaves no canvas as the active target, so whatever is drawn next does not end up in it.
    RenderTexture::SetActive(nullptr);
}

void RenderTexturePainter::ResetCanvas() {
    if (!m_rt) return;
    // An eraser needs an opaque surface to take away from, while the other modes start out
    // transparent and build up.
    if (m_isEraser) ClearTo(WithAlpha(m_canvasColor, 1));
    else if (IsLineType(paintType)) ClearTo(Color::Clear());
    else ClearTo(WithAlpha(m_canvasColor, 0));
}

void RenderTexturePainter::ClearCanvas() {
    if (!m_rt) return;
    // Ignores the mode, so an eraser canvas also becomes fully transparent here, unlike in
    // ResetCanvas.
    ClearTo(Color::Clear());
}

void RenderTexturePainter::FillCanvas() {
    // Without a live source picture the painted content stays as it is.
    if (!m_rt || !engine::Alive(m_sourceTex)) return;
    CopySource();
}

void RenderTexturePainter::ShowScribbleComplete() {
    if (!m_rt || (paintType != PaintType::Scribble && paintType != PaintType::None)) return;
    // A finished eraser canvas is one with everything wiped away, hence alpha 0; otherwise the
    // complete picture is shown.
    if (m_isEraser) ClearTo(WithAlpha(m_canvasColor, 0));
    else if (engine::Alive(m_sourceTex)) CopySource();
}

// Clearing the flag first makes Drawing and ClickDraw return at once and lets a later Init build
// everything anew. The reset needs the texture, so it comes before the release.
void RenderTexturePainter::Dispose() {
    m_inited = false;
    m_isDrawing = false;
    if (m_rt) {
        ResetCanvas();
        RenderTexture::SetActive(nullptr);
        m_rt->Release();
        m_rt.reset();
    }
    if (auto filter = GetComponent<engine::MeshFilter>()) engine::Destroy(filter);
    if (auto renderer = GetComponent<engine::MeshRenderer>()) engine::Destroy(renderer);
    // Taking the members' addresses means reset empties the members, so no later setter writes to
    // a destroyed material.
    for (auto* material : {&m_canvasMat, &m_penMat}) {
        if (*material) (*material)->Destroy();
        material->reset();
    }
}

// ---- lifecycle ----

void RenderTexturePainter::Start() {
    // With isAutoInit off the owner calls Init itself, as MakeupTool does once it has set up a
    // temporary canvas.
    if (isAutoInit) Init();
}

void RenderTexturePainter::OnDestroy() {
    // With isAutoDestroy off, releasing the texture and materials is left to an explicit Dispose
    // call.
    if (isAutoDestroy) Dispose();
}

void RenderTexturePainter::Bind(engine::ClassBinder<RenderTexturePainter>& c) {
    // Fields are bound directly and not through the setters, so loading them updates no material
    // or renderer; Init picks up the values when it builds.
    c.field("m_SortingLayerName", &RenderTexturePainter::m_SortingLayerName)
        .field("m_SortingOrder", &RenderTexturePainter::m_SortingOrder)
        .field("useSourceTexSize", &RenderTexturePainter::useSourceTexSize)
        .field("m_canvasWidth", &RenderTexturePainter::m_canvasWidth)
        .field("m_canvasHeight", &RenderTexturePainter::m_canvasHeight)
        .field("m_canvasColor", &RenderTexturePainter::m_canvasColor)
        .field("paintType", &RenderTexturePainter::paintType)
        .field("useVectorGraphic", &RenderTexturePainter::useVectorGraphic)
        .field("penTex", &RenderTexturePainter::penTex)
        .field("m_sourceTex", &RenderTexturePainter::m_sourceTex)
        .field("m_maskTex", &RenderTexturePainter::m_maskTex)
        .field("m_paintShader", &RenderTexturePainter::m_paintShader)
        .field("m_scribbleShader", &RenderTexturePainter::m_scribbleShader)
        .field("m_penColor", &RenderTexturePainter::m_penColor)
        .field("brushScale", &RenderTexturePainter::brushScale)
        .field("drawLerpDamp", &RenderTexturePainter::drawLerpDamp)
        .field("m_isEraser", &RenderTexturePainter::m_isEraser)
        .field("paintColorful", &RenderTexturePainter::paintColorful)
        .field("colorChangeRate", &RenderTexturePainter::colorChangeRate)
        .field("isAutoInit", &RenderTexturePainter::isAutoInit)
        .field("isAutoDestroy", &RenderTexturePainter::isAutoDestroy)
        .field("isShowSource", &RenderTexturePainter::isShowSource)
        .operation("Init", &RenderTexturePainter::Init)
        .operation("Dispose", &RenderTexturePainter::Dispose)
        .operation("EndDraw", &RenderTexturePainter::EndDraw)
        .operation("ResetCanvas", &RenderTexturePainter::ResetCanvas)
        .operation("ClearCanvas", &RenderTexturePainter::ClearCanvas)
        .operation("FillCanvas", &RenderTexturePainter::FillCanvas)
        .operation("ShowScribbleComplete", &RenderTexturePainter::ShowScribbleComplete);
}

// ---- data files ----

void engine::FieldCodec<RenderTexturePainter::PaintType>::Read(const Json& j, RenderTexturePainter::PaintType& out,
                                                              DataReader& r) {
    using PaintType = RenderTexturePainter::PaintType;
    if (j.is_number_integer()) {
        // The number is not compared with the known types; one that matches none gets the plain
        // canvas material and no pen.
        out = static_cast<PaintType>(j.get<int>());
        return;
    }
    if (j.is_string()) {
        static const std::pair<const char*, PaintType> kNames[] = {{"Scribble", PaintType::Scribble},
                                                                   {"DrawLine", PaintType::DrawLine},
                                                                   {"DrawColorfulLine", PaintType::DrawColorfulLine},
                                                                   {"None", PaintType::None}};
        for (auto& [name, value] : kNames)
            if (j.get<std::string>() == name) {
                out = value;
                return;
            }
        // After an error, out keeps the value it had before the call.
        r.Error("unknown paint type '" + j.get<std::string>() + "'");
        return;
    }
    r.Error("expected a paint type (a number or a name), found " + std::string(j.type_name()));
}

void engine::FieldCodec<RenderTexturePainter::PaintType>::Write(const RenderTexturePainter::PaintType& v, Json& j,
                                                               DataWriter&) {
    // Written as a number, which Read accepts; names are understood on reading only.
    j = static_cast<int>(v);
}
