// The advert kinds, with the values the maker's SDK uses for them.
#pragma once

enum class AdType : int {
    AdTypeBannerAds = 2720,
    AdTypeInterstitialAds = 2722,
    AdTypeRewardedAds = 2724,
    AdTypeCrosspromoAds = 2725,
    AdTypeNone = -1,
};

// The kind's enumeration name ("AdTypeBannerAds"); "AdTypeNone" for any other value.
const char* AdTypeName(AdType type);
