/*
 * Turns a dialogue script into a list of lines, each with its timed sounds. ReadVoiceData() fills
 * one TimeLineData per row and passes the ninth cell to DecodeSoundEffect(). A short row, a bad
 * delay or a bad sound entry is logged and the reading goes on.
 */
#include "levels/sound_time_line_player.h"

#include <charconv>
#include <optional>

#include "core/csv.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// A decimal number filling the whole text, or nothing.
std::optional<float> ParseSeconds(std::string_view text) {
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars skips no leading spaces and stops at the first character it cannot use, so the
    // end test matters: "0.5" gives 0.5, while "0.5s", " 0.5" and an empty text give nothing.
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

// `datas` is declared before `_timeLineQueue`, so it is filled first and the queue copies from it.
// Swapping the two members in the struct would make the queue read a list that is not yet built.
SoundTimeLinePlayer::TimeLineScheduler::TimeLineScheduler(std::vector<TimeLineData> lines)
    : datas(std::move(lines)), _timeLineQueue(datas.begin(), datas.end()) {}

SoundTimeLinePlayer& SoundTimeLinePlayer::Instance() {
    // Awake() sets m_instance, and the return below relies on that having happened by the time
    // AddComponent() is back.
    if (!m_instance) GameObject::Create("SoundTimeLinePlayer")->AddComponent<SoundTimeLinePlayer>();
    return *m_instance;
}

void SoundTimeLinePlayer::Awake() {
    m_instance = this;
    gameObject().SetName("[SoundTimeLinePlayer]");
}

void SoundTimeLinePlayer::OnDestroy() {
    // A later reader may have taken over m_instance; only the current one clears it.
    if (m_instance.get() == this) m_instance = nullptr;
}

std::vector<SoundTimeLinePlayer::TimeLineData> SoundTimeLinePlayer::ReadVoiceData(const std::string& csvString) {
    const CSV::Rows rows = CSV::Decode(csvString);
    std::vector<TimeLineData> lines;
    // Row 0 is the header, so the row number in a warning counts the dialogue lines from 1. An
    // empty script gives no lines.
    for (size_t r = 1; r < rows.size(); ++r) {
        std::vector<std::string> cells = rows[r];
        if (cells.size() < kCells) {
            Log::Warning("Dialogue row " + std::to_string(r) + " has " + std::to_string(cells.size()) +
                         " cells of " + std::to_string(kCells) + "; the missing ones are empty");
            cells.resize(kCells);
        }
        TimeLineData line;
        line.direction = cells[0];
        line.role = cells[1];
        if (!cells[2].empty()) {
            if (auto seconds = ParseSeconds(cells[2])) line.delay = *seconds;
            else Log::Warning("Dialogue row " + std::to_string(r) + ": the delay \"" + cells[2] + "\" is not a number");
        }
        line.filePath = cells[3];
        line.text = cells[4];
        line.animation = cells[5];
        line.endAnimation = cells[6];
        line.interaction = cells[7];
        line.soundEffects = DecodeSoundEffect(cells[8]);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<SoundTimeLinePlayer::SoundEffect> SoundTimeLinePlayer::DecodeSoundEffect(const std::string& soundeffect) {
    std::vector<SoundEffect> effects;
    if (soundeffect.empty()) return effects;
    std::string_view rest = soundeffect;
    while (true) {
        const size_t semicolon = rest.find(';');
        std::string_view entry = rest.substr(0, semicolon);
        if (entry.empty()) {  // a trailing ";" ends the list
            if (semicolon == std::string_view::npos) break;
            rest.remove_prefix(semicolon + 1);
            continue;
        }
        const size_t comma = entry.find(',');
        std::optional<float> delay =
            comma == std::string_view::npos ? std::nullopt : ParseSeconds(entry.substr(0, comma));
        if (delay) {
            std::string_view path = entry.substr(comma + 1);
            // A further comma ends the path: "0.5,UI/shiny,x" gives 0.5 and "UI/shiny".
            effects.push_back({*delay, std::string(path.substr(0, path.find(',')))});
        } else {
            Log::Warning("Sound effect \"" + std::string(entry) + "\" is not a delay and a path; left out");
        }
        if (semicolon == std::string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
    }
    return effects;
}
