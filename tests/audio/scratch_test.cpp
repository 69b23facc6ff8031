#include "audio/ScratchProcessor.h"
#include "support/AllocationCounter.h"
#include "support/Signals.h"
#include "vsp/Vsp.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double rate = 44100.0;

TEST (SpeedGainCurves, GiveTheirGainsAndMeetWhereTheirPiecesJoin)
{
    using G = audio::ScratchGain;
    struct Case
    {
        int curve;
        double speed;
        float gain;
    };
    const double a = std::exp (1.0) - 1.5;
    const double c = 1.5 - std::sqrt (1.0 / std::log (1.6));
    for (const auto& k : { Case { G::phono, 2.0, 1.3238f }, Case { G::phono, 0.5, 0.5f }, Case { G::phono, 1.0, 1.0f },
                           Case { G::quick, 0.05, 0.5f }, Case { G::quick, 0.3, 1.0f }, Case { G::logarithmic, 1.0, 1.0f },
                           Case { G::logarithmic, 0.0, 0.0f }, Case { G::lowSpeedDown, 0.05, 0.125f },
                           Case { G::lowSpeedDown, 0.1, 1.0f }, Case { G::lowSpeedDown, 2.0, 1.0f },
                           Case { G::highSqrtLowLin, 1.5, 1.5f }, Case { G::highSqrtLowLin, 0.7, 0.7f },
                           Case { G::highSqrtLowLin, 4.0, static_cast<float> (std::sqrt (std::log (4.0 + a) / std::log (1.6)) + c) } })
        EXPECT_NEAR (G::getFunction (k.curve).getGain (k.speed), k.gain, 2.0e-7f) << k.curve << " at " << k.speed;

    EXPECT_NEAR (G::getFunction (G::highSqrtLowLin).getGain (1.5001), 1.5f, 2.0e-4f) << "no step where the pieces meet";
    EXPECT_EQ (&G::getFunction (9), &G::getFunction (G::phono));
    EXPECT_EQ (&G::getFunction (G::curveCount), &G::getFunction (G::phono));
    EXPECT_EQ (&audio::ScratchGain().getCurve(), &G::getFunction (G::phono));

    for (const auto& [x, y] : { std::pair { -0.5, 0.0 }, std::pair { 0.0, 0.0 }, std::pair { 0.25, 0.25 }, std::pair { 1.0, 1.0 }, std::pair { 7.0, 1.0 } })
        EXPECT_EQ (audio::linearTransitionShape (x), y) << x;
}

TEST (SpeedGainCurves, GainRampsFromTheLastGainAndSettlesAtExactlyZero)
{
    audio::ScratchGain gain;
    std::vector<float> left (16, 1.0f), right (16, 2.0f);
    float* channels[] = { left.data(), right.data() };

    gain.apply (channels, 2, 16, 1.0);
    EXPECT_EQ (left[7], 1.0f) << "full gain at speed 1 leaves the signal alone";

    gain.apply (channels, 2, 16, 0.0);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR (left[static_cast<std::size_t> (i)], 1.0f - i / 16.0f, 1.0e-6f) << i;
        EXPECT_NEAR (right[static_cast<std::size_t> (i)], 2.0f * (1.0f - i / 16.0f), 1.0e-6f) << i;
    }
    EXPECT_EQ (gain.getLastGain(), 0.0f);

    std::fill (left.begin(), left.end(), 1.0f);
    gain.apply (channels, 2, 16, 0.5);
    EXPECT_EQ (left[0], 0.0f) << "the ramp starts where the last one ended";
    EXPECT_NEAR (left[8], 0.25f, 1.0e-6f);
    EXPECT_NEAR (gain.getLastGain(), 0.5f, 1.0e-6f);
}

TEST (ScratchKernel, IsTheKaiserWindowedSinc)
{
    EXPECT_EQ (audio::ScratchProcessor::kernelAt (0), 1.0f);
    EXPECT_NEAR (audio::ScratchProcessor::kernelAt (640), 0.0f, 1.0e-7f);
    EXPECT_NEAR (audio::ScratchProcessor::kernelAt (960), -0.1504349f, 1.0e-6f);
    EXPECT_NEAR (audio::ScratchProcessor::kernelAt (1600), 0.0469791f, 1.0e-6f);
    EXPECT_NEAR (audio::ScratchProcessor::kernelAt (3199), 7.384383e-7f, 1.0e-11f);
    EXPECT_EQ (audio::ScratchProcessor::kernelAt (3201), 0.0f) << "guard entry";
    EXPECT_EQ (audio::ScratchProcessor::kernelAt (5000), 0.0f);
}

/** A processor reading a stereo ring that holds the given signal (left) and its negative. */
struct Rig
{
    explicit Rig (const std::vector<float>& signal, int capacity = 0)
    {
        vsp::initialise();
        const int frames = static_cast<int> (signal.size());
        std::vector<float> negative (signal.size());
        for (std::size_t i = 0; i < signal.size(); ++i)
            negative[i] = -signal[i];
        ring.allocate (2, capacity > 0 ? capacity : frames);
        const float* channels[] = { signal.data(), negative.data() };
        ring.appendWrapping (channels, frames);
        view.resize (2);
        EXPECT_TRUE (processor.prepare (2, &ring, rate));
    }

    /** count rendered samples of both channels. */
    std::vector<float> render (int count, int piece = 256)
    {
        std::vector<float> left, right;
        juce::AudioBuffer<float> block (2, piece);
        while (static_cast<int> (left.size()) < count)
        {
            const int n = std::min (piece, count - static_cast<int> (left.size()));
            block.clear();
            juce::AudioBuffer<float> part (block.getArrayOfWritePointers(), 2, n);
            view.viewOf (part, 0);
            EXPECT_EQ (processor.render (view, n), n);
            EXPECT_EQ (view.getFrames(), 0) << "the view is advanced past what was rendered";
            for (int i = 0; i < n; ++i)
            {
                left.push_back (block.getSample (0, i));
                right.push_back (block.getSample (1, i));
                // Near, not equal: the anti-denormal floor of the fetched samples is +1e-6 on both.
                EXPECT_NEAR (block.getSample (1, i), -block.getSample (0, i), 3.0e-6f);
            }
        }
        return left;
    }

    audio::SampleRing ring;
    audio::ScratchProcessor processor;
    audio::ProcessBuffer<float> view;
};

std::vector<float> noise (int count, int seed = 3)
{
    juce::Random random (seed);
    std::vector<float> v (static_cast<std::size_t> (count));
    for (auto& x : v)
        x = random.nextFloat() - 0.5f;
    return v;
}

TEST (ScratchProcessor, FetchesReachPlusStepAndKeepsTheFractionOfItsReadPosition)
{
    struct Case
    {
        double speed;
        int fetched;
        double position;
        int lookAhead;
    };
    // speed 1: reach 5 plus 16 new frames, the window moves by 16 and the read point is whole;
    // speed 0.3: e = 64001 + 4.8, 5 + 5 frames, moved by 5, position 64000.8.
    for (const auto& c : { Case { 1.0, 21, 64001.0, 5 }, Case { 0.3, 10, 64000.8, 5 }, Case { 4.0, 84, 64001.0, 20 },
                           Case { 0.0, 0, 64001.0, 0 } })
    {
        Rig rig (noise (4000));
        rig.processor.setTarget (c.speed, 0.0);
        rig.render (16);
        EXPECT_EQ (4000 - rig.ring.getAvailable(), c.fetched) << c.speed;
        EXPECT_NEAR (rig.processor.getReadPosition(), c.position, 1.0e-9) << c.speed;
        EXPECT_EQ (rig.processor.getLookAhead(), c.lookAhead) << c.speed;
    }
}

TEST (ScratchProcessor, AtSpeedOnePlaysTheRingUnchanged)
{
    const auto input = noise (6000);
    Rig rig (input);
    // Pieces that are not multiples of 16 leave short sub-blocks in between.
    const auto output = rig.render (5000, 100);
    for (std::size_t i = 0; i < output.size(); ++i)
        ASSERT_NEAR (output[i], input[i], 1.0e-6f) << i;
}

/** Level in dB, relative to the strongest bin, of the strongest bin further than guardHz from
    frequency, in a Hann-windowed spectrum. */
double strongestElsewhereDb (const std::vector<float>& signal, double frequency, double guardHz, double& peakHz)
{
    const int n = static_cast<int> (signal.size());
    std::vector<float> windowed (signal.size());
    for (int i = 0; i < n; ++i)
        windowed[static_cast<std::size_t> (i)] = signal[static_cast<std::size_t> (i)] * static_cast<float> (0.5 - 0.5 * std::cos (2.0 * M_PI * i / n));
    std::vector<fftwf_complex> spectrum (static_cast<std::size_t> (n / 2 + 1));
    fftwf_plan plan = fftwf_plan_dft_r2c_1d (n, windowed.data(), spectrum.data(), FFTW_ESTIMATE);
    fftwf_execute (plan);
    fftwf_destroy_plan (plan);

    double peak = 0.0, elsewhere = 0.0;
    for (int k = 1; k <= n / 2; ++k)
    {
        const auto& b = spectrum[static_cast<std::size_t> (k)];
        const double magnitude = std::hypot (b[0], b[1]);
        const double hz = k * rate / n;
        if (magnitude > peak)
        {
            peak = magnitude;
            peakHz = hz;
        }
        if (std::abs (hz - frequency) > guardHz)
            elsewhere = std::max (elsewhere, magnitude);
    }
    return 20.0 * std::log10 (elsewhere / peak);
}

TEST (ScratchProcessor, ChangesPitchByItsSpeedWithoutAudibleImages)
{
    struct Case
    {
        double speed;
        double heard;
    };
    for (const auto& c : { Case { 0.5, 500.0 }, Case { 0.37, 370.0 }, Case { 2.0, 2000.0 }, Case { 3.7, 3700.0 } })
    {
        Rig rig (zindo::test::makeSine (1000.0, rate, 60000, 0.5));
        rig.processor.setTarget (c.speed, 0.0);
        rig.render (1024);
        const auto output = rig.render (8192);
        double peakHz = 0.0;
        const double images = strongestElsewhereDb (output, c.heard, 60.0, peakHz);
        EXPECT_NEAR (peakHz, c.heard, rate / 8192.0) << c.speed;
        // Between -72 and -83 dB here; a fault in the table's interpolation shows above -70.
        EXPECT_LT (images, -70.0) << c.speed;
        // The curve's gain above speed 1 is louder (phono), below it follows the speed.
        EXPECT_NEAR (zindo::test::goertzelAmplitude (output.data(), 8192, c.heard, rate),
                     0.5 * audio::ScratchGain::getFunction (audio::ScratchGain::phono).getGain (c.speed), 0.01)
            << c.speed;
    }
}

TEST (ScratchProcessor, ATransitionToAStopLastsItsLengthThenTheGainFadesToSilence)
{
    Rig rig (zindo::test::makeSine (440.0, rate, 44100, 0.5));
    rig.processor.setTarget (0.0, 250.0); // L = 11025 samples at 44.1 kHz
    double previous = 1.0;
    int stoppedAt = -1;
    for (int done = 0; done < 12000; done += 16)
    {
        rig.render (16, 16);
        const double s = rig.processor.getSpeed();
        EXPECT_LE (s, previous) << done;
        previous = s;
        if (s == 0.0 && stoppedAt < 0)
            stoppedAt = done;
    }
    // The last sub-block before L plays at the target speed.
    EXPECT_GT (stoppedAt, 11025 - 32);
    EXPECT_LE (stoppedAt, 11025);

    const auto after = rig.render (2000);
    for (std::size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ (after[i], 0.0f) << i;
}

TEST (ScratchProcessor, StoppingAtOnceHoldsTheLastSampleWhileTheGainRampsToZero)
{
    Rig rig (noise (4000));
    const auto playing = rig.render (100);
    rig.processor.setTarget (0.0, 0.0);
    const auto stopping = rig.render (32, 32);
    for (int j = 0; j < 16; ++j)
        EXPECT_NEAR (stopping[static_cast<std::size_t> (j)], playing.back() * (1.0f - j / 16.0f), 1.0e-6f) << j;
    for (int j = 16; j < 32; ++j)
        EXPECT_EQ (stopping[static_cast<std::size_t> (j)], 0.0f) << j;

    // Prepared again (a new device set-up), it starts over at full speed.
    ASSERT_TRUE (rig.processor.prepare (2, &rig.ring, rate));
    EXPECT_EQ (rig.processor.getSpeed(), 1.0);
    EXPECT_EQ (rig.processor.getTargetSpeed(), 1.0);
    EXPECT_EQ (rig.processor.getReadPosition(), 64001.0);

    audio::ScratchProcessor other;
    EXPECT_TRUE (other.prepare (8, &rig.ring, rate)) << "up to eight channels";
    EXPECT_FALSE (other.prepare (9, &rig.ring, rate));
    EXPECT_FALSE (other.prepare (2, nullptr, rate));
}

TEST (ScratchProcessor, SpeedsAreKeptBetweenZeroAndTwenty)
{
    Rig rig (noise (20000));
    rig.processor.setTarget (-2.0, 0.0);
    EXPECT_EQ (rig.processor.getTargetSpeed(), 0.0);
    const double before = rig.processor.getReadPosition();
    rig.render (64);
    EXPECT_EQ (rig.processor.getReadPosition(), before) << "the window never moves backwards";

    rig.processor.setTarget (35.0, 0.0);
    EXPECT_EQ (rig.processor.getTargetSpeed(), 20.0);
    rig.processor.setTarget (std::nan (""), 0.0);
    EXPECT_EQ (rig.processor.getTargetSpeed(), 0.0);
}

TEST (ScratchProcessor, AChangedTransitionLengthAffectsTheRunningTransition)
{
    Rig rig (noise (40000));
    rig.processor.setTarget (0.0, 1000.0);
    rig.render (4410, 16);
    const double slow = rig.processor.getSpeed();
    EXPECT_NEAR (slow, 0.9, 0.01);
    rig.processor.setTransitionMs (200.0); // 8820 samples: 4410 already past half of it
    rig.render (16, 16);
    EXPECT_NEAR (rig.processor.getSpeed(), 1.0 - 4410.0 / (8820.0 - 16.0), 1.0e-9);
}

TEST (ScratchProcessor, RendersNothingUnpreparedAndAllocatesNothingAtAnySpeed)
{
    audio::ScratchProcessor idle;
    audio::ProcessBuffer<float> view;
    view.resize (2);
    juce::AudioBuffer<float> block (2, 64);
    view.viewOf (block, 0);
    EXPECT_EQ (idle.render (view, 64), 0);
    EXPECT_EQ (view.getFrames(), 64);

    Rig rig (noise (44100));
    std::size_t allocations = 0;
    for (double speed : { 0.3, 1.0, 4.0, 20.0, 0.0 })
    {
        rig.processor.setTarget (speed, 10.0);
        juce::AudioBuffer<float> out (2, 256);
        zindo::test::ScopedAllocationCounter counter;
        juce::AudioBuffer<float> part (out.getArrayOfWritePointers(), 2, 256);
        rig.view.viewOf (part, 0);
        rig.processor.render (rig.view, 256);
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0u);
}

TEST (SampleRing, WrapsKeepingTheNewestAndReadsAcrossTheEnd)
{
    vsp::initialise();
    audio::SampleRing ring;
    ASSERT_TRUE (ring.allocate (1, 10));
    std::vector<float> values (14);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float> (i);
    const float* source[] = { values.data() };

    ring.appendWrapping (source, 6);
    EXPECT_EQ (ring.getAvailable(), 6);
    const float* more[] = { values.data() + 6 };
    ring.appendWrapping (more, 8); // 14 frames: the oldest 4 are overwritten
    EXPECT_EQ (ring.getAvailable(), 10);
    EXPECT_EQ (ring.getWritePosition(), 4);
    EXPECT_EQ (ring.getReadOffset(), 4);

    std::vector<float> out (10);
    float* destination[] = { out.data() };
    ring.read (destination, 10, true);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (out[static_cast<std::size_t> (i)], static_cast<float> (4 + i)) << i;
    EXPECT_EQ (ring.getAvailable(), 0);
    EXPECT_EQ (ring.getReadOffset(), 4);

    audio::SampleRing small;
    ASSERT_TRUE (small.allocate (1, 10));
    small.appendWrapping (source, 14); // more than it holds at once: the newest ten stay
    EXPECT_EQ (small.getAvailable(), 10);
    small.read (destination, 10, false);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (out[static_cast<std::size_t> (i)], static_cast<float> (4 + i)) << i;

    audio::SampleRing straight;
    ASSERT_TRUE (straight.allocate (1, 10));
    EXPECT_EQ (straight.appendToEnd (source, 6), 6);
    EXPECT_EQ (straight.appendToEnd (more, 8), 4) << "no wrap: only what fits before the end";
    EXPECT_EQ (straight.getWritePosition(), 10);
    EXPECT_EQ (straight.getAvailable(), 10);
}

} // namespace
