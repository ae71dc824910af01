/*
 * Checks how many particles are alive after a given number of frames, for rates, bursts,
 * lifetimes, caps, delays and changed clocks. A frame is 1/60 s and takes in what falls due from
 * its start up to, but not including, its end, so something due at exactly 0.5 s appears in frame
 * 31. Tests switch on what they need on the quiet system from MakeSystem(), call Play() and step
 * frames. Lifetimes of 10 s keep deaths out of the count where emission alone is measured.
 */
#include <functional>
#include <limits>

#include "particles_fixture.h"

namespace {
using namespace engine;
using enginetest::ParticlesTest;

struct RateCase {
    float rate;
    int frames;
    int expected;
};

// Rate emission puts particle k at k / rate seconds; frame n covers [(n-1)/60, n/60).
TEST_F(ParticlesTest, RateEmitsOnExactFrames) {
    // At rate 10 the second particle is due at 0.1 s, the end of frame 6, so the count goes from 1
    // to 2 in frame 7. At rate 25 the sixth is due at 0.2 s, the end of frame 12, and comes in
    // frame 13.
    const RateCase cases[] = {
        {10, 1, 1}, {10, 6, 1}, {10, 7, 2}, {10, 60, 10}, {10, 61, 11},
        {60, 1, 1}, {60, 37, 37}, {25, 1, 1}, {25, 12, 5}, {25, 13, 6},
    };
    for (const RateCase& c : cases) {
        auto ps = MakeSystem();
        ps->main().startLifetime = 10;
        ps->emission().rateOverTime = c.rate;
        ps->Play();
        E().StepFrames(c.frames);
        EXPECT_EQ(ps->particleCount(), c.expected) << "rate " << c.rate << " after " << c.frames << " frames";
        Destroy(&ps->gameObject());
    }
}

TEST_F(ParticlesTest, NewParticlesAreAgedByTheRestOfTheirFrame) {
    auto ps = MakeSystem();
    ps->main().startLifetime = 10;
    ps->emission().rateOverTime = 40;  // particles at 0 and 0.025 s in the second frame
    ps->Play();
    E().StepFrames(2);
    ASSERT_EQ(ps->particleCount(), 2);
    // Two frames end at 0.0333 s, so the particle born at 0 is that old and the one born at 0.025
    // s is 0.0083 s old, not a whole frame.
    EXPECT_NEAR(ps->particles()[0].age, 2 / 60.0f, 1e-5f);
    EXPECT_NEAR(ps->particles()[1].age, 2 / 60.0f - 0.025f, 1e-5f);
}

TEST_F(ParticlesTest, BurstsFireAtTheirTimesAndRepeatByCycles) {
    auto ps = MakeSystem();
    ps->main().startLifetime = 10;
    ps->main().duration = 2;
    ps->main().looping = false;
    AddBurst(*ps, 0, 5);
    AddBurst(*ps, 0.5f, 3, 3, 0.25f);  // at 0.5, 0.75 and 1.0 s
    ps->Play();
    const std::pair<int, int> counts[] = {{1, 5}, {30, 5}, {31, 8}, {45, 8}, {46, 11}, {60, 11}, {61, 14}, {200, 14}};
    int frame = 0;
    for (auto [until, expected] : counts) {
        E().StepFrames(until - frame);
        frame = until;
        EXPECT_EQ(ps->particleCount(), expected) << "after " << frame << " frames";
    }
}

TEST_F(ParticlesTest, EndlessBurstCyclesRestartWithEachLoop) {
    auto ps = MakeSystem();
    ps->main().startLifetime = 10;
    ps->main().duration = 2;
    // A cycle count of 0 repeats the burst for as long as the loop lasts; the next loop's first
    // burst is due at 2 s and so comes in frame 121.
    AddBurst(*ps, 0, 1, 0, 0.5f);  // 0, 0.5, 1.0, 1.5 in every cycle
    ps->Play();
    E().StepFrames(120);
    EXPECT_EQ(ps->particleCount(), 4);
    E().Step();
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_NEAR(ps->time(), 1 / 60.0f, 1e-4f);
}

TEST_F(ParticlesTest, ParticlesDieAtTheEndOfTheirLifetime) {
    auto burst = MakeSystem("burst");
    AddBurst(*burst, 0, 5);
    auto stream = MakeSystem("stream");
    stream->main().startLifetime = 0.5f;
    stream->emission().rateOverTime = 10;
    burst->Play();
    stream->Play();

    // A particle born at 0 s reaches its lifetime of 1 s at the end of frame 60 and is removed in
    // that frame.
    E().StepFrames(59);
    EXPECT_EQ(burst->particleCount(), 5);
    E().Step();
    EXPECT_EQ(burst->particleCount(), 0);
    E().StepFrames(60);
    EXPECT_EQ(stream->particleCount(), 4);  // born at 1.6 .. 1.9 s; the one of 1.5 s just died
    E().Step();
    EXPECT_EQ(stream->particleCount(), 5);
    for (const Particle& p : stream->particles()) EXPECT_LT(p.age, p.lifetime);
}

TEST_F(ParticlesTest, RandomLifetimesStayInTheirRange) {
    auto ps = MakeSystem();
    ps->main().startLifetime = ParticleValue::Between(0.5f, 1.0f);
    AddBurst(*ps, 0, 50);
    ps->Play();
    E().Step();
    for (const Particle& p : ps->particles()) {
        EXPECT_GE(p.lifetime, 0.5f);
        EXPECT_LE(p.lifetime, 1.0f);
    }
    // With the first step this makes 45 frames, between the shortest and the longest lifetime; 15
    // more reach 1 s, when even the longest has ended.
    E().StepFrames(44);  // three quarters of a second
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_LT(ps->particleCount(), 50);
    E().StepFrames(15);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticlesTest, MaxParticlesCapsEmission) {
    auto ps = MakeSystem();
    ps->main().maxParticles = 20;
    ps->main().startLifetime = 10;
    ps->emission().rateOverTime = 100;
    AddBurst(*ps, 0, 50);
    ps->Play();
    E().Step();
    // The burst of 50 is cut to the 20 places, and as lifetimes of 10 s free none of them, the
    // rate adds nothing later.
    EXPECT_EQ(ps->particleCount(), 20);
    E().StepFrames(30);
    EXPECT_EQ(ps->particleCount(), 20);
}

TEST_F(ParticlesTest, StartDelayPostponesTheCycle) {
    auto ps = MakeSystem();
    ps->main().startDelay = 0.5f;
    AddBurst(*ps, 0, 4);
    ps->Play();
    E().StepFrames(30);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_NEAR(ps->time(), 0, 1e-5f);
    E().Step();
    EXPECT_EQ(ps->particleCount(), 4);
}

struct ClockCase {
    float timeScale;
    float simulationSpeed;
    int frames;
    int expected;
};

TEST_F(ParticlesTest, GameTimeAndSimulationSpeedDriveEmission) {
    // Simulated time is frames / 60 times both factors: 60 frames at half scale give 0.5 s and 5
    // particles, 30 frames at double speed give 1 s and 10. At scale 0 not even the particle due
    // at 0 s comes, as the frames span no time.
    const ClockCase cases[] = {{1, 1, 60, 10}, {0.5f, 1, 60, 5}, {1, 2, 30, 10}, {0, 1, 60, 0}};
    for (const ClockCase& c : cases) {
        auto ps = MakeSystem();
        ps->main().startLifetime = 10;
        ps->main().simulationSpeed = c.simulationSpeed;
        ps->emission().rateOverTime = 10;
        ps->Play();
        E().time().timeScale = c.timeScale;
        E().StepFrames(c.frames);
        EXPECT_EQ(ps->particleCount(), c.expected) << "time scale " << c.timeScale << ", speed " << c.simulationSpeed;
        Destroy(&ps->gameObject());
    }
}

TEST_F(ParticlesTest, TimeScaleZeroHoldsParticlesWhereTheyAre) {
    auto ps = MakeSystem();
    ps->main().startSpeed = 2;
    ps->main().startLifetime = 2;
    ps->emission().rateOverTime = 10;
    ps->Play();
    E().StepFrames(30);
    std::vector<Particle> before = ps->particles();
    float time = ps->time();

    E().time().timeScale = 0;
    E().StepFrames(100);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->time(), time);
    ASSERT_EQ(ps->particleCount(), static_cast<int>(before.size()));
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(ps->particles()[i].position, before[i].position);
        EXPECT_EQ(ps->particles()[i].age, before[i].age);
    }

    E().time().timeScale = 1;
    E().Step();
    // The five particles so far were born at 0 to 0.4 s; the one due at 0.5 s waited through the
    // stopped frames and comes now.
    EXPECT_EQ(ps->particleCount(), static_cast<int>(before.size()) + 1);
}

}  // namespace

namespace {

// Settings no designer means, set at run time or read from a damaged file: every frame still ends
// and the count stays within bounds.
TEST_F(ParticlesTest, UnusableSettingsKeepFramesFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Less-than and greater-than tests against NaN are false, and 1 / infinity is an interval of
    // 0, so a loop that waits for time to pass a limit might not end.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(ParticleSystem&)> set;
        int maxCount;
    };
    const Case cases[] = {
        {"no duration", [&](ParticleSystem& ps) { ps.main().duration = nan; ps.emission().rateOverTime = 10; }, 10},
        {"dead at birth, fast", [](ParticleSystem& ps) {
             ps.main().startLifetime = 0;
             ps.main().simulationSpeed = 1e9f;
             ps.emission().rateOverTime = 1e9f;
         }, 0},
        {"endless rate", [&](ParticleSystem& ps) { ps.emission().rateOverTime = inf; }, 1000},
        {"huge pool", [](ParticleSystem& ps) {
             ps.main().maxParticles = 2000000000;
             ps.emission().rateOverTime = 1e9f;
         }, 100000},
        {"no lifetime", [&](ParticleSystem& ps) { ps.main().startLifetime = nan; ps.emission().rateOverTime = 10; }, 0},
        {"burst without a time", [&](ParticleSystem& ps) { AddBurst(ps, nan, 5); AddBurst(ps, 0, nan); }, 0},
    };
    for (const Case& c : cases) {
        auto ps = MakeSystem();
        c.set(*ps);
        ps->Play();
        E().StepFrames(5);
        // Reaching this line shows that the frames ended; the bound then catches a pool that grew
        // too far, as with 2,000,000,000 requested and 100,000 allowed.
        EXPECT_LE(ps->particleCount(), c.maxCount) << c.what;
        Destroy(&ps->gameObject());
    }
}

}  // namespace
