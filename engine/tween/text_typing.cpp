#include "engine/tween/text_typing.h"

#include <cmath>
#include <vector>

namespace engine {

namespace {

// Length of the UTF-8 sequence that starts with byte `b` (1 for stray continuation bytes).
size_t SequenceLength(unsigned char b) {
    if (b < 0xC0) return 1;
    if (b < 0xE0) return 2;
    if (b < 0xF0) return 3;
    return 4;
}

struct Tag {
    std::string_view name;
    bool closing = false;
    size_t length = 0;  // bytes, from '<' to '>'
};

bool IsTagName(std::string_view name) { return name == "b" || name == "i" || name == "color" || name == "size"; }

// The rich-text tag at the start of `text`, if there is one.
bool ReadTag(std::string_view text, Tag& tag) {
    if (text.empty() || text[0] != '<') return false;
    size_t end = text.find('>');
    if (end == std::string_view::npos) return false;
    std::string_view body = text.substr(1, end - 1);
    tag.closing = !body.empty() && body[0] == '/';
    if (tag.closing) body.remove_prefix(1);
    size_t eq = body.find('=');
    if (tag.closing && eq != std::string_view::npos) return false;
    std::string_view name = body.substr(0, eq);
    if (!IsTagName(name)) return false;
    if (!tag.closing && eq != std::string_view::npos && eq + 1 >= body.size()) return false;
    if (!tag.closing && eq == std::string_view::npos && (name == "color" || name == "size")) return false;
    tag.name = name;
    tag.length = end + 1;
    return true;
}

// Walks the text, calling `onTag(tag)` for tags and `onChar(bytes)` for visible characters;
// stops when onChar returns false.
template <class OnTag, class OnChar>
void Walk(std::string_view text, bool richText, OnTag&& onTag, OnChar&& onChar) {
    size_t i = 0;
    while (i < text.size()) {
        Tag tag;
        if (richText && ReadTag(text.substr(i), tag)) {
            onTag(tag, text.substr(i, tag.length));
            i += tag.length;
            continue;
        }
        size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        if (!onChar(text.substr(i, n))) return;
        i += n;
    }
}

}  // namespace

size_t VisibleLength(std::string_view text, bool richText) {
    size_t count = 0;
    Walk(text, richText, [](const Tag&, std::string_view) {}, [&](std::string_view) { return ++count, true; });
    return count;
}

std::string TypedPrefixCount(std::string_view text, size_t count, bool richText) {
    std::string out;
    if (count == 0) return out;
    std::vector<std::string_view> open;  // names of the tags open at this point
    size_t shown = 0;
    Walk(
        text, richText,
        [&](const Tag& tag, std::string_view raw) {
            if (!tag.closing) {
                if (shown == count) return;  // opens only after the cut
                open.push_back(tag.name);
                out += raw;
                return;
            }
            // A closing tag closes the innermost open tag of its name (and any left open inside it);
            // one that closes nothing is dropped.
            for (size_t k = open.size(); k-- > 0;) {
                if (open[k] != tag.name) continue;
                for (size_t j = open.size(); j-- > k + 1;) out += "</" + std::string(open[j]) + ">";
                open.resize(k);
                out += raw;
                return;
            }
        },
        [&](std::string_view ch) {
            if (shown == count) return false;
            out += ch;
            ++shown;
            return true;
        });
    for (size_t k = open.size(); k-- > 0;) out += "</" + std::string(open[k]) + ">";
    return out;
}

std::string TextAfterCount(std::string_view text, size_t count, bool richText) {
    std::vector<std::string_view> open;  // the raw opening tags in force
    size_t shown = 0;
    size_t cut = std::string_view::npos;  // byte where the rest begins
    Walk(
        text, richText,
        [&](const Tag& tag, std::string_view raw) {
            if (!tag.closing) {
                open.push_back(raw);
                return;
            }
            for (size_t k = open.size(); k-- > 0;) {
                Tag opened;
                ReadTag(open[k], opened);
                if (opened.name != tag.name) continue;
                open.resize(k);
                return;
            }
        },
        [&](std::string_view ch) {
            if (shown == count) {
                cut = static_cast<size_t>(ch.data() - text.data());
                return false;
            }
            ++shown;
            return true;
        });
    if (cut == std::string_view::npos) return {};
    // Tags between the last character shown and the first of the rest are already in `open`.
    std::string out;
    for (std::string_view raw : open) out += raw;
    return out + std::string(text.substr(cut));
}

std::string TypedPrefix(std::string_view text, float progress, bool richText) {
    if (!(progress > 0)) return {};
    if (progress >= 1) return std::string(text);
    size_t total = VisibleLength(text, richText);
    // A hair of tolerance so that k / n of the way shows exactly k characters.
    auto count = static_cast<size_t>(std::floor(static_cast<double>(progress) * total + 1e-4));
    return TypedPrefixCount(text, std::min(count, total), richText);
}

}  // namespace engine
