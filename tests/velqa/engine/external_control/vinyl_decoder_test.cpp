#include "TimecodeRun.h"

#include "velqa/engine/external_control/Vtc4.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velqa;
using namespace velqa::signals;
using zindo::test::measure;
using zindo::test::run;

namespace
{
constexpr double rate = 44100.0;
}

TEST (VinylDecoder, ForwardPlayIsPositiveSpeedInEveryRule)
{
    // The generator's forward carrier makes atan (R / L) grow ...
    VinylSignal signal (rate, Motion::constant (1.0, 0.2), {}, 10000.0);
    std::vector<float> l (64), r (64);
    signal.render (l.data(), r.data(), 64);
    int rising = 0;
    for (int i = 1; i < 64; ++i)
    {
        const double a0 = QuadratureRotation::angle (l[static_cast<size_t> (i - 1)], r[static_cast<size_t> (i - 1)]);
        const double a1 = QuadratureRotation::angle (l[static_cast<size_t> (i)], r[static_cast<size_t> (i)]);
        if ((a0 >= 0) == (a1 >= 0))
            rising += a1 > a0 ? 1 : -1;
    }
    EXPECT_GT (rising, 40);

    // ... which the decoder reads as positive in its phase rule and its crossing count.
    TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
    decoder.prepare (rate, 256);
    VinylSignal again (rate, Motion::constant (1.0, 0.5), {}, 10000.0);
    const auto blocks = run (again, decoder, 0.5);
    EXPECT_GT (decoder.getVinyl()->getPhaseSpeed(), 0.5);
    EXPECT_GT (decoder.getVinyl()->getOutputBlock()[0], 0.9);   // the raw speed of the crossings
    EXPECT_NEAR (blocks.back().speed, 1.0, 0.02);
}

TEST (VinylDecoder, TracksPositionAndSpeedAtNormalSpeed)
{
    TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
    decoder.prepare (rate, 256);
    VinylSignal signal (rate, Motion::constant (1.0, 3.0), {}, 10000.0);
    const auto blocks = run (signal, decoder, 3.0);

    const auto f = measure (blocks, 0.1, 3.0);
    RecordProperty ("mean_error_ms", std::to_string (f.meanError));
    EXPECT_LE (f.meanError, 3.0);
    EXPECT_LE (f.maxError, 80.0);

    // Speed over 100 ms windows.
    for (double from = 0.2; from < 2.8; from += 0.1)
        EXPECT_NEAR (measure (blocks, from, from + 0.1).meanSpeed, 1.0, 0.002) << from;
}

TEST (VinylDecoder, BackwardPlayGivesNegativeSpeedAndFallingPositions)
{
    TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
    decoder.prepare (rate, 256);
    VinylSignal signal (rate, Motion::constant (-1.0, 2.0), {}, 30000.0);
    const auto blocks = run (signal, decoder, 2.0);

    const auto f = measure (blocks, 0.2, 2.0);
    EXPECT_LE (f.meanError, 3.0);
    EXPECT_NEAR (f.meanSpeed, -1.0, 0.005);
    int falling = 0, rising = 0;
    for (size_t i = 1; i < blocks.size(); ++i)
        if (blocks[i].seconds > 0.2)
            (blocks[i].position < blocks[i - 1].position ? falling : rising) += 1;
    EXPECT_EQ (rising, 0);
    EXPECT_GT (falling, 300);
}

namespace
{
/** Renders the next block of a signal into stereo interleaved samples. */
struct Feed
{
    explicit Feed (TimecodeSignal& s, int frames = 256) : signal (s), l (static_cast<size_t> (frames)), r (l), x (2 * l.size()) {}
    const float* next (double* truthMs = nullptr)
    {
        std::vector<Truth> truth (l.size());
        signal.render (l.data(), r.data(), static_cast<int> (l.size()), truth.data());
        for (size_t i = 0; i < l.size(); ++i)
        {
            x[2 * i] = l[i];
            x[2 * i + 1] = r[i];
        }
        if (truthMs != nullptr)
            *truthMs = truth[0].positionMs;
        return x.data();
    }
    int samples() const { return static_cast<int> (x.size()); }
    TimecodeSignal& signal;
    std::vector<float> l, r, x;
};

std::unique_ptr<Vtc4> makeVinyl (double sampleRate = rate)
{
    auto v = std::make_unique<Vtc4>();
    v->init (sampleRate, 2);
    v->setThreshold (0.01f, 0);
    v->setThreshold (0.01f, 1);
    return v;
}
} // namespace

TEST (VinylDecoder, JumpsOnlyWhenThePredictionIsMoreThan80msOff)
{
    // Three decoders see the same signal and predictions; at one decoded block they are handed
    // predictions whose error is the reference decoder's plus 80 and plus 81 ms.
    VinylSignal s0 (rate, Motion::constant (1.0, 2.0), {}, 20000.0), s1 (rate, Motion::constant (1.0, 2.0), {}, 20000.0),
        s2 (rate, Motion::constant (1.0, 2.0), {}, 20000.0);
    Feed f0 (s0), f1 (s1), f2 (s2);
    auto d0 = makeVinyl(), d1 = makeVinyl(), d2 = makeVinyl();
    int out = 0;
    double speed = 0.0;
    bool tested = false;
    for (int block = 0; block < 300 && ! tested; ++block)
    {
        const int predicted = out + static_cast<int> (speed * 1000.0 * 256 / rate + 0.4999);
        int p0 = predicted, p1 = predicted, p2 = predicted;
        const auto* x0 = f0.next();
        const auto* x1 = f1.next();
        const auto* x2 = f2.next();
        if (block > 100)
        {
            // The reference decodes with the true prediction and shows its error; the others
            // get that error moved by 80 and 81 ms (whole ms: within 1 ms of it).
            speed = d0->decode (x0, f0.samples(), p0);
            const double error = d0->getOutputBlock()[4];
            if (error != 0.0 && ! d0->getResync())
            {
                const double base = predicted - error;   // where the decoder puts the signal
                p1 = static_cast<int> (std::floor (base + 80.0));
                p2 = static_cast<int> (std::ceil (base + 81.0));
                d1->decode (x1, f1.samples(), p1);
                d2->decode (x2, f2.samples(), p2);
                EXPECT_LE (d1->getOutputBlock()[4], 80.0);
                EXPECT_FALSE (d1->getResync());
                EXPECT_TRUE (d2->getResync());
                tested = true;
                break;
            }
            d1->decode (x1, f1.samples(), p1);
            d2->decode (x2, f2.samples(), p2);
        }
        else
        {
            speed = d0->decode (x0, f0.samples(), p0);
            d1->decode (x1, f1.samples(), p1);
            d2->decode (x2, f2.samples(), p2);
        }
        out = p0;
    }
    EXPECT_TRUE (tested);
}

TEST (VinylDecoder, LiftInTheSyncZoneHoldsNoPositionFor30Seconds)
{
    zindo::test::ManualClock clock;
    TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
    decoder.setMillisecondClock (clock.clock());
    decoder.prepare (rate, 256);
    VinylSignal signal (rate, Motion::constant (1.0, 1.5).thenLift (60.0), {}, -6000.0);
    auto blocks = run (signal, decoder, 1.5, 256, &clock);
    EXPECT_EQ (blocks.back().position, -1000);
    EXPECT_EQ (decoder.getVinyl()->getState(), Vtc4::syncZone);

    // Lifted: once the signal envelope has fallen (a few tenths of a second) the decoder holds;
    // from then on the clock runs on its own between blocks.
    for (int block = 0; block < 200 && decoder.getVinyl()->getState() != Vtc4::lostInSync; ++block)
        run (signal, decoder, 256 / rate, 256, &clock);
    ASSERT_EQ (decoder.getVinyl()->getState(), Vtc4::lostInSync);
    EXPECT_EQ (decoder.getOutputPosition(), -1000);
    const auto lifted = clock.ms - 6;   // the zone's timer started one block before
    clock.ms = lifted + 29990;
    blocks = run (signal, decoder, 0.05, 256, nullptr);
    EXPECT_EQ (blocks.back().position, -1000);
    clock.ms = lifted + 30010;
    blocks = run (signal, decoder, 0.05, 256, nullptr);
    EXPECT_EQ (blocks.back().position, 0);
    EXPECT_EQ (decoder.getVinyl()->getState(), Vtc4::normal);
}

TEST (VinylDecoder, NeedleDropIntoTheFirst30SecondsReportsTheJumpThenHolds)
{
    zindo::test::ManualClock clock;
    TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
    decoder.setMillisecondClock (clock.clock());
    decoder.prepare (rate, 256);
    VinylSignal signal (rate, Motion::constant (1.0, 1.5).thenDrop (12000.0, 1.0, 1.0), {}, -6000.0);
    const auto blocks = run (signal, decoder, 2.5, 256, &clock);

    int jumps = 0;
    double firstJump = -1, lastHold = -1;
    for (const auto& b : blocks)
    {
        if (b.position == -1003)
        {
            ++jumps;
            firstJump = b.seconds;
            EXPECT_EQ (b.special, 2);
        }
        if (b.position == -1004 && firstJump >= 0)
            lastHold = b.seconds;
    }
    EXPECT_EQ (jumps, 1);
    ASSERT_GE (firstJump, 1.5);
    EXPECT_NEAR (lastHold - firstJump, 0.1, 0.012);
    EXPECT_NEAR (blocks.back().position, blocks.back().truthMs, 3.0);
}

TEST (VinylDecoder, DirectionChangeIsAdoptedAfter22Cycles)
{
    auto vinyl = makeVinyl();
    VinylSignal signal (rate, Motion::constant (1.0, 1.0).thenConstant (-1.0, 1.0), {}, 40000.0);
    Feed feed (signal);
    int position = 0;
    double reversalMs = 0.0;
    int attemptsAtReversal = -1;
    for (int block = 0; block < 340; ++block)
    {
        double truth = 0.0;
        const auto* x = feed.next (&truth);
        vinyl->decode (x, feed.samples(), position);
        if (signal.getElapsedSeconds() < 1.0)
            continue;
        if (attemptsAtReversal < 0 && vinyl->getLastDirection() < 0)
        {
            attemptsAtReversal = vinyl->getAttempts();
            reversalMs = truth;
        }
        else if (attemptsAtReversal >= 0 && vinyl->getAttempts() > attemptsAtReversal)
        {
            // The first attempt in the new direction: 22 cycles (16.9 ms) of signal at least.
            EXPECT_GE (reversalMs - truth, 22.0 / 1.3 - 1.0);
            EXPECT_GE (vinyl->getCyclesSinceDirectionChange(), 22);
            return;
        }
    }
    FAIL() << "no decode after the reversal";
}

TEST (VinylDecoder, SameStretchDecodesAtEveryDeviceRate)
{
    struct Case { double rate; int updatePeriod; int phaseWindow; };
    for (const Case c : { Case { 44100.0, 128, 512 }, Case { 48000.0, 139, 557 }, Case { 88200.0, 256, 1023 }, Case { 96000.0, 278, 1114 } })
    {
        TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
        const int block = c.rate > 50000.0 ? 512 : 256;
        decoder.prepare (c.rate, block);
        EXPECT_EQ (decoder.getVinyl()->getUpdatePeriod(), c.updatePeriod);
        EXPECT_EQ (decoder.getVinyl()->getPhaseWindow(), c.phaseWindow);

        VinylSignal signal (c.rate, Motion::constant (1.0, 1.5).thenConstant (-1.0, 1.5), {}, 50000.0);
        const auto blocks = run (signal, decoder, 3.0, block);
        std::vector<zindo::test::DecodedBlock> ahead;
        for (const auto& b : blocks)
            if (b.seconds < 1.45)
                ahead.push_back (b);
        const auto forward = measure (ahead, 0.2, 1.45);
        EXPECT_LE (forward.meanError, 3.0) << c.rate;
        EXPECT_NEAR (forward.meanSpeed, 1.0, 0.002) << c.rate;
        std::vector<zindo::test::DecodedBlock> back;
        for (const auto& b : blocks)
            if (b.seconds > 1.8)
                back.push_back (b);
        const auto backward = measure (back, 0.0, 10.0);
        EXPECT_LE (backward.meanError, 3.0) << c.rate;
        EXPECT_NEAR (backward.meanSpeed, -1.0, 0.003) << c.rate;
    }
}

TEST (VinylDecoder, SpeedFactorOfTheRotationGivesNormalSpeed)
{
    struct Case { const char* name; double signalSpeed; double factor; double codeSeconds; };
    for (const Case c : { Case { "12-inch at 45 rpm", 1.35, 1.0 / 1.35, 660.0 }, Case { "7-inch at 33 rpm", 1.0 / 1.35, 1.35, 240.0 } })
    {
        TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
        decoder.prepare (rate, 256);
        decoder.setSpeedFactor (c.factor);
        VinylSignal::Options options;
        options.codeSeconds = c.codeSeconds;
        VinylSignal signal (rate, Motion::constant (c.signalSpeed, 2.0), {}, 40000.0, options);
        const auto blocks = run (signal, decoder, 2.0);
        const auto f = measure (blocks, 0.3, 2.0, c.factor);
        EXPECT_NEAR (f.meanSpeed, 1.0, 0.002) << c.name;
        EXPECT_LE (f.meanError, 3.0) << c.name;
    }
}

// What each impairment costs, pinned so that a change that loses quality shows. Figures as
// measured when written (mean and largest error in ms after the first 300 ms, mean speed),
// with some room.
TEST (VinylDecoder, ImpairmentTable)
{
    struct Case
    {
        const char* name;
        Impairments impairments;
        double zeroAmplitude;
        bool wow;
        double maxMeanError, maxError, speedTolerance;
    };
    auto imp = [] (auto f) { Impairments i; f (i); return i; };
    const Case cases[] = {
        { "clean", {}, 0.6, false, 0.5, 1.5, 0.0005 },
        { "bit 0 at 0.75", {}, 0.75, false, 0.5, 1.5, 0.0005 },
        { "level -6 dB", imp ([] (Impairments& i) { i.levelDb = -6; }), 0.6, false, 0.5, 1.5, 0.0005 },
        { "level -30 dB", imp ([] (Impairments& i) { i.levelDb = -30; }), 0.6, false, 0.5, 1.5, 0.0005 },
        { "noise 30 dB", imp ([] (Impairments& i) { i.noiseSnrDb = 30; }), 0.6, false, 0.5, 1.5, 0.0005 },
        { "noise 20 dB", imp ([] (Impairments& i) { i.noiseSnrDb = 20; }), 0.6, false, 0.5, 2.0, 0.0005 },
        { "hum -30 dB", imp ([] (Impairments& i) { i.humDb = -30; }), 0.6, false, 0.5, 1.5, 0.0005 },
        { "rumble 8 Hz", imp ([] (Impairments& i) { i.rumbleDb = -20; }), 0.6, false, 0.5, 1.5, 0.0005 },
        { "dc offset", imp ([] (Impairments& i) { i.dcOffset = 0.05; }), 0.6, false, 0.5, 1.5, 0.0005 },
        { "wow and flutter", {}, 0.6, true, 0.5, 1.5, 0.001 },
        { "crosstalk -25 dB", imp ([] (Impairments& i) { i.crosstalkDb = -25; }), 0.6, false, 0.5, 1.5, 0.0005 },
        { "imbalance 6 dB", imp ([] (Impairments& i) { i.imbalanceDb = 6; }), 0.6, false, 0.5, 1.5, 0.0005 },
        { "imbalance 12 dB", imp ([] (Impairments& i) { i.imbalanceDb = 12; }), 0.6, false, 0.5, 1.5, 0.0005 },
    };

    for (const auto& c : cases)
    {
        TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
        decoder.prepare (rate, 256);
        VinylSignal::Options options;
        options.zeroAmplitude = c.zeroAmplitude;
        auto motion = Motion::constant (1.0, 3.0);
        motion.wowAndFlutter = c.wow;
        VinylSignal signal (rate, motion, c.impairments, 100000.0, options);
        const auto blocks = run (signal, decoder, 3.0);
        const auto f = measure (blocks, 0.3, 3.0);
        RecordProperty (c.name, std::to_string (f.meanError) + " " + std::to_string (f.maxError) + " " + std::to_string (f.meanSpeed));
        EXPECT_LE (f.meanError, c.maxMeanError) << c.name;
        EXPECT_LE (f.maxError, c.maxError) << c.name;
        EXPECT_NEAR (f.meanSpeed, 1.0, c.speedTolerance) << c.name;
    }
}

// The channel faults a wrong cable gives: what the decoder makes of them, pinned.
TEST (VinylDecoder, ChannelFaults)
{
    auto decode = [] (Impairments i)
    {
        TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
        decoder.prepare (rate, 256);
        VinylSignal signal (rate, Motion::constant (1.0, 2.0), i, 100000.0);
        return measure (run (signal, decoder, 2.0), 0.5, 2.0);
    };
    Impairments swapped;
    swapped.swapChannels = true;
    EXPECT_NEAR (decode (swapped).meanSpeed, -1.0, 0.05);   // swapped channels play backwards
    Impairments inverted;
    inverted.invertPolarity = true;
    EXPECT_NEAR (decode (inverted).meanSpeed, 1.0, 0.01);
    Impairments missing;
    missing.rightMissing = true;
    EXPECT_LT (std::abs (decode (missing).meanSpeed), 1.5);
}

TEST (VinylDecoder, LiftOrQuietSignalStopsAndHoldsThePosition)
{
    TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
    decoder.prepare (rate, 256);
    VinylSignal signal (rate, Motion::constant (1.0, 1.0).thenLift (1.0).thenDrop (25000.0, 1.0, 1.0), {}, 20000.0);
    const auto blocks = run (signal, decoder, 3.0);
    const auto held = blocks[static_cast<size_t> (1.9 * rate / 256)];
    EXPECT_EQ (held.speed, 0.0);
    EXPECT_NEAR (held.position, 21000.0, 10.0);
    EXPECT_NEAR (blocks.back().position, blocks.back().truthMs, 3.0);
    EXPECT_NEAR (blocks.back().speed, 1.0, 0.01);

    // Below the threshold (0.01 is -40 dB) the record counts as lifted.
    Impairments quiet;
    quiet.levelDb = -50.0;
    TimecodeDecoder other (TimecodeDecoder::vinylMode);
    other.prepare (rate, 256);
    VinylSignal faint (rate, Motion::constant (1.0, 1.0), quiet, 20000.0);
    for (const auto& b : run (faint, other, 1.0))
    {
        EXPECT_EQ (b.speed, 0.0);
        EXPECT_EQ (b.position, 0);
    }
}

TEST (VinylDecoder, CyclesAndMsConvertWithTheSpeedFactor)
{
    Vtc4 vinyl;
    vinyl.init (rate, 2);
    EXPECT_EQ (vinyl.cyclesToMs (1300.0), 1000);
    EXPECT_EQ (vinyl.msToCycles (1000.0), 1300);
    vinyl.setSpeedFactor (1.35);
    EXPECT_EQ (vinyl.cyclesToMs (1300.0), 1350);
    EXPECT_EQ (vinyl.msToCycles (1350.0), 1300);
    vinyl.setSpeedFactor (0.0);
    EXPECT_EQ (vinyl.msToCycles (1000.0), 0);
}

TEST (VinylDecoder, RelativeModeMovesTheDeckBackOntoTheRecord)
{
    TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
    decoder.prepare (rate, 256);
    VinylSignal signal (rate, Motion::constant (1.0, 2.0), {}, 20000.0);
    auto blocks = run (signal, decoder, 1.0);

    // The deck is 300 ms ahead of where the record has taken it since the anchor.
    decoder.setRelativeMode (true, true);
    RelativeTrackingState state;
    state.anchor = 0.0;
    state.referenceDeckPosition = 0.0;
    state.scale = 1.0;
    state.deckPosition = blocks.back().position + 300.0;
    state.valid = 1;
    bool moved = false;
    for (int block = 0; block < 40 && ! moved; ++block)
    {
        decoder.restoreRelativeState (state);
        const auto b = run (signal, decoder, 256 / rate).back();
        if (decoder.getRelativeState().deckPosition != state.deckPosition)
        {
            moved = true;
            EXPECT_TRUE (decoder.isResynced());
            EXPECT_NEAR (decoder.getRelativeState().deckPosition, b.truthMs, 10.0);
        }
        state.deckPosition += 256 * 1000.0 / rate;
    }
    EXPECT_TRUE (moved);
}

#include "velqa/engine/external_control/VinylPositionCode.h"

#include <bit>

TEST (VinylDecoder, NineteenOnesNeverEndTheSyncZone)
{
    // The lead-in holds 20-bit windows of 19 ones, and some of them are windows of the code.
    VinylSignal probe (rate, Motion::constant (1.0, 1.0), {}, 0.0);
    const auto& code = VinylPositionCode::get();
    int nineteen = 0, inCode = 0;
    for (std::int64_t start = -6000; start < -20; ++start)
    {
        std::uint32_t w = 0;
        for (int k = 0; k < 20; ++k)
            w |= static_cast<std::uint32_t> (probe.bitOfCycle (start + k)) << k;
        if (std::popcount (w) == 19)
        {
            ++nineteen;
            inCode += code.lookup (w) >= 0 ? 1 : 0;
        }
    }
    EXPECT_GT (nineteen, 100);
    EXPECT_GT (inCode, 0);

    // Played for 4 s, the lead-in never yields a position.
    TimecodeDecoder decoder (TimecodeDecoder::vinylMode);
    decoder.prepare (rate, 256);
    VinylSignal signal (rate, Motion::constant (1.0, 4.0), {}, -4500.0);
    const auto blocks = run (signal, decoder, 4.0);
    bool entered = false;
    for (const auto& b : blocks)
    {
        if (b.position == -1000)
            entered = true;
        else if (entered)
            ADD_FAILURE() << "left the sync zone at " << b.seconds << " s with " << b.position;
    }
    EXPECT_TRUE (entered);
    EXPECT_EQ (decoder.getVinyl()->getState(), Vtc4::syncZone);
}
