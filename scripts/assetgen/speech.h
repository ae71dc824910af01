// Spoken voice lines: espeak-ng run directly (an argument vector, the text on its standard
// input; no shell ever sees the text), a few at a time.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

struct SpeechSettings {
    std::string voice = "en-us+f3";  // a clear, friendly voice
    int wordsPerMinute = 140;
    int pitch = 60;
    std::string Describe() const;
};

struct SpeechJob {
    std::string text;
    std::filesystem::path wavFile;
};

// An executable of that name on PATH; empty when there is none.
std::filesystem::path FindProgram(std::string_view name);

bool IsExecutable(const std::filesystem::path& file);

// Speaks every job into its WAV file, `parallel` programs at once. Returns per job whether the
// program succeeded and wrote a WAV file; failures add a warning.
std::vector<bool> Speak(const std::filesystem::path& program, const SpeechSettings& settings,
                        const std::vector<SpeechJob>& jobs, int parallel, std::vector<std::string>& warnings);

}  // namespace assetgen
