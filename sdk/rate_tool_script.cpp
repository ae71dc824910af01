/*
 * Hands rating and link calls to the shared VantoInternalAdapter on a phone. It keeps no state:
 * HasRated asks the adapter afresh on each call instead of remembering an earlier answer.
 */
#include "sdk/rate_tool_script.h"

#include "sdk/sdk_platform.h"
#include "sdk/vanto_adapters.h"

void RateToolScript::SetGameObjectNameForRT(const std::string& gameObjectName) {
    if (IsPhonePlatform()) VantoInternalAdapter::getInstance().setGameObjName(gameObjectName);
}

void RateToolScript::RateForID(const std::string&, const std::string&) {
    if (IsPhonePlatform()) VantoInternalAdapter::getInstance().rateUs();
}

bool RateToolScript::HasRated() { return IsPhonePlatform() && VantoInternalAdapter::getInstance().isRated(); }

void RateToolScript::OpenUrl(const std::string& url) {
    if (IsPhonePlatform()) VantoInternalAdapter::getInstance().openUrl(url);
}
