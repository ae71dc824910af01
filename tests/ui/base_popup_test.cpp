/*
 * Drives popups built from small JSON templates through opening and closing on a stepped clock,
 * checking timing, events and which pictures are released. The fixture registers the types and
 * writes the templates; a test then makes a canvas and a director, calls Show, and steps frames
 * until a hook has run or the popup's object is gone. A probe popup stamps its hooks with the
 * clock, and the director counts pause and resume announcements. The canvas must exist before
 * Show, and fields that steer the opening are set between Show and the first step.
 */
#include "tests/engine/test_fixture.h"

#include "core/block_layer.h"
#include "core/director.h"
#include "core/messenger.h"
#include "core/types.h"
#include "engine/core/time.h"
#include "engine/data/bind.h"
#include "engine/data/resources.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "ui/base_popup.h"
#include "ui/types.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

// Records when its hooks run (in seconds of the stepped clock).
class ProbePopUp : public BasePopUp {
public:
    // Negative means the hook has not run yet, so tests wait for `shown >= 0`.
    double started = -1, shown = -1, closed = -1;
    // When true, OnClose skips the base hook, standing for a popup that supplies its own close.
    bool replaceClose = false;
    static void Bind(ClassBinder<ProbePopUp>& c) { c.field("replaceClose", &ProbePopUp::replaceClose); }

protected:
    void OnStart() override {
        BasePopUp::OnStart();
        started = Time::timeAsDouble();
    }
    void OnShow() override {
        BasePopUp::OnShow();
        shown = Time::timeAsDouble();
    }
    void OnClose() override {
        closed = Time::timeAsDouble();
        if (!replaceClose) BasePopUp::OnClose();
    }
};

// Only counts the announcements, so a test can tell one pause from several or from none.
class Pauses : public Director {
public:
    int pauses = 0, resumes = 0;

protected:
    void OnDirectorPause() override { ++pauses; }
    void OnDirectorResume() override { ++resumes; }
};

// Deliberately not a BasePopUp, to show that Show can hand back an unrelated component type.
class PlainPanel : public Component {};

class BasePopUpTest : public EngineTest {
protected:
    // The templates name component types by string, so the types are registered before a test
    // loads one.
    BasePopUpTest() {
        RegisterCoreGameTypes();
        RegisterUiGameTypes();
        Registry::Get().Register<ProbePopUp, BasePopUp>();
        Registry::Get().Register<Pauses, Director>();
        Registry::Get().Register<PlainPanel, Component>();
    }
    void SetUp() override {
        WriteFile("Resources/BlockLayer2.template.json",
                  R"({"root": {"name": "BlockLayer2", "components": [{"type": "BlockLayer"}]}})");
        WriteFile("Resources/Plain.template.json", R"({"root": {"name": "Plain", "components": [{"type": "PlainPanel"}]}})");
        // The three templates differ only in animType, and the kind also forms the name: "Scale"
        // gives ProbeScale. "#mask" and "#panel" point at the ids of the children. The panel sits
        // at x 200 rather than 0, so a slide that ended at the centre would be noticed.
        for (const char* kind : {"Scale", "TopToCenter", "LeftToRight"})
            WriteFile(std::string("Resources/Probe") + kind + ".template.json",
                      std::string(R"({"root": {"name": "Probe", "id": "p", "rect": {},
                         "components": [{"type": "ProbePopUp", "animType": ")") + kind +
                          R"(", "mask": "#mask", "container": "#panel"}],
                         "children": [{"name": "Mask", "rect": {}, "components": [{"type": "Image", "id": "mask"}]},
                                      {"name": "Panel", "id": "panel",
                                       "rect": {"anchoredPosition": [200, 0], "sizeDelta": [300, 200]},
                                       "components": [{"type": "Image"}]}]}})");
    }
    void MakeCanvas() {
        auto canvas = GameObject::CreateUI("Canvas");
        canvas->SetTag("Canvas");
        canvas->transform().SetLocalScale({0.01f, 0.01f, 1});  // a canvas unit is 0.01 world unit
        director = GameObject::Create("director")->AddComponent<Pauses>();
    }
    // Canvas and director come first: the popup is parented to the canvas, and the director has to
    // be there to hear the opening's pause.
    Ref<ProbePopUp> Open(const std::string& kind) {
        E();
        MakeCanvas();
        return BasePopUp::Show<ProbePopUp>("Probe" + kind, nullptr);
    }
    double Now() { return E().time().time; }
    Ref<Pauses> director;
};

TEST_F(BasePopUpTest, ScalePopupOpensInOnePointSixFiveSecondsAndClosesInOnePointFourFive) {
    auto popup = Open("Scale");
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->transform().parent()->name(), "Canvas");
    double t0 = Now();
    E().StepUntil([&] { return popup->shown >= 0; });
    EXPECT_EQ(director->pauses, 1) << "the opening announces the pause";
    // Started on the first frame; empty preload: OnStart right after the waits, with no 0.1 s pause.
    EXPECT_NEAR(popup->started - t0, 1.0 / 60 + 0.8, 1.5 / 60);
    // OnShow is due 0.85 s after OnStart (1.65 - 0.8). The slack of 2.5 frames is about 0.042 s;
    // the 1.5 frames allowed for OnStart, 0.025 s, would already expose an extra 0.1 s pause.
    EXPECT_NEAR(popup->shown - t0, 1.0 / 60 + 1.65, 2.5 / 60);
    EXPECT_NEAR(popup->container->localScale().x, 1, 1e-4);

    double closeAt = Now();
    popup->Close();
    popup->Close();  // a second close is ignored
    EXPECT_EQ(BlockLayer::blocks().size(), 0u) << "the close's blocker comes off the stack at once";
    // Taken while the popup still exists; the reference reads as none once the object is
    // destroyed, which is what ends the wait below.
    Ref<GameObject> go = &popup->gameObject();
    E().StepUntil([&] { return !go; });
    EXPECT_NEAR(Now() - closeAt, 1.45, 2.5 / 60);
    EXPECT_EQ(director->resumes, 1);
}

TEST_F(BasePopUpTest, SlidingPopupsAndTheCloseEvent) {
    for (const char* kind : {"TopToCenter", "LeftToRight"}) {
        SCOPED_TRACE(kind);
        auto popup = Open(kind);
        int closeEvents = 0;
        popup->closeEvent.AddListener([&] { ++closeEvents; });
        double t0 = Now();
        E().Step();  // the opening clears the dimmer
        // Highest dimmer alpha seen during the opening. Sampling starts after the first step,
        // otherwise the template's own mask colour would be counted.
        float maxMaskAlpha = 0;
        E().StepUntil([&] {
            maxMaskAlpha = std::max(maxMaskAlpha, popup->mask->color().a);
            return popup->shown >= 0;
        });
        EXPECT_NEAR(popup->shown - t0, 1.0 / 60 + 1.15, 2.5 / 60);
        EXPECT_NEAR(popup->container->anchoredPosition().x, 200, 1e-3) << "where the designer placed it";
        if (std::string(kind) == "LeftToRight") EXPECT_EQ(maxMaskAlpha, 0) << "its dimmer never darkens";
        else EXPECT_NEAR(maxMaskAlpha, 0.5f, 1e-3);
        popup->Close();
        E().StepSeconds(1.6);
        // Of these two kinds only LeftToRight raises closeEvent; this is a different event from
        // the onCloseEvent used in the next test.
        EXPECT_EQ(closeEvents, std::string(kind) == "LeftToRight" ? 1 : 0);
        // Canvas and director are removed and a frame is stepped, so the next kind doesn't open
        // with two of each in the scene.
        Destroy(GameObject::Find("Canvas"));
        Destroy(&director->gameObject());
        E().Step();
    }
}

TEST_F(BasePopUpTest, AReplacedCloseSendsNoResumeButTheObjectStillGoes) {
    auto popup = Open("Scale");
    popup->replaceClose = true;
    int closeEvents = 0;
    popup->onCloseEvent.AddListener([&] { ++closeEvents; });
    // Two seconds outlast the 1.65 s opening here and the 1.45 s close below.
    E().StepSeconds(2);
    popup->Close();
    Ref<GameObject> go = &popup->gameObject();
    E().StepSeconds(2);
    EXPECT_FALSE(go);
    EXPECT_EQ(director->resumes, 0);
    // Skipping the base OnClose drops both the director's resume and onCloseEvent, while the
    // object is destroyed all the same.
    EXPECT_EQ(closeEvents, 0);
}

TEST_F(BasePopUpTest, ShowReturnsTheAskedComponentOfAnyTemplate) {
    E();
    MakeCanvas();
    auto panel = BasePopUp::Show<PlainPanel>("Plain", nullptr);
    EXPECT_TRUE(panel);
    // A template that can't be found yields an empty reference and an error naming it, not a
    // crash.
    EXPECT_FALSE(BasePopUp::Show<PlainPanel>("Missing", nullptr));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Missing"));
}

TEST_F(BasePopUpTest, WaitsForTheViewToPreload) {
    class SlowView : public BaseView {
    public:
        // Lets the test choose the moment the view's preloading ends.
        void Finish() { PreLoadComplete(); }
    };
    E();
    MakeCanvas();
    auto view = GameObject::Create("view")->AddComponent<SlowView>();
    auto popup = BasePopUp::Show<ProbePopUp>("ProbeScale", nullptr);
    // Set before the first step, so the opening already finds a view to wait for.
    popup->checkViewLoaded = view;
    // Far beyond the 0.8 s or so at which OnStart runs when there is nothing to wait for.
    E().StepSeconds(3);
    EXPECT_LT(popup->started, 0);
    view->Finish();
    E().StepSeconds(0.1);
    EXPECT_GE(popup->started, 0);
}

// Four pictures cover the cases: "shared" is shown by the page and loaded by the popup,
// "popup_only" is shown by the popup's panel alone, "own" is loaded by the popup alone, and "kept"
// is loaded by the popup, then taken over by a page image.
TEST_F(BasePopUpTest, ClosingReleasesOnlyThePicturesThePopupAloneHolds) {
    const std::string png = Texture2D(4, 4).EncodeToPNG();
    WriteFile("Resources/UI/shared.png", png);
    WriteFile("Resources/UI/popup_only.png", png);
    for (const char* name : {"own", "kept"}) WriteFile(std::string("StreamingAssets/Pics/") + name + ".png", png);
    E();
    MakeCanvas();
    // The page shows a packaged picture that the popup loads too.
    auto pageImage = GameObject::CreateUI("PageImage")->AddComponent<Image>();
    pageImage->SetSprite(Resources::Load<Sprite>("UI/shared"));
    auto popup = BasePopUp::Show<ProbePopUp>("ProbeScale", nullptr);
    // A packaged picture that only the popup's own panel shows.
    auto panelImage = popup->gameObject().transform().Find("Panel")->gameObject().GetComponent<Image>();
    panelImage->SetSprite(Resources::Load<Sprite>("UI/popup_only"));
    // Held weakly, because a strong pointer in the test would itself keep the sprite alive and
    // hide the release.
    std::weak_ptr<Sprite> popupOnly = panelImage->sprite();
    auto record = [](std::string path, BasePageManager::AssetPath folder) {
        BasePageManager::Asset a;
        a.path = std::move(path);
        a.folder = folder;
        return a;
    };
    popup->preLoadTextures = {record("UI/shared", BasePageManager::AssetPath::Resources),
                              record("Pics/own.png", BasePageManager::AssetPath::StreamingAssets),
                              record("Pics/kept.png", BasePageManager::AssetPath::StreamingAssets)};
    E().StepUntil([&] { return popup->shown >= 0; });
    // Only the preload records are counted, keyed by their path as written; popup_only was put on
    // the panel directly and isn't among them.
    ASSERT_EQ(popup->loadedSprite.size(), 3u);
    auto shared = pageImage->sprite();
    EXPECT_EQ(popup->loadedSprite["UI/shared"], shared);
    std::shared_ptr<Sprite> own = popup->loadedSprite["Pics/own.png"];
    std::weak_ptr<Texture2D> ownTexture = own->texture();
    // Drops the test's own hold on the sprite before the close, leaving only the weak texture
    // pointer to watch.
    own.reset();
    // The page takes over a picture the popup fetched.
    auto keptImage = GameObject::CreateUI("KeptImage")->AddComponent<Image>();
    keptImage->SetSprite(popup->loadedSprite["Pics/kept.png"]);

    popup->Close();
    Ref<GameObject> go = &popup->gameObject();
    E().StepUntil([&] { return !go; });
    E().Step();
    // Had the cache dropped it, Load would build a new sprite and the pointers would differ.
    EXPECT_EQ(Resources::Load<Sprite>("UI/shared"), shared) << "still shown, so still cached";
    EXPECT_TRUE(popupOnly.expired()) << "shown by the popup alone, it leaves the cache";
    EXPECT_FALSE(shared->IsDestroyed());
    EXPECT_FALSE(shared->texture()->IsDestroyed()) << "packaged pictures are never destroyed by a popup";
    EXPECT_FALSE(keptImage->sprite()->IsDestroyed());
    EXPECT_FALSE(keptImage->sprite()->texture()->IsDestroyed());
    // Either outcome counts as released: the texture is freed, or it is marked destroyed while
    // something still points at it. The lock is reached only when the pointer hasn't expired.
    EXPECT_TRUE(ownTexture.expired() || ownTexture.lock()->IsDestroyed()) << "its own picture is released";
}

}  // namespace
