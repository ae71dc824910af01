// Damaged and hostile data files, one case each (the fuzz harnesses of tests/fuzz found most of
// them): each gives one error naming the file and the place, and the game goes on. A file whose
// text cannot be read is not loaded at all and the player stays where they were; a bad value in a
// readable file is skipped, as every other bad value is.
#include "test_fixture.h"

#include "everything.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/skeleton_data.h"
#include "engine/data/resources.h"
#include "engine/data/scene_manager.h"
#include "engine/data/serialize.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

std::string Nested(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "{\"children\": [";
        close += "]}";
    }
    return "{\"objects\": [" + open + close + "]}";
}

struct BadFile {
    const char* what;
    const char* file;  // below the test folder
    std::string text;
    const char* where;  // what the error says after the file's name
    bool loads;         // the file still loads without the bad value
};

const BadFile kBadFiles[] = {
    {"a number too large for a double in a scene", "Scenes/Huge.scene.json",
     R"({"objects": [{"name": "A", "position": [1e309, 0, 0]}]})", ":1:", false},
    {"... in a template", "Resources/Huge.template.json", R"({"root": {"name": "T", "scale": [1, 1, -1e309]}})", ":1:",
     false},
    {"... in the build list", "Scenes/build.json", R"({"scenes": ["Main", 1e309]})", ":1:", false},
    {"... in a clip", "Resources/Huge.anim.json", R"({"length": 1e309})", ":1:", false},
    {"... in a skeleton", "Resources/Huge.skeleton.json", R"({"bones": [{"name": "root", "x": 1e400}]})", ":1:",
     false},
    {"a name that is a record", "Scenes/NameRecord.scene.json", R"({"objects": [{"name": {}}]})",
     ": GameObject.name: expected a text, found object", true},
    {"an active flag that is a number", "Scenes/ActiveNumber.scene.json",
     R"({"objects": [{"name": "A", "active": 1}]})", ": A.active: expected true or false, found number", true},
    {"an override path that is a number", "Scenes/OverridePath.scene.json",
     R"({"objects": [{"template": "Prefabs/Box", "overrides": [{"path": 5, "active": false}]}]})",
     ": template Prefabs/Box/overrides[0].path: expected a text, found number", true},
    {"a malformed object handle", "Scenes/Handle.scene.json",
     R"({"objects": [{"name": "A", "components": [{"type": "Everything", "object": {"$h": ["x", 1]}}]}]})",
     ": A/components[0](Everything).object: ", true},
    {"a skeleton timeline keyed by an empty bone name", "Resources/Nameless.skeleton.json",
     R"({"bones": [{"name": "root"}], "animations": [{"name": "wave", "bones": {"": {"rotate": [{"time": 0}]}}}]})",
     R"(: animations[0].bones."": no bone '')", false},
    {"objects nested 40,000 deep", "Scenes/Deep.scene.json", Nested(40000), ":1:", false},
};

class BadDataFilesTest : public EngineTest {
protected:
    BadDataFilesTest() { Registry::Get().Register<Everything, Component>(); }
    void SetUp() override {
        WriteFile("Scenes/Main.scene.json", R"({"objects": [{"name": "Keep"}]})");
        WriteFile("Resources/Prefabs/Box.template.json", R"({"root": {"name": "Box", "children": [{"name": "Lid"}]}})");
    }

    // Reads the file as the game would; whether it loaded.
    bool Read(const std::string& file) {
        std::string name = std::filesystem::path(file).filename().string();
        std::string stem = name.substr(0, name.find('.'));
        if (name == "build.json") {
            SceneManager again(E());
            return again.buildList().size() == 2;
        }
        if (name.ends_with(".scene.json")) return SceneManager::Of(E()).LoadNow(stem);
        if (name.ends_with(".template.json")) return static_cast<bool>(InstantiateTemplate(stem));
        if (name.ends_with(".anim.json")) return Resources::Load<AnimationClip>(stem) != nullptr;
        if (name.ends_with(".skeleton.json")) return Resources::Load<SkeletonData>(stem) != nullptr;
        ADD_FAILURE() << "no reader for " << file;
        return false;
    }
};

TEST_F(BadDataFilesTest, EachGivesOneErrorNamingTheFileAndThePlaceAndTheGameGoesOn) {
    for (const BadFile& c : kBadFiles) WriteFile(c.file, c.text);
    Resources::Of(E()).Rescan();
    for (const BadFile& c : kBadFiles) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SceneManager::Of(E()).LoadNow("Main"));
        log.Clear();
        bool loaded = false;
        try {
            loaded = Read(c.file);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the reader threw: " << e.what();
        }
        EXPECT_EQ(loaded, c.loads);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
        std::string name = std::filesystem::path(c.file).filename().string();
        EXPECT_TRUE(log.Contains(LogLevel::Error, name + c.where)) << log.Dump();
        if (!c.loads) {
            EXPECT_TRUE(GameObject::Find("Keep")) << "the player stays where they were";
            EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
        }
        E().Step();
    }
}

}  // namespace
