// The advert loading blocker: a full-screen object from a template that stands over the game
// between a request for an interstitial and the advert. Blockers survive scene loads; `Remove`
// always takes the newest.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/codec.h"

class AdsLoadingLayer : public engine::Component {
public:
    enum class AdsLoadingStudio { Default = 0, Tarnwell = 1 };

    AdsLoadingStudio studio = AdsLoadingStudio::Default;

    // Shows a blocker from the template for `sto` ("AdsLoadingTW" for Tarnwell, "AdsLoading"
    // otherwise); `dt` seconds later it runs `call`, then Remove(2.5). Without the template the
    // error is logged and `call` runs at once.
    static void ShowAdsBlock(std::function<void()> call, float dt, AdsLoadingStudio sto);
    // Takes the newest blocker off the list at once and destroys it after `delay` (at once for 0 or
    // less). Nothing when there is none.
    static void Remove(float delay);
    // Waits `dt` seconds, then runs `call`.
    static engine::Routine DelayCallBack(float dt, std::function<void()> call);
    // The live blockers, oldest first.
    static const std::vector<engine::Ref<AdsLoadingLayer>>& blocks();
    static const char* TemplateFor(AdsLoadingStudio sto);

    void Awake() override;
    void OnDestroy() override;
    static void Bind(engine::ClassBinder<AdsLoadingLayer>& c);

private:
    static std::vector<engine::Ref<AdsLoadingLayer>>& List();
};

template <>
struct engine::EnumNames<AdsLoadingLayer::AdsLoadingStudio> {
    static constexpr std::array names{"Default", "Tarnwell"};
};
