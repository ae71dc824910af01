// Runtime permissions through the maker's SDK; the answer comes back to the named object as
// "onPermissionGranted" or "onPermissionDenied" with the request code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Permission bits: bit i for the i-th permission.
enum class PERMISSION : int64_t {
    kReadCalendar = 1LL << 0,
    kWriteCalendar = 1LL << 1,
    kCamera = 1LL << 2,
    kReadContacts = 1LL << 3,
    kWriteContacts = 1LL << 4,
    kGetAccounts = 1LL << 5,
    kAccessFineLocation = 1LL << 6,
    kAccessCoraseLocation = 1LL << 7,
    kRecordAudio = 1LL << 8,
    kReadPhoneState = 1LL << 9,
    kCallPhone = 1LL << 10,
    kReadCallLog = 1LL << 11,
    kWriteCallLog = 1LL << 12,
    kAddVoicemail = 1LL << 13,
    kUseSIP = 1LL << 14,
    kProcessOutgoingCalls = 1LL << 15,
    kBodySensors = 1LL << 16,
    kSendSMS = 1LL << 17,
    kReadSMS = 1LL << 18,
    kReceiveSMS = 1LL << 19,
    kReceiveWapPush = 1LL << 20,
    kReceiveMMS = 1LL << 21,
    kReadExternalStorage = 1LL << 22,
    kWriteExternalStorage = 1LL << 23,
};

class RuntimePermissionScript {
public:
    // A script of its own, made on first use (the facade keeps another).
    static RuntimePermissionScript& getInstance();

    // Keeps the name of the object that receives the answers and tells the SDK.
    void setGameObjectName(const std::string& name);
    void requestRuntimePermissions(int requestCode, int64_t permission);

    const std::string& gameObjectName() const { return _gameObjectName; }

private:
    std::string _gameObjectName;
    static inline std::unique_ptr<RuntimePermissionScript> instance;
};
