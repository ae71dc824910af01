// The store rating flow of the maker's SDK.
#pragma once

#include <string>

class RateToolScript {
public:
    void SetGameObjectNameForRT(const std::string& gameObjectName);
    // Opens the rating flow; the arguments are not passed on.
    void RateForID(const std::string& id, const std::string& alterMessage);
    // Whether the player went to rate the game (false off a phone).
    bool HasRated();
    void OpenUrl(const std::string& url);
};
