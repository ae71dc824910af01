/*
 * Feeds short manifest texts to the parser and checks the entries, output paths and errors that
 * come back. Parse runs the parser and then the check for clashing outputs on one Parsed value, so
 * both kinds of error arrive in the same list. The tests cover a text with each kind of entry, the
 * two outputs of a Resources sheet, a table of faulty texts, and the entries kept around a bad
 * line.
 */
#include <gtest/gtest.h>

#include "scripts/assetgen/manifest.h"

namespace {
using namespace assetgen;

// Entries and errors are kept side by side because a parse can give both: a bad line adds an error
// while the good lines still fill the manifest.
struct Parsed {
    Manifest manifest;
    std::vector<ManifestError> errors;
};

// The name "m.txt" is what the errors show as their origin, so the expected messages below contain
// "m.txt:1". The clash check comes second because it compares the entries that the parser has put
// into the manifest.
Parsed Parse(const std::string& text) {
    Parsed p;
    ParseManifest(text, "m.txt", p.manifest, p.errors);
    CheckDistinctOutputs(p.manifest, p.errors);
    return p;
}

TEST(Manifest, ReadsEveryKindOfEntry) {
    auto p = Parse(
        "# a comment\n"
        "picture Resources/UI/btn_play 240x96 rounded fill=#4caf50 outline=#1b5e2080 label=\"Play now\"\n"
        "picture StreamingAssets/Home/logo.png 64x32 star fill=#ffeb3b reversed   # trailing comment\n"
        "\n"
        "sheet StreamingAssets/Map/icons.xml padding=4 reversed\n"
        "  frame map/one 32x32 circle fill=#000000 label=1\n"
        "  frame \"two words\" 16x8 heart fill=#ffffff\n"
        "sound UI/click click 120ms\n"
        "sound Sounds/loop music\n"
        "voice Vo/f_great \"Great \\\"job\\\"!\"\n");
    // The streamed message is evaluated only when the assertion fails, and then the list has at
    // least one element, so errors[0] is valid there.
    ASSERT_TRUE(p.errors.empty()) << p.errors[0].Text();
    ASSERT_EQ(p.manifest.pictures.size(), 2u);
    const PictureEntry& play = p.manifest.pictures[0];
    // The first part of the path picks the folder and is cut off: "Resources/UI/btn_play" becomes
    // Folder::Resources and "UI/btn_play".
    EXPECT_EQ(play.folder, Folder::Resources);
    EXPECT_EQ(play.path, "UI/btn_play");
    EXPECT_EQ(play.style.width, 240);
    EXPECT_EQ(play.style.height, 96);
    EXPECT_EQ(play.style.shape, Shape::Rounded);
    // Six hex digits leave the alpha at 255. Eight digits set it from the last pair, so #1b5e2080
    // has alpha 0x80, or 128.
    EXPECT_EQ(play.style.fill, (Rgba{0x4c, 0xaf, 0x50, 255}));
    EXPECT_EQ(play.style.outline, (Rgba{0x1b, 0x5e, 0x20, 0x80}));
    EXPECT_EQ(play.style.label, "Play now");
    EXPECT_EQ(play.origin.line, 2);
    // The # inside fill=#ffeb3b belongs to the option, while the one that stands after "reversed"
    // starts a comment.
    const PictureEntry& logo = p.manifest.pictures[1];
    EXPECT_TRUE(logo.reversed);
    // The expected channels are 45 percent of the fill with the fraction dropped: 255 gives 114
    // (0x72), 235 gives 105 (0x69) and 59 gives 26 (0x1a). The alpha stays 255.
    EXPECT_EQ(logo.style.outline, (Rgba{0x72, 0x69, 0x1a, 255})) << "the outline defaults to a darker fill";
    // A reversed picture has a second output, named by adding .txt to the full file name. The .png
    // is already part of a StreamingAssets path, so it is not added again.
    EXPECT_EQ(OutputsOf(logo), (std::vector<std::string>{"StreamingAssets/Home/logo.png", "StreamingAssets/Home/logo.png.txt"}));

    ASSERT_EQ(p.manifest.sheets.size(), 1u);
    const SheetEntry& sheet = p.manifest.sheets[0];
    EXPECT_EQ(sheet.padding, 4);
    // Both frame lines join the sheet above them, and the sound line that follows is read as an
    // entry of its own. Quotes let a frame name contain a space.
    ASSERT_EQ(sheet.frames.size(), 2u);
    EXPECT_EQ(sheet.frames[0].name, "map/one");
    EXPECT_EQ(sheet.frames[1].name, "two words");
    EXPECT_EQ(sheet.frames[1].style.shape, Shape::Heart);
    // The entry names the .xml, and the picture's name follows from it. Only the picture gets a
    // reversed twin; the .xml has none.
    EXPECT_EQ(OutputsOf(sheet), (std::vector<std::string>{"StreamingAssets/Map/icons.png", "StreamingAssets/Map/icons.xml",
                                                          "StreamingAssets/Map/icons.png.txt"}));

    ASSERT_EQ(p.manifest.sounds.size(), 2u);
    EXPECT_EQ(p.manifest.sounds[0].kind, SoundKind::Click);
    // A length with the ms suffix is converted to seconds, so 120ms is 0.12. The music entry gives
    // no length and takes the default of its kind.
    EXPECT_DOUBLE_EQ(p.manifest.sounds[0].seconds, 0.12);
    EXPECT_EQ(p.manifest.sounds[1].kind, SoundKind::Music);
    EXPECT_DOUBLE_EQ(p.manifest.sounds[1].seconds, DefaultSeconds(SoundKind::Music));
    // Sounds are written without a folder in the manifest: Resources/ is put in front and .wav
    // behind.
    EXPECT_EQ(OutputsOf(p.manifest.sounds[1]), (std::vector<std::string>{"Resources/Sounds/loop.wav"}));

    ASSERT_EQ(p.manifest.voices.size(), 1u);
    // Inside a quoted text, a backslash before a quote keeps the quote as a character instead of
    // ending the text.
    EXPECT_EQ(p.manifest.voices[0].text, "Great \"job\"!");
}

TEST(Manifest, ResourceSheetsWriteAPictureAndItsSpriteList) {
    // Here the frame line is not indented, so it is the word "frame" and not the leading space
    // that ties it to the sheet.
    auto p = Parse("sheet Resources/UI/icons\nframe a 8x8 ring fill=#123456\n");
    ASSERT_TRUE(p.errors.empty()) << p.errors[0].Text();
    EXPECT_EQ(OutputsOf(p.manifest.sheets[0]),
              (std::vector<std::string>{"Resources/UI/icons.png", "Resources/UI/icons.sprites.json"}));
}

// One faulty text with its expected first error. The line counts from 1, and the message is
// matched as a substring, so the words around it can change without breaking the case.
struct BadLine {
    const char* text;
    int line;
    const char* message;  // a part of the error
};

TEST(Manifest, ReportsEachBadLineWithItsNumber) {
    const std::vector<BadLine> cases = {
        {"pictures UI/a 8x8 circle fill=#000000", 1, "unknown entry 'pictures'"},
        {"picture UI/a 8x8 circle fill=#000000", 1, "starts with Resources/ or StreamingAssets/"},
        {"picture Resources/UI/a.png 8x8 circle fill=#000000", 1, "without extension"},
        {"picture StreamingAssets/UI/a 8x8 circle fill=#000000", 1, "ending in .png"},
        {"picture Resources/../a 8x8 circle fill=#000000", 1, "not a path inside its folder"},
        {"picture Resources/UI/a 8by8 circle fill=#000000", 1, "<width>x<height>"},
        {"picture Resources/UI/a 2x8 circle fill=#000000", 1, "4 to 4096"},
        {"picture Resources/UI/a 8x8 hexagon fill=#000000", 1, "unknown shape 'hexagon' (known: rectangle, rounded"},
        {"picture Resources/UI/a 8x8 circle fill=red", 1, "#RRGGBB or #RRGGBBAA"},
        {"picture Resources/UI/a 8x8 circle fill=#12345g", 1, "#RRGGBB"},
        {"picture Resources/UI/a 8x8 circle", 1, "needs fill="},
        {"picture Resources/UI/a 8x8 circle fill=#000000 label=Play now", 1, "unexpected 'now'"},
        {"picture Resources/UI/a 8x8 circle fill=#000000 label=\"Play", 1, "not closed"},
        {"picture Resources/UI/a 8x8 circle fill=#000000 size=3", 1, "unknown option 'size'"},
        {"picture Resources/UI/a 8x8 circle fill=#000000 reversed", 1, "StreamingAssets pictures only"},
        {"\n\nframe a 8x8 circle fill=#000000", 3, "belongs to a sheet"},
        {"sheet StreamingAssets/Map/icons.png\n", 1, "ending in .xml"},
        {"sheet StreamingAssets/Map/icons.xml\n# none\n", 1, "no frame lines"},
        {"sheet Resources/a padding=100\nframe a 8x8 star fill=#000000", 1, "padding"},
        {"sheet Resources/a\nframe a 8x8 star fill=#000000\nframe a 8x8 star fill=#000000", 3, "already has a frame 'a'"},
        {"sound UI/a boing", 1, "unknown sound kind 'boing' (known: click,"},
        {"sound UI/a click 0", 1, "lasts from 0.02 to 10 seconds"},
        {"sound UI/a click 11", 1, "lasts from 0.02 to 10 seconds"},
        {"sound UI/a click fast", 1, "seconds"},
        {"sound UI/a.wav click", 1, "without extension"},
        {"sound UI/a", 1, "expected sound <path> <kind>"},
        {"voice Vo/a", 1, "expected voice <path>"},
        {"voice Vo/a \"\"", 1, "expected voice <path>"},
        {"sound UI/a click\nvoice UI/a \"Hi\"", 2, "Resources/UI/a.wav is already made by m.txt:1"},
        {"picture Resources/A 8x8 circle fill=#000000\nsheet Resources/A\nframe f 8x8 star fill=#000000", 2,
         "Resources/A.png is already made by m.txt:1"},
    };
    for (const BadLine& c : cases) {
        auto p = Parse(c.text);
        // This must stop the test, because the next checks read errors[0]. The text is printed
        // since the loop gives no other hint of which case failed.
        ASSERT_FALSE(p.errors.empty()) << "no error for: " << c.text;
        // Only the first error is compared, so a faulty text may cause further errors without
        // failing its case.
        EXPECT_EQ(p.errors[0].origin.line, c.line) << c.text;
        EXPECT_NE(p.errors[0].message.find(c.message), std::string::npos) << c.text << "\n  gave: " << p.errors[0].Text();
    }
}

TEST(Manifest, KeepsGoodLinesAroundABadOne) {
    auto p = Parse("sound UI/a click\nsound UI/b boing\nsound UI/c pop\n");
    ASSERT_EQ(p.errors.size(), 1u);
    // The first six characters are the file name and its colon, the start of the "file:line" form
    // that the clash messages use too.
    EXPECT_EQ(p.errors[0].Text().substr(0, 6), "m.txt:");
    EXPECT_EQ(p.manifest.sounds.size(), 2u);
}

}  // namespace
