#include "engine/render/render_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <fstream>
#include <utility>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gpu.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Room for vertices beyond the largest pass so far, so that a scene growing by a few does not
// outgrow it frame after frame.
constexpr size_t kSpareVertices = 1024;

std::optional<gpu::SurfaceKind> SurfaceFor(GraphicsMode mode) {
    switch (mode) {
        case GraphicsMode::Offscreen: return gpu::SurfaceKind::Offscreen;
        case GraphicsMode::Window: return gpu::SurfaceKind::Window;
        default: return std::nullopt;
    }
}

// Records of one numbered batch need no comparing; others may still share one (neighbours in a
// draw order that skips the records between them).
bool SameRun(const DrawCollector::Record& a, const DrawCollector::Record& b) {
    return a.batch == b.batch || DrawCollector::SameBatch(a, b);
}

PixelRect ScissorOf(const Camera& camera, const Rect& clip) {
    Vec3 a = camera.WorldToScreenPoint({clip.x, clip.y, 0});
    Vec3 b = camera.WorldToScreenPoint({clip.xMax(), clip.yMax(), 0});
    int x0 = static_cast<int>(std::floor(std::min(a.x, b.x))), y0 = static_cast<int>(std::floor(std::min(a.y, b.y)));
    int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x))), y1 = static_cast<int>(std::ceil(std::max(a.y, b.y)));
    return {x0, y0, x1 - x0, y1 - y0};
}

template <class T>
void RemoveFrom(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r.get() == &item || !r; });
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine) {
    const EngineOptions& o = engine.options();
    if (!o.scenesDir.empty()) SortingLayer::LoadSettings(o.scenesDir.parent_path() / "Settings" / "sorting_layers.json");
    // Without a device the screen keeps the size the engine was asked for.
    if (o.screenWidth > 0 && o.screenHeight > 0) Screen::SetSize(o.screenWidth, o.screenHeight);
    m_pendingSurface = SurfaceFor(o.graphics);
    m_askedWidth = o.screenWidth;
    m_askedHeight = o.screenHeight;
    m_vsync = o.vsync;
    m_drawEveryFrame = o.drawEveryFrame;
    // A window shows itself at start; an offscreen surface waits for its first use, unless the
    // process has a GL context already (then there is nothing to save).
    if (m_pendingSurface == gpu::SurfaceKind::Window || gpu::Device::Get()) OpenDevice();
}

void RenderSystem::OpenDevice() {
    if (!m_pendingSurface) return;
    gpu::SurfaceKind kind = *std::exchange(m_pendingSurface, std::nullopt);
    gpu::Device* device = gpu::Device::Open(kind, m_askedWidth, m_askedHeight);
    if (!device) return;
    if (device->kind() == gpu::SurfaceKind::Offscreen) device->ResizeOffscreen(m_askedWidth, m_askedHeight);
    device->SetVSync(m_vsync);
    m_drawEveryFrame |= device->kind() == gpu::SurfaceKind::Window;
    m_device = std::make_unique<DrawDevice>(*device);
    UpdateScreenSize();
    if (!m_graphics.waitingCopies.empty()) Graphics::MakeWaitingCopies();
}

DrawDevice* RenderSystem::device() {
    if (!m_device) OpenDevice();
    return m_device.get();
}

RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<RenderSystem>() : nullptr;
}

DrawDevice* RenderSystem::CurrentDevice() {
    RenderSystem* rs = Current();
    return rs ? rs->device() : nullptr;
}

DrawDevice* RenderSystem::CurrentOpenDevice() {
    RenderSystem* rs = Current();
    return rs ? rs->openDevice() : nullptr;
}

void RenderSystem::AddCamera(Camera& camera) {
    RemoveFrom(m_cameras, camera);
    m_cameras.emplace_back(&camera);
}

void RenderSystem::RemoveCamera(Camera& camera) { RemoveFrom(m_cameras, camera); }

void RenderSystem::AddRenderer(Renderer& renderer) {
    RemoveRenderer(renderer);
    renderer.m_drawSlot = m_renderers.size();
    m_renderers.emplace_back(&renderer);
}

void RenderSystem::RemoveRenderer(Renderer& renderer) {
    size_t slot = renderer.m_drawSlot;
    if (slot < m_renderers.size() && m_renderers[slot].get() == &renderer) {
        m_renderers[slot].Reset();
        m_renderersDirty = true;
    }
    renderer.m_drawSlot = SIZE_MAX;
}

std::vector<Camera*> RenderSystem::cameras() const {
    std::vector<Camera*> out;
    for (const auto& c : m_cameras)
        if (Camera* p = c.get(); p && p->isActiveAndEnabled()) out.push_back(p);
    return out;
}

void RenderSystem::Compact() {
    if (m_renderersDirty) {
        std::erase_if(m_renderers, [](const Ref<Renderer>& r) { return !r; });
        for (size_t i = 0; i < m_renderers.size(); ++i) m_renderers[i]->m_drawSlot = i;
        m_renderersDirty = false;
    }
    std::erase_if(m_cameras, [](const Ref<Camera>& c) { return !c; });
}

void RenderSystem::UpdateScreenSize() {
    if (!m_device) return;
    int w = 0, h = 0;
    m_device->device().DrawableSize(w, h);
    if (w > 0 && h > 0 && (w != Screen::width() || h != Screen::height())) Screen::SetSize(w, h);
}

void RenderSystem::SetWindowTitle(const std::string& title) {
    if (m_device) m_device->device().SetTitle(title);
}

void RenderSystem::OnInput(Engine&) { UpdateScreenSize(); }

void RenderSystem::DrawPass(Camera& camera) {
    if (!m_device) return;
    if (m_collecting) {
        Log::Error("Camera \"" + camera.gameObject().name() + "\" cannot draw while another camera collects its pass");
        return;
    }
    if (!m_collector) m_collector = std::make_unique<DrawCollector>(camera);
    DrawCollector& collector = *m_collector;
    collector.Start(camera);
    // The vertices are written straight into the device's stream, with room for as many as the
    // largest pass so far, a quarter more and some; what finds no room is joined to them after.
    collector.WriteVerticesInto(m_device->BeginVertices(m_vertexRoom));
    m_collecting = true;
    CollectPass(camera, collector);
    m_collecting = false;
    m_vertexRoom = std::max(m_vertexRoom, collector.vertexCount() + collector.vertexCount() / 4 + kSpareVertices);
    auto endVertices = [&](std::span<const float> depths) {
        m_device->EndVertices(collector.writtenCount(), collector.vertices(), depths);
        collector.CloseRoom();
    };
    // The target is bound once the renderers have had their say (they may have bound another).
    RenderTexture* target = Alive(camera.targetTexture) ? camera.targetTexture.get() : nullptr;
    m_device->BindTarget(target);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: m_device->Clear(true, true, camera.backgroundColor); break;
        case CameraClearFlags::Depth: m_device->Clear(false, true, {}); break;
        case CameraClearFlags::Nothing: break;
    }
    const auto& records = collector.records();
    if (records.empty()) {
        endVertices({});
        return;
    }
    collector.SortIntoDrawOrder();

    const Mat4 mvp = camera.projectionMatrix() * camera.worldToCameraMatrix();
    if (PlaceInDepth()) {
        endVertices(m_depths);
        m_device->stats().passesInDepth++;
        m_device->Clear(false, true, {});
        // Opaque items front to back, then the rest back to front.
        m_order.clear();
        for (size_t k = records.size(); k-- > 0;)
            if (m_covers[k]) m_order.push_back(static_cast<uint32_t>(k));
        DrawRuns(camera, mvp, DepthUse::TestAndWrite, false);
        m_order.clear();
        for (size_t k = 0; k < records.size(); ++k)
            if (!m_covers[k]) m_order.push_back(static_cast<uint32_t>(k));
        DrawRuns(camera, mvp, DepthUse::Test, true);
        return;
    }
    endVertices({});
    m_order.resize(records.size());
    for (size_t k = 0; k < records.size(); ++k) m_order[k] = static_cast<uint32_t>(k);
    DrawRuns(camera, mvp, DepthUse::None, true);
}

namespace {

// How far ahead of the renderer being collected its memory is asked for: a renderer's own fields
// first, then (once they have come) the objects they point at.
constexpr size_t kFetchRendererAhead = 16;
constexpr size_t kFetchLinksAhead = 8;
// The bytes of a renderer that collecting reads (a sprite renderer's fields).
constexpr size_t kRendererBytes = 256;

void Prefetch(const void* at, size_t bytes) {
    const char* p = static_cast<const char*>(at);
    for (size_t b = 0; b < bytes; b += 64) __builtin_prefetch(p + b);
}

}  // namespace

// After the rasterizer has run, the scene's objects come cold from memory: each renderer's memory
// is asked for a few renderers ahead, so that the misses overlap instead of stalling collecting
// one after the other. Handles are resolved where they are used, as a renderer's draw may destroy
// another.
void RenderSystem::CollectPass(const Camera& camera, DrawCollector& collector) {
    const uint32_t mask = static_cast<uint32_t>(camera.cullingMask);
    const size_t n = m_renderers.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kFetchRendererAhead < n)
            if (const Renderer* ahead = m_renderers[i + kFetchRendererAhead].get()) Prefetch(ahead, kRendererBytes);
        if (i + kFetchLinksAhead < n)
            if (const Renderer* ahead = m_renderers[i + kFetchLinksAhead].get()) ahead->PrefetchDrawState();
        Renderer* r = m_renderers[i].get();
        if (!r) {
            m_renderersDirty = true;  // gone without leaving the list
            continue;
        }
        if (!r->isActiveAndEnabled()) continue;
        int layer = r->gameObject().layer();
        if (layer < 0 || layer >= 32 || !(mask & (1u << layer))) continue;
        Engine::Guard(r, "CollectDraws", [&] { r->CollectDraws(collector); });
    }
}

namespace {

// Depth steps a pass can give its items apart (well within what a 16-bit depth buffer tells apart).
constexpr size_t kDepthPlaces = 30000;

DrawCall CallFor(const DrawItem& item, const Mat4& mvp) {
    DrawCall call;
    call.material = item.material;
    call.properties = item.properties;
    call.mainTexture = item.texture;
    call.mvp = mvp;
    return call;
}

bool UsesCommonVertex(const DrawItem& item) {
    return item.material && item.material->shader() && item.material->shader()->usesCommonVertex();
}

}  // namespace

// Decides whether this pass draws in depth and, if so, fills m_covers and m_depths.
bool RenderSystem::PlaceInDepth() {
    DrawCollector& collector = *m_collector;
    const auto& records = collector.records();
    const size_t n = records.size();
    if (!m_device->targetHasDepth() || n >= kDepthPlaces) return false;
    m_covers.resize(n);
    bool anyCovers = false;
    bool batchCovers = false;
    for (size_t k = 0; k < n; ++k) {
        const DrawItem& item = records[k].item;
        // Items of one batch share everything the answer depends on but their vertex colours.
        if (k == 0 || records[k].batch != records[k - 1].batch) {
            if (!UsesCommonVertex(item)) return false;
            batchCovers = DrawDevice::CoversAtFullAlpha(CallFor(item, {}));
        }
        m_covers[k] = batchCovers && records[k].verticesAtFullAlpha;
        anyCovers |= m_covers[k] != 0;
    }
    if (!anyCovers) return false;
    // Later in the back-to-front order is nearer: -1 near .. 1 far.
    m_depths.resize(collector.vertexCount());  // every vertex belongs to one record
    for (size_t k = 0; k < n; ++k) {
        const float depth = 1.0f - 2.0f * static_cast<float>(k + 1) / static_cast<float>(n + 1);
        std::fill_n(m_depths.begin() + records[k].firstVertex, records[k].vertexCount, depth);
    }
    return true;
}

// Draws the records of m_order in that order, one call for each run that shares a batch.
void RenderSystem::DrawRuns(const Camera& camera, const Mat4& mvp, DepthUse depth, bool blend) {
    const auto& records = m_collector->records();
    // Room for every record's indices: a run writes its own from the start, each record read once.
    m_batchIndices.resize(m_collector->indexCount());
    size_t i = 0;
    while (i < m_order.size()) {
        const DrawCollector::Record& first = records[m_order[i]];
        uint32_t* out = m_collector->WriteIndicesOf(first, m_batchIndices.data());
        size_t j = i + 1;
        for (; j < m_order.size() && SameRun(first, records[m_order[j]]); ++j)
            out = m_collector->WriteIndicesOf(records[m_order[j]], out);
        const std::span<const uint32_t> indices(m_batchIndices.data(), out);
        PixelRect scissor;
        if (first.item.clip) scissor = ScissorOf(camera, *first.item.clip);
        DrawCall call = CallFor(first.item, mvp);
        call.scissor = first.item.clip ? &scissor : nullptr;
        call.depth = depth;
        call.blend = blend;
        m_device->DrawIndexed(call, indices);
        i = j;
    }
}

void RenderSystem::RenderCamera(Camera& camera) {
    if (!device()) return;
    Compact();
    DrawPass(camera);
    // Drawing leaves no target behind: the next immediate draw binds its own.
    m_device->BindTarget(nullptr);
}

void RenderSystem::RenderAll() {
    if (!device()) return;
    m_framePutOff = false;
    Compact();
    std::vector<Camera*> list = cameras();
    std::stable_sort(list.begin(), list.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // A frame with no camera on the screen shows black, not an old frame.
    m_device->BindTarget(nullptr);
    m_device->Clear(true, true, Color::Black());
    for (Camera* c : list) DrawPass(*c);
    m_device->BindTarget(nullptr);
}

void RenderSystem::DrawPutOffFrame(const RenderTexture* target) {
    if (!m_framePutOff) return;
    bool drawnByCameras = !target;
    for (Camera* c : cameras()) drawnByCameras |= c->targetTexture.get() == target;
    if (drawnByCameras) RenderAll();
}

void RenderSystem::OnDraw(Engine&) {
    if (m_drawEveryFrame) RenderAll();
    else m_framePutOff = drawing();
}

void RenderSystem::OnEndFrame(Engine&) {
    if (!m_device) return;
    m_device->device().Swap();
    m_device->EndFrame();
    RenderStats& s = m_device->stats();
    s.frameDrawCalls = s.currentFrameDrawCalls;
    s.currentFrameDrawCalls = 0;
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& file) {
    if (!device()) {
        Log::Error("No screenshot: nothing is drawn without a graphics device");
        return false;
    }
    RenderAll();
    m_device->BindTarget(nullptr);
    PixelImage image;
    image.width = m_device->targetWidth();
    image.height = m_device->targetHeight();
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    if (!m_device->ReadPixels({0, 0, image.width, image.height}, image.pixels.data())) {
        Log::Error("No screenshot: the screen could not be read");
        return false;
    }
    for (Color32& c : image.pixels) c.a = 255;  // the screen is opaque
    std::string png = EncodePng(image);
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out) {
        Log::Error("No screenshot: cannot write " + file.string());
        return false;
    }
    return true;
}

}  // namespace engine
