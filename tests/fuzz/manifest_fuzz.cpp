// The asset manifests' reader (assets/manifests/*.txt) and the check that no two entries write
// the same file; what it accepts names only paths that stay inside their folders.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/assetgen/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    assetgen::Manifest m;
    std::vector<assetgen::ManifestError> errors;
    assetgen::ParseManifest(text, "fuzz.txt", m, errors);
    assetgen::CheckDistinctOutputs(m, errors);
    auto check = [](const std::vector<std::string>& outputs) {
        for (const std::string& out : outputs)
            if (!assetgen::IsSafeRelativePath(out)) __builtin_trap();
    };
    for (const auto& e : m.pictures) check(assetgen::OutputsOf(e));
    for (const auto& e : m.sheets) check(assetgen::OutputsOf(e));
    for (const auto& e : m.sounds) check(assetgen::OutputsOf(e));
    for (const auto& e : m.voices) check(assetgen::OutputsOf(e));
    return 0;
}
