/*
 * Provides the steps that photo popups call in turn: encode, write the file, flash, share or save,
 * and close. The functions keep no state of their own; calls to the SDK go through the
 * PluginManager, and its answers come back later through events. SdkAlerts turns these answers
 * into native alerts between Subscribe and Unsubscribe. Code that registers or sends uses
 * Instance(), while code that takes handlers back uses ExistingPluginManager, so that cleaning up
 * does not bring the manager to life.
 */
#include "ui/photo_sharing.h"

#include <filesystem>
#include <fstream>

#include "core/audio_manager.h"
#include "core/director.h"
#include "core/messenger.h"
#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tween.h"
#include "sdk/plugin_manager.h"

using namespace engine;

namespace PhotoSharing {
namespace {

// Above the popups' own pictures and buttons, below the touch blockers.
constexpr int kFlashSortingOrder = 1000;

// The facade when it exists; none otherwise (taking a handler back must not create it).
PluginManager* ExistingPluginManager() {
    // The lookup goes by object name, so this string must stay equal to the name the manager's
    // object carries.
    Ref<GameObject> go = GameObject::Find("[PluginManager]");
    return go ? go->GetComponent<PluginManager>().get() : nullptr;
}

}  // namespace

std::vector<uint8_t> EncodePhoto(const Texture2D* picture) {
    if (!picture) return {};
    std::string jpeg = picture->EncodeToJPG(90);
    // The string serves as a plain byte container; copying by iterators keeps zero bytes inside
    // the JPEG data.
    return {jpeg.begin(), jpeg.end()};
}

std::string SaveLocal(const std::vector<uint8_t>& bytes, const std::string& who) {
    if (bytes.empty()) return {};
    const std::string folder = Application::persistentDataPath();
    const std::string path = folder + "/screenshot.png";
    std::error_code ec;
    // The error code overload does not throw for a folder that cannot be made; the failure then
    // shows when the file cannot be opened.
    std::filesystem::create_directories(folder, ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered and sets the stream's fail state if that goes
    // wrong. The single test after it therefore covers opening, writing and flushing.
    out.close();
    if (!out) {
        Log::Error(who + ": the photo could not be written to " + path);
        return {};
    }
    return path;
}

void WhiteFlash() {
    Ref<GameObject> canvas = GameObject::FindWithTag("Canvas");
    if (!canvas) {
        Log::Warning("The camera flash needs an object tagged \"Canvas\"");
        return;
    }
    Ref<GameObject> flash = GameObject::CreateUI("__temp");
    flash->transform().SetParent(&canvas->transform(), false);
    flash->transform().SetLocalScale({1, 1, 1});
    flash->transform().SetLocalPosition({0, 0, 0});
    flash->transform().AsRect()->SetSizeDelta({2048, 2048});
    // Its own sorting, so that it also covers the pictures that popups draw as sprites.
    Ref<Canvas> own = flash->AddComponent<Canvas>();
    own->overrideSorting = true;
    // Sorting orders are compared within one layer, so the flash takes the page's layer; otherwise
    // its high order would not be enough to cover the page.
    if (Ref<Canvas> page = canvas->GetComponent<Canvas>()) own->SetSortingLayerName(page->sortingLayerName());
    own->SetSortingOrder(kFlashSortingOrder);
    Ref<Image> image = flash->AddComponent<Image>();
    image->SetColor(Color::White());
    // Fully white for 0.25 s, then faded over 0.75 s, so the object lives for about a second.
    // PhotoPopUp puts its picture in 0.1 s after the flash starts, while the white still covers
    // the change.
    tween::Fade(*image, 0, 0.75f).SetDelay(0.25f).OnComplete([flash] { Destroy(flash); });
}

void CloseQuickly(Component& popup, Transform* container, Graphic* mask) {
    AudioManager::Instance().PlaySoundEffect("UI/button_common", 1, 0);
    AudioManager::Instance().PlaySoundEffect("UI/pop_up_close", 1, 0);
    // Disabling comes before the animation so that the popup's click handlers, which test
    // enabled(), ignore further presses.
    popup.SetEnabled(false);
    Ref<GameObject> go(popup.gameObject());
    auto finish = [go] {
        // The object may have been destroyed by other means while the animation ran; then no
        // resume event is sent from here.
        if (!go) return;
        Messenger::DispatchEvent(Director::EVENT_RESUME);
        Destroy(go);
    };
    if (container) {
        Tween shrink = tween::Scale(*container, 0.0f, 0.5f).SetEase(Ease::InBack);
        // `finish` is attached to exactly one ending. With a mask it waits for the fade, which
        // ends at 0.4 + 0.25 = 0.65 s, after the shrinking at 0.5 s. With only a container it runs
        // at 0.5 s, and with neither it runs at once.
        if (!mask) shrink.OnComplete(finish);
    }
    if (mask) tween::Fade(*mask, 0, 0.25f).SetDelay(0.4f).OnComplete(finish);
    else if (!container) finish();
}

void Alert(const std::string& text) { PluginManager::Instance().internalSDk().popAlertDialog(text); }

void SaveToAlbum(const std::string& album, const std::vector<uint8_t>& bytes) {
    // Returns no result; success or failure is reported through the events that SdkAlerts listens
    // to.
    PluginManager::Instance().sharePlugin().SaveImage(album, bytes, static_cast<int>(bytes.size()));
}

void ShareToFacebook(const std::string& message, const std::string& path) {
    PluginManager::Instance().sharePlugin().ShareToFacebook(message, path);
}

void ShareToTwitter(const std::string& message, const std::string& path) {
    PluginManager::Instance().sharePlugin().ShareToTwitter(message, path);
}

void ShareToEmail(const std::string& subject, const std::string& message, const std::string& path) {
    PluginManager::Instance().sharePlugin().ShareToEmail(subject, message, path);
}

void AskPermission(Component& asker, std::function<void(bool)> onAnswer) {
    PluginManager& plugins = PluginManager::Instance();
    // The handler goes with its asker: it acts only while the asker lives.
    plugins.OnPermissionAction.Set(&asker, [act = std::move(onAnswer)](bool granted) {
        Log::Info("=====> OnPermissionAction");
        act(granted);
    });
    plugins.RequestPermission();
    Log::Info("=====> RequestPermission");
}

void WithdrawPermission(const Component& asker) {
    PluginManager* plugins = ExistingPluginManager();
    if (!plugins) return;
    // Passing the asker leaves a handler that someone else has set since then in place.
    plugins->OnPermissionAction.Clear(&asker);
}

void SdkAlerts::Subscribe(const Component& owner) {
    // A repeated call adds no second set of alerts. Off mobile platforms the flag stays false, so
    // Unsubscribe has nothing to do either.
    if (m_subscribed || !Application::isMobilePlatform()) return;
    PluginManager& plugins = PluginManager::Instance();
    // The tokens are kept because Unsubscribe needs them to remove exactly these four handlers.
    m_shareDone = plugins.OnShareDidSuccessed.Add(&owner, [] { Alert("Successefully shared."); });
    m_shareFailed = plugins.OnShareDidFailed.Add(&owner, [] { Alert("Fail to share. Please check your setting."); });
    m_saveFailed = plugins.OnImageSaveFailed.Add(&owner, [] { Alert(kSaveFailedAlert); });
    m_saveDone = plugins.OnImageSaveSuccessed.Add(&owner, [] { Alert("Saved succesfully."); });
    m_subscribed = true;
}

void SdkAlerts::Unsubscribe() {
    if (!m_subscribed) return;
    // Cleared before the manager is looked up, so even if the manager is already gone a later
    // Subscribe registers afresh.
    m_subscribed = false;
    PluginManager* plugins = ExistingPluginManager();
    if (!plugins) return;
    plugins->OnShareDidSuccessed.Remove(m_shareDone);
    plugins->OnShareDidFailed.Remove(m_shareFailed);
    plugins->OnImageSaveFailed.Remove(m_saveFailed);
    plugins->OnImageSaveSuccessed.Remove(m_saveDone);
}

}  // namespace PhotoSharing
