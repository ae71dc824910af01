// The adapters between the SDK scripts and the maker's Java SDK: each operation calls one Java
// method by name on its manager's object, with the arguments in order, and returns the Java result
// (the neutral value when the call fails; see AndroidHelper::Call).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class Texture2D;
}

// Where a banner sits on the screen, as the maker's SDK numbers it.
enum class BannerAdPosition : int {
    kLayoutTopLeft = 160,
    kLayoutTopCenter = 161,
    kLayoutTopRight = 162,
    kLayoutCenterLeft = 163,
    kLayoutCenter = 164,
    kLayoutCenterRight = 165,
    kLayoutBottomLeft = 166,
    kLayoutBottomCenter = 167,
    kLayoutBottomRight = 168,
};

class VantoAdsGameAdapter {
public:
    static VantoAdsGameAdapter& getInstance();

    void setGameObjName(const std::string& name);
    std::string getAdId(int adType);
    std::string getTestDeviceID();
    // The maker's SDK shows no adverts itself: the advert manager does.
    bool showAd(int) { return false; }
    void removeAd(int) {}
    void setPosition(int, int) {}
    engine::Vec2 getBannerSize(int) { return {}; }

    std::string _methodSetGameObjName = "setGameObjName";
    std::string _methodGetAdId = "getAdid";
    std::string _methodGetTestDeviceId = "getTestDeviceid";

private:
    static inline std::unique_ptr<VantoAdsGameAdapter> _instance;
};

class VantoInternalAdapter {
public:
    static VantoInternalAdapter& getInstance();

    void setGameObjName(const std::string& name);
    void popAlertDialog(const std::string& message);
    void makeToast(const std::string& message);
    void rateUs();
    void refreshDCIM(const std::string& filePath);
    std::string getSdcardPath();
    void sendEmail(const std::string& subject, const std::string& message);
    void sendEmailAndFilePic(const std::string& subject, const std::string& message, const std::string& imageFilePath);
    void showMoreGames();
    void doNewsBlast();
    bool checkNetworkAvailable();
    bool isTablet();
    float densityScale();
    int listAssetFiles(const std::string& path);
    void endSession();
    bool isRated();
    void dissmissRateUs();
    void openUrl(const std::string& url);
    void cancelShowNewsBlast() {}
    // The whole screen as a new texture of its size (24-bit colour).
    std::shared_ptr<engine::Texture2D> getTexture2D();

    // Saves `data` into the folder `dir` below the SDK's storage root, asks the gallery to list the
    // file and returns its full path; "" when nothing was saved.
    std::string saveImageToAlbum(const std::string& dir, const std::vector<uint8_t>& data);
    // The writing part of a save: `root`/`dir`/<yyyyMMddHHmmss of `when`, local time>, ".jpg" for
    // JPEG data and ".png" otherwise, with "-1", "-2", ... when the name is taken. Nothing is
    // written ("" is returned) without data, without a root, or for a folder name that is empty,
    // absolute or climbs out of the root with "..".
    static std::string WritePicture(const std::string& root, const std::string& dir, const std::vector<uint8_t>& data,
                                    std::chrono::system_clock::time_point when);

    static inline const std::string _methodSetGameObjName = "setGameObjectName";
    static inline const std::string _methodPopAlertDialog = "popAlertDialog";
    static inline const std::string _methodMakeToast = "makeToast";
    static inline const std::string _methodRateUs = "rateUs";
    static inline const std::string _methodRefreshDCIM = "refreshDCIM";
    static inline const std::string _methodGetSdPath = "getSdCardPath";
    static inline const std::string _methodSendEmail = "sendMailByIntent";
    static inline const std::string _methodSendEmailAndPic = "sendEmailAndFilePic";
    static inline const std::string _methodShowMoreGames = "showMoreGame";
    static inline const std::string _methodDoNewsBlast = "doNewsBlast";
    static inline const std::string _methodCheckNetworkAvailable = "checkNetworkAvailable";
    static inline const std::string _methodIsTablet = "isTablet";
    static inline const std::string _methodDensityScale = "densityScale";
    static inline const std::string _methodListAssetFiles = "listAssetFiles";
    static inline const std::string _methodEndSession = "endSession";
    static inline const std::string _methodIsRated = "isRate";
    static inline const std::string _methodDissmissRateUs = "dissmissRateUs";
    static inline const std::string _methodOpenWithUrl = "openUrl";

private:
    static inline std::unique_ptr<VantoInternalAdapter> _instance;
};

class VantoPermissionAdapter {
public:
    static VantoPermissionAdapter& getInstance();

    void setGameObjectName(const std::string& name);
    // Asks for the permissions `permission` (bits of PERMISSION) under `requestCode`.
    void requestRuntimePermissions(int requestCode, int64_t permission);

    static inline const std::string _methodSetGameObjectName = "setGameObjectName";
    static inline const std::string _methodRequestRuntimePermission = "requestRuntimePermissionsForGame";

private:
    static inline std::unique_ptr<VantoPermissionAdapter> _instance;
};

class VantoAnalyticsAdapter {
public:
    static VantoAnalyticsAdapter& getInstance();

    void startSession(int type);
    void startAllSession();
    void endSession();
    void sendEvent(const std::string& action, const std::string& label);
    void sendEvent(const std::string& category, const std::string& action, const std::string& label, int64_t value);
    void sendScreen(const std::string& screenName);
    void setGameObjName(const std::string& name);

    static inline const std::string _methodStartSession = "startSession";
    static inline const std::string _methodStartAllSession = "startAllSessions";
    static inline const std::string _methodEndSession = "endSession";
    static inline const std::string _methodSendEvent = "sendEvent";
    static inline const std::string _methodSendScreen = "sendScreenEvent";
    static inline const std::string _methodSetGameObjName = "setGameObjName";

private:
    static inline std::unique_ptr<VantoAnalyticsAdapter> _instance;
};
