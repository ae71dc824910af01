// The sample scene drawn offscreen and written as a screenshot, as the game's --screenshot does.
#include "tests/engine/render_fixture.h"

#include "engine/data/resources.h"
#include "engine/data/scene_manager.h"
#include "engine/render/module.h"

namespace enginetest {
namespace {

// Runs the whole path from scene file to picture on disk: it writes the sprite images, loads the
// scene, steps frames, saves a screenshot, then decodes that file and compares chosen pixels. The
// scene comes from the game's assets while its pictures are generated in the test's own folder, so
// the expected colours depend on both.
class SampleSceneTest : public RenderTest {
protected:
    engine::EngineOptions Options() override {
        auto o = RenderTest::Options();
        o.scenesDir = std::filesystem::path(GAME_ASSETS_DIR) / "Scenes";
        return o;
    }
};

TEST_F(SampleSceneTest, ScreenshotShowsTheSceneSprites) {
    WriteFile("Resources/RenderSample/square.png", Solid(100, 100, {255, 255, 255, 255})->EncodeToPNG());
    std::vector<engine::Color32> px;  // red at the bottom row, yellow at the top
    // Green climbs with the row: 0 at y = 0, 255 at y = 99, about 2.6 per row.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) px.push_back({255, static_cast<uint8_t>(y * 255 / 99), 0, 255});
    // The sheet's first sprite is the one the scene shows: the lower half of the picture.
    auto sheet = std::make_shared<engine::Texture2D>(100, 200);
    std::vector<engine::Color32> both = px;
    // Rows run from the bottom, so growing the list fills rows 100 to 199, the heart's half, with
    // blue. Blue showing in place of the gradient would mean the wrong rect was cut.
    both.resize(200 * 100, {0, 0, 255, 255});
    sheet->SetPixels32(both);
    WriteFile("Resources/RenderSample/shapes.png", sheet->EncodeToPNG());
    WriteFile("Resources/RenderSample/shapes.sprites.json",
              R"({"pixelsPerUnit": 100, "sprites": [{"name": "star", "rect": [0, 0, 100, 100]},
                                                    {"name": "heart", "rect": [0, 100, 100, 100]}]})");
    // The pictures must be on disk before the rescan, and the rescan must come before the scene
    // that uses them loads.
    engine::Resources::Of(E()).Rescan();
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("RenderSample"));
    E().StepFrames(2);
    auto file = dir() / "shots" / "sample.png";
    ASSERT_TRUE(engine::SaveScreenshot(E(), file));
    auto bytes = engine::ReadWholeFile(file);
    ASSERT_TRUE(bytes);
    auto shot = engine::Texture2D::Decode(*bytes);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 1024);
    struct Case {
        const char* what;
        int x, y;
        engine::Color32 want;
    };
    // The two gradient samples lie 96 pixels apart and differ by 246 in green, matching one screen
    // pixel per picture row. The tolerance of 6 allows a shift of about two rows.
    for (const Case& c : std::vector<Case>{{"background", 5, 5, {32, 48, 80, 255}},
                                           {"red square", 262, 384, {255, 0, 0, 255}},
                                           {"green square, scaled", 430, 310, {0, 255, 0, 255}},
                                           {"half-transparent blue over green", 592, 464, {0, 128, 128, 255}},
                                           {"gradient flipped: bright at the bottom", 762, 186, {255, 250, 0, 255}},
                                           {"gradient flipped: dark at the top", 762, 282, {255, 4, 0, 255}}})
        EXPECT_TRUE(Near(shot->GetPixel32(c.x, c.y), c.want, 6)) << c.what;
}

}  // namespace
}  // namespace enginetest
