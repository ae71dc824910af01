// Decoder of the comma-separated texts of dialogue and chat tables into rows of fields.
// Its rules are the game's own: a double quote opens a quoted section only at the start of a
// field, a carriage return is an ordinary character, and one empty line after a row is skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CSV {
public:
    using Rows = std::vector<std::vector<std::string>>;
    static Rows Decode(std::string_view text);
    // No text gives no rows at all.
    static std::optional<Rows> Decode(const std::string* text);
};
