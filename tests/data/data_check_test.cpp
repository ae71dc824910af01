// Every scene and template of the game's designer data loads cleanly; and the check itself names
// the file and the reference of each fault it finds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "data_check.h"
#include "engine/data/asset.h"
#include "engine/data/bind.h"

// A designer component with one field of each kind of reference (registered as "Probe").
class Probe : public engine::Component {
public:
    // Good.scene.json fills this with "#a", an id in the same scene, Broken.scene.json with
    // "#nobody", and the Bad template with "/Nowhere", an object path, so both ways of naming an
    // object get a failing case.
    engine::Ref<engine::GameObject> target;
    std::shared_ptr<engine::TextAsset> script;
    static void Bind(engine::ClassBinder<Probe>& c) { c.field("target", &Probe::target).field("script", &Probe::script); }
};

namespace {
namespace fs = std::filesystem;
using namespace datacheck;

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

class GameData : public ::testing::Test {
protected:
    // The two data folders come from macros set by the build. The process id in the user data
    // folder keeps two runs at the same time from sharing or deleting each other's files.
    GameData() {
        folders.assets = GAME_ASSETS_DIR;
        folders.generated = GAME_GENERATED_DIR;
        folders.userData = fs::temp_directory_path() / ("datacheck-" + std::to_string(::getpid()));
    }
    // remove_all returns 0 for a path that does not exist, so a test that never created the folder
    // still ends normally.
    ~GameData() override { fs::remove_all(folders.userData); }
    DataFolders folders;
};

TEST_F(GameData, BuildListNamesExistingScenes) {
    auto problems = CheckBuildList(folders);
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

TEST_F(GameData, EverySceneLoadsCleanly) {
    auto scenes = SceneNames(folders.assets);
    // Without this check a wrong assets folder would give an empty list, and the loop below would
    // pass without loading anything.
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        auto problems = CheckScene(folders, scene);
        // EXPECT rather than ASSERT lets the loop go on, so one run reports the problems of all
        // scenes.
        EXPECT_TRUE(problems.empty()) << Join(problems);
    }
}

TEST_F(GameData, EveryTemplateInstantiatesCleanly) {
    for (const std::string& path : TemplatePaths(folders.assets)) {
        auto problems = CheckTemplate(folders, path);
        EXPECT_TRUE(problems.empty()) << Join(problems);
    }
}

TEST_F(GameData, EveryGeneratedSoundLoadsAsAClip) {
    auto problems = CheckGeneratedSounds(folders);
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

// ---- the check on data with faults ----

class BrokenData : public ::testing::Test {
protected:
    BrokenData() {
        // Must come before any check runs: "Probe" in the data below resolves by its registered
        // name, and without it the Good scene would report an unknown component type.
        engine::Registry::Get().Register<Probe, engine::Component>();
        root = fs::temp_directory_path() / ("datacheck-broken-" + std::to_string(::getpid()));
        folders = {root / "assets", root / "generated", root / "data"};
        // Two faults in one list: "Missing" has no scene file and "Good" appears twice. "Good"
        // itself exists, so its repetition is the single complaint about it.
        Write("assets/Scenes/build.json", R"({ "scenes": ["Good", "Missing", "Good"] })");
        // Everything here resolves: "#a" is the object's own id, and Texts/hello and Prefabs/Thing
        // are written further down. This is the counterpart that must give no problems.
        Write("assets/Scenes/Good.scene.json", R"({ "objects": [
            { "name": "A", "id": "a", "components": [ { "type": "Probe", "target": "#a", "script": "Texts/hello" } ] },
            { "template": "Prefabs/Thing" } ] })");
        // Four independent faults: an unknown id, an absent resource, an unregistered component
        // type and an absent template. The test expects all four, so loading has to continue past
        // each of them.
        Write("assets/Scenes/Broken.scene.json", R"({ "objects": [
            { "name": "Holder", "components": [
                { "type": "Probe", "target": "#nobody", "script": "Texts/nothing" },
                { "type": "NoSuchComponent" } ] },
            { "template": "Prefabs/Gone" } ] })");
        Write("assets/Settings/layers.json", R"({ "layers": [] })");
        Write("assets/Resources/Texts/hello.txt", "hello");
        Write("assets/Resources/Prefabs/Thing.template.json", R"({ "root": { "name": "Thing" } })");
        Write("assets/Resources/Prefabs/Bad.template.json",
              R"({ "root": { "name": "Bad", "components": [ { "type": "Probe", "target": "/Nowhere" } ] } })");
    }
    ~BrokenData() override { fs::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a check reads it.
        std::ofstream(root / rel) << text;
    }
    // Both fragments must occur in the same entry. A file name in one line and the fault in
    // another would not tell a designer where to look.
    static bool Has(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
        for (const std::string& l : lines)
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
        return false;
    }
    fs::path root;
    DataFolders folders;
};

TEST_F(BrokenData, NamesEachFileAndWhatDoesNotResolve) {
    // Good was written before Broken, yet the names are expected in alphabetical order and without
    // the ".scene.json" suffix. build.json lies in the same folder and must not be listed.
    EXPECT_EQ(SceneNames(folders.assets), (std::vector<std::string>{"Broken", "Good"}));
    EXPECT_EQ(TemplatePaths(folders.assets), (std::vector<std::string>{"Prefabs/Bad", "Prefabs/Thing"}));

    auto list = CheckBuildList(folders);
    EXPECT_TRUE(Has(list, "build.json", "no scene file Missing.scene.json")) << Join(list);
    EXPECT_TRUE(Has(list, "build.json", "Good is listed twice")) << Join(list);

    EXPECT_TRUE(CheckScene(folders, "Good").empty()) << Join(CheckScene(folders, "Good"));

    auto broken = CheckScene(folders, "Broken");
    EXPECT_TRUE(Has(broken, "Broken.scene.json", "no object or component with the id 'nobody'")) << Join(broken);
    EXPECT_TRUE(Has(broken, "Broken.scene.json", "missing resource 'Texts/nothing'")) << Join(broken);
    EXPECT_TRUE(Has(broken, "Broken.scene.json", "unknown component type 'NoSuchComponent'")) << Join(broken);
    EXPECT_TRUE(Has(broken, "Broken.scene.json", "missing template 'Prefabs/Gone'")) << Join(broken);

    auto bad = CheckTemplate(folders, "Prefabs/Bad");
    EXPECT_TRUE(Has(bad, "Bad.template.json", "no object at '/Nowhere'")) << Join(bad);
    EXPECT_TRUE(CheckTemplate(folders, "Prefabs/Thing").empty());
    // With no file to name, the entry gives the resource path instead.
    EXPECT_TRUE(Has(CheckTemplate(folders, "Prefabs/None"), "template Prefabs/None", "does not load"));
}

}  // namespace
