// The maker's SDK's analytics sessions and events.
#pragma once

#include <cstdint>
#include <string>

enum class AnalyticsType : int { AT_UNKNOWN = 0, AT_FLURRY = 1, AT_NATIVE = 2, AT_GOOGLE = 4, AT_QUANTCAST = 8 };

class AnalyticsSDKScript {
public:
    // `types`: bits of AnalyticsType.
    void StartSession(int types);
    void StartAllSessions();
    void EndSession();
    void SendEvent(const std::string& action, const std::string& label);
    void SendEvent(const std::string& category, const std::string& action, const std::string& label, int64_t value);
    // Screen events are not sent.
    void SendScreenEvent(const std::string&) {}
};
