#include "velqa/engine/external_control/signals/TimecodeSignals.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using namespace velqa::signals;

namespace
{
/** The strongest frequency of the left channel and the phase of the right against the left
    there, in degrees (-90: the right lags by a quarter cycle). */
void carrierOf (TimecodeSignal& signal, double& frequency, double& phaseDegrees)
{
    const int n = static_cast<int> (signal.getSampleRate());   // one second: 1 Hz bins
    std::vector<float> l (static_cast<size_t> (n)), r (static_cast<size_t> (n));
    signal.render (l.data(), r.data(), n);
    std::vector<double> in (static_cast<size_t> (n));
    std::vector<fftw_complex> outL (static_cast<size_t> (n / 2 + 1)), outR (outL.size());
    auto transform = [&] (const std::vector<float>& x, std::vector<fftw_complex>& out)
    {
        for (int i = 0; i < n; ++i)
            in[static_cast<size_t> (i)] = x[static_cast<size_t> (i)] * (0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * i / n));
        auto plan = fftw_plan_dft_r2c_1d (n, in.data(), out.data(), FFTW_ESTIMATE);
        fftw_execute (plan);
        fftw_destroy_plan (plan);
    };
    transform (l, outL);
    transform (r, outR);
    size_t peak = 1;
    for (size_t k = 1; k < outL.size(); ++k)
        if (std::hypot (outL[k][0], outL[k][1]) > std::hypot (outL[peak][0], outL[peak][1]))
            peak = k;
    frequency = static_cast<double> (peak);
    const std::complex<double> a (outL[peak][0], outL[peak][1]), b (outR[peak][0], outR[peak][1]);
    phaseDegrees = std::arg (b / a) * 180.0 / std::numbers::pi;
}
} // namespace

TEST (TimecodeSignals, CarrierSitsAtItsFrequencyTimesSpeedInQuadrature)
{
    struct Case { const char* name; int kind; double speed; double hz; };
    for (const Case c : { Case { "vinyl", 0, 1.0, 1300.0 }, Case { "vinyl fast", 0, 1.08, 1404.0 }, Case { "vinyl back", 0, -0.5, 650.0 },
                          Case { "cd", 1, 0.92, 2760.0 }, Case { "cd back", 1, -1.0, 3000.0 }, Case { "sine", 2, 1.0, 3000.0 } })
    {
        const auto motion = Motion::constant (c.speed, 2.0);
        std::unique_ptr<TimecodeSignal> s;
        if (c.kind == 0)
            s = std::make_unique<VinylSignal> (48000.0, motion, Impairments {}, 100000.0);
        else if (c.kind == 1)
            s = std::make_unique<CdSignal> (48000.0, motion, Impairments {}, 100000.0);
        else
            s = std::make_unique<SineSignal> (48000.0, motion);
        double hz = 0, phase = 0;
        carrierOf (*s, hz, phase);
        EXPECT_NEAR (hz, c.hz, 1.0) << c.name;
        // Forward: R = sin lags L = cos by 90 degrees; backward it leads.
        EXPECT_NEAR (phase, c.speed > 0 ? -90.0 : 90.0, 5.0) << c.name;
    }
}

TEST (TimecodeSignals, TruthFollowsTheMotion)
{
    VinylSignal signal (44100.0, Motion::constant (1.0, 0.5).thenDrop (30000.0, -1.0, 0.5).thenLift (0.1), {}, 1000.0);
    std::vector<float> l (44100 + 4410), r (l.size());
    std::vector<Truth> truth (l.size());
    EXPECT_TRUE (signal.render (l.data(), r.data(), static_cast<int> (l.size()), truth.data()));
    EXPECT_NEAR (truth[22049].positionMs, 1500.0, 0.1);
    EXPECT_NEAR (truth[22050].positionMs, 30000.0, 0.1);
    EXPECT_NEAR (truth[44099].positionMs, 29500.0, 0.1);
    EXPECT_EQ (truth[44100].zone, Zone::silence);
    EXPECT_EQ (l[44200], 0.0f);
    EXPECT_FALSE (signal.render (l.data(), r.data(), 10));

    VinylSignal leadIn (44100.0, Motion::constant (1.0, 0.1), {}, -100.0);
    leadIn.render (l.data(), r.data(), 1, truth.data());
    EXPECT_EQ (truth[0].zone, Zone::leadIn);

    // The vinyl's bits: the code inside, the sync words in the lead-in.
    int ones = 0;
    for (int n = -24; n < 0; ++n)
        ones += leadIn.bitOfCycle (n);
    EXPECT_EQ (ones, 22);
}

#include "velqa/engine/external_control/Vtc_X.h"

// Where a vinyl cycle changes its amplitude: at each channel's falling zero crossing, so that
// the first half cycle at a new amplitude is a negative one. The calibration's polarity verdict
// counts the half cycles that grow by more than 1.2 against the same channel's previous one: the
// rising-crossing (negative) half cycles must win for a signal that is not inverted.
TEST (TimecodeSignals, VinylAmplitudeStepsAreSeenOnNegativeHalfCyclesFirst)
{
    for (bool inverted : { false, true })
    {
        Impairments impairments;
        impairments.invertPolarity = inverted;
        VinylSignal signal (44100.0, Motion::constant (1.0, 1.0), impairments, 50000.0);
        std::vector<float> l (44100), r (44100), x (2 * l.size());
        signal.render (l.data(), r.data(), 44100);
        for (size_t i = 0; i < l.size(); ++i)
        {
            x[2 * i] = l[i];
            x[2 * i + 1] = r[i];
        }
        velqa::Vtc_X analysis;
        analysis.init (44100.0, 2);
        analysis.setAnalysisMode (1);
        velqa::Vtc_X::CrossingState state;
        int negativeGrowth = 0, positiveGrowth = 0, count = 0;
        for (int at = 0; at + 441 <= 44100; at += 441)
        {
            auto* ring = analysis.getRing();
            const int before = count;
            count = analysis.analyseHalfCycles (x.data() + 2 * at, 441, ring, count, state, 1);
            for (int c = std::max (before, 12); c < count; ++c)
            {
                const auto& now = ring[c % velqa::Vtc_X::ringSize];
                const auto& earlier = ring[(c - 2) % velqa::Vtc_X::ringSize];
                if (now.amplitude > 1.2 * earlier.amplitude)
                    (now.polarity < 0 ? negativeGrowth : positiveGrowth) += 1;
            }
            velqa::Vtc_X::shiftTimes (ring, 441);
        }
        EXPECT_GT (negativeGrowth + positiveGrowth, 100);
        if (inverted)
        {
            EXPECT_LT (negativeGrowth, positiveGrowth);
        }
        else
        {
            EXPECT_GT (negativeGrowth, positiveGrowth);
        }
    }
}
