// The preferences store: integers, floats and strings by key, saved to a JSON file in the user's
// data folder. Save writes atomically (temporary file, flush, rename, flush of the folder); a
// damaged file is kept aside under another name, logged, and the defaults apply. Keys and texts are
// UTF-8 (bytes that are not are replaced by U+FFFD when set, with a warning); a float that is not
// finite is written {"float": "Infinity"} ("-Infinity", "NaN"); a number in the file that its kind
// cannot hold is logged and its key's default applies.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/service.h"

namespace engine {

class Engine;

class Prefs : public Service {
public:
    explicit Prefs(std::filesystem::path dataDir);

    // ---- game-facing, on the current engine ----
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();

    // ---- engine side ----
    static Prefs& Current();
    static Prefs& Of(Engine& engine);
    const std::filesystem::path& file() const { return m_file; }
    // Writes the file; returns false (and logs) when it could not be written.
    bool SaveNow();
    void Reload();

    using Value = std::variant<int, float, std::string>;
    const std::map<std::string, Value, std::less<>>& values() const { return m_values; }

private:
    std::filesystem::path m_file;
    std::map<std::string, Value, std::less<>> m_values;
};

}  // namespace engine
