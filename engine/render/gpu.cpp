/*
 * Owns the process's one SDL window and OpenGL ES context, and offers helpers that build shader
 * programs and delete GL objects. Open creates the device on first use, falling back from a window
 * to an offscreen surface, and later calls return the same one until Close. Each successful Init
 * takes a new generation number. Owners of GL names keep that number and pass it to the Delete
 * functions, which call GL only while IsLive finds the same device still open.
 */
#include "engine/render/gpu.h"

#include <SDL2/SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#define GAME_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a compiler without __has_feature could not parse the call in the
// #elif line itself.
#define GAME_LEAK_CHECKED 1
#endif
#endif
#if defined(GAME_LEAK_CHECKED)
#include <dlfcn.h>
#include <link.h>
#endif

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/log.h"

namespace engine::gpu {

namespace {

// The process's one device; GL contexts are process-wide by nature. The holder is never destroyed,
// so GL objects freed during static destruction still find it.
std::unique_ptr<Device>& Slot() {
    static auto* device = new std::unique_ptr<Device>();
    return *device;
}

// Set at exit, before the GL libraries tear themselves down: from then on no GL call is made.
bool& Exiting() {
    static bool exiting = false;
    return exiting;
}

// Counts up across devices and is never reset, so a reopened device does not share a number with a
// closed one.
uint32_t& GenerationCounter() {
    static uint32_t counter = 0;
    return counter;
}

std::string GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    // glGetString returns null on an error, which a std::string must not be built from.
    return s ? reinterpret_cast<const char*>(s) : "";
}

bool InitVideo(bool offscreenDriver) {
    // The hint is read when the video subsystem starts, so it has to be set before that and has no
    // effect on a driver already running.
    if (offscreenDriver) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    Log::Warning(std::string("Video could not start: ") + SDL_GetError());
    return false;
}

// Under the leak checker: keeps every library loaded so far (the GL driver's among them) to the
// end of the process, so that what the driver keeps for the life of the process is named by its
// library at the check at exit (where a program can leave it out), not lost to an unloaded one.
void KeepGraphicsLibrariesLoaded() {
#if defined(GAME_LEAK_CHECKED)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // RTLD_NOLOAD finds the library without loading it again, and RTLD_NODELETE pins it.
            // The main program is listed with an empty name and skipped; returning 0 continues the
            // walk.
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

GLuint CompileStage(const std::string& name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length includes the closing null and may be 0 when there is no log; one
        // character is the least, so data() has room.
        std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        Log::Error("Shader '" + name + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   ") does not compile: " + text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Device* Device::Open(SurfaceKind kind, int width, int height) {
    auto& slot = Slot();
    // An open device is returned as it is, whatever kind and size are asked for.
    if (slot) return slot.get();
    auto device = std::unique_ptr<Device>(new Device());
    bool ok = device->Init(kind, width, height, kind == SurfaceKind::Offscreen);
    if (!ok && kind == SurfaceKind::Window) {
        Log::Warning("No window could be opened; drawing offscreen instead");
        // SDL picks its video driver only at start, so the subsystem is shut down to let the
        // second Init choose the offscreen one. The failed device holds no window or context by
        // then, since Init cleans up after itself.
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        device = std::unique_ptr<Device>(new Device());
        ok = device->Init(SurfaceKind::Offscreen, width, height, true);
    }
    if (!ok) {
        Log::Error("No OpenGL ES 3.0 context could be made; nothing will be drawn");
        return nullptr;
    }
    slot = std::move(device);
    // Exit handlers run in reverse order of registration, so one added after the driver was loaded
    // runs before those the driver added while loading. The static registers it once, however
    // often a device is opened.
    static const bool registered = std::atexit([] { Exiting() = true; }) == 0;
    (void)registered;
    return slot.get();
}

Device* Device::Get() { return Slot().get(); }

void Device::Close() { Slot().reset(); }

// Tells whether GL names made under `generation` can still be used. If a device of generation 1 is
// closed and another opened as 2, names from 1 fail here; deleting them could hit unrelated
// objects that were given the same numbers. Zero, meaning no device, never matches.
bool Device::IsLive(uint32_t generation) {
    if (Exiting()) return false;
    Device* d = Get();
    return generation != 0 && d && d->m_generation == generation;
}

bool Device::Init(SurfaceKind kind, int width, int height, bool offscreenDriver) {
    if (!InitVideo(offscreenDriver)) return false;
    // Context attributes apply to windows and contexts made afterwards, so they all come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);  // drawing in depth (see render_system.h)
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (kind == SurfaceKind::Window) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;  // window points are pixels
    else flags |= SDL_WINDOW_HIDDEN;
    m_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!m_window) {
        Log::Warning(std::string("The window could not be made: ") + SDL_GetError());
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        Log::Warning(std::string("The GL context could not be made: ") + SDL_GetError());
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return false;
    }
    // The swap interval and the GL strings below need a current context.
    SDL_GL_MakeCurrent(m_window, m_context);
    // Offscreen there is no display to wait for, so swaps do not block; SetVSync leaves that
    // unchanged.
    SDL_GL_SetSwapInterval(kind == SurfaceKind::Window ? 1 : 0);
    m_kind = kind;
    m_generation = ++GenerationCounter();
    m_info.version = GlString(GL_VERSION);
    m_info.renderer = GlString(GL_RENDERER);
    Log::Info("Graphics: " + m_info.version + " on " + m_info.renderer);
    // Called only now because creating the context is what loads the driver's libraries.
    KeepGraphicsLibrariesLoaded();
    return true;
}

Device::~Device() {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    m_generation = 0;
}

void Device::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(m_window, &width, &height);
}

void Device::SetTitle(const std::string& title) { SDL_SetWindowTitle(m_window, title.c_str()); }

void Device::SetVSync(bool on) {
    if (m_kind == SurfaceKind::Window) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Device::Swap() { SDL_GL_SwapWindow(m_window); }

bool Device::ResizeOffscreen(int width, int height) {
    if (m_kind != SurfaceKind::Offscreen || width <= 0 || height <= 0) return false;
    int w = 0, h = 0;
    DrawableSize(w, h);
    if (w == width && h == height) return true;
    // The offscreen driver's surface keeps the size it was made with: a new one takes its place.
    SDL_Window* fresh = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // GL objects belong to the context and not to the window, so textures, buffers and programs
    // survive the move. The old window goes only after the new one is current; on failure the
    // context returns to it and the size stays.
    if (!fresh || SDL_GL_MakeCurrent(fresh, m_context) != 0) {
        Log::Warning(std::string("The offscreen surface keeps its size: ") + SDL_GetError());
        if (fresh) SDL_DestroyWindow(fresh);
        SDL_GL_MakeCurrent(m_window, m_context);
        return false;
    }
    SDL_DestroyWindow(m_window);
    m_window = fresh;
    return true;
}

// The name is zeroed even when GL is not called, so a second call does nothing. The two functions
// below work the same way.
void DeleteTexture(GLuint& name, uint32_t generation) {
    if (name && Device::IsLive(generation)) glDeleteTextures(1, &name);
    name = 0;
}

void DeleteFramebuffer(GLuint& name, uint32_t generation) {
    if (name && Device::IsLive(generation)) glDeleteFramebuffers(1, &name);
    name = 0;
}

void DeleteProgram(GLuint& name, uint32_t generation) {
    if (name && Device::IsLive(generation)) glDeleteProgram(name);
    name = 0;
}

GLuint BuildProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = CompileStage(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = CompileStage(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this test, so the errors of both are logged in one go. A
    // stage that did compile is released here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations take effect at link time, so they are bound before it. They must match the
    // attribute numbers DrawDevice sets its pointers with: 0 position, 1 texture coordinates, 2
    // colour.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_uv");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    // Attached shaders are only marked for deletion and go with the program, so this is right
    // whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, text.data());
        Log::Error("Shader '" + name + "' does not link: " + text);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace engine::gpu
