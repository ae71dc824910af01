#include "engine/data/prefs.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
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
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            ::close(fd);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}
}  // namespace

Prefs::Prefs(fs::path dataDir) : m_file(dataDir.empty() ? fs::path() : dataDir / kFileName) { Reload(); }

Prefs& Prefs::Current() { return Of(Engine::Current()); }

Prefs& Prefs::Of(Engine& engine) { return engine.RequireService<Prefs>(); }

void Prefs::Reload() {
    m_values.clear();
    if (m_file.empty()) return;
    std::error_code ec;
    if (!fs::exists(m_file, ec)) return;
    auto text = ReadWholeFile(m_file);
    bool ok = false;
    if (text) {
        nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object()) {
            ok = true;
            for (auto& [key, v] : j.items()) {
                if (v.is_number_integer()) m_values[key] = v.get<int>();
                else if (v.is_number()) m_values[key] = v.get<float>();
                else if (v.is_string()) m_values[key] = v.get<std::string>();
            }
        }
    }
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
        std::visit([&slot](auto& x) { slot = x; }, v);
    }
    std::error_code ec;
    fs::create_directories(m_file.parent_path(), ec);
    fs::path tmp = m_file;
    tmp += ".tmp";
    if (!WriteDurably(tmp, j.dump(2))) {
        Log::Error("Cannot write preferences to " + tmp.string());
        return false;
    }
    fs::rename(tmp, m_file, ec);
    if (ec) {
        Log::Error("Cannot replace preferences file " + m_file.string() + ": " + ec.message());
        return false;
    }
    return true;
}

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

void Prefs::SetInt(std::string_view key, int value) { Current().m_values.insert_or_assign(std::string(key), value); }
void Prefs::SetFloat(std::string_view key, float value) { Current().m_values.insert_or_assign(std::string(key), value); }
void Prefs::SetString(std::string_view key, std::string_view value) {
    Current().m_values.insert_or_assign(std::string(key), std::string(value));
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
