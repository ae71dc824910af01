/*
 * Tests the audio manager against silent clips written to disk, stepping the engine's clock rather
 * than waiting in real time. Three kinds of sound are told apart: one-shot effects and tracks with
 * an id, which live as child objects of the manager, and the background music, which has a source
 * of its own. Many checks therefore count children, or watch a handle turn false once its object
 * is gone.
 */
#include "tests/engine/test_fixture.h"

#include "core/audio_manager.h"
#include "core/types.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/time.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

class AudioManagerTest : public EngineTest {
protected:
    // The game's component types are registered before a test first asks for the manager, which is
    // itself a component.
    AudioManagerTest() { RegisterCoreGameTypes(); }
    void SetUp() override {
        WriteClip("Sounds/two", 2.0);
        WriteClip("Sounds/short", 0.5);
        WriteClip("UI/button_common", 0.2);
    }
    // A silent clip of that length at 8 kHz, mono.
    void WriteClip(const std::string& path, double seconds) {
        // The sample count is seconds times rate: 0.5 s gives 4000 samples, 2 s gives 16000.
        std::vector<float> samples(static_cast<size_t>(seconds * 8000), 0.0f);
        WriteFile("Resources/" + path + ".wav", EncodeWav(samples, 1, 8000));
    }
    // E() is called for its effect alone, so that the engine is there before Instance() is used.
    AudioManager& M() {
        E();
        return AudioManager::Instance();
    }
    // Counts effects and tracks with an id; the background music adds no child.
    size_t Children() { return M().transform().childCount(); }
};

TEST_F(AudioManagerTest, IsAPersistentSingletonAndASecondOneGoes) {
    AudioManager& m = M();
    EXPECT_EQ(m.gameObject().name(), "[AudioManager]");
    EXPECT_TRUE(m.gameObject().IsPersistent());
    auto second = GameObject::Create("another")->AddComponent<AudioManager>();
    E().Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(&AudioManager::Instance(), &m);
    EXPECT_TRUE(m.musicSource()->loop);
}

TEST_F(AudioManagerTest, TheVolumeGateOnlyHoldsPlainEffects) {
    AudioManager& m = M();
    // At this volume the plain effect is dropped and leaves no child. The effect with a callback
    // and the track still get one each, which makes the two counted below.
    AudioManager::SetVolume(0.005f);
    m.PlaySoundEffect("Sounds/two");
    EXPECT_EQ(Children(), 0u);
    m.PlaySoundEffectWithCallBack("Sounds/two", 1, 0, nullptr);
    EXPECT_TRUE(m.PlayMusic("Sounds/short").has_value());
    m.PlayBgMusic("Sounds/two");
    EXPECT_EQ(Children(), 2u);
    EXPECT_TRUE(m.musicSource()->isPlaying());
}

TEST_F(AudioManagerTest, EffectWithCallbackAndDelay) {
    AudioManager& m = M();
    bool called = false;
    // The returned wait is the clip's length plus the delay: 2.0 + 0.5 = 2.5 s.
    EXPECT_FLOAT_EQ(m.PlaySoundEffectWithCallBack("Sounds/two", 1, 0.5f, [&] { called = true; }), 2.5f);
    auto source = m.transform().GetChild(0)->gameObject().GetComponent<AudioSource>();
    // The steps stop at 2.45 s, just short of the 2.5 s, and then at 2.55 s, just past it.
    E().StepSeconds(2.45);
    EXPECT_FALSE(called);
    EXPECT_TRUE(source);
    E().StepSeconds(0.1);
    EXPECT_TRUE(called);
    EXPECT_FALSE(source) << "the effect's object goes after length + delay";
    called = false;
    EXPECT_EQ(m.PlaySoundEffectWithCallBack("Sounds/none", 1, 0, [&] { called = true; }), 0);
    EXPECT_TRUE(called) << "a missing clip calls back at once";
}

TEST_F(AudioManagerTest, CallbackWaitIsHeldAtTimeScaleZero) {
    AudioManager& m = M();
    bool called = false;
    m.PlaySoundEffectWithCallBack("Sounds/short", 1, 0, [&] { called = true; });
    // The second stepped at scale zero does not count towards the 0.5 s wait; the 0.6 s after it
    // does.
    Time::SetTimeScale(0);
    E().StepSeconds(1);
    EXPECT_FALSE(called);
    Time::SetTimeScale(1);
    E().StepSeconds(0.6);
    EXPECT_TRUE(called);
}

TEST_F(AudioManagerTest, MissingEffectIsLogged) {
    M().PlaySoundEffect("Sounds/nothing");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sound not found: Sounds/nothing"));
}

TEST_F(AudioManagerTest, KeyedTracksByPathShareOneSource) {
    AudioManager& m = M();
    auto a = m.PlayMusic("Sounds/two", 0.3f, true);
    auto b = m.PlayMusic("Sounds/two", 0.9f, true);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(m.trackCount(), 1u);
    EXPECT_FLOAT_EQ(m.GetMusicByGUID(*a)->volume, 0.3f) << "the second volume is ignored";
    EXPECT_EQ(m.GetMusicByGUID(*a)->gameObject().name(), "Music_" + *a);
    EXPECT_EQ(a->size(), 36u);
    // Eight digits, a hyphen, four digits and a hyphen come first, so index 14 opens the third
    // group, where a version 4 UUID has its "4".
    EXPECT_EQ((*a)[14], '4');
    EXPECT_FALSE(m.PlayMusic("Sounds/none").has_value());
}

TEST_F(AudioManagerTest, FinishedTrackIsPurgedAtTheNextPhysicsStep) {
    AudioManager& m = M();
    auto id = m.PlayMusic("Sounds/short", 1, false);
    ASSERT_TRUE(id);
    auto source = m.GetMusicByGUID(*id);
    // The clip lasts 0.5 s, so 0.55 s leaves room for the physics step that removes the track from
    // both lookups.
    E().StepSeconds(0.55);
    EXPECT_FALSE(source);
    EXPECT_EQ(m.trackCount(), 0u);
    EXPECT_FALSE(m.GetMusicByPath("Sounds/short"));
    auto again = m.PlayMusic("Sounds/short", 1, false);
    ASSERT_TRUE(again);
    EXPECT_NE(*again, *id);
}

TEST_F(AudioManagerTest, PausedOneShotTrackIsPurgedButALoopingOneStays) {
    AudioManager& m = M();
    auto once = m.PlayMusic("Sounds/two", 1, false);
    auto loop = m.PlayMusic("Sounds/short", 1, true);
    // A paused source is not playing, just like a finished one, so the purge takes the one-shot
    // track after 0.1 s of its 2 s; looping spares the other.
    m.Pause();
    E().StepSeconds(0.1);
    EXPECT_FALSE(m.GetMusicByGUID(*once));
    EXPECT_TRUE(m.GetMusicByGUID(*loop));
    m.Resume();
    EXPECT_TRUE(m.GetMusicByGUID(*loop)->isPlaying());
}

TEST_F(AudioManagerTest, BackgroundMusicContinuesOrRestarts) {
    AudioManager& m = M();
    m.PlayBgMusic("Sounds/two", true);
    E().StepSeconds(0.5);
    // With true, the same clip plays on from 0.5 s; with false it goes back to the start.
    m.PlayBgMusic("Sounds/two", true);
    EXPECT_NEAR(m.musicSource()->time(), 0.5, 0.05);
    m.PlayBgMusic("Sounds/two", false);
    EXPECT_NEAR(m.musicSource()->time(), 0.0, 0.05);
}

TEST_F(AudioManagerTest, StopSoundEffectTakesOneAndStopAllKeepsOrStopsTheMusic) {
    AudioManager& m = M();
    m.PlaySoundEffect("Sounds/two");
    m.PlaySoundEffect("Sounds/two");
    m.PlayMusic("Sounds/two", 1, true);
    // Two effects and one looping track make three children, and one effect goes. The count drops
    // without an engine step in between.
    m.StopSoundEffect("Sounds/two");
    EXPECT_EQ(Children(), 2u) << "one effect; looping tracks are never hit";
    m.PlayBgMusic("Sounds/short");
    m.StopAll(false);
    EXPECT_EQ(Children(), 0u);
    EXPECT_TRUE(m.musicSource()->isPlaying());
    m.StopAll(true);
    EXPECT_FALSE(m.musicSource()->isPlaying());
}

TEST_F(AudioManagerTest, PauseAndResumeMessagesReachTheChildren) {
    AudioManager& m = M();
    m.PlayMusic("Sounds/two", 1, true);
    // Pause and Resume are reached by name through the game object here, not by a C++ call on the
    // manager.
    m.gameObject().SendMessage("Pause");
    EXPECT_FALSE(m.transform().GetChild(0)->gameObject().GetComponent<AudioSource>()->isPlaying());
    m.gameObject().SendMessage("Resume");
    EXPECT_TRUE(m.transform().GetChild(0)->gameObject().GetComponent<AudioSource>()->isPlaying());
}

}  // namespace
