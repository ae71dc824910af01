// Sharing pictures through the maker's SDK's share sheet and saving them to the photo album.
//
// On a phone a saved picture goes into <storage root>/<folder>/ (the root is the SDK's external
// storage path) and the gallery is told about it. On the desktop, where there is no SDK, it goes
// into the folder "Pictures" of the game's data folder, and nothing else happens: no gallery, no
// reply, and sharing does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ShareControllerScript {
public:
    // Keeps the name of the object that receives the replies; on a phone also tells the SDK.
    void SetGameObjectNameForShare(const std::string& gameObjectName);

    // The share sheet with the picture file; the SDK replies "OnShareSuccessed" or "OnShareFailed".
    void ShareToEmail(const std::string& subject, const std::string& message, const std::string& imagePath);
    // The same without a subject: the SDK offers its own share choices.
    void ShareToAll(const std::string& message, const std::string& imagePath);
    void ShareToFacebook(const std::string& message, const std::string& imagePath);
    void ShareToTwitter(const std::string& message, const std::string& imagePath);
    void ShareToInstagram(const std::string& message, const std::string& imagePath);

    // Writes the picture into the album folder `path` and returns the new file's full path, or ""
    // when nothing was saved (see VantoInternalAdapter::WritePicture). The reply object
    // is then sent "OnSaveImageSuccessed" ("saved successfully") or "OnSaveImageFailed" ("saved
    // failed") before this returns. `length` is not used.
    std::string SaveImage(const std::string& path, const std::vector<uint8_t>& imageBytes, int length);

    // The folder below which the desktop keeps saved pictures: <data folder>/Pictures.
    static std::string DesktopPicturesRoot();

    const std::string& gameObjectName() const { return _gameObjectName; }

private:
    std::string _gameObjectName;
};
