#include "tools/scribble_tool.h"

#include "core/base_page_manager.h"
#include "core/input_util.h"
#include "core/messenger.h"
#include "engine/core/bind.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/ui_tween.h"
#include "ui/progress_indicator.h"

using namespace engine;

namespace {

constexpr float kHandFade = 0.5f;         // seconds of the hand's fade in and out
constexpr float kMoveThreshold = 10;      // pixels a finger press moves before it paints
constexpr float kMakeupEraseShare = 0.9f; // the canvas is erased with a slightly smaller brush
constexpr float kMakeupCutoff = 0.99f;
constexpr float kTempCanvasDepth = -0.0001f;  // in front of its canvas

// The screen point the tool paints at: its drag's trigger point, else the dragged element.
std::optional<Vec3> ToolScreenPoint(const UGUIDrag& drag) {
    Transform* point = drag.triggerPos.get();
    if (!point) point = drag.dragTarget.get();
    Camera* camera = Camera::main().get();
    if (!point || !camera) return std::nullopt;
    return camera->WorldToScreenPoint(point->position());
}

// A texture the page has preloaded; none (logged) when it has not.
std::shared_ptr<Texture> PreloadedTexture(const std::string& path, const std::string& tool) {
    if (path.empty()) return nullptr;
    auto it = BasePageManager::loadedTexture2D.find(path);
    if (it != BasePageManager::loadedTexture2D.end() && it->second) return it->second;
    Log::Error(tool + ": the texture '" + path + "' was not preloaded by the page");
    return nullptr;
}

std::shared_ptr<Texture> PictureOf(const std::shared_ptr<Texture>& texture, const std::string& path,
                                   const std::string& tool) {
    return texture ? texture : PreloadedTexture(path, tool);
}

// A transparent picture of the size of `like`, to stand in as a canvas's source.
std::shared_ptr<Texture> BlankLike(const Texture& like) {
    const int w = like.width(), h = like.height();
    auto blank = std::make_shared<Texture2D>(w, h, TextureFormat::ARGB32, false);
    blank->SetName("blank source");
    blank->SetWrapMode(TextureWrapMode::Clamp);
    blank->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, Color32{0, 0, 0, 0}));
    blank->Apply(false);
    return blank;
}

// Reports the meter's coverage against the completion rate to the progress bars, keyed by the
// tool's object name.
void SendProgress(const Component& tool, const PaintCompleteChecker& meter, float rate) {
    Messenger::DispatchEvent(ProgressIndicator::EVENT_SET_PROGRESS, tool.gameObject().name(), meter.Progress() / rate);
}

// Raises the completion event the first time coverage passes the rate.
void CheckComplete(const PaintCompleteChecker& meter, float rate, bool& sent, Event<>& onComplete) {
    if (sent || !(meter.Progress() > rate)) return;
    sent = true;
    onComplete.Invoke();
}

bool IsLastChild(const Transform& t) {
    const Transform* parent = t.parent();
    return !parent || t.GetSiblingIndex() == parent->childCount() - 1;
}

void PlayParticle(const Ref<ParticleSystem>& particle) {
    if (particle) particle->Play();
}

void StopParticle(const Ref<ParticleSystem>& particle) {
    if (particle) particle->Stop();
}

}  // namespace

// ==== ScribbleTool ====

void ScribbleTool::Bind(ClassBinder<ScribbleTool>& c) {
    c.field("scribbleMode", &ScribbleTool::scribbleMode)
        .field("painterCanvas", &ScribbleTool::painterCanvas)
        .field("hand", &ScribbleTool::hand)
        .field("penTex", &ScribbleTool::penTex)
        .field("penScale", &ScribbleTool::penScale)
        .field("sourceTex", &ScribbleTool::sourceTex)
        .field("sourceTexPath", &ScribbleTool::sourceTexPath)
        .field("check", &ScribbleTool::check)
        .field("completeRate", &ScribbleTool::completeRate)
        .field("OnCheckComplete", &ScribbleTool::OnCheckComplete);
}

void ScribbleTool::Start() {
    BaseTool::Start();
    if (scribbleMode == ScribbleMode::MouseMove && hand) m_cacheHandPos = hand->transform().localPosition();
}

// ---- picking up and putting down ----

void ScribbleTool::OnClickTool() {
    BaseTool::OnClickTool();
    if (scribbleMode == ScribbleMode::DragPen) return;
    if (Ref<ScribbleTool> pen = currentTool.As<ScribbleTool>()) pen->ResetAnim();
    if (currentTool == this) PutDown();
    else PickUp();
}

void ScribbleTool::PickUp() {
    PlayRotateAnim();
    currentTool = Ref<BaseTool>(this);
    PreparePen();
    ShowHand();
}

void ScribbleTool::PutDown() {
    currentTool = nullptr;
    HideHand(hand);
}

void ScribbleTool::DisableCurrentScribbleTool() {
    Ref<ScribbleTool> pen = currentTool.As<ScribbleTool>();
    if (!pen) return;
    if (pen->scribbleMode == ScribbleMode::MouseMove) pen->ResetAnim();
    HideHand(pen->hand);
    currentTool = nullptr;
}

void ScribbleTool::ShowHand() {
    Image* image = hand.get();
    if (!image) return;
    image->gameObject().SetActive(true);
    image->transform().SetAsLastSibling();
    tween::Kill(*image);
    image->transform().SetLocalPosition(m_cacheHandPos);
    image->SetColor({1, 1, 1, 0});
    tween::Fade(*image, 1, kHandFade);
}

void ScribbleTool::HideHand(const Ref<Image>& handImage) {
    Image* image = handImage.get();
    if (!image) return;
    tween::Kill(*image);
    Ref<GameObject> go(&image->gameObject());
    tween::Fade(*image, 0, kHandFade).OnComplete([go] {
        if (go) go->SetActive(false);
    });
}

void ScribbleTool::PreparePen() {
    RenderTexturePainter* canvas = painterCanvas.get();
    if (!canvas) return;
    if (sourceTex) canvas->SetSourceTexture(sourceTex);
    else if (auto preloaded = PreloadedTexture(sourceTexPath, name())) canvas->SetSourceTexture(preloaded);
    if (!canvas->isInited()) {
        canvas->brushScale = penScale;
        if (penTex) canvas->penTex = penTex;
        canvas->Init();
    }
    canvas->brushScale = penScale;
    if (penTex) canvas->penTex = penTex;
    canvas->SetIsErase(false);
}

// ---- painting and measuring ----

void ScribbleTool::PaintAndMeasure(Vec3 screenPos) {
    if (RenderTexturePainter* canvas = painterCanvas.get()) canvas->Drawing(screenPos, {}, false);
    PaintCompleteChecker* meter = check.get();
    if (!meter) return;
    meter->Drawing(screenPos, {});
    if (scribbleMode == ScribbleMode::DragPen) SendProgress(*this, *meter, completeRate);
    CheckComplete(*meter, completeRate, m_SendComplete, OnCheckComplete);
}

void ScribbleTool::Update() {
    if (scribbleMode != ScribbleMode::MouseMove) return;
    if (currentTool != this) {
        if (m_isMouseMoved) StopSounds();  // a stroke cut short by another tool leaves no loop behind
        return;
    }
    // Like all polled touch code, the finger leaves presses on the UI to the UI: dragging another
    // tool or tapping a button paints nothing.
    if (Input::GetMouseButtonDown(0)) {
        m_pressOnUI = InputUtil::CheckMouseOnUI();
        if (!m_pressOnUI) OnPress();
    }
    if (m_pressOnUI) {
        if (Input::GetMouseButtonUp(0)) m_pressOnUI = false;
        return;
    }
    if (Input::GetMouseButton(0)) OnHold();
    if (Input::GetMouseButtonUp(0)) OnRelease();
}

void ScribbleTool::OnPress() {
    if (!m_isMouseMoved) m_mousePressPos = Input::mousePosition();
    m_OnToolStart.Invoke();
    PlayEffect(startDragSound, startDragSoundPath);
}

void ScribbleTool::OnHold() {
    if (!m_isMouseMoved) {
        if (!(Vec3::Distance(Input::mousePosition(), m_mousePressPos) > kMoveThreshold)) return;
        m_isMouseMoved = true;
        StopSounds();
        m_dragingToolSoundId = PlayTrack(dragingToolSound, dragingToolSoundPath, true);
    }
    if (std::optional<Vec3> point = FingerPaintPoint()) PaintAndMeasure(*point);
}

std::optional<Vec3> ScribbleTool::FingerPaintPoint() {
    const Vec3 pointer = Input::mousePosition();
    Image* image = hand.get();
    Camera* camera = Camera::main().get();
    RectTransform* area = image && image->transform().parent() ? image->transform().parent()->AsRect() : nullptr;
    if (!area || !camera) return pointer;
    std::optional<Vec2> local = RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, pointer.xy(), camera);
    if (!local) return pointer;
    if (!IsLastChild(image->transform())) return std::nullopt;  // something is drawn over the hand
    image->rectTransform().SetAnchoredPosition(*local);
    return camera->WorldToScreenPoint(image->transform().position());
}

void ScribbleTool::OnRelease() {
    if (!m_isMouseMoved) return;
    PlayEffect(endDragSound, endDragSoundPath);
    StopSounds();
    m_isMouseMoved = false;
    if (RenderTexturePainter* canvas = painterCanvas.get()) canvas->EndDraw();
    if (PaintCompleteChecker* meter = check.get()) meter->EndDraw();
    m_OnToolEnd.Invoke();
}

// ---- dragging the pen ----

void ScribbleTool::OnDragToolBegin(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolBegin(drag, eventData);
    if (scribbleMode != ScribbleMode::DragPen) return;
    currentTool = Ref<BaseTool>(this);
    PreparePen();
}

void ScribbleTool::OnDragTool(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    if (scribbleMode != ScribbleMode::DragPen) return;
    if (std::optional<Vec3> point = ToolScreenPoint(drag)) PaintAndMeasure(*point);
}

void ScribbleTool::OnDragToolEnd(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    if (scribbleMode != ScribbleMode::DragPen) return;
    if (RenderTexturePainter* canvas = painterCanvas.get()) canvas->EndDraw();
    m_OnToolEnd.Invoke();
    if (PaintCompleteChecker* meter = check.get()) meter->EndDraw();
}

// ---- reset ----

void ScribbleTool::ResetStatus() {
    if (!keepStatus) {
        if (m_fadeOut) StopRoutine(m_fadeOut);
        m_fadeOut = StartRoutine(FadeOutPaintCanvas());
        m_SendComplete = false;
    }
    DisableCurrentScribbleTool();
}

Routine ScribbleTool::FadeOutPaintCanvas() {
    Ref<RenderTexturePainter> canvas = painterCanvas;
    if (!canvas || !canvas->isInited()) co_return;
    for (int i = 0; i < 100; i += 2) {
        if (!canvas) co_return;
        canvas->SetCanvasAlpha(1 - 0.01f * static_cast<float>(i));
        co_await EndOfFrame();
    }
    if (canvas) canvas->Dispose();
}

// ==== ScribbleCleanTool ====

void ScribbleCleanTool::Bind(ClassBinder<ScribbleCleanTool>& c) {
    c.field("draggingParticle", &ScribbleCleanTool::draggingParticle)
        .field("painterCanvas", &ScribbleCleanTool::painterCanvas)
        .field("penTex", &ScribbleCleanTool::penTex)
        .field("penScale", &ScribbleCleanTool::penScale)
        .field("check", &ScribbleCleanTool::check)
        .field("completeRate", &ScribbleCleanTool::completeRate)
        .field("OnCheckComplete", &ScribbleCleanTool::OnCheckComplete);
}

std::vector<RenderTexturePainter*> ScribbleCleanTool::LiveCanvases() const {
    std::vector<RenderTexturePainter*> live;
    for (const Ref<RenderTexturePainter>& canvas : painterCanvas)
        if (canvas && canvas->isInited()) live.push_back(canvas.get());
    return live;
}

void ScribbleCleanTool::OnDragToolBegin(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolBegin(drag, eventData);
    PlayParticle(draggingParticle);
    for (RenderTexturePainter* canvas : LiveCanvases()) {
        if (penTex) canvas->penTex = penTex;
        canvas->brushScale = penScale;
        canvas->SetIsErase(true);
    }
    ScribbleTool::DisableCurrentScribbleTool();
    m_OnToolStart.Invoke();
}

void ScribbleCleanTool::OnDragTool(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    std::optional<Vec3> point = ToolScreenPoint(drag);
    if (!point) return;
    for (RenderTexturePainter* canvas : LiveCanvases()) canvas->Drawing(*point, {}, false);
    PaintCompleteChecker* meter = check.get();
    if (!meter) return;
    meter->Drawing(*point, {});
    SendProgress(*this, *meter, completeRate);
    CheckComplete(*meter, completeRate, m_SendComplete, OnCheckComplete);
}

void ScribbleCleanTool::OnDragToolEnd(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    for (RenderTexturePainter* canvas : LiveCanvases()) {
        canvas->EndDraw();
        canvas->SetIsErase(false);
    }
    m_OnToolEnd.Invoke();
    if (PaintCompleteChecker* meter = check.get()) meter->EndDraw();
}

void ScribbleCleanTool::OnDragToolTweenOver(UGUIDrag& drag) {
    BaseTool::OnDragToolTweenOver(drag);
    StopParticle(draggingParticle);
}

void ScribbleCleanTool::OnDisable() {
    BaseTool::OnDisable();
    if (UGUIDrag* drag = m_drag.get()) OnDragToolEnd(*drag, nullptr);
}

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
    canvas.brushScale = penScale * kMakeupEraseShare;
    if (canvas.penMat()) canvas.penMat()->SetFloat("_Cutoff", kMakeupCutoff);
}

void MakeupTool::DestroyTempPainters() {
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
    temp->useSourceTexSize = false;
    temp->paintType = RenderTexturePainter::PaintType::Scribble;
    temp->SetSourceTexture(PictureOf(source, sourcePath, name()));
    temp->penTex = penTex ? penTex : canvas.penTex;
    temp->brushScale = penScale;
    temp->isAutoInit = false;
    temp->isAutoDestroy = true;

    Transform& t = go->transform();
    const Transform& place = canvas.transform();
    t.SetParent(place.parent(), false);
    t.SetLocalPosition(place.localPosition() + Vec3{0, 0, kTempCanvasDepth});
    t.SetLocalScale(place.localScale());
    t.SetLocalRotation(place.localRotation());

    temp->Init();
    if (temp->penMat()) temp->penMat()->SetFloat("_Cutoff", kMakeupCutoff);
    Ref<MeshFilter> own = temp->GetComponent<MeshFilter>();
    Ref<MeshFilter> quad = canvas.GetComponent<MeshFilter>();
    if (own && quad) own->SetMesh(quad->sharedMesh);
    return temp;
}

void MakeupTool::OnDragTool(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    std::optional<Vec3> point = ToolScreenPoint(drag);
    if (!point) return;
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

void MakeupTool::Merge(RenderTexturePainter& canvas, Ref<RenderTexturePainter>& temp) {
    canvas.SetIsErase(false);
    std::shared_ptr<Material> look = temp->canvasMat();
    if (look) {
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

// ==== EarserTool ====

void EarserTool::Bind(ClassBinder<EarserTool>& c) {
    c.field("painterCanvas", &EarserTool::painterCanvas).field("dragingParticle", &EarserTool::dragingParticle);
}

void EarserTool::OnDragToolBegin(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolBegin(drag, eventData);
    PlayParticle(dragingParticle);
    m_OnToolStart.Invoke();
}

void EarserTool::OnDragTool(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragTool(drag, eventData);
    std::optional<Vec3> point = ToolScreenPoint(drag);
    if (!point) return;
    for (const Ref<RenderTexturePainter>& canvas : painterCanvas)
        if (canvas && canvas->isInited()) canvas->Drawing(*point, {}, false);
}

void EarserTool::OnDragToolEnd(UGUIDrag& drag, PointerEventData* eventData) {
    BaseTool::OnDragToolEnd(drag, eventData);
    for (const Ref<RenderTexturePainter>& canvas : painterCanvas)
        if (canvas && canvas->isInited()) canvas->EndDraw();
    m_OnToolEnd.Invoke();
}

void EarserTool::OnDragToolTweenOver(UGUIDrag& drag) {
    BaseTool::OnDragToolTweenOver(drag);
    StopParticle(dragingParticle);
}
