/*
 * Keeps loose values on a scene object, single fields as well as maps by key, for other code to
 * store and read back, along with references to its arrow child and collider.
 */
#include "tools/handle_target.h"

#include "engine/core/game_object.h"
#include "engine/data/bind.h"

using namespace engine;

void HandleTarget::Bind(ClassBinder<HandleTarget>& c) {
    c.field("arrow", &HandleTarget::arrow)
        .field("col", &HandleTarget::col)
        .field("userData", &HandleTarget::userData)
        .field("userInteger", &HandleTarget::userInteger)
        .field("userFloat", &HandleTarget::userFloat)
        .field("userBool", &HandleTarget::userBool)
        .field("floatDic", &HandleTarget::floatDic)
        .field("stringDic", &HandleTarget::stringDic)
        .operation("ResetData", &HandleTarget::ResetData);
}

// Adds the component on first use, so later calls for the same object reach the same data.
HandleTarget& HandleTarget::Of(GameObject& go) {
    Ref<HandleTarget> handle = go.GetComponent<HandleTarget>();
    if (!handle) handle = go.AddComponent<HandleTarget>();
    return *handle;
}

void HandleTarget::Start() {
    // A wired arrow is kept when there is no child of that name, while col is replaced even if no
    // collider is found.
    if (Transform* child = transform().Find("Arrow")) arrow = Ref<GameObject>(&child->gameObject());
    col = GetComponent<Collider2D>();
}

void HandleTarget::ResetData() {
    userData.clear();
    userInteger = 0;
    userFloat = 0;
    userBool = false;
    floatDic.clear();
    stringDic.clear();
}

// Looks up with find, so reading an absent key adds no entry; the result 0 can also be a stored
// value.
float HandleTarget::FloatData(const std::string& key) const {
    auto it = floatDic.find(key);
    return it == floatDic.end() ? 0.0f : it->second;
}

std::string HandleTarget::StringData(const std::string& key) const {
    auto it = stringDic.find(key);
    return it == stringDic.end() ? std::string() : it->second;
}
