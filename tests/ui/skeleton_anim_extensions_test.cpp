/*
 * Checks the helpers that play, queue and look up animations and swap slot attachments on a
 * SkeletonAnimation. The fixture writes a small skeleton as JSON, loads it through Resources and
 * puts it on a game object, so the tests run against real track and slot state instead of a mock.
 * Playback tests step the engine past known animation lengths and then look at track 0. Slot tests
 * change an attachment and read its name back from the skeleton.
 */
#include "ui/skeleton_anim_extensions.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/data/resources.h"
#include "tests/engine/test_fixture.h"

namespace {
using namespace engine;
using GameUtils::SkeletonAnimExtensions;
using X = GameUtils::SkeletonAnimExtensions;

// "hand" has two attachments in the default skin, "body" one in each skin, "empty" none;
// "2standby" lasts 1 s, "hop" 0.5 s.
const char* kHeroine = R"({
  "bones": [ { "name": "root" } ],
  "slots": [ { "name": "body", "bone": "root", "attachment": "body" },
             { "name": "hand", "bone": "root", "attachment": "fist" },
             { "name": "empty", "bone": "root" } ],
  "skins": [
    { "name": "default", "attachments": [
      { "slot": "body", "name": "body", "width": 10, "height": 10 },
      { "slot": "hand", "name": "fist", "width": 10, "height": 10 },
      { "slot": "hand", "name": "open", "width": 10, "height": 10 } ] },
    { "name": "party", "attachments": [ { "slot": "body", "name": "dress", "width": 10, "height": 10 } ] } ],
  "animations": [
    { "name": "2standby", "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 10 } ] } } },
    { "name": "hop", "bones": { "root": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 0.5, "x": 0, "y": 9 } ] } } } ] })";

class SkeletonAnimExtensionsTest : public enginetest::EngineTest {
protected:
    // The skeleton file is written before the engine is asked for, so it is there when resources
    // are looked up. The object stays inactive until skeletonData is set, so the component never
    // becomes active without its data.
    void SetUp() override {
        WriteFile("Resources/Home/heroine.skeleton.json", kHeroine);
        E();
        auto go = GameObject::Create("Heroine");
        go->SetActive(false);
        anim = go->AddComponent<SkeletonAnimation>();
        anim->skeletonData = Resources::Load<SkeletonData>("Home/heroine");
        go->SetActive(true);
    }
    // Gives an empty string when nothing is on track 0, so a test can compare names without a null
    // check.
    std::string Playing() const {
        auto entry = anim->state()->GetCurrent(0);
        return entry ? entry->animationName() : "";
    }
    // The slot must be one the skeleton has, because the found slot is used unchecked.
    const std::string& Shown(const char* slot) const { return anim->skeleton()->FindSlot(slot)->attachmentName(); }
    Ref<SkeletonAnimation> anim;
};

TEST_F(SkeletonAnimExtensionsTest, PlaysAndQueuesOnTheFirstTrack) {
    X::PlayAnimation(*anim, "2standby", true);
    EXPECT_EQ(Playing(), "2standby");
    EXPECT_TRUE(anim->state()->GetCurrent(0)->loop);
    X::PlayAnimation(*anim, "hop", false);
    // Queues behind the running "hop" instead of replacing it, so "hop" is still current straight
    // afterwards. It lasts 0.5 s, and the 0.6 s step below carries the track past its end into the
    // queued loop.
    X::CrossAnimation(*anim, "2standby", true, 0);
    EXPECT_EQ(Playing(), "hop");
    E().StepSeconds(0.6);
    EXPECT_EQ(Playing(), "2standby") << "queued after the current one";
}

TEST_F(SkeletonAnimExtensionsTest, TheCallbackFormCallsBackOnceAndANewerCallReplacesAPendingOne) {
    int first = 0, second = 0;
    X::PlayAnimation(*anim, "2standby", [&] { ++first; });
    EXPECT_FALSE(anim->state()->GetCurrent(0)->loop);
    X::PlayAnimation(*anim, "hop", [&] { ++second; });
    // Both callback calls subscribe to the same Complete event. One handler left means that the
    // second call took the first one's off before adding its own.
    EXPECT_EQ(anim->state()->Complete.size(), 1u) << "the older handler is gone";
    E().StepSeconds(0.6);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(log.Contains("remove: hop"));
    // The pending entry is dropped once its callback has run. The table is shared by all users of
    // the helper, so an entry left behind would outlive this animation.
    EXPECT_TRUE(X::completeEntryDic.empty());
    X::PlayAnimation(*anim, "hop", false);
    E().StepSeconds(0.6);
    EXPECT_EQ(second, 1) << "once only";
}

TEST_F(SkeletonAnimExtensionsTest, LooksAnimationsAndSlotsUp) {
    // Indices follow the order in the JSON: 0 is "2standby", 1 is "hop". With two animations, 2 is
    // the first index out of range.
    EXPECT_EQ(X::GetAnimationNameByIndex(*anim, 1), "hop");
    EXPECT_EQ(X::GetAnimationNameByIndex(*anim, 2), "") << "the index equal to the count";
    EXPECT_EQ(X::GetAnimationNameByIndex(*anim, -1), "");
    ASSERT_TRUE(X::GetAnimation(*anim, "hop"));
    EXPECT_FLOAT_EQ(X::GetAnimation(*anim, "hop")->duration, 0.5f);
    EXPECT_FALSE(X::GetAnimation(*anim, "fly"));
    EXPECT_EQ(X::GetSlot(*anim, "hand"), anim->skeleton()->FindSlot("hand"));
    EXPECT_FALSE(X::GetSlot(*anim, "tail"));
}

TEST_F(SkeletonAnimExtensionsTest, SlotDisplaysChangeByIndexOrNameAndFailLoudly) {
    // The index counts the attachments the skin holds for this slot, in JSON order: 0 is "fist", 1
    // is "open".
    X::ChangeSlotDisplay(*anim, "hand", 1);
    EXPECT_EQ(Shown("hand"), "open");
    X::ChangeSlotDisplay(*anim, "hand", -1);
    EXPECT_EQ(Shown("hand"), "") << "a negative index shows nothing";
    X::ChangeSlotDisplay(*anim, "hand", std::string("fist"));
    EXPECT_EQ(Shown("hand"), "fist");
    X::ChangeSlotDisplay(*anim, "hand", std::string());
    EXPECT_EQ(Shown("hand"), "");
    X::ChangeSlotDisplay(*anim, "tail", 0);  // a slot it lacks: nothing, no error
    X::ChangeSlotDisplay(*anim, "tail", std::string("fist"));

    anim->skeleton()->SetSkin("party");
    X::ChangeSlotDisplay(*anim, "body", std::string("dress"));
    EXPECT_EQ(Shown("body"), "dress") << "the current skin first";
    // Empties the slot first, so the check after the failing calls can tell that none of them set
    // an attachment.
    X::ChangeSlotDisplay(*anim, "hand", std::string());

    // Returns the exception's text, or "no error" when nothing was thrown, so a call that wrongly
    // succeeds fails the comparison.
    auto message = [&](auto call) -> std::string {
        try {
            call();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    };
    // The slot has two attachments, so index 2 is one past the end. The "empty" slot has none at
    // all, and even index 0 gets the other message.
    EXPECT_EQ(message([&] { X::ChangeSlotDisplay(*anim, "hand", 2); }),
              "AttachmentIndex is out of range, attachmentIndex: 2, for slot: hand");
    EXPECT_EQ(message([&] { X::ChangeSlotDisplay(*anim, "empty", 0); }),
              "Attachment not found, attachmentIndex: 0, for slot: empty");
    EXPECT_EQ(message([&] { X::ChangeSlotDisplay(*anim, "hand", std::string("wing")); }),
              "Attachment not found: wing, for slot: hand");
    EXPECT_EQ(Shown("hand"), "") << "a failure changes nothing";
    try {
        X::GetSlot(*anim, "");
        ADD_FAILURE() << "no slot name is an argument error";
    } catch (const GameUtils::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "slotName cannot be null.");
        EXPECT_EQ(e.paramName(), "slotName");
    }
    EXPECT_THROW(X::ChangeSlotDisplay(*anim, "", 0), GameUtils::ArgumentException);
}

}  // namespace
