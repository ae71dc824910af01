// Level progression in the preferences store. Every write is saved at once.
#pragma once

#include <string>

class UnlockManager {
public:
    static UnlockManager& instance();

    static inline int currentLv = 1;           // level chosen last on the map, in memory
    static inline std::string downloadLink;     // appended to shared messages; nothing sets it
    static inline const std::string Level1 = "Level1";
    static inline const std::string Level2 = "Level2";
    static inline const std::string Level3 = "Level3";
    static inline const std::string Level4 = "Level4";
    static inline const std::string Level5 = "Level5";
    static inline const std::string Level6 = "Level6";

    void Init();
    void SaveCurrentlv();
    int GetUnlockMapLevel();
    // Raises the highest open level; never lowers it.
    void SetMapLevel(int value);
    void ResetMapLevel();
    void SaveRateused();
    bool GetRateused();
    void SaveLvCompleteCount();
    int GetLvCompleteCount();
    void ResetLvCompleteCount();
};
