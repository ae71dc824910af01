// What the menu and photo popups share: the local photo file, the white camera flash, the share
// sheet, the SDK's save and share alerts, and the storage-permission question.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "engine/core/transform.h"

namespace engine {
class Graphic;
class Texture2D;
}  // namespace engine

namespace PhotoSharing {

inline const std::string kSaveFailedAlert = "Fail to save. This app does not have the access to your photos or videos.";

// The picture as JPEG at quality 90; empty without a picture.
std::vector<uint8_t> EncodePhoto(const engine::Texture2D* picture);
// Writes the photo over "screenshot.png" in the data folder and returns its path. Without bytes
// nothing is written; a file that cannot be written is logged under `who`; both return an empty
// path.
std::string SaveLocal(const std::vector<uint8_t>& bytes, const std::string& who);

// A full-screen white flash over everything on the object tagged "Canvas", fading out after a
// moment; the flash object ("__temp") destroys itself when it has faded.
void WhiteFlash();

// The quick way out of both popups: the close sounds, the popup component disabled, the panel
// shrinking away and the dimmer fading; then the resume event, and the popup's object is destroyed.
void CloseQuickly(engine::Component& popup, engine::Transform* container, engine::Graphic* mask);

// A native alert.
void Alert(const std::string& text);
// A copy of the photo into the album folder `album`; the SDK answers with its save event.
void SaveToAlbum(const std::string& album, const std::vector<uint8_t>& bytes);

// The share sheet with the local photo file.
void ShareToFacebook(const std::string& message, const std::string& path);
void ShareToTwitter(const std::string& message, const std::string& path);
void ShareToEmail(const std::string& subject, const std::string& message, const std::string& path);

// Asks for the storage permission with `onAnswer` as the game's one permission handler. The
// handler is tied to `asker`: it does nothing once the asker is gone, and Withdraw takes it back.
void AskPermission(engine::Component& asker, std::function<void(bool granted)> onAnswer);
// Clears the permission handler when it is still the one `asker` set.
void WithdrawPermission(const engine::Component& asker);

// The native alerts for the SDK's save and share answers, on Android and iPhone only.
class SdkAlerts {
public:
    void Subscribe(const engine::Component& owner);
    void Unsubscribe();

private:
    bool m_subscribed = false;
    engine::CallbackToken m_shareDone, m_shareFailed, m_saveFailed, m_saveDone;
};

}  // namespace PhotoSharing
