/*
 * Checks how an ImageLoadSetting collects armatures and fits them with a DynamicAsset. The
 * characters are built in code from plain lists of materials, so no exported animation is needed.
 * One test sets the component's flags and leaves the search and the equipping to a frame step; the
 * other calls StartSearch directly, with no Native2DLayerScaler in the scene. Both read the result
 * from the armatures list and the captured log.
 */
#include "ui/image_load_setting.h"

#include "core/dynamic_asset.h"
#include "core/native2d_screen_util.h"
#include "engine/data/scene_manager.h"
#include "engine/render/shader.h"
#include "tests/core/picture_fixture.h"
#include "ui/bone2d_armature.h"
#include "ui/bone2d_texture_frames.h"
#include "ui/types.h"

namespace {
using namespace engine;

class ImageLoadSettingTest : public PictureTest {
protected:
    ImageLoadSettingTest() { RegisterUiGameTypes(); }

    static std::shared_ptr<Material> Mat(const std::string& textureName) {
        auto m = std::make_shared<Material>(Shader::Find("Sprites/Default"));
        auto t = std::make_shared<Texture2D>(2, 2);
        // The name goes on the texture, not the material, because the url of an equipped character
        // is built from it.
        t->SetName(textureName);
        m->SetMainTexture(t);
        return m;
    }
    // An animated character whose frames use these materials, below `parent`.
    static Ref<Bone2D::Armature> Character(const std::string& name, Transform* parent,
                                           std::vector<std::shared_ptr<Material>> materials) {
        auto go = GameObject::Create(name);
        go->transform().SetParent(parent);
        auto armature = go->AddComponent<Bone2D::Armature>();
        armature->textureFrames = std::make_shared<Bone2D::TextureFrames>();
        // The length of this list decides the outcome in the first test: one material is equipped,
        // two are skipped with a warning.
        armature->textureFrames->materials = std::move(materials);
        return armature;
    }
};

TEST_F(ImageLoadSettingTest, SearchFindsTheCharactersBelowTheLayerScalerAndSetEquipsThoseWithOneMaterial) {
    // The scene's name becomes a folder in the url: "Level3" and the texture "girl_tex" give
    // "Resources/Level3/girl_tex.png".
    WriteFile("Scenes/Level3.scene.json", R"({"objects": []})");
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("Level3"));
    auto layer = GameObject::Create("World");
    layer->AddComponent<Native2DLayerScaler>();
    auto girl = Character("girl", &layer->transform(), {Mat("girl_tex")});
    auto boy = Character("boy", &layer->transform(), {Mat("a.png"), Mat("b.png")});
    // It has one material like the girl, so only its place outside the scaler can keep it off the
    // list.
    Character("stray", nullptr, {Mat("stray")});
    // Added before the search, so the check at the end can tell a character left alone from one
    // given a new component.
    auto old = boy->gameObject().AddComponent<DynamicAsset>();
    auto setting = GameObject::Create("settings")->AddComponent<ImageLoadSetting>();
    setting->autoLoad = true;
    setting->searchArmature = true;
    setting->startSet = true;
    // One step handles both requests and clears their flags, so each flag asks for a single run.
    E().Step();

    EXPECT_EQ(setting->gameObject().name(), "[ImageLoadSetting]");
    EXPECT_FALSE(setting->searchArmature);
    EXPECT_FALSE(setting->startSet);
    EXPECT_EQ(setting->armatures, (std::vector<Ref<Bone2D::Armature>>{girl, boy})) << "only those below the scaler";
    auto equipped = girl->GetComponent<DynamicAsset>();
    ASSERT_TRUE(equipped);
    EXPECT_TRUE(equipped->replaceMatTexture);
    EXPECT_EQ(equipped->material, girl->textureFrames->materials[0]);
    EXPECT_EQ(equipped->url(), "Resources/Level3/girl_tex.png");
    EXPECT_TRUE(equipped->autoLoad);
    EXPECT_EQ(boy->GetComponent<DynamicAsset>(), old) << "a character with two materials keeps what it had";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "动画: boy 的material大于2，跳过，请重新导出动画！"));
}

TEST_F(ImageLoadSettingTest, SearchWithoutALayerScalerFindsNothingAndSays) {
    E();
    auto setting = GameObject::Create("settings")->AddComponent<ImageLoadSetting>();
    // A character exists, so an empty list comes from the missing scaler and not from an empty
    // scene.
    Character("stray", nullptr, {Mat("stray")});
    setting->StartSearch();
    EXPECT_TRUE(setting->armatures.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no layer scaler"));
}

}  // namespace
