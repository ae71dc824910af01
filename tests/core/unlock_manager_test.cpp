/*
 * Tests the stored progress: the unlocked map level, the current level, the count of completed
 * levels and the rating flag. The manager is reached through U, which calls E() first, and Reload
 * makes some checks compare with what was really written.
 */
#include "tests/engine/test_fixture.h"

#include "core/unlock_manager.h"
#include "engine/data/prefs.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

class UnlockManagerTest : public EngineTest {
protected:
    UnlockManager& U() {
        E();
        return UnlockManager::instance();
    }
};

TEST_F(UnlockManagerTest, FreshInstallDefaults) {
    UnlockManager& u = U();
    u.Init();
    EXPECT_EQ(UnlockManager::currentLv, 1);
    EXPECT_EQ(u.GetUnlockMapLevel(), 1);
    EXPECT_EQ(u.GetLvCompleteCount(), 0);
    EXPECT_FALSE(u.GetRateused());
    EXPECT_EQ(Prefs::GetInt("audio", 1), 1);
}

TEST_F(UnlockManagerTest, MapLevelOnlyRisesAndResetClearsBoth) {
    UnlockManager& u = U();
    Prefs::SetInt("UnlockMapLevel", 4);
    // 3 is below the stored 4 and is ignored; 5 is above it and is taken.
    u.SetMapLevel(3);
    EXPECT_EQ(u.GetUnlockMapLevel(), 4);
    u.SetMapLevel(5);
    EXPECT_EQ(u.GetUnlockMapLevel(), 5);
    // A level other than 1 is saved first, so that the reset has both the stored and the static
    // value to change.
    UnlockManager::currentLv = 4;
    u.SaveCurrentlv();
    u.ResetMapLevel();
    engine::Prefs::Of(E()).Reload();  // what was written is on disk
    EXPECT_EQ(Prefs::GetInt("UnlockMapLevel", 0), 1);
    EXPECT_EQ(Prefs::GetInt("CurrentLv", 0), 1);
    EXPECT_EQ(UnlockManager::currentLv, 1);
}

TEST_F(UnlockManagerTest, CompletionCountAndRating) {
    UnlockManager& u = U();
    for (int i = 0; i < 3; ++i) u.SaveLvCompleteCount();
    engine::Prefs::Of(E()).Reload();
    EXPECT_EQ(u.GetLvCompleteCount(), 3);
    u.ResetLvCompleteCount();
    EXPECT_EQ(u.GetLvCompleteCount(), 0);
    u.SaveRateused();
    EXPECT_TRUE(u.GetRateused());
}

}  // namespace
