#include "support/MusicGenerator.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace zindo::test
{

namespace
{
constexpr double twoPi = 6.283185307179586;

const char* const keyNames[12] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };

/** Which sixteenths of a bar (0 to 15) carry each drum. */
struct Pattern
{
    std::array<bool, 16> kick {}, snare {}, hat {}, ghost {};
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
        case Style::breakbeat:
            set (p.kick, { 0, 2, 10, 11 });
            set (p.snare, { 4, 12 });
            set (p.ghost, { 7, 9, 15 });
            set (p.hat, { 0, 2, 4, 6, 8, 10, 12, 13, 14 });
            break;
        case Style::waltz:
            // Twelve sixteenths a bar.
            set (p.kick, { 0 });
            set (p.ghost, { 4, 8 });
            set (p.hat, { 0, 2, 4, 6, 8, 10 });
            break;
    }

    return p;
}

/** A deterministic noise source in -1..1. */
struct Noise
{
    explicit Noise (std::uint32_t seed = 0) : state (0x12345678u ^ (seed * 2654435761u)) {}
    std::uint32_t state;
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

/** A chord: its root in semitones above the tonic, and its third, fifth and seventh above the root. */
struct Chord
{
    int root, third, seventh, fifth = 7;
};

Chord chordOf (const TrackShape& shape, int bar)
{
    using Four = std::array<Chord, 4>;
    static constexpr Chord I { 0, 4, 11 }, ii { 2, 3, 10 }, IV { 5, 4, 11 }, V { 7, 4, 10 }, vi { 9, 3, 10 };
    static constexpr Chord i { 0, 3, 10 }, iiDim { 2, 3, 10, 6 }, III { 3, 4, 11 }, iv { 5, 3, 10 }, VI { 8, 4, 11 }, VII { 10, 4, 10 };
    const auto degree = static_cast<std::size_t> (bar % 4);
    const auto pick = [&] (const Four& minor, const Four& major) { return shape.minor ? minor[degree] : major[degree]; };
    switch (shape.progression)
    {
        case Progression::cadence: return pick (Four { i, iv, V, i }, Four { I, IV, V, I });
        case Progression::twoFiveOne: return pick (Four { iiDim, V, i, i }, Four { ii, V, I, I });
        case Progression::fourFiveOne: return pick (Four { iv, V, i, i }, Four { IV, V, I, I });
        case Progression::sixFourOneFive: return pick (Four { VI, iv, i, V }, Four { vi, IV, I, V });
        case Progression::loop: break;
    }
    return pick (Four { i, VI, III, VII }, Four { I, V, vi, IV });
}

/** The chord of a bar, where the track's last whole bar (of harmony) is lastBar: a song that
    ends on its tonic closes with the dominant and the tonic held two bars; none after it. */
std::optional<Chord> chordAt (const TrackShape& shape, int bar, int lastBar)
{
    if (! shape.endsOnTonic)
        return chordOf (shape, bar);
    if (bar > lastBar)
        return std::nullopt;
    if (bar >= lastBar - 1)
        return Chord { 0, shape.minor ? 3 : 4, shape.minor ? 10 : 11 };
    if (bar == lastBar - 2)
        return Chord { 7, 4, 10 };
    return chordOf (shape, bar);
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
    track.beatsPerBar = shape.beatsPerBar == 3 ? 3 : 4;
    track.key = juce::String (keyNames[((shape.tonic % 12) + 12) % 12]) + (shape.minor ? "m" : "");

    const double rate = shape.sampleRate;
    const int beatsPerBar = track.beatsPerBar;
    const auto count = static_cast<std::size_t> (shape.seconds * rate);
    track.samples.assign (count, 0.0f);

    // The first beat a short moment in (after the pre-roll), so that the first attack is whole.
    track.firstBeat = 0.1 + std::max (0.0, shape.preRoll);
    track.downbeat = track.firstBeat + shape.pickupBeats * 60.0 / shape.bpm;

    const auto pattern = patternOf (shape.style);
    Noise noise (shape.seed);
    // The player's hand: timing and level of each hit.
    Noise feel (shape.seed + 7u);
    const auto loose = [&] (double time) { return time + shape.looseness * feel.next(); };
    const auto accent = [&] (float level) { return shape.looseness > 0.0 ? level * (1.0f + 0.2f * feel.next()) : level; };
    const auto sampleAt = [rate] (double time) { return static_cast<std::size_t> (std::max (0.0, time) * rate); };
    // The lead's choice of notes, and its last (semitones above the tonic).
    Noise tune (shape.seed + 13u);
    int lastLead = -1;

    if (shape.preRoll > 0.0)
    {
        // A riser: noise swelling in and brightening, through a one-pole low-pass.
        const auto to = std::min (count, sampleAt (track.firstBeat));
        float low = 0.0f;
        for (std::size_t i = sampleAt (0.05); i < to; ++i)
        {
            const double u = static_cast<double> (i) / rate / track.firstBeat;
            const auto cutoff = static_cast<float> (0.02 + 0.3 * u);
            low += cutoff * (noise.next() - low);
            track.samples[i] += static_cast<float> (0.15 * u * u) * low;
        }
    }

    // Pickup beats: hats and a snare on the last one, as a fill.
    for (int b = 0; b < shape.pickupBeats; ++b)
    {
        const double time = track.firstBeat + b * 60.0 / shape.bpm;
        track.beats.push_back (time);
        addHat (track.samples, sampleAt (loose (time)), rate, noise, 0.12f);
        if (b == shape.pickupBeats - 1)
            addSnare (track.samples, sampleAt (loose (time)), rate, noise);
    }

    const int stepsPerBar = 4 * beatsPerBar;
    const auto beatAt = [&] (int bar) { return 60.0 / (shape.changeAt >= 0 && bar >= shape.changeAt ? shape.tempoAfter : shape.bpm); };
    // The last bar that ends before the track does.
    int lastWholeBar = -1;
    for (double end = track.downbeat + beatsPerBar * beatAt (0); end <= shape.seconds; end += beatsPerBar * beatAt (lastWholeBar + 1))
        ++lastWholeBar;
    double barStart = track.downbeat;
    for (int bar = 0;; ++bar)
    {
        if (barStart >= shape.seconds)
            break;
        const double beat = beatAt (bar);
        const double sixteenth = beat / 4.0;
        track.downbeats.push_back (barStart);
        for (int b = 0; b < beatsPerBar && barStart + b * beat < shape.seconds; ++b)
            track.beats.push_back (barStart + b * beat);

        const bool breakdown = shape.breakdownAt >= 0 && bar >= shape.breakdownAt && bar < shape.breakdownAt + shape.breakdownBars;
        const auto chordHere = chordAt (shape, bar, lastWholeBar);
        const bool harmony = bar >= shape.introBars && chordHere.has_value();

        if (! breakdown)
            for (int step = 0; step < stepsPerBar; ++step)
            {
                double time = barStart + step * sixteenth;
                // Swing: every second sixteenth late by a third of a sixteenth.
                if (pattern.swung && step % 2 == 1)
                    time += sixteenth / 3.0;
                if (time >= shape.seconds)
                    break;
                const auto s = static_cast<std::size_t> (step);
                if (pattern.kick[s])
                    addKick (track.samples, sampleAt (loose (time)), rate, shape.boomKick);
                if (pattern.snare[s])
                    addSnare (track.samples, sampleAt (loose (time)), rate, noise, accent (shape.boomKick ? 2.0f : 1.0f));
                if (pattern.ghost[s])
                    addSnare (track.samples, sampleAt (loose (time)), rate, noise, accent (0.45f));
                if (pattern.hat[s])
                    addHat (track.samples, sampleAt (loose (time)), rate, noise, accent (step % 4 == 0 ? 0.08f : 0.12f));
            }

        const double barLength = beatsPerBar * beat;
        if (harmony)
        {
            // The bar's chord held over the whole bar; in the bass its root on 1 and 3 (on 1 in
            // a waltz), or a walk through its notes with a step to the next chord's root on 4.
            const auto chord = *chordHere;
            const int root = 48 + shape.tonic + chord.root;
            // A seed voices the chord's fifth below its root half of the time.
            const bool fifthBelow = shape.seed != 0 && (shape.seed + static_cast<std::uint32_t> (bar / 4)) % 2 == 1;
            std::vector<int> notes { root + 12, root + 12 + chord.third, root + (fifthBelow ? chord.fifth : 12 + chord.fifth) };
            if (shape.sevenths)
                notes.push_back (root + 12 + chord.seventh);
            const int nextRoot = 48 + shape.tonic + chordAt (shape, bar + 1, lastWholeBar).value_or (chord).root;
            const int walk[4] = { root - 12, root - 12 + chord.third, root - 12 + chord.fifth, nextRoot - 12 + (nextRoot > root ? -1 : 1) };
            const double bassEvery = beatsPerBar == 3 ? barLength : 2 * beat;
            std::vector<double> frequencies;
            for (const auto note : notes)
                frequencies.push_back (frequencyOf (note));
            const double bassFrequency = frequencyOf (root - 12);
            double walkFrequencies[4];
            for (int w = 0; w < 4; ++w)
                walkFrequencies[w] = frequencyOf (walk[w]);
            const auto from = sampleAt (barStart);
            const auto to = std::min (count, sampleAt (barStart + barLength));
            // The lead's notes of this bar, one a beat, or one held through a bar of the tonic
            // chord; in the octave from C5.
            const bool rests = chord.root == 0 && chord.third == (shape.minor ? 3 : 4);
            const int tones[3] = { chord.root, chord.root + chord.third, chord.root + chord.fifth };
            double leadFrequencies[4] {};
            for (int b = 0; b < (rests ? 1 : beatsPerBar); ++b)
            {
                const double u = 0.5 * (tune.next() + 1.0);
                int tone = rests ? (u < 0.6 ? 0 : u < 0.85 ? 1 : 2) : std::min (2, static_cast<int> (3.0 * u));
                if (! rests && tones[tone] == lastLead)
                    tone = (tone + 1) % 3;
                lastLead = tones[tone];
                leadFrequencies[b] = frequencyOf (72 + (shape.tonic + tones[tone]) % 12);
            }

            for (std::size_t i = from; i < to; ++i)
            {
                const double t = static_cast<double> (i) / rate;
                const double inBar = t - barStart;
                // Each chord swells in and out within its bar, so the bars do not click.
                const double envelope = std::sin (juce::MathConstants<double>::pi * inBar / barLength);
                double pad = 0.0;
                for (const double f : frequencies)
                    pad += std::sin (twoPi * f * t) + 0.3 * std::sin (twoPi * 2.0 * f * t);
                double bass = 0.0;
                if (shape.walkingBass)
                {
                    const int step = std::min (3, static_cast<int> (inBar / beat));
                    bass = std::sin (twoPi * walkFrequencies[step] * t) * std::exp (-(inBar - step * beat) / 0.3);
                }
                else
                    bass = std::sin (twoPi * bassFrequency * t) * std::exp (-std::fmod (inBar, bassEvery) / 0.4);
                double lead = 0.0;
                if (shape.melody)
                {
                    // A soft attack, a decay and a short release before the next note.
                    const double length = rests ? barLength : beat;
                    const int note = rests ? 0 : std::min (beatsPerBar - 1, static_cast<int> (inBar / beat));
                    const double inNote = inBar - note * length;
                    const double f = leadFrequencies[note];
                    lead = (std::sin (twoPi * f * t) + 0.3 * std::sin (twoPi * 2.0 * f * t)) * std::min (1.0, inNote / 0.015)
                           * std::min (1.0, (length - inNote) / 0.03) * std::exp (-inNote / (rests ? 6.0 : 0.8));
                }
                track.samples[i] += static_cast<float> (0.035 * envelope * pad + 0.25 * bass + 0.08 * lead);
            }
        }
        barStart += barLength;
    }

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

double medianMiss (const GeneratedTrack& track, const FoundGrid& grid, bool bars) { return missAt (track, grid, bars, 0.5); }

double missAt (const GeneratedTrack& track, const FoundGrid& grid, bool bars, double share)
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
        // Up to a quarter of a beat before the next anchor: the line that reaches it is the
        // next anchor's own, however its seconds round.
        const double until = a + 1 < anchors.size() ? anchors[a + 1].seconds - 15.0 / anchors[a].bpm : end;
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
    const auto at = std::min (misses.size() - 1, static_cast<std::size_t> (share * static_cast<double> (misses.size())));
    std::nth_element (misses.begin(), misses.begin() + static_cast<long> (at), misses.end());
    return misses[at];
}

KeyRelation relationOf (const juce::String& found, const juce::String& truth)
{
    const auto parse = [] (const juce::String& key, int& tonic, bool& minor) {
        minor = key.endsWithChar ('m');
        const auto name = minor ? key.dropLastCharacters (1) : key;
        for (int k = 0; k < 12; ++k)
            if (name == keyNames[k])
            {
                tonic = k;
                return true;
            }
        return false;
    };
    int a = 0, b = 0;
    bool am = false, bm = false;
    if (! parse (found, a, am) || ! parse (truth, b, bm))
        return KeyRelation::other;
    if (a == b && am == bm)
        return KeyRelation::exact;
    if (am == bm && ((a - b + 12) % 12 == 7 || (b - a + 12) % 12 == 7))
        return KeyRelation::fifth;
    // The relative minor's tonic lies three semitones below the major's.
    if (am != bm && (am ? (a + 3) % 12 == b : (b + 3) % 12 == a))
        return KeyRelation::relative;
    return KeyRelation::other;
}

std::vector<NamedShape> realisticSet (std::uint32_t seed, int count)
{
    std::uint32_t state = seed * 747796405u + 2891336453u;
    const auto next = [&state] (int below) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int> ((state >> 8) % static_cast<std::uint32_t> (std::max (1, below)));
    };
    const auto chance = [&] (int percent) { return next (100) < percent; };
    struct Kind
    {
        const char* name;
        Style style;
        int lowest, highest;
    };
    static constexpr Kind kinds[] = { { "house", Style::house, 118, 130 },       { "techno", Style::house, 130, 146 },
                                      { "hip-hop", Style::hipHop, 76, 100 },     { "pop", Style::pop, 84, 128 },
                                      { "dembow", Style::reggaeton, 88, 130 },   { "drum and bass", Style::drumAndBass, 166, 178 },
                                      { "breakbeat", Style::breakbeat, 120, 140 }, { "waltz", Style::waltz, 84, 150 } };
    static constexpr Progression progressions[] = { Progression::loop, Progression::cadence, Progression::twoFiveOne,
                                                    Progression::fourFiveOne, Progression::sixFourOneFive };
    static constexpr const char* progressionNames[] = { "loop", "I-IV-V-I", "ii-V-I", "IV-V-I", "vi-IV-I-V" };
    static constexpr double rates[] = { 22050.0, 32000.0, 48000.0, 88200.0, 96000.0, 192000.0 };

    std::vector<NamedShape> set;
    for (int n = 0; n < count; ++n)
    {
        const auto& kind = kinds[next (8)];
        TrackShape s;
        s.seed = seed * 1000u + static_cast<std::uint32_t> (n) + 1u;
        s.style = kind.style;
        s.beatsPerBar = kind.style == Style::waltz ? 3 : 4;
        s.bpm = kind.lowest + next ((kind.highest - kind.lowest) * 10 + 1) / 10.0;
        s.tonic = next (12);
        s.minor = chance (50);
        const auto p = static_cast<std::size_t> (next (5));
        s.progression = progressions[p];
        s.seconds = chance (12) ? 180.0 : 60.0;
        juce::StringArray features;
        features.add (juce::String (s.bpm, 1));
        features.add (progressionNames[p]);
        if (chance (35))
        {
            s.preRoll = 0.3 + next (340) / 100.0;
            features.add ("pre-roll " + juce::String (s.preRoll, 2) + " s");
        }
        else if (chance (20))
        {
            s.pickupBeats = 1 + next (3);
            features.add ("pickup " + juce::String (s.pickupBeats));
        }
        if (chance (20))
        {
            s.introBars = 2 + 2 * next (2);
            features.add ("drum intro");
        }
        if (chance (15))
        {
            s.breakdownAt = 8 + next (8);
            s.breakdownBars = 4 + 4 * next (2);
            features.add ("breakdown");
        }
        if (chance (20))
        {
            s.sevenths = true;
            features.add ("sevenths");
        }
        if (chance (15))
        {
            s.walkingBass = true;
            features.add ("walking bass");
        }
        if (kind.style == Style::reggaeton && chance (50))
        {
            s.boomKick = true;
            features.add ("808");
        }
        if (chance (30))
        {
            s.looseness = 0.002 + next (30) / 10000.0;
            features.add ("loose");
        }
        if (chance (10))
            s.crackle = true;
        const int tempoKind = next (100);
        if (tempoKind < 10)
        {
            // About 1 BPM of live drift either side.
            s.drift = 1.0 / s.bpm;
            features.add ("drift");
        }
        else if (tempoKind < 18)
        {
            s.changeAt = 12 + next (12);
            s.tempoAfter = s.bpm + (chance (50) ? 1.0 : -1.0) * (2.0 + next (40) / 10.0);
            features.add ("tempo change to " + juce::String (s.tempoAfter, 1));
        }
        if (chance (25))
        {
            s.sampleRate = rates[next (s.seconds > 60.0 ? 5 : 6)];
            features.add (juce::String (s.sampleRate / 1000.0, 2) + " kHz");
        }
        // Drawn apart from the rest, so that a seed's other features stay what they were.
        if ((s.seed * 2654435761u >> 16) % 100 < 35)
        {
            s.endsOnTonic = true;
            features.add ("ends on the tonic");
        }
        if ((s.seed * 2246822519u >> 12) % 100 < 50)
        {
            s.melody = true;
            features.add ("melody");
        }
        set.push_back ({ juce::String (kind.name) + " " + features.joinIntoString (", "), kind.name, s });
    }
    return set;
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
