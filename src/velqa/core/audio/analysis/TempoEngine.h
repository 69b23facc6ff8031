#pragma once

#include "velqa/core/audio/analysis/SpectrumFft.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace velqa {

struct BeatInfo
{
    double time = 0.0;     // seconds
    double strength = 0.0; // 0..1
};

// The tempo found for one range of tempi (50-100 or 100-200 BPM) with its beat grid.
struct TempoCandidate
{
    bool fine = false;
    double duration = 0.0;
    double minBpm = 0.0;
    double maxBpm = 0.0;
    double bpm = 0.0;
    double phase = 0.0;
    int32_t downbeat = 0;
    int32_t beatCount = 0;
    std::vector<BeatInfo> beats;
    double ratio = 0.0;
    /** Onset strength on the beats over that a quarter of a beat before or after them (the
        side with fewer): a few at most for a track without beats, well above for one whose
        beats were found (at the slower of two tempi an octave apart the quarters may hold the
        eighths of the faster). */
    double beatContrast = 0.0;
    /** Onset strength on the sixteenths of the beats over that halfway between them: drums
        play on the sixteenths, a break's ghost notes too, where the beats' own contrast is
        low; a pad's few onsets fall anywhere. */
    double gridContrast = 0.0;
};

// A spectrum over a sliding window of N samples advanced by `hop` new samples per call.
class SlidingSpectrum
{
public:
    SlidingSpectrum (int length, int hop);

    // Takes `hop` new samples and leaves length/2 magnitudes in `magnitudes` (bin 0 cleared).
    void process (const float* samples, float* magnitudes);

private:
    int length;
    int hop;
    std::vector<float> window;
    std::vector<float> tail;
    SpectrumFft fft;
};

// Adaptive thresholding of an onset detection function: peaks of a smoothed, median-removed
// copy of the last seven values.
class OnsetPeakPicker
{
public:
    explicit OnsetPeakPicker (double weight = 0.1);

    struct Step
    {
        bool peak;
        float value;
    };
    Step step (float x);

private:
    void filterPass (float* w);

    float lambda = 0.1f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    float history[7] {};
    float work[7] {};
    float scratch[7] {};
    float thresholded[3] {};
};

class TempoBandAnalyser
{
public:
    TempoBandAnalyser (int frames, int rate);
    void process (const float* run); // 1024 half-rate samples
    float band (int which, int index) const; // which 1..4; index clamped to the stored range
    int frameCount() const { return frames; }
    int framesFilled() const { return filled; }

    /** What the harmony plays in one frame: the 12 pitch classes of 250 Hz-2 kHz (the chords), then the
        magnitudes of the bass bins (40-250 Hz), for telling where chords and bass notes change. */
    static constexpr int pitchClasses = 12;
    static constexpr int harmonyWidth = 32;
    const float* harmony (int index) const { return harmonyValues.data() + (size_t) std::clamp (index, 0, capacity - 1) * harmonyWidth; }

private:
    int frames;
    int capacity;
    int filled = 0;
    int lowBin[5] {}, highBin[5] {}, exponent[5] {};
    std::vector<float> values[4];
    std::vector<float> harmonyValues;
    std::vector<int> pitchClassOfBin;
    int firstChromaBin = 0, lastChromaBin = 0, firstBassBin = 0;
    SlidingSpectrum spectrum;
    std::vector<float> magnitudes;
};

class OnsetDetector
{
public:
    OnsetDetector (int cappedFrames, int rate, int hop, int kind);
    void processHop (const float* samples, bool active, bool store);
    void computePeriodicity();

    int hopCount() const { return hops; }
    float strength (int index) const;
    double periodicity (int index) const;
    int onsetCount() const;
    bool onsetAt (int index) const { return index >= 0 && index < capacity && flags[(size_t) index] != 0; }

    /** The low detector's rise of energy per hop in the kick's band (up to about 200 Hz) and in
        the snare's noise (about 1-4 kHz), where the hats barely reach and a kick's attack no longer
        does. */
    float kickRise (int index) const { return index >= 0 && index < capacity && ! kicks.empty() ? kicks[(size_t) index] : 0.0f; }
    float snareRise (int index) const { return index >= 0 && index < capacity && ! snares.empty() ? snares[(size_t) index] : 0.0f; }

private:
    int hop;
    int kind;
    int hops;
    int capacity;
    int hopIndex = 0;
    std::vector<uint8_t> flags;
    std::vector<float> strengths;
    std::vector<double> period;
    SlidingSpectrum spectrum;
    std::vector<float> magnitudes;
    std::vector<float> previous;
    std::vector<float> kicks, snares;
    OnsetPeakPicker picker { 0.2 };
};

/** Where a grid's first beat and first downbeat lie, in seconds. */
struct GridPlacement
{
    double bpm = 0.0;
    double firstBeat = 0.0;
    double downbeat = 0.0;
    /** 4, or 3 where the kicks and the chords come every third beat (a waltz). */
    int beatsPerBar = 4;
};

// Estimates a whole track's tempo, beat phase and downbeat from its decoded audio fed in blocks.
// Runs on one analysis worker; not shared between threads.
class TempoEngine
{
public:
    TempoEngine (std::int64_t totalSamples, int inputRate, int blockSamples, bool stereo);
    ~TempoEngine();

    bool isValid() const { return valid; }
    int engineRate() const { return sampleRate; }
    int mergedBlockFrames() const { return blockFrames; }
    int analysedFrames() const { return totalFrames; }

    // One interleaved block of the agreed size, zero-padded at the end of the track. Merges the
    // channels in place. Returns whether the block lay in a window the onsets are taken from.
    bool process (float* block);

    // Fills records[0] (50-100 BPM) and records[1] (100-200 BPM).
    bool computeResults (TempoCandidate* records);

    // Moves a grid of this tempo whose lines lie on onsets at `phase` seconds by whole
    // sixteenths onto the strong beats (the kick and snare pattern, not the densest onsets),
    // and picks its bar's "one" from that pattern and from where the chords and the bass
    // change; then fits the tempo to the attacks next to the lines. Call after computeResults.
    GridPlacement alignGrid (double bpm, double phase) const;

    // Where the beats of a track whose tempo drifts or changes lie: from the grid placed, each
    // beat followed to the kick or snare attack next to where the beats before it lead, in
    // seconds. Empty where the straight grid keeps within 15 ms of the attacks throughout.
    std::vector<double> followBeats (const GridPlacement& placed) const;

    // The bars of beats followed on a track read at half its tempo (drum and bass): beats that
    // lie on its snares (a snare on every line of the half tempo, the kick on every other "one"
    // between them) move half a beat onto the kicks. Gives the index of the beat that starts a
    // bar, where the kick on one line of four stands out, or -1 where no kick does.
    int moveOntoTheKicks (std::vector<double>& beats) const;

    // Which beat of each bar of beatsPerBar (2-4) the beats followed start on: the one of the
    // bar's beats whose kick stands out of the others', as a mean over the track; -1 where
    // none does (a kick on every beat).
    int beatOfTheKick (const std::vector<double>& beats, int beatsPerBar) const;

    // The hop-128 detector's onset flags, for checking which parts of a track were analysed.
    bool onsetAtHop (int hopIndex) const;
    double hopSeconds() const { return hopSecs; }

private:
    double scan (double from, double to, double step, bool fine) const;
    /** The share of a straight grid's lines at about this tempo with an onset within 12 ms, at
        the best phase and local tempo (within 6.4 %) of each 10 s (drift and tempo changes move
        them): near 1 for the beats and the eighths of most music, lower for a tempo whose lines
        fall between them. */
    double onsetShare (double bpm) const;
    void estimatePhase (double bpm, TempoCandidate& record) const;
    void placeBeats (TempoCandidate& record) const;
    /** The kick's (or the snare's) strongest rise within 3 low-band hops (about 17 ms) of a
        moment: an attack looked for near a line, beside swing and drift. */
    double riseNear (double seconds, bool ofKick) const;

    int32_t totalFrames = 0;
    int32_t sampleRate = 0;
    int32_t blockFrames = 0;
    double hopRate = 0.0;
    double hopSecs = 0.0;
    bool valid = false;
    int32_t reduction = 1;
    /** Input frames to one analysis frame (2 or 4 above 48 kHz) or analysis frames to one input
        frame (2 at 22.05 kHz), and the low-pass that keeps what lies above the lower rate's
        Nyquist (hats' noise, or the images of the frames between zeros) out. */
    int32_t decimation = 1, interpolation = 1;
    std::vector<float> interpolated;
    struct Section
    {
        float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    };
    Section antiAlias[4];
    int32_t position = 0;
    int32_t cappedFrames = 0;
    std::vector<float> halfRate;
    std::unique_ptr<TempoBandAnalyser> bands;
    std::unique_ptr<OnsetDetector> onsetsFine;
    std::unique_ptr<OnsetDetector> onsetsLow;
    TempoCandidate results[2];
};

} // namespace velqa
