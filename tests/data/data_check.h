// The check of the designer data: every scene loads and every object template instantiates,
// headless, without a single warning or error in the log.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace datacheck {

struct DataFolders {
    std::filesystem::path assets;     // Scenes/, Resources/, StreamingAssets/
    std::filesystem::path generated;  // the generated Resources/ and StreamingAssets/
    std::filesystem::path userData;   // preferences and pictures of the run
};

// Every scene file below Scenes/, by scene name ("Launch", "Levels/Level1").
std::vector<std::string> SceneNames(const std::filesystem::path& assets);
// Every "*.template.json" below Resources/, by resource path ("Prefabs/Loading").
std::vector<std::string> TemplatePaths(const std::filesystem::path& assets);

// The problems of the build list: names without a scene file, names listed twice, an empty list.
std::vector<std::string> CheckBuildList(const DataFolders& folders);
// The warnings and errors logged while the scene loads and runs its first frames (and is
// unloaded); empty when it is clean. Each names the file and what did not resolve.
std::vector<std::string> CheckScene(const DataFolders& folders, const std::string& sceneName);
// The same for one template instantiated alone in an empty scene.
std::vector<std::string> CheckTemplate(const DataFolders& folders, const std::string& resourcePath);
// Every generated sound and voice loads as a clip that has a length; the problems otherwise.
std::vector<std::string> CheckGeneratedSounds(const DataFolders& folders);

}  // namespace datacheck
