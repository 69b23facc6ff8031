#include "TimecodeRun.h"

#include "support/AllocationCounter.h"
#include "velqa/engine/external_control/Vtc4.h"
#include "velqa/engine/external_control/Vtc6a.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velqa;
using namespace velqa::signals;
using zindo::test::run;

namespace
{
constexpr double rate = 44100.0;

/** The base alone, fed by hand. */
struct HistoryOnly : VtcBase
{
    HistoryOnly() { carrier = 1000.0; init (rate, 2); reset(); }
    double decode (const float*, int, int&) noexcept override { return 0.0; }
};
} // namespace

TEST (TimecodeDecoderCore, SteppedSpeedTable)
{
    struct Case { double speed, step; };
    for (const Case c : { Case { 0.0, 0 }, Case { 0.099, 0 }, Case { -0.099, -0.0 }, Case { 0.1, 1 }, Case { -0.49, -1 },
                          Case { 0.5, 2 }, Case { 1.09, 2 }, Case { 1.1, 3 }, Case { -1.29, -3 }, Case { 1.3, 4 },
                          Case { 1.59, 4 }, Case { 1.6, 5 }, Case { -1.89, -5 }, Case { 1.9, 6 }, Case { 2.49, 6 },
                          Case { 2.5, 7 }, Case { -9.0, -7 } })
        EXPECT_EQ (TimecodeDecoder::stepSpeed (c.speed), c.step) << c.speed;
    EXPECT_FALSE (std::signbit (TimecodeDecoder::stepSpeed (0.0)));   // 0 counts as positive
}

TEST (TimecodeDecoderCore, AverageSpeedNeedsItsEntriesAndReadsAcrossTheWrap)
{
    HistoryOnly base;
    bool stable = true;
    const int n = static_cast<int> (100.0 * rate / 1000.0 / 16.0);   // 275 entries for 100 ms
    for (int k = 0; k < n - 1; ++k)
        base.updateHistory (1000.0, 16);
    EXPECT_EQ (base.averageSpeed (100.0, 0.1, stable), 0.0f);
    EXPECT_FALSE (stable);
    base.updateHistory (1000.0, 16);
    EXPECT_FLOAT_EQ (base.averageSpeed (100.0, 0.1, stable), 1.0f);
    EXPECT_TRUE (stable);

    // Past the ring's end: the last n entries are 100 at the ring's end and 175 after the wrap.
    for (int k = n; k < VtcBase::historySize - 100; ++k)
        base.updateHistory (500.0, 16);
    for (int k = 0; k < 100; ++k)
        base.updateHistory (2000.0, 16);
    for (int k = 0; k < n - 100; ++k)
        base.updateHistory (1000.0, 16);
    const double expected = (100 * 2.0 + (n - 100) * 1.0) / n;
    EXPECT_NEAR (base.averageSpeed (100.0, 0.1, stable), expected, 1e-5);
    EXPECT_FALSE (stable);

    base.reset();
    EXPECT_EQ (base.averageSpeed (100.0, 0.1, stable), 0.0f);
    // 300 ms above 160 kHz would need more entries than the ring holds: the whole ring.
    base.setSampleRate (192000.0);
    for (int k = 0; k < VtcBase::historySize; ++k)
        base.updateHistory (1000.0, 16);
    EXPECT_FLOAT_EQ (base.averageSpeed (300.0, 0.1, stable), 1.0f);
}

TEST (TimecodeDecoderCore, StillnessNeeds100msStoppedAndAtMost500msRunning)
{
    struct Case { double runningMs, stoppedMs; bool still; };
    for (const Case c : { Case { 0, 98, false }, Case { 10, 99, false }, Case { 10, 101, true }, Case { 400, 1000, true } })
    {
        HistoryOnly base;
        base.updateHistory (1000.0, static_cast<int> (c.runningMs * rate / 1000.0));
        base.updateHistory (0.0, static_cast<int> (c.stoppedMs * rate / 1000.0));
        bool stopped = false;
        double stoppedMs = 0.0;
        const bool s = base.stillness (stopped, stoppedMs, 500.0, 1.0) && stoppedMs >= 100.0;
        EXPECT_EQ (s, c.still) << c.stoppedMs;
        EXPECT_TRUE (stopped);
    }
    HistoryOnly running;
    running.updateHistory (1000.0, static_cast<int> (0.499 * rate));
    bool stopped = true;
    double stoppedMs = 0.0;
    EXPECT_TRUE (running.stillness (stopped, stoppedMs, 500.0, 0.0));
    running.updateHistory (1000.0, static_cast<int> (0.002 * rate));
    EXPECT_FALSE (running.stillness (stopped, stoppedMs, 500.0, 0.0));
    EXPECT_FALSE (stopped);
    EXPECT_EQ (stoppedMs, 0.0);
}

TEST (TimecodeDecoderCore, UnstableIsSetBySlowUnsteadySpeedAndClearedBy300msSteady)
{
    TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
    decoder.prepare (rate, 256);
    VinylSignal signal (rate, Motion::constant (1.0, 1.0).thenConstant (0.25, 1.0), {}, 20000.0);
    auto blocks = run (signal, decoder, 1.0);
    EXPECT_FALSE (decoder.isUnstable());
    bool set = false;
    double setAt = 0.0, clearedAt = -1.0;
    for (int block = 0; block < 170; ++block)
    {
        const auto b = run (signal, decoder, 256 / rate).back();
        if (! set && decoder.isUnstable())
        {
            set = true;
            setAt = b.seconds;
        }
        else if (set && ! decoder.isUnstable() && clearedAt < 0.0)
            clearedAt = b.seconds;
    }
    ASSERT_TRUE (set);
    EXPECT_LT (setAt, 1.05);
    ASSERT_GT (clearedAt, 0.0);
    EXPECT_GE (clearedAt - 1.0, 0.3);
    EXPECT_LT (clearedAt - 1.0, 0.5);
}

TEST (TimecodeDecoderCore, RestoreWithANewSpeedFactorRescalesOnlyTheAnchor)
{
    TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
    decoder.prepare (rate, 256);
    std::vector<float> silence (256, 0.0f);
    const float* channels[2] = { silence.data(), silence.data() };
    decoder.setSpeedFactor (2.0);
    decoder.process (channels, 0, 256);

    RelativeTrackingState state;
    state.anchor = 1000.0;
    state.referenceDeckPosition = 5.0;
    state.scale = 2.0;
    state.deckPosition = 7.0;
    state.valid = 1;
    decoder.setSpeedFactor (1.0 / 1.35);
    decoder.restoreRelativeState (state);
    decoder.process (channels, 0, 256);
    const auto& r = decoder.getRelativeState();
    EXPECT_NEAR (r.anchor, 1000.0 / 1.35 / 2.0, 1e-9);
    EXPECT_EQ (r.referenceDeckPosition, 5.0);
    EXPECT_EQ (r.scale, 2.0);
    EXPECT_EQ (r.deckPosition, 7.0);
    EXPECT_EQ (r.valid, 1);
}

TEST (TimecodeDecoderCore, SpecialPredictionPassesThroughUnchanged)
{
    // The CD before its first frame decodes no position: the decoder keeps the prediction.
    TimecodeDecoder decoder (TimecodeDecoder::cdMode);
    decoder.prepare (rate, 256);
    CdSignal signal (rate, Motion::constant (1.0, 1.0), {}, -300.0);
    run (signal, decoder, 0.2);
    EXPECT_GT (decoder.getMsAdvanced(), 4);
    decoder.setPositionOverride (-1001);
    for (const auto& b : run (signal, decoder, 0.1))
    {
        EXPECT_EQ (b.position, -1001);
        EXPECT_EQ (b.special, 1);
    }
}

TEST (TimecodeDecoderCore, SineMediumTurnsWithin1800ms)
{
    TimecodeDecoder decoder (TimecodeDecoder::sineMode);
    decoder.prepare (rate, 256);
    std::vector<float> silence (256, 0.0f);
    const float* channels[2] = { silence.data(), silence.data() };
    decoder.setPositionOverride (-1);
    decoder.process (channels, 0, 256);
    EXPECT_EQ (decoder.getOutputPosition(), 1799);

    SineSignal signal (rate, Motion::constant (1.0, 3.0).thenConstant (-1.0, 3.0));
    int lowest = 5000, highest = -5000, wraps = 0, previous = decoder.getOutputPosition();
    for (const auto& b : run (signal, decoder, 6.0))
    {
        lowest = std::min (lowest, b.position);
        highest = std::max (highest, b.position);
        wraps += std::abs (b.position - previous) > 900 ? 1 : 0;
        previous = b.position;
    }
    EXPECT_GE (lowest, 0);
    EXPECT_LE (highest, 1799);
    EXPECT_GE (wraps, 3);
}

TEST (TimecodeDecoderCore, ProcessAllocatesNothingAndTheBufferFollowsTheBlockSize)
{
    TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
    decoder.prepare (rate, 256);
    const float* first = decoder.getWorkBuffer();
    decoder.prepare (48000.0, 256);
    EXPECT_EQ (decoder.getWorkBuffer(), first);
    EXPECT_EQ (decoder.getCapacity(), 512);
    decoder.prepare (rate, 512);
    EXPECT_EQ (decoder.getCapacity(), 1024);

    for (int mode : { int (TimecodeDecoder::vinylMode), int (TimecodeDecoder::cdMode), int (TimecodeDecoder::sineMode) })
    {
        TimecodeDecoder d (mode);
        d.prepare (rate, 512);
        VinylSignal vinyl (rate, Motion::constant (1.0, 1.0), {}, 10000.0);
        CdSignal cd (rate, Motion::constant (1.0, 1.0), {}, 10000.0);
        TimecodeSignal& signal = mode == TimecodeDecoder::vinylMode ? static_cast<TimecodeSignal&> (vinyl) : cd;
        std::vector<float> l (512 * 100), r (512 * 100);
        signal.render (l.data(), r.data(), 512 * 100);
        zindo::test::ScopedAllocationCounter counter;
        for (int block = 0; block < 100; ++block)
        {
            const float* channels[2] = { l.data(), r.data() };
            d.process (channels, block * 512, 512);
        }
        EXPECT_EQ (counter.count(), 0u) << mode;
    }
}

TEST (TimecodeDecoderCore, NonFiniteInputNeverReachesTheConversions)
{
    for (int mode : { int (TimecodeDecoder::vinylMode), int (TimecodeDecoder::cdMode), int (TimecodeDecoder::sineMode) })
    {
        TimecodeDecoder decoder (mode);
        decoder.prepare (rate, 256);
        std::vector<float> l (256, std::numeric_limits<float>::quiet_NaN()), r (256, std::numeric_limits<float>::infinity());
        const float* channels[2] = { l.data(), r.data() };
        for (int block = 0; block < 20; ++block)
            decoder.process (channels, 0, 256);
        EXPECT_TRUE (std::isfinite (decoder.getSpeed()));
        EXPECT_TRUE (std::isfinite (decoder.getEffectiveSpeed()));
        EXPECT_EQ (decoder.getMsAdvanced(), 0);
    }
}

TEST (TimecodeDecoderCore, StillAfterTheRecordStopsAndSteppedSpeedOutsideTheCode)
{
    TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
    decoder.prepare (rate, 256);
    // Played in the lead-in: no position, so the medium gets the stepped speed.
    VinylSignal signal (rate, Motion::constant (1.0, 1.0).thenLift (2.0), {}, -4000.0);
    auto blocks = run (signal, decoder, 1.0);
    EXPECT_EQ (blocks.back().position, -1000);
    EXPECT_EQ (decoder.getSteppedSpeed(), 2.0);
    EXPECT_FALSE (decoder.isStill());

    // Lifted: still once the envelope has gone and 100 ms have passed without speed.
    blocks = run (signal, decoder, 2.0);
    double stillFrom = -1.0;
    for (size_t i = 0; i < blocks.size(); ++i)
        if (stillFrom < 0.0 && blocks[i].speed == 0.0)
            stillFrom = blocks[i].seconds;
    EXPECT_TRUE (decoder.isStill());
    EXPECT_GE (stillFrom, 1.0);
}

TEST (TimecodeDecoderCore, ProcessReadsFromTheStartFrameAndNoMoreThanPrepared)
{
    VinylSignal signal (rate, Motion::constant (1.0, 1.0), {}, 10000.0);
    const int junk = 100, frames = 256 * 100;
    std::vector<float> l (static_cast<size_t> (junk + frames), 0.7f), r (l.size(), -0.7f);
    signal.render (l.data() + junk, r.data() + junk, frames);

    TimecodeDecoder plain (TimecodeDecoder::vinylMode), offset (TimecodeDecoder::vinylMode);
    plain.prepare (rate, 256);
    offset.prepare (rate, 256);
    for (int b = 0; b < 100; ++b)
    {
        const float* fromZero[2] = { l.data() + junk + 256 * b, r.data() + junk + 256 * b };
        const float* whole[2] = { l.data(), r.data() };
        plain.process (fromZero, 0, 256);
        offset.process (whole, junk + 256 * b, 256);
        ASSERT_EQ (plain.getOutputPosition(), offset.getOutputPosition()) << b;
    }
    EXPECT_NEAR (plain.getOutputPosition(), 10000.0 + 256 * 99 * 1000.0 / rate, 3.0);   // at the last block's start

    const float* whole[2] = { l.data(), r.data() };
    EXPECT_EQ (plain.process (whole, 0, 512), 256);
}

TEST (TimecodeDecoderCore, ModesBuildTheirDecoders)
{
    for (int mode : { 0, 1, 3 })
        EXPECT_NE (TimecodeDecoder (mode).getVinyl(), nullptr) << mode;
    for (int mode : { 2, 4 })
    {
        TimecodeDecoder decoder (mode);
        EXPECT_EQ (decoder.getVinyl(), nullptr);
        EXPECT_NE (dynamic_cast<Vtc6a*> (decoder.getPrimary()), nullptr) << mode;
    }
    // An unknown mode decodes nothing, but still takes its blocks.
    TimecodeDecoder unknown (7);
    EXPECT_EQ (unknown.getPrimary(), nullptr);
    EXPECT_NE (unknown.getAnalysis(), nullptr);
    unknown.prepare (rate, 256);
    std::vector<float> silence (256, 0.0f);
    const float* channels[2] = { silence.data(), silence.data() };
    EXPECT_EQ (unknown.process (channels, 0, 256), 256);
    EXPECT_EQ (unknown.getOutputPosition(), 0);
}
