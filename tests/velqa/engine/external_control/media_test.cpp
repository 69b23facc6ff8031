#include "support/AllocationCounter.h"
#include "velqa/engine/external_control/ControlMedia.h"
#include "velqa/engine/external_control/TimecodeMediaDecoder.h"
#include "velqa/engine/external_control/signals/TimecodeSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <string>

using namespace velqa;
using namespace velqa::signals;

namespace
{
constexpr double rate = 44100.0;

/** Renders a generator into device blocks and hands each to the medium; the callback sees the
    records of every block. */
void feed (ControlMedia& medium, TimecodeSignal& signal, double seconds, int block,
           const std::function<void (const std::vector<MediumRecord>&)>& each = {})
{
    juce::AudioBuffer<float> buffer (2, block);
    const auto total = static_cast<std::int64_t> (seconds * signal.getSampleRate());
    for (std::int64_t done = 0; done < total; done += block)
    {
        buffer.clear();
        signal.render (buffer.getWritePointer (0), buffer.getWritePointer (1), block);
        const auto& records = medium.processInput (buffer);
        if (each)
            each (records);
    }
}

/** Waits while the medium's analysis thread holds a capture: the blocks here come faster than
    a device gives them, so a test that expects the result lets the analysis end first, as the
    time between two device blocks does. */
void settle (const ControlMedia& medium)
{
    for (int i = 0; i < 5000 && medium.isAnalysing(); ++i)
        juce::Thread::sleep (1);
}

double rms (const float* x, int n)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        s += static_cast<double> (x[i]) * x[i];
    return std::sqrt (s / n);
}
} // namespace

//==============================================================================
TEST (ControlMedia, SubBlocksAreNearFiftyMillisecondsAndCappedByTheBlock)
{
    struct Case { double rate; int block; int expected; };
    for (const auto& c : { Case { 44100, 8192, 2048 }, Case { 48000, 8192, 2048 }, Case { 88200, 8192, 4096 },
                           Case { 96000, 8192, 4096 }, Case { 44100, 512, 512 }, Case { 96000, 3000, 3000 } })
        EXPECT_EQ (ControlMedia::subBlockSizeFor (c.rate, c.block), c.expected) << c.rate << " " << c.block;

    for (double r : { 44100.0, 48000.0, 88200.0, 96000.0 })
    {
        BrelvoxControlVinyl medium;
        medium.prepare (r, 512);
        EXPECT_EQ (medium.getCaptureLength(), static_cast<int> (std::ceil (r * 2.0))) << r;
    }

    BrelvoxControlVinyl medium;
    medium.prepare (rate, 512);
    VinylSignal signal (rate, Motion::constant (1.0, 1.0), {}, 20000.0);
    int blocks = 0;
    feed (medium, signal, 0.5, 512, [&] (const auto& records) {
        ++blocks;
        ASSERT_EQ (records.size(), 1u);
        EXPECT_EQ (records[0].frames, 512);
    });
    EXPECT_GT (blocks, 10);

    // A long block is cut: 5000 frames at 44.1 kHz are 2048, 2048 and 904.
    BrelvoxControlVinyl longer;
    longer.prepare (rate, 5000);
    juce::AudioBuffer<float> buffer (2, 5000);
    buffer.clear();
    const auto& records = longer.processInput (buffer);
    ASSERT_EQ (records.size(), 3u);
    EXPECT_EQ (records[2].frames, 904);
}

TEST (ControlMedia, NamesLengthsAndErrorTexts)
{
    for (int kind = 0; kind < 4; ++kind)
        ASSERT_NE (createControlMedia (kind), nullptr);
    EXPECT_EQ (createControlMedia (4), nullptr);
    EXPECT_EQ (createControlMedia (2)->displayName(), "7\" Brelvox Vinyl Timecode");
    EXPECT_EQ (createControlMedia (3)->displayName(), "Sinus 3kHz");
    EXPECT_DOUBLE_EQ (createControlMedia (1)->lengthMs(), 1440852.65);

    BrelvoxControlVinyl vinyl;
    EXPECT_DOUBLE_EQ (vinyl.lengthMs(), 660000.0);
    vinyl.setRotation (1);
    EXPECT_NEAR (vinyl.lengthMs(), 660000.0 * 33.333333333 / 45.0, 0.01);

    EXPECT_EQ (vinyl.errorText (-2), "No input signal.\nPlease check the deck is connected and playing.");
    EXPECT_EQ (vinyl.errorText (-7), "");
    EXPECT_EQ (vinyl.errorText (0), "");
}

//==============================================================================
TEST (TimecodeInputChain, GainIsKeptInWholeDecibels)
{
    TimecodeInputChain chain;
    chain.setGain (2.5);
    EXPECT_EQ (chain.getGainDb(), 7);
    EXPECT_FLOAT_EQ (chain.getGain(), static_cast<float> (std::pow (10.0, 7.0 / 20.0)));

    chain.setGain (0.0);
    EXPECT_EQ (chain.getGain(), 0.0f);
    EXPECT_EQ (chain.getGainDb(), TimecodeInputChain::lowestGainDb);

    chain.setGain (5000.0);
    EXPECT_EQ (chain.getGainDb(), 60);
    chain.setGain (std::pow (10.0, 6.0 / 20.0));
    EXPECT_EQ (chain.getGainDb(), 6);
}

TEST (TimecodeInputChain, BalanceGains)
{
    struct Case { float balance, left, right; };
    for (const auto& c : { Case { 0.5f, 1, 1 }, Case { 0.25f, 1, 0.5f }, Case { 0.75f, 0.5f, 1 }, Case { 0, 1, 0 },
                           Case { 1, 0, 1 } })
    {
        float l = -1, r = -1;
        TimecodeInputChain::balanceGains (c.balance, l, r);
        EXPECT_FLOAT_EQ (l, c.left) << c.balance;
        EXPECT_FLOAT_EQ (r, c.right) << c.balance;
    }
}

TEST (TimecodeInputChain, RunsSwapGainBalanceAndPolarityInThatOrder)
{
    TimecodeInputChain chain;
    chain.designFilters (rate);
    chain.setStereoInverted (true);
    chain.setGain (2.0);             // 6 dB
    chain.setBalance (0.25f);        // right at half
    chain.setPhaseInverted (true);
    const float g = static_cast<float> (std::pow (10.0, 6.0 / 20.0));

    juce::AudioBuffer<float> block (2, 64);
    for (int pass = 0; pass < 2; ++pass)   // the first block ramps the balance
    {
        juce::FloatVectorOperations::fill (block.getWritePointer (0), 1.0f, 64);
        juce::FloatVectorOperations::fill (block.getWritePointer (1), 0.25f, 64);
        chain.process (block);
    }
    // Swapped (0.25, 1), gained, the right halved, negated.
    EXPECT_NEAR (block.getSample (0, 10), -0.25f * g, 1e-5);
    EXPECT_NEAR (block.getSample (1, 10), -1.0f * g * 0.5f, 1e-5);

    // A gain of 0 silences without fault.
    chain.setGain (0.0);
    chain.process (block);
    EXPECT_EQ (block.getMagnitude (0, 64), 0.0f);
}

TEST (TimecodeInputChain, FiltersSitAtTheirFrequencies)
{
    struct Case { double hz; double lowestDb, highestDb; };
    // Third-order Butterworth: -3 dB at 100 Hz and 15 kHz, flat in between, steep outside.
    for (const auto& c : { Case { 100, -3.6, -2.4 }, Case { 1000, -0.3, 0.1 }, Case { 15000, -3.6, -2.4 },
                           Case { 25, -40, -30 } })
    {
        TimecodeInputChain chain;
        chain.designFilters (rate);
        chain.setFiltersOn (true);
        const int n = 44100;
        juce::AudioBuffer<float> block (2, n);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, i, static_cast<float> (0.5 * std::sin (2 * juce::MathConstants<double>::pi * c.hz * i / rate)));
        chain.process (block);
        const double db = 20.0 * std::log10 (rms (block.getReadPointer (0) + n / 2, n / 2) / (0.5 / std::sqrt (2.0)));
        EXPECT_GE (db, c.lowestDb) << c.hz;
        EXPECT_LE (db, c.highestDb) << c.hz;
    }
}

//==============================================================================
namespace
{
struct CalibrationCase
{
    const char* name;
    int kind;
    std::function<void (juce::AudioBuffer<float>&)> make;
    int expectedCode;
};

/** Runs a requested calibration over a capture and returns the medium after it. */
std::unique_ptr<ControlMedia> calibrateOn (int kind, juce::AudioBuffer<float>& capture)
{
    auto medium = createControlMedia (kind);
    medium->prepare (rate, 512);
    medium->requestCalibration();
    juce::AudioBuffer<float> block (2, 512);
    for (int start = 0; ! medium->isCalibrationFinished(); start += 512)
    {
        block.clear();
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, capture, ch, start % capture.getNumSamples(),
                            std::min (512, capture.getNumSamples() - start % capture.getNumSamples()));
        medium->processInput (block);
        settle (*medium);
        if (start > 10 * capture.getNumSamples())
            break;
    }
    return medium;
}

juce::AudioBuffer<float> vinylCapture (double speed, Impairments impairments = {})
{
    VinylSignal signal (rate, Motion::constant (speed, 3.0), impairments, 60000.0);
    juce::AudioBuffer<float> capture (2, static_cast<int> (rate * 2.5));
    signal.render (capture.getWritePointer (0), capture.getWritePointer (1), capture.getNumSamples());
    return capture;
}

float dbToGain (double db) { return static_cast<float> (std::pow (10.0, db / 20.0)); }
} // namespace

TEST (ControlMedia, CalibrationDiagnostics)
{
    // Each channel scaled to a level as the analysis measures it: 20 log10 (2 x mean |x|), the
    // mean taken over the samples of both channels.
    auto levels = [] (double leftDb, double rightDb) {
        return [=] (juce::AudioBuffer<float>& b) {
            const int captured = static_cast<int> (std::ceil (rate * 2.0));
            for (int ch = 0; ch < 2; ++ch)
            {
                double sum = 0.0;
                for (int i = 0; i < captured; ++i)
                    sum += std::abs (b.getSample (ch, i));
                const double level = 20.0 * std::log10 (2.0 * sum / (2.0 * captured));
                b.applyGain (ch, 0, b.getNumSamples(), dbToGain ((ch == 0 ? leftDb : rightDb) - level));
            }
        };
    };
    const std::vector<CalibrationCase> cases = {
        { "silent start", 0, [] (auto& b) { for (int ch = 0; ch < 2; ++ch) b.clear (ch, 0, 10); }, -1 },
        { "left missing", 0, levels (-66, -20), -3 },
        { "both missing", 0, levels (-66, -70), -2 },
        { "right far below", 0, levels (-20, -51), -4 },
        { "left far below", 0, levels (-51, -20), -3 },
        { "unbalanced", 0, levels (-3, -23), -5 },
        { "fine", 0, [] (auto&) {}, 0 },
    };
    for (const auto& c : cases)
    {
        auto capture = vinylCapture (1.0);
        c.make (capture);
        auto medium = calibrateOn (c.kind, capture);
        ASSERT_TRUE (medium->isCalibrationFinished()) << c.name;
        EXPECT_EQ (medium->getCalibrationError(), c.expectedCode) << c.name;
    }

    // Speed: 1.5 % fast fails, 0.9 % passes.
    {
        auto capture = vinylCapture (1.015);
        auto medium = calibrateOn (0, capture);
        EXPECT_EQ (medium->getCalibrationError(), -6);
        EXPECT_EQ (medium->errorText (-6), "The deck playing speed is not 1 (i.e. pitch 0).\nPlease reset it and retry.");
        // On failure the chain is unchanged.
        EXPECT_EQ (medium->getInputChain().getGain(), 1.0f);
        EXPECT_EQ (medium->getInputChain().getBalance(), 0.5f);
    }
    {
        auto capture = vinylCapture (1.009);
        EXPECT_EQ (calibrateOn (0, capture)->getCalibrationError(), 0);
    }

    EXPECT_EQ (BrelvoxControlVinyl().errorText (-3), "No input signal on the LEFT channel.\nPlease check the connections.");
    EXPECT_EQ (BrelvoxControlVinyl().errorText (-4), "No input signal on the RIGHT channel.\nPlease check the connections.");
    EXPECT_EQ (BrelvoxControlVinyl().errorText (-5), "The stereo input signal is abnormally unbalanced.\nPlease check the connections.");
}

namespace
{
/** A medium whose analysis takes 30 ms and notes its thread, and whose every block gives one
    record. */
struct SlowAnalysisMedium final : ControlMedia
{
    ~SlowAnalysisMedium() override { stopAnalysis(); }
    int kind() const override { return 9; }
    const juce::String& displayName() const override { return name; }
    double lengthMs() const override { return 1000.0; }
    bool isVinyl() const override { return false; }
    void prepareDecoder (double, int) override {}
    double processBlock (const juce::AudioBuffer<float>&, std::vector<MediumRecord>& out) override
    {
        out.push_back (MediumRecord {});
        return 1.0;
    }
    void calibrate (const CalibrationBuffer& c, CalibrationResult& result) override
    {
        analysisThread = std::this_thread::get_id();
        juce::Thread::sleep (30);
        result.gain = c.getMagnitude (0, 0, c.getNumSamples()) * static_cast<float> (std::pow (10.0, 6.5 / 20.0));
        result.errorCode = 0;
    }
    juce::String name { "slow" };
    std::thread::id analysisThread;
};
} // namespace

// The block that completes the capture hands it over and returns; the analysis runs on another
// thread while the following blocks are conditioned but not decoded, and its result is taken
// at the first block after it ended. A request switched off meanwhile takes nothing.
TEST (ControlMedia, TheCalibrationIsAnalysedOffTheAudioThreadAndTakenBackAtABlock)
{
    for (const bool switchedOff : { false, true })
    {
        SlowAnalysisMedium medium;
        medium.prepare (rate, 512);
        medium.requestCalibration();
        juce::AudioBuffer<float> block (2, 512);
        // The medium conditions its input in place: every block is made anew. The capture's
        // peak is 1, so the gain comes back as +6 dB.
        const auto fresh = [&]() -> juce::AudioBuffer<float>& {
            block.clear();
            block.setSample (0, 0, 1.0f);
            return block;
        };

        int blocks = 0;
        while (blocks < 1000)
        {
            const auto records = medium.processInput (fresh()).size();
            ++blocks;
            if (medium.isAnalysing())
            {
                EXPECT_EQ (records, 0u) << "the block that hands the capture over";
                break;
            }
            ASSERT_EQ (records, 1u);
        }
        ASSERT_TRUE (medium.isAnalysing());
        EXPECT_EQ (blocks, (medium.getCaptureLength() + 511) / 512);

        EXPECT_TRUE (medium.processInput (fresh()).empty()) << "the decoder is the analysis's";
        EXPECT_TRUE (medium.isCalibrating());
        if (switchedOff)
            medium.requestCalibration (false);

        settle (medium);
        EXPECT_NE (medium.analysisThread, std::this_thread::get_id());
        EXPECT_EQ (medium.processInput (fresh()).size(), 1u);
        EXPECT_EQ (medium.isCalibrationFinished(), ! switchedOff) << switchedOff;
        EXPECT_FALSE (medium.isCalibrating());
        EXPECT_EQ (medium.getInputChain().getGainDb(), switchedOff ? 0 : 6);
        medium.processInput (fresh());
        EXPECT_FALSE (medium.isCalibrationFinished()) << "said for one block";
    }
}

TEST (ControlMedia, CalibrationFindsSwappedCablesAndInvertedPolarity)
{
    {
        auto capture = vinylCapture (1.0);
        auto medium = calibrateOn (0, capture);
        ASSERT_EQ (medium->getCalibrationError(), 0);
        EXPECT_FALSE (medium->getInputChain().isStereoInverted());
        EXPECT_FALSE (medium->getInputChain().isPhaseInverted());
        EXPECT_GT (medium->getInputChain().getGain(), 0.0f);
    }
    {
        Impairments swapped;
        swapped.swapChannels = true;
        auto capture = vinylCapture (1.0, swapped);
        auto medium = calibrateOn (0, capture);
        ASSERT_EQ (medium->getCalibrationError(), 0);
        EXPECT_TRUE (medium->getInputChain().isStereoInverted());
    }
    {
        Impairments inverted;
        inverted.invertPolarity = true;
        auto capture = vinylCapture (1.0, inverted);
        auto medium = calibrateOn (0, capture);
        ASSERT_EQ (medium->getCalibrationError(), 0);
        EXPECT_TRUE (medium->getInputChain().isPhaseInverted());
    }
    {
        // The sine has no polarity to find.
        SineSignal signal (rate, Motion::constant (1.0, 3.0), [] { Impairments i; i.invertPolarity = true; return i; }());
        juce::AudioBuffer<float> capture (2, static_cast<int> (rate * 2.5));
        signal.render (capture.getWritePointer (0), capture.getWritePointer (1), capture.getNumSamples());
        auto medium = calibrateOn (3, capture);
        EXPECT_EQ (medium->getCalibrationError(), 0);
        EXPECT_FALSE (medium->getInputChain().isPhaseInverted());
    }
}

//==============================================================================
TEST (ControlMedia, RecordStatesFromGeneratedSignals)
{
    // Lead-in with signal: state 1.
    {
        BrelvoxControlVinyl medium;
        medium.prepare (rate, 512);
        VinylSignal signal (rate, Motion::constant (1.0, 2.0), {}, 1000.0);
        int leadIn = 0, total = 0;
        feed (medium, signal, 2.0, 512, [&] (const auto& records) {
            for (const auto& r : records)
                leadIn += r.state == 1, ++total;
        });
        EXPECT_GT (leadIn, total / 2);
    }
    // Within 5000 ms of the end: state 2.
    {
        BrelvoxControlVinyl medium;
        medium.prepare (rate, 512);
        VinylSignal signal (rate, Motion::constant (1.0, 2.0), {}, 660000.0 - 3000.0);
        int nearEnd = 0;
        feed (medium, signal, 2.0, 512, [&] (const auto& records) {
            for (const auto& r : records)
                nearEnd += r.state == 2;
        });
        EXPECT_GT (nearEnd, 10);
    }
    // The sine never reports state 2 and has no lead-in.
    {
        BrelvoxControlSinus3kHz medium;
        medium.prepare (rate, 512);
        SineSignal signal (rate, Motion::constant (1.0, 3.0));
        int bad = 0;
        feed (medium, signal, 3.0, 512, [&] (const auto& records) {
            for (const auto& r : records)
                bad += r.state == 2 || r.state == 1 || r.state == 3;
        });
        EXPECT_EQ (bad, 0);
    }
}

TEST (ControlMedia, RecordsBecomeDeckSegments)
{
    struct Case { int state; bool still, unstable, resynced, noPosition; int segmentState; bool jump; };
    for (const auto& c : { Case { 0, false, false, false, false, 1, false }, Case { 1, false, false, false, false, 1, false },
                           Case { 2, false, false, false, false, 2, false }, Case { 3, false, false, false, false, 1, true },
                           Case { 4, false, false, false, false, 4, false }, Case { 5, true, false, false, false, 5, false },
                           Case { 0, true, false, false, false, 3, false }, Case { 0, false, true, true, true, 1, true } })
    {
        MediumRecord r;
        r.state = c.state;
        r.still = c.still;
        r.unstable = c.unstable;
        r.resynced = c.resynced;
        r.noPosition = c.noPosition;
        r.speed = 1.25;
        r.position = 1234.0;
        r.frames = 512;
        r.effectiveSpeed = 1.2;
        const auto s = toExternalControlSegment (r);
        EXPECT_EQ (s.state, c.segmentState) << c.state;
        EXPECT_EQ (s.jump, c.jump) << c.state;
        EXPECT_EQ (s.scratching, c.unstable);
        EXPECT_EQ (s.interrupted, c.noPosition);
        EXPECT_EQ (s.speed, 1.25);
        EXPECT_EQ (s.positionMs, 1234.0);
        EXPECT_EQ (s.sampleCount, 512);
        EXPECT_EQ (s.secondSpeed, 1.2);
    }
}

TEST (ControlMedia, ProcessInputAllocatesNothingOncePrepared)
{
    for (int kind = 0; kind < 4; ++kind)
    {
        auto medium = createControlMedia (kind);
        medium->prepare (rate, 512);
        medium->getInputChain().setFiltersOn (true);
        medium->requestCalibration();
        VinylSignal signal (rate, Motion::constant (1.0, 3.0), {}, 20000.0);
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        medium->processInput (block);   // a first block outside the count
        zindo::test::ScopedAllocationCounter counter;
        for (int i = 0; i < 250; ++i)   // beyond the two seconds of calibration
        {
            signal.render (block.getWritePointer (0), block.getWritePointer (1), 512);
            medium->processInput (block);
            settle (*medium);
        }
        EXPECT_EQ (counter.count(), 0u) << kind;
        EXPECT_FALSE (medium->isCalibrating());
    }
}

namespace
{
/** The states of every record, in order, with runs folded: "0x12 4x3". */
std::vector<std::pair<int, int>> stateRuns (ControlMedia& medium, TimecodeSignal& signal, double seconds)
{
    std::vector<std::pair<int, int>> runs;
    feed (medium, signal, seconds, 512, [&] (const auto& records) {
        for (const auto& r : records)
        {
            if (runs.empty() || runs.back().first != r.state)
                runs.push_back ({ r.state, 0 });
            ++runs.back().second;
        }
    });
    return runs;
}

std::string describe (const std::vector<std::pair<int, int>>& runs)
{
    std::string s;
    for (const auto& [state, count] : runs)
        s += std::to_string (state) + "x" + std::to_string (count) + " ";
    return s;
}
} // namespace

TEST (ControlMedia, LeavingTheMedium)
{
    // Beyond the vinyl's length plus a turn: position M, state 4.
    {
        BrelvoxControlVinyl medium;
        medium.prepare (rate, 512);
        VinylSignal signal (rate, Motion::constant (1.0, 3.0), {}, 660000.0 - 1000.0);
        const auto runs = stateRuns (medium, signal, 3.0);
        ASSERT_FALSE (runs.empty());
        EXPECT_EQ (runs.back().first, 4) << describe (runs);
        EXPECT_EQ (medium.getLastRecord().position, 660000.0 + 1800.0);
    }
    // A CD needle dropped back to the start while playing: state 3 once.
    {
        BrelvoxControlCd medium;
        medium.prepare (rate, 512);
        CdSignal signal (rate, Motion::constant (1.0, 1.0).thenDrop (1000.0, 1.0, 1.0), {}, 30000.0);
        const auto runs = stateRuns (medium, signal, 2.0);
        int drops = 0;
        for (const auto& run : runs)
            drops += run.first == 3 ? run.second : 0;
        EXPECT_EQ (drops, 1) << describe (runs);
        ASSERT_GE (runs.size(), 3u);
        EXPECT_EQ (runs.back().first, 1) << describe (runs);   // back in the lead-in with signal
    }
}

//==============================================================================
TEST (TimecodeMediaDecoder, CarriesTheMediumThroughTheEngineSeam)
{
    auto seam = createTimecodeMediaDecoder (0);
    ASSERT_NE (seam, nullptr);
    EXPECT_EQ (createTimecodeMediaDecoder (4), nullptr);
    EXPECT_EQ (seam->getKind(), 0);
    EXPECT_EQ (seam->getRateDivisor(), 1);
    seam->prepare (rate, 4096);

    VinylSignal signal (rate, Motion::constant (1.0, 5.0), {}, 657000.0);
    juce::AudioBuffer<float> block (2, 4096);
    TimecodeFrames frames;
    bool sawEnd = false;
    for (int i = 0; i < 20; ++i)
    {
        signal.render (block.getWritePointer (0), block.getWritePointer (1), 4096);
        const float before = block.getSample (0, 100);
        frames.clear();
        seam->decode (block, frames);
        EXPECT_EQ (block.getSample (0, 100), before);   // the device's block is left alone
        ASSERT_EQ (frames.size(), 2);                    // two sub-blocks of 2048
        sawEnd = sawEnd || frames[1].kind == 2;
    }
    EXPECT_TRUE (sawEnd);
    EXPECT_GT (seam->getPosition(), 650000.0);
    EXPECT_NEAR (seam->getSpeed(), 1.0, 0.05);

    // A calibration request over silence finishes after two seconds with its diagnostic.
    seam->requestCalibration();
    bool finished = false;
    block.clear();
    for (int i = 0; i < 40 && ! finished; ++i)
    {
        frames.clear();
        seam->decode (block, frames);
        settle (static_cast<TimecodeMediaDecoder&> (*seam).getMedium());
        finished = seam->isCalibrationFinished();
    }
    ASSERT_TRUE (finished);
    EXPECT_STREQ (seam->getDiagnostics(), "No input signal.\nPlease check the deck is connected and playing.");
}

// The relative tracking state goes through the seam as the engine's opaque block: a restored
// block reaches the medium at the next decode, and what the medium tracks comes back.
TEST (TimecodeMediaDecoder, CarriesTheRelativeStateBothWays)
{
    auto seam = createTimecodeMediaDecoder (0);
    seam->prepare (rate, 2048);
    seam->setDeckMode (1, 0);   // relative, the phase lock off: the deck's fields stay as given
    VinylSignal signal (rate, Motion::constant (1.0, 4.0), {}, 30000.0);
    juce::AudioBuffer<float> block (2, 2048);
    TimecodeFrames frames;
    auto decodeFor = [&] (double seconds)
    {
        for (int i = 0; i < static_cast<int> (seconds * rate / 2048); ++i)
        {
            signal.render (block.getWritePointer (0), block.getWritePointer (1), 2048);
            frames.clear();
            seam->decode (block, frames);
        }
    };
    decodeFor (1.0);
    EXPECT_EQ (seam->getState().readDouble (TimecodeState::scaleAt), 1.0);

    TimecodeState carried = TimecodeState::getDefault();
    carried.writeDouble (TimecodeState::anchorAt, 4321.0);
    carried.writeDouble (TimecodeState::referenceAt, 250.0);
    carried.writeDouble (TimecodeState::scaleAt, 1.5);
    carried.writeDouble (TimecodeState::deckPositionAt, 250.0);
    carried.bytes[TimecodeState::validAt] = 1;
    seam->restoreState (carried);
    decodeFor (0.1);

    EXPECT_FALSE (seam->isStateRestored()) << "the decode took it";
    auto& medium = static_cast<TimecodeMediaDecoder&> (*seam).getMedium();
    EXPECT_EQ (medium.getRelativeState().anchor, 4321.0);
    EXPECT_EQ (medium.getRelativeState().scale, 1.5);
    EXPECT_EQ (medium.getRelativeState().valid, 1);
    EXPECT_EQ (seam->getState(), carried) << "a steady record leaves the anchor where it was";
}

// What the engine stores in the seam reaches the medium before each block; a calibration
// request gives one calibration, whose settings come back into the seam only when it succeeds.
TEST (TimecodeMediaDecoder, HandsTheEngineSettingsToTheMediumAndTakesACalibrationBack)
{
    auto seam = createTimecodeMediaDecoder (0);
    auto& medium = static_cast<TimecodeMediaDecoder&> (*seam).getMedium();
    seam->setRpm (45);
    seam->setThreshold (0.05);
    seam->setDeckMode (1, 1);
    seam->setLeadIn (1200.0);
    seam->setGain (2.5);
    seam->setBalance (0.25f);
    seam->setLrInverted (true);
    seam->setPhaseInverted (true);
    seam->prepare (rate, 2048);
    EXPECT_EQ (medium.getRotation(), 1);
    EXPECT_EQ (medium.getSignalThreshold(), 0.05);
    EXPECT_TRUE (medium.isRelativeMode());
    EXPECT_TRUE (medium.isRelativePhaseLocked());
    EXPECT_EQ (medium.getLeadIn(), 5000.0) << "never less than 5000 ms";
    EXPECT_EQ (medium.getInputChain().getGainDb(), 7);
    EXPECT_EQ (medium.getInputChain().getBalance(), 0.25f);
    EXPECT_TRUE (medium.getInputChain().isStereoInverted());
    EXPECT_TRUE (medium.getInputChain().isPhaseInverted());

    juce::AudioBuffer<float> block (2, 2048);
    TimecodeFrames frames;
    int finished = 0;
    auto decodeFor = [&] (TimecodeSignal* signal, double seconds)
    {
        for (int i = 0; i < static_cast<int> (seconds * rate / 2048); ++i)
        {
            block.clear();
            if (signal != nullptr)
                signal->render (block.getWritePointer (0), block.getWritePointer (1), 2048);
            frames.clear();
            seam->decode (block, frames);
            settle (medium);
            finished += seam->isCalibrationFinished() ? 1 : 0;
        }
    };

    seam->setRpm (0);
    seam->setDeckMode (0, 0);
    seam->setLeadIn (8000.0);
    seam->setLrInverted (false);
    seam->setPhaseInverted (false);
    seam->setBalance (0.5f);
    seam->requestCalibration();
    decodeFor (nullptr, 6.0);
    EXPECT_EQ (medium.getRotation(), 0);
    EXPECT_FALSE (medium.isRelativeMode());
    EXPECT_FALSE (medium.isRelativePhaseLocked());
    EXPECT_EQ (medium.getLeadIn(), 8000.0);
    EXPECT_EQ (finished, 1) << "one request, one calibration";
    EXPECT_STREQ (seam->getDiagnostics(), "No input signal.\nPlease check the deck is connected and playing.");
    EXPECT_EQ (seam->getGainDb(), 7) << "a failed calibration leaves the settings";

    // Swapped cables found: the seam takes the medium's findings.
    Impairments swapped;
    swapped.swapChannels = true;
    VinylSignal signal (rate, Motion::constant (1.0, 8.0), swapped, 30000.0);
    decodeFor (&signal, 0.5);
    seam->requestCalibration();
    finished = 0;
    decodeFor (&signal, 3.0);
    ASSERT_EQ (finished, 1);
    EXPECT_STREQ (seam->getDiagnostics(), "");
    EXPECT_TRUE (seam->isLrInverted());
    EXPECT_EQ (seam->getGainDb(), medium.getInputChain().getGainDb());
    EXPECT_EQ (seam->getBalance(), medium.getInputChain().getBalance());
    EXPECT_NE (seam->getGainDb(), 7);

    // Each frame carries its record as the deck's segment.
    decodeFor (&signal, 0.2);
    ASSERT_FALSE (frames.isEmpty());
    EXPECT_EQ (frames[0].segment.sampleCount, 2048);
    EXPECT_NEAR (frames[0].segment.speed, 1.0, 0.05);
    EXPECT_EQ (frames[0].segment.positionMs, medium.getRecords()[0].position);
}

TEST (TimecodeMediaDecoder, DecodesWithoutAllocatingOncePrepared)
{
    auto seam = createTimecodeMediaDecoder (1);
    seam->prepare (rate, 512);
    seam->setGain (2.0);
    seam->requestCalibration();
    CdSignal signal (rate, Motion::constant (1.0, 4.0), {}, 30000.0);
    juce::AudioBuffer<float> block (2, 512);
    TimecodeFrames frames;
    block.clear();
    seam->decode (block, frames);
    zindo::test::ScopedAllocationCounter counter;
    bool finished = false;
    for (int i = 0; i < 250; ++i)
    {
        signal.render (block.getWritePointer (0), block.getWritePointer (1), 512);
        frames.clear();
        seam->decode (block, frames);
        settle (static_cast<TimecodeMediaDecoder&> (*seam).getMedium());
        finished = finished || seam->isCalibrationFinished();
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_TRUE (finished);
}

// State 5 marks a record that leaves the medium while it stands still: the decoder reports no
// position (the sync zones) while the record has run for less than 500 ms since a stop of at
// least 100 ms. A lost signal alone keeps the last position, as the decoder holds it.
TEST (ControlMedia, StateFiveOnlyWhenAStillRecordComesBackOffTheMedium)
{
    struct Case
    {
        const char* name;
        Motion motion;
        double startMs;
        int stateFives;
        int lastState;
        double lastPosition;   // 0: not checked
    };
    const double m = 660000.0 + 1800.0;
    const Case cases[] = {
        { "signal lost on a still record", Motion::constant (1.0, 1.0).thenConstant (0.0, 0.5).thenLift (1.0), 30000.0, 0, 0, 0.0 },
        { "signal lost while playing", Motion::constant (1.0, 1.0).thenLift (1.0), 30000.0, 0, 0, 0.0 },
        { "lifted, then dropped into the lead-out", Motion::constant (1.0, 1.0).thenLift (0.5).thenDrop (665000.0, 1.0, 1.0), 30000.0, 1, 4, m },
        { "stopped, then dropped into the lead-out", Motion::constant (1.0, 1.0).thenConstant (0.0, 0.5).thenDrop (665000.0, 1.0, 1.0), 30000.0, 1, 4, m },
        { "playing in the lead-out, then lifted", Motion::constant (1.0, 1.0).thenLift (1.0), 665000.0, 0, 4, m },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BrelvoxControlVinyl medium;
        medium.prepare (rate, 512);
        VinylSignal signal (rate, c.motion, {}, c.startMs);
        const auto runs = stateRuns (medium, signal, c.motion.totalSeconds());
        ASSERT_FALSE (runs.empty());
        int fives = 0;
        for (size_t k = 0; k < runs.size(); ++k)
            if (runs[k].first == 5)
            {
                fives += runs[k].second;
                ASSERT_LT (k + 1, runs.size());
                EXPECT_EQ (runs[k + 1].first, 4) << "state 4 follows: " << describe (runs);
            }
        EXPECT_EQ (fives, c.stateFives) << describe (runs);
        EXPECT_EQ (runs.back().first, c.lastState) << describe (runs);
        if (c.lastPosition > 0.0)
            EXPECT_EQ (medium.getLastRecord().position, c.lastPosition);
        else
            EXPECT_NEAR (medium.getLastRecord().position, c.startMs + 1000.0, 30.0) << "the last position is held";
    }
}

// The control CD's reader follows speeds of 0.9 to 1.1 only: a player that brakes to a stop
// and starts again passes through speeds it cannot follow. The records keep the position all
// the same: standing, and once the player plays again, within 20 ms of the generator's truth,
// at every sub-block size the device blocks give.
TEST (ControlMedia, AControlCdStoppedAndRestartedKeepsItsPosition)
{
    struct Case
    {
        const char* name;
        double rampSeconds, standSeconds;
    };
    for (const int block : { 256, 1024, 2048 })
        for (const Case c : { Case { "brake and start", 0.5, 1.0 }, Case { "quick stop", 0.1, 0.5 }, Case { "slow stop", 1.5, 0.8 } })
        {
            const auto motion = Motion::constant (1.0, 1.0)
                                    .thenRamp (1.0, 0.0, c.rampSeconds)
                                    .thenConstant (0.0, c.standSeconds)
                                    .thenRamp (0.0, 1.0, c.rampSeconds)
                                    .thenConstant (1.0, 1.5);
            const double standFrom = 1.0 + c.rampSeconds, restarted = standFrom + c.standSeconds + c.rampSeconds;
            BrelvoxControlCd medium;
            medium.prepare (rate, block);
            CdSignal signal (rate, motion, {}, 60000.0);

            double standing = 0.0, playing = 0.0;
            juce::AudioBuffer<float> buffer (2, block);
            for (int done = 0; done < static_cast<int> (motion.totalSeconds() * rate); done += block)
            {
                signal.render (buffer.getWritePointer (0), buffer.getWritePointer (1), block);
                const double seconds = signal.getElapsedSeconds();
                const double truth = signal.getPositionMs();
                const auto& records = medium.processInput (buffer);
                if (records.empty())
                    continue;
                const double e = std::abs (records.back().position - truth);
                if (seconds > standFrom + 0.2 && seconds < standFrom + c.standSeconds)
                    standing = std::max (standing, e);
                if (seconds > restarted + 0.3)
                    playing = std::max (playing, e);
            }
            const auto name = std::string (c.name) + " in blocks of " + std::to_string (block);
            RecordProperty (name, std::to_string (standing) + " " + std::to_string (playing));
            EXPECT_LE (standing, 20.0) << name << ": standing";
            EXPECT_LE (playing, 20.0) << name << ": playing again";
        }
}
