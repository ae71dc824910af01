/*
 * Splits text into rows of cells in one pass over its bytes, carrying only the cell and row being
 * built and two flags from one character to the next.
 */
#include "scripts/assetgen/csv.h"

namespace assetgen {

std::vector<CsvRow> DecodeCsv(std::string_view text) {
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    bool inQuotes = false;
    bool fieldStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inQuotes) {
            if (c == '"') {
                // A doubled quote inside a quoted cell stands for one quote, so the pair is
                // consumed together.
                if (i + 1 < text.size() && text[i + 1] == '"') {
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
            rows.push_back(std::move(row));
            row = {};
            field = {};
            fieldStart = true;
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '"' && fieldStart) {
            inQuotes = true;
        } else if (c == ',') {
            row.push_back(std::move(field));
            field = {};
            fieldStart = true;
        } else {
            field += c;
            fieldStart = false;
        }
    }
    // Closes a last row without a line feed: "a," gives two cells, the second empty, while "a"
    // with a line feed gives no extra row.
    if (!field.empty() || (fieldStart && !row.empty())) row.push_back(std::move(field));
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
}

}  // namespace assetgen
