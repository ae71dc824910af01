/*
 * Checks how script texts are turned into voice lines and how rich text is reduced to the words to
 * be spoken. CollectVoiceLines adds to two lists owned by the caller, one for the clips it found
 * and one for the warnings, and the tests compare both. The sample texts mix quoted cells, short
 * rows and carriage returns, since those decide what ends up in a cell.
 */
#include <gtest/gtest.h>

#include "scripts/assetgen/scripts.h"

namespace {
using namespace assetgen;

// Rows are counted from 1 after the header. Row 1 has commas inside quotes, row 2 has no text, row
// 3 no clip, row 4 a path with "..", and rows 5 and 6 stop early and end in a carriage return.
const char* kDialogue =
    "direction,role,delay,filePath,text,animation,endAnimation,interaction,soundEffects\n"
    "Left,Pip,0.5,Vo/lv1_01,\"Hello, <b>friend</b>!\",talk,,,\"0.2,Sounds/pop;1,Sounds/ding\"\n"
    "Right,Moss,,Vo/lv1_02,,wave,,door,\n"
    "None,,,,Just a subtitle,,,,\n"
    "Left,Pip,,Vo/../secret,Sneaky,,,,\n"
    "Left,Pip,,Vo/lv1_03,Bye!\r\n"
    "Left,Pip,,Vo/lv1_04\r\n";

TEST(Scripts, DialogueRowsNameTheirClipAndSubtitle) {
    std::vector<VoiceLine> lines;
    std::vector<std::string> warnings;
    CollectVoiceLines(kDialogue, "Resources/Level1/Start.csv", true, lines, warnings);
    // Rows 1, 2 and 5 give lines, row 3 gives nothing because it names no clip, and rows 4 and 6
    // give the two warnings.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].path, "Vo/lv1_01");
    EXPECT_EQ(lines[0].text, "Hello, friend!");
    EXPECT_EQ(lines[0].where, "Resources/Level1/Start.csv row 1");
    EXPECT_EQ(lines[1].path, "Vo/lv1_02");
    EXPECT_EQ(lines[1].text, "") << "a clip without text gets a neutral sound";
    EXPECT_EQ(lines[2].path, "Vo/lv1_03");
    // The carriage return after "Bye!" is dropped from the text. In row 6 it follows the path
    // instead, stays there and makes the path invalid.
    EXPECT_EQ(lines[2].text, "Bye!");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("row 4: the voice clip 'Vo/../secret'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("row 6: the voice clip 'Vo/lv1_04\r'"), std::string::npos)
        << "the carriage return is part of the row's last cell";
}

TEST(Scripts, ChatRowsUseTheirSecondAndThirdCells) {
    std::vector<VoiceLine> lines;
    std::vector<std::string> warnings;
    CollectVoiceLines("roleIndex,voFileName,voText\n1,Vo/chat_01,Are you there?\r\n2,Vo/chat_02,\"Yes, I am.\"\r\n",
                      "chat.csv", true, lines, warnings);
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].path, "Vo/chat_01");
    EXPECT_EQ(lines[0].text, "Are you there?");
    EXPECT_EQ(lines[1].text, "Yes, I am.");
}

TEST(Scripts, OtherTextsNameNoVoices) {
    std::vector<VoiceLine> lines;
    std::vector<std::string> warnings;
    // The same kind of text is passed over silently with the flag false and gives a warning with
    // it true, as the last call shows.
    CollectVoiceLines("just,two\nVo/x,hi\n", "notes.txt", false, lines, warnings);
    CollectVoiceLines("", "empty.txt", false, lines, warnings);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(warnings.empty());
    CollectVoiceLines("just,two\n", "odd.csv", true, lines, warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("odd.csv: not a dialogue script"), std::string::npos);
}

TEST(Scripts, SpokenTextDropsRichTextTagsAndExtraSpace) {
    // The line break and the runs of spaces each shrink to one space, and the ends are trimmed.
    EXPECT_EQ(SpokenText("  <color=#ff0000>Red</color>  and\r\n<size=40>big</size>  "), "Red and big");
    // A < followed by a space does not open a tag, even though a > comes later. The next text has
    // no > at all and also stays whole.
    EXPECT_EQ(SpokenText("1 < 2 and 3 > 2"), "1 < 2 and 3 > 2");
    EXPECT_EQ(SpokenText("<3 you"), "<3 you");
}

}  // namespace
