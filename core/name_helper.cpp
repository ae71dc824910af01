/*
 * Offers both components' fields to the binder and runs the renaming as a one-shot job: Update
 * idles until the start flag is set, clears it, then renames the direct children once.
 */
#include "core/name_helper.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/data/bind.h"

void Num::Bind(engine::ClassBinder<Num>& c) { c.field("num", &Num::num).operation("Add", &Num::Add); }

void NameHelper::Bind(engine::ClassBinder<NameHelper>& c) {
    c.field("namePrefix", &NameHelper::namePrefix)
        .field("连续编号", &NameHelper::连续编号)
        .field("开始更改", &NameHelper::开始更改);
}

void NameHelper::Update() {
    if (!开始更改) return;
    开始更改 = false;
    // With the prefix Box and numbering on, children 0 and 1 become Box1 and Box2.
    std::vector<engine::Transform*> children = transform().children();
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->gameObject().SetName(连续编号 ? namePrefix + std::to_string(i + 1) : namePrefix);
    engine::Log::Info("更改完成");
}
