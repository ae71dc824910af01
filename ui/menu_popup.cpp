/*
 * Loads a picture as part of opening a popup, plays its music while it shows, and turns a press of
 * the camera button into a photo to save or share. bgUrl links the opening steps: ShowMenu stores
 * it, Open queues it for preloading and OnStart looks the sprite up under the same path. TakePhoto
 * fills m_bytes for the album and m_tempPath for the share buttons, and the permission answer
 * arrives later in OnPermission.
 */
#include "ui/menu_popup.h"

#include "core/audio_manager.h"
#include "core/messenger.h"
#include "core/unlock_manager.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

using namespace engine;

Ref<MenuPopup> MenuPopup::ShowMenu(const std::string& bgurl) {
    Ref<MenuPopup> popup = BasePopUp::Show<MenuPopup>("MenuPopup", nullptr);
    // Open reads bgUrl, so it has to be set before that routine runs.
    if (popup) popup->bgUrl = bgurl;
    return popup;
}

Routine MenuPopup::Open() {
    BasePageManager::Asset picture;
    picture.path = bgUrl;
    picture.folder = BasePageManager::AssetPath::Resources;
    picture.type = BasePageManager::AssetType::Sprite;
    // Queued before the base routine, which does the opening; OnStart expects the sprite in
    // loadedSprite afterwards.
    preLoadTextures.push_back(picture);
    Messenger::DispatchEvent(GameManager::EVENT_POPUP);
    co_await BasePopUp::Open();
}

void MenuPopup::OnStart() {
    // The picture is put in place before the base start-up. If the sprite did not load, the
    // renderer keeps what it had.
    auto loaded = loadedSprite.find(bgUrl);
    if (loaded != loadedSprite.end() && loaded->second && bg)
        if (Ref<SpriteRenderer> renderer = bg->GetComponent<SpriteRenderer>()) renderer->SetSprite(loaded->second);
    BasePopUp::OnStart();
}

void MenuPopup::OnShow() {
    BasePopUp::OnShow();
    if (!sound.empty()) AudioManager::Instance().PlayMusic(sound, 1, false, false);
}

void MenuPopup::Close() {
    // Drops a delayed Close still pending, so it does not run again after this one.
    CancelInvoke("Close");
    BasePopUp::Close();
    if (!sound.empty()) AudioManager::Instance().StopMusicByPath(sound);
}

void MenuPopup::OnClickClose() {
    if (!enabled()) return;
    PhotoSharing::CloseQuickly(*this, container.get(), mask.get());
}

void MenuPopup::OnClickDown() {
    AudioManager::Instance().PlaySoundEffect("UI/button_camera", 1, 0);
    // Listeners are told before the capture begins, so they can still change what the photo will
    // show.
    OnClickDownloadEvent.Invoke();
    StartRoutine(TakePhoto());
}

Routine MenuPopup::TakePhoto() {
    m_rect = Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    std::shared_ptr<Texture2D> photo;
    if (screenCaptureRect && bg) {
        // Earlier targets are cleared so that the photo holds just the picture, even after several
        // presses.
        screenCaptureRect->ClearAllCaptureTarget();
        screenCaptureRect->AddCaptureTarget(&bg->transform());
        photo = screenCaptureRect->Capture();
    } else {
        Log::Error("MenuPopup: the picture or its screen capture is not set; no photo is taken");
    }
    co_await EndOfFrame();
    transform().SetLocalScale({1, 1, 1});
    PhotoSharing::WhiteFlash();
    co_await Wait(0.1);
    co_await Wait(0.1);
    // A later press has taken a newer photo (and freed this one): that press saves its own.
    if (!Alive(photo)) co_return;
    // The bytes are kept in a member because the permission answer comes after this routine has
    // ended. The local file is written before asking, so sharing works even if the album
    // permission is refused.
    m_bytes = PhotoSharing::EncodePhoto(photo.get());
    m_tempPath = PhotoSharing::SaveLocal(m_bytes, "MenuPopup");
    co_await Wait(0.1);
    // Closing: the answer would reach no one.
    if (!isActiveAndEnabled() || m_bytes.empty()) co_return;
    PhotoSharing::AskPermission(*this, [this](bool granted) { OnPermission(granted); });
}

void MenuPopup::OnPermission(bool granted) {
    if (granted) PhotoSharing::SaveToAlbum("Brindlemoor", m_bytes);
    else PhotoSharing::Alert(PhotoSharing::kSaveFailedAlert);
}

void MenuPopup::OnClickFB() {
    // m_tempPath is empty until a photo has been written, so the share buttons do nothing before
    // then.
    if (!enabled() || m_tempPath.empty()) return;
    PhotoSharing::ShareToFacebook("", m_tempPath);
}

void MenuPopup::OnClickTwitter() {
    if (!enabled() || m_tempPath.empty()) return;
    PhotoSharing::ShareToTwitter("content " + UnlockManager::downloadLink, m_tempPath);
}

void MenuPopup::OnClickEmail() {
    if (!enabled() || m_tempPath.empty()) return;
    PhotoSharing::ShareToEmail("title", " content " + UnlockManager::downloadLink, m_tempPath);
}

void MenuPopup::OnEnable() { m_alerts.Subscribe(*this); }

// Also runs before destruction.
void MenuPopup::OnDisable() {
    m_alerts.Unsubscribe();
    // The callback given to AskPermission holds a plain pointer to this popup, so the request must
    // not outlive it.
    PhotoSharing::WithdrawPermission(*this);
}

void MenuPopup::OnDestroy() {
    m_bytes.clear();
    BasePopUp::OnDestroy();
}

void MenuPopup::Bind(ClassBinder<MenuPopup>& c) {
    c.field("bg", &MenuPopup::bg)
        .field("bgUrl", &MenuPopup::bgUrl)
        .field("sound", &MenuPopup::sound)
        .field("screenCaptureRect", &MenuPopup::screenCaptureRect)
        .field("OnClickDownloadEvent", &MenuPopup::OnClickDownloadEvent)
        .field("m_camereZone", &MenuPopup::m_camereZone)
        .operation("OnClickClose", &MenuPopup::OnClickClose)
        .operation("OnClickDown", &MenuPopup::OnClickDown)
        .operation("OnClickFB", &MenuPopup::OnClickFB)
        .operation("OnClickTwitter", &MenuPopup::OnClickTwitter)
        .operation("OnClickEmail", &MenuPopup::OnClickEmail);
}
