#include "velqa/core/audio/analysis/KeyAnalyser.h"

#include "support/MusicGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

using velqa::KeyAnalyser;

/** I-IV-V-I (or i-iv-V-i) triads of harmonic tones, 2 s each, three times over. tonic: 0 = A. */
std::vector<float> progression (int tonic, bool minor, double rate)
{
    const int third = minor ? 3 : 4;
    const int chords[4][3] = { { 0, third, 7 }, { 5, 5 + third, 12 }, { 7, 11, 14 }, { 0, third, 7 } };
    const int root = 45 + tonic; // MIDI note: A2 upwards
    const int chordFrames = static_cast<int> (rate * 2.0);
    std::vector<float> samples (static_cast<std::size_t> (chordFrames) * 12, 0.0f);
    for (int repeat = 0; repeat < 3; ++repeat)
        for (int c = 0; c < 4; ++c)
            for (const int interval : chords[c])
            {
                const double f = 440.0 * std::pow (2.0, (root + interval - 69) / 12.0);
                for (int i = 0; i < chordFrames; ++i)
                {
                    double v = 0.0;
                    for (int h = 1; h <= 4; ++h)
                        v += std::sin (2.0 * std::numbers::pi * f * h * i / rate) / h;
                    samples[static_cast<std::size_t> ((repeat * 4 + c) * chordFrames + i)] += static_cast<float> (0.08 * v);
                }
            }
    return samples;
}

/** The key found; with a bar length, the bars from firstDownbeat are given to the analyser. */
juce::String keyOf (const std::vector<float>& samples, double rate, int channels = 2, double firstDownbeat = -1.0, double bar = 0.0)
{
    KeyAnalyser analyser (0, static_cast<std::int64_t> (samples.size()), channels, rate, 8192);
    if (bar > 0.0)
        analyser.setBars (firstDownbeat, bar);
    EXPECT_TRUE (analyser.isValid());
    juce::AudioBuffer<float> buffer (channels, static_cast<int> (samples.size()));
    for (int c = 0; c < channels; ++c)
        buffer.copyFrom (c, 0, samples.data(), static_cast<int> (samples.size()));
    for (int start = 0; start < buffer.getNumSamples(); start += 32768)
    {
        const int n = std::min (32768, buffer.getNumSamples() - start);
        juce::AudioSourceChannelInfo info (&buffer, start, n);
        EXPECT_EQ (analyser.process (info), n);
    }
    analyser.computeKey();
    return analyser.getKeyText();
}

TEST (KeyAnalyser, NamesTheKeyOfAProgression)
{
    struct Case
    {
        int tonic;
        bool minor;
        const char* text;
    };
    const Case cases[] = { { 3, false, "C" }, { 0, true, "Am" }, { 9, false, "Gb" }, { 6, true, "Ebm" } };
    for (const auto& c : cases)
        EXPECT_EQ (keyOf (progression (c.tonic, c.minor, 44100.0), 44100.0), c.text);
    EXPECT_EQ (keyOf (progression (3, false, 48000.0), 48000.0, 1), "C");
}

// A loop of the relative keys' chords (i-VI-III-VII holds the notes of vi-IV-I-V), a cadence
// through the major dominant of harmonic minor, seventh chords, a walking bass, drums and an
// 808 under a loud snare: with the bars known, each is heard in the key its phrases open on.
TEST (KeyAnalyser, WithItsBarsALoopIsHeardInTheKeyItsPhrasesOpenOn)
{
    using zindo::test::Style;
    struct Case
    {
        Style style;
        double bpm;
        int tonic;
        bool minor, cadence, sevenths, walking, boom;
        int pickup;
    };
    const Case cases[] = {
        { Style::house, 124, 9, true, false, false, false, false, 0 },   { Style::pop, 92, 7, false, false, false, false, false, 3 },
        { Style::house, 130, 2, true, true, false, false, false, 0 },    { Style::hipHop, 86, 0, true, false, true, false, false, 1 },
        { Style::pop, 110, 7, true, false, false, true, false, 0 },      { Style::reggaeton, 104, 6, true, false, false, false, true, 0 },
        { Style::drumAndBass, 172, 5, true, false, false, false, false, 0 },
    };
    for (const auto& c : cases)
    {
        zindo::test::TrackShape shape;
        shape.style = c.style;
        shape.bpm = c.bpm;
        shape.tonic = c.tonic;
        shape.minor = c.minor;
        shape.progression = c.cadence ? zindo::test::Progression::cadence : zindo::test::Progression::loop;
        shape.sevenths = c.sevenths;
        shape.walkingBass = c.walking;
        shape.boomKick = c.boom;
        shape.pickupBeats = c.pickup;
        const auto track = zindo::test::makeTrack (shape);
        EXPECT_EQ (keyOf (track.samples, track.sampleRate, 1, track.downbeat, 4.0 * 60.0 / track.bpm), track.key) << c.bpm << " BPM";
    }
}

// Phrases that open on ii, IV or vi, and cadences with the bass on the root, are heard in the
// key whose tonic the bass rests on, whichever bar the analyser is told the phrases start on
// (a pre-roll or a dropped first beat moves the grid's phrase count), with the bars unknown,
// behind a pre-roll, over drums of several styles.
TEST (KeyAnalyser, PhrasesOpeningOnAnyDegreeAreHeardInTheirTonicsKey)
{
    using zindo::test::Progression;
    using zindo::test::Style;
    struct Case
    {
        Style style;
        double bpm;
        int tonic;
        bool minor;
        Progression progression;
        double preRoll;
        bool walkingBass = false;
    };
    const Case cases[] = {
        { Style::house, 124, 9, false, Progression::twoFiveOne, 0.0 },    { Style::pop, 96, 2, true, Progression::twoFiveOne, 1.3 },
        { Style::hipHop, 88, 5, false, Progression::fourFiveOne, 0.0 },  { Style::house, 128, 11, true, Progression::fourFiveOne, 2.2 },
        { Style::pop, 104, 0, false, Progression::cadence, 0.0 },         { Style::reggaeton, 98, 7, false, Progression::cadence, 0.7 },
        { Style::breakbeat, 132, 4, true, Progression::sixFourOneFive, 0.0 }, { Style::drumAndBass, 174, 3, false, Progression::cadence, 1.9 },
        // A bass walking through each chord rests on no note longer than the others: the minor
        // key's dominant (its raised seventh) tells it from its relative major.
        { Style::drumAndBass, 173.7, 7, true, Progression::twoFiveOne, 0.64, true }, { Style::breakbeat, 121.3, 9, true, Progression::fourFiveOne, 2.45, true },
        { Style::hipHop, 96.4, 0, true, Progression::fourFiveOne, 0.0, true },  { Style::pop, 110, 5, false, Progression::fourFiveOne, 0.0, true },
    };
    for (const auto& c : cases)
    {
        zindo::test::TrackShape shape;
        shape.style = c.style;
        shape.bpm = c.bpm;
        shape.tonic = c.tonic;
        shape.minor = c.minor;
        shape.progression = c.progression;
        shape.preRoll = c.preRoll;
        shape.walkingBass = c.walkingBass;
        const auto track = zindo::test::makeTrack (shape);
        const double bar = 4.0 * 60.0 / track.bpm;
        EXPECT_EQ (keyOf (track.samples, track.sampleRate, 1), track.key) << c.bpm << " BPM" << (c.walkingBass ? ", walking bass" : "") << ", bars unknown";
        for (int offBy = 0; offBy < 4; ++offBy)
            EXPECT_EQ (keyOf (track.samples, track.sampleRate, 1, track.downbeat + offBy * bar, bar), track.key)
                << c.bpm << " BPM" << (c.walkingBass ? ", walking bass" : "") << ", phrases counted " << offBy << " bars late";
    }
}

// A loop whose chords are those of its relative key too (I-V-vi-IV) is told by the chord its
// phrases open on; behind a pre-roll the grid's bars start in the riser, a bar or two before
// the first phrase, and the phrases are still counted from where the music starts.
TEST (KeyAnalyser, PhrasesAreCountedFromWhereTheMusicStartsAfterAPreRoll)
{
    using zindo::test::Style;
    struct Case
    {
        Style style;
        double bpm;
        int tonic;
        double preRoll;
    };
    const Case cases[] = { { Style::breakbeat, 126.4, 4, 3.08 }, { Style::house, 131.7, 10, 2.68 }, { Style::pop, 104, 2, 4.2 } };
    for (const auto& c : cases)
    {
        zindo::test::TrackShape shape;
        shape.style = c.style;
        shape.bpm = c.bpm;
        shape.tonic = c.tonic;
        shape.preRoll = c.preRoll;
        const auto track = zindo::test::makeTrack (shape);
        const double bar = 4.0 * 60.0 / track.bpm;
        const double gridsFirstBar = track.downbeat - std::floor (track.downbeat / bar) * bar;
        ASSERT_LT (gridsFirstBar, track.downbeat - 0.5 * bar);
        EXPECT_EQ (keyOf (track.samples, track.sampleRate, 1, gridsFirstBar, bar), track.key) << c.bpm << " BPM, pre-roll " << c.preRoll << " s";
    }
}

// A loop of vi-IV-I-V holds the chords of i-VI-III-VII in its relative minor, in that order
// from the same bar: the loop alone cannot tell the two keys apart. A song that closes with
// a cadence onto its tonic, the tonic chord held for its last bars, is heard in that key;
// loops that end on the tonic of a key their opening already names keep it. With a bass on
// the root or walking, behind a pre-roll, with the bars known or not.
TEST (KeyAnalyser, ASongThatClosesOnItsTonicIsHeardInItsKeyWhateverItsLoopOpensOn)
{
    using zindo::test::Progression;
    using zindo::test::Style;
    struct Case
    {
        Style style;
        double bpm;
        int tonic;
        bool minor;
        Progression progression;
        double preRoll;
        bool walkingBass;
        bool barsKnown;
    };
    const Case cases[] = {
        { Style::pop, 111, 0, false, Progression::sixFourOneFive, 2.05, false, true },
        { Style::reggaeton, 114.1, 3, false, Progression::sixFourOneFive, 0.0, false, true },
        { Style::house, 122.8, 10, false, Progression::sixFourOneFive, 0.0, false, false },
        { Style::house, 127.3, 0, false, Progression::sixFourOneFive, 1.3, true, true },
        { Style::drumAndBass, 174, 5, false, Progression::sixFourOneFive, 0.0, false, true },
        { Style::hipHop, 92, 7, true, Progression::loop, 0.0, false, true },
        { Style::house, 126, 4, true, Progression::loop, 0.8, true, true },
        { Style::pop, 100, 2, true, Progression::loop, 0.0, false, false },
        { Style::pop, 104, 9, false, Progression::loop, 0.0, false, true },
    };
    for (const auto& c : cases)
    {
        zindo::test::TrackShape shape;
        shape.style = c.style;
        shape.bpm = c.bpm;
        shape.seconds = 60.0;
        shape.tonic = c.tonic;
        shape.minor = c.minor;
        shape.progression = c.progression;
        shape.preRoll = c.preRoll;
        shape.walkingBass = c.walkingBass;
        shape.endsOnTonic = true;
        const auto track = zindo::test::makeTrack (shape);
        const double bar = 4.0 * 60.0 / track.bpm;
        EXPECT_EQ (c.barsKnown ? keyOf (track.samples, track.sampleRate, 1, track.downbeat, bar) : keyOf (track.samples, track.sampleRate, 1), track.key)
            << c.bpm << " BPM" << (c.walkingBass ? ", walking bass" : "") << (c.barsKnown ? "" : ", bars unknown");
    }
}

// Where the song does not close on its tonic, a loop of vi-IV-I-V sounds the chords of
// i-VI-III-VII from the same bar; a melody over it tells them apart: it comes to rest on its
// own key's tonic. Loops opening on vi or i, in major and minor, over several styles, tempi,
// rates and basses, with the bars known or not (or two of them taken for one, drum and bass
// read at half its tempo); a melody that rests on the third or fifth now and then still names
// its key.
TEST (KeyAnalyser, AMelodysRestingNotesTellALoopsKeyFromItsRelatives)
{
    using zindo::test::Progression;
    using zindo::test::Style;
    struct Case
    {
        Style style;
        double bpm;
        int tonic;
        bool minor;
        Progression progression;
        double rate;
        bool walkingBass, barsKnown;
        std::uint32_t seed;
    };
    const Case cases[] = {
        { Style::pop, 111, 0, false, Progression::sixFourOneFive, 44100.0, false, true, 1 },
        { Style::reggaeton, 114.1, 3, false, Progression::sixFourOneFive, 48000.0, false, true, 2 },
        { Style::house, 134.2, 5, false, Progression::sixFourOneFive, 88200.0, false, true, 3 },
        { Style::house, 142.2, 5, false, Progression::sixFourOneFive, 44100.0, true, true, 4 },
        { Style::hipHop, 84, 10, false, Progression::sixFourOneFive, 44100.0, false, false, 5 },
        { Style::drumAndBass, 172, 7, false, Progression::sixFourOneFive, 44100.0, false, true, 6 },
        { Style::house, 124, 9, true, Progression::loop, 44100.0, false, true, 7 },
        { Style::pop, 96, 2, true, Progression::loop, 32000.0, true, false, 8 },
        { Style::reggaeton, 100, 4, true, Progression::sixFourOneFive, 44100.0, false, true, 9 },
        { Style::waltz, 120, 7, false, Progression::sixFourOneFive, 44100.0, false, true, 10 },
        { Style::drumAndBass, 173.2, 1, false, Progression::sixFourOneFive, 44100.0, false, true, 11 },
        { Style::hipHop, 77.4, 6, false, Progression::sixFourOneFive, 44100.0, false, true, 12 },
    };
    for (const auto& c : cases)
    {
        zindo::test::TrackShape shape;
        shape.style = c.style;
        shape.bpm = c.bpm;
        shape.seconds = 60.0;
        shape.tonic = c.tonic;
        shape.minor = c.minor;
        shape.progression = c.progression;
        shape.sampleRate = c.rate;
        shape.walkingBass = c.walkingBass;
        shape.beatsPerBar = c.style == Style::waltz ? 3 : 4;
        shape.melody = true;
        shape.seed = c.seed;
        const auto track = zindo::test::makeTrack (shape);
        // The bars of the grid the program finds: two of the music's where it reads drum and
        // bass at half its tempo.
        const double bar = track.beatsPerBar * 60.0 / zindo::test::foldedIntoDefaultRange (track.bpm);
        EXPECT_EQ (c.barsKnown ? keyOf (track.samples, track.sampleRate, 1, track.downbeat, bar) : keyOf (track.samples, track.sampleRate, 1), track.key)
            << c.bpm << " BPM at " << c.rate << " Hz" << (c.walkingBass ? ", walking bass" : "") << (c.barsKnown ? "" : ", bars unknown");
    }
}

TEST (KeyAnalyser, AtLeast22OfThe24KeysAreExact)
{
    int exact = 0;
    juce::StringArray wrong;
    for (int key = 0; key < 24; ++key)
    {
        const auto text = keyOf (progression (key % 12, key >= 12, 44100.0), 44100.0);
        if (text == KeyAnalyser::keyTextOf (key))
            ++exact;
        else
            wrong.add (KeyAnalyser::keyTextOf (key) + " read as " + text);
    }
    EXPECT_GE (exact, 22) << wrong.joinIntoString (", ");
}

TEST (KeyAnalyser, SilenceAndNoEstimatorGiveNoKey)
{
    EXPECT_EQ (keyOf (std::vector<float> (44100 * 5, 0.0f), 44100.0), "");

    KeyAnalyser other (1, 44100, 2, 44100.0, 8192);
    EXPECT_FALSE (other.isValid());
    other.computeKey();
    EXPECT_EQ (other.getKeyText(), "");

    EXPECT_EQ (KeyAnalyser::keyTextOf (24), "");
    EXPECT_EQ (KeyAnalyser::keyTextOf (23), "Abm");
    EXPECT_EQ (KeyAnalyser::keyTextOf (-1), "");
}

TEST (KeyAnalyser, AppendsExactlyTheTracksFrames)
{
    // A 3-minute track in blocks of 8192 frames: the zeros after the end of the last block are
    // not part of the track. A mono buffer fed to a stereo analyser reads its missing channel as zeros.
    const std::int64_t length = 44100 * 180;
    velqa::KeyFinderImpl impl (length, 2, 44100.0, 8192);
    std::vector<float> block (8192 * 2, 0.1f);
    for (std::int64_t done = 0; done < length; done += 8192)
        impl.process (block.data(), 8192);
    EXPECT_EQ (impl.getFramesAppended(), length);

    const auto tone = progression (3, false, 44100.0);
    KeyAnalyser analyser (0, static_cast<std::int64_t> (tone.size()), 2, 44100.0, 8192);
    juce::AudioBuffer<float> mono (1, static_cast<int> (tone.size()));
    mono.copyFrom (0, 0, tone.data(), static_cast<int> (tone.size()));
    juce::AudioSourceChannelInfo info (&mono, 0, mono.getNumSamples());
    EXPECT_EQ (analyser.process (info), mono.getNumSamples());
    analyser.computeKey();
    EXPECT_EQ (analyser.getKeyText(), "C");
}

} // namespace
