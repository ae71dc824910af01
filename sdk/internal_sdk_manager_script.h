// The maker's SDK's general services: native alerts and toasts, rating, the storage path and the
// gallery, mail, news and device facts. Off a phone every call does nothing and answers false, 0
// or "".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class InternalSDKManagerScript {
public:
    // Tells the SDK which object receives its by-name replies.
    void setGameObjectNameForInternal(const std::string& gameObjectName);
    // A native alert showing `message`.
    void popAlertDialog(const std::string& message);
    // A short toast showing `message`.
    void makeToast(const std::string& message);
    // The platform's rating screen for the app.
    void rateUs();
    // Asks the gallery to list the file.
    void refreshDCIM(const std::string& sFileDir);
    // The root of the external storage ("" when none).
    std::string getSDCardPath();
    // Saves the picture into the album folder `dir`; the result is not reported. `dataLength` is not used.
    void saveToAlbum(const std::vector<uint8_t>& imageBytes, int dataLength, const std::string& dir);
    void sendEmail(const std::string& subject, const std::string& body);
    void sendEmailAndFilePic(const std::string& subject, const std::string& message, const std::string& fileName);
    void showMoreGames();
    void doNewsBlast();
    bool checkNetworkAvailable();
    bool isTablet();
    float densityScale();
    int listAssetFiles(const std::string& path);
    void endSession();

    // The reply object's name given last.
    const std::string& gameObjectName() const { return m_gameObjectName; }

private:
    std::string m_gameObjectName;
};
