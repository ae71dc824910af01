// The game's own streaming-asset pictures (generated at build time) load as the game asks for them.
#include "tests/core/picture_fixture.h"

namespace {
using namespace engine;
using Type = ResManager::AssetType;

class StreamingPicturesTest : public PictureTest {
protected:
    EngineOptions Options() override {
        EngineOptions o = PictureTest::Options();
        // Replaces the roots chosen by the fixture with the game's own two folders, the generated
        // one first, so the test reads what the build made.
        o.streamingRoots = {std::filesystem::path(GAME_GENERATED_DIR) / "StreamingAssets",
                            std::filesystem::path(GAME_ASSETS_DIR) / "StreamingAssets"};
        return o;
    }
};

TEST_F(StreamingPicturesTest, TheLogoTwinAndTheMapIconSheetLoad) {
    auto logo = Streaming("Home/logo.png");
    auto icons = Streaming("Map/icons.xml", Type::Sprites);
    Request(logo);
    Request(icons);
    // Both requests have been made by now, and one wait serves them.
    Settle();
    ASSERT_TRUE(logo->texture) << log.Dump();
    EXPECT_EQ(logo->texture->width(), 512);
    EXPECT_EQ(logo->texture->height(), 256);
    ASSERT_TRUE(icons->sprites) << log.Dump();
    // Only these four names are required; the sheet may hold more.
    for (const char* name : {"map_level_1", "map_level_2", "map_lock", "map_star"})
        EXPECT_TRUE(icons->sprites->contains(name)) << name;
    EXPECT_EQ(icons->sprites->at("map_star")->rect().width, 64);
    // The count covers the whole test, so an error logged for either request would fail it.
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "the logo's reversed twin is found first";
}

}  // namespace
