// UI tests: a camera at the design size, a canvas drawn through it, and helpers to put images and
// texts on it and to press, drag and release over them. UiTest needs no GL; UiDrawTest draws
// offscreen and reads pixels back.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/render_fixture.h"

#include "engine/input/input_injector.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "engine/ui/text.h"

namespace enginetest {

// Builds UI trees on a canvas seen by a camera at (0, 0, -10), 100 pixels per unit on 1024 x 768.
struct UiBuilder {
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Canvas> canvas;

    void Start() {
        auto cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        camera->backgroundColor = engine::Color::Black();
        auto go = engine::GameObject::CreateUI("Canvas");
        go->SetTag("Canvas");
        canvas = go->AddComponent<engine::Canvas>();
        canvas->worldCamera = camera;
        canvas->planeDistance = 10;
        go->AddComponent<engine::CanvasScaler>();
    }
    engine::RectTransform& Root() const { return *canvas->transform().AsRect(); }

    // A UI object under `parent` (the canvas when none), centred on its anchored position.
    engine::RectTransform& Rect(const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                                engine::Transform* parent = nullptr) {
        auto go = engine::GameObject::CreateUI(name);
        auto& rt = *go->transform().AsRect();
        rt.SetParent(parent ? parent : &Root(), false);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
        return rt;
    }
    engine::Image& Img(const std::string& name, engine::Vec2 pos, engine::Vec2 size, engine::Color color,
                       engine::Transform* parent = nullptr) {
        auto& rt = Rect(name, pos, size, parent);
        auto img = rt.gameObject().AddComponent<engine::Image>();
        img->SetColor(color);
        return *img;
    }
    // Screen pixel of canvas point (x, y) from the canvas centre (one canvas unit is one pixel).
    static engine::Vec2 At(float x, float y) { return {512 + x, 384 + y}; }
};

class UiTest : public EngineTest, public UiBuilder {
protected:
    UiTest() {
        E();
        Start();
    }
    engine::InputInjector& in() { return engine::InputInjector::Of(E()); }
    void Frames(int n = 1) { E().StepFrames(n); }
};

class UiDrawTest : public RenderTest, public UiBuilder {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (!IsSkipped()) Start();
    }
    engine::Color32 Pixel(const std::shared_ptr<engine::Texture2D>& shot, engine::Vec2 p) {
        return shot->GetPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

}  // namespace enginetest
