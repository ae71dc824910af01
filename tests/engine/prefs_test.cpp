#include "test_fixture.h"

#include "engine/data/prefs.h"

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

}  // namespace
