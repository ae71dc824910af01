// Sorting layers: named bands of drawing order. Each has an id (stable, stored by renderers), a
// name and a value (its place in the order; lower draws first). "Default" has id 0 and value 0.
// The designer's layers come from the settings file assets/Settings/sorting_layers.json:
//   { "layers": [ { "name": "Background", "id": 1 }, { "name": "Default", "id": 0 }, ... ] }
// in drawing order; "Default" keeps id 0 and is added first when the file leaves it out.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayer {
public:
    struct Layer {
        std::string name;
        int id = 0;
    };

    // Unknown names give id 0 (an error is logged); unknown ids give "" and value 0.
    static int NameToID(std::string_view name);
    static std::string IDToName(int id);
    static bool IsValid(int id);
    static int GetLayerValueFromID(int id);
    static int GetLayerValueFromName(std::string_view name);
    static std::vector<Layer> layers();

    // Replaces the table (in drawing order); "Default" is kept.
    static void SetLayers(std::vector<Layer> layers);
    // Reads the settings file; keeps the table as it is (and logs) when the file is damaged.
    // A missing file is no error: only "Default" exists then.
    static bool LoadSettings(const std::filesystem::path& file);
};

}  // namespace engine
