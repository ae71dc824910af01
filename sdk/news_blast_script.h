// The maker's SDK's news view.
#pragma once

#include <string>

class NewsBlastScript {
public:
    void SetGameObjectNameForNB(const std::string& gameObjectName);
    // Asks the SDK to show its news; the argument is not passed on.
    void StartNews(bool isDebugMode);
    void CancelShowNewsBlast();
};
