/*
 * Shares pictures by mail and saves them, reporting a save to a named object. The share methods
 * for the various targets end in ShareToEmail, which acts on a phone only. SaveImage picks a
 * writer by platform, takes the path it returns as the result and then sends the outcome to the
 * object named last, so SetGameObjectNameForShare has to come before a save whose reply matters.
 */
#include "sdk/share_controller_script.h"

#include <chrono>
#include <filesystem>

#include "engine/app/application.h"
#include "engine/core/arg.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "sdk/sdk_platform.h"
#include "sdk/vanto_adapters.h"

void ShareControllerScript::SetGameObjectNameForShare(const std::string& gameObjectName) {
    // Kept here as well as given to the adapter, because SaveImage looks the object up itself, on
    // a desktop too.
    _gameObjectName = gameObjectName;
    if (IsPhonePlatform()) VantoInternalAdapter::getInstance().setGameObjName(gameObjectName);
}

void ShareControllerScript::ShareToEmail(const std::string& subject, const std::string& message,
                                         const std::string& imagePath) {
    if (IsPhonePlatform()) VantoInternalAdapter::getInstance().sendEmailAndFilePic(subject, message, imagePath);
}

void ShareControllerScript::ShareToAll(const std::string& message, const std::string& imagePath) {
    ShareToEmail("", message, imagePath);
}
void ShareControllerScript::ShareToFacebook(const std::string& message, const std::string& imagePath) {
    ShareToEmail("", message, imagePath);
}
void ShareControllerScript::ShareToTwitter(const std::string& message, const std::string& imagePath) {
    ShareToEmail("", message, imagePath);
}
void ShareControllerScript::ShareToInstagram(const std::string& message, const std::string& imagePath) {
    ShareToEmail("", message, imagePath);
}

std::string ShareControllerScript::DesktopPicturesRoot() {
    return (std::filesystem::path(engine::Application::persistentDataPath()) / "Pictures").string();
}

std::string ShareControllerScript::SaveImage(const std::string& path, const std::vector<uint8_t>& imageBytes, int) {
    // Off a phone the data folder's "Pictures" stands in for the album, so the save is real there too.
    std::string saved = IsPhonePlatform()
                            ? VantoInternalAdapter::getInstance().saveImageToAlbum(path, imageBytes)
                            : VantoInternalAdapter::WritePicture(DesktopPicturesRoot(), path, imageBytes,
                                                                 std::chrono::system_clock::now());
    if (!saved.empty() && !IsPhonePlatform()) engine::Log::Info("Saved the picture " + saved);
    // With no name set, no message is sent and the returned path is the sole result.
    if (!_gameObjectName.empty()) {
        if (engine::Ref<engine::GameObject> target = engine::GameObject::Find(_gameObjectName)) {
            // An empty path means the save failed. Both message names match operations that
            // PluginManager binds; those raise OnImageSaveFailed or OnImageSaveSuccessed and
            // ignore the text.
            if (saved.empty()) target->SendMessage("OnSaveImageFailed", engine::Arg(std::string("saved failed")), true);
            else target->SendMessage("OnSaveImageSuccessed", engine::Arg(std::string("saved successfully")), true);
        } else {
            engine::Log::Warning("ShareControllerScript: no object \"" + _gameObjectName + "\" hears the save");
        }
    }
    return saved;
}
