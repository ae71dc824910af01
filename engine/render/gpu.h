// The GL device: one SDL window (real or on the offscreen video driver) with an OpenGL ES 3.0
// context for the whole process, and the few GL helpers the drawing code shares.
//
// The device outlives engines: tests make many engines in one program and share one context.
// GL objects remember the device generation they were made in and are only deleted while that
// same context is alive.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>

struct SDL_Window;

namespace engine::gpu {

enum class SurfaceKind { Offscreen, Window };

struct DeviceInfo {
    std::string version;
    std::string renderer;
};

class Device {
public:
    // Opens the process's device (or returns the one already open); nothing when no GL context can
    // be made (the error is logged). A window request on a machine without a display falls back to
    // the offscreen driver.
    static Device* Open(SurfaceKind kind, int width, int height);
    // The open device, or nothing.
    static Device* Get();
    // Closes the window and the context (at shutdown).
    static void Close();
    // Whether a GL object made in `generation` may still be used or deleted.
    static bool IsLive(uint32_t generation);

    uint32_t generation() const { return m_generation; }
    SurfaceKind kind() const { return m_kind; }
    SDL_Window* window() const { return m_window; }
    const DeviceInfo& info() const { return m_info; }
    // The drawable size of the window or offscreen surface, in pixels.
    void DrawableSize(int& width, int& height) const;
    void SetTitle(const std::string& title);
    // In a window, whether the swap waits for the display's refresh (on by default).
    void SetVSync(bool on);
    void Swap();
    // An offscreen surface of another size for the same context (an engine of the process that asks
    // for a new size draws into all of it); false, with the old surface kept, when none can be made.
    bool ResizeOffscreen(int width, int height);

    ~Device();

private:
    Device() = default;
    bool Init(SurfaceKind kind, int width, int height, bool tryOffscreenDriver);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    SurfaceKind m_kind = SurfaceKind::Offscreen;
    uint32_t m_generation = 0;
    DeviceInfo m_info;
};

// Deletes GL objects when their context is still alive; no-ops otherwise.
void DeleteTexture(GLuint& name, uint32_t generation);
void DeleteFramebuffer(GLuint& name, uint32_t generation);
void DeleteProgram(GLuint& name, uint32_t generation);

// Compiles and links a program; 0 (and the log written) on failure.
GLuint BuildProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);

}  // namespace engine::gpu
