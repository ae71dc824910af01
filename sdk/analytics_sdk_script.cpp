/*
 * Passes analytics sessions and events on to the SDK's adapter singleton. The platform check comes
 * first, so off a phone the adapter is not even obtained and the call is dropped.
 */
#include "sdk/analytics_sdk_script.h"

#include "sdk/sdk_platform.h"
#include "sdk/vanto_adapters.h"

namespace {
VantoAnalyticsAdapter& Adapter() { return VantoAnalyticsAdapter::getInstance(); }
}  // namespace

void AnalyticsSDKScript::StartSession(int types) {
    // The bits go on unchanged: AT_FLURRY with AT_GOOGLE is 1 | 4 = 5.
    if (IsPhonePlatform()) Adapter().startSession(types);
}

void AnalyticsSDKScript::StartAllSessions() {
    if (IsPhonePlatform()) Adapter().startAllSession();
}

void AnalyticsSDKScript::EndSession() {
    if (IsPhonePlatform()) Adapter().endSession();
}

void AnalyticsSDKScript::SendEvent(const std::string& action, const std::string& label) {
    if (IsPhonePlatform()) Adapter().sendEvent(action, label);
}

void AnalyticsSDKScript::SendEvent(const std::string& category, const std::string& action, const std::string& label,
                                   int64_t value) {
    if (IsPhonePlatform()) Adapter().sendEvent(category, action, label, value);
}
