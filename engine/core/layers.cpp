/*
 * Maps layer numbers 0 to 31 to names and builds bit masks from names. All lookups and renames
 * share one table that is filled with the built-in names on first use; an empty entry means the
 * layer has no name.
 */
#include "engine/core/layers.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, LayerMask::kCount>& Names() {
    static std::array<std::string, LayerMask::kCount> names = [] {
        std::array<std::string, LayerMask::kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

// Unnamed layers are skipped, so an empty name gives -1 rather than layer 3. With duplicate names
// the lowest number wins.
int LayerMask::NameToLayer(std::string_view name) {
    const auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[layer];
}

// Sets one bit per known name and skips unknown ones: "Water" and "UI" give 16 | 32 = 48.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto name : names) {
        int l = NameToLayer(name);
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) return;
    Names()[layer] = std::move(name);
}

}  // namespace engine
