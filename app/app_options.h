// Command line of the game.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
    bool headless = false;
    bool drawEveryFrame = false;  // headless: draw every frame, not only those looked at
    int frames = -1;        // stop after this many frames (-1: run until quit)
    double seconds = -1;    // stop after this much game-clock time
    std::string scene;      // start in this scene instead of the first of the build list
    std::string templatePath;  // show this template alone (with --screenshot)
    std::string dataDir;    // the user's data folder
    std::string assetsDir;  // hand-made designer data
    std::string generatedDir;  // generated pictures, sounds and voices
    std::string screenshot; // write a PNG of the last frame here
    int width = 1024;       // window or offscreen size in pixels
    int height = 768;
    bool autoplay = false;  // let the playthrough bot play
    bool deviceSim = false;  // run on a simulated Android device with its SDK and adverts
    bool help = false;
};

// Parses the arguments; on a bad argument returns nothing and fills `error`.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();

}  // namespace app
