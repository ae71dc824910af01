/*
 * Passes permission requests to VantoPermissionAdapter on a phone; the object name has to be set
 * before a request, since the answer is addressed to it.
 */
#include "sdk/runtime_permission_script.h"

#include "sdk/sdk_platform.h"
#include "sdk/vanto_adapters.h"

RuntimePermissionScript& RuntimePermissionScript::getInstance() {
    if (!instance) instance = std::make_unique<RuntimePermissionScript>();
    return *instance;
}

void RuntimePermissionScript::setGameObjectName(const std::string& name) {
    _gameObjectName = name;
    if (IsPhonePlatform()) VantoPermissionAdapter::getInstance().setGameObjectName(name);
}

// PluginManager sends code 100 with bit 23 alone, so permission is 8388608.
void RuntimePermissionScript::requestRuntimePermissions(int requestCode, int64_t permission) {
    if (IsPhonePlatform()) VantoPermissionAdapter::getInstance().requestRuntimePermissions(requestCode, permission);
}
