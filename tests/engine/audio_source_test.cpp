/*
 * Checks AudioSource on two levels: its own clock, which decides when a sound stops, and the
 * SDL_mixer channels that follow it. MakeSource gives a source with a generated tone, and the
 * tests count frames of 1/60 s until it stops, so most expectations are seconds multiplied by 60.
 * The timing tests need no sound device; those that look at channels play a sound, step a frame
 * and skip if no device is open.
 */
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "audio_test_sounds.h"
#include "test_fixture.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/data/bind.h"
#include "engine/data/serialize.h"

namespace {
using namespace engine;
using enginetest::EngineTest;

constexpr int kRate = 8000;

std::shared_ptr<AudioClip> Tone(double seconds, std::string name = "tone") {
    // Adding 0.5 rounds to the nearest sample, so a product that falls just under a whole number
    // does not lose one. The samples are not zero, so the silent-driver test can tell them from
    // silence.
    std::vector<float> samples(static_cast<size_t>(seconds * kRate + 0.5), 0.25f);
    return AudioClip::Create(std::move(name), samples, 1, kRate);
}

// Starts its source from its own Update on a chosen frame.
class LatePlayer : public Component {
public:
    int playOnFrame = 3;
    void Update() override {
        // Compares for equality, so Play is called on that one frame and does not restart the
        // sound later.
        if (Time::frameCount() == static_cast<uint64_t>(playOnFrame)) GetComponent<AudioSource>()->Play();
    }
};

class AudioSourceTest : public EngineTest {
protected:
    Ref<AudioSource> MakeSource(double seconds, bool loop = false, const char* name = "Speaker") {
        E();
        auto go = GameObject::Create(name);
        auto s = go->AddComponent<AudioSource>();
        // Assigned after AddComponent, when the source is already awake: play-on-awake finds no
        // clip, and the source is silent until the test plays it.
        s->clip = Tone(seconds);
        s->loop = loop;
        return s;
    }
    bool DeviceOpen() { return E().GetSystem<AudioSystem>()->device().isOpen(); }
    // Frames of 1/60 s until the source stops (capped).
    int FramesUntilStopped(const Ref<AudioSource>& s, int cap = 1000) {
        // Returns the number of steps made, or the cap if the source never stops, so that a fault
        // fails the comparison instead of hanging the run.
        int n = 0;
        while (s->isPlaying() && n < cap) {
            E().Step();
            ++n;
        }
        return n;
    }
};

TEST_F(AudioSourceTest, NonLoopingSourceStopsExactlyWhenItsLengthHasPlayed) {
    struct Case {
        double seconds;
        int frames;
    };
    // The shortest tone, 0.01 s, is less than a frame and still plays until the first step.
    for (Case c : {Case{1.0, 60}, Case{0.5, 30}, Case{0.25, 15}, Case{0.75, 45}, Case{0.01, 1}}) {
        SCOPED_TRACE(c.seconds);
        auto s = MakeSource(c.seconds);
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        E().StepFrames(c.frames - 1);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), (c.frames - 1) / 60.0, 1e-5);
        E().Step();
        EXPECT_FALSE(s->isPlaying());
        // Stopping rewinds, so the time reads 0 and not the clip's length.
        EXPECT_EQ(s->time(), 0);
    }
}

TEST_F(AudioSourceTest, PlayFromAHookCountsFromThatFrame) {
    auto s = MakeSource(1.0);
    s->gameObject().AddComponent<LatePlayer>();
    E().StepUntil([&] { return s->isPlaying(); });
    EXPECT_EQ(Time::frameCount(), 3u);
    // The frame on which Play was called does not count towards the length: started in frame 3,
    // the sound stops in frame 63.
    EXPECT_EQ(FramesUntilStopped(s), 60);
}

TEST_F(AudioSourceTest, LoopingSourceKeepsPlayingAndWrapsAround) {
    auto s = MakeSource(1.0, true);
    s->Play();
    E().StepFrames(150);
    EXPECT_TRUE(s->isPlaying());
    // 150 frames are 2.5 s: two whole passes and half of the third, which leaves 30 frames once
    // looping is off.
    EXPECT_NEAR(s->time(), 0.5, 1e-5);
    s->loop = false;  // the current pass still ends
    EXPECT_EQ(FramesUntilStopped(s), 30);
}

TEST_F(AudioSourceTest, DelayedSourceCountsAsPlayingAndStartsAfterItsDelay) {
    auto s = MakeSource(1.0);
    s->PlayDelayed(0.5f);
    E().StepFrames(30);
    EXPECT_TRUE(s->isPlaying());
    // The delay of 30 frames has just run out, and the clip has not advanced yet. Six frames later
    // it is at 0.1 s, with 54 of its 60 left.
    EXPECT_NEAR(s->time(), 0, 1e-6);
    E().StepFrames(6);
    EXPECT_NEAR(s->time(), 0.1, 1e-5);
    EXPECT_EQ(FramesUntilStopped(s), 54);
}

TEST_F(AudioSourceTest, PausedSourceKeepsItsPlaceUntilResumed) {
    using Resume = void (AudioSource::*)();
    // Play on a paused source resumes it just as UnPause does; restarting is for a source that is
    // playing or stopped.
    for (Resume resume : {&AudioSource::Play, &AudioSource::UnPause}) {
        auto s = MakeSource(1.0);
        s->Play();
        E().StepFrames(30);
        s->Pause();
        EXPECT_FALSE(s->isPlaying());
        E().StepFrames(120);
        EXPECT_NEAR(s->time(), 0.5, 1e-5);
        ((*s).*resume)();
        EXPECT_TRUE(s->isPlaying());
        EXPECT_EQ(FramesUntilStopped(s), 30);
    }
}

TEST_F(AudioSourceTest, PauseHoldsAPendingDelay) {
    auto s = MakeSource(0.5);
    s->PlayDelayed(0.5f);
    E().StepFrames(15);
    s->Pause();
    E().StepFrames(60);
    s->Play();  // continues the wait: 0.25 s of delay, then the clip
    // 15 of the 30 delay frames are left, plus 30 for the clip.
    EXPECT_EQ(FramesUntilStopped(s), 45);
}

TEST_F(AudioSourceTest, StopEndsPlaybackAndPlayStartsFromTheStart) {
    auto s = MakeSource(1.0);
    s->Play();
    E().StepFrames(30);
    s->Play();  // a playing source restarts
    EXPECT_EQ(s->time(), 0);
    E().StepFrames(12);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);
    // A stopped source must not take on the paused state here, or the Play below would resume
    // instead of starting over.
    s->Pause();  // nothing to pause: Play starts afresh
    s->Play();
    EXPECT_EQ(FramesUntilStopped(s), 60);
}

TEST_F(AudioSourceTest, SourcesFollowRealTimeWhateverTheTimeScale) {
    auto s = MakeSource(1.0);
    Time::SetTimeScale(0);
    s->Play();
    EXPECT_EQ(FramesUntilStopped(s), 60);
    // Game time stood still all the while, so the 60 frames were counted on the unscaled clock.
    EXPECT_EQ(Time::time(), 0);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndWithTheSource) {
    auto s = MakeSource(1.0);
    s->PlayOneShot(Tone(0.5), 0.5f);
    E().StepFrames(15);
    s->PlayOneShot(Tone(0.5), 1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);  // the source's own clip is not playing
    // The second one-shot started 15 frames after the first and outlasts it, so the source is busy
    // for its full 30 frames.
    EXPECT_EQ(FramesUntilStopped(s), 30);
    E().Step();

    s->Play();
    s->PlayOneShot(Tone(2.0));
    // One frame past the end of the source's own clip, with the one-shot only halfway through.
    E().StepFrames(61);
    EXPECT_TRUE(s->isPlaying());  // the one-shot outlasts the clip
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, InactiveSourcesStopAndPlayOnAwakeReplaysOnActivation) {
    E();
    auto go = GameObject::Create("Music");
    // Inactive while clip and loop are set, so that waking finds them and play-on-awake has
    // something to play.
    go->SetActive(false);
    auto s = go->AddComponent<AudioSource>();
    s->clip = Tone(1.0);
    s->loop = true;
    EXPECT_FALSE(s->isPlaying());
    go->SetActive(true);  // plays on awake
    EXPECT_TRUE(s->isPlaying());
    E().StepFrames(20);
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    // An inactive source refuses Play with a warning and does not remember the request: the later
    // activation plays because of playOnAwake.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "can't play")) << log.Dump();
    go->SetActive(true);
    EXPECT_NEAR(s->time(), 0, 1e-6);  // from the start again
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());

    s->playOnAwake = false;
    s->SetEnabled(true);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, NoClipPlaysNothing) {
    auto s = MakeSource(1.0);
    s->clip = nullptr;
    s->Play();
    s->PlayDelayed(0.2f);
    EXPECT_FALSE(s->isPlaying());
    // Play without a clip is silent, while PlayOneShot with none warns and names the object.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PlayOneShot on 'Speaker' was given no clip"));

    // A clip that goes away or is replaced ends what it played.
    s->clip = Tone(1.0);
    s->Play();
    E().StepFrames(5);
    s->clip->Destroy();
    // A destroyed clip is checked for after a step; a replaced one, below, ends the sound at the
    // assignment itself.
    E().Step();
    EXPECT_FALSE(s->isPlaying());
    s->clip = Tone(1.0);
    s->Play();
    s->clip = Tone(2.0);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(AudioSourceTest, ListenerVolumeIsClampedAndKeptByTheEngine) {
    E();
    EXPECT_EQ(AudioListener::volume(), 1);
    struct Case {
        float set, read;
    };
    for (Case c : {Case{0.005f, 0.005f}, Case{0, 0}, Case{1.5f, 1}, Case{-2, 0}, Case{0.5f, 0.5f}}) {
        AudioListener::SetVolume(c.set);
        EXPECT_EQ(AudioListener::volume(), c.read);
    }
    // Comparisons with NaN are false, so clamping alone would let it through. It is refused, and
    // the volume stays at the last good value, 0.5.
    AudioListener::SetVolume(std::nanf(""));
    EXPECT_EQ(AudioListener::volume(), 0.5f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "is not a volume"));
}

TEST_F(AudioSourceTest, DeviceChannelsMirrorTheSources) {
    auto s = MakeSource(2.0, true);
    s->Play();
    s->volume = 0.5f;
    E().Step();
    if (!DeviceOpen()) GTEST_SKIP() << "no sound device";
    const int ch = s->deviceChannel();
    ASSERT_GE(ch, 0);
    EXPECT_EQ(Mix_Playing(ch), 1);
    // Passing -1 reads the volume without changing it. SDL_mixer's full volume is 128, so 0.5
    // gives 64, and a listener at 0.5 halves that to 32.
    EXPECT_EQ(Mix_Volume(ch, -1), 64);

    AudioListener::SetVolume(0.5f);  // at once, without a frame
    EXPECT_EQ(Mix_Volume(ch, -1), 32);
    s->mute = true;
    // Fields set on the source reach its channel with the next step, unlike the listener's volume
    // above.
    E().Step();
    EXPECT_EQ(Mix_Volume(ch, -1), 0);
    s->mute = false;
    AudioListener::SetVolume(1);

    s->Pause();
    E().Step();
    // Mix_Playing also counts paused channels, so the pause has to be read with Mix_Paused.
    EXPECT_EQ(Mix_Paused(ch), 1);
    s->UnPause();
    E().Step();
    EXPECT_EQ(Mix_Paused(ch), 0);
    EXPECT_EQ(Mix_Volume(ch, -1), 64);

    s->Stop();
    EXPECT_EQ(s->deviceChannel(), -1);
    // Uses the number saved earlier: the source now reports -1, and Mix_Playing(-1) would count
    // all channels.
    EXPECT_EQ(Mix_Playing(ch), 0);

    // More sources than the first set of channels: each gets its own.
    std::vector<Ref<AudioSource>> many;
    auto hum = Tone(2.0, "hum");
    for (int i = 0; i < 40; ++i) {
        many.push_back(GameObject::Create("Crowd")->AddComponent<AudioSource>());
        many.back()->clip = hum;
        many.back()->Play();
    }
    E().Step();
    std::set<int> channels;
    for (auto& m : many) channels.insert(m->deviceChannel());
    EXPECT_EQ(channels.size(), 40u);
    // The size alone is not enough: one source without a channel would add -1 as a distinct value
    // and still make 40.
    EXPECT_FALSE(channels.contains(-1));
    // Read before Destroy, since the source can't be asked afterwards.
    const int last = many.back()->deviceChannel();
    Destroy(many.back()->gameObject());
    E().Step();
    EXPECT_EQ(Mix_Playing(last), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(AudioSourceTest, ALongSoundNoChannelHoldsIsDecodedAgainWhenItPlaysAgain) {
    // Decoded for the device, each is more than the quarter megabyte kept while idle.
    auto first = MakeSource(3.0, false, "First");
    auto second = MakeSource(3.0, true, "Second");
    first->Play();
    E().Step();
    if (!DeviceOpen()) GTEST_SKIP() << "no sound device";
    first->Stop();
    second->Play();  // decoding it frees the first, which no channel holds now
    E().Step();
    first->Play();  // decoded again, while the second (held by its channel) keeps its sound
    E().StepFrames(2);
    ASSERT_GE(first->deviceChannel(), 0);
    ASSERT_GE(second->deviceChannel(), 0);
    EXPECT_EQ(Mix_Playing(first->deviceChannel()), 1);
    EXPECT_EQ(Mix_Playing(second->deviceChannel()), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

// Headless, the silent driver is never heard: a clip plays there as silence exactly as long as the
// clip at the device's rate, and is not decoded (the tone's samples are not zero).
TEST_F(AudioSourceTest, OnTheSilentHeadlessDriverAClipPlaysAsSilenceOfItsLength) {
    if (std::getenv("SDL_AUDIODRIVER")) GTEST_SKIP() << "a sound driver was asked for";
    auto s = MakeSource(1.5);
    s->Play();
    E().Step();
    if (!DeviceOpen()) GTEST_SKIP() << "no sound device";
    ASSERT_GE(s->deviceChannel(), 0);
    const Mix_Chunk* chunk = Mix_GetChunk(s->deviceChannel());
    ASSERT_TRUE(chunk);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // Whole frames first, then bytes: at 44100 Hz, 16 bits and two channels it is 66150 x 2 x 2 =
    // 264600.
    EXPECT_EQ(chunk->alen, static_cast<Uint32>(1.5 * frequency) * (SDL_AUDIO_BITSIZE(format) / 8) * channels);
    EXPECT_TRUE(std::all_of(chunk->abuf, chunk->abuf + chunk->alen, [](Uint8 b) { return b == 0; }));
}

TEST_F(AudioSourceTest, TheEngineClosesTheDeviceItOpened) {
    {
        EngineOptions o = Options();
        Engine engine(o);
        InstallEngineSystems(engine);
        auto s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        s->clip = Tone(1.0);
        s->Play();
        engine.Step();
        if (!engine.GetSystem<AudioSystem>()->device().isOpen()) GTEST_SKIP() << "no sound device";
        // Mix_QuerySpec returns how many times the device has been opened, and 0 when it is
        // closed.
        EXPECT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    }
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
}

TEST_F(AudioSourceTest, DesignerFieldsComeFromTheDataFiles) {
    // 4000 frames at 8000 Hz make 0.5 s, so after 45 frames (0.75 s) the loop is at 0.25 s. Muting
    // does not hold the clock.
    WriteFile("Resources/Sounds/hum.wav", audiotest::WavBytes(16, 1, kRate, kRate / 2));
    WriteFile("Resources/Hum.template.json", R"({"root": {"name": "Hum", "components": [
        {"type": "AudioSource", "clip": "Sounds/hum", "volume": 0.25, "loop": true, "mute": true}]}})");
    E();
    auto go = InstantiateTemplate("Hum");
    ASSERT_TRUE(go) << log.Dump();
    auto s = go->GetComponent<AudioSource>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->clip->resourcePath(), "Sounds/hum");
    EXPECT_EQ(s->volume, 0.25f);
    EXPECT_TRUE(s->loop);
    EXPECT_TRUE(s->mute);
    EXPECT_TRUE(s->isPlaying());  // plays on awake by default
    E().StepFrames(45);
    EXPECT_NEAR(s->time(), 0.25, 1e-5);

    // Messages reach the source's methods by name, and PlayDelayed takes its delay from the Arg.
    go->SendMessage("Stop");
    EXPECT_FALSE(s->isPlaying());
    go->SendMessage("PlayDelayed", Arg(0.5f));
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace
