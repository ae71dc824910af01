// The voice-over player: clip lengths, voice lines called back once at their end or when skipped,
// each line by its own token, and the subtitle it writes.
#include "tests/levels/story_fixture.h"

#include "core/audio_manager.h"
#include "core/messenger.h"

namespace {
using namespace engine;
using leveltest::StoryTest;

// Counts the subtitles sent as events.
class SubtitleEvents : public Component {
public:
    std::vector<std::string> texts;
    void OnEnable() override {
        Messenger::AddListener(BottomText::EVENT_SHOW_TIMELINE_TEXT, this, &SubtitleEvents::Show);
    }
    void OnDisable() override {
        Messenger::RemoveListener(BottomText::EVENT_SHOW_TIMELINE_TEXT, this, &SubtitleEvents::Show);
    }
    void Show(std::string text, float) { texts.push_back(std::move(text)); }
};

class VoiceOverTest : public StoryTest {
protected:
    static int SoundsPlaying() {
        int n = 0;
        Ref<GameObject> manager = GameObject::Find("[AudioManager]");
        if (!manager) return 0;
        for (Transform* child : manager->transform().children())
            if (auto source = child->GetComponent<AudioSource>(); source && source->isPlaying()) ++n;
        return n;
    }
};

TEST_F(VoiceOverTest, EachLineIsCalledBackOnceByItsOwnToken) {
    MakeStage();
    const float length = Length("Vo/f_great");
    int first = 0, second = 0;
    EXPECT_FLOAT_EQ(voices->PlaySoundEffectWithText("Vo/f_great", "One.", true, [&] { ++first; }), length);
    E().StepSeconds(0.5);
    voices->PlaySoundEffectWithText("Vo/f_great", "Two.", true, [&] { ++second; });  // the same voice again
    // The first clip's end ends the first line only.
    E().StepSeconds(0.3 + length - 0.5 + 2.0 / 60);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    E().StepSeconds(0.5);
    EXPECT_EQ(second, 1);

    // A skip ends the oldest line at once and stops its voice; its clip's end adds nothing.
    int third = 0;
    voices->PlaySoundEffectWithText("Vo/f_great", "Three.", true, [&] { ++third; });
    E().StepSeconds(0.5);
    EXPECT_EQ(SoundsPlaying(), 1);
    Messenger::DispatchEvent(BottomText::EVENT_SKIP_TEXT);
    EXPECT_EQ(third, 1);
    E().Step();
    EXPECT_EQ(SoundsPlaying(), 0);
    E().StepSeconds(length);
    EXPECT_EQ(third, 1);
    Messenger::DispatchEvent(BottomText::EVENT_SKIP_TEXT);  // nothing pending: nothing happens
    EXPECT_EQ(voices->pendingCount(), 0u);
}

TEST_F(VoiceOverTest, MissingClipsQuietGamesAndSubtitles) {
    MakeStage();
    int calls = 0;
    EXPECT_EQ(voices->PlaySoundEffectWithText("Vo/nowhere", "Hi", true, [&] { ++calls; }), 0);
    EXPECT_EQ(calls, 1);  // before the call returned
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sound not found: Vo/nowhere"));
    EXPECT_EQ(voices->PlaySoundEffect("Vo/nowhere", 1, 0), 0);

    // With the game's sound off nothing plays, but lengths and line ends stay.
    AudioManager::SetVolume(0.005f);
    const float length = Length("Vo/f_great");
    EXPECT_FLOAT_EQ(voices->PlaySoundEffect("Vo/f_great", 1, 0), length);
    voices->PlaySoundEffectWithText("Vo/f_great", "", true, [&] { ++calls; });
    E().Step();
    EXPECT_EQ(SoundsPlaying(), 1);  // the voice line ignores the volume test; the effect did not play
    EXPECT_TRUE(box->bottomText->text().empty());  // an empty text shows no subtitle
    E().StepSeconds(0.3 + length);
    EXPECT_EQ(calls, 2);
    AudioManager::SetVolume(1);

    // Without a subtitle box the subtitle goes out as an event, empty or not.
    auto events = GameObject::Create("events")->AddComponent<SubtitleEvents>();
    voices->bottomText = nullptr;
    voices->PlaySoundEffectWithText("Vo/f_great", "", true, {});
    EXPECT_EQ(events->texts, (std::vector<std::string>{""}));

    // One player a scene: a second one removes itself.
    auto second = GameObject::Create("AudioHelper")->AddComponent<AudioHelper>();
    E().Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(&AudioHelper::Instance(), voices.get());
    EXPECT_EQ(voices->gameObject().name(), "[AudioHelper]");
}

}  // namespace
