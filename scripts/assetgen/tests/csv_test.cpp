/*
 * Runs DecodeCsv over small texts paired with the exact rows expected, then over a realistic
 * dialogue script with accented letters.
 */
#include <gtest/gtest.h>

#include "scripts/assetgen/csv.h"

namespace {
using assetgen::CsvRow;
using assetgen::DecodeCsv;

struct CsvCase {
    const char* text;
    std::vector<CsvRow> rows;
};

TEST(CsvDecode, FollowsTheScriptRules) {
    // Results easily broken: one blank line gives no row but two give a row with one empty cell, a
    // carriage return stays in its cell, and a quote inside an unquoted cell is plain text.
    const std::vector<CsvCase> cases = {
        {"a,b\nc", {{"a", "b"}, {"c"}}},
        {"a,b\n", {{"a", "b"}}},
        {"a\n\nb", {{"a"}, {"b"}}},
        {"a\n\n\nb", {{"a"}, {""}, {"b"}}},
        {"a,", {{"a", ""}}},
        {"a,,b", {{"a", "", "b"}}},
        {"a\r\nb\r\n", {{"a\r"}, {"b\r"}}},
        {"\"x,y\nz\",w", {{"x,y\nz", "w"}}},
        {"\"a\"\"b\"", {{"a\"b"}}},
        {"a\"b", {{"a\"b"}}},
        {"\"a b\"c d", {{"a bc d"}}},
        {"\"\"", {}},
        {"a,\"\"", {{"a", ""}}},
        {"\"a b", {{"a b"}}},
        {"", {}},
        {"a,\"b\"\"", {{"a", "b\""}}},
    };
    for (const CsvCase& c : cases) EXPECT_EQ(DecodeCsv(c.text), c.rows) << "text: " << c.text;
}

TEST(CsvDecode, KeepsUtf8AndQuotedDialogueCells) {
    auto rows = DecodeCsv("direction,role,delay,file,text\nLeft,Pip,0.5,Vo/lv1_01,\"Hello, friend! Ça va?\"\n");
    ASSERT_EQ(rows.size(), 2u);
    // The comma inside the quotes must not make a sixth cell.
    ASSERT_EQ(rows[1].size(), 5u);
    EXPECT_EQ(rows[1][4], "Hello, friend! Ça va?");
}

}  // namespace
