// assetgen --assets <assets folder> --out <generated folder> [--font <ttf>] [--espeak <program>]
//
// Writes the placeholder pictures, sounds and voices of the manifests and the scripts; run by the
// build before the game and the tests. Exits 1 when a manifest is wrong or a file cannot be written.
#include <cstdio>
#include <cstring>
#include <string>

#include "scripts/assetgen/generator.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: assetgen --assets DIR --out DIR [--font FILE] [--espeak PROGRAM] [--jobs N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    assetgen::GeneratorOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        std::string value = argv[++i];
        if (arg == "--assets") options.assetsDir = value;
        else if (arg == "--out") options.outDir = value;
        else if (arg == "--font") options.font = value;
        else if (arg == "--espeak") options.espeak = value;
        else if (arg == "--jobs") options.parallelVoices = std::max(1, std::atoi(value.c_str()));
        else return Usage();
    }
    if (options.assetsDir.empty() || options.outDir.empty()) return Usage();

    assetgen::GeneratorReport report = assetgen::Generate(options);
    for (const std::string& w : report.warnings) std::fprintf(stderr, "assetgen: warning: %s\n", w.c_str());
    for (const std::string& e : report.errors) std::fprintf(stderr, "assetgen: error: %s\n", e.c_str());
    if (!report.ok()) return 1;
    if (report.written > 0 || report.removed > 0)
        std::printf("assetgen: %d made (%d voices), %d up to date, %d removed\n", report.written, report.voices,
                    report.upToDate, report.removed);
    return 0;
}
