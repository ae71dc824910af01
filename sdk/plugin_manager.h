// The facade over the maker's SDK, on the persistent object "[PluginManager]": it creates the SDK
// scripts on first use, receives the SDK's by-name replies and turns them into events, asks for
// the storage permission and quits the game.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/events.h"
#include "sdk/internal_sdk_manager_script.h"
#include "sdk/share_controller_script.h"

class PluginManager : public engine::Component {
public:
    // The facade on "[PluginManager]", made (and kept across scene loads) when none exists.
    static PluginManager& Instance();

    InternalSDKManagerScript& internalSDk();
    ShareControllerScript& sharePlugin();

    // Asks for permission to write to external storage; the answer calls `OnPermissionAction`.
    void RequestPermission();
    // Ends the game (on the desktop: the main loop).
    void QuitGame();
    void RateUs();

    engine::Callbacks<> OnImageSaveSuccessed;
    engine::Callbacks<> OnImageSaveFailed;
    engine::Callbacks<> OnShareDidSuccessed;
    engine::Callbacks<> OnShareDidFailed;
    // The one handler of the next permission answer; each requester assigns it before asking.
    std::function<void(bool)> OnPermissionAction;

    // The SDK's replies, by name; the text argument is not used.
    void OnShareSuccessed(const std::string& message);
    void OnShareFailed(const std::string& message);
    void OnSaveImageSuccessed(const std::string& message);
    void OnSaveImageFailed(const std::string& message);
    void onPermissionGranted(const std::string& requestCode);
    void onPermissionDenied(const std::string& requestCode);

    void Awake() override;
    static void Bind(engine::ClassBinder<PluginManager>& c);

private:
    static inline engine::Ref<PluginManager> m_instance;
    std::unique_ptr<InternalSDKManagerScript> m_internalSDk;
    std::unique_ptr<ShareControllerScript> m_sharePlugin;
};
