// The sorting-layer table and its settings file.
#include "tests/engine/test_fixture.h"

#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_renderer.h"

namespace enginetest {
namespace {

using engine::SortingLayer;

// Checks the sorting-layer table through SortingLayer's static calls, loading it from JSON and
// reading it back by name, id and drawing value. The table outlives a single test, so the
// destructor hands it an empty list to keep layers set here from leaking into later tests.
class SortingLayerTest : public EngineTest {
protected:
    ~SortingLayerTest() override { SortingLayer::SetLayers({}); }
};

TEST_F(SortingLayerTest, SettingsFileGivesNamesIdsAndDrawingValues) {
    WriteFile("Settings/sorting_layers.json", R"({"layers": [
        {"name": "Sky", "id": 4}, {"name": "Default", "id": 0}, {"name": "UI", "id": 9}]})");
    E();  // the render system reads the file beside the scenes folder
    struct Case {
        const char* name;
        int id, value;
    };
    // The drawing value follows a layer's place in the file relative to Default, not its id: Sky
    // sits one before Default and gives -1, UI one after and gives 1.
    for (Case c : std::vector<Case>{{"Sky", 4, -1}, {"Default", 0, 0}, {"UI", 9, 1}}) {
        EXPECT_EQ(SortingLayer::NameToID(c.name), c.id) << c.name;
        EXPECT_EQ(SortingLayer::IDToName(c.id), c.name);
        EXPECT_EQ(SortingLayer::GetLayerValueFromID(c.id), c.value) << c.name;
        EXPECT_EQ(SortingLayer::GetLayerValueFromName(c.name), c.value) << c.name;
    }
    auto sr = engine::GameObject::Create("s")->AddComponent<engine::SpriteRenderer>();
    sr->SetSortingLayerName("UI");
    EXPECT_EQ(sr->sortingLayerID(), 9);
    sr->SetSortingLayerName("Nowhere");
    EXPECT_EQ(sr->sortingLayerName(), "Default");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Unknown sorting layer 'Nowhere'"));
}

TEST_F(SortingLayerTest, DamagedFileKeepsTheTableAndMissingFileLeavesDefault) {
    SortingLayer::SetLayers({{"UI", 3}});
    // The entry has a name but no id, so loading must fail and leave UI with id 3.
    WriteFile("bad.json", R"({"layers": [{"name": "X"}]})");
    EXPECT_FALSE(SortingLayer::LoadSettings(dir() / "bad.json"));
    EXPECT_EQ(SortingLayer::layers().size(), 2u);  // Default was added in front
    EXPECT_EQ(SortingLayer::NameToID("UI"), 3);
    // A missing file counts as success, yet it still replaces the table: UI is gone afterwards.
    EXPECT_TRUE(SortingLayer::LoadSettings(dir() / "none.json"));
    ASSERT_EQ(SortingLayer::layers().size(), 1u);
    EXPECT_EQ(SortingLayer::layers()[0].name, "Default");
}

}  // namespace
}  // namespace enginetest
