// The designer's layer names (layers 8 to 31; 0 to 7 are the engine's own), read from the
// settings file beside the scenes folder, <assets>/Settings/layers.json:
//
//   { "layers": [ { "layer": 8, "name": "ScreenShot" } ] }
#pragma once

#include <filesystem>

namespace engine {

constexpr int kFirstDesignerLayer = 8;

// The settings file that belongs to a scenes folder.
std::filesystem::path LayerSettingsFile(const std::filesystem::path& scenesDir);

// Forgets the designer's names (so each engine starts from its own settings).
void ForgetDesignerLayers();

// Forgets the designer's names, then names the layers the file lists. A missing file is logged
// as a warning, a damaged file or entry as an error (the entry is skipped). Returns whether the
// whole file was read cleanly.
bool LoadLayerSettings(const std::filesystem::path& file);

}  // namespace engine
