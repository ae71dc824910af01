// Designer aids placed on scene objects: a counter, and a renamer of an object's children.
#pragma once

#include <string>

#include "engine/core/component.h"

// A counter that designer-wired events add to.
class Num : public engine::Component {
public:
    int num = 0;
    void Add() { ++num; }
    static void Bind(engine::ClassBinder<Num>& c);
};

// Names the direct children `namePrefix` + their place counted from 1 (the prefix alone without
// numbering) once the designer sets the start flag while the scene runs.
class NameHelper : public engine::Component {
public:
    std::string namePrefix;
    bool 连续编号 = true;   // numbering
    bool 开始更改 = false;  // start renaming

    static void Bind(engine::ClassBinder<NameHelper>& c);
    void Update() override;
};
