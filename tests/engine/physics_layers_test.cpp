/*
 * Checks how layer names travel from a layers.json file into the table that LayerMask looks names
 * up in. The file is read either by calling LoadLayerSettings directly or by starting an engine
 * with E(), and the lookups and the log then show what was accepted. The table outlasts a single
 * load, so a later load or engine start has to replace the names an earlier one added.
 */
#include "test_fixture.h"

#include "engine/core/layers.h"
#include "engine/physics/layer_settings.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

using PhysicsLayersTest = EngineTest;

TEST_F(PhysicsLayersTest, TheGameNamesItsLayersInItsSettings) {
    ASSERT_TRUE(LoadLayerSettings(std::string(GAME_ASSETS_DIR) + "/Settings/layers.json")) << log.Dump();
    EXPECT_EQ(LayerMask::NameToLayer("ScreenShot"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::GetMask({"Default", "ScreenShot"}), 1 | (1 << 8));
}

TEST_F(PhysicsLayersTest, AnEngineReadsTheSettingsBesideItsScenesAndSkipsBadEntries) {
    WriteFile("Scenes/build.json", R"({ "scenes": [] })");
    // Two entries are good. The other five each log an error and are passed over, so "Props" is
    // still read after them; "Again" loses because "Tools" already holds layer 9.
    WriteFile("Settings/layers.json", R"({ "layers": [
        { "layer": 9, "name": "Tools" },
        { "layer": 3, "name": "Stolen" },
        { "layer": 12, "name": "UI" },
        { "layer": 9, "name": "Again" },
        { "layer": 40, "name": "Far" },
        { "name": "NoNumber" },
        { "layer": 10, "name": "Props" } ] })");
    E();
    EXPECT_EQ(LayerMask::NameToLayer("Tools"), 9);
    EXPECT_EQ(LayerMask::NameToLayer("Props"), 10);
    for (const char* refused : {"Stolen", "Again", "Far", "NoNumber"}) EXPECT_EQ(LayerMask::NameToLayer(refused), -1);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(log.Count(LogLevel::Error), 5) << log.Dump();
}

TEST_F(PhysicsLayersTest, MissingOrDamagedSettingsLeaveOnlyTheEngineLayers) {
    WriteFile("Settings/layers.json", R"({ "layers": [ { "layer": 8, "name": "ScreenShot" } ] })");
    ASSERT_TRUE(LoadLayerSettings(dir() / "Settings/layers.json"));
    WriteFile("Settings/broken.json", R"({ "layers": [ )");
    EXPECT_FALSE(LoadLayerSettings(dir() / "Settings/broken.json"));
    // The failed load also dropped the name that the good file had just added, rather than keeping
    // the old table.
    EXPECT_EQ(LayerMask::NameToLayer("ScreenShot"), -1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json"));
    EXPECT_FALSE(LoadLayerSettings(dir() / "Settings/none.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "none.json"));
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);

    // An engine without a scenes folder starts with the engine's layers only.
    ASSERT_TRUE(LoadLayerSettings(dir() / "Settings/layers.json"));
    E();
    EXPECT_EQ(LayerMask::NameToLayer("ScreenShot"), -1);
}

}  // namespace
