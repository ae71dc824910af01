// The map as a player meets it after the opening story (reached here by loading "MapPage"
// directly): the open levels, a newly opened one revealed, the rate question, a locked badge that
// does nothing, a walk to an open level and its load behind the overlay; back on the map, a walk
// the other way into level 1, which asks for one interstitial advert.
#include "map_fixture.h"

#include "core/block_layer.h"
#include "engine/particles/particle_system.h"
#include "platform/advert_placeholder.h"
#include "platform/platform_services.h"
#include "sdk/ads_manager.h"
#include "sdk/global_manager.h"
#include "ui/confirm_pop_up_controller.h"
#include "ui/rate_us_pop_up.h"

namespace {
using namespace engine;
using maptest::Look;

class MapFlowTest : public maptest::MapTest {
protected:
    int InterstitialRequests() const {
        int n = 0;
        for (const LogEntry& e : log.entries()) n += e.text == "AdsManager---> ShowAds: AdTypeInterstitialAds";
        return n;
    }
};

TEST_F(MapFlowTest, ThePlayerWalksToAnOpenLevelAndBackToTheFirst) {
    // On a phone whose SDK logs every advert request.
    platform::DemoDevice phone = platform::MakeDemoDevice(dataDir());
    phone.device.debugMode = true;
    platform::InstallSimulatedDevice(E(), phone.device, phone.adverts);
    AdsManager::Instance();  // as the launch leaves it
    GlobalManager::Instance();

    // Level 2 just completed (the third completion): level 3 opened and is handed to the map.
    Progress(/*open*/ 3, /*chosen*/ 2, /*completions*/ 3);
    Opened(3);
    OpenMap();
    EXPECT_EQ(Looks(), (std::vector<Look>{Look::Open, Look::Current, Look::Gray, Look::Gray, Look::Gray, Look::Gray}));
    EXPECT_FALSE(Touchable(3)) << "the new level waits for its reveal";
    Ref<RateUsPopUp> rate = FindObjectOfType<RateUsPopUp>();
    ASSERT_TRUE(rate) << "the third completion asks for a rating at once";

    // The badges grow in one by one, then level 3 opens with a burst on its badge.
    ASSERT_TRUE(E().StepUntil([] { return LookOf(3) == Look::Open; }, 120));
    EXPECT_TRUE(Touchable(3));
    ParticleSystem& burst = *View()->par[0];
    EXPECT_TRUE(burst.isPlaying());
    EXPECT_LT(Vec2::Distance(burst.transform().position().xy(), Sign(3).position().xy()), 0.02f)
        << "on the badge, as the map settles from its zoom";
    Settle();
    EXPECT_EQ(Marker().localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(MarkerStop(), 2);

    TapButton(*rate, "Container/RateUs");
    EXPECT_EQ(Prefs::GetInt("rate_us", 0), 1);
    TapButton(*rate, "Container/Close");
    E().StepSeconds(2);
    EXPECT_FALSE(FindObjectOfType<RateUsPopUp>());

    // A locked badge: nothing happens.
    TapSign(5);
    E().StepSeconds(1);
    EXPECT_FALSE(Loading::current);
    EXPECT_TRUE(BlockLayer::blocks().empty());
    EXPECT_EQ(MarkerStop(), 2);

    // The new level: the marker walks from level 2 to 3, then level 3 loads behind the overlay.
    TapSign(3);
    EXPECT_EQ(BlockLayer::blocks().size(), 1u) << "no second tap while the marker walks";
    EXPECT_EQ(WalkUntilTheLoad(), (std::vector<int>{2, 3}));
    EXPECT_EQ(LookOf(3), Look::Click);
    EXPECT_EQ(Loading::current->nextScene, "Level3");
    EXPECT_EQ(Prefs::GetInt("CurrentLv", 0), 3);
    ASSERT_TRUE(ArriveAt("Level3"));
    EXPECT_EQ(InterstitialRequests(), 0);

    // Back to the map from the level page (answering yes), after three more completions.
    Prefs::SetInt("lv_complete_count", 6);
    TapButton("Canvas/BtnMap");
    E().StepSeconds(1);
    Ref<ConfirmPopUpController> question = FindObjectOfType<ConfirmPopUpController>();
    ASSERT_TRUE(question);
    TapButton(*question, "Container/Yes");
    ASSERT_TRUE(ArriveAt("MapPage"));
    EXPECT_FALSE(FindObjectOfType<RateUsPopUp>()) << "the player went to rate: never asked again";
    Settle();
    EXPECT_EQ(Looks(), (std::vector<Look>{Look::Open, Look::Open, Look::Current, Look::Gray, Look::Gray, Look::Gray}));
    EXPECT_EQ(MarkerStop(), 3);

    TapSign(1);
    EXPECT_EQ(WalkUntilTheLoad(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Prefs::GetInt("CurrentLv", 0), 1);
    // Level 1 asks for one interstitial as the overlay starts loading; the player closes it.
    ASSERT_TRUE(E().StepUntil([] { return static_cast<bool>(FindObjectOfType<platform::AdvertPlaceholder>()); }, 60 * 5));
    EXPECT_EQ(InterstitialRequests(), 1);
    TapUi(FindObjectOfType<platform::AdvertPlaceholder>()->closeButton()->transform());
    ASSERT_TRUE(ArriveAt("Level1"));
    EXPECT_EQ(InterstitialRequests(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

}  // namespace
