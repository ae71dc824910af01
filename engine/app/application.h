// App services: platform kind, frame rate, quitting, opening an address, folders, screen size.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/service.h"

namespace engine {

class Engine;

enum class Platform { Desktop, Android, IPhone };

class Application : public Service {
public:
    // Takes the screen size of the engine's options.
    explicit Application(Engine& engine);

    // ---- game-facing, on the current engine ----
    static Platform platform();
    static bool isMobilePlatform();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static void Quit();
    // Opens a web or store address in the system's browser; other schemes are refused.
    static void OpenURL(std::string_view url);
    static std::string persistentDataPath();
    static std::string streamingAssetsPath();
    static bool isFocused();

    // ---- engine side ----
    static Application& Current();
    static Application& Of(Engine& engine);
    void SetPlatform(Platform p) { m_platform = p; }
    bool quitRequested() const { return m_quitRequested; }
    void SetFocused(bool focused) { m_focused = focused; }
    const std::string& lastOpenedUrl() const { return m_lastUrl; }
    // Whether OpenURL may start the system browser (off in tests and headless runs).
    void SetLaunchBrowser(bool launch) { m_launchBrowser = launch; }

private:
    Platform m_platform = Platform::Desktop;
    int m_targetFrameRate = -1;
    bool m_quitRequested = false;
    bool m_focused = true;
    bool m_launchBrowser = false;
    std::string m_lastUrl;
    int m_screenWidth = 1024;
    int m_screenHeight = 768;
    friend class Screen;
};

// The screen (window or offscreen surface) in pixels.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);  // the window layer reports its size here
    static float dpi();
};

}  // namespace engine
