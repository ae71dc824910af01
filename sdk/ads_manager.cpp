#include "sdk/ads_manager.h"

#include "engine/core/game_object.h"
#include "engine/data/bind.h"

using namespace engine;

AdsManager& AdsManager::Instance() {
    if (!m_instance) GameObject::Create("[AdsManager]")->AddComponent<AdsManager>();
    return *m_instance;
}

void AdsManager::Awake() {
    if (m_instance && m_instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    gameObject().SetName("[AdsManager]");
    m_instance = this;
    DontDestroyOnLoad(&gameObject());
}

bool AdsManager::ShowAds(AdType) { return false; }

void AdsManager::Bind(ClassBinder<AdsManager>&) {}
