// Frames as the render system shows them: an offscreen engine that draws only the frames looked at
// (and opens its GL device only then), and many draws of one frame through the streaming buffers.
#include "tests/engine/render_fixture.h"

#include <array>
#include <fstream>
#include <iterator>

#include "engine/render/gpu.h"
#include "engine/render/image_codec.h"

namespace enginetest {
namespace {

using engine::Color;
using engine::Color32;
using engine::GL;
using engine::RenderTexture;

// An offscreen engine that puts its draw phase off until something looks at the frame.
class PutOffFrameTest : public RenderTest {
protected:
    engine::EngineOptions Options() override {
        auto o = RenderTest::Options();
        o.drawEveryFrame = false;
        return o;
    }
    uint64_t Calls() { return rs().stats().drawCalls; }
    Color32 ScreenAt(int x, int y) {
        RenderTexture::SetActive(nullptr);
        auto shot = std::make_shared<engine::Texture2D>(engine::Screen::width(), engine::Screen::height());
        shot->ReadPixels({0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())}, 0, 0);
        return shot->GetPixel32(x, y);
    }
};

TEST_F(PutOffFrameTest, AFrameIsDrawnOnlyOnceSomethingLooksAtIt) {
    MakeCamera(0, 0, Color(0, 0, 1));
    MakeSprite(Solid(100, 100, {255, 0, 0, 255}), {0, 0, 0});
    E().StepFrames(5);
    EXPECT_EQ(Calls(), 0u) << "nothing was drawn while nobody looked";

    // A render texture no camera draws into is read as it is.
    auto canvas = std::make_shared<RenderTexture>(8, 8);
    RenderTexture::SetActive(canvas);
    GL::Clear(true, true, Color(0, 1, 0));
    EXPECT_TRUE(Near(ReadTarget(canvas, 8, 8)->GetPixel32(4, 4), {0, 255, 0, 255}));
    EXPECT_EQ(Calls(), 0u);

    // Reading the screen draws the last frame, once.
    EXPECT_TRUE(Near(ScreenAt(512, 384), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(ScreenAt(5, 5), {0, 0, 255, 255}));
    const uint64_t drawn = Calls();
    EXPECT_GT(drawn, 0u);
    ScreenAt(5, 5);
    EXPECT_EQ(Calls(), drawn);

    // What is drawn straight onto the screen after a put-off frame lies on top of that frame.
    E().Step();
    GL::PushMatrix();
    GL::LoadPixelMatrix();
    RenderTexture::SetActive(nullptr);
    engine::Graphics::DrawTexture({0, 0, 20, 20}, Solid(4, 4, {255, 255, 0, 255}).get());
    GL::PopMatrix();
    EXPECT_TRUE(Near(ScreenAt(10, 10), {255, 255, 0, 255})) << "the picture, drawn last";
    EXPECT_TRUE(Near(ScreenAt(512, 384), {255, 0, 0, 255})) << "the frame under it";
}

TEST_F(PutOffFrameTest, ReadingACamerasTargetDrawsTheFrame) {
    auto cam = MakeCamera(0, 0, Color(0, 0, 1));
    auto target = std::make_shared<RenderTexture>(64, 48);
    cam->targetTexture = target;
    E().StepFrames(2);
    EXPECT_EQ(Calls(), 0u);
    EXPECT_TRUE(Near(ReadTarget(target, 64, 48)->GetPixel32(32, 24), {0, 0, 255, 255}));
}

// The same engine in a program whose GL device is not open yet, as at the start of a headless run.
class DeviceOnFirstLookTest : public PutOffFrameTest {
protected:
    void SetUp() override {
        engine::gpu::Device::Close();
        E();
    }
    static std::shared_ptr<RenderTexture> Canvas(Color clear) {
        auto canvas = std::make_shared<RenderTexture>(8, 8);
        RenderTexture::SetActive(canvas);
        GL::Clear(true, true, clear);
        return canvas;
    }
};

TEST_F(DeviceOnFirstLookTest, NothingLookedAtOpensNoDeviceAndTheFirstScreenshotOpensIt) {
    MakeCamera(0, 0, Color(0, 0, 1));
    auto picture = Solid(100, 100, {255, 0, 0, 255});
    picture->Apply(false, true);  // not readable: its pixels wait for the device
    MakeSprite(picture, {0, 0, 0});
    // Canvases prepared as the paint tools do: cleared, given a copy of a picture, both in turn.
    auto cleared = Canvas(Color(0, 1, 0));
    auto copied = Canvas(Color::White());
    engine::Graphics::Blit(picture, copied);
    auto copiedThenCleared = Canvas(Color::White());
    engine::Graphics::Blit(picture, copiedThenCleared);
    RenderTexture::SetActive(copiedThenCleared);
    GL::Clear(true, true, Color(0, 1, 0));
    RenderTexture::SetActive(nullptr);
    E().StepFrames(5);
    EXPECT_FALSE(engine::gpu::Device::Get());
    EXPECT_FALSE(rs().openDevice());
    EXPECT_EQ(engine::Screen::width(), 1024);
    EXPECT_EQ(engine::Screen::height(), 768);

    const auto file = dir() / "shot.png";
    const bool saved = rs().SaveScreenshot(file);
    if (!engine::gpu::Device::Get()) GTEST_SKIP() << "no OpenGL ES context on this machine";
    ASSERT_TRUE(saved);
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto shot = engine::DecodeImage(bytes);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 1024);
    ASSERT_EQ(shot->height, 768);
    EXPECT_TRUE(Near(shot->pixels[384 * 1024 + 512], {255, 0, 0, 255})) << "the sprite";
    EXPECT_TRUE(Near(shot->pixels[5 * 1024 + 5], {0, 0, 255, 255})) << "the camera's background";
    EXPECT_TRUE(Near(ReadTarget(cleared, 8, 8)->GetPixel32(4, 4), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(ReadTarget(copied, 8, 8)->GetPixel32(4, 4), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(ReadTarget(copiedThenCleared, 8, 8)->GetPixel32(4, 4), {0, 255, 0, 255}));
}

TEST_F(RenderTest, DrawsThatOutgrowTheStreamingBuffersLeaveTheEarlierOnesDrawn) {
    auto rt = std::make_shared<RenderTexture>(64, 64);
    RenderTexture::SetActive(rt);
    GL::Clear(true, true, Color::Black());
    GL::PushMatrix();
    GL::LoadPixelMatrix(0, 64, 64, 0);
    auto quad = [](Color c, float x0, float y0, float x1, float y1, int repeat) {
        GL::Begin(GL::QUADS);
        GL::Color(c);
        for (int i = 0; i < repeat; ++i)
            for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) GL::Vertex3(x, y, 0);
        GL::End();
    };
    // A small draw, one far larger than the buffers start with (the same quad 4,000 times over:
    // 16,000 vertices), and small ones after it, all in one frame.
    quad({1, 0, 0, 1}, 0, 0, 32, 32, 1);
    quad({0, 1, 0, 1}, 32, 0, 64, 32, 4000);
    for (int i = 0; i < 50; ++i) quad({0, 0, 1, 1}, 0, 32, 32, 64, 1);
    quad({1, 1, 1, 1}, 32, 32, 64, 64, 1);
    GL::PopMatrix();
    RenderTexture::SetActive(nullptr);
    auto read = ReadTarget(rt, 64, 64);
    EXPECT_TRUE(Near(read->GetPixel32(16, 48), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(read->GetPixel32(48, 48), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(read->GetPixel32(16, 16), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(read->GetPixel32(48, 16), {255, 255, 255, 255}));
}

// The scene's vertices are written straight into the device's stream, with room for the largest
// pass so far and a margin: a pass that suddenly needs far more finds the room full part way.
TEST_F(RenderTest, APassThatOutgrowsItsRoomForVerticesDrawsThemAll) {
    MakeCamera();
    MakeSprite(Solid(16, 16, {255, 0, 0, 255}), {-3, 0, 0});
    auto first = DrawScreen();
    EXPECT_TRUE(Near(first->GetPixel32(212, 384), {255, 0, 0, 255}));

    // 600 more sprites (2,400 vertices against room for about 1,000), translucent ones among
    // them, and the last one alone on the right.
    auto green = Solid(16, 16, {0, 255, 0, 255});
    for (int i = 0; i < 600; ++i) MakeSprite(green, {0, 0, 0}, i % 2 ? Color::White() : Color{1, 1, 1, 0.5f});
    MakeSprite(Solid(16, 16, {0, 0, 255, 255}), {3, 0, 0}, {1, 1, 1, 0.5f});
    for (int frame = 0; frame < 2; ++frame) {  // outgrown, then with room for all
        SCOPED_TRACE(frame);
        auto shot = DrawScreen();
        EXPECT_TRUE(Near(shot->GetPixel32(212, 384), {255, 0, 0, 255})) << "written into the room";
        EXPECT_TRUE(Near(shot->GetPixel32(512, 384), {0, 255, 0, 255}));
        const Color32 last = shot->GetPixel32(812, 384);  // half see-through, over black
        EXPECT_TRUE(Near({last.r, last.g, last.b, 255}, {0, 0, 128, 255})) << "the last, beyond the room";
    }
}

// Emits, with one item, a quad on the left, a square of listed triangles in the middle and a quad
// on the right: one batch whose indices are partly kept and partly made for the quads.
class QuadsAroundTriangles : public engine::Renderer {
public:
    std::shared_ptr<engine::Texture2D> picture;
    void CollectDraws(engine::DrawCollector& out) override {
        engine::DrawItem item = DefaultItem(out);
        item.texture = picture.get();
        const engine::Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        out.AddQuad(item, Square(-3), uv, Color::White());
        const std::array<engine::Vec3, 4> middle = Square(0);
        const engine::DrawVertex vertices[4] = {{middle[0], uv[0], Color(1, 0, 0)}, {middle[1], uv[1], Color(1, 0, 0)},
                                                {middle[2], uv[2], Color(1, 0, 0)}, {middle[3], uv[3], Color(1, 0, 0)}};
        const uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
        out.Add(item, vertices, indices);
        out.AddQuad(item, Square(3), uv, Color(0, 0, 1));
    }

private:
    static std::array<engine::Vec3, 4> Square(float x) { return {{{x - 0.5f, -0.5f, 0}, {x - 0.5f, 0.5f, 0}, {x + 0.5f, 0.5f, 0}, {x + 0.5f, -0.5f, 0}}}; }
};

TEST_F(RenderTest, QuadsAndListedTrianglesOfOneBatchDrawInOneCall) {
    MakeCamera();
    auto shapes = engine::GameObject::Create("shapes")->AddComponent<QuadsAroundTriangles>();
    shapes->picture = Solid(4, 4, {255, 255, 255, 255});
    for (int frame = 0; frame < 2; ++frame) {  // from the collector's storage, then in place
        SCOPED_TRACE(frame);
        const uint64_t before = rs().stats().drawCalls;
        auto shot = DrawScreen();
        EXPECT_EQ(rs().stats().drawCalls - before, 1u);
        EXPECT_TRUE(Near(shot->GetPixel32(212, 384), {255, 255, 255, 255}));
        EXPECT_TRUE(Near(shot->GetPixel32(512, 384), {255, 0, 0, 255}));
        EXPECT_TRUE(Near(shot->GetPixel32(812, 384), {0, 0, 255, 255}));
        EXPECT_TRUE(Near(shot->GetPixel32(362, 384), {0, 0, 0, 255}));
    }
}

// A renderer that, while its pass is collected, tries to draw at once and to draw a camera.
class DrawsWhileCollected : public engine::Renderer {
public:
    engine::Ref<engine::Camera> camera;
    std::shared_ptr<engine::Texture2D> picture;
    void CollectDraws(engine::DrawCollector&) override {
        engine::Graphics::DrawTexture({0, 0, 64, 64}, picture.get());
        if (camera) camera->Render();
    }
};

TEST_F(RenderTest, DrawingFromInsideAPassIsRefusedAndThePassDrawsOn) {
    auto main = MakeCamera();
    MakeSprite(Solid(16, 16, {255, 0, 0, 255}), {-3, 0, 0});
    auto rt = std::make_shared<RenderTexture>(8, 8);
    RenderTexture::SetActive(rt);  // what the immediate draw would draw into
    auto meddler = engine::GameObject::Create("meddler")->AddComponent<DrawsWhileCollected>();
    meddler->camera = main;
    meddler->picture = Solid(4, 4, {0, 255, 0, 255});
    for (int frame = 0; frame < 2; ++frame) {  // drawn from the collector's storage, then in place
        SCOPED_TRACE(frame);
        auto shot = DrawScreen();
        EXPECT_TRUE(Near(shot->GetPixel32(212, 384), {255, 0, 0, 255}));
        EXPECT_TRUE(Near(shot->GetPixel32(10, 10), {0, 0, 0, 255})) << "nothing drawn at once";
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot draw while another camera collects its pass"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Nothing is drawn while a camera pass collects its vertices"));
}

}  // namespace
}  // namespace enginetest
