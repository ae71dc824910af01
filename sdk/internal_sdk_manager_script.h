// The maker's SDK's general services: rating, native alerts. Off a phone every call does nothing.
#pragma once

#include <string>

class InternalSDKManagerScript {
public:
    // Tells the SDK which object receives its by-name replies.
    void setGameObjectNameForInternal(const std::string& name);
    // The platform's rating screen for the app.
    void rateUs();
    // A native alert showing `message`.
    void popAlertDialog(const std::string& message);

    const std::string& gameObjectName() const { return m_gameObjectName; }

private:
    std::string m_gameObjectName;
};
