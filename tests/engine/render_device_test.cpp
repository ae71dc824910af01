// The shared GL device of the test program.
//
// Under the leak checker the GL driver keeps a few allocations for the life of the process; they
// are left out of the check.
#include "tests/engine/render_fixture.h"

#include "engine/render/gpu.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <SDL2/SDL.h>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libglapi.so\n";
}

namespace {
// Keeps every graphics library loaded to the end, so the leak check at exit can name (and leave
// out) the driver's allocations and finds no thread data of unloaded libraries.
struct KeepGraphicsLibrariesLoaded : ::testing::Environment {
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (!engine::gpu::Device::Open(engine::gpu::SurfaceKind::Offscreen, 1024, 768)) return;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                return 0;
            },
            nullptr);
    }
};
const auto* const kKeepLoaded = ::testing::AddGlobalTestEnvironment(new KeepGraphicsLibrariesLoaded);
}  // namespace
#endif

namespace enginetest {
namespace {

TEST_F(RenderTest, DeviceIsOpenGlEsThreeAndSharedByEngines) {
    auto* device = engine::gpu::Device::Get();
    ASSERT_TRUE(device);
    EXPECT_NE(device->info().version.find("OpenGL ES 3"), std::string::npos) << device->info().version;
    int w = 0, h = 0;
    device->DrawableSize(w, h);
    EXPECT_EQ(w, engine::Screen::width());
    EXPECT_EQ(h, engine::Screen::height());
    // A second engine drawing offscreen reuses the same context.
    uint32_t generation = device->generation();
    {
        engine::Engine other(Options());
        engine::InstallEngineSystems(other);
        EXPECT_EQ(engine::gpu::Device::Get()->generation(), generation);
    }
    EXPECT_TRUE(engine::gpu::Device::IsLive(generation));
    // One that asks for another size draws into all of it, on the same context.
    {
        auto o = Options();
        o.screenWidth = 800;
        o.screenHeight = 1000;
        engine::Engine other(o);
        engine::InstallEngineSystems(other);
        EXPECT_EQ(engine::gpu::Device::Get()->generation(), generation);
        engine::gpu::Device::Get()->DrawableSize(w, h);
        EXPECT_EQ(w, 800);
        EXPECT_EQ(h, 1000);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char corner[4] = {};
        glReadPixels(799, 999, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
        EXPECT_EQ(corner[0], 255) << "the far corner is on the surface";
    }
}

}  // namespace
}  // namespace enginetest
