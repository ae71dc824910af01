#include "core/res_manager.h"
#include "engine/data/scene_manager.h"
#include "engine/render/shader.h"
#include "tests/core/picture_fixture.h"
#include "ui/image_load_setting.h"
#include "ui/types.h"

namespace {
using namespace engine;

class ImageLoadSettingTest : public PictureTest {
protected:
    ImageLoadSettingTest() { RegisterUiGameTypes(); }
};

TEST_F(ImageLoadSettingTest, StartSetEquipsCharactersWithOneMaterialAndSkipsTheOthers) {
    WriteFile("Scenes/Level3.scene.json", R"({"objects": []})");
    ASSERT_TRUE(E().scenes().LoadNow("Level3"));
    auto Mat = [](const std::string& textureName) {
        auto m = std::make_shared<Material>(Shader::Find("Sprites/Default"));
        auto t = std::make_shared<Texture2D>(2, 2);
        t->SetName(textureName);
        m->SetMainTexture(t);
        return m;
    };
    auto girl = GameObject::Create("girl");
    auto boy = GameObject::Create("boy");
    auto old = boy->AddComponent<DynamicAsset>();
    auto setting = GameObject::Create("settings")->AddComponent<ImageLoadSetting>();
    setting->autoLoad = true;
    setting->startSet = true;
    setting->armatures = {{girl, {Mat("girl_tex")}}, {boy, {Mat("a.png"), Mat("b.png")}}};
    E().Step();

    EXPECT_EQ(setting->gameObject().name(), "[ImageLoadSetting]");
    EXPECT_FALSE(setting->startSet);
    auto equipped = girl->GetComponent<DynamicAsset>();
    ASSERT_TRUE(equipped);
    EXPECT_TRUE(equipped->replaceMatTexture);
    EXPECT_EQ(equipped->material, setting->armatures[0].materials[0]);
    EXPECT_EQ(equipped->url(), "Resources/Level3/girl_tex.png");
    EXPECT_TRUE(equipped->autoLoad);
    EXPECT_EQ(boy->GetComponent<DynamicAsset>(), old) << "a character with two materials keeps what it had";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "动画: boy 的material大于2，跳过，请重新导出动画！"));
}

}  // namespace
