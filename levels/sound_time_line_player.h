// The reader of dialogue scripts: comma-separated text with a header row and one row of nine cells
// per line of dialogue (direction, role, delay, voice clip, subtitle, animation, end animation,
// interaction object, timed sound effects). A scene singleton "[SoundTimeLinePlayer]".
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/component.h"

class SoundTimeLinePlayer : public engine::Component {
public:
    // A sound played `delay` seconds after its line starts.
    struct SoundEffect {
        float delay = 0;
        std::string path;
    };

    // One line of dialogue, its cells as read (never trimmed).
    struct TimeLineData {
        std::string direction;
        std::string role;
        float delay = 0;
        std::string filePath;
        std::string text;
        std::string animation;
        std::string endAnimation;
        std::string interaction;
        std::vector<SoundEffect> soundEffects;
    };

    // A queue of lines, in the order given.
    struct TimeLineScheduler {
        explicit TimeLineScheduler(std::vector<TimeLineData> lines);
        std::vector<TimeLineData> datas;
        float timeTick = 0;
        std::deque<TimeLineData> _timeLineQueue;
        bool _isSkip = false;
    };

    static constexpr size_t kCells = 9;

    // The scene's reader; made on first use when the scene has none.
    static SoundTimeLinePlayer& Instance();

    // One line per row after the header. A short row reads its missing cells as empty, a delay
    // that is not a number as 0; both are logged.
    std::vector<TimeLineData> ReadVoiceData(const std::string& csvString);
    // "0.5,UI/shiny;1.2,Sounds/fire": an empty cell gives none; an entry without a comma or with a
    // delay that is not a number is logged and left out.
    std::vector<SoundEffect> DecodeSoundEffect(const std::string& soundeffect);

    std::vector<TimeLineScheduler> _schedulers;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<SoundTimeLinePlayer> m_instance;
};
