/*
 * Checks stored preferences through their real file: set, save, reload, then compare, with
 * damaged, half-written and out-of-range files among the cases. The program's own fsync and rename
 * stand in front of the C library's, note folder flushes and renames in FileEvents and pass each
 * call on. The tests call E() before they touch Prefs, and those that need a prepared prefs.json
 * write it before E().
 */
#include "test_fixture.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "engine/data/prefs.h"

// The renames and the folder flushes of this program, in order, as the system sees them: a save
// must flush the folder after its rename, or a power cut can still lose it.
namespace {
// The list is built on first use, so a rename during static initialisation already finds it.
std::vector<std::string>& FileEvents() {
    static std::vector<std::string> events;
    return events;
}
// Linux shows an open descriptor as a link under /proc/self/fd. readlink writes no terminating
// zero, so the string is cut by n; a failure gives an empty string.
std::string PathOfDescriptor(int fd) {
    char buffer[4096];
    ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}
}  // namespace

extern "C" int fsync(int fd) {
    // RTLD_NEXT finds the next definition after this one, looked up once. Calling fsync by name
    // here would recurse without end.
    static auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) FileEvents().push_back("flush folder " + PathOfDescriptor(fd));
    return real(fd);
}

// The event is noted before the real call, so it is listed even when the rename fails. The
// noexcept matches glibc's own declaration.
extern "C" int rename(const char* from, const char* to) noexcept {
    static auto real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
    FileEvents().push_back(std::string("rename to ") + to);
    return real(from, to);
}

namespace {
using namespace engine;
using enginetest::EngineTest;
namespace fs = std::filesystem;

class PrefsTest : public EngineTest {};

TEST_F(PrefsTest, ValuesSurviveASaveAndDefaultsApplyOtherwise) {
    E();
    EXPECT_EQ(Prefs::GetInt("audio", 1), 1);
    Prefs::SetInt("audio", 0);
    Prefs::SetFloat("volume", 0.25f);
    Prefs::SetString("name", "Mira");
    Prefs::Save();
    // Set after the save, so the reload must drop it.
    Prefs::SetInt("unsaved", 5);
    engine::Prefs::Of(E()).Reload();
    EXPECT_EQ(Prefs::GetInt("audio", 1), 0);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("name"), "Mira");
    EXPECT_FALSE(Prefs::HasKey("unsaved"));
    EXPECT_EQ(Prefs::GetInt("name", 3), 3) << "a value of another kind reads as the default";
}

TEST_F(PrefsTest, AnInterruptedSaveLeavesThePreviousFileReadable) {
    E();
    Prefs::SetInt("UnlockMapLevel", 4);
    Prefs::Save();
    // A save that died after writing part of its temporary file.
    fs::path file = engine::Prefs::Of(E()).file();
    // concat appends to the whole name, giving prefs.json.tmp beside the real file. The text stops
    // inside a key, so it could not pass as valid JSON.
    std::ofstream(fs::path(file).concat(".tmp")) << "{\"UnlockMapLev";
    engine::Prefs::Of(E()).Reload();
    EXPECT_EQ(Prefs::GetInt("UnlockMapLevel", 1), 4);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PrefsTest, ADamagedFileIsKeptAsideAndTheDefaultsApply) {
    WriteFile("data/prefs.json", "{ not json");
    E();
    EXPECT_EQ(Prefs::GetInt("CurrentLv", 1), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "damaged"));
    bool aside = false;
    for (auto& entry : fs::directory_iterator(dir() / "data"))
        aside |= entry.path().filename().string().starts_with("prefs.json.damaged-");
    EXPECT_TRUE(aside);
    Prefs::SetInt("CurrentLv", 2);
    Prefs::Save();
    engine::Prefs::Of(E()).Reload();
    EXPECT_EQ(Prefs::GetInt("CurrentLv", 1), 2);
}

TEST_F(PrefsTest, ASaveFlushesTheFolderAfterItsRename) {
    E();
    Prefs::SetInt("CurrentLv", 2);
    // The list lives as long as the process, so events from engine start and earlier tests must go
    // first.
    FileEvents().clear();
    Prefs::Save();
    // canonical needs an existing file, so it comes after the save. It resolves links, as the
    // /proc path of the flushed folder does, while the rename is noted with the path as it was
    // passed.
    fs::path file = fs::canonical(Prefs::Of(E()).file());
    auto events = FileEvents();
    auto rename = std::find(events.begin(), events.end(), "rename to " + Prefs::Of(E()).file().string());
    ASSERT_NE(rename, events.end()) << ::testing::PrintToString(events);
    // The search starts at the rename, so a flush before it does not count.
    EXPECT_NE(std::find(rename, events.end(), "flush folder " + file.parent_path().string()), events.end())
        << ::testing::PrintToString(events);
}

TEST_F(PrefsTest, TextsThatAreNotUtf8AndFloatsThatAreNotFiniteAreSavedAndReadBack) {
    E();
    // The byte 0xff occurs nowhere in valid UTF-8. The escape ends at the r, which is no hex
    // digit.
    Prefs::SetString("PlayerName", "Mi\xffra");
    Prefs::SetInt("Lv\xfe", 3);
    Prefs::SetFloat("Far", std::numeric_limits<float>::infinity());
    Prefs::SetFloat("Near", -std::numeric_limits<float>::infinity());
    Prefs::SetFloat("Odd", std::numeric_limits<float>::quiet_NaN());
    Prefs::SetInt("CurrentLv", 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not UTF-8")) << log.Dump();
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Mi\xef\xbf\xbdra") << "the stray byte is U+FFFD at once";
    Prefs::Save();
    Prefs::Of(E()).Reload();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Mi\xef\xbf\xbdra");
    EXPECT_EQ(Prefs::GetInt("Lv\xef\xbf\xbd"), 3);
    EXPECT_EQ(Prefs::GetFloat("Far"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Prefs::GetFloat("Near"), -std::numeric_limits<float>::infinity());
    // NaN equals nothing, itself included, so isnan has to test it; the default of 0 shows that
    // the NaN was really stored.
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("Odd", 0)));
    EXPECT_EQ(Prefs::GetInt("CurrentLv"), 2);
}

TEST_F(PrefsTest, NumbersOutOfRangeInTheFileAreReportedAndTheirDefaultsApply) {
    // Each number lies just or far outside its type: cut to 32 bits, 4294967297 would read as 1,
    // -2147483649 as 2147483647 and 18446744073709551615 as -1, none of them the default 7. A
    // float ends near 3.4e38, below 1e39.
    WriteFile("data/prefs.json",
              R"({"Big": 4294967297, "Low": -2147483649, "Huge": 18446744073709551615, "Far": 1e39, "CurrentLv": 3})");
    E();
    EXPECT_EQ(Prefs::GetInt("Big", 7), 7);
    EXPECT_EQ(Prefs::GetInt("Low", 7), 7);
    EXPECT_EQ(Prefs::GetInt("Huge", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("Far", 0.5f), 0.5f);
    EXPECT_EQ(Prefs::GetInt("CurrentLv", 1), 3) << "the other values still load";
    for (const char* key : {"'Big'", "'Low'", "'Huge'", "'Far'"})
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string(key) + " is out of range")) << key << log.Dump();
}

}  // namespace
