/*
 * Reads and writes progress as integers under fixed preference keys, with a default for keys not
 * yet stored. The chosen level also lives in currentLv: Init loads it, and a change to it lasts
 * only once SaveCurrentlv has run.
 */
#include "core/unlock_manager.h"

#include "engine/data/prefs.h"

using engine::Prefs;

namespace {
void Store(const char* key, int value) {
    Prefs::SetInt(key, value);
    Prefs::Save();
}
}  // namespace

UnlockManager& UnlockManager::instance() {
    static UnlockManager m_instance;
    return m_instance;
}

void UnlockManager::Init() { currentLv = Prefs::GetInt("CurrentLv", 1); }

void UnlockManager::SaveCurrentlv() { Store("CurrentLv", currentLv); }

int UnlockManager::GetUnlockMapLevel() { return Prefs::GetInt("UnlockMapLevel", 1); }

void UnlockManager::SetMapLevel(int value) {
    // With 5 stored, passing 4 or 5 writes nothing and passing 7 stores 7.
    if (value > GetUnlockMapLevel()) Store("UnlockMapLevel", value);
}

void UnlockManager::ResetMapLevel() {
    Store("UnlockMapLevel", 1);
    Store("CurrentLv", 1);
    // Without this, a later SaveCurrentlv would write the old level back.
    currentLv = 1;
}

void UnlockManager::SaveRateused() { Store("rate_us", 1); }

bool UnlockManager::GetRateused() { return Prefs::GetInt("rate_us", 0) == 1; }

void UnlockManager::SaveLvCompleteCount() { Store("lv_complete_count", GetLvCompleteCount() + 1); }

int UnlockManager::GetLvCompleteCount() { return Prefs::GetInt("lv_complete_count", 0); }

void UnlockManager::ResetLvCompleteCount() { Store("lv_complete_count", 0); }
