#include "support/MusicGenerator.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace zindo::test
{

namespace
{
constexpr double twoPi = 6.283185307179586;

const char* const keyNames[12] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };

/** Which sixteenths of a bar (0 to 15) carry each drum. */
struct Pattern
{
    std::array<bool, 16> kick {}, snare {}, hat {};
    bool swung = false;
};

Pattern patternOf (Style style)
{
    Pattern p;
    const auto set = [] (std::array<bool, 16>& lane, std::initializer_list<int> steps)
    {
        for (auto s : steps)
            lane[static_cast<std::size_t> (s)] = true;
    };

    switch (style)
    {
        case Style::house:
            set (p.kick, { 0, 4, 8, 12 });
            set (p.snare, { 4, 12 });
            set (p.hat, { 2, 6, 10, 14 });
            break;
        case Style::hipHop:
            set (p.kick, { 0, 6, 10 });
            set (p.snare, { 4, 12 });
            set (p.hat, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 });
            p.swung = true;
            break;
        case Style::pop:
            set (p.kick, { 0, 8 });
            set (p.snare, { 4, 12 });
            set (p.hat, { 0, 2, 4, 6, 8, 10, 12, 14 });
            break;
        case Style::reggaeton:
            set (p.kick, { 0, 4, 8, 12 });
            set (p.snare, { 3, 6, 11, 14 });
            set (p.hat, { 2, 6, 10, 14 });
            break;
        case Style::drumAndBass:
            set (p.kick, { 0, 10 });
            set (p.snare, { 4, 12 });
            set (p.hat, { 0, 2, 4, 6, 8, 10, 12, 14 });
            break;
    }

    return p;
}

/** A deterministic noise source in -1..1. */
struct Noise
{
    std::uint32_t state = 0x12345678u;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float> (static_cast<std::int32_t> (state)) / 2147483648.0f;
    }
};

void addKick (std::vector<float>& out, std::size_t at, double rate, bool boom)
{
    const auto length = static_cast<std::size_t> ((boom ? 0.4 : 0.25) * rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < length && at + i < out.size(); ++i)
    {
        const double t = static_cast<double> (i) / rate;
        if (boom)
        {
            phase += twoPi * (50.0 + 20.0 * std::exp (-t / 0.05)) / rate;
            out[at + i] += static_cast<float> (0.5 * std::sin (phase) * std::min (1.0, t / 0.004) * std::exp (-t / 0.25));
            continue;
        }
        phase += twoPi * (45.0 + 110.0 * std::exp (-t / 0.03)) / rate;
        out[at + i] += static_cast<float> (0.55 * std::sin (phase) * std::exp (-t / 0.12));
    }
}

void addSnare (std::vector<float>& out, std::size_t at, double rate, Noise& noise, float level = 1.0f)
{
    const auto length = static_cast<std::size_t> (0.18 * rate);
    for (std::size_t i = 0; i < length && at + i < out.size(); ++i)
    {
        const double t = static_cast<double> (i) / rate;
        const double body = std::sin (twoPi * 185.0 * t) * std::exp (-t / 0.04);
        out[at + i] += level * static_cast<float> (0.2 * body + 0.25 * noise.next() * std::exp (-t / 0.05));
    }
}

void addHat (std::vector<float>& out, std::size_t at, double rate, Noise& noise, float level)
{
    const auto length = static_cast<std::size_t> (0.04 * rate);
    float previous = 0.0f;
    for (std::size_t i = 0; i < length && at + i < out.size(); ++i)
    {
        // White noise, differenced: a bright hiss.
        const float white = noise.next();
        const float bright = white - previous;
        previous = white;
        out[at + i] += level * bright * static_cast<float> (std::exp (-static_cast<double> (i) / rate / 0.012));
    }
}

double frequencyOf (int midiNote) { return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0); }

/** A chord: its root in semitones above the tonic, and its third and seventh above the root. */
struct Chord
{
    int root, third, seventh;
};

Chord chordOf (const TrackShape& shape, int bar)
{
    static constexpr Chord minorLoop[4] = { { 0, 3, 10 }, { 8, 4, 11 }, { 3, 4, 11 }, { 10, 4, 10 } };
    static constexpr Chord majorLoop[4] = { { 0, 4, 11 }, { 7, 4, 10 }, { 9, 3, 10 }, { 5, 4, 11 } };
    static constexpr Chord minorCadence[4] = { { 0, 3, 10 }, { 5, 3, 10 }, { 7, 4, 10 }, { 0, 3, 10 } };
    static constexpr Chord majorCadence[4] = { { 0, 4, 11 }, { 5, 4, 11 }, { 7, 4, 10 }, { 0, 4, 11 } };
    const auto degree = static_cast<std::size_t> (bar % 4);
    if (shape.progression == Progression::cadence)
        return shape.minor ? minorCadence[degree] : majorCadence[degree];
    return shape.minor ? minorLoop[degree] : majorLoop[degree];
}

/** Where a moment u of the steady-tempo track lands once the tempo drifts: the tempo starts
    and ends at the steady one and wanders slowly by the drift either side in between, so the
    track's mean tempo, and that of the straight grid nearest its beats, stays the steady one. */
double drifted (double u, double depth, double length) { return u + depth * (std::cos (twoPi * u / length) - 1.0); }
} // namespace

GeneratedTrack makeTrack (const TrackShape& shape)
{
    GeneratedTrack track;
    track.sampleRate = shape.sampleRate;
    track.bpm = shape.bpm;
    track.key = juce::String (keyNames[((shape.tonic % 12) + 12) % 12]) + (shape.minor ? "m" : "");

    const double rate = shape.sampleRate;
    const double beat = 60.0 / shape.bpm;
    const double sixteenth = beat / 4.0;
    const auto count = static_cast<std::size_t> (shape.seconds * rate);
    track.samples.assign (count, 0.0f);

    // The first beat a short moment in, so that the first attack is whole.
    track.firstBeat = 0.1;
    track.downbeat = track.firstBeat + shape.pickupBeats * beat;

    const auto pattern = patternOf (shape.style);
    Noise noise;

    // Pickup beats: hats and a snare on the last one, as a fill.
    for (int b = 0; b < shape.pickupBeats; ++b)
    {
        const auto at = static_cast<std::size_t> ((track.firstBeat + b * beat) * rate);
        addHat (track.samples, at, rate, noise, 0.12f);
        if (b == shape.pickupBeats - 1)
            addSnare (track.samples, at, rate, noise);
    }

    for (int bar = 0;; ++bar)
    {
        const double barStart = track.downbeat + bar * 4 * beat;
        if (barStart >= shape.seconds)
            break;

        const bool breakdown = shape.breakdownAt >= 0 && bar >= shape.breakdownAt && bar < shape.breakdownAt + shape.breakdownBars;
        const bool harmony = bar >= shape.introBars;

        if (! breakdown)
            for (int step = 0; step < 16; ++step)
            {
                double time = barStart + step * sixteenth;
                // Swing: every second sixteenth late by a third of a sixteenth.
                if (pattern.swung && step % 2 == 1)
                    time += sixteenth / 3.0;
                const auto at = static_cast<std::size_t> (time * rate);
                if (at >= count)
                    break;
                if (pattern.kick[static_cast<std::size_t> (step)])
                    addKick (track.samples, at, rate, shape.boomKick);
                if (pattern.snare[static_cast<std::size_t> (step)])
                    addSnare (track.samples, at, rate, noise, shape.boomKick ? 2.0f : 1.0f);
                if (pattern.hat[static_cast<std::size_t> (step)])
                    addHat (track.samples, at, rate, noise, step % 4 == 0 ? 0.08f : 0.12f);
            }

        if (! harmony)
            continue;

        // The bar's chord held over the whole bar; in the bass its root on 1 and 3, or a walk
        // through its notes with a step to the next chord's root on 4.
        const auto chord = chordOf (shape, bar);
        const int root = 48 + shape.tonic + chord.root;
        std::vector<int> notes { root + 12, root + 12 + chord.third, root + 19 };
        if (shape.sevenths)
            notes.push_back (root + 12 + chord.seventh);
        const int nextRoot = 48 + shape.tonic + chordOf (shape, bar + 1).root;
        const int walk[4] = { root - 12, root - 12 + chord.third, root - 12 + 7, nextRoot - 12 + (nextRoot > root ? -1 : 1) };
        const auto from = static_cast<std::size_t> (barStart * rate);
        const auto to = std::min (count, static_cast<std::size_t> ((barStart + 4 * beat) * rate));

        for (std::size_t i = from; i < to; ++i)
        {
            const double t = static_cast<double> (i) / rate;
            const double inBar = t - barStart;
            // Each chord swells in and out within its bar, so the bars do not click.
            const double envelope = std::sin (juce::MathConstants<double>::pi * inBar / (4 * beat));
            double pad = 0.0;
            for (auto note : notes)
                pad += std::sin (twoPi * frequencyOf (note) * t) + 0.3 * std::sin (twoPi * 2.0 * frequencyOf (note) * t);
            double bass = 0.0;
            if (shape.walkingBass)
            {
                const int step = std::min (3, static_cast<int> (inBar / beat));
                bass = std::sin (twoPi * frequencyOf (walk[step]) * t) * std::exp (-(inBar - step * beat) / 0.3);
            }
            else
                bass = std::sin (twoPi * frequencyOf (root - 12) * t) * std::exp (-std::fmod (inBar, 2 * beat) / 0.4);
            track.samples[i] += static_cast<float> (0.035 * envelope * pad + 0.25 * bass);
        }
    }

    for (double t = track.firstBeat; t < shape.seconds; t += beat)
        track.beats.push_back (t);
    for (double t = track.downbeat; t < shape.seconds; t += 4 * beat)
        track.downbeats.push_back (t);

    if (shape.drift > 0.0)
    {
        // The steady track read back along the drifted clock, and the labels moved with it.
        const double depth = shape.drift * shape.seconds / twoPi;
        std::vector<float> steady (track.samples);
        for (std::size_t i = 0; i < count; ++i)
        {
            const double t = static_cast<double> (i) / rate;
            double steadyTime = t;
            for (int k = 0; k < 4; ++k)
                steadyTime = t - (drifted (steadyTime, depth, shape.seconds) - steadyTime);
            const double u = steadyTime * rate;
            const auto k = static_cast<std::size_t> (std::clamp (std::floor (u), 0.0, static_cast<double> (count - 2)));
            const auto f = static_cast<float> (std::clamp (u - static_cast<double> (k), 0.0, 1.0));
            track.samples[i] = steady[k] + f * (steady[k + 1] - steady[k]);
        }
        for (auto* labels : { &track.beats, &track.downbeats })
            for (auto& t : *labels)
                t = drifted (t, depth, shape.seconds);
        track.firstBeat = track.beats.front();
        track.downbeat = track.downbeats.front();
    }

    if (shape.crackle)
        for (std::size_t i = 0; i < count; ++i)
            if (noise.next() > 0.9995f)
                track.samples[i] += 0.3f * noise.next();

    for (auto& s : track.samples)
        s = juce::jlimit (-1.0f, 1.0f, s);

    return track;
}

bool writeTrack (const GeneratedTrack& track, const juce::File& file)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), track.sampleRate, 2, 16, {}, 0));
    if (writer == nullptr)
        return false;

    const float* channels[2] = { track.samples.data(), track.samples.data() };
    return writer->writeFromFloatArrays (channels, 2, static_cast<int> (track.samples.size()));
}

FoundGrid readFoundGrid (const juce::var& line)
{
    FoundGrid grid;
    const auto first = line.getProperty ("firstBeat", {});
    const auto down = line.getProperty ("downbeat", {});
    grid.bpm = line.getProperty ("tempo", 0.0);
    grid.firstBeat = first.isVoid() ? -1.0 : static_cast<double> (first);
    grid.downbeat = down.isVoid() ? -1.0 : static_cast<double> (down);
    grid.beatsPerBar = line.getProperty ("beatsPerBar", 0);
    if (const auto* anchors = line.getProperty ("anchors", {}).getArray())
        for (const auto& a : *anchors)
            grid.anchors.push_back ({ static_cast<double> (a.getProperty ("seconds", 0.0)), static_cast<double> (a.getProperty ("bpm", 0.0)) });
    return grid;
}

double medianMiss (const GeneratedTrack& track, const FoundGrid& grid, bool bars)
{
    const auto& labels = bars ? track.downbeats : track.beats;
    if (grid.firstBeat < 0.0 || grid.bpm <= 0.0 || grid.beatsPerBar <= 0 || labels.empty() || track.beats.empty())
        return 1.0e9;

    // The grid's lines from its first beat to the track's end: every beat, or every bar's
    // first from the downbeat on.
    auto anchors = grid.anchors;
    if (anchors.empty())
        anchors.push_back ({ grid.firstBeat, grid.bpm });
    // Lines after the last labelled beat are not judged.
    const double end = track.beats.back() + 1.0;
    const double start = bars ? grid.downbeat : grid.firstBeat;
    std::vector<double> lines;
    int beat = 0;
    for (std::size_t a = 0; a < anchors.size(); ++a)
    {
        const double until = a + 1 < anchors.size() ? anchors[a + 1].seconds - 1e-6 : end;
        for (double t = anchors[a].seconds; t < until; t += 60.0 / anchors[a].bpm)
        {
            if (t < start - 1e-4)
                continue;
            if (! bars || beat % grid.beatsPerBar == 0)
                lines.push_back (t);
            ++beat;
        }
    }

    std::vector<double> misses;
    for (auto line : lines)
    {
        if (line < labels.front() - 0.05 || line > labels.back() + 0.05)
            continue;
        const auto next = std::lower_bound (labels.begin(), labels.end(), line);
        double miss = 1.0e9;
        if (next != labels.end())
            miss = *next - line;
        if (next != labels.begin())
            miss = std::min (miss, line - *(next - 1));
        misses.push_back (miss);
    }
    if (misses.empty())
        return 1.0e9;
    std::nth_element (misses.begin(), misses.begin() + static_cast<long> (misses.size() / 2), misses.end());
    return misses[misses.size() / 2];
}

double foldedIntoDefaultRange (double bpm)
{
    if (! (bpm > 0.0))
        return bpm;
    while (bpm >= 150.0)
        bpm /= 2.0;
    while (bpm < 75.0)
        bpm *= 2.0;
    return bpm;
}

} // namespace zindo::test
