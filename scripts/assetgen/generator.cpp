/*
 * Turns the manifests and the game's scripts into picture, sheet, sound and voice files, and
 * redoes only what has changed. Each entry becomes a Job with a fingerprint of its inputs, and it
 * is skipped when its stamp holds the same fingerprint and its outputs exist. Run reads all inputs
 * first, makes pictures, sheets and sounds, then voices, and finally removes the outputs of
 * entries that are gone. That last step relies on m_current, which both RunJobs and RunVoices
 * fill, so it has to follow them.
 */
#include "scripts/assetgen/generator.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "scripts/assetgen/atlas.h"
#include "scripts/assetgen/hash.h"
#include "scripts/assetgen/manifest.h"
#include "scripts/assetgen/picture.h"
#include "scripts/assetgen/scripts.h"
#include "scripts/assetgen/synth.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

constexpr double kNeutralVoiceSeconds = 0.6;

std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Eight hex digits and the closing zero take nine of the ten bytes.
std::string ColourText(Rgba c) {
    char buf[10];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return buf;
}

// Whatever in a style affects the drawing has to be added here; otherwise a change to it would
// leave the old picture counted as up to date.
void AddStyle(Hasher& h, const PictureStyle& s) {
    h.Add(s.width).Add(s.height).Add(ShapeName(s.shape)).Add(ColourText(s.fill)).Add(ColourText(s.outline)).Add(s.label);
}

// One thing to make: its outputs, the fingerprint of its inputs, and how to make it.
struct Job {
    std::string stamp;  // the first output, which names the stamp
    std::vector<std::string> outputs;
    std::string fingerprint;
    // Writes the outputs; returns the fingerprint of what it made (a stand-in has its own), or
    // nothing when it failed.
    std::function<std::optional<std::string>()> make;
};

// Meant for a single run, since the report, the current stamps and the temporary file counter only
// grow. It keeps a reference to the options, which must outlive it.
class Generator {
public:
    explicit Generator(const GeneratorOptions& o) : m_options(o), m_stampDir(o.outDir / ".stamps"), m_tmpDir(m_stampDir / "tmp") {}

    GeneratorReport Run() {
        Manifest manifest;
        ReadManifests(manifest);
        // Stopping here also protects earlier outputs: entries lost to a manifest error would look
        // stale to RemoveStale, and their files would be deleted.
        if (!m_report.ok()) return m_report;
        // Has to come before the jobs are built, because the font's path is part of their
        // fingerprints.
        FindFont();
        std::vector<VoiceLine> voices = CollectVoices(manifest);
        std::error_code ec;
        fs::create_directories(m_tmpDir, ec);
        if (ec) {
            m_report.errors.push_back("cannot create " + m_tmpDir.string() + ": " + ec.message());
            return m_report;
        }
        std::vector<Job> jobs;
        for (const PictureEntry& e : manifest.pictures) jobs.push_back(PictureJob(e));
        for (const SheetEntry& e : manifest.sheets) jobs.push_back(SheetJob(e));
        for (const SoundEntry& e : manifest.sounds) jobs.push_back(SoundJob(e));
        RunJobs(jobs);
        RunVoices(voices);
        RemoveStale();
        fs::remove_all(m_tmpDir, ec);
        return m_report;
    }

private:
    // ---- inputs ----

    void ReadManifests(Manifest& manifest) {
        fs::path dir = m_options.assetsDir / "manifests";
        std::vector<fs::path> files;
        std::error_code ec;
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".txt") files.push_back(it->path());
        // The order of a directory listing is unspecified; sorting makes the order of entries and
        // errors repeatable.
        std::sort(files.begin(), files.end());
        std::vector<ManifestError> errors;
        for (const fs::path& f : files) {
            auto text = ReadFile(f);
            if (!text) {
                m_report.errors.push_back(f.string() + ": cannot be read");
                continue;
            }
            ParseManifest(*text, f.string(), manifest, errors);
        }
        // Needs the manifest complete, so that clashes between different files are found too.
        CheckDistinctOutputs(manifest, errors);
        for (const ManifestError& e : errors) m_report.errors.push_back(e.Text());
    }

    // Manifest voices first, then every voice the scripts name, once per clip.
    std::vector<VoiceLine> CollectVoices(const Manifest& manifest) {
        std::vector<VoiceLine> lines;
        for (const VoiceEntry& v : manifest.voices) lines.push_back(VoiceLine{v.path, SpokenText(v.text), v.origin.Text()});
        for (const fs::path& script : ScriptFiles()) {
            auto text = ReadFile(m_options.assetsDir / script);
            if (!text) {
                m_report.warnings.push_back(script.generic_string() + ": cannot be read");
                continue;
            }
            CollectVoiceLines(*text, script.generic_string(), script.extension() == ".csv", lines, m_report.warnings);
        }
        std::set<std::string> sounds;
        for (const SoundEntry& s : manifest.sounds) sounds.insert(s.path);
        // Points into `lines`, which must not grow from here on.
        std::map<std::string, const VoiceLine*> first;
        std::vector<VoiceLine> out;
        for (const VoiceLine& line : lines) {
            if (sounds.contains(line.path)) {
                m_report.warnings.push_back(line.where + ": the voice clip " + line.path +
                                            " is also a sound of the manifests; the sound is kept");
                continue;
            }
            auto [it, fresh] = first.emplace(line.path, &line);
            // The first line for a clip wins, so a manifest voice goes before one from a script. A
            // repeat with the same text is dropped silently; only a different text gives a
            // warning.
            if (fresh) out.push_back(line);
            else if (it->second->text != line.text)
                m_report.warnings.push_back(line.where + ": the voice clip " + line.path + " is already spoken as \"" +
                                            it->second->text + "\" (" + it->second->where + "); that text is kept");
        }
        return out;
    }

    // The scripts below Resources/, relative to the assets folder, in name order.
    std::vector<fs::path> ScriptFiles() {
        std::vector<fs::path> files;
        fs::path root = m_options.assetsDir / "Resources";
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            std::string name = it->path().filename().string();
            // Paths relative to the assets folder keep the warnings free of where that folder
            // lies.
            if (name.ends_with(".csv") || name.ends_with(".txt")) files.push_back(fs::relative(it->path(), m_options.assetsDir));
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // A font given in the options is not tested here; if it cannot be used, Font() finds out when
    // the first picture is drawn.
    void FindFont() {
        m_fontPath = m_options.font.empty() ? FindLabelFont() : m_options.font;
        if (m_fontPath.empty())
            m_report.warnings.push_back("no DejaVu Sans font found (install fonts-dejavu-core): pictures have no labels");
    }

    // Loads the font on first use, so a run that draws nothing never opens it. A font that failed
    // to load is kept too, which is why the warning appears once and not for each picture.
    LabelFont* Font() {
        if (m_fontPath.empty()) return nullptr;
        if (!m_font) {
            m_font = std::make_unique<LabelFont>(m_fontPath);
            if (!m_font->ok()) m_report.warnings.push_back(m_font->error() + ": pictures have no labels");
        }
        return m_font->ok() ? m_font.get() : nullptr;
    }

    // "no font" is a key of its own, so pictures made without a font are drawn again once one is
    // found.
    std::string FontKey() const { return m_fontPath.empty() ? "no font" : m_fontPath.string(); }

    // ---- jobs ----

    Job PictureJob(const PictureEntry& e) {
        Hasher h;
        h.Add(kGeneratorVersion).Add("picture").Add(e.folder == Folder::Resources ? "R" : "S").Add(e.path).Add(e.reversed ? 1 : 0);
        AddStyle(h, e.style);
        // Pictures without a label do not depend on the font, so a change of font leaves them
        // alone.
        if (!e.style.label.empty()) h.Add(FontKey());
        Job job{OutputsOf(e)[0], OutputsOf(e), h.Hex(), {}};
        // The entry is captured by value, so the job does not depend on the manifest's own copy.
        job.make = [this, e, fp = job.fingerprint]() -> std::optional<std::string> {
            std::string error;
            std::string png = EncodePng(DrawPicture(e.style, Font()), error);
            if (png.empty()) return Fail(e.origin.Text() + ": " + error);
            auto outputs = OutputsOf(e);
            if (!Write(outputs[0], png)) return std::nullopt;
            // The twin holds the bytes of the same PNG in reverse, so the two always come from one
            // drawing.
            if (e.reversed && !Write(outputs[1], ReversedBytes(png))) return std::nullopt;
            return fp;
        };
        return job;
    }

    Job SheetJob(const SheetEntry& e) {
        Hasher h;
        h.Add(kGeneratorVersion).Add("sheet").Add(e.folder == Folder::Resources ? "R" : "S").Add(e.path).Add(e.padding).Add(e.reversed ? 1 : 0);
        // Names and order count as well as styles, because both show in the sheet's description.
        for (const Frame& f : e.frames) {
            h.Add(f.name);
            AddStyle(h, f.style);
        }
        // Added whether or not a frame has a label, so a change of font remakes every sheet.
        h.Add(FontKey());
        Job job{OutputsOf(e)[0], OutputsOf(e), h.Hex(), {}};
        job.make = [this, e, fp = job.fingerprint]() -> std::optional<std::string> {
            std::vector<FrameSize> sizes;
            std::vector<Image> frames;
            for (const Frame& f : e.frames) {
                sizes.push_back(FrameSize{f.name, f.style.width, f.style.height});
                frames.push_back(DrawPicture(f.style, Font()));
            }
            // `sizes` and `frames` were filled in step and the layout keeps the order asked, so
            // index i means the same frame in all three.
            AtlasLayout layout = PackFrames(sizes, e.padding);
            std::string error;
            std::string png = EncodePng(ComposeSheet(layout, frames), error);
            if (png.empty()) return Fail(e.origin.Text() + ": " + error);
            auto outputs = OutputsOf(e);
            std::string description = e.folder == Folder::Resources
                                          ? SpritesJson(layout)
                                          : AtlasXml(layout, fs::path(outputs[0]).filename().string());
            if (!Write(outputs[0], png) || !Write(outputs[1], description)) return std::nullopt;
            // The order of a sheet's outputs is picture, description, then the reversed twin if
            // there is one.
            if (e.reversed && !Write(outputs[2], ReversedBytes(png))) return std::nullopt;
            return fp;
        };
        return job;
    }

    Job SoundJob(const SoundEntry& e) {
        Hasher h;
        // Synthesize takes the path as an input too, besides the kind and the length.
        h.Add(kGeneratorVersion).Add("sound").Add(e.path).Add(SoundKindName(e.kind)).Add(e.seconds);
        Job job{OutputsOf(e)[0], OutputsOf(e), h.Hex(), {}};
        job.make = [this, e, fp = job.fingerprint]() -> std::optional<std::string> {
            if (!Write(OutputsOf(e)[0], WavBytes(Synthesize(e.kind, e.seconds, e.path)))) return std::nullopt;
            return fp;
        };
        return job;
    }

    void RunJobs(std::vector<Job>& jobs) {
        for (Job& job : jobs) {
            // Marked before the job is made, so an entry that fails now is not taken for stale and
            // keeps its earlier files.
            m_current.insert(job.stamp);
            if (UpToDate(job)) {
                ++m_report.upToDate;
                continue;
            }
            RemoveDropped(job);
            // A failed job gets no new stamp, so changed inputs still count as changed in the next
            // run.
            if (auto made = job.make()) {
                WriteStamp(job, *made);
                ++m_report.written;
            }
        }
    }

    // ---- voices ----

    std::string NeutralFingerprint(const VoiceLine& v) const {
        return Hasher().Add(kGeneratorVersion).Add("voice").Add(v.path).Add("neutral").Hex();
    }

    // The program, the speech settings and the text each shape the recording, so a change to one
    // of them has the line spoken again.
    std::string SpokenFingerprint(const VoiceLine& v) const {
        return Hasher().Add(kGeneratorVersion).Add("voice").Add(v.path).Add(m_espeak.string()).Add(m_options.speech.Describe()).Add(v.text).Hex();
    }

    void FindEspeak(bool needed) {
        // When no line has a text, the program is neither searched for nor missed with a warning.
        if (!needed) return;
        m_espeak = m_options.espeak.empty() ? FindProgram("espeak-ng") : m_options.espeak;
        if (m_espeak.empty()) {
            m_report.warnings.push_back("espeak-ng is not installed: every voice line is a neutral stand-in sound "
                                        "(install espeak-ng to hear them spoken)");
        } else if (!IsExecutable(m_espeak)) {
            m_report.warnings.push_back(m_espeak.string() + " cannot be run: every voice line is a neutral stand-in sound");
            m_espeak.clear();
        }
    }

    void RunVoices(const std::vector<VoiceLine>& voices) {
        FindEspeak(std::any_of(voices.begin(), voices.end(), [](const VoiceLine& v) { return !v.text.empty(); }));
        // The pointers go into the caller's vector, which stays unchanged here. `spoken` and
        // `speech` grow together, so index i means the same line in both and in the results of
        // Speak.
        std::vector<std::pair<const VoiceLine*, Job>> spoken;
        std::vector<SpeechJob> speech;
        for (const VoiceLine& v : voices) {
            bool speak = !m_espeak.empty() && !v.text.empty();
            std::string out = "Resources/" + v.path + ".wav";
            // `make` stays empty because voice jobs never pass through RunJobs.
            Job job{out, {out}, speak ? SpokenFingerprint(v) : NeutralFingerprint(v), {}};
            m_current.insert(job.stamp);
            if (UpToDate(job)) {
                ++m_report.upToDate;
                continue;
            }
            RemoveDropped(job);
            if (speak) {
                spoken.emplace_back(&v, std::move(job));
                speech.push_back(SpeechJob{v.text, TempFile(".wav")});
            } else {
                MakeNeutral(v, job);
            }
        }
        if (speech.empty()) return;
        std::vector<bool> ok = Speak(m_espeak, m_options.speech, speech, m_options.parallelVoices, m_report.warnings);
        for (size_t i = 0; i < spoken.size(); ++i) {
            const auto& [v, job] = spoken[i];
            if (ok[i] && Place(speech[i].wavFile, job.stamp)) {
                WriteStamp(job, job.fingerprint);
                ++m_report.written;
                ++m_report.voices;
            } else if (MakeNeutral(*v, job)) {
                m_report.warnings.push_back(v->where + ": " + v->path + " is a neutral stand-in sound");
            }
        }
    }

    // A short neutral sound for a clip without text (or without a speaker); its stamp differs
    // from the spoken one, so the line is spoken once it can be.
    bool MakeNeutral(const VoiceLine& v, const Job& job) {
        if (!Write(job.stamp, WavBytes(Synthesize(SoundKind::Neutral, kNeutralVoiceSeconds, v.path)))) return false;
        WriteStamp(job, NeutralFingerprint(v));
        ++m_report.written;
        ++m_report.voices;
        return true;
    }

    // ---- files and stamps ----

    fs::path StampFile(const std::string& name) const { return m_stampDir / (name + ".stamp"); }

    // The fingerprint on the first line, then one output per line. UpToDate compares the whole
    // text, so a changed list of outputs is enough to run the job again.
    std::string StampText(const Job& job, const std::string& fingerprint) const {
        std::string text = fingerprint + "\n";
        for (const std::string& out : job.outputs) text += out + "\n";
        return text;
    }

    bool UpToDate(const Job& job) const {
        auto stamp = ReadFile(StampFile(job.stamp));
        if (!stamp || *stamp != StampText(job, job.fingerprint)) return false;
        std::error_code ec;
        // A matching stamp is not enough, since an output may have been deleted. Only its presence
        // is checked, so a file edited by hand stays as it is.
        return std::all_of(job.outputs.begin(), job.outputs.end(),
                           [&](const std::string& out) { return fs::is_regular_file(m_options.outDir / out, ec); });
    }

    void WriteStamp(const Job& job, const std::string& fingerprint) {
        fs::path file = StampFile(job.stamp);
        std::error_code ec;
        // Stamp names contain folders: Resources/a.wav has its stamp at Resources/a.wav.stamp
        // below the stamp folder.
        fs::create_directories(file.parent_path(), ec);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << StampText(job, fingerprint);
    }

    // The outputs an older stamp lists, taken from its lines after the fingerprint.
    static std::vector<std::string> StampOutputs(const std::string& text) {
        std::vector<std::string> outputs;
        std::istringstream in(text);
        std::string line;
        std::getline(in, line);
        // The callers delete what is returned here, so lines that do not lie below the two output
        // folders are skipped.
        while (std::getline(in, line))
            if ((line.starts_with("Resources/") || line.starts_with("StreamingAssets/")) && IsSafeRelativePath(line))
                outputs.push_back(line);
        return outputs;
    }

    // Removes what an older version of the job wrote and this one does not (a twin switched off).
    void RemoveDropped(const Job& job) {
        // Has to run before WriteStamp, which overwrites the old list of outputs.
        auto stamp = ReadFile(StampFile(job.stamp));
        if (!stamp) return;
        std::error_code ec;
        for (const std::string& old : StampOutputs(*stamp))
            if (std::find(job.outputs.begin(), job.outputs.end(), old) == job.outputs.end() &&
                fs::remove(m_options.outDir / old, ec))
                ++m_report.removed;
    }

    // Removes the outputs and stamps of entries that no longer exist.
    void RemoveStale() {
        // Stale stamps are collected first and deleted afterwards, so the folder does not change
        // while it is being walked.
        std::vector<fs::path> stale;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(m_stampDir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file() || it->path().extension() != ".stamp") continue;
            std::string name = fs::relative(it->path(), m_stampDir).generic_string();
            // Cuts the six characters of ".stamp", which gives the form held in m_current:
            // Resources/a.wav.stamp becomes Resources/a.wav.
            name.resize(name.size() - 6);
            if (!m_current.contains(name)) stale.push_back(it->path());
        }
        for (const fs::path& stamp : stale) {
            // The outputs are read before the stamp is removed, because nothing else records which
            // files belonged to the entry.
            if (auto text = ReadFile(stamp))
                for (const std::string& out : StampOutputs(*text))
                    if (fs::remove(m_options.outDir / out, ec)) ++m_report.removed;
            fs::remove(stamp, ec);
        }
    }

    // The counter keeps names apart within a run, the process id between processes.
    fs::path TempFile(const std::string& suffix) {
        return m_tmpDir / (std::to_string(::getpid()) + "-" + std::to_string(m_tempCount++) + suffix);
    }

    // Moves a finished temporary file into place, so that no half-written file is ever seen.
    bool Place(const fs::path& temp, const std::string& output) {
        fs::path target = m_options.outDir / output;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        // A rename cannot cross file systems; the temporary folder lies below the output folder,
        // which normally keeps both on the same one.
        fs::rename(temp, target, ec);
        if (ec) m_report.errors.push_back("cannot write " + target.string() + ": " + ec.message());
        return !ec;
    }

    bool Write(const std::string& output, std::string_view bytes) {
        fs::path temp = TempFile(".part");
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Flushing brings out write errors, such as a full disk, before the file replaces a
            // good one. The enclosing block then closes it ahead of the move.
            if (!out.flush()) {
                m_report.errors.push_back("cannot write " + temp.string());
                return false;
            }
        }
        return Place(temp, output);
    }

    // Returns nullopt so that a `make` function can report an error and give up in one statement.
    std::nullopt_t Fail(const std::string& message) {
        m_report.errors.push_back(message);
        return std::nullopt;
    }

    const GeneratorOptions& m_options;
    fs::path m_stampDir, m_tmpDir;
    fs::path m_fontPath;
    std::unique_ptr<LabelFont> m_font;
    fs::path m_espeak;
    std::set<std::string> m_current;  // stamps of this run's entries
    int m_tempCount = 0;
    GeneratorReport m_report;
};

}  // namespace

// The generator lives only within this expression, so its reference to `options` stays valid
// throughout.
GeneratorReport Generate(const GeneratorOptions& options) { return Generator(options).Run(); }

}  // namespace assetgen
