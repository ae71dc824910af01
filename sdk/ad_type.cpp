/*
 * Gives an advert kind's enumerator as text; a value outside the enumeration, such as a cast
 * number, matches no case and reaches the final return.
 */
#include "sdk/ad_type.h"

const char* AdTypeName(AdType type) {
    switch (type) {
        case AdType::AdTypeBannerAds: return "AdTypeBannerAds";
        case AdType::AdTypeInterstitialAds: return "AdTypeInterstitialAds";
        case AdType::AdTypeRewardedAds: return "AdTypeRewardedAds";
        case AdType::AdTypeCrosspromoAds: return "AdTypeCrosspromoAds";
        case AdType::AdTypeNone: break;
    }
    return "AdTypeNone";
}
