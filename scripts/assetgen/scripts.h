// The voice lines that the dialogue and chat scripts name. A dialogue script has nine cells a row
// (cell 3 the voice clip, cell 4 the subtitle); a chat script has three (cell 1 the voice, cell 2
// the text). Row 0 of both is a header, and its width tells the two apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/csv.h"

namespace assetgen {

enum class ScriptKind { Dialogue, Chat, Other };

struct VoiceLine {
    std::string path;   // resource path of the clip
    std::string text;   // what is spoken; empty: a neutral sound stands in
    std::string where;  // "Resources/Level1/Start.csv row 3"
};

ScriptKind KindOfScript(const CSV::Rows& rows);

// Adds every row of a script that names a voice clip. Rows whose clip path is unusable are
// skipped with a warning; `where` names the file in messages. A text that is not a script adds
// nothing (and a warning when `warnIfNotScript`).
void CollectVoiceLines(std::string_view text, const std::string& where, bool warnIfNotScript,
                       std::vector<VoiceLine>& lines, std::vector<std::string>& warnings);

// The subtitle as it is spoken: rich-text tags such as <b> or <color=#f00> removed, runs of
// white space made one space, trimmed.
std::string SpokenText(std::string_view subtitle);

}  // namespace assetgen
