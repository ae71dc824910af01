/*
 * Builds each sound as floating-point samples, converts them to 16 bits, and packs or inspects WAV
 * bytes. Synthesize seeds a generator from the name, draws a pitch factor, lets one recipe fill a
 * Buffer and hands that to Finish, which fades, scales and rounds it. Some recipes assign samples
 * directly while notes and chirps are added to what is there, so a recipe using both writes its
 * direct layer first. Random draws form one sequence per sound, so adding, dropping or moving a
 * draw changes whatever is drawn after it.
 */
#include "scripts/assetgen/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "scripts/assetgen/hash.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// splitmix64: a small deterministic generator, seeded by the sound's name.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed) {}
    // The state moves only by a fixed odd step, so it passes through all 2^64 values before
    // repeating; the shifts and multiplications scramble a copy and never feed back.
    uint64_t Next() {
        uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
    // is at least 0 and strictly below 1.
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
    double Noise() { return Uniform() * 2 - 1; }
    // Gives 0 to n - 1; n must be positive, as zero would be a division by zero.
    int Int(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

private:
    uint64_t m_state;
};

// Twelve steps double the frequency: 7 steps above 440 Hz is about 659.3 Hz. A negative n goes
// down.
double Semitones(double f, double n) { return f * std::pow(2.0, n / 12.0); }

struct Partial {
    double ratio;
    double amp;
    double decay = 1;  // multiplies the note's decay time
};

// A mono buffer of float samples in seconds.
class Buffer {
public:
    explicit Buffer(size_t n) : m_s(n, 0.f) {}
    size_t size() const { return m_s.size(); }
    double seconds() const { return static_cast<double>(m_s.size()) / kSampleRate; }
    float& operator[](size_t i) { return m_s[i]; }
    std::vector<float>& samples() { return m_s; }
    // Clamps to the buffer at both ends, so a note that starts early or runs past the end is cut
    // there instead of writing outside.
    size_t Index(double t) const {
        double i = std::max(0.0, t) * kSampleRate;
        return std::min(m_s.size(), static_cast<size_t>(i));
    }

    // A struck note: partials of `freq`, a short attack, an exponential decay, and a release that
    // reaches silence at the note's end (or the buffer's end, whichever comes first).
    void Note(double start, double length, double freq, double amp, double tau, const std::vector<Partial>& partials,
              double attack = 0.005, double vibrato = 0) {
        // Adds to the samples already present, so overlapping notes mix. The attack and tau must
        // be above zero because both are divisors.
        size_t i0 = Index(start), i1 = Index(start + length);
        if (i1 <= i0) return;
        double len = static_cast<double>(i1 - i0) / kSampleRate;
        // A short note gets a shorter release, so that it doesn't swallow the note: 0.05 s
        // releases over 0.015 s, while 0.1 s or more uses the full 0.03 s.
        double release = std::min(0.03, len * 0.3);
        std::vector<double> phase(partials.size(), 0);
        for (size_t i = i0; i < i1; ++i) {
            double t = static_cast<double>(i - i0) / kSampleRate;
            double env = std::min(1.0, t / attack) * std::min(1.0, (len - t) / release);
            double bend = 1 + vibrato * std::sin(kTwoPi * 5.5 * t);
            double v = 0;
            for (size_t p = 0; p < partials.size(); ++p) {
                // Phase is accumulated sample by sample because vibrato changes the frequency;
                // computing it as frequency times t would make the wave jump.
                phase[p] += kTwoPi * freq * partials[p].ratio * bend / kSampleRate;
                v += partials[p].amp * std::exp(-t / (tau * partials[p].decay)) * std::sin(phase[p]);
            }
            m_s[i] += static_cast<float>(amp * env * v);
        }
    }

    // A sine whose frequency glides from f0 to f1 (exponentially) with a struck envelope.
    void Chirp(double start, double length, double f0, double f1, double amp) {
        size_t i0 = Index(start), i1 = Index(start + length);
        double phase = 0;
        for (size_t i = i0; i < i1; ++i) {
            // Runs from 0 to just under 1. An empty range skips the loop, so the division never
            // sees zero.
            double u = static_cast<double>(i - i0) / static_cast<double>(i1 - i0);
            phase += kTwoPi * f0 * std::pow(f1 / f0, u) / kSampleRate;
            // Squared below, this half sine rises from and returns to zero smoothly, so the glide
            // needs no separate attack or release.
            double env = std::sin(kPi * u);
            m_s[i] += static_cast<float>(amp * env * env * std::sin(phase));
        }
    }

private:
    std::vector<float> m_s;
};

// Ratios slightly off whole numbers, such as 3.01 and 4.2, give a metallic ring, and the smaller
// decay factors make the high partials die first.
const std::vector<Partial> kBell{{1, 1}, {2.0, 0.45, 0.6}, {3.01, 0.25, 0.4}, {4.2, 0.12, 0.3}};
const std::vector<Partial> kPluck{{1, 1}, {2, 0.3, 0.7}, {3, 0.1, 0.5}};
const std::vector<Partial> kSine{{1, 1}};
// The decay factor of 10 makes these partials nearly steady: with a tau of 1 s they fade over 10
// s.
const std::vector<Partial> kBrass{{1, 1, 10}, {2, 0.5, 10}, {3, 0.33, 10}, {4, 0.25, 10}, {5, 0.2, 10}, {6, 0.16, 10}};

// Major pentatonic steps above a root.
constexpr std::array<int, 5> kPentatonic{0, 2, 4, 7, 9};

double PentatonicNote(double root, Rng& rng, int octaves = 1) {
    // Every five steps add an octave: with two octaves, step 7 takes entry 2, which is 4, plus 12,
    // so 16 semitones above the root.
    int step = rng.Int(static_cast<int>(kPentatonic.size()) * octaves);
    return Semitones(root, kPentatonic[static_cast<size_t>(step) % kPentatonic.size()] + 12 * (step / 5));
}

// A one-pole low-pass filter.
struct LowPass {
    double y = 0;
    double Step(double x, double cutoff) {
        // The share of the gap to the input closed per sample: about 0.055 at a 400 Hz cutoff,
        // nearing 1 as the cutoff rises. The state carries over between calls, so each signal
        // needs its own filter.
        double a = 1 - std::exp(-kTwoPi * cutoff / kSampleRate);
        y += a * (x - y);
        return y;
    }
};

// A state-variable band-pass filter.
struct BandPass {
    double low = 0, band = 0;
    double Step(double x, double centre, double damping) {
        // The centre is capped at a seventh of the sample rate, 6300 Hz, because this filter form
        // becomes unstable when its coefficient grows too large.
        double f = 2 * std::sin(kPi * std::min(centre, kSampleRate / 7.0) / kSampleRate);
        // The order matters: low uses the previous band value, high uses the new low, and band
        // then uses the new high.
        low += f * band;
        double high = x - low - damping * band;
        band += f * high;
        return band;
    }
};

void Click(Buffer& b, Rng& rng, double v) {
    double f = 1800 * v;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Two decaying tones an octave apart, the lower one ringing twice as long, under a burst
        // of noise that fades faster than either.
        double tone = std::sin(kTwoPi * f * t) * std::exp(-t / 0.006) + 0.5 * std::sin(kPi * f * t) * std::exp(-t / 0.012);
        b[i] = static_cast<float>(tone + 0.6 * rng.Noise() * std::exp(-t / 0.003));
    }
}

void Pop(Buffer& b, Rng& rng, double v) {
    double f0 = 260 * v, f1 = rng.Range(800, 1000) * v, d = b.seconds(), phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The pitch climbs by equal ratios over the first 35% of the sound, then min holds it at
        // f1 while the tail decays.
        phase += kTwoPi * f0 * std::pow(f1 / f0, std::min(1.0, t / (0.35 * d))) / kSampleRate;
        b[i] = static_cast<float>(std::min(1.0, t / 0.004) * std::exp(-t / (0.3 * d)) * std::sin(phase));
    }
}

void Chime(Buffer& b, Rng& rng, double v) {
    double d = b.seconds();
    double f = PentatonicNote(660 * v, rng);
    b.Note(0, d, f, 1, d * 0.35, kBell);
    // A second bell follows 0.09 s later, 5 or 7 semitones higher, but only when there is time
    // left for it to be heard.
    if (d > 0.25) b.Note(0.09, d - 0.09, Semitones(f, rng.Uniform() < 0.5 ? 5 : 7), 0.8, d * 0.3, kBell);
}

void Whoosh(Buffer& b, Rng& rng, double v) {
    bool rising = rng.Uniform() < 0.5;
    double lo = 250 * v, hi = 3500 * v;
    BandPass bp;
    for (size_t i = 0; i < b.size(); ++i) {
        double u = static_cast<double>(i) / static_cast<double>(b.size());
        // Sweeping by ratio keeps the change of pitch even: with v at 1, halfway between 250 and
        // 3500 Hz is about 935 Hz, not 1875.
        double centre = rising ? lo * std::pow(hi / lo, u) : hi * std::pow(lo / hi, u);
        double env = std::sin(kPi * u);
        b[i] = static_cast<float>(env * env * bp.Step(rng.Noise(), centre, 0.7));
    }
}

void Sparkle(Buffer& b, Rng& rng, double amp) {
    double d = b.seconds();
    // About twelve per second but at least four: 1 s gets 12, while 0.2 s would round to 2 and is
    // raised to 4.
    int count = std::max(4, static_cast<int>(std::lround(d * 12)));
    for (int k = 0; k < count; ++k) {
        // Leaves room for the whole 0.1 s note; in a shorter buffer every note starts at 0 and is
        // cut at the end.
        double start = rng.Range(0, std::max(0.0, d - 0.1));
        b.Note(start, 0.1, rng.Range(2500, 6000), amp * rng.Range(0.4, 1), rng.Range(0.03, 0.06), kSine, 0.002);
    }
}

void Thud(Buffer& b, Rng& rng, double v) {
    double d = b.seconds(), phase = 0;
    LowPass lp;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // With v at 1 the pitch drops from 155 Hz towards 45 Hz, and the phase is summed so the
        // drop stays smooth.
        phase += kTwoPi * (110 * v * std::exp(-t * 6) + 45) / kSampleRate;
        double body = (std::sin(phase) + 0.3 * std::sin(2 * phase)) * std::min(1.0, t / 0.003) * std::exp(-t / (0.3 * d));
        double knock = lp.Step(rng.Noise(), 400) * std::exp(-t / 0.02) * 2;
        b[i] = static_cast<float>(body + knock);
    }
}

void Bubbles(Buffer& b, Rng& rng, double from, double to, int count, double amp) {
    for (int k = 0; k < count; ++k) {
        // Chirps last at most 0.045 s, so holding back 0.05 s ends them before `to`; a window
        // narrower than that starts them all at `from`.
        double start = rng.Range(from, std::max(from, to - 0.05));
        double f = rng.Range(350, 700);
        b.Chirp(start, rng.Range(0.025, 0.045), f, f * 2.2, amp);
    }
}

void Pour(Buffer& b, Rng& rng, double v) {
    double d = b.seconds(), wobble = rng.Range(0, kTwoPi);
    LowPass lp;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The smallest of the three wins, giving a 0.08 s rise, a level middle and a 0.15 s fall
        // that reaches zero at the end.
        double env = std::min({1.0, t / 0.08, (d - t) / 0.15});
        double level = 0.6 + 0.4 * std::sin(kTwoPi * 3.3 * t + wobble);
        b[i] = static_cast<float>(3 * env * level * lp.Step(rng.Noise(), 900 * v));
    }
    // Mixed in after the loop, since the loop assigns samples and would erase them. The count is
    // cut to a whole number: 1.5 s gives 21 bubbles.
    Bubbles(b, rng, 0.05, d - 0.1, static_cast<int>(d * 14), 0.35);
}

void Splash(Buffer& b, Rng& rng, double v) {
    double d = b.seconds();
    LowPass lp;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // The noise darkens by equal ratios from 7000 to 400 Hz, both scaled by v at the start,
        // and passes about 1673 Hz halfway when v is 1.
        double cutoff = 7000 * v * std::pow(400.0 / 7000.0, t / d);
        double env = std::min(1.0, t / 0.005) * std::exp(-t / (0.25 * d));
        b[i] = static_cast<float>(2 * env * lp.Step(rng.Noise(), cutoff));
    }
    Bubbles(b, rng, std::min(0.1, d / 3), d, 4, 0.3);
}

void Magic(Buffer& b, Rng& rng, double v) {
    double d = b.seconds(), root = 523.25 * v;
    int notes = 6 + rng.Int(3);
    double span = 0.7 * d;
    for (int k = 0; k < notes; ++k) {
        // Climbs the scale and wraps into the next octave: k = 5 is the root 12 semitones up.
        double f = Semitones(root, kPentatonic[static_cast<size_t>(k) % 5] + 12 * (k / 5));
        double start = span * k / notes;
        b.Note(start, d - start, f, 0.6, 0.25, kBell, 0.01, 0.005);
    }
    // Sparkle spreads over a whole buffer, so it draws into a separate one and only the second
    // half is mixed in, once the climb is under way.
    Buffer shimmer(b.size());
    Rng sparkleRng(rng.Next());
    Sparkle(shimmer, sparkleRng, 0.25);
    for (size_t i = b.Index(d / 2); i < b.size(); ++i) b[i] += shimmer[i];
}

void Fanfare(Buffer& b, Rng& rng, double v) {
    double d = b.seconds(), root = 392 * v * (rng.Uniform() < 0.5 ? 1 : Semitones(1, 2));
    // Short sounds squeeze the run so the last note keeps most of the time: at 0.8 s the steps are
    // 0.1 s and the last starts at 0.3 s.
    double step = std::min(0.13, d / 8);
    const std::array<int, 4> steps{0, 4, 7, 12};
    for (size_t k = 0; k < steps.size(); ++k) {
        double start = step * static_cast<double>(k);
        bool last = k + 1 == steps.size();
        double length = last ? d - start : step * 0.9;
        b.Note(start, length, Semitones(root, steps[k]), 0.5, last ? d : 1, kBrass, 0.02);
        // The held top note is backed by a major chord an octave below the root, softer and with a
        // slower attack.
        if (last)
            for (int s : {0, 4, 7}) b.Note(start, length, Semitones(root, s - 12), 0.2, d, kBrass, 0.04);
    }
}

// A loop of whole bars: soft chord pads, a bass line and a pentatonic tune, every note ending
// inside the loop so that its end joins its start.
void Music(Buffer& b, Rng& rng, double v) {
    double d = b.seconds();
    // Rounds to the nearest whole number of bars near 2.4 s, then stretches the beat to fit
    // exactly: 10 s gives 4 bars and a beat of 0.625 s.
    int bars = std::max(1, static_cast<int>(std::lround(d / 2.4)));
    double beat = d / (bars * 4);
    double root = Semitones(220 * v, rng.Int(5));
    const std::array<int, 4> progression{0, 7, 9, 5};
    const std::array<bool, 4> minor{false, false, true, false};
    for (int bar = 0; bar < bars; ++bar) {
        size_t c = static_cast<size_t>(bar) % progression.size();
        double chordRoot = Semitones(root, progression[c]);
        double barStart = bar * 4 * beat;
        // Each chord tone sounds twice, tuned 0.2% below and above, so the pair beats slowly. The
        // attack of a whole beat and tau of 100 s make it swell and hold.
        for (int tone : {0, minor[c] ? 3 : 4, 7})
            for (double detune : {0.998, 1.002})
                b.Note(barStart, 4 * beat, Semitones(chordRoot, tone) * detune, 0.06, 100, kSine, beat);
        // Two bass notes a bar, two octaves under the chord; the 0.95 leaves a small gap before
        // the next.
        for (int half = 0; half < 2; ++half)
            b.Note(barStart + half * 2 * beat, 2 * beat * 0.95, chordRoot / 4, 0.3, beat, kPluck);
        for (int k = 0; k < 4; ++k) {
            // A quarter of the beats rest. A rest also skips the draws for the pitch, so the
            // sequence after it shifts.
            if (rng.Uniform() < 0.25) continue;
            // Six times in ten the tune takes a note of the current chord, which ties it to the
            // harmony; otherwise any step of the key's scale.
            double f = rng.Uniform() < 0.6 ? Semitones(chordRoot, std::array<int, 3>{0, minor[c] ? 3 : 4, 7}[rng.Int(3)])
                                           : PentatonicNote(root, rng);
            b.Note(barStart + k * beat, beat, f * 2, 0.35, 0.35, kPluck);
        }
    }
}

void Neutral(Buffer& b, Rng& rng, double v) {
    double d = b.seconds(), f = 330 * v * rng.Range(0.97, 1.03);
    b.Note(0, d, f, 0.5, d, kSine, std::min(0.06, d / 4));
    b.Note(0, d, f * 1.5, 0.25, d, kSine, std::min(0.06, d / 4));
}

// Faded at both ends, so that it starts and stops without a click, then made loud enough to
// hear with room to spare.
std::vector<int16_t> Finish(Buffer& b, double peakLevel) {
    auto& s = b.samples();
    // Capping each fade at a quarter of the sound keeps the two from overlapping. Usually they are
    // 132 and 529 samples; under four samples both are zero and ramp is never called.
    size_t fadeIn = std::min(s.size() / 4, static_cast<size_t>(0.003 * kSampleRate));
    size_t fadeOut = std::min(s.size() / 4, static_cast<size_t>(0.012 * kSampleRate));
    auto ramp = [](size_t i, size_t n) { return 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(n)); };
    float peak = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        size_t fromEnd = s.size() - 1 - i;
        if (i < fadeIn) s[i] = static_cast<float>(s[i] * ramp(i, fadeIn));
        if (fromEnd < fadeOut) s[i] = static_cast<float>(s[i] * ramp(fromEnd, fadeOut));
        // Measured after the fades, so a loud first or last sample that gets faded away doesn't
        // hold the gain down.
        peak = std::max(peak, std::fabs(s[i]));
    }
    // A silent buffer stays silent instead of dividing by zero.
    double gain = peak > 1e-9f ? peakLevel / peak : 0;
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<int16_t>(std::lround(std::clamp(s[i] * gain, -1.0, 1.0) * 32767));
    return out;
}

// Lowest byte first, as RIFF requires on every platform: 0x12345678 is written as 78 56 34 12.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void PutU16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}
uint32_t GetU32(std::string_view b, size_t at) {
    uint32_t v = 0;
    // The cast keeps bytes of 0x80 and above from being sign-extended where char is signed. The
    // caller must ensure four bytes exist from `at`.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}
uint16_t GetU16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

}  // namespace

// Rounds to the nearest sample, so 0.05 s is 2205; a negative length counts as zero.
size_t SampleCount(double seconds) { return static_cast<size_t>(std::llround(std::max(0.0, seconds) * kSampleRate)); }

std::vector<int16_t> Synthesize(SoundKind kind, double seconds, std::string_view name) {
    Buffer b(SampleCount(seconds));
    // Returns before any recipe runs, since several divide by the buffer's length.
    if (b.size() == 0) return {};
    Rng rng(HashOf(name));
    double v = rng.Range(0.85, 1.2);  // the name's own pitch
    switch (kind) {
        case SoundKind::Click: Click(b, rng, v); break;
        case SoundKind::Pop: Pop(b, rng, v); break;
        case SoundKind::Chime: Chime(b, rng, v); break;
        case SoundKind::Whoosh: Whoosh(b, rng, v); break;
        case SoundKind::Sparkle: Sparkle(b, rng, 1); break;
        case SoundKind::Thud: Thud(b, rng, v); break;
        case SoundKind::Pour: Pour(b, rng, v); break;
        case SoundKind::Splash: Splash(b, rng, v); break;
        case SoundKind::Magic: Magic(b, rng, v); break;
        case SoundKind::Fanfare: Fanfare(b, rng, v); break;
        case SoundKind::Music: Music(b, rng, v); break;
        case SoundKind::Neutral: Neutral(b, rng, v); break;
    }
    // Music peaks lower than the effects, about 18022 against 22937 of 32767.
    return Finish(b, kind == SoundKind::Music ? 0.55 : 0.7);
}

std::string WavBytes(const std::vector<int16_t>& samples, int sampleRate) {
    uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataSize);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 441 samples make 882 data bytes, a size of
    // 918 and a file of 926.
    PutU32(out, 36 + dataSize);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // integer PCM
    PutU16(out, 1);  // mono
    PutU32(out, static_cast<uint32_t>(sampleRate));
    PutU32(out, static_cast<uint32_t>(sampleRate) * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataSize);
    for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
    return out;
}

// Walks the chunks in file order, skipping unknown ones, and succeeds only on reaching a data
// chunk after a usable format chunk.
std::optional<WavInfo> ReadWavInfo(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return std::nullopt;
    WavInfo info;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::string_view id = bytes.substr(at, 4);
        size_t size = GetU32(bytes, at + 4);
        size_t body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= bytes.size()) {
            info.format = GetU16(bytes, body);
            info.channels = GetU16(bytes, body + 2);
            info.sampleRate = static_cast<int>(GetU32(bytes, body + 4));
            info.bitsPerSample = GetU16(bytes, body + 14);
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            // At least 1, so a header with zero channels or bits can't divide by zero; 16-bit
            // stereo gives 4.
            size_t frameBytes = static_cast<size_t>(std::max(1, info.channels * info.bitsPerSample / 8));
            // Counts only the bytes present, so a truncated file or an oversized length reports
            // the frames that can be read.
            size_t available = std::min(size, bytes.size() - body);
            info.frames = available / frameBytes;
            return info;
        }
        // Compared by subtraction, which can't wrap because the loop condition keeps body within
        // the bytes.
        if (size > bytes.size() - body) break;
        // Chunks start on even offsets, so an odd size is followed by one padding byte that it
        // doesn't count.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace assetgen
