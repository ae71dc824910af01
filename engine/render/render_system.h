// The render system: opens the GL device for the engine's graphics mode, keeps the cameras and
// renderers, draws every camera in the frame's draw phase and shows the frame (buffer swap) at the
// end of the frame, after end-of-frame routines, so a capture made there reads the finished frame.
// An offscreen engine that does not draw every frame (EngineOptions::drawEveryFrame) puts the draw
// phase off until something looks at the frame (see DrawPutOffFrame). It also opens the GL device
// only when something first needs it (a frame drawn, pixels read, a draw into a render texture),
// so a headless run that never looks at a frame loads no GL driver; a window opens it at start.
//
// Drawing in depth: on a target with a depth buffer, a pass that has items which hide what lies
// behind them (an opaque picture at full alpha, see DrawDevice::CoversAtFullAlpha) gives every
// item a depth from its place in the back-to-front order. Those opaque items are drawn first, front
// to back, writing depth and without blending, so that the pixels they hide are never shaded; then
// the others back to front, tested against them. The picture is the one back-to-front drawing
// gives, with far less shading where opaque pictures overlap.
//
// GraphicsMode::Null opens no device: textures, sprites and render textures still exist as CPU
// objects, and nothing is drawn.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/draw_device.h"
#include "engine/render/gpu.h"
#include "engine/render/renderer.h"

namespace engine {

class Camera;
class Renderer;
class RenderTexture;
class Texture;

// Immediate-mode and render-target state (RenderTexture::active, the GL matrix stack).
struct GraphicsState {
    std::shared_ptr<RenderTexture> activeTarget;
    Mat4 projection;
    Mat4 modelView;
    std::vector<std::pair<Mat4, Mat4>> matrixStack;
    std::shared_ptr<Material> passMaterial;
    // GL::Begin .. GL::End
    int mode = -1;
    std::vector<DrawVertex> vertices;
    Vec2 uv;
    Color color = Color::White();
    // Plain copies of unchanging pictures into render textures, put off until the device opens.
    struct WaitingCopy {
        std::weak_ptr<RenderTexture> target;
        uint32_t targetContents = 0;  // RenderTexture::contentsCount when asked
        std::shared_ptr<Texture> source;
    };
    std::vector<WaitingCopy> waitingCopies;
};

class RenderSystem final : public System {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    // The render system of the current engine, or nothing.
    static RenderSystem* Current();
    // Its draw device, opened if need be, or nothing (null back end, no engine, no GL context).
    static DrawDevice* CurrentDevice();
    // Its draw device if it is open; opens nothing.
    static DrawDevice* CurrentOpenDevice();

    // The draw device, opened on first use; nothing for the null back end or without a GL context.
    DrawDevice* device();
    // The draw device if it is open; opens nothing.
    DrawDevice* openDevice() const { return m_device.get(); }
    // Whether this engine draws (its device is open or can still be opened when needed).
    bool drawing() const { return m_device || m_pendingSurface; }
    GraphicsState& graphics() { return m_graphics; }
    // The draw-call counter (all zero for the null back end).
    const RenderStats& stats() const { return m_device ? m_device->stats() : m_nullStats; }

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    void AddRenderer(Renderer& renderer);
    void RemoveRenderer(Renderer& renderer);
    // Enabled cameras in the order they were enabled.
    std::vector<Camera*> cameras() const;

    // Draws one camera into its target texture or the screen.
    void RenderCamera(Camera& camera);
    // Draws every enabled camera (by depth) to its target.
    void RenderAll();
    // Before pixels of `target` (none: the screen) are read or drawn over directly: draws the
    // frame whose draw phase was put off, when the cameras draw into that target.
    void DrawPutOffFrame(const RenderTexture* target);
    // Draws the frame again and writes the screen as a PNG; false (logged) without a device.
    bool SaveScreenshot(const std::filesystem::path& file);
    void SetWindowTitle(const std::string& title);

    void OnInput(Engine&) override;
    void OnDraw(Engine&) override;
    void OnEndFrame(Engine&) override;

private:
    void OpenDevice();
    void UpdateScreenSize();
    void DrawPass(Camera& camera);
    void CollectPass(const Camera& camera, DrawCollector& collector);
    bool PlaceInDepth();
    void DrawRuns(const Camera& camera, const Mat4& mvp, DepthUse depth, bool blend);
    void Compact();

    std::unique_ptr<DrawDevice> m_device;
    // The surface still to open on first use (offscreen), with the size asked for.
    std::optional<gpu::SurfaceKind> m_pendingSurface;
    int m_askedWidth = 0, m_askedHeight = 0;
    bool m_vsync = true;
    GraphicsState m_graphics;
    RenderStats m_nullStats;
    std::vector<Ref<Camera>> m_cameras;       // in enabling order; dead handles are dropped
    std::vector<Ref<Renderer>> m_renderers;   // in enabling order (the submission order)
    bool m_renderersDirty = false;            // m_renderers holds emptied handles
    std::unique_ptr<DrawCollector> m_collector;  // storage kept from pass to pass
    size_t m_vertexRoom = 0;  // vertices a pass writes in place (see DrawPass)
    bool m_collecting = false;  // a pass's renderers are being collected
    std::vector<uint32_t> m_batchIndices;
    // The pass's drawing in depth: which records cover what lies behind them, each vertex's depth,
    // and the records of one run of draws in the order they are drawn.
    std::vector<uint8_t> m_covers;
    std::vector<float> m_depths;
    std::vector<uint32_t> m_order;
    bool m_drawEveryFrame = true;
    bool m_framePutOff = false;  // the last draw phase drew nothing
};

}  // namespace engine
