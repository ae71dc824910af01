// Paint canvases in tests: a main camera at 100 pixels per unit on the 1024 x 768 design screen,
// canvases at the world origin, and the screen point of any canvas pixel (from the top-left).
#pragma once

#include "tests/engine/render_fixture.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "tools/paint_complete_checker.h"
#include "tools/render_texture_painter.h"
#include "tools/types.h"

namespace painttest {

using PaintType = RenderTexturePainter::PaintType;

inline engine::Ref<engine::Camera> MakeMainCamera() {
    auto go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetPosition({0, 0, -10});
    auto cam = go->AddComponent<engine::Camera>();
    cam->orthographicSize = 3.84f;
    cam->backgroundColor = engine::Color::Black();
    return cam;
}

// A canvas of that type and size (no source picture), with both shaders, not yet initialised.
inline engine::Ref<RenderTexturePainter> MakeCanvas(PaintType type, int w = 128, int h = 64, const char* name = "canvas") {
    auto go = engine::GameObject::Create(name);
    auto p = go->AddComponent<RenderTexturePainter>();
    p->paintType = type;
    p->SetCanvasWidth(w);
    p->SetCanvasHeight(h);
    p->SetPaintShader(engine::Shader::Find("Paint/Paint"));
    p->SetScribbleShader(engine::Shader::Find("Paint/Scribble"));
    return p;
}

// The screen point (main camera) of canvas pixel (px, py), counted from the canvas's top-left.
inline engine::Vec3 ScreenAt(const RenderTexturePainter& p, float px, float py) {
    engine::Vec3 local{(px - p.canvasWidth() / 2.0f) * 0.01f, (p.canvasHeight() / 2.0f - py) * 0.01f, 0};
    return engine::Camera::main()->WorldToScreenPoint(p.transform().TransformPoint(local));
}

inline std::shared_ptr<engine::Texture2D> SolidPicture(int w, int h, engine::Color32 c) {
    auto t = std::make_shared<engine::Texture2D>(w, h);
    t->SetPixels32(std::vector<engine::Color32>(static_cast<size_t>(w) * h, c));
    t->Apply();
    return t;
}

class PaintLogicTest : public enginetest::EngineTest {
protected:
    PaintLogicTest() { RegisterToolsGameTypes(); }
    void SetUp() override {
        E();
        MakeMainCamera();
    }
};

class PaintPixelTest : public enginetest::RenderTest {
protected:
    PaintPixelTest() { RegisterToolsGameTypes(); }
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        MakeMainCamera();
    }
    // What a canvas's render texture holds, by canvas pixel from the top-left.
    struct Pixels {
        std::shared_ptr<engine::Texture2D> read;
        engine::Color32 operator()(int px, int py) const { return read->GetPixel32(px, read->height() - 1 - py); }
    };
    static Pixels Read(const RenderTexturePainter& p) {
        return {ReadTarget(p.renderTexture(), p.canvasWidth(), p.canvasHeight())};
    }
    // One stroke through canvas pixels.
    static void Stroke(RenderTexturePainter& p, std::initializer_list<engine::Vec2> points, bool drawOutside = false) {
        for (engine::Vec2 q : points) p.Drawing(ScreenAt(p, q.x, q.y), {}, drawOutside);
        p.EndDraw();
    }
};

}  // namespace painttest
