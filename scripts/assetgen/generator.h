// The generator: reads the manifests and the scripts, and writes into the generated folder every
// picture, sheet, sound and voice whose inputs changed since it was last made. Each output has a
// stamp (a hash of its inputs and of the generator's version) in <out>/.stamps; outputs whose
// entry is gone are removed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "scripts/assetgen/speech.h"

namespace assetgen {

// Bump when a change to the generator changes what it writes.
inline constexpr const char* kGeneratorVersion = "assetgen 2";

struct GeneratorOptions {
    std::filesystem::path assetsDir;  // holds manifests/ and Resources/ (the scripts)
    std::filesystem::path outDir;     // gets Resources/, StreamingAssets/ and .stamps/
    std::filesystem::path font;       // the label font; empty: the usual DejaVu Sans places
    std::filesystem::path espeak;     // empty: espeak-ng on PATH
    SpeechSettings speech;
    int parallelVoices = 4;
};

struct GeneratorReport {
    int written = 0;   // entries made now
    int upToDate = 0;  // entries whose stamp still held
    int removed = 0;   // files of entries that are gone
    int voices = 0;    // voice lines made now (spoken or neutral)
    // The manifests are wrong (then nothing is written) or a file could not be written.
    std::vector<std::string> errors;
    std::vector<std::string> warnings;  // made anyway, with a stand-in
    bool ok() const { return errors.empty(); }
};

GeneratorReport Generate(const GeneratorOptions& options);

}  // namespace assetgen
