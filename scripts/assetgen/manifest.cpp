/*
 * Turns manifest text into picture, sheet, sound and voice entries, one line at a time, and
 * gathers problems with the line they came from rather than stopping at the first. ParseManifest
 * splits a line into tokens, picks a parser by the first word, and that parser appends an entry
 * only if its whole line passed. Frames alone depend on an earlier line: they join the last
 * accepted sheet. CheckDistinctOutputs compares entries with each other, so it needs a Manifest
 * that is already filled. The name tables at the top serve the lookups, the limits and the error
 * texts alike.
 */
#include "scripts/assetgen/manifest.h"

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

namespace assetgen {

namespace {

// Read in both directions, by ShapeFromName and ShapeName, and listed in this order in the
// unknown-shape message. The size is spelled out and must match the rows: a larger one would leave
// entries with an empty name.
constexpr std::array<std::pair<std::string_view, Shape>, 10> kShapes{{
    {"rectangle", Shape::Rectangle},
    {"rounded", Shape::Rounded},
    {"circle", Shape::Circle},
    {"ellipse", Shape::Ellipse},
    {"triangle", Shape::Triangle},
    {"diamond", Shape::Diamond},
    {"star", Shape::Star},
    {"heart", Shape::Heart},
    {"arrow", Shape::Arrow},
    {"ring", Shape::Ring},
}};

// defaultSeconds applies when a sound line gives no length; maxSeconds is the longest length it
// may ask for, itself included.
struct KindInfo {
    std::string_view name;
    SoundKind kind;
    double defaultSeconds;
    double maxSeconds;
};

// Keep the maxima whole numbers, because ParseSound casts them to int for its message: 2.5 would
// be enforced as 2.5 but reported as 2.
constexpr std::array<KindInfo, 12> kKinds{{
    {"click", SoundKind::Click, 0.08, 10},
    {"pop", SoundKind::Pop, 0.18, 10},
    {"chime", SoundKind::Chime, 0.7, 10},
    {"whoosh", SoundKind::Whoosh, 0.45, 10},
    {"sparkle", SoundKind::Sparkle, 0.8, 10},
    {"thud", SoundKind::Thud, 0.3, 10},
    {"pour", SoundKind::Pour, 1.2, 10},
    {"splash", SoundKind::Splash, 0.7, 10},
    {"magic", SoundKind::Magic, 1.0, 10},
    {"fanfare", SoundKind::Fanfare, 1.8, 10},
    {"music", SoundKind::Music, 8.0, 120},
    {"neutral", SoundKind::Neutral, 0.6, 10},
}};

constexpr double kMinSeconds = 0.02;  // as written in the message of ParseSound
constexpr int kMaxPicture = 4096;
constexpr int kMinPicture = 4;

// Joins the names as "a, b, c" for the "known:" part of an error. Works for both tables: a row
// with a member called name uses that, a std::pair uses its first.
template <class Table>
std::string NameList(const Table& table) {
    std::string out;
    for (const auto& item : table) {
        if (!out.empty()) out += ", ";
        // The test is made at compile time for the row type, so the branch that would not compile
        // for it is dropped.
        if constexpr (requires { item.name; }) out += item.name;
        else out += item.first;
    }
    return out;
}

// One word of a line: "key=value" or a plain value; quotes group spaces and are removed.
struct Token {
    std::string key;  // empty for a plain value
    std::string value;
};

struct Tokenized {
    std::vector<Token> tokens;
    std::string error;
};

// Splits a line at blanks outside quotes. For example, label="Big \"A\"" gives the key label and
// the value Big "A". On an error the tokens read so far are still in the result, so check error
// before using them.
Tokenized Tokenize(std::string_view line) {
    Tokenized out;
    size_t i = 0;
    // The carriage return counts as a blank, so lines ending in CRLF parse like those ending in
    // LF.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        // Starts a comment only where a word would begin. Inside a word # is an ordinary
        // character, which lets fill=#FF8000 through unquoted.
        if (i >= line.size() || line[i] == '#') break;
        std::string text;
        std::string key;
        bool quoted = false;
        bool keyTaken = false;
        while (i < line.size() && !isSpace(line[i])) {
            char c = line[i];
            // Quotes may open in the middle of a word, and what follows the closing quote still
            // belongs to the same token: a"b c"d becomes ab cd.
            if (c == '"') {
                quoted = true;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    char q = line[i++];
                    if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                        text += line[i++];
                    } else if (q == '"') {
                        closed = true;
                        break;
                    } else {
                        text += q;
                    }
                }
                if (!closed) {
                    out.error = "a quoted text is not closed";
                    return out;
                }
                continue;
            }
            // The first = outside quotes ends the key; later ones belong to the value, so
            // label=a=b has the value a=b. Once a quote has been seen the word can no longer
            // become a key, which keeps a voice text such as "1+1=2" a plain value.
            if (c == '=' && !quoted && !keyTaken) {
                key = std::move(text);
                text.clear();
                keyTaken = true;
                ++i;
                continue;
            }
            text += c;
            ++i;
        }
        // An empty key is how the parsers recognise a plain value, so =x has to be refused here or
        // it would pass for the plain word x.
        if (keyTaken && key.empty()) {
            out.error = "'=' needs a name before it";
            return out;
        }
        out.tokens.push_back(Token{std::move(key), std::move(text)});
    }
    return out;
}

// Reads "64x32" as 64 and 32. Both sides of the first x must be used up entirely: "64x32x2" fails
// because the second number stops at the next x, and "64 x32" never arrives as one token.
std::optional<std::pair<int, int>> ParseSize(std::string_view s) {
    size_t x = s.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    int w = 0, h = 0;
    auto a = std::from_chars(s.data(), s.data() + x, w);
    auto b = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
    if (a.ec != std::errc() || a.ptr != s.data() + x || b.ec != std::errc() || b.ptr != s.data() + s.size())
        return std::nullopt;
    if (w < kMinPicture || h < kMinPicture || w > kMaxPicture || h > kMaxPicture) return std::nullopt;
    return std::make_pair(w, h);
}

// "0.5", "0.5s" or "500ms".
std::optional<double> ParseSeconds(std::string_view s) {
    // "ms" is tested before "s" because "500ms" ends in both. It becomes 500 * 0.001 = 0.5.
    double scale = 1;
    if (s.ends_with("ms")) {
        scale = 0.001;
        s.remove_suffix(2);
    } else if (s.ends_with("s")) {
        s.remove_suffix(1);
    }
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also accepts "inf" and "nan", hence the isfinite test. Negative and very small
    // values pass; ParseSound applies the limits.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v * scale;
}

// Gives the outline used when none is written: each colour channel at 45 percent, rounded down,
// with alpha unchanged. 200 becomes 200 * 45 / 100 = 90. The product is computed as int, so it
// does not wrap at 255.
Rgba Darker(Rgba c) {
    auto d = [](uint8_t v) { return static_cast<uint8_t>(v * 45 / 100); };
    return Rgba{d(c.r), d(c.g), d(c.b), c.a};
}

// Checks shared by the entry parsers, each reporting under the origin of the current line. It
// keeps references to the origin and the error list, so it must not outlive either; ParseManifest
// makes a new one per line.
class LineParser {
public:
    LineParser(const Origin& origin, std::vector<ManifestError>& errors) : m_origin(origin), m_errors(errors) {}

    void Error(std::string message) { m_errors.push_back(ManifestError{m_origin, std::move(message)}); }

    // "<Folder>/<path>" of a picture or sheet.
    bool FolderPath(const std::string& text, Folder& folder, std::string& path) {
        // The prefix is matched exactly, case included, and cut off, so entries hold the path
        // below their folder. On failure folder and path may already be set, and callers drop the
        // entry.
        for (auto [prefix, f] : {std::pair{std::string_view("Resources/"), Folder::Resources},
                                 std::pair{std::string_view("StreamingAssets/"), Folder::StreamingAssets}}) {
            if (text.starts_with(prefix)) {
                folder = f;
                path = text.substr(prefix.size());
                return Path(path);
            }
        }
        Error("a picture path starts with Resources/ or StreamingAssets/: '" + text + "'");
        return false;
    }

    bool Path(const std::string& path) {
        if (IsSafeRelativePath(path)) return true;
        Error("'" + path + "' is not a path inside its folder");
        return false;
    }

    // A packaged resource path: the engine finds files by the name before the first dot.
    bool ResourcePath(const std::string& path) {
        if (!Path(path)) return false;
        // Only the last segment is searched for a dot: "v1.2/door" is accepted, "ui/door.png" is
        // not.
        size_t slash = path.rfind('/');
        if (path.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos) {
            Error("a Resources path is written without extension: '" + path + "'");
            return false;
        }
        return true;
    }

    // Size, shape and the fill/outline/label options of a picture or frame, from tokens[first].
    bool Style(const std::vector<Token>& tokens, size_t first, PictureStyle& style, bool& reversed, bool allowReversed) {
        // Size and shape are positional and must come first as plain values; the options after
        // them may be in any order. This check also makes the two indexed reads below valid.
        if (tokens.size() < first + 2 || !tokens[first].key.empty() || !tokens[first + 1].key.empty()) {
            Error("expected <width>x<height> <shape> fill=<colour>");
            return false;
        }
        // From here on problems only clear ok, so one pass can report a bad size, a bad shape and
        // a bad colour together.
        bool ok = true;
        if (auto size = ParseSize(tokens[first].value)) {
            style.width = size->first;
            style.height = size->second;
        } else {
            Error("the size is <width>x<height> in pixels, each " + std::to_string(kMinPicture) + " to " +
                  std::to_string(kMaxPicture) + ": '" + tokens[first].value + "'");
            ok = false;
        }
        if (auto shape = ShapeFromName(tokens[first + 1].value)) {
            style.shape = *shape;
        } else {
            Error("unknown shape '" + tokens[first + 1].value + "' (known: " + NameList(kShapes) + ")");
            ok = false;
        }
        bool hasFill = false, hasOutline = false;
        // A repeated option is not an error; the last valid one wins.
        for (size_t i = first + 2; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            if (t.key == "fill" || t.key == "outline") {
                auto c = ParseColour(t.value);
                if (!c) {
                    Error("a colour is #RRGGBB or #RRGGBBAA: '" + t.value + "'");
                    ok = false;
                    continue;
                }
                (t.key == "fill" ? style.fill : style.outline) = *c;
                (t.key == "fill" ? hasFill : hasOutline) = true;
            } else if (t.key == "label") {
                style.label = t.value;
            } else if (t.key.empty() && t.value == "reversed" && allowReversed) {
                reversed = true;
            } else {
                Unexpected(t);
                ok = false;
            }
        }
        if (!hasFill) {
            Error("a picture needs fill=<colour>");
            ok = false;
        }
        // Has to wait until all options are read, since outline depends on fill and fill may come
        // last. With fill=#C86400 (200, 100, 0) the outline becomes (90, 45, 0).
        if (!hasOutline) style.outline = Darker(style.fill);
        return ok;
    }

    void Unexpected(const Token& t) {
        if (t.key.empty()) Error("unexpected '" + t.value + "' (write texts with spaces in double quotes)");
        else Error("unknown option '" + t.key + "'");
    }

private:
    const Origin& m_origin;
    std::vector<ManifestError>& m_errors;
};

void ParsePicture(const std::vector<Token>& t, LineParser& p, const Origin& o, Manifest& m) {
    PictureEntry e;
    e.origin = o;
    if (t.size() < 2 || !t[1].key.empty()) {
        p.Error("expected picture <Folder>/<path> <width>x<height> <shape> fill=<colour>");
        return;
    }
    bool ok = p.FolderPath(t[1].value, e.folder, e.path);
    if (ok && e.folder == Folder::Resources) ok = p.ResourcePath(e.path);
    if (ok && e.folder == Folder::StreamingAssets && !e.path.ends_with(".png")) {
        p.Error("a StreamingAssets picture is a file name ending in .png: '" + e.path + "'");
        ok = false;
    }
    // Style is called on the left of && so that it runs, and reports its own errors, even when the
    // path was already refused.
    ok = p.Style(t, 2, e.style, e.reversed, true) && ok;
    if (ok && e.reversed && e.folder != Folder::StreamingAssets) {
        p.Error("reversed twins are made for StreamingAssets pictures only");
        ok = false;
    }
    if (ok) m.pictures.push_back(std::move(e));
}

// Returns whether frames may follow.
bool ParseSheet(const std::vector<Token>& t, LineParser& p, const Origin& o, Manifest& m) {
    SheetEntry e;
    e.origin = o;
    if (t.size() < 2 || !t[1].key.empty()) {
        p.Error("expected sheet <Folder>/<path>");
        return false;
    }
    bool ok = p.FolderPath(t[1].value, e.folder, e.path);
    if (ok && e.folder == Folder::Resources) ok = p.ResourcePath(e.path);
    // Besides the ending, this demands a name before it: ".xml" alone has only 4 characters, and
    // in "ui/.xml" the character 5 from the end is the slash. OutputsOf relies on the ending when
    // it cuts off 4 characters.
    if (ok && e.folder == Folder::StreamingAssets && (!e.path.ends_with(".xml") || e.path.size() <= 4 ||
                                                      e.path[e.path.size() - 5] == '/')) {
        p.Error("a StreamingAssets sheet is named by its description, a file name ending in .xml: '" + e.path + "'");
        ok = false;
    }
    for (size_t i = 2; i < t.size(); ++i) {
        if (t[i].key.empty() && t[i].value == "reversed") {
            e.reversed = true;
        } else if (t[i].key == "padding") {
            // An empty value leaves v untouched, but from_chars then reports an error, so
            // "padding=" is refused and not read as 0.
            int v = -1;
            auto r = std::from_chars(t[i].value.data(), t[i].value.data() + t[i].value.size(), v);
            if (r.ec != std::errc() || r.ptr != t[i].value.data() + t[i].value.size() || v < 0 || v > 64) {
                p.Error("padding is a number of pixels from 0 to 64: '" + t[i].value + "'");
                ok = false;
            } else {
                e.padding = v;
            }
        } else {
            p.Unexpected(t[i]);
            ok = false;
        }
    }
    if (ok && e.reversed && e.folder != Folder::StreamingAssets) {
        p.Error("reversed twins are made for StreamingAssets pictures only");
        ok = false;
    }
    if (ok) m.sheets.push_back(std::move(e));
    // True means the new sheet is now the last element of m.sheets, which is where ParseManifest
    // sends the frames that follow.
    return ok;
}

void ParseFrame(const std::vector<Token>& t, LineParser& p, const Origin& o, SheetEntry& sheet) {
    Frame f;
    f.origin = o;
    if (t.size() < 2 || !t[1].key.empty() || t[1].value.empty()) {
        p.Error("expected frame <name> <width>x<height> <shape> fill=<colour>");
        return;
    }
    f.name = t[1].value;
    // Names need to be unique within one sheet only; two sheets may each have a frame of the same
    // name. The message points to the line of the earlier one.
    for (const Frame& other : sheet.frames)
        if (other.name == f.name) {
            p.Error("the sheet already has a frame '" + f.name + "' (" + other.origin.Text() + ")");
            return;
        }
    // Style needs somewhere to put the flag, but with allowReversed false it never sets it and
    // reports the word reversed as unexpected.
    bool unused = false;
    if (p.Style(t, 2, f.style, unused, false)) sheet.frames.push_back(std::move(f));
}

void ParseSound(const std::vector<Token>& t, LineParser& p, const Origin& o, Manifest& m) {
    SoundEntry e;
    e.origin = o;
    if (t.size() < 3 || !t[1].key.empty() || !t[2].key.empty()) {
        p.Error("expected sound <path> <kind> [<seconds>]");
        return;
    }
    e.path = t[1].value;
    bool ok = p.ResourcePath(e.path);
    if (auto kind = SoundKindFromName(t[2].value)) {
        e.kind = *kind;
    } else {
        p.Error("unknown sound kind '" + t[2].value + "' (known: " + NameList(kKinds) + ")");
        ok = false;
    }
    // The kind is known only if ok still holds, so the default is looked up after both checks.
    e.seconds = ok ? DefaultSeconds(e.kind) : 0;
    if (t.size() > 3) {
        // A key=value token in this position counts as an unreadable length, not as an option.
        auto s = t[3].key.empty() ? ParseSeconds(t[3].value) : std::nullopt;
        // The limits depend on the kind, so they are checked only while the line is still good;
        // otherwise a length could be judged against the wrong kind. "click 500ms" gives 0.5,
        // "click 12" is refused because 12 > 10, and "music 12" is accepted.
        if (ok && (!s || *s < kMinSeconds || *s > MaxSeconds(e.kind))) {
            p.Error("a " + std::string(SoundKindName(e.kind)) + " lasts from 0.02 to " +
                    std::to_string(static_cast<int>(MaxSeconds(e.kind))) + " seconds: '" + t[3].value + "'");
            ok = false;
        } else if (s) {
            e.seconds = *s;
        }
    }
    for (size_t i = 4; i < t.size(); ++i) {
        p.Unexpected(t[i]);
        ok = false;
    }
    if (ok) m.sounds.push_back(std::move(e));
}

void ParseVoice(const std::vector<Token>& t, LineParser& p, const Origin& o, Manifest& m) {
    VoiceEntry e;
    e.origin = o;
    // Exactly three tokens are wanted, so a text of several words without quotes ends up here too,
    // as does an empty "".
    if (t.size() != 3 || !t[1].key.empty() || !t[2].key.empty() || t[2].value.empty()) {
        p.Error("expected voice <path> \"<text>\"");
        return;
    }
    e.path = t[1].value;
    e.text = t[2].value;
    if (p.ResourcePath(e.path)) m.voices.push_back(std::move(e));
}

}  // namespace

// Appends to into and errors without clearing them, so several files can be gathered into one
// Manifest. The sheet state is local: a frame at the top of one file cannot join the last sheet of
// the previous file.
void ParseManifest(std::string_view text, const std::string& file, Manifest& into, std::vector<ManifestError>& errors) {
    int lineNo = 0;
    // Frames go to the sheet above them; those of a sheet that was refused are skipped quietly.
    enum class SheetState { None, Open, Refused } sheet = SheetState::None;
    size_t start = 0;
    // The <= gives an empty text, or the end of a text with a final newline, one last empty line,
    // which yields no tokens. When the last line has no newline, start becomes size + 1 and the
    // loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        Origin origin{file, lineNo};
        LineParser p(origin, errors);
        Tokenized tk = Tokenize(line);
        if (!tk.error.empty()) {
            p.Error(tk.error);
            continue;
        }
        if (tk.tokens.empty()) continue;
        const Token& head = tk.tokens[0];
        // Adding = keeps "picture=x" from being taken for a picture line; it is reported as the
        // unknown entry 'picture='.
        std::string word = head.key.empty() ? head.value : head.key + "=";
        if (word == "frame") {
            if (sheet == SheetState::None) p.Error("a frame belongs to a sheet: write it below a sheet line");
            else if (sheet == SheetState::Open) ParseFrame(tk.tokens, p, origin, into.sheets.back());
            continue;
        }
        // Any other entry closes the sheet, even an unknown one, so frames must follow their sheet
        // directly. Blank and comment lines have already been skipped above and do not close it.
        sheet = SheetState::None;
        if (word == "picture") ParsePicture(tk.tokens, p, origin, into);
        else if (word == "sheet") sheet = ParseSheet(tk.tokens, p, origin, into) ? SheetState::Open : SheetState::Refused;
        else if (word == "sound") ParseSound(tk.tokens, p, origin, into);
        else if (word == "voice") ParseVoice(tk.tokens, p, origin, into);
        else p.Error("unknown entry '" + word + "' (known: picture, sheet, frame, sound, voice)");
    }
    // Can run only once the whole text is read, since frames come after their sheet. The file
    // comparison leaves out sheets that earlier calls put into the same Manifest, which would
    // otherwise be reported again.
    for (const SheetEntry& s : into.sheets)
        if (s.frames.empty() && s.origin.file == file)
            errors.push_back(ManifestError{s.origin, "the sheet has no frame lines below it"});
}

// Paths are relative to the output folder. Resources entries gain their extension here, while
// StreamingAssets paths already carry one; a reversed picture "a.png" adds "a.png.txt".
std::vector<std::string> OutputsOf(const PictureEntry& e) {
    if (e.folder == Folder::Resources) return {"Resources/" + e.path + ".png"};
    std::vector<std::string> out{"StreamingAssets/" + e.path};
    if (e.reversed) out.push_back("StreamingAssets/" + e.path + ".txt");
    return out;
}

std::vector<std::string> OutputsOf(const SheetEntry& e) {
    if (e.folder == Folder::Resources) return {"Resources/" + e.path + ".png", "Resources/" + e.path + ".sprites.json"};
    // Relies on ParseSheet having required the .xml ending: "ui/icons.xml" has 12 characters, the
    // first 8 are kept, and the picture is "ui/icons.png".
    std::string picture = "StreamingAssets/" + e.path.substr(0, e.path.size() - 4) + ".png";
    std::vector<std::string> out{picture, "StreamingAssets/" + e.path};
    if (e.reversed) out.push_back(picture + ".txt");
    return out;
}

std::vector<std::string> OutputsOf(const SoundEntry& e) { return {"Resources/" + e.path + ".wav"}; }
std::vector<std::string> OutputsOf(const VoiceEntry& e) { return {"Resources/" + e.path + ".wav"}; }

// Compares output files rather than entry paths, because different kinds can meet in one file: a
// sound and a voice with the same path both make the same .wav, and the sheet "ui/icons.xml" makes
// the same .png as a picture "ui/icons.png" in StreamingAssets.
void CheckDistinctOutputs(const Manifest& m, std::vector<ManifestError>& errors) {
    std::map<std::string, Origin> seen;
    auto add = [&](const auto& entry) {
        for (const std::string& out : OutputsOf(entry)) {
            // emplace keeps the first owner, so a third entry for the same file is also reported
            // against the first. The order is by kind, as in the calls below, not by line.
            auto [it, fresh] = seen.emplace(out, entry.origin);
            if (!fresh) errors.push_back(ManifestError{entry.origin, out + " is already made by " + it->second.Text()});
        }
    };
    for (const auto& e : m.pictures) add(e);
    for (const auto& e : m.sheets) add(e);
    for (const auto& e : m.sounds) add(e);
    for (const auto& e : m.voices) add(e);
}

// Judges the text alone and does not touch the disk. Each segment between slashes must be
// non-empty and neither "." nor "..", so "a//b" and "a/../b" are refused, while dots within a
// name, as in "a..b", are allowed.
bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == ".." || seg.front() == ' ' || seg.back() == ' ') return false;
        // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative
        // there and count as control characters.
        for (char c : seg)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return false;
        start = end + 1;
    }
    return true;
}

std::string_view ShapeName(Shape s) {
    for (auto [name, shape] : kShapes)
        if (shape == s) return name;
    return "?";
}

std::string_view SoundKindName(SoundKind k) {
    for (const KindInfo& info : kKinds)
        if (info.kind == k) return info.name;
    return "?";
}

std::optional<Shape> ShapeFromName(std::string_view name) {
    for (auto [n, shape] : kShapes)
        if (n == name) return shape;
    return std::nullopt;
}

std::optional<SoundKind> SoundKindFromName(std::string_view name) {
    for (const KindInfo& info : kKinds)
        if (info.name == name) return info.kind;
    return std::nullopt;
}

// Accepts 7 or 9 characters, with hex digits in either case. "#FF8000" gives 255, 128, 0 and keeps
// the preset alpha 255; "#FF800080" sets alpha to 128.
std::optional<Rgba> ParseColour(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        auto r = std::from_chars(text.data() + 1 + i * 2, text.data() + 3 + i * 2, v[i], 16);
        // Both digits of a pair must be used: for "1G" from_chars succeeds with 1 but stops early,
        // which only the pointer shows.
        if (r.ec != std::errc() || r.ptr != text.data() + 3 + i * 2) return std::nullopt;
    }
    return Rgba{v[0], v[1], v[2], v[3]};
}

// The value after the loop serves a kind without a row in kKinds; MaxSeconds has such a fallback
// too.
double DefaultSeconds(SoundKind k) {
    for (const KindInfo& info : kKinds)
        if (info.kind == k) return info.defaultSeconds;
    return 0.5;
}

double MaxSeconds(SoundKind k) {
    for (const KindInfo& info : kKinds)
        if (info.kind == k) return info.maxSeconds;
    return 10;
}

}  // namespace assetgen
