// The paint canvas: a render texture shown on a flat quad that the canvas generates on its own
// object (100 canvas pixels per local unit, centred on the object), with pen strokes drawn into it
// by immediate-mode drawing.
//
// Canvas pixels have their origin at the top-left and y growing downwards. Strokes come as screen
// points, one segment per call of Drawing; the first point of a stroke only opens it. Every
// operation that draws or clears leaves no render target active when it returns.
//
// The paint type picks the two materials built by Init: the canvas material (the render texture on
// the quad) and the pen material (strokes into the render texture). In eraser mode the pen removes
// alpha instead of adding paint.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/capture_receiver.h"
#include "engine/core/component.h"
#include "engine/data/codec_fwd.h"
#include "engine/math.h"

namespace engine {
template <class T>
class ClassBinder;
class Camera;
class Material;
class RenderTexture;
class Shader;
class Texture;
}  // namespace engine

class RenderTexturePainter : public engine::Component, public CaptureReceiver {
public:
    enum class PaintType {
        Scribble = 0,          // the canvas reveals the source picture where the pen has painted
        DrawLine = 1,          // the canvas shows the render texture, premultiplied, on white
        DrawColorfulLine = 2,  // as DrawLine, with a pen colour drifting through paintColorful
        None = 100,            // the render texture alpha-blended, tinted by the canvas colour
    };

    // ---- designer settings ----
    bool useSourceTexSize = true;  // Init takes the source picture's size when there is one
    PaintType paintType = PaintType::Scribble;
    bool useVectorGraphic = true;  // strokes as vector geometry (true) or pen-texture stamps
    std::shared_ptr<engine::Texture> penTex;  // its size x brushScale: the stroke width and stamp size
    float brushScale = 1;
    float drawLerpDamp = 0.02f;  // stamp spacing, as a fraction of the smaller stamp side
    std::vector<engine::Color> paintColorful;  // colour cycle of a DrawColorfulLine canvas
    float colorChangeRate = 1;                 // cycle steps per second
    bool isAutoInit = false;
    bool isAutoDestroy = true;
    bool isShowSource = false;  // Init fills the canvas with the source picture instead of resetting it

    // ---- properties ----
    const std::string& sortingLayerName() const { return m_SortingLayerName; }
    void SetSortingLayerName(std::string name);
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order);
    int canvasWidth() const { return m_canvasWidth; }
    void SetCanvasWidth(int width);  // below 2: ignored
    int canvasHeight() const { return m_canvasHeight; }
    void SetCanvasHeight(int height);
    engine::Color canvasColor() const { return m_canvasColor; }
    void SetCanvasColor(engine::Color color);
    float canvasAlpha() const { return m_canvasColor.a; }
    void SetCanvasAlpha(float alpha);
    engine::Color penColor() const { return m_penColor; }
    void SetPenColor(engine::Color color) { m_penColor = color; }
    bool isErase() const { return m_isEraser; }
    void SetIsErase(bool erase);
    const std::shared_ptr<engine::Texture>& sourceTexture() const { return m_sourceTex; }
    void SetSourceTexture(std::shared_ptr<engine::Texture> texture) override;
    const std::shared_ptr<engine::Texture>& maskTexture() const { return m_maskTex; }
    void SetMaskTexture(std::shared_ptr<engine::Texture> texture);
    const std::shared_ptr<engine::Shader>& paintShader() const { return m_paintShader; }
    void SetPaintShader(std::shared_ptr<engine::Shader> shader) { m_paintShader = std::move(shader); }
    const std::shared_ptr<engine::Shader>& scribbleShader() const { return m_scribbleShader; }
    void SetScribbleShader(std::shared_ptr<engine::Shader> shader) { m_scribbleShader = std::move(shader); }
    const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return m_rt; }
    bool isInited() const { return m_inited; }
    const std::shared_ptr<engine::Material>& penMat() const { return m_penMat; }
    const std::shared_ptr<engine::Material>& canvasMat() const { return m_canvasMat; }

    // ---- operations ----
    // Builds the render texture, the materials and the quad once (again only after Dispose). Needs
    // the paint shader, and the scribble shader on a Scribble canvas (an error is logged without).
    void Init();
    static std::shared_ptr<engine::Material> CreateMat(const std::shared_ptr<engine::Shader>& shader, engine::Color color,
                                                       int blendSrc, int blendDst, float alpha, float cutoff);
    // The quad of the canvas size on the object's mesh filter, the material on its mesh renderer.
    void CreateQuad(const std::shared_ptr<engine::Material>& material);
    // One stroke segment from the previous point to the canvas point under the screen point
    // (camera none: the main camera); the first call of a stroke only records its point.
    void Drawing(engine::Vec3 screenPos, engine::Ref<engine::Camera> camera = {}, bool drawOutside = false);
    void EndDraw() { m_isDrawing = false; }
    // Stamps one texture at one point; camera, pen, material and target fall back to the main
    // camera, penTex, the pen material and this canvas's render texture.
    void ClickDraw(engine::Vec3 screenPos, engine::Ref<engine::Camera> camera = {},
                   std::shared_ptr<engine::Texture> pen = nullptr, float penScale = 1,
                   std::shared_ptr<engine::Material> material = nullptr,
                   std::shared_ptr<engine::RenderTexture> target = nullptr);
    void ResetCanvas();   // to the start state of the type (see the source)
    void ClearCanvas();   // to transparent black
    void FillCanvas();    // the source picture over the whole canvas
    void ShowScribbleComplete();  // a Scribble or None canvas shown as finished
    // Back to not initialised: render texture, quad renderer and materials released.
    void Dispose();

    // The point's place on the canvas quad as fractions of its width and height: (0, 0) at the
    // bottom-left corner, (1, 1) at the top-right.
    engine::Vec2 SpriteHitPoint2UV(engine::Vec3 worldPos) const;
    // Strict overlap of two rectangles.
    static bool Intersect(const engine::Rect& a, const engine::Rect& b);

    void Start() override;
    void OnDestroy() override;
    static void Bind(engine::ClassBinder<RenderTexturePainter>& c);

private:
    engine::Camera* ResolveCamera(const engine::Ref<engine::Camera>& camera) const;
    engine::Vec3 ScreenToCanvasPixel(engine::Vec3 screenPos, engine::Camera& camera) const;
    engine::Vec2 StampSize(const engine::Texture& pen, float scale) const;
    void BuildCanvasMaterial();
    void BuildPenMaterial();
    void DriftPenColor();
    void VectorGraphicDraw(engine::Vec3 from, engine::Vec3 to, bool drawOutside);
    void LerpDraw(engine::Vec3 from, engine::Vec3 to, bool drawOutside);
    void ClearTo(engine::Color color);
    void CopySource();

    std::string m_SortingLayerName = "Default";
    int m_SortingOrder = 0;
    int m_canvasWidth = 512;
    int m_canvasHeight = 512;
    engine::Color m_canvasColor{1, 1, 1, 0};
    std::shared_ptr<engine::Texture> m_sourceTex;
    std::shared_ptr<engine::Texture> m_maskTex;
    std::shared_ptr<engine::Shader> m_paintShader;
    std::shared_ptr<engine::Shader> m_scribbleShader;
    engine::Color m_penColor{1, 0, 0, 1};
    bool m_isEraser = false;

    std::shared_ptr<engine::RenderTexture> m_rt;
    bool m_inited = false;
    bool m_isDrawing = false;
    engine::Vec3 m_prevMousePosition;
    std::shared_ptr<engine::Material> m_penMat;
    std::shared_ptr<engine::Material> m_canvasMat;
    engine::Rect m_uv{0, 0, 1, 1};  // the canvas's pixel bounds, set before each overlap test
    int m_colorfulIndex = 1;
    float m_colorfulTime = 0;
};

// Paint types in data files: their number, or their name.
template <>
struct engine::FieldCodec<RenderTexturePainter::PaintType> {
    static void Read(const Json& j, RenderTexturePainter::PaintType& out, DataReader& r);
    static void Write(const RenderTexturePainter::PaintType& v, Json& j, DataWriter&);
};
