/*
 * Opens the menu popup and the photo popup in their test scene, takes photos with them, and checks
 * the local file, the permission question and the album saves. The path runs from a tap on a
 * button through stepped frames to a photo on disk and a pending permission handler; a simulated
 * SDK answer then triggers the save or ends the request. One fixture template serves two modes:
 * tests that compare scene pixels draw offscreen, while those about handlers and files run with
 * null graphics. The plugin manager is a singleton shared with the popups, so its pending handler
 * shows which request is still alive, and saveAnswers counts what came back. Steps must elapse
 * between a tap and its checks, because photographing and saving are spread over frames.
 */
#include "tests/engine/test_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/types.h"
#include "engine/core/game_object.h"
#include "engine/data/scene_manager.h"
#include "engine/input/input_injector.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_util.h"
#include "sdk/plugin_manager.h"
#include "sdk/types.h"
#include "ui/menu_popup.h"
#include "ui/photo_popup.h"
#include "ui/types.h"

namespace {
using namespace engine;
namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparison with the popup's buffer. A file that can't be
// opened gives an empty string rather than an error, so callers check existence or the decoded
// result themselves.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Channel-wise colour comparison (JPEG at quality 90 stays within a few levels on flat areas).
::testing::AssertionResult Near(Color32 got, Color32 want, int tolerance = 6) {
    auto d = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)); };
    // The tolerance is inclusive and applies to each channel separately, so one channel out of
    // range fails the match; alpha is ignored. With tolerance 12, a wanted green of 0xd5 (213)
    // accepts 201 to 225.
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    // The casts make the channels print as numbers; a uint8_t would be streamed as a character.
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << ") want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
}

// The photo popups' test scene from the real designer data, played by injected taps.
template <GraphicsMode kGraphics>
class PhotoScene : public enginetest::EngineTest {
protected:
    // Registration happens in the constructor, which runs before SetUp, so the game's component
    // types are known by the time the scene is loaded.
    PhotoScene() {
        RegisterCoreGameTypes();
        RegisterSdkGameTypes();
        RegisterUiGameTypes();
    }
    EngineOptions Options() override {
        auto o = EngineTest::Options();
        o.resourceRoots = {fs::path(GAME_GENERATED_DIR) / "Resources", fs::path(GAME_ASSETS_DIR) / "Resources"};
        o.scenesDir = fs::path(GAME_ASSETS_DIR) / "Scenes";
        o.graphics = kGraphics;
        return o;
    }
    void SetUp() override {
        // A skip here returns from SetUp and keeps the test body from running. The null variant
        // passes by without asking for a device.
        if (kGraphics != GraphicsMode::Null && !E().template GetSystem<RenderSystem>()->device())
            GTEST_SKIP() << "no OpenGL ES context on this machine";
        ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("PhotoPopupTest"));
        E().Step();
        // Save and share answers that reach the popups' facade.
        PluginManager& plugins = PluginManager::Instance();
        // Success and failure raise the same counter, so saveAnswers tells how many saves were
        // answered, not how many worked.
        plugins.OnImageSaveSuccessed.Add([this] { ++saveAnswers; });
        plugins.OnImageSaveFailed.Add([this] { ++saveAnswers; });
    }
    // Aims at the element's current screen position, then steps until the injector has nothing
    // left, so the whole tap has been played on return. A missing path ends this helper only; the
    // calling test carries on after the recorded failure.
    void Tap(const std::string& path) {
        Ref<GameObject> go = GameObject::Find(path);
        ASSERT_TRUE(go) << path;
        InputInjector& in = InputInjector::Of(E());
        in.Tap(RectTransformUtility::ScreenPointOf(*go->transform().AsRect()));
        while (in.Pending()) E().Step();
    }
    // Waits for readiness by condition, with 180 steps as the limit. Running out of steps records
    // a failure but still returns the menu, so later checks in the test also report.
    Ref<MenuPopup> OpenMenu() {
        Tap("Canvas/OpenMenu");
        Ref<MenuPopup> menu = GameObject::Find("Canvas/MenuPopup")->GetComponent<MenuPopup>();
        Ref<Image> camera = GameObject::Find("Canvas/MenuPopup/Panel/Buttons/Camera")->GetComponent<Image>();
        // Both parts are needed: the sprite shows that the picture has arrived, and the raycast
        // target that a tap on the camera button will land.
        auto shown = [&] {  // preloaded, grown in, its buttons taking touches again
            return menu->bg->GetComponent<SpriteRenderer>()->sprite() && camera->raycastTarget();
        };
        EXPECT_TRUE(E().StepUntil(shown, 180));
        return menu;
    }
    Ref<PhotoPopUp> OpenPhoto() {
        Tap("Canvas/OpenPhoto");
        E().StepSeconds(0.5);  // photographed, shown, encoded and saved
        return GameObject::Find("Canvas/PhotoPopUp")->GetComponent<PhotoPopUp>();
    }
    // The SDK's answer to the permission question.
    static void Answer(bool granted) {
        // The message is addressed by object and method name, and its effect depends on the
        // handler set at that moment. With none pending, an answer changes nothing, which the
        // closing and destroying tests rely on.
        GameObject::Find("[PluginManager]")->SendMessage(granted ? "onPermissionGranted" : "onPermissionDenied",
                                                         Arg(std::string("100")));
    }
    // True while a handler is waiting for an answer, so it also shows whether a popup has
    // withdrawn its request.
    static bool PermissionAsked() { return static_cast<bool>(PluginManager::Instance().OnPermissionAction); }
    // Both popups write to this one path, so a later photo replaces the earlier one and must be
    // read after its own shot.
    fs::path LocalPhoto() const { return dir() / "data" / "screenshot.png"; }

    int saveAnswers = 0;
};

using PhotoPopupsTest = PhotoScene<GraphicsMode::Null>;
using PhotoPopupsDrawingTest = PhotoScene<GraphicsMode::Offscreen>;

// Follows one photo through all its forms: the file on disk, the bytes kept in the popup, the
// decoded pixels and finally the album save. The local file is written before permission is
// answered; the album save waits for the grant.
TEST_F(PhotoPopupsDrawingTest, MenuCameraKeepsAJpegOfThePictureAloneAndSavesItOnceAllowed) {
    auto menu = OpenMenu();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(fs::exists(LocalPhoto())) << "no photo before the camera button";

    Tap("Canvas/MenuPopup/Panel/Buttons/Camera");
    EXPECT_TRUE(GameObject::Find("Canvas/__temp")) << "the white flash";
    E().StepSeconds(0.4);
    ASSERT_TRUE(fs::exists(LocalPhoto()));
    const std::string jpeg = ReadFile(LocalPhoto());
    // The popup stores its path with forward slashes, hence generic_string rather than the
    // platform's own form.
    EXPECT_EQ(menu->m_tempPath, LocalPhoto().generic_string());
    EXPECT_EQ(std::string(menu->m_bytes.begin(), menu->m_bytes.end()), jpeg);
    ASSERT_GE(jpeg.size(), 3u);
    EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF") << "JPEG data, whatever the file's name";

    // The photo is the picture, pixel for pixel, without the buttons drawn over it.
    auto photo = Texture2D::Decode(jpeg);
    // Both images are read at the same coordinates, so a scaled or shifted photo would fail as
    // surely as one with buttons in it.
    auto picture = Texture2D::Decode(ReadFile(fs::path(GAME_GENERATED_DIR) / "Resources/Menu/picture.png"));
    ASSERT_TRUE(photo && picture);
    ASSERT_EQ(photo->width(), 1024);
    ASSERT_EQ(photo->height(), 768);
    for (auto [x, y] : {std::pair{200, 200}, {8, 384}, {512, 760}, {919, 105}, {949, 693}, {85, 85}})
        EXPECT_TRUE(Near(photo->GetPixel32(x, y), picture->GetPixel32(x, y))) << "at " << x << ", " << y;

    EXPECT_TRUE(log.Contains("=====> RequestPermission"));
    // Stops the test if no handler is pending, since the answer below would then prove nothing.
    ASSERT_TRUE(PermissionAsked());
    Answer(true);
    EXPECT_TRUE(log.Contains("=====> OnPermissionAction"));
    EXPECT_EQ(saveAnswers, 1) << "one album save, answered by the SDK bridge";
    EXPECT_TRUE(E().StepUntil([] { return !GameObject::Find("Canvas/__temp"); }, 60)) << "the flash goes";
}

// Compares the popup's photo with a reference frame taken beforehand, first for the whole screen
// and then for a tagged zone. The reference outlives the scene reload, so both halves use it.
TEST_F(PhotoPopupsDrawingTest, PhotoPopupPhotographsTheSceneWithoutItsUiWithTheLogoOrOnlyTheZone) {
    auto* rs = E().GetSystem<RenderSystem>();
    rs->RenderAll();
    Texture2D scene(1024, 768);
    // Read before the popup opens, so the reference contains the page's own UI. That is why the
    // button's pixel must differ from the photo further down while the bare scene points must
    // agree.
    scene.ReadPixels({0, 0, 1024, 768}, 0, 0);

    auto popup = OpenPhoto();
    ASSERT_TRUE(popup);
    auto photo = Texture2D::Decode(ReadFile(LocalPhoto()));
    ASSERT_TRUE(photo);
    ASSERT_EQ(photo->width(), 1024);
    ASSERT_EQ(photo->height(), 768);
    for (auto [x, y] : {std::pair{142, 700}, {712, 220}, {300, 60}, {600, 700}})
        EXPECT_TRUE(Near(photo->GetPixel32(x, y), scene.GetPixel32(x, y))) << "the scene at " << x << ", " << y;
    // Not being near at tolerance 40 means at least one channel differs by more than 40, far
    // beyond JPEG noise.
    EXPECT_FALSE(Near(photo->GetPixel32(150, 80), scene.GetPixel32(150, 80), 40)) << "the page's button is left out";
    // Pixel rows count up from the bottom, so y = 28 lies near the lower edge.
    EXPECT_TRUE(Near(photo->GetPixel32(844, 28), {0xff, 0xd5, 0x4f, 255}, 12)) << "the logo, bottom right";
    EXPECT_FALSE(GameObject::Find("PhotoLogo")) << "the logo is gone after the photo";
    // Shown in the frame, which grew by the photo's size.
    EXPECT_EQ(popup->pic->texture()->width(), 1024);
    // The photo is shown 440 high, and its 1024 by 768 shape makes it 440 * 4 / 3, about 586.7,
    // wide. With the frame's 40 added, that gives roughly 626.7 by 480.
    EXPECT_NEAR(popup->photoIn->sizeDelta().y, 40 + 440, 0.5f);
    EXPECT_NEAR(popup->photoIn->sizeDelta().x, 40 + 440 * 4.0f / 3, 0.5f);

    // A camera zone: only the zone, no logo.
    ASSERT_TRUE(engine::SceneManager::Of(E()).LoadNow("PhotoPopupTest"));
    E().Step();
    auto zone = GameObject::Create("Zone");
    zone->SetTag("CameraZone");
    // The two corners span 8 by 6 world units, which at 100 pixels per unit is the 800 by 600
    // photo expected below. The zone's lower left corner falls at screen pixel (100, 100): 512 -
    // 412 and 384 - 284.
    for (Vec2 p : {Vec2{-4.12f, 3.16f}, Vec2{3.88f, -2.84f}}) {
        auto corner = GameObject::Create("Corner");
        corner->transform().SetParent(&zone->transform());
        corner->transform().SetPosition({p.x, p.y, 0});
    }
    Tap("Canvas/OpenPhoto");
    // The logo exists just while a photo is being taken, so looking once at the end would miss it.
    // The loop looks before every step instead.
    bool logoSeen = false;
    for (int i = 0; i < 30; ++i) {
        logoSeen = logoSeen || GameObject::Find("PhotoLogo");
        E().Step();
    }
    EXPECT_FALSE(logoSeen);
    photo = Texture2D::Decode(ReadFile(LocalPhoto()));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width(), 800);
    EXPECT_EQ(photo->height(), 600);
    // Subtracting the zone's offset of 100 on both axes turns scene pixel (712, 220) into photo
    // pixel (612, 120).
    EXPECT_TRUE(Near(photo->GetPixel32(612, 120), scene.GetPixel32(712, 220))) << "the house, shifted by the zone";
}

// Two popups share one handler slot, and the later request owns it. Closing a popup may clear the
// slot only when the handler there is its own.
TEST_F(PhotoPopupsTest, PermissionHandlerGoesWithThePopupThatAsked) {
    // The menu asks, then the photo popup asks and takes the handler over.
    auto menu = OpenMenu();
    Tap("Canvas/MenuPopup/Panel/Buttons/Camera");
    E().StepSeconds(0.4);
    ASSERT_TRUE(PermissionAsked());
    // Switched on directly, including the lookup of an inactive object, so the photo popup opens
    // while the menu is still up.
    GameObject::FindIncludingInactive("PhotoPopUp")->SetActive(true);
    E().StepSeconds(0.5);
    auto photo = GameObject::Find("Canvas/PhotoPopUp")->GetComponent<PhotoPopUp>();
    photo->OnClickDown();

    // Closing the menu leaves the photo popup's handler alone.
    menu->OnClickClose();
    EXPECT_FALSE(menu->enabled());
    EXPECT_TRUE(PermissionAsked());
    Answer(true);
    // A count of 0 would mean the menu's closing had removed the other popup's handler; 2 would
    // mean both popups had saved.
    EXPECT_EQ(saveAnswers, 1) << "the photo popup saved its photo";

    // Closing the photo popup takes its handler back: a late answer reaches no one.
    photo->OnClickDown();
    photo->OnClickClose();
    EXPECT_FALSE(PermissionAsked());
    Answer(true);
    EXPECT_EQ(saveAnswers, 1);
    E().StepSeconds(1);
    // Searching inactive objects too tells a destroyed popup from one that is merely hidden.
    EXPECT_FALSE(GameObject::FindIncludingInactive("MenuPopup"));
    EXPECT_FALSE(GameObject::FindIncludingInactive("PhotoPopUp"));
}

// Here the popup is destroyed without its close button being pressed, so the handler has to be
// withdrawn as part of the destruction.
TEST_F(PhotoPopupsTest, AnswerAfterTheAskingPopupIsDestroyedDoesNothing) {
    OpenMenu();
    Tap("Canvas/MenuPopup/Panel/Buttons/Camera");
    E().StepSeconds(0.4);
    ASSERT_TRUE(PermissionAsked());
    Destroy(GameObject::Find("Canvas/MenuPopup"));
    // The destruction takes effect during this step, so the handler is checked after it.
    E().Step();
    EXPECT_FALSE(PermissionAsked());
    Answer(true);
    Answer(false);
    EXPECT_EQ(saveAnswers, 0);
}

TEST_F(PhotoPopupsTest, LocalPhotoThatCannotBeWrittenLeavesNoPathAndIsLogged) {
    // A directory already holding the photo's name makes the write fail on any platform, without
    // touching permissions.
    fs::create_directories(LocalPhoto());  // a folder where the file should go
    auto menu = OpenMenu();
    Tap("Canvas/MenuPopup/Panel/Buttons/Camera");
    E().StepSeconds(0.4);
    // The encoded photo stays in memory although the file failed; the empty path is what marks the
    // missing local copy.
    EXPECT_FALSE(menu->m_bytes.empty());
    EXPECT_EQ(menu->m_tempPath, "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MenuPopup: the photo could not be written to"));
}

// Refuses once, then grants twice, and expects two answers and two separate files. The refusal
// also must not block later requests.
TEST_F(PhotoPopupsTest, EverySaveMakesItsOwnJpegAlbumCopy) {
    auto menu = OpenMenu();
    Tap("Canvas/MenuPopup/Panel/Buttons/Camera");
    E().StepSeconds(0.4);
    Answer(false);
    EXPECT_EQ(saveAnswers, 0) << "refused: nothing goes to the album";
    for (int i = 0; i < 2; ++i) {
        // Each answer is for one request: the next press asks again once the flash has gone.
        ASSERT_TRUE(E().StepUntil([] { return !GameObject::Find("Canvas/__temp"); }, 60));
        Tap("Canvas/MenuPopup/Panel/Buttons/Camera");
        E().StepSeconds(0.4);
        ASSERT_TRUE(PermissionAsked());
        Answer(true);
    }
    ASSERT_EQ(saveAnswers, 2);
    const fs::path album = dir() / "data" / "Pictures";
    std::vector<fs::path> copies;
    // The folder may not exist at all, and iterating a missing directory would throw.
    if (fs::exists(album))
        for (const auto& e : fs::recursive_directory_iterator(album))
            if (e.is_regular_file()) copies.push_back(e.path());
    // The skip comes after the answer count, so that part is checked even where no files are kept.
    if (copies.empty()) GTEST_SKIP() << "the album stand-in of this platform keeps no files";
    // Two presses within the same second still give two files.
    ASSERT_EQ(copies.size(), 2u);
    for (const fs::path& p : copies) {
        EXPECT_EQ(p.extension(), ".jpg") << p;
        EXPECT_EQ(p.parent_path().filename(), "Brindlemoor") << p;
        // m_bytes holds the latest photo, yet both copies must match it: the picture doesn't
        // change between presses, so both shots encode to the same bytes.
        EXPECT_EQ(ReadFile(p), std::string(menu->m_bytes.begin(), menu->m_bytes.end())) << p;
    }
}

}  // namespace
