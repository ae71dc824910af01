/*
 * Forwards general service calls to the shared VantoInternalAdapter, each behind a phone check.
 * The reply object's name is the one thing kept here; the other calls hold no state, so this class
 * asks for no particular order among them.
 */
#include "sdk/internal_sdk_manager_script.h"

#include "sdk/sdk_platform.h"
#include "sdk/vanto_adapters.h"

namespace {
// Called only after IsPhonePlatform() has answered true, so off a phone the adapter instance is
// not even requested.
VantoInternalAdapter& Adapter() { return VantoInternalAdapter::getInstance(); }
}  // namespace

void InternalSDKManagerScript::setGameObjectNameForInternal(const std::string& gameObjectName) {
    // Stored before the platform check, so gameObjectName() answers on a desktop too.
    m_gameObjectName = gameObjectName;
    if (IsPhonePlatform()) Adapter().setGameObjName(gameObjectName);
}

void InternalSDKManagerScript::popAlertDialog(const std::string& message) {
    if (IsPhonePlatform()) Adapter().popAlertDialog(message);
}

void InternalSDKManagerScript::makeToast(const std::string& message) {
    if (IsPhonePlatform()) Adapter().makeToast(message);
}

void InternalSDKManagerScript::rateUs() {
    if (IsPhonePlatform()) Adapter().rateUs();
}

void InternalSDKManagerScript::refreshDCIM(const std::string& sFileDir) {
    if (IsPhonePlatform()) Adapter().refreshDCIM(sFileDir);
}

std::string InternalSDKManagerScript::getSDCardPath() {
    return IsPhonePlatform() ? Adapter().getSdcardPath() : std::string();
}

void InternalSDKManagerScript::saveToAlbum(const std::vector<uint8_t>& imageBytes, int, const std::string& dir) {
    // The adapter takes the folder first and the bytes second, the reverse of this method; the
    // vector carries its own size, so the length stays unnamed.
    if (IsPhonePlatform()) Adapter().saveImageToAlbum(dir, imageBytes);
}

void InternalSDKManagerScript::sendEmail(const std::string& subject, const std::string& body) {
    if (IsPhonePlatform()) Adapter().sendEmail(subject, body);
}

void InternalSDKManagerScript::sendEmailAndFilePic(const std::string& subject, const std::string& message,
                                                   const std::string& fileName) {
    if (IsPhonePlatform()) Adapter().sendEmailAndFilePic(subject, message, fileName);
}

void InternalSDKManagerScript::showMoreGames() {
    if (IsPhonePlatform()) Adapter().showMoreGames();
}

void InternalSDKManagerScript::doNewsBlast() {
    if (IsPhonePlatform()) Adapter().doNewsBlast();
}

// A desktop gets false here, which is why PluginManager::netAvailable deals with desktops itself
// before calling this.
bool InternalSDKManagerScript::checkNetworkAvailable() { return IsPhonePlatform() && Adapter().checkNetworkAvailable(); }

bool InternalSDKManagerScript::isTablet() { return IsPhonePlatform() && Adapter().isTablet(); }

// Off a phone the scale is 0, so a caller that divides by it has to test it first.
float InternalSDKManagerScript::densityScale() { return IsPhonePlatform() ? Adapter().densityScale() : 0.0f; }

int InternalSDKManagerScript::listAssetFiles(const std::string& path) {
    return IsPhonePlatform() ? Adapter().listAssetFiles(path) : 0;
}

void InternalSDKManagerScript::endSession() {
    if (IsPhonePlatform()) Adapter().endSession();
}
