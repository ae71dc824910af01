#include "sdk/internal_sdk_manager_script.h"

void InternalSDKManagerScript::setGameObjectNameForInternal(const std::string& name) { m_gameObjectName = name; }

void InternalSDKManagerScript::rateUs() {}

void InternalSDKManagerScript::popAlertDialog(const std::string&) {}
