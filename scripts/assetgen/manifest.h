// The manifests of generated pictures, sounds and voices (assets/manifests/*.txt): one entry a
// line, "#" starts a comment, texts with spaces are written in double quotes.
//
//   picture <Folder>/<path> <width>x<height> <shape> fill=<colour> [outline=<colour>] [label=<text>] [reversed]
//   sheet   <Folder>/<path> [padding=<pixels>] [reversed]
//   frame   <name> <width>x<height> <shape> fill=<colour> [outline=<colour>] [label=<text>]
//   sound   <path> <kind> [<seconds>]
//   voice   <path> <text>
//
// Folder is Resources (paths without extension) or StreamingAssets (file names: ".png" for a
// picture, ".xml" for a sheet description). Frames belong to the sheet above them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

enum class Folder { Resources, StreamingAssets };

enum class Shape { Rectangle, Rounded, Circle, Ellipse, Triangle, Diamond, Star, Heart, Arrow, Ring };

enum class SoundKind { Click, Pop, Chime, Whoosh, Sparkle, Thud, Pour, Splash, Magic, Fanfare, Music, Neutral };

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// Where an entry was written, for messages.
struct Origin {
    std::string file;
    int line = 0;
    std::string Text() const { return file + ":" + std::to_string(line); }
};

struct PictureStyle {
    int width = 0, height = 0;
    Shape shape = Shape::Rectangle;
    Rgba fill;
    Rgba outline;
    std::string label;
};

struct PictureEntry {
    Folder folder = Folder::Resources;
    std::string path;  // below the folder
    PictureStyle style;
    bool reversed = false;  // also write the byte-reversed ".txt" twin
    Origin origin;
};

struct Frame {
    std::string name;
    PictureStyle style;
    Origin origin;
};

struct SheetEntry {
    Folder folder = Folder::Resources;
    std::string path;  // Resources: the picture's path; StreamingAssets: the ".xml" file
    int padding = 2;
    bool reversed = false;
    std::vector<Frame> frames;
    Origin origin;
};

struct SoundEntry {
    std::string path;  // resource path without extension
    SoundKind kind = SoundKind::Click;
    double seconds = 0;
    Origin origin;
};

struct VoiceEntry {
    std::string path;
    std::string text;
    Origin origin;
};

struct Manifest {
    std::vector<PictureEntry> pictures;
    std::vector<SheetEntry> sheets;
    std::vector<SoundEntry> sounds;
    std::vector<VoiceEntry> voices;
};

struct ManifestError {
    Origin origin;
    std::string message;
    std::string Text() const { return origin.Text() + ": " + message; }
};

// Adds the entries of one manifest file to `into`; every problem goes to `errors`.
void ParseManifest(std::string_view text, const std::string& file, Manifest& into, std::vector<ManifestError>& errors);

// The files an entry writes, relative to the generated folder ("Resources/UI/play.png").
std::vector<std::string> OutputsOf(const PictureEntry& e);
std::vector<std::string> OutputsOf(const SheetEntry& e);
std::vector<std::string> OutputsOf(const SoundEntry& e);
std::vector<std::string> OutputsOf(const VoiceEntry& e);

// Reports every file that two entries would both write.
void CheckDistinctOutputs(const Manifest& m, std::vector<ManifestError>& errors);

// A path below a folder that cannot leave it: no absolute path, "..", ".", empty segment,
// backslash, control character or space around a segment.
bool IsSafeRelativePath(std::string_view path);

std::string_view ShapeName(Shape s);
std::string_view SoundKindName(SoundKind k);
std::optional<Shape> ShapeFromName(std::string_view name);
std::optional<SoundKind> SoundKindFromName(std::string_view name);
std::optional<Rgba> ParseColour(std::string_view text);
// The default length of a sound of the kind, in seconds.
double DefaultSeconds(SoundKind k);
// The longest sound of the kind a manifest may ask for.
double MaxSeconds(SoundKind k);

}  // namespace assetgen
