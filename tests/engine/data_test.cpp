/*
 * Builds small project folders of JSON and text files, loads them through SceneManager, Resources
 * and WebRequest, and compares the live objects or the logged messages with what the files say.
 * The fixture registers the Everything component and writes a Main scene with one text asset, and
 * tests that need more files write them before their first call of E(). Scene values pass through
 * the names bound in Everything, so a failed check there can come from the file text, the binding
 * or the reader. Later tests cover copying, templates with overrides, damaged input, links and
 * paths that lead out of the data folders, and the life of cached assets.
 */
#include "test_fixture.h"

#include "everything.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"
#include "engine/data/scene_manager.h"
#include "engine/data/serialize.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

using Mode = Everything::Mode;
using Record = Everything::Record;

// References here point forward on purpose: "#child" and "#other/Sub" name objects that come later
// in the text, so they can only be resolved once the whole tree exists. A leading # starts from an
// id, a leading slash from a root object's name. The "all" id belongs to a component rather than
// an object, which lets the event name its target directly.
constexpr const char* kScene = R"({"objects": [
  {"name": "Root", "id": "root", "tag": "Canvas", "layer": "UI", "position": [1, 2, 3], "rotation": [0, 0, 90],
   "components": [{"type": "Everything", "id": "all",
      "i": 7, "f": 1.5, "b": true, "s": "hello", "mode": "Range", "v2": [1, 2], "v3": [1, 2, 3],
      "color": "#ff800080", "bytes": ["#ff800080", [1, 2, 300, -4]], "rect": [0, 0, 4, 5],
      "matrix": [2, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  5, 6, 0, 1], "list": [1, 2, 3], "table": {"a": 0.5},
      "record": {"path": "x/y", "count": 2}, "records": [{"path": "p"}, {"count": 9}],
      "object": "#child", "transformRef": "/Root/Child", "sibling": "#other/Sub", "text": "Texts/hello",
      "onDone": [{"target": "#all", "call": "Hit", "arg": "done"}]}],
   "children": [{"name": "Child", "id": "child", "active": false}]},
  {"name": "Other", "id": "other", "children": [
     {"name": "Sub", "components": [{"type": "Everything"}]}]}
]})";

class DataTest : public EngineTest {
protected:
    // Ties the type name "Everything" used in the files to the class. Without it the scenes would
    // report an unknown component type, as 'Nope' does further down.
    DataTest() { Registry::Get().Register<Everything, Component>(); }
    // Assets are later asked for as "Texts/hello", without the Resources folder or the extension,
    // so moving or renaming this file breaks both the scene's "text" field and the async test.
    void SetUp() override {
        WriteFile("Scenes/Main.scene.json", kScene);
        WriteFile("Resources/Texts/hello.txt", "Hello there");
    }
};

TEST_F(DataTest, EveryFieldKindLoads) {
    E();
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("Main")) << log.Dump();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
    auto root = GameObject::Find("Root");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->tag(), "Canvas");
    // The scene gives the layer by name; "UI" has to come out as number 5.
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(root->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(root->transform().localEulerAngles().z, 90, 1e-3);
    auto e = root->GetComponent<Everything>();
    EXPECT_EQ(e->i, 7);
    EXPECT_FLOAT_EQ(e->f, 1.5f);
    EXPECT_TRUE(e->b);
    EXPECT_EQ(e->s, "hello");
    EXPECT_EQ(e->mode, Mode::Range);
    EXPECT_EQ(e->v3, Vec3(1, 2, 3));
    // The hex text is read as red, green, blue, alpha: in "#ff800080" the green and alpha pairs
    // are both 0x80, which is 128 of 255, about 0.502.
    EXPECT_NEAR(e->color.g, 128 / 255.0f, 1e-6);
    EXPECT_NEAR(e->color.a, 128 / 255.0f, 1e-6);
    // The list mixes both notations of a colour. The second entry is [1, 2, 300, -4], where 300 is
    // cut to 255 and -4 to 0 instead of wrapping round.
    EXPECT_EQ(e->bytes, (std::vector<Color32>{{255, 128, 0, 128}, {1, 2, 255, 0}})) << "8-bit colours clamp";
    EXPECT_EQ(e->rect, Rect(0, 0, 4, 5));
    EXPECT_EQ(e->matrix.MultiplyPoint({1, 1, 0}), Vec3(7, 7, 0)) << "column by column: scale x 2, then move by (5, 6)";
    EXPECT_EQ(e->list, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(e->table["a"], 0.5f);
    EXPECT_EQ(e->record.path, "x/y");
    EXPECT_EQ(e->record.count, 2);
    ASSERT_EQ(e->records.size(), 2u);
    EXPECT_EQ(e->records[1].count, 9);
    ASSERT_TRUE(e->object);
    EXPECT_EQ(e->object->name(), "Child");
    // The child is inactive in the file, so this also shows that references by id and by path
    // reach inactive objects.
    EXPECT_FALSE(e->object->activeSelf());
    EXPECT_EQ(e->transformRef.get(), &e->object->transform());
    ASSERT_TRUE(e->sibling);
    EXPECT_EQ(e->sibling->name(), "Sub");
    ASSERT_TRUE(e->text);
    EXPECT_EQ(e->text->text, "Hello there");
    // The stored call names the component "#all" and the operation "Hit" with the argument "done";
    // Hit puts its argument into lastCall, which is how the test sees that the call arrived.
    e->onDone.Invoke();
    EXPECT_EQ(e->lastCall, "done");
}

// The source scene holds references of both sorts: "#child" lies inside the copied tree and must
// be turned to the copy's child, while "#other/Sub" lies outside it and must stay as it is.
TEST_F(DataTest, CopyRoundTripsEveryFieldAndRemapsInternalReferences) {
    E();
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("Main"));
    auto root = GameObject::Find("Root");
    auto copy = Instantiate(*root);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Root(Clone)");
    auto a = root->GetComponent<Everything>();
    auto b = copy->GetComponent<Everything>();
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(b->i, a->i);
    EXPECT_EQ(b->s, a->s);
    EXPECT_EQ(b->mode, a->mode);
    EXPECT_EQ(b->color, a->color);
    EXPECT_EQ(b->table, a->table);
    EXPECT_EQ(b->matrix.m, a->matrix.m);
    EXPECT_EQ(b->bytes, a->bytes);
    EXPECT_EQ(b->records, a->records);
    EXPECT_EQ(b->text, a->text) << "assets are shared";
    EXPECT_EQ(b->object.get(), &copy->transform().Find("Child")->gameObject()) << "inside: the copy's child";
    EXPECT_EQ(b->transformRef.get(), &b->object->transform());
    EXPECT_EQ(b->sibling, a->sibling) << "outside: the same object";
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
    EXPECT_EQ(copy->transform().position(), root->transform().position());
    // Only the copy's event is invoked, so a call still aimed at the original would fill
    // a->lastCall and leave the copy's empty.
    b->onDone.Invoke();
    EXPECT_EQ(b->lastCall, "done");
    EXPECT_TRUE(a->lastCall.empty()) << "the copy's event calls the copy";

    // Writing goes the other way from loading, but not with the same text: the mode was read as
    // "Range" and is written as its number, 2, counting from Point at 0. An asset is written as
    // the resource path it was loaded from.
    DataWriter w;
    Json written = WriteObjectTree(*root, w);
    EXPECT_EQ(written["components"][0]["mode"], 2);
    EXPECT_EQ(written["components"][0]["text"], "Texts/hello");
}

TEST_F(DataTest, TemplateInstancesTakeOverridesAndKeepTheirOwnIds) {
    // "#label" is an id inside the template, so each instance has to resolve it to its own Label
    // and not to one in another instance.
    WriteFile("Resources/Prefabs/Button.template.json", R"({"root":
      {"name": "Button", "id": "self", "components": [{"type": "Everything", "i": 1, "object": "#label"}],
       "children": [{"name": "Label", "id": "label", "components": [{"type": "Everything", "s": "old"}]}]}})");
    // Holder comes before the instance it refers to, and reaches into it with the scene's id
    // "play" followed by a child path. An override's path is relative to the instance's root, and
    // an empty path means the root itself.
    WriteFile("Scenes/Menu.scene.json", R"({"objects": [
      {"name": "Holder", "components": [{"type": "Everything", "object": "#play/Label"}]},
      {"template": "Prefabs/Button", "name": "Play", "id": "play", "position": [5, 0, 0],
       "overrides": [{"path": "Label", "component": "Everything", "fields": {"s": "Play"}},
                     {"path": "", "component": "Everything", "fields": {"i": 2}}]}]})");
    E();
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("Menu"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
    auto play = GameObject::Find("Play");
    ASSERT_TRUE(play);
    EXPECT_EQ(play->transform().localPosition().x, 5);
    auto e = play->GetComponent<Everything>();
    EXPECT_EQ(e->i, 2);
    EXPECT_EQ(e->object->name(), "Label") << "the template's own reference";
    EXPECT_EQ(e->object->GetComponent<Everything>()->s, "Play");
    auto holder = GameObject::Find("Holder")->GetComponent<Everything>();
    EXPECT_EQ(holder->object.get(), e->object.get());

    // A fresh instance made after the scene was loaded still has i at 1, so the override to 2
    // changed that one instance and not the template.
    auto second = InstantiateTemplate("Prefabs/Button");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetComponent<Everything>()->i, 1);
}

TEST_F(DataTest, MalformedFilesGiveOneClearErrorAndTheGameGoesOn) {
    // The stray comma after "A" is on the second line of the text, which is why the error is
    // expected to carry ":2:" after the file's name.
    WriteFile("Scenes/Broken.scene.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}");
    E();
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("Main"));
    // Clearing here makes the count below cover the broken file alone.
    log.Clear();
    EXPECT_FALSE(engine::SceneManager::Of(E()).LoadNow("Broken"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
    EXPECT_TRUE(log.Contains("Broken.scene.json:2:")) << log.Dump();
    EXPECT_TRUE(GameObject::Find("Root")) << "the loaded scene stays";
    EXPECT_FALSE(engine::SceneManager::Of(E()).LoadNow("Missing"));
    EXPECT_TRUE(log.Contains("Missing"));
}

TEST_F(DataTest, BadValuesAreNamedWithTheirPlaceAndSkipped) {
    // The unknown type takes index 0 and creates nothing, yet the next component is still reported
    // as components[1], its place in the file. The scene loads all the same, and a misspelt field
    // name gives only a warning.
    WriteFile("Scenes/Odd.scene.json", R"({"objects": [{"name": "A", "components": [
        {"type": "Nope"}, {"type": "Everything", "i": "seven", "v3": [1], "typo": 1, "object": "#none",
         "text": "Texts/missing"}]}]})");
    E();
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("Odd"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown component type 'Nope'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "components[1](Everything).i: expected a number"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, ".v3: expected a list of 3 numbers"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown field 'typo'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no object or component with the id 'none'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "missing resource 'Texts/missing'"));
    EXPECT_TRUE(GameObject::Find("A")->GetComponent<Everything>());
}

TEST_F(DataTest, AFieldOverriddenTwiceTakesTheLastValueAndItsReferencesOnly) {
    // The second override of each field replaces the first: the list grows (and moves), the
    // record's reference goes back to none, the event keeps one call of two.
    WriteFile("Resources/Prefabs/Shelf.template.json", R"({"root": {"name": "Shelf",
      "components": [{"type": "Everything"}], "children": [{"name": "Lid"}, {"name": "Box"}]}})");
    // Both overrides address the same component. The first leaves one object, one record target
    // and two calls; the second leaves three objects, no target and one call. References noted for
    // the first must be dropped, or they would be filled in over the newer values.
    WriteFile("Scenes/Shop.scene.json", R"({"objects": [{"template": "Prefabs/Shelf", "id": "shelf", "overrides": [
      {"component": "Everything", "fields": {"objects": ["#shelf/Lid"], "record": {"target": "#shelf/Lid"},
        "onDone": [{"target": "#shelf/Lid", "call": "Hit"}, {"target": "#shelf/Lid", "call": "Hit"}]}},
      {"component": "Everything", "fields": {"objects": ["#shelf/Lid", "#shelf/Box", "#shelf/Lid"],
        "record": {"target": null}, "onDone": [{"target": "#shelf/Box", "call": "Hit"}]}}]}]})");
    E();
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("Shop"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
    auto shelf = GameObject::Find("Shelf");
    ASSERT_TRUE(shelf);
    auto e = shelf->GetComponent<Everything>();
    GameObject* lid = &shelf->transform().Find("Lid")->gameObject();
    GameObject* box = &shelf->transform().Find("Box")->gameObject();
    // Lid is listed twice and both entries are kept, in order.
    ASSERT_EQ(e->objects.size(), 3u);
    EXPECT_EQ(e->objects[0].get(), lid);
    EXPECT_EQ(e->objects[1].get(), box);
    EXPECT_EQ(e->objects[2].get(), lid);
    EXPECT_FALSE(e->record.target) << "the earlier override's reference does not come back";
    ASSERT_EQ(e->onDone.persistentCalls.size(), 1u);
    EXPECT_EQ(e->onDone.persistentCalls[0].target.get(), box);
}

TEST_F(DataTest, AFileLinkedFromOutsideItsFolderIsNotRead) {
    WriteFile("outside/Trap.scene.json", R"({"objects": [{"name": "Trap"}]})");
    WriteFile("outside/secret.txt", "no");
    WriteFile("Resources/Texts/placeholder.txt", "");
    namespace fs = std::filesystem;
    // The first argument is what the link points to, the second is the link itself. Of the four
    // links, two lead to single files outside, one to a whole folder outside, and Alias to a file
    // in its own folder.
    fs::create_symlink(dir() / "outside/Trap.scene.json", dir() / "Scenes/Trap.scene.json");
    fs::create_symlink(dir() / "Scenes/Main.scene.json", dir() / "Scenes/Alias.scene.json");
    fs::create_symlink(dir() / "outside/secret.txt", dir() / "Resources/Texts/secret.txt");
    fs::create_directory_symlink(dir() / "outside", dir() / "Resources/Outside");
    E();
    EXPECT_FALSE(engine::SceneManager::Of(E()).LoadNow("Trap"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'Trap' couldn't be loaded")) << log.Dump();
    EXPECT_FALSE(GameObject::Find("Trap"));
    EXPECT_TRUE(engine::SceneManager::Of(E()).LoadNow("Alias")) << "a link that stays inside is read";
    EXPECT_TRUE(GameObject::Find("Root"));
    EXPECT_FALSE(Resources::Load<TextAsset>("Texts/secret"));
    EXPECT_FALSE(Resources::Load<TextAsset>("Outside/secret"));
}

TEST_F(DataTest, ResourcePathsStayInsideTheirFolders) {
    WriteFile("secret.txt", "no");
    WriteFile("StreamingAssets/pics/a.png", "png");
    E();
    EXPECT_FALSE(Resources::Load<TextAsset>("../secret"));
    EXPECT_FALSE(Resources::Load<TextAsset>("/etc/passwd"));
    EXPECT_TRUE(Resources::Load<TextAsset>("texts/HELLO")) << "letter case is not significant";
    auto ok = WebRequest::Get(Resources::Current().streamingAssetsPath() + "/pics/a.png");
    // This climbs from StreamingAssets to the secret.txt written above, and the next request names
    // the same file by its full path. The file exists, so the errors come from where it lies and
    // not from its absence.
    auto escape = WebRequest::Get(Resources::Current().streamingAssetsPath() + "/../secret.txt");
    auto absolute = WebRequest::Get((dir() / "secret.txt").string());
    E().Step();
    EXPECT_TRUE(ok->isDone());
    EXPECT_TRUE(ok->error().empty());
    EXPECT_EQ(ok->bytes(), "png");
    EXPECT_FALSE(escape->error().empty());
    EXPECT_FALSE(absolute->error().empty());
}

TEST_F(DataTest, AsyncLoadsFinishOnTheNextFrameAndUnusedAssetsAreForgotten) {
    E();
    auto req = Resources::LoadAsync<TextAsset>("Texts/hello");
    EXPECT_FALSE(req->isDone);
    E().Step();
    ASSERT_TRUE(req->isDone);
    ASSERT_TRUE(req->As<TextAsset>());
    EXPECT_EQ(Resources::Current().CachedCount(), 1u);
    // The request holds the loaded asset, so it has to be let go before the asset counts as
    // unused. The cache is checked after another frame has run.
    req.reset();
    Resources::UnloadUnusedAssets();
    E().Step();
    EXPECT_EQ(Resources::Current().CachedCount(), 0u);
}

}  // namespace
