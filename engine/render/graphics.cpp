/*
 * Draws outside the cameras, keeping its state in the current RenderSystem's GraphicsState; with
 * no current system the calls do nothing or return defaults. The model-view is applied to
 * positions on the CPU as vertices are given, while the projection travels with the draw call.
 * Begin, Vertex3 and End gather geometry, turn it into indexed triangles and hand it to the same
 * draw step as DrawTexture. Clears of a render texture and plain copies into one can be put off
 * while the device is unopened, and MakeWaitingCopies replays the copies.
 */
#include "engine/render/graphics.h"

#include <utility>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Made on the first plain blit and kept for the rest of the process, so the shader is looked up
// once.
const Material& BlitMaterial() {
    static const std::shared_ptr<Material> m = std::make_shared<Material>(Shader::Find("Hidden/Blit"));
    return *m;
}

// A destroyed pass material counts as none, so drawing falls back to the default sprite material.
const Material* PassMaterial(const GraphicsState& g) {
    if (g.passMaterial && !g.passMaterial->IsDestroyed()) return g.passMaterial.get();
    return Material::DefaultSprite().get();
}

// Draws triangles into the active target under the current projection.
void DrawNow(GraphicsState& g, const Material& material, Texture* mainTexture, std::span<const DrawVertex> vertices,
             std::span<const uint32_t> indices) {
    RenderSystem* rs = RenderSystem::Current();
    DrawDevice* device = rs ? rs->device() : nullptr;
    if (!device) return;
    // Comes before BindTarget, so whatever this call binds itself, the active target is the one
    // bound when Draw runs.
    rs->DrawPutOffFrame(g.activeTarget.get());
    device->BindTarget(g.activeTarget.get());
    DrawCall call;
    call.material = &material;
    call.mainTexture = mainTexture;
    // Only the projection goes here: callers have already put the vertices through the model-view,
    // and passing it too would apply it twice.
    call.mvp = g.projection;
    device->Draw(call, vertices, indices);
}

// An engine that draws but has not needed its GL device yet.
bool WaitsForDevice(RenderSystem& rs) { return rs.drawing() && !rs.openDevice(); }

// A picture that is not readable keeps its pixels until it is loaded anew or destroyed (which
// first make the copies waiting on it), so copying it can wait.
bool Unchanging(const Texture& source) {
    // A texture that is not a Texture2D fails the cast and counts as changing, so its copy is not
    // put off.
    auto* picture = dynamic_cast<const Texture2D*>(&source);
    return picture && !picture->isReadable();
}

// A waiting copy whose target still lives and was neither released nor cleared since.
bool StillWanted(const GraphicsState::WaitingCopy& copy) {
    std::shared_ptr<RenderTexture> target = copy.target.lock();
    return Alive(target) && target->contentsCount() == copy.targetContents;
}

// A destroyed active target is measured as if none were set, giving the screen's size.
void TargetSize(const GraphicsState& g, float& w, float& h) {
    if (g.activeTarget && !g.activeTarget->IsDestroyed()) {
        w = static_cast<float>(g.activeTarget->width());
        h = static_cast<float>(g.activeTarget->height());
    } else {
        w = static_cast<float>(Screen::width());
        h = static_cast<float>(Screen::height());
    }
}

}  // namespace

// ---- Graphics ----

void Graphics::Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest,
                    const Material* material, int /*pass*/) {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) return;
    // Set before the source is checked, so `dest` becomes active even when there is nothing to
    // copy.
    RenderTexture::SetActive(dest);
    if (!Alive(source)) return;
    // Only plain copies into a render texture wait: a material's values could change before the
    // replay, and the screen is no render texture that can be made later.
    if (dest && !material && WaitsForDevice(*rs) && Unchanging(*source)) {
        auto& waiting = rs->graphics().waitingCopies;
        // Dropping dead entries on each new copy keeps the list from growing without end; the rest
        // keep their order, so a later copy into the same target still lands on top.
        std::erase_if(waiting, [](const GraphicsState::WaitingCopy& c) { return !StillWanted(c); });
        // The contents count is taken now, so StillWanted can tell at replay whether the target
        // moved on. The target is held weakly and does not live longer for being in the list.
        waiting.push_back({dest, dest->contentsCount(), source});
        return;
    }
    // The corners run from -1 to 1, the whole of clip space, so neither GL matrix is used here.
    // Texture (0, 0) sits at the bottom left, which keeps the bottom row at the bottom.
    static const DrawVertex quad[4] = {{{-1, -1, 0}, {0, 0}, Color::White()},
                                       {{-1, 1, 0}, {0, 1}, Color::White()},
                                       {{1, 1, 0}, {1, 1}, Color::White()},
                                       {{1, -1, 0}, {1, 0}, Color::White()}};
    static const uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
    DrawDevice* device = rs->device();
    if (!device) return;
    rs->DrawPutOffFrame(dest.get());
    device->BindTarget(dest.get());
    DrawCall call;
    call.material = material ? material : &BlitMaterial();
    call.mainTexture = source.get();
    device->Draw(call, quad, indices);
}

void Graphics::DrawTexture(Rect rect, Texture* texture, const Material* material, int /*pass*/, Color color) {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs || !texture || texture->IsDestroyed()) return;
    GraphicsState& g = rs->graphics();
    const Mat4& mv = g.modelView;
    // The corner at rect.y gets v = 1, the picture's top row, because pixels are stored bottom row
    // first. With a y-up projection the picture therefore appears upside down.
    DrawVertex v[4] = {{mv.MultiplyPoint({rect.x, rect.y, 0}), {0, 1}, color},
                       {mv.MultiplyPoint({rect.x, rect.yMax(), 0}), {0, 0}, color},
                       {mv.MultiplyPoint({rect.xMax(), rect.yMax(), 0}), {1, 0}, color},
                       {mv.MultiplyPoint({rect.xMax(), rect.y, 0}), {1, 1}, color}};
    static const uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
    DrawNow(g, material ? *material : *PassMaterial(g), texture, v, indices);
}

void Graphics::MakeWaitingCopies() {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs || !rs->openDevice()) return;
    GraphicsState& g = rs->graphics();
    // Each replayed Blit makes its own target active, so the caller's target is held here and put
    // back at the end.
    std::shared_ptr<RenderTexture> active = g.activeTarget;
    // The list is emptied before the loop, so each copy is tried once and a change to the list
    // while drawing cannot disturb the walk.
    for (const GraphicsState::WaitingCopy& copy : std::exchange(g.waitingCopies, {}))
        if (StillWanted(copy)) Blit(copy.source, copy.target.lock());
    RenderTexture::SetActive(std::move(active));
}

uint64_t Graphics::drawCallCount() {
    RenderSystem* rs = RenderSystem::Current();
    return rs ? rs->stats().drawCalls : 0;
}

uint64_t Graphics::frameDrawCallCount() {
    RenderSystem* rs = RenderSystem::Current();
    return rs ? rs->stats().frameDrawCalls : 0;
}

// ---- GL ----

namespace {
// Null when no render system is current; the GL calls test for it and then do nothing.
GraphicsState* State() {
    RenderSystem* rs = RenderSystem::Current();
    return rs ? &rs->graphics() : nullptr;
}
}  // namespace

void GL::PushMatrix() {
    if (auto* g = State()) g->matrixStack.emplace_back(g->projection, g->modelView);
}

// Restores projection and model-view together, as PushMatrix saved them. Without a matching push
// both stay as they are.
void GL::PopMatrix() {
    auto* g = State();
    if (!g) return;
    if (g->matrixStack.empty()) {
        Log::Warning("GL::PopMatrix without a matching PushMatrix");
        return;
    }
    std::tie(g->projection, g->modelView) = g->matrixStack.back();
    g->matrixStack.pop_back();
}

void GL::LoadIdentity() {
    if (auto* g = State()) g->modelView = Mat4::Identity();
}

// The size is read once, at the call: on a 640 by 480 target x runs 0 to 640 and y 0 to 480.
// Activating another target later does not update the projection.
void GL::LoadPixelMatrix() {
    auto* g = State();
    if (!g) return;
    float w = 0, h = 0;
    TargetSize(*g, w, h);
    LoadPixelMatrix(0, w, 0, h);
}

// Equal edges would divide by zero in the projection, so such a call leaves both matrices
// untouched. Otherwise the model-view is reset too, so call this before MultMatrix.
void GL::LoadPixelMatrix(float left, float right, float bottom, float top) {
    auto* g = State();
    if (!g || left == right || bottom == top) return;
    g->projection = Mat4::Ortho(left, right, bottom, top, -1, 100);
    g->modelView = Mat4::Identity();
}

void GL::LoadOrtho() { LoadPixelMatrix(0, 1, 0, 1); }

void GL::LoadProjectionMatrix(const Mat4& projection) {
    if (auto* g = State()) g->projection = projection;
}

// Multiplies on the right of the current model-view. Vertices already given keep their positions,
// since Vertex3 transforms them on arrival.
void GL::MultMatrix(const Mat4& m) {
    if (auto* g = State()) g->modelView = g->modelView * m;
}

Mat4 GL::modelview() {
    auto* g = State();
    return g ? g->modelView : Mat4::Identity();
}

// A mode of zero or more means geometry is open, and -1 means closed. The current colour and
// texture coordinate are not reset and carry over from earlier calls.
void GL::Begin(int mode) {
    auto* g = State();
    if (!g) return;
    if (g->mode >= 0) Log::Warning("GL::Begin inside Begin/End; the open geometry is dropped");
    g->mode = mode;
    g->vertices.clear();
}

void GL::TexCoord2(float u, float v) {
    if (auto* g = State()) g->uv = {u, v};
}

void GL::Color(engine::Color color) {
    if (auto* g = State()) g->color = color;
}

// Stores the position already transformed, with the colour and texture coordinate current at this
// moment, so those must be set before the vertex. Outside Begin and End the vertex is ignored.
void GL::Vertex3(float x, float y, float z) {
    auto* g = State();
    if (!g || g->mode < 0) return;
    g->vertices.push_back(DrawVertex{g->modelView.MultiplyPoint({x, y, z}), g->uv, g->color});
}

void GL::End() {
    auto* g = State();
    if (!g) return;
    int mode = g->mode;
    // Closed before the checks below, so an unsupported mode cannot leave the geometry open.
    g->mode = -1;
    if (mode < 0) {
        Log::Warning("GL::End without Begin");
        return;
    }
    const size_t n = g->vertices.size();
    std::vector<uint32_t> indices;
    if (mode == TRIANGLES) {
        // Incomplete triangles are dropped: with 7 vertices i takes 0 and 3, giving two triangles,
        // and the last vertex is unused.
        for (uint32_t i = 0; i + 2 < n; i += 3) indices.insert(indices.end(), {i, i + 1, i + 2});
    } else if (mode == QUADS) {
        // Each quad becomes two triangles sharing the diagonal from its first to its third corner;
        // 6 vertices give one quad and two are left over.
        for (uint32_t i = 0; i + 3 < n; i += 4) indices.insert(indices.end(), {i, i + 1, i + 2, i + 2, i + 3, i});
    } else if (mode == TRIANGLE_STRIP) {
        // Odd triangles swap their first two corners so that all keep the same winding: 5 vertices
        // give (0,1,2), (2,1,3), (2,3,4).
        for (uint32_t i = 2; i < n; ++i) {
            if (i % 2 == 0) indices.insert(indices.end(), {i - 2, i - 1, i});
            else indices.insert(indices.end(), {i - 1, i - 2, i});
        }
    } else {
        Log::Warning("GL: lines are not drawn");
        return;
    }
    DrawNow(*g, *PassMaterial(*g), nullptr, g->vertices, indices);
}

void GL::Clear(bool clearDepth, bool clearColor, engine::Color backgroundColor, float /*depth*/) {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs) return;
    GraphicsState& g = rs->graphics();
    RenderTexture* target = Alive(g.activeTarget) ? g.activeTarget.get() : nullptr;
    // A render texture cleared before the device is open takes the colour when it is made there:
    // a clear alone needs no GL driver.
    if (target && WaitsForDevice(*rs)) {
        if (clearColor) target->ClearWhenMade(backgroundColor);
        return;
    }
    if (DrawDevice* device = rs->device()) {
        rs->DrawPutOffFrame(g.activeTarget.get());
        device->BindTarget(g.activeTarget.get());
        device->Clear(clearColor, clearDepth, backgroundColor);
        return;
    }
    // With no device at all, the colour is written to the texture's CPU pixels instead; the screen
    // has none, so clearing it does nothing.
    if (clearColor && target) {
        auto& pixels = target->cpuPixels();
        pixels.assign(static_cast<size_t>(target->width()) * target->height(), Color32::From(backgroundColor));
    }
}

}  // namespace engine
