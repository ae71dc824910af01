/*
 * Splits text into rows in one pass over the characters, with one flag for being inside quotes and
 * one for standing at the start of a field.
 */
#include "core/csv.h"

CSV::Rows CSV::Decode(std::string_view text) {
    Rows result;
    std::vector<std::string> row;
    std::string field;
    bool inQuotes = false;
    bool fieldStart = true;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (inQuotes) {
            if (c == '"') {
                // Inside quotes a doubled quote stands for one: "a""b" gives a"b.
                if (i + 1 < n && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == '\n') {
            row.push_back(std::move(field));
            result.push_back(std::move(row));
            row.clear();
            field.clear();
            fieldStart = true;
            // Two line feeds end one row; a third would add a row holding one empty field.
            if (i + 1 < n && text[i + 1] == '\n') ++i;
        } else if (c == '"' && fieldStart) {
            inQuotes = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
            fieldStart = true;
        } else {
            field += c;
            fieldStart = false;
        }
    }
    // Text ending in "a," still gets its empty second field, while a final line feed adds no extra
    // row.
    if (!field.empty() || (fieldStart && !row.empty())) row.push_back(std::move(field));
    if (!row.empty()) result.push_back(std::move(row));
    return result;
}

std::optional<CSV::Rows> CSV::Decode(const std::string* text) {
    if (!text) return std::nullopt;
    return Decode(std::string_view(*text));
}
