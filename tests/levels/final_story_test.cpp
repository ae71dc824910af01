// The ending's final story on the real scene: the magic scene that the next button starts with two
// lines left, timed to the second, and a skip of everything during it.
#include "tests/flow/game_fixture.h"

#include "core/audio_manager.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/data/scene_manager.h"
#include "levels/level6/level6.h"

namespace {
using namespace engine;

class FinishStoryTest : public flowtest::GameTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(SceneManager::Of(E()).LoadNow("Level6"));
        E().Step();
        Ref<Level6::FinishPageManager> page = Level6::FinishPageManager::Instance;
        ASSERT_TRUE(page && page->gameViewController && page->gameViewController->story);
        story = page->gameViewController->story;
        mia = story->GetComponentInChildren<SkeletonAnimation>();
        ASSERT_TRUE(mia);
        ASSERT_TRUE(E().StepUntil([&] { return story->SoundDatas().size() == 4; }, 60));  // the first line is on
    }
    // Whether a sound of that path has begun to play (a delayed one waits as a silent child).
    static bool Playing(const std::string& path) {
        for (Transform* child : AudioManager::Instance().transform().children()) {
            if (child->name() != path) continue;
            Ref<AudioSource> source = child->GetComponent<AudioSource>();
            if (source && source->time() > 0) return true;
        }
        return false;
    }
    std::string MiaPlays() const {
        AnimationState* state = mia->state();
        return state && state->GetCurrent(0) ? state->GetCurrent(0)->animationName() : "";
    }
    // The next button's press, without the button: the line's end is not what is tested here.
    void Next() { story->Skip(); }

    Ref<Level6::LevelStartStory> story;
    Ref<SkeletonAnimation> mia;
};

TEST_F(FinishStoryTest, WithTwoLinesLeftTheFriendsMagicPlaysBeforeTheNextLine) {
    Next();
    E().StepSeconds(0.2);
    Next();
    E().StepSeconds(0.2);
    ASSERT_EQ(story->SoundDatas().size(), 2u);

    Next();
    const double start = Now();
    EXPECT_EQ(MiaPlays(), "m_mia");
    double magicAt = -1, miaAt = -1, jumpAt = -1, lineAt = -1;
    E().StepUntil([&] {
        const double t = Now() - start;
        if (magicAt < 0 && Playing("Sounds/marina_magic")) magicAt = t;
        if (miaAt < 0 && Playing("Sounds/mia")) miaAt = t;
        if (jumpAt < 0 && MiaPlays() == "152_1") jumpAt = t;
        if (lineAt < 0 && story->SoundDatas().size() == 1) lineAt = t;
        return lineAt >= 0;
    }, 60 * 12);
    const double frame = 1.5 / 60;
    EXPECT_NEAR(magicAt, 2, frame);
    EXPECT_NEAR(miaAt, 3.6, frame);
    EXPECT_NEAR(jumpAt, 4, frame);
    EXPECT_NEAR(lineAt, 8 + 0.1, frame) << "the fourth line follows the magic";
}

TEST_F(FinishStoryTest, SkippingEverythingDuringTheMagicEndsTheStoryInSilence) {
    int ends = 0;
    story->OnStoryEnd.Add([&] { ++ends; });
    Next();
    E().StepSeconds(0.2);
    Next();
    E().StepSeconds(0.2);
    Next();
    E().StepSeconds(2.5);
    ASSERT_TRUE(Playing("Sounds/marina_magic"));
    story->SkipAll();
    EXPECT_EQ(ends, 1);
    E().Step();
    EXPECT_FALSE(story) << "the story removed itself";
    for (Transform* child : AudioManager::Instance().transform().children())
        EXPECT_NE(child->name(), "Sounds/mia") << "the waiting sound went with the rest";
    E().StepSeconds(6);
    EXPECT_EQ(ends, 1);
}

}  // namespace
