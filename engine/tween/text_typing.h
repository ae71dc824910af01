// Typing a text out over time: the visible prefix of a text at a progress of 0..1.
//
// Lengths count code points of UTF-8 text. With rich text, the tags <b>, <i>, <color=..> and
// <size=..> (and their closing forms) take no room: they are not counted, every tag before the cut
// is kept, and the tags still open at the cut are closed, so the prefix is always well formed:
//   TypedPrefix("<color=#ff0000>red</color> dot", 0.3) == "<color=#ff0000>re</color>"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// The number of characters a reader sees (code points, tags left out with rich text).
size_t VisibleLength(std::string_view text, bool richText = true);

// The text as typed up to `count` visible characters.
std::string TypedPrefixCount(std::string_view text, size_t count, bool richText = true);

// What follows the first `count` visible characters, with the tags still open there opened again
// in front, so that TypedPrefixCount(text, n) and TextAfterCount(text, n) read as two well-formed
// pages of the text. Empty when the text has no more than `count` visible characters.
std::string TextAfterCount(std::string_view text, size_t count, bool richText = true);

// The text as typed at `progress` (0: nothing, 1: all of it); the number of characters shown is
// progress x VisibleLength, rounded down.
std::string TypedPrefix(std::string_view text, float progress, bool richText = true);

}  // namespace engine
