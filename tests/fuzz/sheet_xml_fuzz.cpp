// The sprite-sheet descriptions ("TextureAtlas" XML beside a streaming-asset picture): the input is
// a description, cut from a small picture; a description that is refused says why.
#include <cstdint>
#include <memory>
#include <string>

#include "core/res_manager.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetQuiet(true), true);
    (void)quiet;
    static const auto picture = std::make_shared<engine::Texture2D>(64, 32);
    std::string why;
    auto sprites = ResManager::CutSheet(std::string(reinterpret_cast<const char*>(data), size), picture,
                                        engine::SpriteMeshType::FullRect, why);
    if (!sprites && why.empty()) __builtin_trap();
    if (sprites)
        for (const auto& [name, sprite] : *sprites) {
            engine::Rect r = sprite->rect();
            if (r.x < 0 || r.y < 0 || r.xMax() > 64 || r.yMax() > 32) __builtin_trap();
        }
    return 0;
}
