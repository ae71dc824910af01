/*
 * Gathers the voice lines of one CSV script. CollectVoiceLines decodes the text, lets KindOfScript
 * choose the layout from the header row, checks each clip path and passes the subtitle through
 * SpokenText. Results and warnings are appended, so one pair of lists can serve several scripts;
 * repeated paths are kept.
 */
#include "scripts/assetgen/scripts.h"

#include <cctype>

#include "scripts/assetgen/manifest.h"

namespace assetgen {

namespace {

// "b", "/b", "color=#ff0000", "size=40": the tags of the subtitle box's rich text.
bool IsRichTextTag(std::string_view inside) {
    // After an optional slash there must be letters, then the end or "=". So "color=#f00" is a
    // tag, while "3" or " b" is not and stays in the text.
    if (!inside.empty() && inside.front() == '/') inside.remove_prefix(1);
    size_t n = 0;
    while (n < inside.size() && std::isalpha(static_cast<unsigned char>(inside[n]))) ++n;
    if (n == 0) return false;
    return n == inside.size() || inside[n] == '=';
}

}  // namespace

ScriptKind KindOfScript(const CSV::Rows& rows) {
    if (rows.empty()) return ScriptKind::Other;
    // Nine cells or more count as dialogue, but a chat header must have exactly three; four cells
    // give Other.
    if (rows[0].size() >= 9) return ScriptKind::Dialogue;
    if (rows[0].size() == 3) return ScriptKind::Chat;
    return ScriptKind::Other;
}

void CollectVoiceLines(std::string_view text, const std::string& where, bool warnIfNotScript,
                       std::vector<VoiceLine>& lines, std::vector<std::string>& warnings) {
    CSV::Rows rows = CSV::Decode(text);
    ScriptKind kind = KindOfScript(rows);
    if (kind == ScriptKind::Other) {
        if (warnIfNotScript)
            warnings.push_back(where + ": not a dialogue script (nine cells a row) or a chat script (three cells); "
                               "no voices are made for it");
        return;
    }
    size_t pathCell = kind == ScriptKind::Dialogue ? 3 : 1;
    size_t textCell = pathCell + 1;
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        std::string place = where + " row " + std::to_string(r);
        // A row without a clip is normal and gives no warning.
        if (row.size() <= pathCell || row[pathCell].empty()) continue;
        const std::string& path = row[pathCell];
        // Looks for a dot in the last segment alone: "a.b/c" passes and "a/b.wav" does not.
        // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole path is
        // searched.
        if (!IsSafeRelativePath(path) || path.find('.', path.rfind('/') + 1) != std::string::npos) {
            warnings.push_back(place + ": the voice clip '" + path +
                               "' is not a resource path (no extension, spaces, '..' or control characters); no voice made");
            continue;
        }
        lines.push_back(VoiceLine{path, row.size() > textCell ? SpokenText(row[textCell]) : std::string(), place});
    }
}

std::string SpokenText(std::string_view subtitle) {
    std::string plain;
    for (size_t i = 0; i < subtitle.size(); ++i) {
        if (subtitle[i] == '<') {
            // A "<" without a closing ">" or a proper tag is kept as ordinary text.
            size_t close = subtitle.find('>', i + 1);
            if (close != std::string_view::npos && IsRichTextTag(subtitle.substr(i + 1, close - i - 1))) {
                i = close;
                continue;
            }
        }
        plain += subtitle[i];
    }
    std::string out;
    bool space = false;
    for (char c : plain) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            // The space is written just before the next visible character, so leading and trailing
            // white space vanish. As tags are already gone, "a <b> c" gets a single space.
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

}  // namespace assetgen
