/*
 * Runs the whole generator on a small asset tree in a temporary directory and inspects the files
 * and counts it reports. The fixture writes a manifest and a dialogue script, and puts a shell
 * script in the speaker's place that records what it receives. The tests then change the inputs or
 * the speaker and call Generate again on the same output directory, so what one run leaves behind
 * decides what the next has to do.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scripts/assetgen/generator.h"
#include "scripts/assetgen/picture.h"
#include "scripts/assetgen/synth.h"

namespace {
using namespace assetgen;
namespace fs = std::filesystem;

// The first test edits this text by searching for "click 0.05" and " reversed" and by cutting the
// first line, so the button picture must stay first.
const char* kManifest =
    "picture Resources/UI/btn 40x20 rounded fill=#4caf50 label=Go\n"
    "picture StreamingAssets/Home/logo.png 32x32 star fill=#ffeb3b reversed\n"
    "sheet StreamingAssets/Map/icons.xml\n"
    "frame map/a 16x16 circle fill=#ff0000\n"
    "frame map/b 8x8 star fill=#00ff00\n"
    "sheet Resources/UI/bar\n"
    "frame one 8x8 diamond fill=#0000ff\n"
    "sound UI/click click 0.05\n"
    "voice Vo/f_great \"Great!\"\n";

// One line with text and one without, covering spoken and neutral voices. Tests cut the text at
// the last "Right", so that row must stay at the end.
const char* kScript =
    "direction,role,delay,filePath,text,animation,endAnimation,interaction,soundEffects\n"
    "Left,Pip,,Vo/lv1_01,Hello there,,,,\n"
    "Right,Moss,,Vo/lv1_02,,,,door,\n";

class GeneratorTest : public ::testing::Test {
protected:
    GeneratorTest() {
        // The process id separates test programs running at once, and the static counter separates
        // fixtures within one, as each test gets a new object.
        root = fs::temp_directory_path() / ("assetgen-test-" + std::to_string(::getpid()) + "-" + std::to_string(s_count++));
        fs::remove_all(root);
        Write("assets/manifests/main.txt", kManifest);
        Write("assets/Resources/Level1/Start.csv", kScript);
        options.assetsDir = root / "assets";
        options.outDir = root / "out";
        options.espeak = FakeEspeak(0);
    }
    ~GeneratorTest() override { fs::remove_all(root); }

    void Write(const std::string& rel, const std::string& text) {
        fs::path p = root / rel;
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the generator reads it.
        std::ofstream(p, std::ios::binary) << text;
    }
    std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        // A file that can't be opened reads as an empty string, so a comparison with real content
        // fails instead of throwing.
        ss << in.rdbuf();
        return ss.str();
    }
    bool Exists(const std::string& rel) { return fs::is_regular_file(options.outDir / rel); }

    // A stand-in speaker that logs its arguments and standard input and copies a known WAV to the
    // file after -w; it exits with `status`.
    fs::path FakeEspeak(int status) {
        // Ten milliseconds of a constant value, easy to tell from the 0.6 s neutral sound by
        // length or bytes.
        Write("fake.wav", WavBytes(std::vector<int16_t>(441, 100)));
        fs::path script = root / ("fake-espeak-" + std::to_string(status));
        // Arguments are logged one per line, and each run's input ends in '|' so runs can be told
        // apart. The WAV is copied before the exit, so a failing speaker still leaves a file and
        // only its status shows the failure.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << (root / "args.log").string() << "'; done\n"
                              << "out=\"\"\n"
                              << "while [ $# -gt 0 ]; do [ \"$1\" = \"-w\" ] && out=\"$2\"; shift; done\n"
                              << "cat >> '" << (root / "stdin.log").string() << "'\n"
                              << "printf '|' >> '" << (root / "stdin.log").string() << "'\n"
                              << "cp '" << (root / "fake.wav").string() << "' \"$out\"\n"
                              << "exit " << status << "\n";
        // Without the execute permission the script couldn't be started as a program.
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }

    fs::path root;
    GeneratorOptions options;
    static inline int s_count = 0;
};

size_t WavFrames(const std::string& bytes) {
    auto info = ReadWavInfo(bytes);
    // Bytes that aren't a WAV count as 0 frames, which no expected length here equals.
    return info ? info->frames : 0;
}

TEST_F(GeneratorTest, MakesEveryOutputThenOnlyWhatChanged) {
    GeneratorReport first = Generate(options);
    // The message is evaluated only when the check fails, so an empty error list is never indexed.
    ASSERT_TRUE(first.ok()) << first.errors[0];
    EXPECT_EQ(first.written, 8);  // 2 pictures, 2 sheets, 1 sound, 3 voices
    EXPECT_EQ(first.voices, 3);

    const fs::path& out = options.outDir;
    // A PNG file begins with one non-text byte followed by these three letters.
    EXPECT_EQ(Read(out / "Resources/UI/btn.png").substr(1, 3), "PNG");
    std::string logo = Read(out / "StreamingAssets/Home/logo.png");
    EXPECT_EQ(Read(out / "StreamingAssets/Home/logo.png.txt"), ReversedBytes(logo));
    EXPECT_TRUE(Exists("StreamingAssets/Map/icons.png"));
    EXPECT_NE(Read(out / "StreamingAssets/Map/icons.xml").find("<SubTexture name=\"map/b\""), std::string::npos);
    EXPECT_TRUE(Exists("Resources/UI/bar.png"));
    EXPECT_NE(Read(out / "Resources/UI/bar.sprites.json").find("\"one\""), std::string::npos);
    EXPECT_EQ(WavFrames(Read(out / "Resources/UI/click.wav")), SampleCount(0.05));
    // Equal bytes prove the speaker made the file, since a synthesized sound would differ.
    EXPECT_EQ(Read(out / "Resources/Vo/f_great.wav"), Read(root / "fake.wav")) << "spoken";
    EXPECT_EQ(Read(out / "Resources/Vo/lv1_01.wav"), Read(root / "fake.wav")) << "spoken";
    EXPECT_EQ(WavFrames(Read(out / "Resources/Vo/lv1_02.wav")), SampleCount(0.6)) << "no text: a neutral sound";

    auto clickTime = fs::last_write_time(out / "Resources/UI/click.wav");
    GeneratorReport again = Generate(options);
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.upToDate, 8);
    // The unchanged time shows the file was left alone, not rewritten with the same bytes.
    EXPECT_EQ(fs::last_write_time(out / "Resources/UI/click.wav"), clickTime);

    // One sound longer, the twin switched off, a picture and a script line gone.
    std::string changed = kManifest;
    changed.replace(changed.find("click 0.05"), 10, "click 0.07");
    changed.replace(changed.find(" reversed"), 9, "");
    // Drops the first manifest line, the button picture, whose output must then disappear.
    changed.erase(0, changed.find('\n') + 1);
    Write("assets/manifests/main.txt", changed);
    // Keeps everything before the last row, so the voice without text is no longer asked for.
    Write("assets/Resources/Level1/Start.csv", std::string(kScript).substr(0, std::string(kScript).rfind("Right")));
    GeneratorReport third = Generate(options);
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(third.written, 2);  // the sound and the streaming picture
    EXPECT_EQ(third.removed, 3);  // the twin, the picture, the voice
    EXPECT_EQ(WavFrames(Read(out / "Resources/UI/click.wav")), SampleCount(0.07));
    EXPECT_FALSE(Exists("StreamingAssets/Home/logo.png.txt"));
    EXPECT_FALSE(Exists("Resources/UI/btn.png"));
    EXPECT_FALSE(Exists("Resources/Vo/lv1_02.wav"));
    EXPECT_TRUE(Exists("Resources/Vo/lv1_01.wav"));
    EXPECT_FALSE(fs::exists(out / ".stamps/tmp")) << "no temporary files are left behind";
}

TEST_F(GeneratorTest, TextReachesTheSpeakerOnItsInputNeverThroughAShell) {
    const std::string text = "Hi $(touch pwned) `touch pwned2`; rm -rf \"nothing\" -v";
    // The manifest needs its inner quotes escaped with backslashes; the text expected at the
    // speaker has them removed.
    Write("assets/manifests/main.txt", "voice Vo/tricky \"Hi $(touch pwned) `touch pwned2`; rm -rf \\\"nothing\\\" -v\"\n");
    // Leaves only the header row, so the manifest's voice is the single line spoken and the input
    // log holds one entry.
    Write("assets/Resources/Level1/Start.csv", std::string(kScript).substr(0, std::string(kScript).find('\n') + 1));
    fs::path cwd = fs::current_path();
    fs::current_path(root);  // where a shell would have run the commands
    GeneratorReport r = Generate(options);
    // Restored before any check that could end the test early, because the fixture deletes this
    // directory afterwards.
    fs::current_path(cwd);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
    // The exact match also shows that the speaker ran once and that no newline was added to the
    // text.
    EXPECT_EQ(Read(root / "stdin.log"), text + "|");
    std::string args = Read(root / "args.log");
    EXPECT_EQ(args.find("pwned"), std::string::npos) << "the text is not an argument";
    EXPECT_NE(args.find("--stdin\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(root / "pwned"));
    EXPECT_FALSE(fs::exists(root / "pwned2"));
    EXPECT_TRUE(Exists("Resources/Vo/tricky.wav"));
}

TEST_F(GeneratorTest, WithoutTheSpeakerVoicesAreNeutralUntilItCanSpeak) {
    options.espeak = root / "not-installed";
    GeneratorReport r = Generate(options);
    ASSERT_TRUE(r.ok());
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_NE(r.warnings[0].find("cannot be run"), std::string::npos) << r.warnings[0];
    EXPECT_EQ(WavFrames(Read(options.outDir / "Resources/Vo/f_great.wav")), SampleCount(0.6));

    // A speaker that fails leaves the neutral sound and says so.
    options.espeak = FakeEspeak(1);
    r = Generate(options);
    EXPECT_EQ(WavFrames(Read(options.outDir / "Resources/Vo/f_great.wav")), SampleCount(0.6));
    bool said = false;
    for (const std::string& w : r.warnings) said = said || w.find("could not speak \"Great!\"") != std::string::npos;
    EXPECT_TRUE(said);

    options.espeak = FakeEspeak(0);
    r = Generate(options);
    EXPECT_EQ(r.written, 2) << "both spoken lines are made again";
    EXPECT_EQ(Read(options.outDir / "Resources/Vo/f_great.wav"), Read(root / "fake.wav"));
}

TEST_F(GeneratorTest, AWrongManifestWritesNothing) {
    Write("assets/manifests/extra.txt", "sound UI/other click\npicture Resources/UI/x 8x8 blob fill=#000000\n");
    GeneratorReport r = Generate(options);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("extra.txt:2: unknown shape 'blob'"), std::string::npos) << r.errors[0];
    // The valid entries in both manifests must not be written either, so errors have to be found
    // before any output starts.
    EXPECT_FALSE(fs::exists(options.outDir / "Resources"));
}

}  // namespace
