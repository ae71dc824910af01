// The comma-separated text of the dialogue and chat scripts, decoded by the game's own rules: a
// double quote opens a quoted cell only at the start of a cell, a carriage return is an ordinary
// character, and one empty line after a row is skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

using CsvRow = std::vector<std::string>;

// Rows of cells; an empty text gives no rows. Works on UTF-8 bytes: the characters that matter
// (quote, comma, line feed) never occur inside a multi-byte character.
std::vector<CsvRow> DecodeCsv(std::string_view text);

}  // namespace assetgen
