// Saving pictures into the album folder and the desktop's pictures folder.
#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <iterator>

#include "tests/sdk/sdk_fixture.h"

#include "sdk/vanto_adapters.h"

namespace fs = std::filesystem;
using namespace engine;

namespace sdktest {
namespace {

// Checks where a saved picture lands, what it is called and who is told. Half of the tests call
// the adapter's static writer with a fixed time, so that whole paths can be compared; the others
// save through the facade on the simulated phone and on the desktop, where the real clock names
// the file and the success or failure events are counted. The helpers build the fixed time, read
// files back and turn a name into a time again.
const std::vector<uint8_t> kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'};
// A few leading bytes are enough, since the tests only need the two kinds told apart and the bytes
// read back unchanged.
const std::vector<uint8_t> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A name of the time of saving: 14 digits (yyyyMMddHHmmss) and ".jpg". (No std::regex: g++ 12
// warns inside it under the sanitizers.)
bool IsStampedJpeg(const std::string& name) {
    // 14 digits and 4 characters of extension make 18. The length is checked first so that begin()
    // + 14 cannot run past the end, and the unsigned char keeps isdigit defined for bytes above
    // 127.
    return name.size() == 18 && name.ends_with(".jpg") &&
           std::all_of(name.begin(), name.begin() + 14, [](unsigned char c) { return std::isdigit(c); });
}

std::vector<uint8_t> Bytes(const fs::path& file) {
    // Binary mode keeps the line-end bytes in kPng as they are. A missing file reads as an empty
    // vector, which equals neither picture.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// 2024-03-05 14:07:09, local time.
std::chrono::system_clock::time_point SaveTime() {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so 124 is 2024 and 2 is March.
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    // Lets mktime work out summer time for the date, so the hour stays 14 in local time.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// The local time a "yyyyMMddHHmmss" name stands for.
std::time_t StampTime(const std::string& stamp) {
    std::tm t{};
    t.tm_year = std::stoi(stamp.substr(0, 4)) - 1900;
    t.tm_mon = std::stoi(stamp.substr(4, 2)) - 1;
    t.tm_mday = std::stoi(stamp.substr(6, 2));
    t.tm_hour = std::stoi(stamp.substr(8, 2));
    t.tm_min = std::stoi(stamp.substr(10, 2));
    t.tm_sec = std::stoi(stamp.substr(12, 2));
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class SavePictureTest : public SdkTest {
protected:
    std::string Write(const std::string& root, const std::string& folder, const std::vector<uint8_t>& data) {
        return VantoInternalAdapter::WritePicture(root, folder, data, SaveTime());
    }
};

TEST_F(SavePictureTest, APictureIsNamedByTheSecondOfItsSaveAndNeverOverwritesAnother) {
    const std::string root = (dir() / "sd").string();
    std::string first = Write(root, "Brindlemoor", kJpeg);
    EXPECT_EQ(first, root + "/Brindlemoor/20240305140709.jpg") << "JPEG bytes get a .jpg name";
    std::string second = Write(root, "Brindlemoor", kPng);
    EXPECT_EQ(second, root + "/Brindlemoor/20240305140709.png");
    // The .png of the same second does not count as a clash, as the extension is part of the name.
    // Only the first .jpg does, so this one gets -1 and the next -2.
    std::string third = Write(root, "Brindlemoor", kJpeg);
    EXPECT_EQ(third, root + "/Brindlemoor/20240305140709-1.jpg") << "the same second: a suffix, not a replacement";
    EXPECT_EQ(Write(root, "Brindlemoor", kJpeg), root + "/Brindlemoor/20240305140709-2.jpg");
    // Read only after the later saves, so an overwritten first file would be noticed.
    EXPECT_EQ(Bytes(first), kJpeg);
    EXPECT_EQ(Bytes(second), kPng);
    EXPECT_EQ(Write(root, "Family/Summer", kJpeg), root + "/Family/Summer/20240305140709.jpg")
        << "missing folders are made";
}

TEST_F(SavePictureTest, NothingIsWrittenWithoutRootOrDataOrForAFolderOutsideTheRoot) {
    const std::string root = (dir() / "sd").string();
    EXPECT_EQ(Write("", "Brindlemoor", kJpeg), "") << "an empty root is no root, not the file-system root";
    EXPECT_EQ(Write(root, "Brindlemoor", {}), "");
    // The last entry starts with a harmless name but climbs out: into a, back to the root, then to
    // "out" beside it, which is the path looked for below.
    for (const std::string& folder :
         std::vector<std::string>{"", "/tmp/elsewhere", (dir() / "abs").string(), "..", "../out", "a/../../out"})
        EXPECT_EQ(Write(root, folder, kJpeg), "") << folder;
    EXPECT_FALSE(fs::exists(dir() / "out"));
    EXPECT_FALSE(fs::exists(dir() / "abs"));
    EXPECT_FALSE(fs::exists("/Brindlemoor"));
}

TEST_F(SavePictureTest, OnThePhoneTheSaveListsTheFileInTheGalleryAndAnswersBeforeItReturns) {
    platform::DeviceSettings settings = DefaultDevice();
    settings.sdCardPath = (dir() / "sd").string();
    platform::SimulatedDevice& device = Device(settings);
    PluginManager& facade = PluginManager::Instance();
    int saved = 0, failed = 0;
    facade.OnImageSaveSuccessed.Add([&] { ++saved; });
    facade.OnImageSaveFailed.Add([&] { ++failed; });

    // The clock the save reads: time() can lag it by a tick at a second's turn.
    std::time_t before = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::string path = facade.sharePlugin().SaveImage("Brindlemoor", kJpeg, static_cast<int>(kJpeg.size()));
    std::time_t after = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // No frame is run between the save and this check, so the answer must have come from within
    // the call.
    EXPECT_EQ(saved, 1);
    fs::path file(path);
    EXPECT_EQ(file.parent_path(), dir() / "sd" / "Brindlemoor");
    std::string name = file.filename().string();
    ASSERT_TRUE(IsStampedJpeg(name)) << name;
    // The name holds whole seconds, as do both bounds, so the check also passes when the second
    // turns during the save.
    EXPECT_GE(StampTime(name.substr(0, 14)), before);
    EXPECT_LE(StampTime(name.substr(0, 14)), after);
    EXPECT_EQ(Bytes(file), kJpeg);
    ASSERT_EQ(device.CallsOf("refreshDCIM").size(), 1u);
    EXPECT_EQ(device.CallsOf("refreshDCIM")[0].Text(0), path);

    // Without a card path the save fails: an empty path, one failure event and no further gallery
    // refresh.
    device.settings().sdCardPath = "";
    EXPECT_EQ(facade.sharePlugin().SaveImage("Brindlemoor", kJpeg, 0), "");
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(device.CallsOf("refreshDCIM").size(), 1u);
}

TEST_F(SavePictureTest, OnTheDesktopThePictureGoesIntoPicturesOfTheDataFolderAndIsAnswered) {
    Desktop();
    PluginManager& facade = PluginManager::Instance();
    int answers = 0;
    // Both events raise the same counter, so 1 means a single answer of either kind.
    facade.OnImageSaveSuccessed.Add([&] { ++answers; });
    facade.OnImageSaveFailed.Add([&] { ++answers; });
    // The size passed is 0, yet the whole picture is expected in the file, so the length must come
    // from the data.
    std::string path = facade.sharePlugin().SaveImage("Brindlemoor", kJpeg, 0);
    fs::path file(path);
    EXPECT_EQ(file.parent_path(), fs::path(E().options().dataDir) / "Pictures" / "Brindlemoor");
    EXPECT_EQ(Bytes(file), kJpeg);
    EXPECT_EQ(answers, 1) << "the save answers itself, as on a phone";
}

}  // namespace
}  // namespace sdktest
