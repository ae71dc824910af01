/*
 * Turns the command line into options and runs the app, keeping exit status 2 for bad arguments,
 * apart from the run's own 0 or 1.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_app.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), app::UsageText().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", app::UsageText().c_str());
        return 0;
    }
    return app::Run(*options);
}
