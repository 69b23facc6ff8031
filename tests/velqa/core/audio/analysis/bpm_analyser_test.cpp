#include "support/MediaSettingsProvider.h"
#include "velqa/core/audio/analysis/BpmAnalyser.h"

#include "support/MusicGenerator.h"

#include "settings/IntPairPropertyValue.h"
#include "settings/SettingsManager.h"
#include "velqa/engine/media/MediaSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using velqa::BpmAnalyser;

namespace {

// Audio written as a 16-bit WAV in memory and opened through JUCE's WAV reader.
std::unique_ptr<juce::AudioFormatReader> toReader (const juce::AudioBuffer<float>& audio, int rate)
{
    auto* block = new juce::MemoryBlock();
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (*block, false), rate, (unsigned) audio.getNumChannels(), 16, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    struct OwningStream : juce::MemoryInputStream
    {
        explicit OwningStream (juce::MemoryBlock* b) : juce::MemoryInputStream (*b, false), owned (b) {}
        std::unique_ptr<juce::MemoryBlock> owned;
    };
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (new OwningStream (block), true));
}

// A click track (60 ms bursts of decaying noise on every beat, the first at `offset` seconds).
std::unique_ptr<juce::AudioFormatReader> clickReader (double bpm, double seconds, int rate, int channels, double offset = 0.0,
                                                      bool silent = false)
{
    const int frames = (int) (seconds * rate);
    juce::AudioBuffer<float> audio (channels, frames);
    audio.clear();
    if (! silent)
    {
        uint32_t seed = 777;
        const auto burst = (int) (0.060 * rate);
        for (double t = offset; t < seconds; t += 60.0 / bpm)
        {
            const auto start = (int) std::llround (t * rate);
            for (int i = 0; i < burst && start + i < frames; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                const float noise = (float) ((seed >> 8) & 0xffff) / 32768.0f - 1.0f;
                const float v = 0.8f * noise * std::exp (-(float) i / (0.012f * (float) rate));
                for (int c = 0; c < channels; ++c)
                    audio.setSample (c, start + i, v);
            }
        }
    }
    return toReader (audio, rate);
}

// Decodes the whole track in chunks of at most 32768 frames, the way the analysis task does.
void feedAll (BpmAnalyser& analyser, juce::AudioFormatReader& reader, int bufferChannels = -1)
{
    const int channels = bufferChannels > 0 ? bufferChannels : (int) reader.numChannels;
    juce::AudioBuffer<float> chunk (channels, 32768);
    for (juce::int64 pos = 0; pos < reader.lengthInSamples; pos += 32768)
    {
        const int n = (int) juce::jmin<juce::int64> (32768, reader.lengthInSamples - pos);
        reader.read (&chunk, 0, n, pos, true, channels > 1);
        juce::AudioSourceChannelInfo info (&chunk, 0, n);
        EXPECT_EQ (analyser.process (info), n);
    }
    analyser.computeBpm();
}

double distanceModulo (double a, double b, double period)
{
    const double d = std::fmod (std::abs (a - b), period);
    return std::min (d, period - d);
}

struct Range
{
    Range (int lo, int hi) { velqa::setBpmDetectionRange (lo, hi); }
    ~Range() { velqa::setBpmDetectionRange (-1, -1); }
};

/** The grid's bar lines from the first to the track's last "one", and how many of them lie
    within 20 ms of one. */
std::pair<int, int> barLinesOnTheOne (const tracks::BeatGridBase& grid, const zindo::test::GeneratedTrack& track)
{
    int bars = 0, onOnes = 0;
    const double end = track.downbeats.back() * 1000.0;
    for (double line = grid.getNextBeat (0.0, tracks::BeatResolution::bar, 0.0); line < end; ++bars)
    {
        double miss = 1.0e9;
        for (const double one : track.downbeats)
            miss = std::min (miss, std::abs (one * 1000.0 - line));
        onOnes += miss < 20.0 ? 1 : 0;
        const double after = grid.getNextBeat (line + 1.0, tracks::BeatResolution::bar, 0.0);
        if (! (after > line + 1.0))
            break;
        line = after;
    }
    return { bars, onOnes };
}

} // namespace

// The square-root table is built for the whole program by tempo_engine_test.cpp.

TEST (BpmAnalyser, RangePicksTheRecordAndTheGridLiesOnTheClicks)
{
    struct Case
    {
        double bpm;
        int lo, hi;
        double expected;
        int channels;
    };
    const Case cases[] = {
        { 128.0, 75, 150, 128.0, 2 }, { 90.0, 75, 150, 90.0, 2 }, { 90.0, 100, 200, 180.0, 2 },
        { 128.0, 50, 100, 64.0, 2 },  { 128.0, 75, 150, 128.0, 1 },
    };
    const double offset = 0.2;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bpm) + " in " + juce::String (c.lo) + "-" + juce::String (c.hi) + ", channels "
                      + juce::String (c.channels));
        Range range (c.lo, c.hi);
        auto reader = clickReader (c.bpm, 120.0, 44100, c.channels, offset);
        ASSERT_NE (reader, nullptr);
        BpmAnalyser analyser (*reader, 8192);
        ASSERT_NE (dynamic_cast<const velqa::IPelvorImpl*> (analyser.getImpl()), nullptr);
        ASSERT_TRUE (analyser.isValid());
        feedAll (analyser, *reader);
        EXPECT_NEAR (analyser.getBpm(), c.expected, 0.05);
        ASSERT_TRUE (analyser.hasBeatGrid());
        const auto& grid = analyser.getBeatGrid();
        EXPECT_NEAR (grid.getBpm (0.0), analyser.getBpm(), 1e-9);
        // Where the grid is twice as fast as the clicks, every other beat falls on silence and the
        // phase has nothing to lock to; elsewhere every beat must sit on a click.
        if (c.expected > c.bpm + 0.1)
            continue;
        const double periodMs = 60000.0 / analyser.getBpm();
        EXPECT_LT (distanceModulo (grid.getFirstBeat (0.0), offset * 1000.0, periodMs), 15.0);
    }
}

TEST (BpmAnalyser, MonoTrackFeedsAnUnmergedEngine)
{
    auto reader = clickReader (128.0, 20.0, 44100, 1);
    BpmAnalyser analyser (*reader, 8192);
    const auto* impl = dynamic_cast<const velqa::IPelvorImpl*> (analyser.getImpl());
    ASSERT_NE (impl, nullptr);
    EXPECT_EQ (impl->getEngine()->mergedBlockFrames(), 8192);
    EXPECT_EQ (impl->getEngine()->analysedFrames(), 20 * 44100);
}

TEST (BpmAnalyser, MissingChannelIsFedAsSilence)
{
    // A stereo track handed over in a one-channel buffer: the right channel is zeros, so the
    // merged signal is half the left one and the tempo is unchanged.
    Range range (75, 150);
    auto reader = clickReader (128.0, 60.0, 44100, 2, 0.1);
    BpmAnalyser analyser (*reader, 8192);
    feedAll (analyser, *reader, 1);
    EXPECT_NEAR (analyser.getBpm(), 128.0, 0.05);
}

TEST (BpmAnalyser, EstimatorChoiceByLengthAndRate)
{
    Range range (75, 150);
    {
        // 9.5 s: the whole track as 16 beats gives 101.05 BPM; the audio is never needed.
        auto reader = clickReader (128.0, 9.5, 44100, 2, 0.0);
        BpmAnalyser analyser (*reader, 8192);
        ASSERT_NE (dynamic_cast<const velqa::ShortTrackBpmEstimator*> (analyser.getImpl()), nullptr);
        EXPECT_FALSE (analyser.getImpl()->needsAudio());
        feedAll (analyser, *reader);
        EXPECT_NEAR (analyser.getBpm(), 16 * 60000.0 / 9500.0, 1e-9);
        EXPECT_NEAR (analyser.getBpm(), 101.05, 0.01);
        ASSERT_TRUE (analyser.hasBeatGrid());
        EXPECT_DOUBLE_EQ (analyser.getBeatGrid().getFirstBeat (0.0), 0.0);
    }
    {
        auto reader = clickReader (128.0, 10.0, 44100, 2, 0.0);
        BpmAnalyser analyser (*reader, 8192);
        EXPECT_NE (dynamic_cast<const velqa::IPelvorImpl*> (analyser.getImpl()), nullptr);
        EXPECT_TRUE (analyser.isValid());
    }
    {
        auto reader = clickReader (128.0, 12.0, 8000, 1, 0.0);
        BpmAnalyser analyser (*reader, 8192);
        EXPECT_EQ (analyser.getImpl(), nullptr);
        EXPECT_FALSE (analyser.isValid());
        feedAll (analyser, *reader);
        EXPECT_EQ (analyser.getBpm(), 0.0);
        EXPECT_FALSE (analyser.hasBeatGrid());
        EXPECT_TRUE (analyser.getBeatGrid().isEmpty());
    }
}

TEST (BpmAnalyser, ATrackLongerThan32BitSampleCountsUsesTheEngine)
{
    // Seven hours of stereo at 44.1 kHz: more samples than a 32-bit count holds.
    struct LongSilence : juce::AudioFormatReader
    {
        LongSilence() : juce::AudioFormatReader (nullptr, "long")
        {
            sampleRate = 44100.0;
            numChannels = 2;
            bitsPerSample = 32;
            usesFloatingPointData = true;
            lengthInSamples = (juce::int64) 7 * 3600 * 44100;
        }

        bool readSamples (int* const* dest, int channels, int offset, juce::int64, int count) override
        {
            for (int c = 0; c < channels; ++c)
                if (dest[c] != nullptr)
                    std::fill (dest[c] + offset, dest[c] + offset + count, 0);
            return true;
        }
    } reader;

    ASSERT_GT ((double) reader.lengthInSamples * 2.0, (double) std::numeric_limits<int32_t>::max());
    Range range (75, 150);
    BpmAnalyser analyser (reader, 8192);
    EXPECT_NE (dynamic_cast<const velqa::IPelvorImpl*> (analyser.getImpl()), nullptr);
    EXPECT_TRUE (analyser.isValid());
}

TEST (BpmAnalyser, ShortTrackTempoFollowsTheRange)
{
    struct Case
    {
        int lo, hi;
        double seconds, expected;
    };
    // The whole track spans a power of two of beats inside the range.
    const Case cases[] = {
        { 75, 150, 9.5, 16 * 60000.0 / 9500.0 },
        { 100, 200, 9.5, 16 * 60000.0 / 9500.0 },
        { 50, 100, 9.5, 8 * 60000.0 / 9500.0 },
        { 75, 150, 2.0, 4 * 30.0 },
        { 75, 150, 0.25, 240.0 / 2.0 },
        { 0, 150, 0.25, 240.0 / 2.0 }, // no lower bound: halved until below the maximum
        { -1, -1, 9.5, 16 * 60000.0 / 9500.0 }, // never set: the setting's default range
        { 110, 120, 9.5, 0.0 }, // 101 and 202 fall outside a range narrower than an octave: no tempo
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.seconds);
        Range range (c.lo, c.hi);
        velqa::ShortTrackBpmEstimator estimator ((int) (c.seconds * 44100), 2, 44100.0);
        if (c.lo >= 0)
        {
            estimator.setMinBpm (c.lo);
            estimator.setMaxBpm (c.hi);
        }
        else
        {
            estimator.setMinBpm (0);
            estimator.setMaxBpm (0);
        }
        estimator.reset();
        EXPECT_NEAR (estimator.getBpm(), c.expected, 1e-9);
        EXPECT_EQ (estimator.hasBeatGrid(), c.expected > 0.0);
    }
}

TEST (BpmAnalyser, DetectionRangeFollowsTheSetting)
{
    settings::SettingsManager store;
    zindo::test::MediaSettingsProvider provider;
    store.registerProvider (provider);

    velqa::initialiseBpmDetection (store);
    EXPECT_EQ (velqa::bpmDetectionMinimum(), 75);
    EXPECT_EQ (velqa::bpmDetectionMaximum(), 150);

    store.setProperty (velqa::MediaSettings::bpmDetectionRange,
                       settings::PropertyValue (settings::IntPairPropertyValue (100, 200)));
    EXPECT_EQ (velqa::bpmDetectionMinimum(), 100);
    EXPECT_EQ (velqa::bpmDetectionMaximum(), 200);
    {
        auto reader = clickReader (90.0, 12.0, 44100, 1);
        BpmAnalyser analyser (*reader, 8192);
        ASSERT_NE (analyser.getImpl(), nullptr);
        EXPECT_EQ (analyser.getImpl()->getMinBpm(), 100);
        EXPECT_EQ (analyser.getImpl()->getMaxBpm(), 200);
    }

    velqa::shutdownBpmDetection();
    store.setProperty (velqa::MediaSettings::bpmDetectionRange,
                       settings::PropertyValue (settings::IntPairPropertyValue (50, 100)));
    EXPECT_EQ (velqa::bpmDetectionMinimum(), 100);
    velqa::setBpmDetectionRange (-1, -1);
    velqa::buildSquareRootTable();
}

namespace
{
/** A drum loop: a kick (a falling 55 Hz thump) on beats 1 and 3 of each bar, a snare (a burst of
    noise over a 200 Hz body) on 2 and 4, and closed hats on the eighths; the first kick at
    `offset` seconds. */
std::unique_ptr<juce::AudioFormatReader> drumReader (double bpm, double seconds, int rate, double offset)
{
    const int frames = (int) (seconds * rate);
    juce::AudioBuffer<float> audio (2, frames);
    audio.clear();
    uint32_t seed = 99;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (float) ((seed >> 8) & 0xffff) / 32768.0f - 1.0f;
    };
    const double beat = 60.0 / bpm;
    for (int n = 0; offset + n * beat / 2.0 < seconds; ++n)
    {
        const auto start = (int) std::llround ((offset + n * beat / 2.0) * rate);
        const bool onBeat = n % 2 == 0;
        const bool kick = onBeat && (n / 2) % 2 == 0;
        const bool snare = onBeat && (n / 2) % 2 == 1;
        for (int i = 0; i < (int) (0.25 * rate) && start + i < frames; ++i)
        {
            const float t = (float) i / (float) rate;
            float v = 0.03f * noise() * std::exp (-t / 0.01f);
            if (kick)
                v += 0.9f * std::sin (2.0f * juce::MathConstants<float>::pi * (55.0f * t + 60.0f * (1.0f - std::exp (-t / 0.02f)) * 0.02f))
                     * std::exp (-t / 0.12f);
            if (snare)
                v += (0.35f * noise() + 0.25f * std::sin (2.0f * juce::MathConstants<float>::pi * 200.0f * t)) * std::exp (-t / 0.05f);
            for (int c = 0; c < 2; ++c)
                audio.addSample (c, start + i, v);
        }
    }
    return toReader (audio, rate);
}
} // namespace

TEST (BpmAnalyser, ATempoFoldedToHalfKeepsItsGridOnTheKicks)
{
    // The default range: 160 to 175 BPM fold to 80 to 87.5.
    Range range (75, 150);
    for (const double bpm : { 160.0, 164.0, 168.0, 172.0, 175.0 })
    {
        SCOPED_TRACE (juce::String (bpm) + " BPM");
        const double offset = 0.3;
        auto reader = drumReader (bpm, 60.0, 44100, offset);
        BpmAnalyser analyser (*reader, 8192);
        feedAll (analyser, *reader);
        EXPECT_NEAR (analyser.getBpm(), bpm / 2.0, 0.05);
        ASSERT_TRUE (analyser.hasBeatGrid());
        const auto& grid = analyser.getBeatGrid();
        // A line every two beats of the track: on the kicks, half a line away from the snares.
        const double lineMs = 120000.0 / bpm;
        EXPECT_LT (distanceModulo (grid.getFirstBeat (0.0), offset * 1000.0, lineMs), 15.0);
        EXPECT_LT (distanceModulo (grid.getMasterDownBeatPosition (0.0), offset * 1000.0, lineMs), 15.0);
    }
}


std::unique_ptr<juce::AudioFormatReader> padReader (double seconds, int rate)
{
    const int frames = (int) (seconds * rate);
    juce::AudioBuffer<float> audio (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        const double t = (double) i / rate;
        const double swell = 0.5 - 0.4 * std::cos (2.0 * juce::MathConstants<double>::pi * t / 7.3);
        double v = 0.0;
        for (double f : { 220.0, 277.18, 329.63, 440.0 })
            v += 0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * f * t);
        for (int c = 0; c < 2; ++c)
            audio.setSample (c, i, (float) (v * swell));
    }
    return toReader (audio, rate);
}

std::unique_ptr<juce::AudioFormatReader> changeReader (int rate)
{
    // 30 s of clicks at 120 BPM from 0.3 s, then 30 s at 128 BPM.
    auto first = clickReader (120.0, 30.0, rate, 2, 0.3);
    auto second = clickReader (128.0, 30.0, rate, 2, 0.0);
    juce::AudioBuffer<float> audio (2, (int) (first->lengthInSamples + second->lengthInSamples));
    first->read (&audio, 0, (int) first->lengthInSamples, 0, true, true);
    second->read (&audio, (int) first->lengthInSamples, (int) second->lengthInSamples, 0, true, true);
    return toReader (audio, rate);
}

namespace
{
std::unique_ptr<juce::AudioFormatReader> musicReader()
{
    const int rate = 44100, frames = rate * 60;
    juce::AudioBuffer<float> b (2, frames);
    juce::Random random (11);
    const double beat = 60.0 / 124.0;
    const double pi2 = 2.0 * juce::MathConstants<double>::pi;
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / static_cast<double> (rate);
        const double inBeat = std::fmod (t, beat);
        const double inHalf = std::fmod (t, beat / 2.0);
        double v = 0.15 * (std::sin (pi2 * 261.63 * t) + std::sin (pi2 * 329.63 * t) + std::sin (pi2 * 392.0 * t));
        v += 0.8 * std::exp (-inBeat / 0.05) * std::sin (pi2 * (50.0 + 80.0 * std::exp (-inBeat / 0.02)) * inBeat);
        v += 0.2 * std::exp (-inHalf / 0.01) * (random.nextFloat() * 2.0 - 1.0);
        b.setSample (0, i, static_cast<float> (v));
        b.setSample (1, i, static_cast<float> (v));
    }
    return toReader (b, rate);
}
} // namespace

TEST (BpmAnalyser, TheGridStartsOnTheBeatsFoundBelow44kHzAndThroughATempoChange)
{
    Range range (75, 150);
    for (const int rate : { 22050, 32000 })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        auto reader = clickReader (120.0, 60.0, rate, 2, 0.3);
        BpmAnalyser analyser (*reader, 8192);
        feedAll (analyser, *reader);
        EXPECT_NEAR (analyser.getBpm(), 120.0, 0.05);
        ASSERT_TRUE (analyser.hasBeatGrid());
        EXPECT_LT (distanceModulo (analyser.getBeatGrid().getFirstBeat (0.0), 300.0, 500.0), 15.0);
    }

    // Half a minute at 120 BPM, then half a minute at 128 from 30 s: a grid of the beats
    // themselves, on the clicks of both parts, at 120 BPM in the first and 128 in the second.
    auto reader = changeReader (44100);
    BpmAnalyser analyser (*reader, 8192);
    feedAll (analyser, *reader);
    ASSERT_TRUE (analyser.hasBeatGrid());
    const auto& grid = analyser.getBeatGrid();
    EXPECT_NEAR (grid.getBpm (15000.0), 120.0, 0.5);
    EXPECT_NEAR (grid.getBpm (45000.0), 128.0, 0.5);
    int lines = 0, onClicks = 0;
    for (double line = grid.getFirstBeat (0.0); line < 59000.0; ++lines)
    {
        const double miss = line < 30000.0 - 250.0 ? distanceModulo (line, 300.0, 500.0) : distanceModulo (line, 30000.0, 60000.0 / 128.0);
        onClicks += miss < 15.0 ? 1 : 0;
        const double next = grid.getNextBeat (line + 1.0, tracks::BeatResolution::beat, 0.0);
        if (! (next > line + 1.0))
            break;
        line = next;
    }
    EXPECT_GT (lines, 115);
    // Only the lines of the four beats either side of the change may miss.
    EXPECT_GE (onClicks, lines - 8) << "of " << lines << " lines";
}

TEST (BpmAnalyser, ATrackWithoutBeatsGetsNoTempoAndNoGrid)
{
    // Beats under a held chord, with hats on the eighths, keep theirs.
    {
        Range range (75, 150);
        auto music = musicReader();
        BpmAnalyser analyser (*music, 8192);
        feedAll (analyser, *music);
        EXPECT_NEAR (analyser.getBpm(), 124.0, 0.05);
        EXPECT_TRUE (analyser.hasBeatGrid());
    }

    Range range (75, 150);
    std::unique_ptr<juce::AudioFormatReader> readers[] = { padReader (60.0, 44100), clickReader (120.0, 60.0, 44100, 2, 0.0, true) };
    for (auto& reader : readers)
    {
        BpmAnalyser analyser (*reader, 8192);
        feedAll (analyser, *reader);
        EXPECT_EQ (analyser.getBpm(), 0.0);
        EXPECT_FALSE (analyser.hasBeatGrid());
    }
}

// The lines follow the kick and the snare, not the densest onsets: below 100 BPM swung or
// straight hats fill the off-beat eighths, dembow's snares fall between the beats, drums may
// play a few bars alone; and the bar's one is where the kick, the chords and the bass put it.
TEST (BpmAnalyser, TheGridLiesOnTheStrongBeatsAndItsBarsOnTheOne)
{
    using zindo::test::Style;
    struct Case
    {
        Style style;
        double bpm;
        int pickup, intro;
        bool walking;
    };
    const Case cases[] = { { Style::hipHop, 78, 0, 0, false },     { Style::hipHop, 89.3, 0, 2, false }, { Style::hipHop, 95, 1, 0, true },
                           { Style::pop, 92, 3, 0, false },        { Style::reggaeton, 108, 0, 0, false }, { Style::reggaeton, 124, 2, 0, false },
                           { Style::house, 120.9, 0, 0, true } };
    Range range (75, 150);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bpm) + " BPM");
        zindo::test::TrackShape shape;
        shape.style = c.style;
        shape.bpm = c.bpm;
        shape.pickupBeats = c.pickup;
        shape.introBars = c.intro;
        shape.walkingBass = c.walking;
        const auto track = zindo::test::makeTrack (shape);
        juce::AudioBuffer<float> audio (1, (int) track.samples.size());
        audio.copyFrom (0, 0, track.samples.data(), (int) track.samples.size());
        auto reader = toReader (audio, 44100);
        BpmAnalyser analyser (*reader, 8192);
        feedAll (analyser, *reader);
        EXPECT_NEAR (analyser.getBpm(), c.bpm, 0.05);
        ASSERT_TRUE (analyser.hasBeatGrid());
        const auto& grid = analyser.getBeatGrid();
        const double beatMs = 60000.0 / c.bpm;
        EXPECT_LT (distanceModulo (grid.getFirstBeat (0.0), track.firstBeat * 1000.0, beatMs), 20.0);
        EXPECT_LT (distanceModulo (grid.getMasterDownBeatPosition (0.0), track.downbeat * 1000.0, 4.0 * beatMs), 20.0);
    }
}

// Breaks with ghost notes behind a pre-roll, waltzes, a band that drifts by about 1 BPM and a
// tempo change: the grid's every beat lies within 20 ms of the track's (a grid of the beats
// themselves where one tempo cannot), and its bars hold the track's beats from its "one".
TEST (BpmAnalyser, BreaksWaltzesAndDriftingTempiGetGridsOnTheirBeatsAndBars)
{
    using zindo::test::Style;
    struct Case
    {
        const char* name;
        Style style;
        double bpm, preRoll, drift, tempoAfter;
        int beatsPerBar;
    };
    const Case cases[] = {
        { "break", Style::breakbeat, 134, 0.0, 0.0, 0.0, 4 },        { "break, pre-roll", Style::breakbeat, 127, 1.7, 0.0, 0.0, 4 },
        { "waltz", Style::waltz, 110, 0.0, 0.0, 0.0, 3 },            { "waltz, pre-roll", Style::waltz, 138, 0.9, 0.0, 0.0, 3 },
        { "house, drift", Style::house, 124, 0.0, 1.0 / 124, 0.0, 4 }, { "pop, tempo change", Style::pop, 112, 0.0, 0.0, 116, 4 },
    };
    Range range (75, 150);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        zindo::test::TrackShape shape;
        shape.style = c.style;
        shape.bpm = c.bpm;
        shape.seconds = 60.0;
        shape.preRoll = c.preRoll;
        shape.drift = c.drift;
        shape.beatsPerBar = c.beatsPerBar;
        if (c.tempoAfter > 0.0)
        {
            shape.changeAt = 14;
            shape.tempoAfter = c.tempoAfter;
        }
        const auto track = zindo::test::makeTrack (shape);
        juce::AudioBuffer<float> audio (1, (int) track.samples.size());
        audio.copyFrom (0, 0, track.samples.data(), (int) track.samples.size());
        auto reader = toReader (audio, 44100);
        BpmAnalyser analyser (*reader, 8192);
        feedAll (analyser, *reader);
        ASSERT_TRUE (analyser.hasBeatGrid());
        const auto& grid = analyser.getBeatGrid();
        if (c.drift == 0.0 && c.tempoAfter == 0.0)
        {
            EXPECT_NEAR (analyser.getBpm(), c.bpm, 0.05);
        }

        // Every line against the nearest beat of the track, and the bar starts against its bars.
        int lines = 0, onBeats = 0;
        for (double line = grid.getFirstBeat (0.0); line < track.beats.back() * 1000.0; ++lines)
        {
            const auto next = std::lower_bound (track.beats.begin(), track.beats.end(), line / 1000.0);
            double miss = 1.0e9;
            if (next != track.beats.end())
                miss = *next - line / 1000.0;
            if (next != track.beats.begin())
                miss = std::min (miss, line / 1000.0 - *(next - 1));
            onBeats += miss < 0.020 ? 1 : 0;
            // After the grid's last beat the search gives back the position asked.
            const double after = grid.getNextBeat (line + 1.0, tracks::BeatResolution::beat, 0.0);
            if (! (after > line + 1.0))
                break;
            line = after;
        }
        EXPECT_GT (lines, (int) track.beats.size() - 8);
        EXPECT_LT (lines, (int) track.beats.size() + 3);
        EXPECT_GE (onBeats, lines * 95 / 100) << "of " << lines << " lines";

        const double master = grid.getMasterDownBeatPosition (0.0);
        const double nextBar = grid.getNextBeat (master + 1.0, tracks::BeatResolution::bar, 0.0);
        const double beat = 60000.0 / c.bpm;
        EXPECT_NEAR ((nextBar - master) / beat, c.beatsPerBar, 0.2);
        double barMiss = 1.0e9;
        for (const double bar : track.downbeats)
            barMiss = std::min (barMiss, std::abs (bar * 1000.0 - master));
        // The master downbeat is one of the beats followed, which keep within 20 ms of the
        // track's on 95 % of them.
        EXPECT_LT (barMiss, 25.0);
    }
}

// Breaks from the realistic sets whose kicks on the "and" of 1 and 3, with the snare's ghost
// notes and the kick heard in the snare's band around them, once read as bars at twice the
// tempo half a beat late: the beat lines and the bars' "one" on the track's.
TEST (BpmAnalyser, BreaksWithKicksOnTheAndsKeepTheirBeatsAndOne)
{
    const std::pair<std::uint32_t, int> picks[] = { { 1, 9 }, { 3, 16 }, { 102, 10 } };
    Range range (75, 150);
    for (const auto& [seed, index] : picks)
    {
        const auto named = zindo::test::realisticSet (seed, index + 1)[(std::size_t) index];
        SCOPED_TRACE (named.name);
        ASSERT_EQ (named.style, "breakbeat");
        const auto track = zindo::test::makeTrack (named.shape);
        juce::AudioBuffer<float> audio (1, (int) track.samples.size());
        audio.copyFrom (0, 0, track.samples.data(), (int) track.samples.size());
        auto reader = toReader (audio, (int) track.sampleRate);
        BpmAnalyser analyser (*reader, 8192);
        feedAll (analyser, *reader);
        ASSERT_TRUE (analyser.hasBeatGrid());
        const auto& grid = analyser.getBeatGrid();
        const double beatMs = 60000.0 / track.bpm;
        EXPECT_NEAR (analyser.getBpm(), track.bpm, 0.05);
        EXPECT_LT (distanceModulo (grid.getFirstBeat (0.0), track.firstBeat * 1000.0, beatMs), 20.0);
        EXPECT_LT (distanceModulo (grid.getMasterDownBeatPosition (0.0), track.downbeat * 1000.0, 4.0 * beatMs), 20.0);
    }
}

// Drifting bands from the realistic sets (one read at half its tempo, one of three minutes)
// and a tempo change the straight fit lies between: a drifting track's tempo is its mean, from
// its first beat to its last (the straight fit and the tempo the drift lingers at near its
// turns are off by up to 0.4 BPM), and a changing track's is that of one of its sides.
TEST (BpmAnalyser, DriftingTracksGetTheirMeanTempoAndChangingOnesATempoOfTheirs)
{
    const std::pair<std::uint32_t, int> picks[] = { { 2, 19 }, { 4, 3 }, { 6, 27 }, { 7, 7 }, { 5, 7 } };
    Range range (75, 150);
    for (const auto& [seed, index] : picks)
    {
        const auto named = zindo::test::realisticSet (seed, index + 1)[(std::size_t) index];
        SCOPED_TRACE (named.name);
        const auto& shape = named.shape;
        ASSERT_TRUE (shape.drift > 0.0 || shape.changeAt >= 0);
        const auto track = zindo::test::makeTrack (shape);
        juce::AudioBuffer<float> audio (1, (int) track.samples.size());
        audio.copyFrom (0, 0, track.samples.data(), (int) track.samples.size());
        auto reader = toReader (audio, (int) track.sampleRate);
        BpmAnalyser analyser (*reader, 8192);
        feedAll (analyser, *reader);
        ASSERT_TRUE (analyser.hasBeatGrid());
        const double bpm = analyser.getBpm();
        const double before = zindo::test::foldedIntoDefaultRange (shape.bpm);
        if (shape.changeAt < 0)
            EXPECT_NEAR (bpm, before, 0.05);
        else
            EXPECT_LT (std::min (std::abs (bpm - before), std::abs (bpm - zindo::test::foldedIntoDefaultRange (shape.tempoAfter))), 0.05)
                << "tempo " << bpm;
    }
}

// Drum and bass from the realistic sets that drifts, read at half its tempo: its beats were
// followed along the snares (a snare on every line of the half tempo) or its bars started a
// line after the "one", so that its bar lines lay a beat or two off the kicks of its bars.
TEST (BpmAnalyser, DriftingDrumAndBassHasItsBarLinesOnTheOne)
{
    const std::pair<std::uint32_t, int> picks[] = { { 102, 28 }, { 10, 3 }, { 12, 9 }, { 2, 19 } };
    Range range (75, 150);
    for (const auto& [seed, index] : picks)
    {
        const auto named = zindo::test::realisticSet (seed, index + 1)[(std::size_t) index];
        SCOPED_TRACE (named.name);
        ASSERT_EQ (named.style, "drum and bass");
        ASSERT_GT (named.shape.drift, 0.0);
        const auto track = zindo::test::makeTrack (named.shape);
        juce::AudioBuffer<float> audio (1, (int) track.samples.size());
        audio.copyFrom (0, 0, track.samples.data(), (int) track.samples.size());
        auto reader = toReader (audio, (int) track.sampleRate);
        BpmAnalyser analyser (*reader, 8192);
        feedAll (analyser, *reader);
        ASSERT_TRUE (analyser.hasBeatGrid());
        const auto& grid = analyser.getBeatGrid();
        EXPECT_NEAR (analyser.getBpm(), zindo::test::foldedIntoDefaultRange (track.bpm), 0.05);
        // Every bar line from the first, against the nearest "one" of the track's bars.
        const auto [bars, onOnes] = barLinesOnTheOne (grid, track);
        EXPECT_GT (bars, 10);
        EXPECT_GE (onOnes, bars * 9 / 10) << "of " << bars << " bar lines";
    }
}

// A break and drum and bass from the realistic sets that drift: their beats, smeared over the
// lines of any one tempo, stand out of them less than a pad's noise does (the two got no tempo
// and no grid); followed from one to the next through the track they hold a grid on them. The
// straight grid lies up to a third of a beat off a drifting band's first beats: followed from
// there (drum and bass after a pickup) the beats slipped onto other attacks and the mean tempo
// came out 0.26-0.37 BPM low; followed out both ways from where the straight grid keeps to
// the attacks, it is the track's.
TEST (BpmAnalyser, DriftingBreaksAndDrumAndBassGetAGridOnTheirBeats)
{
    const std::pair<std::uint32_t, int> picks[] = { { 101, 25 }, { 103, 14 }, { 102, 15 } };
    Range range (75, 150);
    for (const auto& [seed, index] : picks)
    {
        const auto named = zindo::test::realisticSet (seed, index + 1)[(std::size_t) index];
        SCOPED_TRACE (named.name);
        ASSERT_GT (named.shape.drift, 0.0);
        const auto track = zindo::test::makeTrack (named.shape);
        juce::AudioBuffer<float> audio (1, (int) track.samples.size());
        audio.copyFrom (0, 0, track.samples.data(), (int) track.samples.size());
        auto reader = toReader (audio, (int) track.sampleRate);
        BpmAnalyser analyser (*reader, 8192);
        feedAll (analyser, *reader);
        ASSERT_TRUE (analyser.hasBeatGrid());
        const auto& grid = analyser.getBeatGrid();
        EXPECT_NEAR (analyser.getBpm(), zindo::test::foldedIntoDefaultRange (track.bpm), 0.05);
        int lines = 0, onBeats = 0;
        for (double line = grid.getFirstBeat (0.0); line < track.beats.back() * 1000.0; ++lines)
        {
            const auto next = std::lower_bound (track.beats.begin(), track.beats.end(), line / 1000.0);
            double miss = 1.0e9;
            if (next != track.beats.end())
                miss = *next - line / 1000.0;
            if (next != track.beats.begin())
                miss = std::min (miss, line / 1000.0 - *(next - 1));
            onBeats += miss < 0.020 ? 1 : 0;
            const double after = grid.getNextBeat (line + 1.0, tracks::BeatResolution::beat, 0.0);
            if (! (after > line + 1.0))
                break;
            line = after;
        }
        EXPECT_GT (lines, 40);
        EXPECT_GE (onBeats, lines * 85 / 100) << "of " << lines << " lines";
    }
}

// Waltzes from the realistic sets that drift or change tempo, once read in fours at 2/3 or 4/3
// of their tempo (the lines of a straight grid slide off a drifting band's beats within the
// stretch over which the metre's onsets are counted): bars of three at the waltz's tempo, on
// its "one". A drifting waltz's straight grid may settle on the hats between its beats, and
// the bar taken from it lands on the second beat: the beats are followed from the attacks
// half a beat on, and its bars start on the beat whose kick stands out (seed 104's waltz
// without its melody was a beat off and 0.13 BPM fast; with it, 0.06 BPM fast).
TEST (BpmAnalyser, WaltzesThatDriftOrChangeTempoKeepTheirTempoAndBarsOfThree)
{
    struct Pick
    {
        std::uint32_t seed;
        int index;
        bool melody;
    };
    const Pick picks[] = { { 3, 29, true }, { 7, 23, true }, { 6, 25, true }, { 12, 10, true }, { 104, 10, false }, { 104, 10, true } };
    Range range (75, 150);
    for (const auto& [seed, index, melody] : picks)
    {
        auto named = zindo::test::realisticSet (seed, index + 1)[(std::size_t) index];
        named.shape.melody = named.shape.melody && melody;
        SCOPED_TRACE (named.name + (melody ? "" : ", without its melody"));
        const auto& shape = named.shape;
        ASSERT_EQ (shape.beatsPerBar, 3);
        const auto track = zindo::test::makeTrack (shape);
        juce::AudioBuffer<float> audio (1, (int) track.samples.size());
        audio.copyFrom (0, 0, track.samples.data(), (int) track.samples.size());
        auto reader = toReader (audio, (int) track.sampleRate);
        BpmAnalyser analyser (*reader, 8192);
        feedAll (analyser, *reader);
        ASSERT_TRUE (analyser.hasBeatGrid());
        const double bpm = analyser.getBpm();
        const double after = shape.changeAt >= 0 ? shape.tempoAfter : shape.bpm;
        EXPECT_LT (std::min (std::abs (bpm - shape.bpm), std::abs (bpm - after)), 0.05) << "tempo " << bpm;
        const auto& grid = analyser.getBeatGrid();
        const double master = grid.getMasterDownBeatPosition (0.0);
        const double nextBar = grid.getNextBeat (master + 1.0, tracks::BeatResolution::bar, 0.0);
        EXPECT_NEAR ((nextBar - master) / (60000.0 / bpm), 3.0, 0.2);
        const auto [bars, onOnes] = barLinesOnTheOne (grid, track);
        EXPECT_GE (onOnes, bars * 9 / 10) << "of " << bars << " bar lines";
    }
}

namespace
{
/** `samples` at `from` Hz as they sound at `to` Hz, one a whole multiple of the other:
    windowed-sinc interpolation, low-passed below the lower rate's Nyquist (so that a track
    made once is the same music at each rate). */
std::vector<float> resampled (const std::vector<float>& samples, int from, int to)
{
    if (from == to)
        return samples;
    const int lower = std::min (from, to), phases = std::max (1, to / from), step = std::max (1, from / to);
    const double cutoff = 0.45 * lower / from; // cycles per input sample
    const int halfTaps = 16 * from / lower;
    // The taps of each of the output's phases between two input samples.
    std::vector<std::vector<double>> taps ((size_t) phases, std::vector<double> ((size_t) (2 * halfTaps)));
    for (int p = 0; p < phases; ++p)
        for (int t = 0; t < 2 * halfTaps; ++t)
        {
            const double x = (double) (t - halfTaps + 1) - (double) p / phases;
            const double sinc = x == 0.0 ? 2.0 * cutoff : std::sin (2.0 * M_PI * cutoff * x) / (M_PI * x);
            taps[(size_t) p][(size_t) t] = sinc * (0.42 + 0.5 * std::cos (M_PI * x / halfTaps) + 0.08 * std::cos (2.0 * M_PI * x / halfTaps));
        }
    // Silence either side, so that every output sample takes all its taps.
    std::vector<float> padded ((size_t) halfTaps, 0.0f);
    padded.insert (padded.end(), samples.begin(), samples.end());
    padded.resize (padded.size() + (size_t) (2 * halfTaps), 0.0f);
    std::vector<float> out ((size_t) ((std::int64_t) samples.size() * to / from));
    for (size_t n = 0; n < out.size(); ++n)
    {
        const auto& tap = taps[n % (size_t) phases];
        const float* in = padded.data() + (n / (size_t) phases) * (size_t) step + 1;
        double sum = 0.0;
        for (int t = 0; t < 2 * halfTaps; ++t)
            sum += in[t] * tap[(size_t) t];
        out[n] = (float) sum;
    }
    return out;
}
} // namespace

// The same music at every rate a file comes in (made at 44.1 or 48 kHz and resampled): the
// tempo as at 44.1 kHz and the track's, the beat lines within 20 ms of the 44.1 kHz grid's and
// of the beats, the bars on the "one".
TEST (BpmAnalyser, EveryRateFrom22To192kHzGivesTheGridOf44kHz)
{
    using zindo::test::Style;
    struct Case
    {
        const char* name;
        Style style;
        double bpm;
    };
    const Case cases[] = { { "house", Style::house, 124.0 },         { "hip-hop", Style::hipHop, 78.0 },
                           { "pop", Style::pop, 104.0 },             { "dembow", Style::reggaeton, 96.0 },
                           { "drum and bass", Style::drumAndBass, 172.0 }, { "breakbeat", Style::breakbeat, 132.0 },
                           { "waltz", Style::waltz, 120.0 } };
    Range range (75, 150);
    // Each style on a thread of its own, as the program analyses several tracks at once.
    const auto check = [] (const Case& c) {
        zindo::test::TrackShape shape;
        shape.style = c.style;
        shape.bpm = c.bpm;
        shape.seconds = 45.0;
        shape.beatsPerBar = c.style == Style::waltz ? 3 : 4;
        const auto at44 = zindo::test::makeTrack (shape);
        shape.sampleRate = 48000.0;
        const auto at48 = zindo::test::makeTrack (shape);
        double bpmAt44 = 0.0, firstBeatAt44 = 0.0;
        for (const int rate : { 44100, 22050, 48000, 88200, 96000, 176400, 192000 })
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (rate) + " Hz");
            const auto& track = rate % 48000 == 0 ? at48 : at44;
            const auto samples = resampled (track.samples, (int) track.sampleRate, rate);
            juce::AudioBuffer<float> audio (1, (int) samples.size());
            audio.copyFrom (0, 0, samples.data(), (int) samples.size());
            auto reader = toReader (audio, rate);
            BpmAnalyser analyser (*reader, 8192);
            feedAll (analyser, *reader);
            ASSERT_TRUE (analyser.hasBeatGrid());
            const auto& grid = analyser.getBeatGrid();
            const double bpm = analyser.getBpm(), firstBeat = grid.getFirstBeat (0.0);
            const double beatMs = 60000.0 / bpm;
            EXPECT_NEAR (bpm, zindo::test::foldedIntoDefaultRange (c.bpm), 0.05);
            EXPECT_LT (distanceModulo (firstBeat, track.firstBeat * 1000.0, 60000.0 / c.bpm), 20.0);
            double barMiss = 1.0e9;
            for (const double bar : track.downbeats)
                barMiss = std::min (barMiss, std::abs (bar * 1000.0 - grid.getMasterDownBeatPosition (0.0)));
            EXPECT_LT (barMiss, 20.0);
            if (rate == 44100)
            {
                bpmAt44 = bpm;
                firstBeatAt44 = firstBeat;
                continue;
            }
            EXPECT_NEAR (bpm, bpmAt44, 0.01);
            EXPECT_LT (distanceModulo (firstBeat, firstBeatAt44, beatMs), 20.0);
        }
    };
    std::vector<std::thread> threads;
    for (const auto& c : cases)
        threads.emplace_back (check, std::cref (c));
    for (auto& thread : threads)
        thread.join();
}
