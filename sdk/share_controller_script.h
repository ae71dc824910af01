// Sharing pictures through the system share sheet and saving them to the photo album.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ShareControllerScript {
public:
    // Keeps the name of the object that receives the SDK's replies.
    void SetGameObjectNameForShare(const std::string& name);

    void ShareToFacebook(const std::string& message, const std::string& imagePath);
    void ShareToTwitter(const std::string& message, const std::string& imagePath);
    void ShareToEmail(const std::string& subject, const std::string& message, const std::string& imagePath);

    // Writes the picture into `path` below the SDK's storage folder and returns the file's path,
    // or an empty text when it could not be saved; then tells the reply object
    // "OnSaveImageSuccessed" or "OnSaveImageFailed". `length` is not used.
    std::string SaveImage(const std::string& path, const std::vector<uint8_t>& imageBytes, int length);

    const std::string& gameObjectName() const { return m_gameObjectName; }

private:
    std::string m_gameObjectName;
};
