// The photo popup: the moment it opens it photographs the screen (or the zone marked by the object
// tagged "CameraZone"), without the page's UI and with the game's logo when there is no zone,
// flashes white and shows the photo in a frame. The photo is kept as "screenshot.png" in the data
// folder; its download button saves a copy to the photo album "Zellomir2" once the storage
// permission is given, and its share buttons hand the photo file to the share sheet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/math.h"
#include "ui/photo_sharing.h"

namespace engine {
template <class T>
class ClassBinder;
class Image;
class RawImage;
class Template;
class Texture2D;
}  // namespace engine

class PhotoPopUp : public engine::Component {
public:
    engine::Ref<engine::Image> mask;  // full-screen dimmer
    engine::Ref<engine::Transform> container;
    engine::Ref<engine::RawImage> pic;  // shows the photo; carries an aspect-ratio fitter
    engine::Ref<engine::RectTransform> photoIn;  // the frame around the photo
    std::shared_ptr<engine::Template> logoTemplate;  // put into the photo when there is no zone
    std::vector<uint8_t> m_bytes;  // the photo, JPEG
    std::string m_tempPath;        // the local photo file, once written
    engine::Rect m_rect;           // the screen rectangle photographed, in pixels
    engine::Ref<engine::GameObject> m_camereZone;

    void OnClickClose();
    void OnClickDown();
    void OnClickFB();
    void OnClickTwitter();
    void OnClickEmail();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Bind(engine::ClassBinder<PhotoPopUp>& c);

private:
    engine::Routine Open();
    void FindZone();
    void OnPermission(bool granted);
    PhotoSharing::SdkAlerts m_alerts;
    std::shared_ptr<engine::Texture2D> m_photo;
};
