// The advert side of the maker's SDK (advert ids, test device, debug switch) and the way from the
// game's stories and pages to the advert manager.
#pragma once

#include <string>

class AdsManagerScript {
public:
    // Tells the SDK's advert manager which object receives its replies.
    void SetGameObjectName(const std::string& gameObjectName);
    // The advert unit ids for an advert kind ("" when none, and off a phone).
    std::string GetAdId(int adType);
    std::string getTestDeviceId();
    // The maker's SDK debug switch, asked at every call (false off a phone).
    bool getDebugMode();

    // The advert manager's ShowAds, ShowInterstitialWithLoading and RemoveAd, reached through the
    // advert manager object of "[GlobalManager]": false (or nothing) when there is none.
    bool ShowAd(int adType);
    bool ShowInterstitialWithLoading();
    void RemoveAd(int adType);
};
