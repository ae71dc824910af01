// The level stories' own steps around the story player: the little fish's centre story with its
// sparkles and closing swim, a start story that removes itself as it ends, the timed scenes of
// level 3's finish story, and level 2's finish prologue that a skip silences.
#include "tests/levels/story_fixture.h"
#include "tests/levels/sounding.h"

#include "engine/particles/particle_system.h"
#include "levels/level1/level_stories.h"
#include "levels/level2/level_stories.h"
#include "levels/level3/level_stories.h"

namespace {
using namespace engine;
using leveltest::Sounding;

// Lines without voices: each gets the next button once its wait has passed.
std::string SilentLines(int count) {
    std::string rows;
    for (int i = 0; i < count; ++i) rows += "None,,0,,,,,,\n";
    return rows;
}

class LevelStoriesTest : public leveltest::StoryTest {
protected:
    void SetUp() override { MakeStage(); }
    Ref<SkeletonAnimation> Character(const std::string& name, const std::string& skeleton, Vec3 scale, float speed) {
        auto go = GameObject::Create(name);
        auto character = go->AddComponent<SkeletonAnimation>();
        character->skeletonData = Resources::Load<SkeletonData>(skeleton);
        character->Initialize(true);
        go->transform().SetLocalScale(scale);
        character->timeScale = speed;
        return character;
    }
    Ref<ParticleSystem> Sparkle(const std::string& name) {
        auto go = GameObject::Create(name);
        go->SetActive(false);
        auto sparkle = go->AddComponent<ParticleSystem>();
        sparkle->main().playOnAwake = false;
        go->SetActive(true);
        return sparkle;
    }
};

TEST_F(LevelStoriesTest, TheFishStorySparklesAtItsSecondAndThirdLinesAndEndsWithItsSwim) {
    struct Case {
        const char* name;
        bool skipAllWhileSwimming;
    };
    for (Case c : {Case{"played to its end", false}, Case{"skipped while swimming", true}}) {
        SCOPED_TRACE(c.name);
        ends = 0;
        auto center = MakeStoryOf<Level1::CenterStoryView>(SilentLines(10));
        center->par = Sparkle("Glow");
        center->par1 = Sparkle("Sparkle1");
        center->par2 = Sparkle("Sparkle2");
        center->anim1 = Character("Finn", "Level1/finn", {1, 1, 1}, 1);
        center->anim2 = Character("FinnSwim", "Level1/finn_swim", {0, 0, 0}, 0);
        center->SetEnabled(true);
        center->StartStory();
        EXPECT_TRUE(center->par->isPlaying());
        ASSERT_TRUE(TapNext());  // 9 left
        EXPECT_TRUE(center->par1->isPlaying());
        EXPECT_FALSE(center->par2->isPlaying());
        ASSERT_TRUE(TapNext());  // 8 left
        EXPECT_TRUE(center->par2->isPlaying());
        for (int line = 3; line <= 10; ++line) ASSERT_TRUE(TapNext()) << line;
        EXPECT_TRUE(center->SoundDatas().empty());
        EXPECT_EQ(ends, 0);
        // The closing scene: the fish swims off, four splashes 2.5 s apart, the end 10.667 s later.
        EXPECT_EQ(center->anim1->transform().localScale(), (Vec3{0, 0, 0}));
        EXPECT_EQ(center->anim2->transform().localScale(), (Vec3{1, 1, 1}));
        EXPECT_EQ(center->anim2->timeScale, 1);
        EXPECT_TRUE(Sounding("Sounds/swim"));
        if (c.skipAllWhileSwimming) {
            E().StepSeconds(3);
            center->SkipAll();
            EXPECT_EQ(ends, 1);
        } else {
            E().StepSeconds(Level1::CenterStoryView::kClosingSceneSeconds - 0.1);
            EXPECT_EQ(ends, 0);
            E().StepSeconds(0.2);
            EXPECT_EQ(ends, 1);
        }
        EXPECT_TRUE(center) << "the centre story stays in the scene";
        E().StepSeconds(12);
        EXPECT_EQ(ends, 1);
        Destroy(&center->gameObject());
        E().Step();
    }
}

TEST_F(LevelStoriesTest, AStartStoryStartsAtOnceAndRemovesItselfAsItsEndIsRaised) {
    auto start = MakeStoryOf<Level1::LevelStartStory>(SilentLines(1));
    start->StartStory();
    EXPECT_EQ(start->SoundDatas().size(), 1u);
    E().StepSeconds(0.15);
    EXPECT_TRUE(start->SoundDatas().empty());  // the first line began without the 0.2 s wait
    ASSERT_TRUE(TapNext());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(start);
}

TEST_F(LevelStoriesTest, LevelThreesFinishStoryWaitsForItsSpellAndItsSceneChange) {
    auto finish = MakeStoryOf<Level3::LevelFinishStory>(SilentLines(7));
    finish->anim1 = Character("Before", "Level1/finn", {1, 1, 1}, 0);
    finish->anim2 = Character("After", "Level1/finn_swim", {0, 0, 0}, 0);
    finish->SetEnabled(true);
    finish->StartStory();
    ASSERT_TRUE(TapNext());  // 6 left: the spell
    EXPECT_EQ(finish->anim1->timeScale, 1);
    E().StepSeconds(2.2);
    EXPECT_EQ(finish->SoundDatas().size(), 6u);
    E().StepSeconds(0.35);
    EXPECT_EQ(finish->SoundDatas().size(), 5u);
    ASSERT_TRUE(TapNext());  // 5 left
    ASSERT_TRUE(TapNext());  // 4 left
    ASSERT_TRUE(TapNext());  // 3 left: the second character takes the first one's place
    EXPECT_EQ(finish->anim1->transform().localScale(), (Vec3{0, 0, 0}));
    EXPECT_EQ(finish->anim2->transform().localScale(), (Vec3{1, 1, 1}));
    E().StepSeconds(4.5);
    EXPECT_EQ(finish->SoundDatas().size(), 3u);
    E().StepSeconds(0.3);
    EXPECT_EQ(finish->SoundDatas().size(), 2u);
}

TEST_F(LevelStoriesTest, SkippingLevelTwosFinishPrologueSilencesItAndEndsTheStory) {
    auto finish = MakeStoryOf<Level2::LevelFinishStory>(SilentLines(2));
    finish->SetEnabled(true);
    finish->StartStory();
    E().StepSeconds(5.2);
    EXPECT_TRUE(Sounding("Sounds/fight"));
    EXPECT_EQ(finish->SoundDatas().size(), 2u);  // the first line waits for the prologue
    finish->SkipAll();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(Sounding("Sounds/fight"));
    E().StepSeconds(4);
    for (const char* sound : {"Sounds/marina_magic", "Sounds/hit", "magic/cover", "Sounds/glass", "Sounds/struggle"})
        EXPECT_FALSE(Sounding(sound)) << sound;
}

}  // namespace
