/*
 * Lays a picture onto one or two canvases while a brush is dragged. The start of a drag readies
 * each canvas for erasing and puts a temporary canvas in front of it. Each drag step then sends
 * one screen point to both, so the canvas loses its old content where the temporary one reveals
 * the picture. The end of the drag stamps each temporary canvas into its canvas and destroys it,
 * so the temporary canvases are the state that links the three drag calls.
 */
#include "tools/makeup_tool.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "tools/paint_tool_common.h"

using namespace engine;
using namespace paint_tool;

namespace {

constexpr float kMakeupEraseShare = 0.9f; // the canvas is erased with a slightly smaller brush
constexpr float kMakeupCutoff = 0.99f;
constexpr float kTempCanvasDepth = -0.0001f;  // in front of its canvas

// An assigned texture wins and the path is looked up only without one. An empty path gives null
// with no log entry; PrepareCanvas then leaves the source of an initialised canvas as it is.
std::shared_ptr<Texture> PictureOf(const std::shared_ptr<Texture>& texture, const std::string& path,
                                   const std::string& tool) {
    return texture ? texture : PreloadedTexture(path, tool);
}

// A transparent picture of the size of `like`, to stand in as a canvas's source.
std::shared_ptr<Texture> BlankLike(const Texture& like) {
    // The size has to match because Init may take the canvas size from its source; a blank of
    // another size would change the canvas.
    const int w = like.width(), h = like.height();
    auto blank = std::make_shared<Texture2D>(w, h, TextureFormat::ARGB32, false);
    blank->SetName("blank source");
    blank->SetWrapMode(TextureWrapMode::Clamp);
    blank->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, Color32{0, 0, 0, 0}));
    blank->Apply(false);
    return blank;
}

}  // namespace

// ==== MakeupTool ====

void MakeupTool::Bind(ClassBinder<MakeupTool>& c) {
    c.field("painterCanvas", &MakeupTool::painterCanvas)
        .field("penTex", &MakeupTool::penTex)
        .field("sourceTex", &MakeupTool::sourceTex)
        .field("penScale", &MakeupTool::penScale)
        .field("sourceTexPath", &MakeupTool::sourceTexPath)
        .field("painterCanvas2", &MakeupTool::painterCanvas2)
        .field("sourceTex2", &MakeupTool::sourceTex2)
        .field("sourceTexPath2", &MakeupTool::sourceTexPath2);
}

// Canvases are prepared before the temporary ones are made, because Init may change a canvas's
// size and MakeTempPainter copies that size. The start event comes last, so its listeners find the
// temporary canvases in place.
void MakeupTool::OnDragToolBegin(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolBegin(drag, eventData);
    currentTool = Ref<BaseTool>(this);
    if (RenderTexturePainter* canvas = painterCanvas.get()) PrepareCanvas(*canvas, sourceTex, sourceTexPath);
    if (RenderTexturePainter* canvas = painterCanvas2.get()) PrepareCanvas(*canvas, sourceTex2, sourceTexPath2);
    CreateTempPainter();
    m_OnToolStart.Invoke();
}

void MakeupTool::PrepareCanvas(RenderTexturePainter& canvas, const std::shared_ptr<Texture>& source,
                               const std::string& sourcePath) {
    if (canvas.isInited()) {
        if (auto picture = PictureOf(source, sourcePath, name())) canvas.SetSourceTexture(picture);
    } else {
        std::shared_ptr<Texture> picture = PictureOf(source, sourcePath, name());
        if (!picture)
            Log::Error(name() + ": the canvas " + canvas.name() + " needs a picture (sourceTex or a preloaded path)");
        // A Scribble canvas shows what is stamped into it through a blank source.
        else if (canvas.paintType == RenderTexturePainter::PaintType::Scribble) picture = BlankLike(*picture);
        canvas.SetSourceTexture(picture);
        canvas.Init();
        if (canvas.paintType == RenderTexturePainter::PaintType::Scribble && canvas.canvasMat())
            canvas.canvasMat()->SetFloat("_ShowPainted", 1);
    }
    canvas.SetPenColor(Color::White());
    canvas.SetCanvasColor(Color::White());
    canvas.SetIsErase(true);
    canvas.penTex = penTex;
    // The erased path is narrower than the revealed one, so the new picture overlaps the rim of
    // the old content. With a pen 100 pixels wide and penScale 1, the canvas loses 90 pixels and
    // the temporary canvas shows 100, 5 more on each side.
    canvas.brushScale = penScale * kMakeupEraseShare;
    // Has to follow SetIsErase, which puts _Cutoff back to 0 whenever the mode changes, as it does
    // after each Merge.
    if (canvas.penMat()) canvas.penMat()->SetFloat("_Cutoff", kMakeupCutoff);
}

void MakeupTool::DestroyTempPainters() {
    // Looping over the members' addresses lets Reset empty the members themselves, so a second
    // call finds nothing to destroy.
    for (Ref<RenderTexturePainter>* temp : {&m_tempPainterCanvas, &m_tempPainterCanvas2}) {
        if (*temp) Destroy(&(*temp)->gameObject());
        temp->Reset();
    }
}

void MakeupTool::OnDestroy() {
    BaseTool::OnDestroy();
    DestroyTempPainters();
}

void MakeupTool::CreateTempPainter() {
    DestroyTempPainters();  // of a stroke that never ended (its drag switched off mid-way)
    if (RenderTexturePainter* canvas = painterCanvas.get())
        m_tempPainterCanvas = MakeTempPainter(*canvas, sourceTex, sourceTexPath);
    if (RenderTexturePainter* canvas = painterCanvas2.get())
        m_tempPainterCanvas2 = MakeTempPainter(*canvas, sourceTex2, sourceTexPath2);
}

// Builds a Scribble painter with the real picture as its source and the same size, sorting and
// place as the canvas. Everything Init reads, such as the shaders, the size and the paint type, is
// set before Init is called.
Ref<RenderTexturePainter> MakeupTool::MakeTempPainter(RenderTexturePainter& canvas, const std::shared_ptr<Texture>& source,
                                                      const std::string& sourcePath) {
    Ref<GameObject> go = GameObject::Create("temp paint canvas");
    Ref<RenderTexturePainter> temp = go->AddComponent<RenderTexturePainter>();
    temp->SetSortingLayerName(canvas.sortingLayerName());
    temp->SetSortingOrder(canvas.sortingOrder());
    temp->SetCanvasWidth(canvas.canvasWidth());
    temp->SetCanvasHeight(canvas.canvasHeight());
    temp->SetPaintShader(canvas.paintShader());
    temp->SetScribbleShader(canvas.scribbleShader());
    temp->SetMaskTexture(canvas.maskTexture());
    // Keeps the size copied from the canvas; otherwise Init would take the picture's size and the
    // final stamp would no longer cover the canvas exactly.
    temp->useSourceTexSize = false;
    temp->paintType = RenderTexturePainter::PaintType::Scribble;
    temp->SetSourceTexture(PictureOf(source, sourcePath, name()));
    temp->penTex = penTex ? penTex : canvas.penTex;
    temp->brushScale = penScale;
    temp->isAutoInit = false;
    // Destroying the object then runs Dispose, which releases the render texture and both
    // materials.
    temp->isAutoDestroy = true;

    Transform& t = go->transform();
    const Transform& place = canvas.transform();
    t.SetParent(place.parent(), false);
    t.SetLocalPosition(place.localPosition() + Vec3{0, 0, kTempCanvasDepth});
    t.SetLocalScale(place.localScale());
    t.SetLocalRotation(place.localRotation());

    temp->Init();
    if (temp->penMat()) temp->penMat()->SetFloat("_Cutoff", kMakeupCutoff);
    // Init has just built a quad of its own, so the swap to the canvas's mesh can only come after
    // it.
    Ref<MeshFilter> own = temp->GetComponent<MeshFilter>();
    Ref<MeshFilter> quad = canvas.GetComponent<MeshFilter>();
    if (own && quad) own->SetMesh(quad->sharedMesh);
    return temp;
}

void MakeupTool::OnDragTool(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    std::optional<Vec3> point = ToolScreenPoint(drag);
    if (!point) return;
    // The empty camera makes Drawing use the main camera, the same one ToolScreenPoint projected
    // the point with.
    auto paint = [&](const Ref<RenderTexturePainter>& canvas, const Ref<RenderTexturePainter>& temp) {
        if (canvas) canvas->Drawing(*point, {}, false);
        if (temp) temp->Drawing(*point, {}, false);
    };
    paint(painterCanvas, m_tempPainterCanvas);
    if (m_tempPainterCanvas2) paint(painterCanvas2, m_tempPainterCanvas2);
}

void MakeupTool::OnDragToolEnd(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    // A release without return followed by a return ends twice: the second end finds no pair.
    if (RenderTexturePainter* canvas = painterCanvas.get(); canvas && m_tempPainterCanvas)
        Merge(*canvas, m_tempPainterCanvas);
    if (RenderTexturePainter* canvas = painterCanvas2.get(); canvas && m_tempPainterCanvas2)
        Merge(*canvas, m_tempPainterCanvas2);
    m_OnToolEnd.Invoke();
}

// Draws the whole temporary texture as one stamp at scale 1. Both canvases share size and place,
// so on a 512 by 512 canvas the centre lands at (256, 256) and the stamp covers 0 to 512 both
// ways. The stamp samples the temporary texture, so the object may be destroyed only afterwards.
void MakeupTool::Merge(RenderTexturePainter& canvas, Ref<RenderTexturePainter>& temp) {
    canvas.SetIsErase(false);
    std::shared_ptr<Material> look = temp->canvasMat();
    if (look) {
        // The factors One and Zero make the stamp replace the canvas pixels it writes instead of
        // mixing with them.
        look->SetFloat("_BlendSrc", 1);
        look->SetFloat("_BlendDst", 0);
    }
    if (Ref<Camera> camera = Camera::main())
        canvas.ClickDraw(camera->WorldToScreenPoint(temp->transform().position()), camera, temp->renderTexture(), 1,
                         look, canvas.renderTexture());
    canvas.EndDraw();
    temp->EndDraw();
    Destroy(&temp->gameObject());
    temp.Reset();
}
