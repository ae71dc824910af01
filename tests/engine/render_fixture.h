// Drawing tests: an engine that draws offscreen (the process shares one GL context), with helpers
// to make pictures, cameras and sprites, and to read back what was drawn.
#pragma once

#include "tests/engine/test_fixture.h"

#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace enginetest {

// Runs a test against an engine that draws offscreen and reads the picture back. A test makes a
// camera and sprites, calls DrawScreen to run the cameras and copy the screen into a texture, then
// compares single pixels with Near. SetUp creates the engine's device through E() or skips the
// test, so test bodies can count on a device unless a derived fixture replaces SetUp.
class RenderTest : public EngineTest {
protected:
    engine::EngineOptions Options() override {
        // Changes one field of the base options; derived fixtures extend this result in the same
        // way.
        auto o = EngineTest::Options();
        o.graphics = engine::GraphicsMode::Offscreen;
        return o;
    }
    void SetUp() override {
        E();
        if (!rs().device()) GTEST_SKIP() << "no OpenGL ES context on this machine";
    }
    // Every GL call of the test was valid.
    void TearDown() override {
        // GoogleTest runs TearDown even after SetUp has skipped, and glGetError needs a context,
        // so the device is checked again.
        if (rs().device()) {
            // An error flag stays set until it is read, so one look at the end also catches an
            // early bad call, unless something read the flag before.
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
    engine::RenderSystem& rs() { return *E().GetSystem<engine::RenderSystem>(); }

    static std::shared_ptr<engine::Texture2D> Solid(int w, int h, engine::Color32 c) {
        auto t = std::make_shared<engine::Texture2D>(w, h);
        // Widening w first makes the product a size_t rather than an int.
        t->SetPixels32(std::vector<engine::Color32>(static_cast<size_t>(w) * h, c));
        t->Apply();
        return t;
    }
    // A camera at (x, y, -10) showing 100 pixels per unit on the 1024 x 768 design screen.
    engine::Ref<engine::Camera> MakeCamera(float x = 0, float y = 0, engine::Color background = engine::Color::Black()) {
        auto go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition({x, y, -10});
        auto cam = go->AddComponent<engine::Camera>();
        // 768 pixels over 2 x 3.84 units make 100 per unit. With the camera at the origin, a
        // sprite at x = -3 is centred on pixel 512 - 300 = 212.
        cam->orthographicSize = 3.84f;
        cam->backgroundColor = background;
        return cam;
    }
    engine::Ref<engine::SpriteRenderer> MakeSprite(const std::shared_ptr<engine::Texture2D>& tex, engine::Vec3 pos,
                                                   engine::Color tint = engine::Color::White()) {
        auto go = engine::GameObject::Create("sprite");
        go->transform().SetPosition(pos);
        auto sr = go->AddComponent<engine::SpriteRenderer>();
        sr->SetSprite(engine::Sprite::Create(tex, {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())}));
        sr->SetColor(tint);
        return sr;
    }
    // Everything the cameras draw this frame, read back from the screen.
    std::shared_ptr<engine::Texture2D> DrawScreen() {
        rs().RenderAll();
        return ReadTarget(nullptr, engine::Screen::width(), engine::Screen::height());
    }
    static std::shared_ptr<engine::Texture2D> ReadTarget(const std::shared_ptr<engine::RenderTexture>& rt, int w, int h) {
        // ReadPixels reads the active target, so rt must be set first; null means the screen.
        // Afterwards the screen is active, not the earlier target, so a test that goes on drawing
        // into a texture must set it again.
        engine::RenderTexture::SetActive(rt);
        auto out = std::make_shared<engine::Texture2D>(w, h);
        out->ReadPixels({0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
        engine::RenderTexture::SetActive(nullptr);
        return out;
    }
};

// Channel-wise comparison of 8-bit colours within a tolerance.
inline ::testing::AssertionResult Near(engine::Color32 got, engine::Color32 want, int tolerance = 2) {
    auto d = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)); };
    // The limit is inclusive and alpha counts too: with the default tolerance, a wanted 128
    // accepts 126 to 130.
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance &&
        d(got.a, want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    // The casts print channels as numbers; a bare uint8_t would come out as a character.
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", "
                                         << int(got.a) << ") want (" << int(want.r) << ", " << int(want.g) << ", "
                                         << int(want.b) << ", " << int(want.a) << ")";
}

}  // namespace enginetest
