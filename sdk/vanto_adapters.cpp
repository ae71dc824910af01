/*
 * Carries calls from the game to the Java SDK and writes pictures to disk. Each adapter is a
 * single object made on first use, and its Java calls go through AndroidHelper::Call with a getter
 * that picks the Java object and a method name held by the class. Saving is the one longer path:
 * saveImageToAlbum asks Java for the storage root, WritePicture checks the input, makes the folder
 * and finds a free name, and the gallery hears of the file only when one was written.
 */
#include "sdk/vanto_adapters.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "sdk/android_helper.h"

namespace fs = std::filesystem;
using engine::Log;

namespace {

// The slot is the adapter class's own static pointer: it is filled on the first call, later calls
// return the same object, and it owns that object until the program ends.
template <class A>
A& SingletonOf(std::unique_ptr<A>& slot) {
    if (!slot) slot = std::make_unique<A>();
    return *slot;
}

// These are addresses of the getters, not Java objects, so nothing is fetched from Java while the
// program's constants are being set up.
constexpr auto kInternal = &AndroidHelper::getInternalAndroidObject;
constexpr auto kAds = &AndroidHelper::getAdsManagerAndroidObject;
constexpr auto kPermission = &AndroidHelper::getPermissionManagerAndroidObject;
constexpr auto kAnalytics = &AndroidHelper::getAnalyticsManagerAndroidObject;

// A folder below the storage root: not empty, not absolute, never "..".
bool IsFolderBelowRoot(const std::string& dir) {
    if (dir.empty()) return false;
    fs::path p(dir);
    // The three tests overlap on purpose: on Windows "C:x" has a root name without being absolute,
    // and "/x" is not absolute either, yet both would replace part of the root when joined to it.
    if (p.is_absolute() || p.has_root_name() || dir.front() == '/') return false;
    // Whole path parts are compared, so "a..b" is accepted while "a/../b" is refused, even though
    // it would end up below the root.
    for (const fs::path& part : p)
        if (part == "..") return false;
    return true;
}

bool IsJpeg(const std::vector<uint8_t>& data) {
    // The size is tested first, so data shorter than three bytes is simply not JPEG and is not
    // read past its end.
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// 5 March 2024, 14:07:09 local time becomes "20240305140709". The stamp stops at whole seconds, so
// two saves within one second get the same text and WritePicture has to tell them apart.
std::string TimeStamp(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

// Writes a new file, never over one that exists: 0, EEXIST when the name is taken, or the error.
int WriteNewFile(const fs::path& file, const std::vector<uint8_t>& data) {
    // The "x" makes opening fail with EEXIST when the file is there, so testing for the name and
    // taking it are one step.
    std::FILE* f = std::fopen(file.c_str(), "wbx");
    // Zero means success to the caller, so a failure that left errno at zero is reported as EIO.
    if (!f) return errno ? errno : EIO;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    int error = ok ? 0 : (errno ? errno : EIO);
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here; an
    // earlier write error is kept.
    if (std::fclose(f) != 0 && !error) error = errno ? errno : EIO;
    if (error) {
        // A half-written picture is removed. A failure to remove it goes into ec, without an
        // exception, and the write error is still the one returned.
        std::error_code ec;
        fs::remove(file, ec);
    }
    return error;
}

}  // namespace

// ---- VantoAdsGameAdapter ----

VantoAdsGameAdapter& VantoAdsGameAdapter::getInstance() { return SingletonOf(_instance); }

void VantoAdsGameAdapter::setGameObjName(const std::string& name) {
    AndroidHelper::Call(kAds, _methodSetGameObjName, {name});
}

std::string VantoAdsGameAdapter::getAdId(int adType) {
    return AndroidHelper::Call<std::string>(kAds, _methodGetAdId, {int32_t{adType}});
}

std::string VantoAdsGameAdapter::getTestDeviceID() { return AndroidHelper::Call<std::string>(kAds, _methodGetTestDeviceId); }

// ---- VantoInternalAdapter ----

VantoInternalAdapter& VantoInternalAdapter::getInstance() { return SingletonOf(_instance); }

void VantoInternalAdapter::setGameObjName(const std::string& name) {
    AndroidHelper::Call(kInternal, _methodSetGameObjName, {name});
}
void VantoInternalAdapter::popAlertDialog(const std::string& message) {
    AndroidHelper::Call(kInternal, _methodPopAlertDialog, {message});
}
void VantoInternalAdapter::makeToast(const std::string& message) {
    AndroidHelper::Call(kInternal, _methodMakeToast, {message});
}
void VantoInternalAdapter::rateUs() { AndroidHelper::Call(kInternal, _methodRateUs); }
void VantoInternalAdapter::refreshDCIM(const std::string& filePath) {
    AndroidHelper::Call(kInternal, _methodRefreshDCIM, {filePath});
}
std::string VantoInternalAdapter::getSdcardPath() { return AndroidHelper::Call<std::string>(kInternal, _methodGetSdPath); }
void VantoInternalAdapter::sendEmail(const std::string& subject, const std::string& message) {
    AndroidHelper::Call(kInternal, _methodSendEmail, {subject, message});
}
void VantoInternalAdapter::sendEmailAndFilePic(const std::string& subject, const std::string& message,
                                               const std::string& imageFilePath) {
    AndroidHelper::Call(kInternal, _methodSendEmailAndPic, {subject, message, imageFilePath});
}
void VantoInternalAdapter::showMoreGames() { AndroidHelper::Call(kInternal, _methodShowMoreGames); }
void VantoInternalAdapter::doNewsBlast() { AndroidHelper::Call(kInternal, _methodDoNewsBlast); }
bool VantoInternalAdapter::checkNetworkAvailable() {
    return AndroidHelper::Call<bool>(kInternal, _methodCheckNetworkAvailable);
}
bool VantoInternalAdapter::isTablet() { return AndroidHelper::Call<bool>(kInternal, _methodIsTablet); }
float VantoInternalAdapter::densityScale() { return AndroidHelper::Call<float>(kInternal, _methodDensityScale); }
int VantoInternalAdapter::listAssetFiles(const std::string& path) {
    return AndroidHelper::Call<int32_t>(kInternal, _methodListAssetFiles, {path});
}
void VantoInternalAdapter::endSession() { AndroidHelper::Call(kInternal, _methodEndSession); }
bool VantoInternalAdapter::isRated() { return AndroidHelper::Call<bool>(kInternal, _methodIsRated); }
void VantoInternalAdapter::dissmissRateUs() { AndroidHelper::Call(kInternal, _methodDissmissRateUs); }
void VantoInternalAdapter::openUrl(const std::string& url) { AndroidHelper::Call(kInternal, _methodOpenWithUrl, {url}); }

// Takes the size at the moment of the call and copies the screen from its (0, 0) corner. The
// pixels must be read before Compress and Apply, which work on what the texture holds by then.
std::shared_ptr<engine::Texture2D> VantoInternalAdapter::getTexture2D() {
    int w = engine::Screen::width(), h = engine::Screen::height();
    auto texture = std::make_shared<engine::Texture2D>(w, h, engine::TextureFormat::RGB24);
    texture->ReadPixels(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
    texture->Compress(false);
    texture->Apply();
    return texture;
}

std::string VantoInternalAdapter::saveImageToAlbum(const std::string& dir, const std::vector<uint8_t>& data) {
    // If Java gives no storage root, the empty string goes on to WritePicture, which saves
    // nothing, and the gallery is left alone.
    std::string path = WritePicture(getSdcardPath(), dir, data, std::chrono::system_clock::now());
    if (!path.empty()) refreshDCIM(path);
    return path;
}

// The root and the time come in as arguments and no Java is called, so this part also works where
// there is no SDK.
std::string VantoInternalAdapter::WritePicture(const std::string& root, const std::string& dir,
                                               const std::vector<uint8_t>& data,
                                               std::chrono::system_clock::time_point when) {
    if (data.empty() || root.empty()) return {};
    if (!IsFolderBelowRoot(dir)) {
        Log::Error("Saving a picture: the album folder \"" + dir + "\" is not a folder name; nothing saved");
        return {};
    }
    fs::path folder = fs::path(root) / dir;
    std::error_code ec;
    // Missing parent folders are made too, and a folder that already exists is no error.
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("Saving a picture: cannot make the folder " + folder.string() + ": " + ec.message());
        return {};
    }
    const std::string stem = TimeStamp(when);
    const char* extension = IsJpeg(data) ? ".jpg" : ".png";
    // The first try has no suffix, then come "-1" to "-999". With 20240305140709.jpg and
    // 20240305140709-1.jpg present, two tries return EEXIST and the third writes
    // 20240305140709-2.jpg.
    for (int n = 0; n < 1000; ++n) {
        fs::path file = folder / (stem + (n ? "-" + std::to_string(n) : "") + extension);
        int error = WriteNewFile(file, data);
        if (error == 0) return file.string();
        // Only a taken name is worth another try; other errors, such as a full disk, end the save
        // at once.
        if (error != EEXIST) {
            Log::Error("Saving a picture: cannot write " + file.string() + ": " + std::strerror(error));
            return {};
        }
    }
    Log::Error("Saving a picture: every name for " + stem + " in " + folder.string() + " is taken");
    return {};
}

// ---- VantoPermissionAdapter ----

VantoPermissionAdapter& VantoPermissionAdapter::getInstance() { return SingletonOf(_instance); }

void VantoPermissionAdapter::setGameObjectName(const std::string& name) {
    AndroidHelper::Call(kPermission, _methodSetGameObjectName, {name});
}

void VantoPermissionAdapter::requestRuntimePermissions(int requestCode, int64_t permission) {
    // The code goes as 32 bits and the permission bits as 64, so high bits of the mask are not cut
    // off.
    AndroidHelper::Call(kPermission, _methodRequestRuntimePermission, {int32_t{requestCode}, permission});
}

// ---- VantoAnalyticsAdapter ----

VantoAnalyticsAdapter& VantoAnalyticsAdapter::getInstance() { return SingletonOf(_instance); }

void VantoAnalyticsAdapter::startSession(int type) { AndroidHelper::Call(kAnalytics, _methodStartSession, {int32_t{type}}); }
void VantoAnalyticsAdapter::startAllSession() { AndroidHelper::Call(kAnalytics, _methodStartAllSession); }
void VantoAnalyticsAdapter::endSession() { AndroidHelper::Call(kAnalytics, _methodEndSession); }
void VantoAnalyticsAdapter::sendEvent(const std::string& action, const std::string& label) {
    AndroidHelper::Call(kAnalytics, _methodSendEvent, {action, label});
}
void VantoAnalyticsAdapter::sendEvent(const std::string& category, const std::string& action, const std::string& label,
                                      int64_t value) {
    // Both overloads use the same Java method name and differ only in passing two or four
    // arguments.
    AndroidHelper::Call(kAnalytics, _methodSendEvent, {category, action, label, value});
}
void VantoAnalyticsAdapter::sendScreen(const std::string& screenName) {
    AndroidHelper::Call(kAnalytics, _methodSendScreen, {screenName});
}
void VantoAnalyticsAdapter::setGameObjName(const std::string& name) {
    AndroidHelper::Call(kAnalytics, _methodSetGameObjName, {name});
}
