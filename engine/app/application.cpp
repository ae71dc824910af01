/*
 * Serves the static calls by fetching the Application service of the current engine and reading or
 * writing its fields, so each engine has its own platform, frame rate, quit flag and last address.
 * The setters here only store a value; Quit, too, returns at once and leaves stopping to whoever
 * reads the flag. OpenURL checks an address, records it, then may start a child process. Screen
 * holds no data and works on the size kept in Application.
 */
#include "engine/app/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"

extern char** environ;

namespace engine {

namespace {
// A web, store or mail address with no control character (nor DEL) anywhere: a line break would
// add mail headers or split a request, whatever the scheme.
bool IsSafeAddress(std::string_view url) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise be negative,
    // count as below 0x20 and be refused.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    auto scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) return url.starts_with("market:") || url.starts_with("mailto:");
    std::string scheme(url.substr(0, scheme_end));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https" || scheme == "market";
}

// The address as it may be written to the log: control characters shown as \xNN.
std::string Printable(std::string_view url) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : url) {
        auto b = static_cast<unsigned char>(c);
        // A line feed (0x0a) comes out as \x0a: high four bits first, then the low four.
        if (b < 0x20 || b == 0x7f) out += std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
        else out += c;
    }
    return out;
}
}  // namespace

Application::Application(Engine& engine)
    : m_screenWidth(engine.options().screenWidth), m_screenHeight(engine.options().screenHeight) {}

Application& Application::Current() { return Of(Engine::Current()); }

Application& Application::Of(Engine& engine) { return engine.RequireService<Application>(); }

Platform Application::platform() { return Current().m_platform; }
bool Application::isMobilePlatform() { return Current().m_platform != Platform::Desktop; }
int Application::targetFrameRate() { return Current().m_targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Current().m_targetFrameRate = fps; }
void Application::Quit() {
    Log::Info("Application quit requested");
    Current().m_quitRequested = true;
}
bool Application::isFocused() { return Current().m_focused; }

void Application::OpenURL(std::string_view url) {
    Application& app = Current();
    if (!IsSafeAddress(url)) {
        Log::Warning("Refusing to open the address '" + Printable(url) + "'");
        return;
    }
    // Recorded before the launch flag is tested, so lastOpenedUrl reports accepted addresses even
    // when no browser may start. A refused address leaves the earlier one in place.
    app.m_lastUrl = std::string(url);
    Log::Info("Opening " + app.m_lastUrl);
    if (!app.m_launchBrowser) return;
    // No shell: the address is one argument of xdg-open.
    std::string arg = app.m_lastUrl;
    char prog[] = "xdg-open";
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Cannot start xdg-open to open " + arg);
        return;
    }
    // The child must be waited for or it stays a zombie; a detached thread does so without
    // blocking the caller. It outlives this call, so pid is captured by value.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
}

std::string Application::persistentDataPath() { return Engine::Current().options().dataDir.generic_string(); }

std::string Application::streamingAssetsPath() { return Resources::Current().streamingAssetsPath(); }

int Screen::width() { return Application::Current().m_screenWidth; }
int Screen::height() { return Application::Current().m_screenHeight; }
void Screen::SetSize(int width, int height) {
    Application& app = Application::Current();
    app.m_screenWidth = width;
    app.m_screenHeight = height;
}
float Screen::dpi() { return 96.0f; }

}  // namespace engine
