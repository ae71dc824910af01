#include "sdk/plugin_manager.h"

#include "engine/app/application.h"
#include "engine/core/game_object.h"
#include "engine/data/bind.h"

using namespace engine;

PluginManager& PluginManager::Instance() {
    if (!m_instance) GameObject::Create("[PluginManager]")->AddComponent<PluginManager>();
    return *m_instance;
}

void PluginManager::Awake() {
    if (m_instance && m_instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    gameObject().SetName("[PluginManager]");
    m_instance = this;
    DontDestroyOnLoad(&gameObject());
}

InternalSDKManagerScript& PluginManager::internalSDk() {
    if (!m_internalSDk) {
        m_internalSDk = std::make_unique<InternalSDKManagerScript>();
        m_internalSDk->setGameObjectNameForInternal(gameObject().name());
    }
    return *m_internalSDk;
}

ShareControllerScript& PluginManager::sharePlugin() {
    if (!m_sharePlugin) {
        m_sharePlugin = std::make_unique<ShareControllerScript>();
        m_sharePlugin->SetGameObjectNameForShare(gameObject().name());
    }
    return *m_sharePlugin;
}

void PluginManager::RequestPermission() {}

void PluginManager::QuitGame() { Application::Quit(); }

void PluginManager::RateUs() { internalSDk().rateUs(); }

void PluginManager::OnShareSuccessed(const std::string&) { OnShareDidSuccessed.Invoke(); }
void PluginManager::OnShareFailed(const std::string&) { OnShareDidFailed.Invoke(); }
void PluginManager::OnSaveImageSuccessed(const std::string&) { OnImageSaveSuccessed.Invoke(); }
void PluginManager::OnSaveImageFailed(const std::string&) { OnImageSaveFailed.Invoke(); }

void PluginManager::onPermissionGranted(const std::string&) {
    if (OnPermissionAction) OnPermissionAction(true);
}

void PluginManager::onPermissionDenied(const std::string&) {
    if (OnPermissionAction) OnPermissionAction(false);
}

void PluginManager::Bind(ClassBinder<PluginManager>& c) {
    c.operation("OnShareSuccessed", &PluginManager::OnShareSuccessed)
        .operation("OnShareFailed", &PluginManager::OnShareFailed)
        .operation("OnSaveImageSuccessed", &PluginManager::OnSaveImageSuccessed)
        .operation("OnSaveImageFailed", &PluginManager::OnSaveImageFailed)
        .operation("onPermissionGranted", &PluginManager::onPermissionGranted)
        .operation("onPermissionDenied", &PluginManager::onPermissionDenied);
}
