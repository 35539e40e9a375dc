#include "platform/audio/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/scene/assets.h"
#include "platform/system/log.h"

namespace bh {
namespace {

constexpr double kRate = SoundSynth::kSampleRate;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr int kRetune = 32;  // samples between coefficient updates of a sweeping filter

using Buffer = std::vector<float>;

// A maker that may be told to stop looks at its flag at every note: the long clips (the music)
// are built note by note, so a closing game never waits for a whole loop to be made.
thread_local const std::atomic<bool>* t_cancel = nullptr;
struct Cancelled {};
void StopIfCancelled() {
    if (t_cancel && t_cancel->load(std::memory_order_relaxed)) throw Cancelled{};
}

// xorshift32: the same numbers on every machine, which the standard distributions do not promise.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Unit() {  // [0, 1)
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state >> 8) * (1.0f / 16777216.0f);
    }
    float Signed() { return Unit() * 2.0f - 1.0f; }
};

// A two-pole filter in the usual audio cookbook forms; it may be re-tuned while it runs (sweeps).
struct Biquad {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    void LowPass(double hz, double q) {
        const double c = Cos(hz), alpha = Alpha(hz, q);
        Set((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    }
    void HighPass(double hz, double q) {
        const double c = Cos(hz), alpha = Alpha(hz, q);
        Set((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    }
    void BandPass(double hz, double q) {  // unity gain at the centre
        const double c = Cos(hz), alpha = Alpha(hz, q);
        Set(alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
    }
    float Run(float x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return float(y);
    }

  private:
    static double Omega(double hz) { return kTwoPi * std::clamp(hz, 10.0, 0.45 * kRate) / kRate; }
    static double Cos(double hz) { return std::cos(Omega(hz)); }
    static double Alpha(double hz, double q) { return std::sin(Omega(hz)) / (2.0 * q); }
    void Set(double nb0, double nb1, double nb2, double a0, double na1, double na2) {
        b0 = nb0 / a0;
        b1 = nb1 / a0;
        b2 = nb2 / a0;
        a1 = na1 / a0;
        a2 = na2 / a0;
    }
};

// One sine of a tone: frequency ratio to the note, level, and how much faster than the note it
// dies away (struck and plucked things lose their high partials first).
struct Partial {
    double ratio;
    double level;
    double decay;
};

Buffer Silence(double seconds) {
    return Buffer(std::size_t(std::lround(seconds * kRate)), 0.0f);
}
double TimeOf(std::size_t i) {
    return double(i) / kRate;
}
std::size_t IndexOf(double seconds) {
    return std::size_t(std::max(0.0, std::round(seconds * kRate)));
}

double SmoothStep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// A smooth rise over `attack`, then an exponential fall with time constant `tau`.
double Pluck(double t, double attack, double tau) {
    if (t < 0.0) return 0.0;
    if (t < attack) return SmoothStep(0.0, attack, t);
    return std::exp(-(t - attack) / tau);
}

void AddNote(Buffer& b, double start, double hz, double level, double attack, double tau,
             const std::vector<Partial>& partials, double vibrato = 0.0) {
    StopIfCancelled();
    const std::size_t first = IndexOf(start);
    const std::size_t last = std::min(b.size(), IndexOf(start + attack + 12.0 * tau));
    std::vector<double> phases(partials.size(), 0.0);
    for (std::size_t i = first; i < last; ++i) {
        const double t = TimeOf(i) - start;
        const double bend = 1.0 + vibrato * std::sin(kTwoPi * 5.5 * t) * SmoothStep(0.1, 0.4, t);
        double v = 0.0;
        for (std::size_t k = 0; k < partials.size(); ++k) {
            const Partial& p = partials[k];
            if (hz * p.ratio >= 0.45 * kRate) continue;  // would fold back as a whistle
            phases[k] = std::fmod(phases[k] + kTwoPi * hz * p.ratio * bend / kRate, kTwoPi);
            v += p.level * std::sin(phases[k]) * Pluck(t, attack, tau * p.decay);
        }
        b[i] += float(level * v);
    }
}

// ---- the recipes

Buffer Chime() {
    Buffer b = Silence(0.4);
    const std::vector<Partial> bell{
        {1.0, 1.0, 1.0}, {2.0, 0.35, 0.5}, {3.0, 0.12, 0.35}, {4.16, 0.06, 0.25}};
    AddNote(b, 0.000, 987.77, 0.6, 0.002, 0.07, bell);   // B5
    AddNote(b, 0.075, 1318.51, 0.8, 0.002, 0.11, bell);  // then up a fourth to E6
    return b;
}

Buffer WinJingle() {
    Buffer b = Silence(1.6);
    const std::vector<Partial> warm{
        {1.0, 1.0, 1.0}, {2.0, 0.25, 0.6}, {3.0, 0.11, 0.5}, {5.0, 0.04, 0.4}};
    const double run[] = {523.25, 659.25, 783.99, 1046.50};  // C major up the octave
    for (int k = 0; k < 4; ++k)
        AddNote(b, 0.12 * k, run[k], 0.55, 0.004, 0.22, warm);
    // and a ringing chord on top, with a little vibrato so it sings
    AddNote(b, 0.50, 1046.50, 0.35, 0.006, 0.5, warm, 0.004);
    AddNote(b, 0.50, 1318.51, 0.50, 0.006, 0.5, warm, 0.004);
    AddNote(b, 0.52, 1567.98, 0.30, 0.006, 0.45, warm, 0.004);
    return b;
}

void AddFlushWater(Buffer& b) {
    Noise n(0x5eed0f1u);
    Biquad body, hiss;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        if (i % kRetune == 0) {
            const double cutoff =
                700.0 + 2000.0 * SmoothStep(0.05, 0.5, t) - 1600.0 * SmoothStep(0.9, 2.1, t);
            body.LowPass(cutoff, 0.9);
            hiss.BandPass(cutoff * 2.2, 0.8);
        }
        const double swell = SmoothStep(0.05, 0.55, t) * (1.0 - SmoothStep(1.25, 2.15, t));
        const double swirl =
            1.0 + 0.18 * std::sin(kTwoPi * 2.7 * t) + 0.1 * std::sin(kTwoPi * 4.9 * t + 1.0);
        const float w = n.Signed();
        b[i] += float(swell * swirl * (0.7 * body.Run(w) + 0.25 * hiss.Run(w)));
    }
}

// Bubbles rising through the draining water: short sines whose pitch climbs as they grow.
void AddFlushBubbles(Buffer& b) {
    Noise n(0xb0bb1e5u);
    for (int k = 0; k < 34; ++k) {
        const double start = 1.0 + 1.05 * n.Unit();
        const double f0 = 220.0 + 480.0 * n.Unit();
        const double tau = 0.012 + 0.03 * n.Unit();
        const double level = (0.12 + 0.16 * n.Unit()) * SmoothStep(0.9, 1.3, start) *
                             (1.0 - SmoothStep(1.8, 2.1, start));
        double phase = 0.0;
        const std::size_t last = std::min(b.size(), IndexOf(start + 10.0 * tau));
        for (std::size_t i = IndexOf(start); i < last; ++i) {
            const double t = TimeOf(i) - start;
            phase += kTwoPi * f0 * (1.0 + 6.0 * t) / kRate;
            b[i] += float(level * std::sin(phase) * Pluck(t, 0.002, tau));
        }
    }
}

// The low glug of the bowl emptying, and the last suck of air down the drain.
void AddFlushDrain(Buffer& b) {
    Noise n(0xd7a1au);
    Biquad glug, suck;
    for (std::size_t i = IndexOf(1.0); i < b.size(); ++i) {
        const double t = TimeOf(i);
        if (i % kRetune == 0) {
            glug.BandPass(320.0 - 80.0 * SmoothStep(1.1, 2.0, t), 5.0);
            suck.LowPass(1800.0 - 1550.0 * SmoothStep(1.6, 2.15, t), 1.2);
        }
        const double gate = std::pow(
            std::max(0.0, std::sin(kTwoPi * 5.3 * t + 0.7 * std::sin(kTwoPi * 1.3 * t))), 2.0);
        const double glugLevel =
            1.6 * gate * SmoothStep(1.0, 1.3, t) * (1.0 - SmoothStep(1.8, 2.1, t));
        const double suckLevel = 0.35 * SmoothStep(1.6, 1.8, t) * (1.0 - SmoothStep(1.95, 2.15, t));
        const float w = n.Signed();
        b[i] += float(glugLevel * glug.Run(w) + suckLevel * suck.Run(w));
    }
}

Buffer Flush() {
    Buffer b = Silence(2.2);
    // the handle's clunk
    AddNote(b, 0.0, 140.0, 0.5, 0.001, 0.025, {{1.0, 1.0, 1.0}, {2.3, 0.3, 0.5}});
    Noise n(0xc1u);
    Biquad thud;
    thud.LowPass(1200.0, 0.7);
    for (std::size_t i = 0; i < IndexOf(0.06); ++i)
        b[i] += float(0.5 * thud.Run(n.Signed()) * Pluck(TimeOf(i) - 0.005, 0.001, 0.012));
    AddFlushWater(b);
    AddFlushBubbles(b);
    AddFlushDrain(b);
    return b;
}

struct Wail {
    double start, length, f0Start, f0Peak, f0End;
};

// The pitch climbs to its peak in the first third of the breath, then sags as the air runs out.
double WailPitch(const Wail& w, double p) {
    if (p < 0.3) return w.f0Start + (w.f0Peak - w.f0Start) * SmoothStep(0.0, 0.3, p);
    return w.f0Peak + (w.f0End - w.f0Peak) * SmoothStep(0.3, 1.0, p);
}

// The resonances of a small vocal tract; `open` moves from a closed "w" (0) to a wide "aa" (1).
double FormantGain(double hz, double open) {
    struct Formant {
        double hz, width, level;
    };
    const Formant formants[] = {{750.0 + 400.0 * open, 220.0, 1.0},
                                {2200.0 + 400.0 * open, 300.0, 0.6},
                                {4300.0, 450.0, 0.3}};
    double gain = 0.02;
    for (const Formant& f : formants) {
        const double x = (hz - f.hz) / (f.width / 2.0);
        gain += f.level / (1.0 + x * x);
    }
    return gain;
}

void AddWails(Buffer& b) {
    const Wail wails[] = {{0.02, 0.86, 440.0, 560.0, 410.0}, {1.00, 0.68, 470.0, 580.0, 430.0}};
    Noise jitter(0x0c47u), breath(0xb4ea7u);
    Biquad breathy;
    breathy.BandPass(2600.0, 1.5);
    double phase = 0.0, wobble = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        const float air = breathy.Run(breath.Signed());  // runs all along so it never restarts cold
        wobble += (0.02 * jitter.Signed() - wobble) * 0.002;
        const Wail* w = nullptr;
        for (const Wail& candidate : wails)
            if (t >= candidate.start && t < candidate.start + candidate.length) w = &candidate;
        if (!w) continue;
        const double into = t - w->start;
        const double p = into / w->length;
        const double env =
            SmoothStep(0.0, 0.06, into) * (1.0 - SmoothStep(w->length - 0.14, w->length, into));
        const double f0 = WailPitch(*w, p) * (1.0 + 0.03 * std::sin(kTwoPi * 6.8 * t) + wobble);
        phase = std::fmod(phase + kTwoPi * f0 / kRate, kTwoPi);
        const double open = SmoothStep(0.0, 0.18, p);
        double voice = 0.0;
        for (int k = 1; k * f0 < 9000.0; ++k)
            voice += FormantGain(k * f0, open) / k * std::sin(k * phase);
        b[i] += float(env * (0.9 * voice + 0.08 * air));
    }
}

// The gasps between cries: breathy noise whose colour rises as the throat tightens.
void AddInhale(Buffer& b, double start, double length, double level, std::uint32_t seed) {
    Noise n(seed);
    Biquad throat;
    const std::size_t last = std::min(b.size(), IndexOf(start + length));
    for (std::size_t i = IndexOf(start); i < last; ++i) {
        const double p = (TimeOf(i) - start) / length;
        if ((i - IndexOf(start)) % kRetune == 0) throat.BandPass(1500.0 + 1300.0 * p, 3.0);
        const double env = std::pow(std::sin(kPi * p), 2.0);
        b[i] += float(level * env * throat.Run(n.Signed()));
    }
}

Buffer BabyCry() {
    Buffer b = Silence(2.0);
    AddWails(b);
    AddInhale(b, 0.90, 0.09, 0.25, 0x9a59u);
    AddInhale(b, 1.72, 0.18, 0.6, 0x9a5au);  // ends well before the loop point: silence there
    return b;
}

void AddStep(Buffer& b, double start, double pitch, std::uint32_t seed) {
    AddNote(b, start, 85.0 * pitch, 0.8, 0.003, 0.035, {{1.0, 1.0, 1.0}, {1.5, 0.3, 0.6}});  // heel
    AddNote(b, start + 0.075, 115.0 * pitch, 0.3, 0.003, 0.02, {{1.0, 1.0, 1.0}});           // toe
    Noise n(seed);
    Biquad heel, toe;
    heel.LowPass(700.0 * pitch, 0.7);
    toe.LowPass(1300.0 * pitch, 0.7);
    const std::size_t last = std::min(b.size(), IndexOf(start + 0.25));
    for (std::size_t i = IndexOf(start); i < last; ++i) {
        const double t = TimeOf(i) - start;
        const float scuff = heel.Run(n.Signed());
        const float roll = toe.Run(n.Signed());
        b[i] += float(0.55 * scuff * Pluck(t, 0.002, 0.022) +
                      0.35 * roll * Pluck(t - 0.075, 0.002, 0.018));
    }
}

Buffer Footsteps() {
    Buffer b = Silence(0.8);
    AddStep(b, 0.02, 1.0, 0x57e91u);
    AddStep(b, 0.42, 0.9, 0x57e92u);  // the other foot lands a touch lower
    return b;
}

Buffer PageSwipe() {
    Buffer b = Silence(0.3);
    Noise n(0x9a9e5u);
    Biquad band, paper;
    paper.HighPass(3500.0, 0.7);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double p = TimeOf(i) / 0.3;
        if (i % kRetune == 0) band.BandPass(600.0 * std::pow(6.0, SmoothStep(0.0, 0.8, p)), 1.1);
        const double env = std::pow(std::sin(kPi * std::pow(p, 0.75)), 2.0);
        const float whoosh = band.Run(n.Signed());
        const float crackle = paper.Run(n.Unit() < 0.015f ? n.Signed() : 0.0f);
        b[i] += float(env * (whoosh + 0.15 * crackle));
    }
    return b;
}

Buffer Click() {
    Buffer b = Silence(0.05);
    AddNote(b, 0.001, 2400.0, 0.6, 0.0005, 0.005, {{1.0, 1.0, 1.0}});
    AddNote(b, 0.001, 650.0, 0.5, 0.0008, 0.012, {{1.0, 1.0, 1.0}});
    Noise n(0xc11c4u);
    Biquad snap;
    snap.HighPass(2500.0, 0.7);
    for (std::size_t i = 0; i < IndexOf(0.012); ++i)
        b[i] += float(0.7 * snap.Run(n.Signed()) * Pluck(TimeOf(i) - 0.001, 0.0003, 0.0015));
    return b;
}

Buffer Blip() {
    Buffer b = Silence(0.15);
    AddNote(b, 0.0, 880.0, 0.7, 0.006, 0.035, {{1.0, 1.0, 1.0}, {2.0, 0.15, 0.5}});
    return b;
}

// ---- the music: soft loops, every note's tail dies away before the loop point

constexpr double kMusicLead = 0.02;  // a breath of silence at the loop point before the first note

double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// The loop's seam: a short rise at the start and a gentle fall over the last half second, so
// the repeat breathes in instead of clicking.
void BreatheAtSeam(Buffer& b, double fallSeconds) {
    const double total = TimeOf(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = TimeOf(i);
        b[i] *= float(SmoothStep(0.0, 0.01, t) * (1.0 - SmoothStep(total - fallSeconds, total, t)));
    }
}

// A music-box waltz in F: melody over a low root on the first beat and a quiet chord after it.
Buffer MenuMusic() {
    constexpr double kBeat = 0.45;
    constexpr int kBars = 8;
    Buffer b = Silence(kBeat * 3 * kBars);
    const std::vector<Partial> box{
        {1.0, 1.0, 1.0}, {2.0, 0.3, 0.45}, {3.0, 0.08, 0.3}, {5.4, 0.03, 0.2}};
    const std::vector<Partial> pad{{1.0, 1.0, 1.0}, {2.0, 0.12, 0.6}};
    const int melody[kBars][3] = {{81, 0, 84}, {79, 0, 76},  {77, 81, 86}, {86, 84, 82},
                                  {81, 0, 84}, {79, 76, 79}, {77, 74, 76}, {77, 0, 0}};
    const int roots[kBars] = {53, 48, 50, 46, 53, 48, 46, 53};
    const int chords[kBars][3] = {{65, 69, 72}, {64, 67, 72}, {65, 69, 74}, {65, 70, 74},
                                  {65, 69, 72}, {64, 67, 72}, {65, 70, 72}, {65, 69, 72}};
    for (int bar = 0; bar < kBars; ++bar) {
        const double at = kMusicLead + bar * 3 * kBeat;
        for (int beat = 0; beat < 3; ++beat)
            if (melody[bar][beat])
                AddNote(b, at + beat * kBeat, NoteHz(melody[bar][beat]), 0.5, 0.004, 0.32, box);
        AddNote(b, at, NoteHz(roots[bar]), 0.45, 0.02, 0.45, pad);
        for (int beat = 1; beat < 3 && bar < kBars - 1; ++beat)
            for (int note : chords[bar])
                AddNote(b, at + beat * kBeat, NoteHz(note), 0.09, 0.015, 0.2, pad);
    }
    BreatheAtSeam(b, 0.5);
    return b;
}

// A light marimba tune in C for play: eighth notes over a walking bass of roots and fifths.
Buffer LevelMusic() {
    constexpr double kEighth = 0.2;
    constexpr int kBars = 8;
    Buffer b = Silence(kEighth * 8 * kBars);
    const std::vector<Partial> marimba{{1.0, 1.0, 1.0}, {4.0, 0.18, 0.25}, {10.0, 0.04, 0.1}};
    const std::vector<Partial> bass{{1.0, 1.0, 1.0}, {2.0, 0.2, 0.5}};
    const int melody[kBars][8] = {{72, 0, 76, 0, 79, 0, 76, 0},   {81, 0, 79, 0, 76, 0, 0, 0},
                                  {77, 0, 81, 0, 84, 0, 81, 0},   {79, 0, 0, 0, 74, 0, 76, 79},
                                  {72, 0, 76, 0, 79, 0, 84, 0},   {81, 0, 79, 76, 76, 0, 0, 0},
                                  {77, 0, 76, 74, 79, 0, 77, 74}, {72, 0, 0, 0, 0, 0, 0, 0}};
    const int roots[kBars] = {48, 45, 41, 43, 48, 45, 41, 48};
    for (int bar = 0; bar < kBars; ++bar) {
        const double at = kMusicLead + bar * 8 * kEighth;
        for (int step = 0; step < 8; ++step)
            if (melody[bar][step])
                AddNote(b, at + step * kEighth, NoteHz(melody[bar][step]), 0.45, 0.003, 0.18,
                        marimba);
        AddNote(b, at, NoteHz(roots[bar]), 0.4, 0.01, 0.25, bass);
        if (bar < kBars - 1)
            AddNote(b, at + 4 * kEighth, NoteHz(roots[bar] + 7), 0.3, 0.01, 0.22, bass);
    }
    BreatheAtSeam(b, 0.45);
    return b;
}

// A step of the level done: three soft bell notes climbing a G major chord.
Buffer ObjectiveDone() {
    Buffer b = Silence(0.7);
    const std::vector<Partial> bell{{1.0, 1.0, 1.0}, {2.0, 0.3, 0.5}, {3.0, 0.1, 0.35}};
    const int notes[] = {79, 83, 86};
    for (int k = 0; k < 3; ++k)
        AddNote(b, 0.09 * k, NoteHz(notes[k]), 0.5, 0.003, 0.12, bell);
    return b;
}

struct Recipe {
    const char* name;
    Buffer (*make)();
    bool loop;
    double peakDb;   // level of the loudest sample, dB below full scale
    double fadeOut;  // seconds of fade at the end of a one-shot
};

const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes{
        {"chime", Chime, false, -3.0, 0.01},
        {"win_jingle", WinJingle, false, -3.0, 0.25},
        {"flush", Flush, false, -4.0, 0.05},
        {"baby_cry", BabyCry, true, -4.0, 0.0},
        {"footsteps", Footsteps, true, -9.0, 0.0},
        {"page_swipe", PageSwipe, false, -6.0, 0.02},
        {"click", Click, false, -6.0, 0.005},
        {"objective_done", ObjectiveDone, false, -5.0, 0.05},
        {"music_menu", MenuMusic, true, -8.0, 0.0},
        {"music_level", LevelMusic, true, -8.0, 0.0},
    };
    return recipes;
}

const Recipe* FindRecipe(const std::string& name) {
    for (const Recipe& r : Recipes())
        if (name == r.name) return &r;
    return nullptr;
}

void Fade(Buffer& b, double inSeconds, double outSeconds) {
    const std::size_t in = std::min(b.size(), IndexOf(inSeconds));
    const std::size_t out = std::min(b.size(), IndexOf(outSeconds));
    for (std::size_t i = 0; i < in; ++i)
        b[i] *= float(SmoothStep(0.0, double(in), double(i)));
    for (std::size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= float(SmoothStep(0.0, double(out), double(i)));
}

// Makes a raw buffer safe to play: no DC, soft edges, the loudest sample at `peakDb`.
std::vector<std::int16_t> Finish(Buffer b, bool loop, double peakDb, double fadeOut) {
    // A loop is filtered twice round and kept from the second pass, so the filter has settled
    // into the loop's own cycle and the seam stays whole.
    Biquad dc;
    dc.HighPass(20.0, 0.707);
    if (loop)
        for (float x : b)
            dc.Run(x);
    for (float& x : b)
        x = dc.Run(x);
    Fade(b, loop ? 0.002 : 0.001, loop ? 0.002 : fadeOut);
    double mean = 0.0;
    for (float x : b)
        mean += x;
    mean /= double(std::max<std::size_t>(1, b.size()));
    float peak = 0.0f;
    for (float& x : b) {
        x -= float(mean);
        peak = std::max(peak, std::fabs(x));
    }
    const double gain = peak > 0.0f ? std::pow(10.0, peakDb / 20.0) / peak : 0.0;
    std::vector<std::int16_t> out(b.size());
    for (std::size_t i = 0; i < b.size(); ++i)
        out[i] = std::int16_t(std::clamp(std::lround(b[i] * gain * 32767.0), -32767L, 32767L));
    return out;
}

void Store(std::vector<std::int16_t> samples, AudioClip* clip) {
    clip->samples = std::move(samples);
    clip->length = float(double(clip->samples.size()) / kRate);
}

}  // namespace

bool SoundSynth::Synthesize(const std::string& name, AudioClip* clip) {
    if (!clip) {
        Log::Error("SoundSynth: no clip to synthesise \"" + name + "\" into");
        return false;
    }
    if (const Recipe* r = FindRecipe(name)) {
        Store(Finish(r->make(), r->loop, r->peakDb, r->fadeOut), clip);
        return true;
    }
    Log::Warning("SoundSynth: no sound is made for the clip \"" + name +
                 "\"; it plays a plain blip");
    Store(Finish(Blip(), false, -8.0, 0.02), clip);
    return false;
}

bool SoundSynth::Synthesize(const std::string& name, AudioClip* clip,
                            const std::atomic<bool>& cancel) {
    if (cancel.load()) return false;
    AudioClip made;
    t_cancel = &cancel;
    try {
        Synthesize(name, &made);
    } catch (const Cancelled&) {
        t_cancel = nullptr;
        return false;
    }
    t_cancel = nullptr;
    if (cancel.load() || !clip) return false;
    clip->samples = std::move(made.samples);
    clip->length = made.length;
    return true;
}

void SoundSynth::SynthesizeLibrary() {
    for (const Recipe& r : Recipes()) {
        std::shared_ptr<AudioClip> clip = Assets::FindClip(r.name);
        if (!clip) {
            clip = std::make_shared<AudioClip>();
            clip->name = r.name;
            clip->loop = r.loop;
            Assets::AddClip(clip);
        }
        Synthesize(r.name, clip.get());
    }
}

const std::vector<std::string>& SoundSynth::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Recipe& r : Recipes())
            out.emplace_back(r.name);
        return out;
    }();
    return names;
}

bool SoundSynth::IsLoop(const std::string& name) {
    const Recipe* r = FindRecipe(name);
    return r && r->loop;
}

}  // namespace bh
