/*
 * Forwards static-style advert queries to the maker's SDK on a phone, and show or remove requests
 * to the AdsManager component. The SDK queries check the platform first and give an empty or false
 * answer elsewhere; the requests depend only on the manager being found.
 */
#include "sdk/ads_manager_script.h"

#include "engine/core/game_object.h"
#include "sdk/ads_manager.h"
#include "sdk/android_helper.h"
#include "sdk/global_manager.h"
#include "sdk/sdk_platform.h"
#include "sdk/vanto_adapters.h"

namespace {

// Looked up at each call, so no stale reference is kept; a missing object or component gives an
// empty Ref.
engine::Ref<AdsManager> AdvertManager() {
    engine::Ref<engine::GameObject> go = GlobalManager::Instance().AdsManagerObject();
    return go ? go->GetComponent<AdsManager>() : engine::Ref<AdsManager>{};
}

}  // namespace

void AdsManagerScript::SetGameObjectName(const std::string& gameObjectName) {
    if (IsPhonePlatform()) VantoAdsGameAdapter::getInstance().setGameObjName(gameObjectName);
}

std::string AdsManagerScript::GetAdId(int adType) {
    return IsPhonePlatform() ? VantoAdsGameAdapter::getInstance().getAdId(adType) : std::string();
}

std::string AdsManagerScript::getTestDeviceId() {
    return IsPhonePlatform() ? VantoAdsGameAdapter::getInstance().getTestDeviceID() : std::string();
}

bool AdsManagerScript::getDebugMode() {
    // && keeps the Java call from being made off a phone.
    return IsPhonePlatform() && AndroidHelper::Call<bool>(&AndroidHelper::getObj, "getDebugMode");
}

bool AdsManagerScript::ShowAd(int adType) {
    engine::Ref<AdsManager> manager = AdvertManager();
    return manager && manager->ShowAds(static_cast<AdType>(adType));
}

bool AdsManagerScript::ShowInterstitialWithLoading() {
    engine::Ref<AdsManager> manager = AdvertManager();
    return manager && manager->ShowInterstitialWithLoading();
}

void AdsManagerScript::RemoveAd(int adType) {
    if (engine::Ref<AdsManager> manager = AdvertManager()) manager->RemoveAd(static_cast<AdType>(adType));
}
