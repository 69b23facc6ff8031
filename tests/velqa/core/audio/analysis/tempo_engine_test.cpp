#include "velqa/core/audio/analysis/TempoEngine.h"

#include "support/MusicGenerator.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <thread>
#include <tuple>
#include <vector>

using velqa::TempoCandidate;
using velqa::TempoEngine;

namespace {

// A click track: a 60 ms burst of decaying noise on every beat, the first at `offset` seconds.
std::vector<float> clickTrack (double bpm, double seconds, int rate, int channels, double offset = 0.0, float amp = 0.8f,
                               int accentEvery = 0, float noiseBed = 0.0f)
{
    const auto frames = (size_t) (seconds * rate);
    std::vector<float> out (frames * (size_t) channels, 0.0f);
    uint32_t seed = 12345;
    const double period = 60.0 / bpm;
    const auto burst = (size_t) (0.060 * rate);
    int beat = 0;
    for (double t = offset; t < seconds; t += period, ++beat)
    {
        const auto start = (size_t) std::llround (t * rate);
        // Accented beats are louder and carry a 60 Hz thump, as a kick on the bar's first beat.
        const bool accent = accentEvery > 0 && beat % accentEvery == 0;
        const float level = accentEvery > 0 && ! accent ? amp * 0.3f : amp;
        for (size_t i = 0; i < burst && start + i < frames; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float noise = (float) ((seed >> 8) & 0xffff) / 32768.0f - 1.0f;
            float v = level * noise * std::exp (-(float) i / (0.012f * (float) rate));
            if (accent)
                v += 0.5f * (float) std::sin (2.0 * 3.14159265358979 * 60.0 * (double) i / rate);
            for (int c = 0; c < channels; ++c)
                out[(start + i) * (size_t) channels + (size_t) c] = v;
        }
    }
    if (noiseBed > 0.0f)
        for (auto& v : out)
        {
            seed = seed * 1664525u + 1013904223u;
            v += noiseBed * ((float) ((seed >> 8) & 0xffff) / 32768.0f - 1.0f);
        }
    return out;
}

// Feeds a whole interleaved track in blocks of `blockFrames` input frames, the last zero-padded,
// and returns the engine's answer for each block.
std::vector<bool> feed (TempoEngine& engine, const std::vector<float>& audio, int channels, int blockFrames)
{
    std::vector<bool> active;
    const size_t blockSamples = (size_t) blockFrames * (size_t) channels;
    std::vector<float> block (blockSamples);
    for (size_t start = 0; start < audio.size(); start += blockSamples)
    {
        std::fill (block.begin(), block.end(), 0.0f);
        std::copy (audio.begin() + (long) start, audio.begin() + (long) std::min (audio.size(), start + blockSamples), block.begin());
        active.push_back (engine.process (block.data()));
    }
    return active;
}

struct Analysed
{
    TempoCandidate records[2];
};

Analysed analyse (const std::vector<float>& audio, int rate, int channels, int blockFrames = 8192)
{
    TempoEngine engine ((int) audio.size(), rate, blockFrames * channels, channels == 2);
    EXPECT_TRUE (engine.isValid());
    feed (engine, audio, channels, blockFrames);
    Analysed result;
    EXPECT_TRUE (engine.computeResults (result.records));
    return result;
}

double distanceModulo (double a, double b, double period)
{
    double d = std::fmod (std::abs (a - b), period);
    return std::min (d, period - d);
}

} // namespace

class SquareRootTable : public ::testing::Environment
{
public:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        velqa::buildSquareRootTable();
    }
    void TearDown() override
    {
        velqa::releaseSquareRootTable();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};
static auto* const tableEnvironment = ::testing::AddGlobalTestEnvironment (new SquareRootTable);

TEST (TempoEngine, ClickTracksGiveTheirTempoFoldedIntoBothRanges)
{
    struct Case
    {
        double bpm, slow, fast;
        int rate, channels;
    };
    const Case cases[] = {
        { 128.0, 64.0, 128.0, 44100, 2 }, { 90.0, 90.0, 180.0, 44100, 2 },  { 70.0, 70.0, 140.0, 44100, 2 },
        { 174.0, 87.0, 174.0, 48000, 2 }, { 123.5, 61.75, 123.5, 44100, 1 }, { 140.0, 70.0, 140.0, 96000, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        const auto result = analyse (clickTrack (c.bpm, 120.0, c.rate, c.channels, 0.1), c.rate, c.channels);
        EXPECT_NEAR (result.records[0].bpm, c.slow, 0.05);
        EXPECT_NEAR (result.records[1].bpm, c.fast, 0.05);
        EXPECT_EQ (result.records[0].minBpm, 50.0);
        EXPECT_EQ (result.records[1].maxBpm, 200.0);
        EXPECT_TRUE (result.records[1].fine);
    }
}

TEST (TempoEngine, BeatGridLiesOnTheClicks)
{
    const double offset = 0.3;
    const auto result = analyse (clickTrack (128.0, 120.0, 44100, 2, offset), 44100, 2);
    const auto& record = result.records[1];
    ASSERT_TRUE (record.fine);
    const double period = 60.0 / record.bpm;
    EXPECT_LT (distanceModulo (record.phase, offset, period), 0.015);
    EXPECT_EQ (record.beatCount, (int) std::ceil (120.0 * record.bpm / 60.0));
    ASSERT_EQ ((int) record.beats.size(), record.beatCount);
    for (int i = 0; i < record.beatCount; i += 37)
        EXPECT_LT (distanceModulo (record.beats[(size_t) i].time, offset, period), 0.015) << i;
    for (const auto& beat : record.beats)
    {
        EXPECT_GE (beat.strength, 0.0);
        EXPECT_LE (beat.strength, 1.0);
    }
    EXPECT_GE (record.downbeat, 0);
    EXPECT_LE (record.downbeat, 3);
}

TEST (TempoEngine, ValidityAndRateReduction)
{
    struct Case
    {
        const char* what;
        double seconds;
        int rate, channels, blockFrames;
        bool valid;
        int engineRate, mergedFrames;
    };
    const Case cases[] = {
        { "stereo 44.1 kHz", 60.0, 44100, 2, 8192, true, 44100, 8192 },
        { "9.5 s is too short", 9.5, 44100, 2, 8192, false, 44100, 8192 },
        { "exactly 10 s", 10.0, 44100, 2, 8192, true, 44100, 8192 },
        { "8000 Hz", 12.0, 8000, 1, 8192, false, 8000, 8192 },
        { "mono 22050 Hz", 12.0, 22050, 1, 8192, true, 44100, 16384 },
        { "stereo 96 kHz", 12.0, 96000, 2, 8192, true, 48000, 4096 },
        { "stereo 192 kHz", 12.0, 192000, 2, 8192, true, 48000, 2048 },
        { "mono 192 kHz", 12.0, 192000, 1, 8192, true, 48000, 2048 },
        { "stereo 88.2 kHz", 12.0, 88200, 2, 8192, true, 44100, 4096 },
        { "mono 176.4 kHz", 12.0, 176400, 1, 8192, true, 44100, 2048 },
        { "block not a multiple of 2048", 60.0, 44100, 2, 3000, false, 44100, 3000 },
        { "stereo 192 kHz block too small", 12.0, 192000, 2, 4096, false, 48000, 1024 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int total = (int) std::llround (c.seconds * c.rate) * c.channels;
        TempoEngine engine (total, c.rate, c.blockFrames * c.channels, c.channels == 2);
        EXPECT_EQ (engine.isValid(), c.valid);
        EXPECT_EQ (engine.engineRate(), c.engineRate);
        EXPECT_EQ (engine.mergedBlockFrames(), c.mergedFrames);
    }
}

TEST (TempoEngine, MergesChannelsInPlaceAndKeepsWhatLiesAboveTheAnalysisRateOut)
{
    // Stereo 44.1 kHz: left and right averaged.
    {
        TempoEngine engine (12 * 44100 * 2, 44100, 8192 * 2, true);
        ASSERT_TRUE (engine.isValid());
        std::vector<float> block (8192 * 2);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = (float) (i % 8);
        engine.process (block.data());
        EXPECT_FLOAT_EQ (block[0], 0.5f);
        EXPECT_FLOAT_EQ (block[3], 6.5f);
    }
    // Stereo 192 kHz at 48 kHz: a 3 kHz tone passes whole, a 30 kHz one (that would fold onto
    // 18 kHz) hardly at all.
    for (const auto& [hz, lowest, highest] : { std::tuple { 3000.0, 0.95, 1.05 }, std::tuple { 30000.0, 0.0, 0.05 } })
    {
        TempoEngine engine (12 * 192000 * 2, 192000, 8192 * 2, true);
        ASSERT_TRUE (engine.isValid());
        std::vector<float> block (8192 * 2);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = (float) std::sin (2.0 * 3.14159265358979 * hz * (double) (i / 2) / 192000.0);
        engine.process (block.data());
        float peak = 0.0f;
        for (int k = 1024; k < 2048; ++k)
            peak = std::max (peak, std::abs (block[(size_t) k]));
        EXPECT_GE (peak, lowest) << hz;
        EXPECT_LE (peak, highest) << hz;
    }
}

TEST (TempoEngine, SilenceGivesTheFoldedDefaultTempoWithoutFineGridAndNoBeatsStandingOut)
{
    const std::vector<float> silence ((size_t) 20 * 44100 * 2, 0.0f);
    const auto result = analyse (silence, 44100, 2);
    EXPECT_DOUBLE_EQ (result.records[0].bpm, 60.0);
    EXPECT_DOUBLE_EQ (result.records[1].bpm, 120.0);
    for (const auto& record : result.records)
    {
        EXPECT_FALSE (record.fine);
        EXPECT_EQ (record.beatContrast, 0.0) << "the analyser gives it neither tempo nor grid";
    }
}

TEST (TempoEngine, LowRateTrackHasNoFineGridButItsPhaseIsOnTheClicks)
{
    const auto result = analyse (clickTrack (120.0, 30.0, 22050, 1, 0.05), 22050, 1);
    for (const auto& record : result.records)
    {
        EXPECT_FALSE (record.fine);
        EXPECT_GT (record.beatContrast, 10.0);
    }
    EXPECT_NEAR (result.records[1].bpm, 120.0, 0.2);
    const double phase = std::fmod (result.records[1].phase - 0.05 + 0.5, 0.5);
    EXPECT_LT (std::min (phase, 0.5 - phase), 0.015);
}

TEST (TempoEngine, LongTrackTakesOnsetsOnlyFromItsTwoWindows)
{
    // Nine minutes: onsets come from 10-130 s and from 440-530 s only.
    const int rate = 22050;
    const double seconds = 540.0;
    const auto audio = clickTrack (120.0, seconds, rate, 1, 0.0);
    TempoEngine engine ((int) audio.size(), rate, 8192, false);
    ASSERT_TRUE (engine.isValid());
    const auto active = feed (engine, audio, 1, 8192);
    for (size_t b = 0; b < active.size(); ++b)
    {
        const double start = (double) b * 8192 / rate;
        const bool expected = (start > 10.0 && start < 130.0) || (start > 440.0 && start < 530.0);
        EXPECT_EQ (active[b], expected) << "block at " << start << " s";
    }
    int inside = 0;
    for (int hop = 0; hop < (int) (seconds / engine.hopSeconds()); ++hop)
    {
        if (! engine.onsetAtHop (hop))
            continue;
        const double t = hop * engine.hopSeconds();
        const bool inWindow = (t >= 10.0 && t < 131.0) || (t >= 440.0 && t < 531.0);
        EXPECT_TRUE (inWindow) << "onset at " << t << " s";
        inside += inWindow ? 1 : 0;
    }
    EXPECT_GT (inside, 300);
}

TEST (TempoEngine, BlocksAfterTheEndAreIgnored)
{
    TempoEngine engine (10 * 44100, 44100, 8192, false);
    ASSERT_TRUE (engine.isValid());
    std::vector<float> block (8192, 0.0f);
    // A short track is analysed throughout: all 54 blocks that start inside it count.
    for (int b = 0; b < 54; ++b)
        EXPECT_TRUE (engine.process (block.data())) << b;
    // A block starting past the end is refused without work, and so is every later one.
    EXPECT_FALSE (engine.process (block.data()));
    EXPECT_FALSE (engine.process (block.data()));
}

TEST (TempoEngine, TwoAnalysesOnTwoThreadsDoNotInterfere)
{
    // Two analysis workers create their spectra (and so their FFT plans) at the same time.
    const auto fast = clickTrack (128.0, 30.0, 44100, 2, 0.1);
    const auto slow = clickTrack (90.0, 30.0, 44100, 2, 0.1);
    Analysed a, b;
    std::thread first ([&] { a = analyse (fast, 44100, 2); });
    std::thread second ([&] { b = analyse (slow, 44100, 2); });
    first.join();
    second.join();
    EXPECT_NEAR (a.records[1].bpm, 128.0, 0.05);
    EXPECT_NEAR (b.records[0].bpm, 90.0, 0.05);
}

TEST (TempoEngine, DownbeatIsTheAccentedBeat)
{
    for (const double offset : { 0.1, 0.3 })
    {
        SCOPED_TRACE (offset);
        // Every fourth click accented, starting with the second click.
        const double period = 60.0 / 128.0;
        const auto result = analyse (clickTrack (128.0, 60.0, 44100, 2, offset - period, 0.8f, 4), 44100, 2);
        const auto& record = result.records[1];
        ASSERT_TRUE (record.fine);
        ASSERT_GT (record.beatCount, 8);
        const double accentTime = offset - period + 4 * period;
        const auto& downbeat = record.beats[(size_t) record.downbeat];
        EXPECT_LT (distanceModulo (downbeat.time, accentTime, 4 * period), 0.015);
        // Accented beats are the strongest; the others stay below the 0.5 mark.
        const int firstAccent = (int) std::lround (std::fmod (accentTime - record.phase + 4 * period, 4 * period) / period) % 4;
        for (int i = 4; i + 4 < record.beatCount; ++i)
        {
            if (i % 4 == firstAccent)
                EXPECT_GT (record.beats[(size_t) i].strength, 0.8) << i;
            else
                EXPECT_LT (record.beats[(size_t) i].strength, 0.5) << i;
        }
    }
}

TEST (TempoEngine, ClicksOverANoiseBed)
{
    const auto result = analyse (clickTrack (128.0, 120.0, 44100, 2, 0.1, 0.8f, 0, 0.08f), 44100, 2);
    EXPECT_NEAR (result.records[1].bpm, 128.0, 0.05);
    EXPECT_LT (distanceModulo (result.records[1].phase, 0.1, 60.0 / 128.0), 0.015);
}

// Dembow's snare plays the sixteenth before beats 2 and 4 and the "and" of 2 and 4: at its own
// tempo its beats still stand out, so that it gets a tempo and a grid of its own, however
// loud the snare is against an 808's soft attack.
TEST (TempoEngine, DembowsBeatsStandOutAtItsOwnTempo)
{
    for (const bool boom : { false, true })
        for (const double bpm : { 104.0, 116.0, 128.0 })
        {
            SCOPED_TRACE (juce::String (bpm) + (boom ? " BPM, 808 kick" : " BPM"));
            zindo::test::TrackShape shape;
            shape.style = zindo::test::Style::reggaeton;
            shape.bpm = bpm;
            shape.boomKick = boom;
            const auto track = zindo::test::makeTrack (shape);
            const auto result = analyse (track.samples, 44100, 1);
            EXPECT_NEAR (result.records[1].bpm, bpm, 0.05);
            EXPECT_GT (result.records[1].beatContrast, 10.0);
        }
}
