/*
 * Checks the states a system passes through as it is played, paused, stopped, cleared, emitted
 * from by hand, switched off and driven through its parent. Two questions are kept apart:
 * isEmitting() tells whether the cycle still runs, while isPlaying() also holds after emission has
 * ended, until the last particle is gone and isStopped() takes over. Expected counts rest on
 * frames of 1/60 s and on particles that live 1 s, or 60 frames.
 */
#include "particles_fixture.h"

namespace {
using namespace engine;
using enginetest::ParticlesTest;

TEST_F(ParticlesTest, OneShotPlaysUntilItsLastParticleDies) {
    auto ps = MakeSystem();
    ps->main().duration = 0.5f;
    ps->main().looping = false;
    AddBurst(*ps, 0, 3);
    ps->Play();
    E().Step();
    EXPECT_TRUE(ps->isEmitting());
    // Frame 30 ends at 0.5 s, the whole duration: emission is over and time() stays at 0.5, but
    // the burst of frame 1 lives until frame 60, and the system counts as playing for as long.
    E().StepFrames(29);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->time(), 0.5f);
    E().StepFrames(29);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 3);
    E().Step();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticlesTest, LoopingRepeatsItsCycle) {
    auto ps = MakeSystem();
    ps->main().duration = 0.5f;
    AddBurst(*ps, 0, 3);
    ps->Play();
    E().StepFrames(60);  // the first burst has died, the second lives
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 3);
    // 75 frames are 1.25 s, which is 0.25 s into the third cycle.
    E().StepFrames(15);
    EXPECT_NEAR(ps->time(), 0.25f, 1e-4f);
    EXPECT_TRUE(ps->isEmitting());
}

TEST_F(ParticlesTest, RunTimeEditsTakeEffect) {
    auto ps = MakeSystem();
    ps->main().duration = 0.5f;
    AddBurst(*ps, 0, 2);
    ps->Play();
    E().StepFrames(10);
    ps->main().looping = false;  // stops looping: the cycle ends, the particles finish
    ps->main().startColor = Color(1, 0, 0, 1);
    E().StepFrames(20);
    EXPECT_FALSE(ps->isEmitting());
    ps->Play();
    E().Step();
    // Two particles of the first cycle still live and Play() adds two. New ones go to the end, so
    // index 3 has the red that was set in between.
    ASSERT_EQ(ps->particleCount(), 4);
    EXPECT_EQ(ps->particles()[3].startColor, Color(1, 0, 0, 1));
}

TEST_F(ParticlesTest, StopLetsParticlesFinishAndStopAndClearEmptiesAtOnce) {
    struct Case {
        ParticleSystemStopBehavior behavior;
        int countAfterStop;
        bool playingAfterStop;
    };
    const Case cases[] = {{ParticleSystemStopBehavior::StopEmitting, 5, true},
                          {ParticleSystemStopBehavior::StopEmittingAndClear, 0, false}};
    for (const Case& c : cases) {
        auto ps = MakeSystem();
        ps->emission().rateOverTime = 10;
        ps->Play();
        E().StepFrames(30);  // born at 0 .. 0.4 s
        ps->Stop(true, c.behavior);
        EXPECT_EQ(ps->particleCount(), c.countAfterStop);
        EXPECT_EQ(ps->isPlaying(), c.playingAfterStop);
        EXPECT_FALSE(ps->isEmitting());
        E().StepFrames(53);  // the one born at 0.4 s lives until frame 84
        // After 83 frames the other four have died, the one born at 0.3 s in frame 78.
        EXPECT_EQ(ps->particleCount(), c.countAfterStop ? 1 : 0);
        E().Step();
        EXPECT_EQ(ps->particleCount(), 0);
        EXPECT_TRUE(ps->isStopped());
        Destroy(&ps->gameObject());
    }
}

TEST_F(ParticlesTest, PlayRestartsEmissionOnlyWhenNotEmitting) {
    auto ps = MakeSystem();
    AddBurst(*ps, 0, 2);
    ps->Play();
    E().StepFrames(10);
    ps->Play();  // already emitting: nothing restarts
    E().Step();
    EXPECT_EQ(ps->particleCount(), 2);
    EXPECT_NEAR(ps->time(), 11 / 60.0f, 1e-5f);

    // Stop() without arguments ends emission and leaves the two particles, so the burst of the new
    // cycle makes four.
    ps->Stop();
    ps->Play();  // the living particles stay and the cycle starts again
    E().Step();
    EXPECT_EQ(ps->particleCount(), 4);
    EXPECT_NEAR(ps->time(), 1 / 60.0f, 1e-5f);
}

TEST_F(ParticlesTest, PauseFreezesAndPlayResumes) {
    auto ps = MakeSystem();
    ps->emission().rateOverTime = 10;
    ps->Play();
    E().StepFrames(30);
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FALSE(ps->isPlaying());
    float age = ps->particles()[0].age;
    E().StepFrames(60);
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_EQ(ps->particles()[0].age, age);
    EXPECT_NEAR(ps->time(), 0.5f, 1e-5f);

    ps->Play();
    E().Step();  // the particle due at 0.5 s comes now
    EXPECT_EQ(ps->particleCount(), 6);
    EXPECT_NEAR(ps->time(), 31 / 60.0f, 1e-5f);
}

TEST_F(ParticlesTest, ClearRemovesParticlesAndKeepsEmitting) {
    auto ps = MakeSystem();
    ps->emission().rateOverTime = 10;
    ps->Play();
    E().StepFrames(30);
    // Clear() leaves the clock at 0.5 s: the next ten frames reach 0.667 s and bring the particles
    // due at 0.5 and 0.6 s.
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isEmitting());
    E().StepFrames(10);
    EXPECT_EQ(ps->particleCount(), 2);
    ps->Stop();
    EXPECT_TRUE(ps->isPlaying());
    ps->Clear();  // nothing left to finish: it stops
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticlesTest, EmitAddsParticlesThatLiveOutEvenWhenStopped) {
    auto ps = MakeSystem();
    // Emit() works on a stopped system and starts no cycle; the system counts as playing because
    // the particles live.
    ps->Emit(4);
    EXPECT_EQ(ps->particleCount(), 4);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    E().StepFrames(59);
    EXPECT_EQ(ps->particleCount(), 4);
    E().Step();
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticlesTest, ChildSystemsFollowTheParent) {
    auto parent = MakeSystem("parent");
    auto child = MakeSystem("child", &parent->transform());
    auto grandchild = MakeSystem("grandchild", &child->transform());
    // An inactive child is still reached by Play() and Stop() of its parent.
    grandchild->gameObject().SetActive(false);
    std::vector<Ref<ParticleSystem>> all{parent, child, grandchild};

    parent->Play();
    for (auto& ps : all) EXPECT_TRUE(ps->isPlaying()) << ps->name();
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    for (auto& ps : all) EXPECT_TRUE(ps->isStopped()) << ps->name();

    parent->Play(false);
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_TRUE(child->isStopped());
    // A stopped child stays stopped when its parent is paused; it does not become paused.
    parent->Pause();
    EXPECT_TRUE(parent->isPaused());
    EXPECT_TRUE(child->isStopped());

    // Designer-wired calls and messages reach the same operations by name.
    parent->gameObject().SendMessage("Play");
    for (auto& ps : all) EXPECT_TRUE(ps->isPlaying()) << ps->name();
    child->gameObject().SendMessage("Emit", 3);
    EXPECT_EQ(child->particleCount(), 3);
    // The message ends emission without clearing: the child keeps its three particles and goes on
    // playing until they die.
    parent->gameObject().SendMessage("Stop");
    EXPECT_FALSE(child->isEmitting());
    EXPECT_TRUE(child->isPlaying());
}

TEST_F(ParticlesTest, ActivationPlaysOnAwakeAndDeactivationClears) {
    auto ps = MakeSystem();
    AddBurst(*ps, 0, 3);
    GameObject& go = ps->gameObject();
    // Creating the system already woke it once, with the defaults, so it is switched off and on
    // again for playOnAwake to matter.
    go.SetActive(false);
    ps->main().playOnAwake = true;
    go.SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    E().Step();
    EXPECT_EQ(ps->particleCount(), 3);

    go.SetActive(false);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
    E().StepFrames(5);
    ps->main().playOnAwake = false;
    go.SetActive(true);
    E().Step();
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticlesTest, InactiveOrDisabledSystemsDoNotAdvance) {
    auto ps = MakeSystem();
    ps->emission().rateOverTime = 10;
    // Off, so that the Play() calls alone start the system and enabling it again does not.
    ps->main().playOnAwake = false;
    ps->Play();
    E().Step();
    ps->SetEnabled(false);
    ps->Play();
    E().StepFrames(30);
    EXPECT_EQ(ps->particleCount(), 0);  // disabling cleared it; a disabled system does not step
    ps->SetEnabled(true);
    ps->Play();
    E().Step();
    // One particle, the one due at 0 s: the 30 disabled frames left nothing to catch up on.
    EXPECT_EQ(ps->particleCount(), 1);
}

TEST_F(ParticlesTest, AddingASystemAddsItsRenderer) {
    auto ps = MakeSystem();
    // MakeSystem() adds no renderer itself; this one came with the system.
    auto renderer = ps->GetComponent<ParticleSystemRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->sortingLayerName(), "Default");
    EXPECT_EQ(renderer->sharedMaterial(), Material::DefaultSprite());
    EXPECT_EQ(ps->gameObject().GetComponents<ParticleSystemRenderer>().size(), 1u);
}

}  // namespace
