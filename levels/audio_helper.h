// The scene's voice-over player "[AudioHelper]": plays a clip and tells its length, and plays a
// story line's voice with its subtitle, calling the line back exactly once, when the voice has
// played or when the player skips it ("EVENT_SKIP_TEXT").
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/component.h"
#include "levels/bottom_text.h"

class AudioHelper : public engine::Component {
public:
    // The scene's instance; the first use makes one (without a subtitle box) when none is there.
    static AudioHelper& Instance();
    static bool Exists() { return static_cast<bool>(m_instance); }

    engine::Ref<BottomText> bottomText;  // may be unset: subtitles then go out as an event

    // Plays a clip once (after `delay`) and returns its length; 0 when it is missing.
    float PlaySoundEffect(const std::string& resourcePath, float volume, float delay);
    // Plays a voice line with its subtitle and calls `callBack` once at its end or when skipped;
    // returns the clip's length (0 when missing: the callback has then run already).
    float PlaySoundEffectWithText(const std::string& resourcePath, const std::string& text, bool dirRight,
                                  std::function<void()> callBack);
    // Ends the oldest pending voice line: its callback runs and its sound stops.
    void Skip();

    size_t pendingCount() const { return _soundEffectCallBack.size(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Bind(engine::ClassBinder<AudioHelper>& c);

private:
    // One voice line waiting for its end. Each line has its own token, so a voice that is played
    // again for a later line never ends the earlier one, nor the earlier one's end the later.
    struct Pending {
        std::string path;
        std::function<void()> callBack;
    };
    void ExcuteCallBack(uint64_t token);

    static inline engine::Ref<AudioHelper> m_instance;
    std::map<uint64_t, Pending> _soundEffectCallBack;  // oldest first
    uint64_t m_nextToken = 1;
};
