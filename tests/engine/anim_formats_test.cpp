/*
 * Loads clip, controller and skeleton files through the resource system and checks what comes of
 * faulty input. The table test writes all broken texts first, then loads each one as the type its
 * kind stands for, expecting no asset and a single error that names the file and the faulty spot.
 * The other test covers the milder case: a controller that refers to an absent clip still loads,
 * with that one state left empty.
 */
#include "engine/anim/animator_controller.h"
#include "engine/anim/skeleton_data.h"
#include "engine/data/resources.h"
#include "test_fixture.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

using AnimFormatsTest = EngineTest;

// Selects both the file extension and the asset class, which have to agree, since a resource path
// carries no extension.
enum class Kind { Clip, Controller, Skeleton };

struct BadFile {
    Kind kind;
    const char* text;
    const char* message;  // a fragment of the one error logged
};

const char* Extension(Kind k) {
    return k == Kind::Clip ? ".anim.json" : k == Kind::Controller ? ".controller.json" : ".skeleton.json";
}

std::shared_ptr<Asset> Load(Kind k, const std::string& path) {
    // There is no default label, so compilers that check enum switches can point out a newly added
    // kind that is not handled here.
    switch (k) {
        case Kind::Clip: return Resources::Load<AnimationClip>(path);
        case Kind::Controller: return Resources::Load<AnimatorController>(path);
        case Kind::Skeleton: return Resources::Load<SkeletonData>(path);
    }
    return nullptr;
}

TEST_F(AnimFormatsTest, MalformedFilesGiveOneClearErrorAndNoAsset) {
    // Positions are given as a path into the file, with lists by index and records by key:
    // "curves[0].keys[0]" is the first key of the first curve. The fragments leave out the rest of
    // the wording, so that can change without breaking the test.
    const BadFile cases[] = {
        {Kind::Clip, R"({ "curves": [ )", "malformed JSON"},
        {Kind::Clip, R"([1, 2])", "the file must be a record"},
        {Kind::Clip, R"({ "curves": [ { "property": "localPosition.x", "keys": [ { "time": 0 } ] } ] })",
         "curves[0].keys[0]: \"value\" is missing"},
        {Kind::Clip, R"({ "curves": [ { "property": "alpha", "interpolation": "bouncy", "keys": [[0, 1]] } ] })",
         "must be linear, constant or smooth"},
        {Kind::Clip, R"({ "curves": [ { "property": "alpha", "keys": [] } ] })", "needs at least one key"},
        {Kind::Clip, R"({ "events": [ { "time": -1, "function": "Hit" } ] })", "events[0]: an event time must not be negative"},
        {Kind::Clip, R"({ "length": "long" })", "\"length\" must be a number"},
        {Kind::Controller, R"({ })", "\"states\" is missing"},
        {Kind::Controller, R"({ "states": [ { "name": "A" }, { "name": "A" } ] })", "named twice"},
        {Kind::Controller, R"({ "states": [ { "name": "A" } ], "defaultState": "B" })", "names no state: 'B'"},
        {Kind::Skeleton, R"({ "bones": [ { "name": "arm", "parent": "root" } ] })", "bones[0]: the parent 'root'"},
        {Kind::Skeleton, R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "leg" } ] })",
         "no bone 'leg'"},
        {Kind::Skeleton, R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "root" } ],
            "skins": [ { "name": "default", "attachments": [ { "slot": "s", "name": "a" } ] } ] })",
         "\"width\" and \"height\""},
        {Kind::Skeleton, R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "root" } ],
            "animations": [ { "name": "go", "slots": { "s": { "attachment": [ { "time": 0, "name": "x" } ] } } } ] })",
         "animations[0].slots.s.attachment[0]: no skin has an attachment 'x'"},
        {Kind::Skeleton, R"({ "bones": [ { "name": "root" } ],
            "animations": [ { "name": "go", "bones": { "root": { "rotate": [ { "time": 0, "angle": "up" } ] } } } ] })",
         "\"angle\" must be a number"},
        {Kind::Skeleton, R"({ "bones": [ { "name": "root" } ], "scale": 0 })", "\"scale\" must be above 0"},
    };
    // The index in the file name links a file to its case in the second loop, so both loops must
    // build the name in the same way.
    for (size_t i = 0; i < std::size(cases); ++i)
        WriteFile("Resources/Bad/f" + std::to_string(i) + Extension(cases[i].kind), cases[i].text);
    E();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const BadFile& c = cases[i];
        SCOPED_TRACE(c.text);
        // Cleared for each case, so that the count of one below belongs to this file alone and not
        // to those loaded before it.
        log.Clear();
        std::string path = "Bad/f" + std::to_string(i);
        EXPECT_EQ(Load(c.kind, path), nullptr);
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
        // Load was given the path without an extension; the error must still name the actual file.
        EXPECT_TRUE(log.Contains(LogLevel::Error, path + Extension(c.kind))) << log.Dump();
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << log.Dump();
    }
}

TEST_F(AnimFormatsTest, AMissingClipLeavesItsStateEmptyAndTheControllerUsable) {
    WriteFile("Resources/Anim/idle.anim.json", R"({ "length": 2, "loop": true })");
    // "loop" is given for Run alone. Idle has to take it from its clip, which the check of
    // states[0] confirms.
    WriteFile("Resources/Anim/hero.controller.json", R"({ "states": [
        { "name": "Idle", "clip": "Anim/idle" }, { "name": "Run", "clip": "Anim/run", "loop": true } ] })");
    E();
    auto controller = Resources::Load<AnimatorController>("Anim/hero");
    ASSERT_TRUE(controller);
    ASSERT_EQ(controller->states.size(), 2u);
    // The file names no default state, so the first in the list is used.
    EXPECT_EQ(controller->defaultState, 0);
    EXPECT_TRUE(controller->states[0].clip && controller->states[0].loop);
    // The state stays in the list with a null clip, so the number and order of the states still
    // match the file.
    EXPECT_EQ(controller->states[1].clip, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "state 'Run': missing clip 'Anim/run'"));
}

}  // namespace
