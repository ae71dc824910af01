/*
 * Pins down how CSV::Decode splits text into rows and fields, odd cases included, and how it tells
 * a missing text from an empty one.
 */
#include <gtest/gtest.h>

#include "core/csv.h"

namespace {

struct Case {
    std::string text;
    CSV::Rows rows;
};

TEST(CsvTest, DecodesTheGamesOwnRules) {
    const std::string Q = "\"";
    // The less expected results: a carriage return stays in its field, one blank line vanishes
    // while two in a row leave a row with one empty field, and a lone pair of quotes gives no row,
    // though after a comma it gives an empty field.
    const std::vector<Case> cases = {
        {"a,b\nc", {{"a", "b"}, {"c"}}},
        {"a,b\n", {{"a", "b"}}},
        {"a\n\nb", {{"a"}, {"b"}}},
        {"a\n\n\nb", {{"a"}, {""}, {"b"}}},
        {"a,", {{"a", ""}}},
        {"a,,b", {{"a", "", "b"}}},
        {"a\r\nb\r\n", {{"a\r"}, {"b\r"}}},
        {Q + "x,y\nz" + Q + ",w", {{"x,y\nz", "w"}}},
        {Q + "a" + Q + Q + "b" + Q, {{"a\"b"}}},
        {"a" + Q + "b", {{"a\"b"}}},
        {Q + "ab" + Q + "cd", {{"abcd"}}},
        {Q + Q, {}},
        {"a," + Q + Q, {{"a", ""}}},
        {Q + "ab", {{"ab"}}},
        {"", {}},
        {"Mira,\"Hello, friend!\",Vo/mira_01", {{"Mira", "Hello, friend!", "Vo/mira_01"}}},
        {Q + "a b" + Q + "c d", {{"a bc d"}}},
        {Q + "a b", {{"a b"}}},
        {"a," + Q + "b" + Q + Q, {{"a", "b\""}}},
        {"Left,Pip,0.5,Vo/lv1_01," + Q + "Hello, friend! Ça va?" + Q + "\n",
         {{"Left", "Pip", "0.5", "Vo/lv1_01", "Hello, friend! Ça va?"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(CSV::Decode(std::string_view(c.text)), c.rows) << "text: " << c.text;
}

// A null pointer yields no value; an empty string yields a value with zero rows.
TEST(CsvTest, NoTextGivesNoRowsAtAll) {
    EXPECT_FALSE(CSV::Decode(static_cast<const std::string*>(nullptr)).has_value());
    std::string empty;
    ASSERT_TRUE(CSV::Decode(&empty).has_value());
    EXPECT_TRUE(CSV::Decode(&empty)->empty());
}

}  // namespace
