#include "TimecodeRun.h"

#include "velqa/engine/external_control/CdTimecodeFormat.h"
#include "velqa/engine/external_control/Vtc6a.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

using namespace velqa;
using namespace velqa::signals;
using zindo::test::measure;
using zindo::test::run;

namespace
{
constexpr double rate = 44100.0;
namespace cd = CdTimecodeFormat;

struct CdRun
{
    std::vector<zindo::test::DecodedBlock> blocks;
    std::vector<double> framePositions;   // each new frame the decoder read, in ms
    std::vector<double> frameTruth;       // the generator's position in the same block
    int failed = 0;
    float quality = 0.0f;
    double effectiveSpeed = 0.0;
};

CdRun decodeCd (double startMs, Motion motion, double seconds, Impairments impairments = {}, double sampleRate = rate,
                int blockSize = 256)
{
    TimecodeDecoder decoder (TimecodeDecoder::cdMode);
    decoder.prepare (sampleRate, blockSize);
    CdSignal signal (sampleRate, std::move (motion), impairments, startMs);
    auto* primary = static_cast<Vtc6a*> (decoder.getPrimary());
    CdRun r;
    int lastResult = primary->getLastFrameResult();
    for (int block = 0; block < static_cast<int> (seconds * sampleRate / blockSize); ++block)
    {
        const auto b = run (signal, decoder, blockSize / sampleRate, blockSize).back();
        r.blocks.push_back (b);
        const int result = primary->getLastFrameResult();
        if (result != lastResult)
        {
            if (result > 0)
            {
                r.framePositions.push_back (result);
                r.frameTruth.push_back (b.truthMs);
            }
            else
            {
                ++r.failed;
            }
        }
        lastResult = result;
        r.quality = decoder.getQuality();
        r.effectiveSpeed = decoder.getEffectiveSpeed();
    }
    return r;
}
} // namespace

TEST (CdDecoder, FramesRoundTripForwardAndBackward)
{
    for (double speed : { 1.0, -1.0, 0.92, 1.08 })
    {
        const auto r = decodeCd (60000.0, Motion::constant (speed, 1.0), 1.0);
        // Every frame read lies on the frame grid of its direction and close to the truth.
        std::set<long> distinct;
        for (size_t i = 0; i < r.framePositions.size(); ++i)
        {
            const double frames = r.framePositions[i] / cd::frameMs;
            EXPECT_NEAR (frames, std::round (frames), 0.2) << speed;
            EXPECT_NEAR (r.framePositions[i], r.frameTruth[i], 2 * cd::frameMs) << speed;
            distinct.insert (std::lround (frames));
        }
        // Nearly every frame of the second is read.
        const double expected = std::abs (speed) * 1000.0 / cd::frameMs;
        EXPECT_GT (distinct.size(), 0.9 * expected) << speed;
        const auto f = measure (r.blocks, 0.1, 1.0);
        EXPECT_LE (f.meanError, 3.0) << speed;
        EXPECT_NEAR (f.meanSpeed, speed, 0.002) << speed;
        EXPECT_NEAR (r.effectiveSpeed, speed, 0.01) << speed;
        EXPECT_GT (r.quality, 90.0f) << speed;
    }
}

TEST (CdDecoder, RelativeModeReportsEveryDecodedPosition)
{
    // 50 ms off, within the absolute mode's 100 ms tolerance: relative mode reports the decoded
    // position in the very next block.
    TimecodeDecoder decoder (TimecodeDecoder::cdMode);
    decoder.prepare (rate, 256);
    decoder.setRelativeMode (true, false);
    CdSignal signal (rate, Motion::constant (1.0, 1.0), {}, 60000.0);
    auto blocks = run (signal, decoder, 0.5);
    decoder.setPositionOverride (blocks.back().position + 50);
    blocks = run (signal, decoder, 256 / rate);
    EXPECT_NEAR (blocks.back().position, blocks.back().truthMs, 8.0);
}

TEST (CdDecoder, FrameWithElevenBadSymbolsIsRejectedBeforeItsCheck)
{
    Vtc6a decoder;
    decoder.init (rate, 2);
    auto* ring = decoder.getRing();
    const auto symbols = cd::encode (1000);
    auto fill = [&] (int badCount)
    {
        for (int k = 0; k < cd::dataSymbols; ++k)
        {
            auto& rec = ring[(100 + 2 * k) % Vtc_X::ringSize];
            rec.symbol = symbols[static_cast<size_t> (k)];
            rec.bad = k < badCount ? 1 : 0;
        }
    };
    fill (10);
    EXPECT_NEAR (decoder.decodeFrame (100, 1), cd::positionMs (1000, false), 1e-9);
    EXPECT_NEAR (decoder.decodeFrame (100, 1), (1000 - 53) * 1000.0 * 38 * 2 / 12000, 1e-9);
    fill (11);
    EXPECT_EQ (decoder.decodeFrame (100, 1), -2.0);
    fill (0);
    ring[100 % Vtc_X::ringSize].symbol ^= 1;
    EXPECT_EQ (decoder.decodeFrame (100, 1), -4.0);
}

TEST (CdDecoder, RangeStatesAtAndBeyondTheEnd)
{
    // 1 440 500 ms and the half second after it: no position is reported specially.
    {
        const auto r = decodeCd (1440400.0, Motion::constant (1.0, 0.5), 0.5);
        for (const auto& b : r.blocks)
            EXPECT_NE (b.special, 2) << b.truthMs;
        EXPECT_GT (r.blocks.back().truthMs, 1440850.0);
        for (const auto& b : r.blocks)
        {
            if (b.truthMs > 1440520.0 && b.truthMs < 1440990.0)
            {
                EXPECT_NE (b.position, -1000) << b.truthMs;
            }
        }
    }

    // Beyond 1 441 000 ms the player's pitch control moves the carrier: speed (f / 3000 - 1) x 10;
    // coming back onto the CD reports the jump once.
    const auto r = decodeCd (1441200.0, Motion::constant (1.05, 0.5).thenDrop (120000.0, 1.0, 0.5), 1.0);
    int beyond = 0, jumps = 0;
    for (const auto& b : r.blocks)
    {
        if (b.seconds > 0.1 && b.seconds < 0.49)
        {
            EXPECT_EQ (b.position, -1000);
            EXPECT_EQ (b.special, 0);
            EXPECT_NEAR (b.speed, 0.5, 0.02) << b.seconds;
            ++beyond;
        }
        jumps += b.position == -1003 ? 1 : 0;
    }
    EXPECT_GT (beyond, 50);
    EXPECT_EQ (jumps, 1);
    EXPECT_NEAR (r.blocks.back().position, r.blocks.back().truthMs, 10.0);
}

TEST (CdDecoder, FrequencyIsClampedToTenPercent)
{
    struct Case { double speed, reported; };
    for (const Case c : { Case { 0.5, 0.9 }, Case { 1.5, 1.1 }, Case { -0.5, -0.9 } })
    {
        const auto r = decodeCd (60000.0, Motion::constant (c.speed, 0.5), 0.5);
        EXPECT_NEAR (measure (r.blocks, 0.1, 0.5).meanSpeed, c.reported, 1e-6) << c.speed;
    }
    const auto past = decodeCd (1442000.0, Motion::constant (1.5, 0.5), 0.5);
    EXPECT_NEAR (measure (past.blocks, 0.1, 0.5).meanSpeed, 1.0, 1e-6);
}

TEST (CdDecoder, LevelAtOrBelowTheThresholdStopsAndKeepsThePrediction)
{
    Impairments quiet;
    quiet.levelDb = -46.0;   // a 0.5 carrier reads about 0.003 against the threshold of 0.01
    TimecodeDecoder decoder (TimecodeDecoder::cdMode);
    decoder.prepare (rate, 256);
    decoder.setPositionOverride (5000);
    CdSignal signal (rate, Motion::constant (1.0, 0.5), quiet, 60000.0);
    for (const auto& b : run (signal, decoder, 0.5))
    {
        EXPECT_EQ (b.speed, 0.0);
        EXPECT_EQ (b.position, 5000);
    }
}

TEST (CdDecoder, SameStretchDecodesAtEveryDeviceRate)
{
    for (double sampleRate : { 44100.0, 48000.0, 88200.0, 96000.0 })
    {
        const int block = sampleRate > 50000.0 ? 512 : 256;
        const auto r = decodeCd (300000.0, Motion::constant (1.0, 0.6).thenConstant (-1.0, 0.6), 1.2, {}, sampleRate, block);
        std::vector<zindo::test::DecodedBlock> forward (r.blocks.begin(), r.blocks.begin() + static_cast<long> (r.blocks.size() / 2) - 2);
        const auto f = measure (forward, 0.1, 0.58);
        EXPECT_LE (f.meanError, 3.0) << sampleRate;
        EXPECT_NEAR (f.meanSpeed, 1.0, 0.002) << sampleRate;
        EXPECT_GT (r.framePositions.size(), 120u) << sampleRate;
    }
}

// What each impairment costs the CD, pinned (figures as measured when written, with room).
TEST (CdDecoder, ImpairmentTable)
{
    struct Case
    {
        const char* name;
        Impairments impairments;
        bool wow;
        double maxMeanError;
        double minFrameShare;   // of the frames of the stretch that were read
        double speedTolerance;
    };
    auto imp = [] (auto f) { Impairments i; f (i); return i; };
    const Case cases[] = {
        { "clean", {}, false, 3.0, 0.9, 0.003 },
        { "level -6 dB", imp ([] (Impairments& i) { i.levelDb = -6; }), false, 3.0, 0.9, 0.003 },
        // The half-cycle analysis drops half cycles whose peak is under its level threshold
        // (0.0113): at -30 dB the quieter ones go, and the speed with them.
        { "level -30 dB", imp ([] (Impairments& i) { i.levelDb = -30; }), false, 3.0, 0.3, 0.05 },
        { "noise 30 dB", imp ([] (Impairments& i) { i.noiseSnrDb = 30; }), false, 3.0, 0.2, 0.003 },
        { "hum -30 dB", imp ([] (Impairments& i) { i.humDb = -30; }), false, 3.0, 0.5, 0.003 },
        { "dc offset", imp ([] (Impairments& i) { i.dcOffset = 0.02; }), false, 3.0, 0.5, 0.003 },
        { "wow and flutter", {}, true, 3.0, 0.9, 0.003 },
        { "crosstalk -25 dB", imp ([] (Impairments& i) { i.crosstalkDb = -25; }), false, 3.0, 0.5, 0.003 },
    };
    for (const auto& c : cases)
    {
        auto motion = Motion::constant (1.0, 2.0);
        motion.wowAndFlutter = c.wow;
        const auto r = decodeCd (200000.0, motion, 2.0, c.impairments);
        const auto f = measure (r.blocks, 0.2, 2.0);
        const double share = r.framePositions.size() / (2000.0 / cd::frameMs);
        RecordProperty (c.name, std::to_string (f.meanError) + " " + std::to_string (share));
        EXPECT_LE (f.meanError, c.maxMeanError) << c.name;
        EXPECT_GE (share, c.minFrameShare) << c.name;
        EXPECT_NEAR (f.meanSpeed, 1.0, c.speedTolerance) << c.name;
    }
}

TEST (CdDecoder, HalfCycleAnalysisMeasuresEveryHalfCycle)
{
    // A clean 3 kHz quadrature pair whose half cycles alternate between 0.5 and 0.4 on the
    // right channel: every crossing in order, its time, and the mean magnitude of its half cycle.
    const double sampleRate = 48000.0;
    const int frames = 1600;   // 400 crossings: within the ring
    std::vector<float> x (2 * frames);
    for (int i = 0; i < frames; ++i)
    {
        const double phase = 2.0 * std::numbers::pi * 3000.0 * i / sampleRate + 0.3;
        const double s = std::sin (phase);
        const double halfCycle = std::floor (phase / std::numbers::pi);
        x[2 * static_cast<size_t> (i)] = static_cast<float> (0.5 * std::cos (phase));
        x[2 * static_cast<size_t> (i) + 1] = static_cast<float> ((static_cast<long> (halfCycle) % 2 == 0 ? 0.5 : 0.4) * s);
    }
    Vtc_X analysis;
    analysis.init (sampleRate, 2);
    Vtc_X::CrossingState state;
    auto* ring = analysis.getRing();
    const int count = analysis.analyseHalfCycles (x.data(), frames, ring, 0, state, 1);
    EXPECT_NEAR (count, 4 * 100, 4);

    const int polarity[4] = { 1, 1, -1, -1 };
    for (int c = 12; c < count; ++c)
    {
        const auto& rec = ring[c];
        EXPECT_EQ (rec.channel, c % 2);
        EXPECT_EQ (rec.polarity, polarity[c % 4]);
        EXPECT_NEAR (rec.time - ring[c - 1].time, sampleRate / 12000.0, 0.05);   // linear interpolation
        const double a = rec.channel == 0 ? 0.5 : (rec.polarity > 0 ? 0.5 : 0.4);
        EXPECT_NEAR (rec.amplitude, a * 2.0 / std::numbers::pi, 0.01 * a) << c;
        EXPECT_NEAR (rec.peak, a, 0.01) << c;
    }
    EXPECT_NEAR (analysis.estimateFrequency (ring, count - 200, count), 3000.0, 1.0);

    // The level correction for the frequency: 0.0396 f^2 - 0.5448 f + 3.2975 (f in kHz, at most 7).
    EXPECT_NEAR (Vtc_X::amplitudeForFrequency (3000.0, 1.0), 1.0 / (0.0396 * 9 - 0.5448 * 3 + 3.2975), 1e-12);
    EXPECT_NEAR (Vtc_X::amplitudeForFrequency (9000.0, 1.0), 1.0 / (0.0396 * 49 - 0.5448 * 7 + 3.2975), 1e-12);
}

TEST (SineDecoder, SpeedAndDirectionIntegrateIntoTheTurn)
{
    for (double speed : { 1.0, -1.0, 0.95, 1.05 })
    {
        TimecodeDecoder decoder (TimecodeDecoder::sineMode);
        decoder.prepare (rate, 256);
        SineSignal signal (rate, Motion::constant (speed, 3.0));
        const auto blocks = run (signal, decoder, 3.0);
        double speedSum = 0.0, largest = 0.0;
        int n = 0;
        for (const auto& b : blocks)
        {
            if (b.seconds < 0.1)
                continue;
            speedSum += b.speed;
            ++n;
            // Distance on the 1800 ms turn; the first blocks before the first frequency estimate
            // are missing from the integral.
            double d = std::fmod (std::abs (b.position - b.truthMs), 1800.0);
            largest = std::max (largest, std::min (d, 1800.0 - d));
        }
        EXPECT_NEAR (speedSum / n, speed, 0.002) << speed;
        EXPECT_LT (largest, 25.0) << speed;
        EXPECT_EQ (blocks.back().special, 4);
    }
}
