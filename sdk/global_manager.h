// The persistent "[GlobalManager]": sets the frame rate and multi-touch, and pauses the game while a
// full-screen advert shows: the audio manager's sounds pause for every full-screen advert, and game
// time stops too except for cross-promotion adverts. Overlapping adverts are counted, so the game
// resumes only when the last of them closes. It also holds the advert manager's object for the SDK
// scripts.
#pragma once

#include <map>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "sdk/ad_type.h"

class GlobalManager : public engine::Component {
public:
    // The manager, made on an object "[GlobalManager]" when none exists.
    static GlobalManager& Instance();

    int frameRate = 60;
    bool multiTouchEnabled = false;
    engine::Event<> onAppResume;
    engine::Ref<engine::GameObject> adsManager;    // "[AdsManager]"
    engine::Ref<engine::GameObject> audioManager;  // "[AudioManager]"

    // The two objects; looked up by name again while they are not set or gone.
    engine::Ref<engine::GameObject> AdsManagerObject();
    engine::Ref<engine::GameObject> AudioManagerObject();

    // Subscribed to the facade's advert shown and closed events.
    void OnAdsShow(AdType type);
    void OnAdsRemoved(AdType type);
    // Raises `onAppResume`.
    void OnApplicationWillEnterForeground();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Bind(engine::ClassBinder<GlobalManager>& c);

private:
    int OpenCount(bool timeStopping) const;

    static inline engine::Ref<GlobalManager> m_instance;
    std::map<AdType, int> m_open;  // full-screen adverts open now, by kind
    bool m_subscribed = false;
    engine::CallbackToken m_showToken;
    engine::CallbackToken m_removeToken;
};
