// Bookkeeping that the ready-made tool behaviours put on the targets and tools they work on: the
// accumulated progress, a once-only or busy flag, and free values for callers.
#pragma once

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/physics/collider2d.h"

class HandleTarget : public engine::Component {
public:
    engine::Ref<engine::GameObject> arrow;  // the child "Arrow", taken at the start
    engine::Ref<engine::Collider2D> col;    // the object's collider, taken at the start
    std::string userData;
    int userInteger = 0;
    float userFloat = 0;
    bool userBool = false;
    std::map<std::string, float> floatDic;
    std::map<std::string, std::string> stringDic;

    void ResetData();
    // The map's value, or 0 / "" when the key is missing.
    float FloatData(const std::string& key) const;
    std::string StringData(const std::string& key) const;

    // The object's handle, added when missing.
    static HandleTarget& Of(engine::GameObject& go);

    void Start() override;
    static void Bind(engine::ClassBinder<HandleTarget>& c);
};
