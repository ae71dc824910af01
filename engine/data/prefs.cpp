/*
 * Keeps typed values in memory by key and carries them to and from one JSON file. The constructor
 * calls Reload, the static getters and setters then work on the map of the current engine's Prefs,
 * and changes reach the disk only through Save or SaveNow. The JSON form preserves a value's kind:
 * whole numbers come back as int, numbers with a decimal point or exponent as float. An empty path
 * means a store that lives in memory only.
 */
#include "engine/data/prefs.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/resources.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
constexpr const char* kFileName = "prefs.json";

// Writes bytes to a file and flushes them to the disk.
bool WriteDurably(const fs::path& file, const std::string& data) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t written = 0;
    // write may take fewer bytes than asked: if 4096 of 10000 are taken, the next turn starts at
    // offset 4096 and asks for 5904.
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even when fsync
    // failed; either failure makes the result false.
    return ::close(fd) == 0 && ok;
}

// Flushes a folder's entries (a rename in it) to the disk.
bool SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// The text as the file can hold it: what is not UTF-8 becomes U+FFFD (by the JSON library's own
// rules, the ones it writes by).
std::string AsUtf8(std::string_view text) {
    using nlohmann::json;
    // dump replaces invalid bytes while it writes the text as a JSON string, and parse undoes the
    // quotes and escapes, so valid text comes back unchanged.
    return json::parse(json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace)).get<std::string>();
}

// A key or text to store: made UTF-8, with a warning when it was not.
std::string Storable(std::string_view text, std::string_view key, const char* what) {
    std::string utf8 = AsUtf8(text);
    if (utf8 != text)
        Log::Warning("Preferences: the " + std::string(what) + " of '" + AsUtf8(key) +
                     "' is not UTF-8; what is not was replaced by U+FFFD");
    return utf8;
}

// Floats that JSON numbers cannot hold (infinities, not-a-number) are written {"float": "Infinity"}.
nlohmann::json FloatValue(float f) {
    // A finite float is written with a decimal point or exponent (2 becomes 2.0), which lets
    // ReadValue tell it from an int.
    if (std::isfinite(f)) return f;
    return {{"float", std::isnan(f) ? "NaN" : f > 0 ? "Infinity" : "-Infinity"}};
}

std::optional<float> NonFiniteFloat(const nlohmann::json& v) {
    if (!v.is_object() || v.size() != 1 || !v.contains("float") || !v["float"].is_string()) return std::nullopt;
    const std::string& s = v["float"].get_ref<const std::string&>();
    if (s == "Infinity") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    return std::nullopt;
}
// One value of the file into the store; a number the store cannot hold is an error, and the key's
// default applies.
void ReadValue(std::map<std::string, Prefs::Value, std::less<>>& values, const fs::path& file, const std::string& key,
               const nlohmann::json& v) {
    auto outOfRange = [&] {
        Log::Error("Preferences file " + file.string() + ": '" + key + "' is out of range (" + v.dump() +
                   "); its default applies");
    };
    // A value that fits no branch, such as true, null or a list, is skipped without a log entry
    // and is gone from the file after the next save.
    if (v.is_number_unsigned()) {
        // The parser gives non-negative whole numbers as unsigned, so this branch covers 0 and up:
        // 2147483647 is kept, 2147483648 is refused.
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) return outOfRange();
        values[key] = static_cast<int>(v.get<uint64_t>());
    } else if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return outOfRange();
        values[key] = static_cast<int>(i);
    } else if (v.is_number()) {
        double d = v.get<double>();
        // Tested as a double, since converting a value beyond the float range is undefined: 1e39
        // is refused, while 0.1 is just rounded to a float.
        if (std::fabs(d) > std::numeric_limits<float>::max()) return outOfRange();
        values[key] = static_cast<float>(d);
    } else if (v.is_string()) {
        values[key] = v.get<std::string>();
    } else if (auto f = NonFiniteFloat(v)) {
        values[key] = *f;
    }
}

}  // namespace

Prefs::Prefs(fs::path dataDir) : m_file(dataDir.empty() ? fs::path() : dataDir / kFileName) { Reload(); }

Prefs& Prefs::Current() { return Of(Engine::Current()); }

Prefs& Prefs::Of(Engine& engine) { return engine.RequireService<Prefs>(); }

void Prefs::Reload() {
    m_values.clear();
    // An empty path or a missing file leaves an empty store, without an error.
    if (m_file.empty()) return;
    std::error_code ec;
    if (!fs::exists(m_file, ec)) return;
    auto text = ReadWholeFile(m_file);
    bool ok = false;
    if (text) {
        nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object()) {
            ok = true;
            for (auto& [key, v] : j.items()) ReadValue(m_values, m_file, key, v);
        }
    }
    // Reached for a file that could not be read, a syntax error (parse then gives a discarded
    // value) and JSON that is no object. The rename moves the contents out of the way of the next
    // SaveNow, which would replace them.
    if (!ok) {
        m_values.clear();
        auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
        fs::path aside = m_file;
        aside += ".damaged-" + std::to_string(stamp);
        fs::rename(m_file, aside, ec);
        Log::Error("Preferences file " + m_file.string() + " is damaged; kept as " + aside.filename().string() +
                   ", using defaults");
    }
}

bool Prefs::SaveNow() {
    if (m_file.empty()) return true;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, v] : m_values) {
        nlohmann::json& slot = j[key];  // clang before 16 lets no lambda capture a structured binding
        std::visit([&slot](auto& x) {
            // Non-finite floats need their object form, because the JSON library would write them
            // as null.
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, float>) slot = FloatValue(x);
            else slot = x;
        }, v);
    }
    std::error_code ec;
    fs::create_directories(m_file.parent_path(), ec);
    fs::path tmp = m_file;
    tmp += ".tmp";
    // The new text is flushed before the rename, so an interrupted save leaves the old file in
    // place under the real name.
    if (!WriteDurably(tmp, j.dump(2))) {
        Log::Error("Cannot write preferences to " + tmp.string());
        return false;
    }
    fs::rename(tmp, m_file, ec);
    if (ec) {
        Log::Error("Cannot replace preferences file " + m_file.string() + ": " + ec.message());
        return false;
    }
    // The rename itself lasts only once the folder is on the disk too.
    if (!SyncFolder(m_file.parent_path())) {
        Log::Error("Cannot flush the folder of " + m_file.string() + " to the disk; the last save may be lost");
        return false;
    }
    return true;
}

// The kind must match the stored one, with no conversion: after SetFloat("x", 2), GetInt("x", 7)
// returns 7. GetFloat and GetString work alike.
int Prefs::GetInt(std::string_view key, int defaultValue) {
    auto& v = Current().m_values;
    auto it = v.find(key);
    if (it == v.end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    auto& v = Current().m_values;
    auto it = v.find(key);
    if (it == v.end()) return defaultValue;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto& v = Current().m_values;
    auto it = v.find(key);
    if (it == v.end()) return std::string(defaultValue);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(defaultValue);
}

// insert_or_assign replaces value and kind together, so SetInt on a key that held a string makes
// it an int.
void Prefs::SetInt(std::string_view key, int value) { Current().m_values.insert_or_assign(Storable(key, key, "key"), value); }
void Prefs::SetFloat(std::string_view key, float value) {
    Current().m_values.insert_or_assign(Storable(key, key, "key"), value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Current().m_values.insert_or_assign(Storable(key, key, "key"), Storable(value, key, "text"));
}
bool Prefs::HasKey(std::string_view key) { return Current().m_values.contains(key); }
void Prefs::DeleteKey(std::string_view key) {
    auto& v = Current().m_values;
    auto it = v.find(key);
    if (it != v.end()) v.erase(it);
}
void Prefs::DeleteAll() { Current().m_values.clear(); }
void Prefs::Save() { Current().SaveNow(); }

}  // namespace engine
