// The CSV decoder of the dialogue and chat tables, and the voice-line reader of the asset
// generator built on it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/csv.h"
#include "scripts/assetgen/scripts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CSV::Rows rows = CSV::Decode(text);
    // Fields only ever lose separators and quotes.
    size_t kept = 0;
    for (const auto& row : rows)
        for (const auto& field : row) kept += field.size();
    if (kept > size) __builtin_trap();

    std::vector<assetgen::VoiceLine> lines;
    std::vector<std::string> warnings;
    assetgen::CollectVoiceLines(text, "Fuzz.csv", true, lines, warnings);
    for (const auto& line : lines) assetgen::SpokenText(line.text);
    return 0;
}
