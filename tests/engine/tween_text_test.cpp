// Typing a text out: visible prefixes of plain and rich text, and the typing tween.
#include "engine/tween/text_typing.h"
#include "tween_fixture.h"

namespace {
using namespace engine;
using enginetest::TweenTest;

TEST(TextTyping, VisiblePrefixes) {
    struct Case {
        const char* text;
        size_t count;
        const char* expected;
    };
    const Case cases[] = {
        {"Hello", 0, ""},
        {"Hello", 2, "He"},
        {"Hello", 9, "Hello"},
        {"h\xC3\xA9llo \xE2\x98\x85!", 2, "h\xC3\xA9"},             // code points, not bytes
        {"h\xC3\xA9llo \xE2\x98\x85!", 7, "h\xC3\xA9llo \xE2\x98\x85"},
        {"<color=#ff0000>red</color> dot", 2, "<color=#ff0000>re</color>"},
        {"<color=#ff0000>red</color> dot", 4, "<color=#ff0000>red</color> "},
        {"<b>bo<size=40>ld</size></b>!", 3, "<b>bo<size=40>l</size></b>"},
        {"<b>bo<size=40>ld</size></b>!", 4, "<b>bo<size=40>ld</size></b>"},
        {"<b>ab</b>c", 2, "<b>ab</b>"},
        {"ab<b>c</b>", 2, "ab"},                                      // tags after the cut stay out
        {"<i>x<b>y</i>z</b>", 2, "<i>x<b>y</b></i>"},                // crossed tags come out nested
        {"a</b>b", 2, "ab"},                                          // a closing tag that closes nothing
        {"1 < 2 and <q>", 5, "1 < 2"},                                // not tags: plain characters
        {"<size=>x", 3, "<si"},
    };
    for (const Case& c : cases) EXPECT_EQ(TypedPrefixCount(c.text, c.count), c.expected) << c.text << " / " << c.count;

    EXPECT_EQ(VisibleLength("<color=#ff0000>red</color> dot"), 7u);
    EXPECT_EQ(VisibleLength("<b>x</b>", false), 8u);
    EXPECT_EQ(TypedPrefixCount("<b>x</b>", 3, false), "<b>");
    EXPECT_EQ(TypedPrefix("<b>abcd</b>", 0.5f), "<b>ab</b>");
    EXPECT_EQ(TypedPrefix("<b>abc</b>", 2 / 3.0f), "<b>ab</b>");  // exactly k/n shows k
    EXPECT_EQ(TypedPrefix("<b>abcd", 1.0f), "<b>abcd");            // the whole text is left as given
    EXPECT_EQ(TypedPrefix("abcd", 0), "");
}

TEST(TextTyping, TheRestAfterACutReopensItsTags) {
    struct Case {
        const char* text;
        size_t count;
        const char* expected;
    };
    const Case cases[] = {
        {"Hello", 2, "llo"},
        {"Hello", 5, ""},
        {"Hello", 9, ""},
        {"h\xC3\xA9llo", 1, "\xC3\xA9llo"},                                   // never inside a code point
        {"<color=#ff0000>red</color> dot", 2, "<color=#ff0000>d</color> dot"},
        {"<color=#ff0000>red</color> dot", 3, " dot"},                          // closed at the cut
        {"<b>bo<size=40>ld</size></b>!", 3, "<b><size=40>d</size></b>!"},
        {"ab<b>c</b>", 2, "<b>c</b>"},                                          // opened at the cut
        {"<b>x</b>", 3, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextAfterCount(c.text, c.count), c.expected) << c.text << " / " << c.count;
        // The two pages read as the whole.
        EXPECT_EQ(VisibleLength(TypedPrefixCount(c.text, c.count)) + VisibleLength(TextAfterCount(c.text, c.count)),
                  VisibleLength(c.text));
    }
    EXPECT_EQ(TextAfterCount("<b>xy</b>", 1, false), "b>xy</b>");
}

TEST_F(TweenTest, TypingAppendsToWhatTheFieldHolds) {
    std::string field = "Hi ";
    std::vector<std::string> seen;
    auto get = [&] { return field; };
    auto set = [&](std::string s) {
        field = std::move(s);
        seen.push_back(field);
    };
    Tween typing = tween::Text(nullptr, get, set, "<color=#60200f>abcd</color>", 1.0f).SetEase(Ease::Linear).SetDelay(0.2f);
    Frames(12);
    EXPECT_EQ(field, "Hi ");
    Frames(15);
    EXPECT_EQ(field, "Hi <color=#60200f>a</color>");
    Frames(15);
    EXPECT_EQ(field, "Hi <color=#60200f>ab</color>");
    Frames(30);
    EXPECT_EQ(field, "Hi <color=#60200f>abcd</color>");
    EXPECT_FALSE(typing.IsActive());
    // The field is written only when what it shows changes.
    EXPECT_EQ(seen, (std::vector<std::string>{"Hi ", "Hi <color=#60200f>a</color>", "Hi <color=#60200f>ab</color>",
                                              "Hi <color=#60200f>abc</color>", "Hi <color=#60200f>abcd</color>"}));
}

}  // namespace
