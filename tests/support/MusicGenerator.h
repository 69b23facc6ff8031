#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace zindo::test
{

/** Drum patterns of the styles the analysis meets, one bar of sixteenths each. */
enum class Style
{
    house,     ///< four on the floor, clap on 2 and 4, open hats off the beat
    hipHop,    ///< kick on 1 and the "and" of 2, snare on 2 and 4, swung sixteenth hats
    pop,       ///< kick on 1 and 3, snare on 2 and 4, eighth hats
    reggaeton, ///< dembow: kick on every beat, snare on the last sixteenth of 1 and the "and" of 2
    drumAndBass, ///< two-step: kick on 1 and the "and" of 3, snare on 2 and 4, eighth hats
    breakbeat, ///< a chopped break: kicks on 1, its "and" and late in 3, snare on 2 and 4 with ghost notes around them, eighth hats
    waltz      ///< three beats a bar: kick on 1, a soft snare on 2 and 3, eighth hats (give beatsPerBar 3)
};

/** The chords of the harmony, one a bar. */
enum class Progression
{
    loop,         ///< i-VI-III-VII in minor, I-V-vi-IV in major
    cadence,      ///< i-iv-V-i in minor with the major V of harmonic minor, I-IV-V-I in major
    twoFiveOne,   ///< ii-V-I-I (ii°-V-i-i in minor): the phrase opens on the supertonic
    fourFiveOne,  ///< IV-V-I-I (iv-V-i-i): the phrase opens on the subdominant
    sixFourOneFive ///< vi-IV-I-V in major, VI-iv-i-V in minor: the phrase opens on the sixth
};

/** What a generated track is made of; every time is known, so every label is exact. */
struct TrackShape
{
    Style style = Style::house;
    double bpm = 120.0;
    double seconds = 30.0;
    /** Beats of drums before the first bar (a pickup): the first beat comes that many beats
        before the first downbeat. */
    int pickupBeats = 0;
    /** Bars with drums only at the start, before the harmony and the bass come in. */
    int introBars = 0;
    /** Bars from this one on are a breakdown without drums (harmony only) for breakdownBars. */
    int breakdownAt = -1, breakdownBars = 0;
    /** Semitones above C of the key's tonic, and whether it is minor. */
    int tonic = 9;
    bool minor = true;
    Progression progression = Progression::loop;
    /** The song closes on its tonic: the harmony's last three whole bars are the dominant (a
        major chord in either mode) and the tonic chord held over two bars; after them the
        drums play alone. */
    bool endsOnTonic = false;
    /** A lead line over the chords, an octave above them and louder: a note of the bar's chord
        on each beat, never the same twice running; where the bar's chord is the key's tonic
        chord the phrase comes to rest, a note of that chord held through the bar (the tonic,
        now and then its third or fifth). */
    bool melody = false;
    /** Four-note chords: the seventh of each chord's scale above its triad. */
    bool sevenths = false;
    /** A bass that walks the chord's notes on every beat rather than its root on 1 and 3. */
    bool walkingBass = false;
    /** Slow tempo drift: the tempo wanders by up to this fraction either side of bpm, once
        over the whole track, as a band without a click plays; its mean stays bpm. */
    double drift = 0.0;
    /** An 808-style kick: a low boom with a soft attack, under a snare twice as loud, as in
        reggaeton and trap, rather than a kick with a click on top. */
    bool boomKick = false;
    /** Vinyl crackle. */
    bool crackle = false;
    double sampleRate = 44100.0;
    /** Beats of a bar: 4, or 3 for a waltz. */
    int beatsPerBar = 4;
    /** Seconds of a pre-roll before the first beat: a swell of noise and an unpitched riser,
        no drums and no notes, of a length that is no whole number of beats. */
    double preRoll = 0.0;
    /** From this bar on the track plays at tempoAfter (a tempo change); -1 keeps one tempo. */
    int changeAt = -1;
    double tempoAfter = 0.0;
    /** Played by hand: each hit up to this many seconds early or late and its level varied,
        from the seed. 0 plays on the clock. */
    double looseness = 0.0;
    /** Varies the noise of the drums, the looseness and the voicing of the chords; 0 keeps
        the tracks this generator always made. */
    std::uint32_t seed = 0;
};

/** A mono track with its labels: the tempo (before any change), the first beat and the first
    downbeat (seconds), the beats of a bar, and its key as the program names keys ("Am", "C", "F#m", ...). */
struct GeneratedTrack
{
    std::vector<float> samples;
    double sampleRate = 44100.0;
    double bpm = 0.0, firstBeat = 0.0, downbeat = 0.0;
    int beatsPerBar = 4;
    juce::String key;
    /** Every beat and every beat 1 of a bar, in seconds, drift included; they go on through
        breakdowns. */
    std::vector<double> beats, downbeats;
};

/** Builds the track: a kick, snare and hats of the style; from the first bar after the intro a
    chord of the key's progression each bar held as soft triads (or sevenths), and the chord's
    root in the bass on beats 1 and 3 (or a walking line). Deterministic. */
GeneratedTrack makeTrack (const TrackShape& shape);

/** Writes the track as a 16-bit stereo WAV file. */
bool writeTrack (const GeneratedTrack& track, const juce::File& file);

/** A grid as `zindo-analyse --json` prints it: its tempo, first beat and first downbeat
    (seconds), beats a bar and, where its tempo changes, where each tempo starts. */
struct FoundGrid
{
    double bpm = 0.0, firstBeat = -1.0, downbeat = -1.0;
    int beatsPerBar = 0;
    struct Anchor
    {
        double seconds, bpm;
    };
    std::vector<Anchor> anchors;
};

/** The grid of one line of `zindo-analyse --json`; no grid (firstBeat < 0) where it has none. */
FoundGrid readFoundGrid (const juce::var& line);

/** How far the grid's beat lines (or its bar lines) lie from the track's beats (or the "one"
    of its bars): the median, in seconds, over the lines where the music plays. A grid at
    half the track's tempo whose lines lie on every other beat misses nothing. */
double medianMiss (const GeneratedTrack& track, const FoundGrid& grid, bool bars);

/** Likewise, the miss that this share of the lines keep within (0.95: all but the worst 5 %):
    a straight grid on a drifting track misses little at its middle and much at its ends. */
double missAt (const GeneratedTrack& track, const FoundGrid& grid, bool bars, double share);

/** A tempo as the program reports it in its default detection range, 75-150 BPM: moved by
    octaves into it. */
double foldedIntoDefaultRange (double bpm);

/** How a key found stands to the key a track was written in. */
enum class KeyRelation
{
    exact,
    fifth,    ///< a fifth above or below, same mode (the dominant's or subdominant's key)
    relative, ///< the relative major or minor (same notes)
    other
};

/** Compares two keys as the program names them ("Am", "C", "Gb"); other for an empty one. */
KeyRelation relationOf (const juce::String& found, const juce::String& truth);

/** One track of a set: what it is called (style, tempo and its features) and its shape. */
struct NamedShape
{
    juce::String name, style;
    TrackShape shape;
};

/** A set of tracks shaped like a DJ's music, different for each seed: house, techno, hip-hop,
    pop, dembow, drum and bass, breakbeat and waltzes at tempi of their style; pre-rolls,
    pickups, drum intros and breakdowns; phrases opening on I, ii, IV or vi (or i), cadences
    with the bass on the root, sevenths, walking bass, songs that close on their tonic, a
    lead line over half of them; hands that play a little loose, live
    drift of about 1 BPM, a tempo change; 60 s tracks, some of 3 minutes; rates from 22.05 to
    192 kHz. */
std::vector<NamedShape> realisticSet (std::uint32_t seed, int count);

} // namespace zindo::test
