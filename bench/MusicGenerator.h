// A generated dance track for the benchmarks: drums of a style, from the second bar a chord of
// the key's progression each bar (i-VI-III-VII in minor, I-V-vi-IV in major) held as soft triads
// with their octaves, a little wide, and the chord's root in the bass on beats 1 and 3, at 44.1
// kHz. Deterministic. What a time-stretcher meets in a DJ set (attacks, chords, noise), rather
// than a tone. The C++ standard library only, so that bench/peer's scripts compile it as they
// compile their C helpers (make-music.cpp), and the C++ benchmarks include it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace bench_music
{
inline constexpr double twoPi = 6.283185307179586;
inline constexpr double rate = 44100.0;

/** Which sixteenths of a bar (0 to 15) carry each drum. */
struct Pattern
{
    std::array<bool, 16> kick {}, snare {}, hat {};
    bool swung = false;
};

inline bool patternOf (const std::string& style, Pattern& p)
{
    const auto set = [] (std::array<bool, 16>& lane, std::initializer_list<int> steps) {
        for (auto s : steps)
            lane[static_cast<std::size_t> (s)] = true;
    };

    if (style == "house")
    {
        set (p.kick, { 0, 4, 8, 12 });
        set (p.snare, { 4, 12 });
        set (p.hat, { 2, 6, 10, 14 });
    }
    else if (style == "hiphop")
    {
        set (p.kick, { 0, 6, 10 });
        set (p.snare, { 4, 12 });
        set (p.hat, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 });
        p.swung = true;
    }
    else if (style == "pop")
    {
        set (p.kick, { 0, 8 });
        set (p.snare, { 4, 12 });
        set (p.hat, { 0, 2, 4, 6, 8, 10, 12, 14 });
    }
    else if (style == "reggaeton")
    {
        set (p.kick, { 0, 4, 8, 12 });
        set (p.snare, { 3, 6, 11, 14 });
        set (p.hat, { 2, 6, 10, 14 });
    }
    else
    {
        return false;
    }
    return true;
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

/** Left and right: the drums in the middle, the hats a little to the right, the pads wide. */
struct Stereo
{
    std::vector<float> left, right;
    void add (std::size_t at, float l, float r)
    {
        left[at] += l;
        right[at] += r;
    }
};

inline void addKick (Stereo& out, std::size_t at)
{
    const auto length = static_cast<std::size_t> (0.25 * rate);
    double phase = 0.0;
    for (std::size_t i = 0; i < length && at + i < out.left.size(); ++i)
    {
        const double t = static_cast<double> (i) / rate;
        phase += twoPi * (45.0 + 110.0 * std::exp (-t / 0.03)) / rate;
        const auto v = static_cast<float> (0.55 * std::sin (phase) * std::exp (-t / 0.12));
        out.add (at + i, v, v);
    }
}

inline void addSnare (Stereo& out, std::size_t at, Noise& noise)
{
    const auto length = static_cast<std::size_t> (0.18 * rate);
    for (std::size_t i = 0; i < length && at + i < out.left.size(); ++i)
    {
        const double t = static_cast<double> (i) / rate;
        const double body = std::sin (twoPi * 185.0 * t) * std::exp (-t / 0.04);
        const auto v = static_cast<float> (0.2 * body + 0.25 * noise.next() * std::exp (-t / 0.05));
        out.add (at + i, v, v);
    }
}

inline void addHat (Stereo& out, std::size_t at, Noise& noise, float level)
{
    const auto length = static_cast<std::size_t> (0.04 * rate);
    float previous = 0.0f;
    for (std::size_t i = 0; i < length && at + i < out.left.size(); ++i)
    {
        // White noise, differenced: a bright hiss.
        const float white = noise.next();
        const float bright = white - previous;
        previous = white;
        const float v = level * bright * static_cast<float> (std::exp (-static_cast<double> (i) / rate / 0.012));
        out.add (at + i, 0.8f * v, v);
    }
}

inline double frequencyOf (int midiNote) { return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0); }

/** The track's two channels, TONIC semitones above C, minor or major; an empty track for an
    unknown style ("house", "hiphop", "pop", "reggaeton"). */
inline Stereo makeTrack (const std::string& style, double bpm, double seconds, int tonic, bool minor)
{
    Pattern pattern;
    Stereo out;
    if (! patternOf (style, pattern))
        return out;
    const double beat = 60.0 / bpm, sixteenth = beat / 4.0;
    const auto count = static_cast<std::size_t> (seconds * rate);
    out.left.assign (count, 0.0f);
    out.right.assign (count, 0.0f);
    Noise noise;
    const double downbeat = 0.1;
    // Degrees of the progression from the tonic, and whether each chord is minor.
    const int minorSteps[4] = { 0, 8, 3, 10 }, majorSteps[4] = { 0, 7, 9, 5 };
    const bool minorChordsOfMinor[4] = { true, false, false, false }, minorChordsOfMajor[4] = { false, false, true, false };

    for (int bar = 0;; ++bar)
    {
        const double barStart = downbeat + bar * 4 * beat;
        if (barStart >= seconds)
            break;

        for (int step = 0; step < 16; ++step)
        {
            double time = barStart + step * sixteenth;
            // Swing: every second sixteenth late by a third of a sixteenth.
            if (pattern.swung && step % 2 == 1)
                time += sixteenth / 3.0;
            const auto at = static_cast<std::size_t> (time * rate);
            if (at >= count)
                break;
            const auto s = static_cast<std::size_t> (step);
            if (pattern.kick[s])
                addKick (out, at);
            if (pattern.snare[s])
                addSnare (out, at, noise);
            if (pattern.hat[s])
                addHat (out, at, noise, step % 4 == 0 ? 0.08f : 0.12f);
        }

        if (bar < 1)
            continue;

        // The bar's chord as soft triads over the whole bar, its root in the bass on 1 and 3.
        const int degree = bar % 4;
        const int root = 48 + tonic + (minor ? minorSteps[degree] : majorSteps[degree]);
        const bool minorChord = minor ? minorChordsOfMinor[degree] : minorChordsOfMajor[degree];
        const int notes[3] = { root + 12, root + 12 + (minorChord ? 3 : 4), root + 19 };
        const auto from = static_cast<std::size_t> (barStart * rate);
        const auto to = std::min (count, static_cast<std::size_t> ((barStart + 4 * beat) * rate));

        for (std::size_t i = from; i < to; ++i)
        {
            const double t = static_cast<double> (i) / rate;
            const double inBar = t - barStart;
            // Each chord swells in and out within its bar, so the bars do not click.
            const double envelope = std::sin (twoPi / 2.0 * inBar / (4 * beat));
            double padLeft = 0.0, padRight = 0.0;
            for (int n = 0; n < 3; ++n)
            {
                const double f = frequencyOf (notes[n]);
                // The voices a few cents apart on each side: a wide pad.
                padLeft += std::sin (twoPi * f * 0.998 * t) + 0.3 * std::sin (twoPi * 2.0 * f * t);
                padRight += std::sin (twoPi * f * 1.002 * t) + 0.3 * std::sin (twoPi * 2.0 * f * t);
            }
            const double inHalf = std::fmod (inBar, 2 * beat);
            const double bass = std::sin (twoPi * frequencyOf (root - 12) * t) * std::exp (-inHalf / 0.4);
            out.add (i, static_cast<float> (0.035 * envelope * padLeft + 0.25 * bass),
                     static_cast<float> (0.035 * envelope * padRight + 0.25 * bass));
        }
    }

    // The whole mix 3 dB down: the kick on the chord's swell stays under full scale.
    for (auto* channel : { &out.left, &out.right })
        for (auto& v : *channel)
            v = std::clamp (v * 0.7f, -1.0f, 1.0f);
    return out;
}

} // namespace bench_music
