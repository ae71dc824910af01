// The advert manager: the persistent singleton on "[AdsManager]" that the pages and levels ask
// for adverts. Nothing is loaded yet, so nothing shows.
#pragma once

#include "engine/core/component.h"
#include "sdk/ad_type.h"

class AdsManager : public engine::Component {
public:
    // The manager on "[AdsManager]", made (and kept across scene loads) when none exists.
    static AdsManager& Instance();

    // Shows a loaded advert of the kind full screen; true only when the preferred network showed
    // one. Nothing shows when none is ready.
    bool ShowAds(AdType type);

    void Awake() override;
    static void Bind(engine::ClassBinder<AdsManager>& c);

private:
    static inline engine::Ref<AdsManager> m_instance;
};
