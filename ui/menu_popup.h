// The menu popup: a full-screen picture from the packaged resources with its own music. Its camera
// button photographs the picture, flashes the screen white, keeps the photo as "screenshot.png" in
// the data folder and, once the storage permission is given, saves a copy to the photo album
// "Brindlemoor". Its share buttons hand the photo file to the share sheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/screen_capture_rect.h"
#include "engine/core/events.h"
#include "engine/core/routine.h"
#include "engine/math.h"
#include "ui/base_popup.h"
#include "ui/photo_sharing.h"

namespace engine {
class Texture2D;
}

class MenuPopup : public BasePopUp {
public:
    engine::Ref<engine::GameObject> bg;  // shows the picture; the target of the photograph
    std::string bgUrl;                   // packaged-resource path of the picture
    std::string sound;                   // music played while the popup shows
    engine::Ref<ScreenCaptureRect> screenCaptureRect;
    engine::Event<> OnClickDownloadEvent;  // raised by the camera button
    std::vector<uint8_t> m_bytes;        // the last photo, JPEG
    std::string m_tempPath;              // the local photo file, once written
    engine::Rect m_rect;
    engine::Ref<engine::GameObject> m_camereZone;  // not used by this popup

    // Opens the popup "MenuPopup" on the page's canvas with the given picture.
    static engine::Ref<MenuPopup> ShowMenu(const std::string& bgurl);

    void Close() override;
    void OnClickClose();
    void OnClickDown();
    void OnClickFB();
    void OnClickTwitter();
    void OnClickEmail();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Bind(engine::ClassBinder<MenuPopup>& c);

protected:
    engine::Routine Open() override;
    void OnStart() override;
    void OnShow() override;

private:
    engine::Routine TakePhoto();
    void OnPermission(bool granted);
    PhotoSharing::SdkAlerts m_alerts;
};
