// The game from its first scene on the simulated device: the banner once the first scene is left,
// and the full-screen adverts and the loading blocker on screen, with sound and time paused.
#include <cstdlib>

#include "tests/sdk/sdk_fixture.h"

#include "app/game_app.h"
#include "core/audio_manager.h"
#include "engine/app/application.h"
#include "engine/core/time.h"
#include "engine/render/module.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

using namespace engine;

namespace sdktest {
namespace {

class DeviceSimTest : public SdkTest {
protected:
    // The whole game plays, the pages above the SDK included.
    DeviceSimTest() { app::RegisterAllTypes(); }
    EngineOptions Options() override {
        auto o = SdkTest::Options();
        o.scenesDir = std::filesystem::path(GAME_ASSETS_DIR) / "Scenes";
        o.graphics = GraphicsMode::Offscreen;
        return o;
    }
    // What `--device-sim` runs, from the first scene to the home page.
    void PlayToHomePage() {
        platform::DemoDevice demo = platform::MakeDemoDevice(E().options().dataDir);
        platform::InstallSimulatedDevice(E(), demo.device, demo.adverts);
        ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("Launch"));
        ASSERT_TRUE(E().StepUntil([] { return SceneManager::GetActiveScene().name == "HomePage"; }, 60 * 30));
        E().StepSeconds(1);
    }
    RenderSystem* Renderer() { return E().GetSystem<RenderSystem>(); }
    // The screen's pixel at (x, y), y up; also written to $GAME_TEST_SHOTS/<shot>.png when set.
    Color32 PixelOnScreen(int x, int y, const std::string& shot) {
        Renderer()->RenderAll();
        auto screen = std::make_shared<Texture2D>(Screen::width(), Screen::height());
        screen->ReadPixels({0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, 0, 0);
        if (const char* dir = std::getenv("GAME_TEST_SHOTS")) SaveScreenshot(E(), std::filesystem::path(dir) / (shot + ".png"));
        return screen->GetPixel32(x, y);
    }
    static bool Near(Color32 got, Color32 want, int tolerance = 12) {
        return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
               std::abs(got.b - want.b) <= tolerance;
    }
};

TEST_F(DeviceSimTest, BannerThenTheCrossPromotionAndTheInterstitialShowOverTheGameWhileItPauses) {
    PlayToHomePage();
    if (!Renderer()->device()) GTEST_SKIP() << "no OpenGL ES context on this machine";
    auto banner = FindObjectOfType<platform::BannerPlaceholder>(true);
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->visible());
    EXPECT_TRUE(Near(PixelOnScreen(512, 20, "banner"), Color32{255, 214, 79, 255})) << "the strip at the bottom";
    const float volume = AudioManager::volume();

    // What the home page's Play button asks for.
    ASSERT_TRUE(AdsManager::Instance().ShowAds(AdType::AdTypeCrosspromoAds));
    E().StepFrames(2);
    ASSERT_TRUE(Placeholder());
    EXPECT_EQ(Placeholder()->title(), "Cross-promotion advert");
    EXPECT_TRUE(Near(PixelOnScreen(100, 600, "crosspromo"), Color32{26, 28, 41, 255})) << "it covers the page";
    EXPECT_FLOAT_EQ(AudioManager::volume(), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    TapClose();
    EXPECT_FLOAT_EQ(AudioManager::volume(), volume);

    // What the map asks for on its way to level 1.
    ASSERT_TRUE(AdsManager::Instance().ShowAds(AdType::AdTypeInterstitialAds));
    E().StepFrames(2);
    ASSERT_TRUE(Placeholder());
    EXPECT_EQ(Placeholder()->title(), "Interstitial advert");
    PixelOnScreen(0, 0, "interstitial");
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    E().StepSeconds(5.1);
    EXPECT_FALSE(Placeholder()) << "it closes by itself";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(AudioManager::volume(), volume);
}

TEST_F(DeviceSimTest, TheLoadingBlockerDimsThePageAndWaitsWithItsPanel) {
    PlayToHomePage();
    if (!Renderer()->device()) GTEST_SKIP() << "no OpenGL ES context on this machine";
    ASSERT_TRUE(AdsManager::Instance().ShowInterstitialWithLoading());
    E().Step();
    Color32 corner = PixelOnScreen(40, 400, "blocker");
    EXPECT_TRUE(Near(corner, Color32{81, 103, 113, 255})) << "the home page's sky, dimmed: " << int(corner.r) << ","
                                                          << int(corner.g) << "," << int(corner.b);
    EXPECT_TRUE(Near(PixelOnScreen(330, 384, "blocker"), Color32{255, 248, 225, 255})) << "its panel";
    E().StepSeconds(2);
    ASSERT_TRUE(Placeholder());
    EXPECT_EQ(Placeholder()->title(), "Interstitial advert");
}

}  // namespace
}  // namespace sdktest
