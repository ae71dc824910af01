/*
 * Takes a screenshot as a routine spread over several frames, then offers it for saving and
 * sharing. Open hides the popup and moves the canvas away, waits for frames drawn without them,
 * reads the pixels, and restores both before the flash. Only at its end are m_bytes and m_tempPath
 * filled, and the buttons test these, so a save or share does nothing before the photo is ready.
 * Closing disables the component, which blocks further clicks and withdraws the SDK handlers.
 */
#include "ui/photo_popup.h"

#include "core/audio_manager.h"
#include "core/director.h"
#include "core/messenger.h"
#include "core/screen_capture_rect.h"
#include "core/unlock_manager.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/data/bind.h"
#include "engine/data/serialize.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"

using namespace engine;

namespace {

constexpr float kHiddenPlaneDistance = 10000;  // beyond every camera's far plane: the UI is not in the photo

Rect FullScreen() { return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// The screen pixels inside `rect` as an opaque picture (the screen's colour without its alpha).
std::shared_ptr<Texture2D> ReadScreen(Rect rect) {
    // Selects the screen itself, not a render texture, as the source of the read below.
    RenderTexture::SetActive(nullptr);
    // Fractions are cut off: a zone 400.7 pixels wide gives a picture 400 pixels wide.
    auto picture = std::make_shared<Texture2D>(static_cast<int>(rect.width), static_cast<int>(rect.height),
                                               TextureFormat::RGB24, false);
    picture->SetName("Photo");
    // Without a graphics device nothing is drawn (logic runs): the photo stays black.
    if (RenderSystem::CurrentDevice()) picture->ReadPixels(rect, 0, 0, false);
    std::vector<Color32> pixels = picture->GetPixels32();
    for (Color32& c : pixels) c.a = 255;
    picture->SetPixels32(pixels);
    picture->Apply(false);
    return picture;
}

}  // namespace

void PhotoPopUp::Start() { StartRoutine(Open()); }

// Changes m_rect only on success, so the caller must have set the full screen beforehand. A
// missing or inactive zone is no error and returns without a warning.
void PhotoPopUp::FindZone() {
    m_camereZone = GameObject::FindWithTag("CameraZone");
    GameObject* zone = m_camereZone.get();
    if (!zone || !zone->activeSelf()) return;
    Ref<Camera> camera = Camera::main();
    if (!camera || zone->transform().childCount() < 2) {
        Log::Warning("PhotoPopUp: the camera zone needs a main camera and two corner children; the whole screen is photographed");
        return;
    }
    Vec3 p0 = camera->WorldToScreenPoint(zone->transform().GetChild(0)->position());
    Vec3 p1 = camera->WorldToScreenPoint(zone->transform().GetChild(1)->position());
    // Child 0 is taken as the upper left corner and child 1 as the lower right, with y growing
    // upwards. Corners at (100, 500) and (500, 200) give a rectangle at (100, 200), 400 wide and
    // 300 high, which is then clamped to the screen.
    if (std::optional<Rect> r = ScreenCaptureRect::ClampToScreen({p0.x, p1.y, p1.x - p0.x, p0.y - p1.y})) {
        m_rect = *r;
    } else {
        Log::Warning("PhotoPopUp: the camera zone has no part on the screen; the whole screen is photographed");
    }
}

Routine PhotoPopUp::Open() {
    Messenger::DispatchEvent(Director::EVENT_PAUSE);
    Messenger::DispatchEvent(GameManager::EVENT_POPUP);
    m_rect = FullScreen();
    FindZone();
    if (pic)
        if (Ref<AspectRatioFitter> fitter = pic->GetComponent<AspectRatioFitter>()) {
            // The frame takes the shape of the photographed area before the photo exists: 400 by
            // 300 gives 1.33.
            fitter->aspectRatio = m_rect.width / m_rect.height;
            fitter->SetDirty();
        }
    // At scale zero the popup stays active, so this routine goes on, but it does not appear in its
    // own photo.
    transform().SetLocalScale({0, 0, 0});

    Ref<Canvas> canvas;
    if (Ref<GameObject> go = GameObject::FindWithTag("Canvas")) canvas = go->GetComponent<Canvas>();
    // Remembered here because the same value has to be put back after the read.
    float planeDistance = canvas ? canvas->planeDistance : 0;
    if (canvas) {
        canvas->planeDistance = kHiddenPlaneDistance;
        canvas->gameObject().SendMessage("OnCameraStart", {}, false);
    }
    Ref<GameObject> logo;
    // An active zone rules out the logo even when FindZone had to fall back to the whole screen.
    if (!(m_camereZone && m_camereZone->activeSelf()) && logoTemplate) {
        logo = Instantiate(logoTemplate);
        if (logo) logo->transform().SetPosition({3000, 1000, 0});
    }
    // The changes above show only in a frame drawn after them. The first wait may end the frame
    // that was already under way; the second ends one that began with everything in place.
    co_await EndOfFrame();
    co_await EndOfFrame();

    m_photo = ReadScreen(m_rect);
    if (logo) Destroy(logo);
    co_await EndOfFrame();

    transform().SetLocalScale({1, 1, 1});
    // Undoes the move and sends the counterpart of OnCameraStart. This must precede the flash,
    // which hangs under the same canvas and would otherwise be moved out of view with it.
    if (canvas) {
        canvas->planeDistance = planeDistance;
        canvas->gameObject().SendMessage("OnCameraOver", {}, false);
    }
    PhotoSharing::WhiteFlash();
    co_await Wait(0.1);
    if (pic) {
        pic->SetTexture(m_photo);
        // The frame keeps its own size as a margin: 20 by 20 around a picture of 400 by 300
        // becomes 420 by 320. The size is added, so running this twice would enlarge the frame
        // twice.
        if (photoIn) photoIn->SetSizeDelta(photoIn->sizeDelta() + pic->rectTransform().rect().size());
    }
    co_await Wait(0.1);
    m_bytes = PhotoSharing::EncodePhoto(m_photo.get());
    // If writing fails the path stays empty and sharing stays off, while saving to the album still
    // works from m_bytes.
    m_tempPath = PhotoSharing::SaveLocal(m_bytes, "PhotoPopUp");
}

void PhotoPopUp::OnClickClose() {
    // CloseQuickly disables the component, so a second click during the closing animation ends
    // here.
    if (!enabled()) return;
    PhotoSharing::CloseQuickly(*this, container.get(), mask.get());
}

void PhotoPopUp::OnClickDown() {
    if (!isActiveAndEnabled()) return;
    AudioManager::Instance().PlaySoundEffect("UI/button_common", 1, 0);
    // The handler captures `this`; OnDisable withdraws it, so it does not outlast the popup.
    PhotoSharing::AskPermission(*this, [this](bool granted) { OnPermission(granted); });
}

void PhotoPopUp::OnPermission(bool granted) {
    if (granted) {
        // Permission granted before the photo has been encoded saves nothing; the button has to be
        // pressed again.
        if (!m_bytes.empty()) PhotoSharing::SaveToAlbum("Zellomir2", m_bytes);
    } else if (Application::platform() == Platform::Android) {
        PhotoSharing::Alert(PhotoSharing::kSaveFailedAlert);
    }
}

void PhotoPopUp::OnClickFB() {
    // The path is empty until the file has been written.
    if (!enabled() || m_tempPath.empty()) return;
    PhotoSharing::ShareToFacebook("", m_tempPath);
}

void PhotoPopUp::OnClickTwitter() {
    if (!enabled() || m_tempPath.empty()) return;
    PhotoSharing::ShareToTwitter("The 1920s Zellomir is soooo cool~~~ " + UnlockManager::downloadLink, m_tempPath);
}

void PhotoPopUp::OnClickEmail() {
    if (!enabled() || m_tempPath.empty()) return;
    PhotoSharing::ShareToEmail("Zellomir 2", "The 1920s Zellomir is soooo cool~~~ " + UnlockManager::downloadLink,
                               m_tempPath);
}

void PhotoPopUp::OnEnable() { m_alerts.Subscribe(*this); }

// Also runs before destruction.
void PhotoPopUp::OnDisable() {
    // Disabling is the first thing the closing does after its sounds, so SDK answers that arrive
    // during the animation raise no alerts from this popup.
    m_alerts.Unsubscribe();
    PhotoSharing::WithdrawPermission(*this);
}

void PhotoPopUp::OnDestroy() {
    if (m_photo) {
        // The picture lets go of the texture before it is destroyed, but only if it still shows
        // this photo. The file on disk is left in place.
        if (pic && pic->texture() == m_photo) pic->SetTexture(nullptr);
        m_photo->Destroy();
        m_photo.reset();
    }
    m_bytes.clear();
}

void PhotoPopUp::Bind(ClassBinder<PhotoPopUp>& c) {
    // Only the references set in the designer and the button handlers are bound; the photo, its
    // bytes and its path are state of the running popup.
    c.field("mask", &PhotoPopUp::mask)
        .field("container", &PhotoPopUp::container)
        .field("pic", &PhotoPopUp::pic)
        .field("photoIn", &PhotoPopUp::photoIn)
        .field("logoTemplate", &PhotoPopUp::logoTemplate)
        .operation("OnClickClose", &PhotoPopUp::OnClickClose)
        .operation("OnClickDown", &PhotoPopUp::OnClickDown)
        .operation("OnClickFB", &PhotoPopUp::OnClickFB)
        .operation("OnClickTwitter", &PhotoPopUp::OnClickTwitter)
        .operation("OnClickEmail", &PhotoPopUp::OnClickEmail);
}
