#include "VspTesting.h"

#include "vsp/IIRFilterFactory.h"
#include "vsp/IIRFilterIpp.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

namespace
{

using zindo::test::ScopedBackend;

// |H| of a designed descriptor at frequency f, from its coefficients.
double magnitudeOf (const vsp::IIRFilterDesc& d, double f, double sampleRate)
{
    const int n = d.coefficientCount / 2 - 1;
    const std::complex<double> zInv = std::polar (1.0, -2.0 * std::numbers::pi * f / sampleRate);
    std::complex<double> num = 0.0, den = 0.0, power = 1.0;
    for (int k = 0; k <= n; ++k, power *= zInv)
    {
        num += d.coefficients[k] * power;
        den += d.coefficients[n + 1 + k] * power;
    }
    const double m = std::abs (num / den);
    return d.cascade ? std::pow (m, d.sectionCount) : m;
}

// The magnitude every bilinear-transformed Butterworth filter has.
double butterworthMagnitude (bool highPass, int order, double corner, double f, double sampleRate)
{
    const double ratio = std::tan (std::numbers::pi * f / sampleRate) / std::tan (std::numbers::pi * corner / sampleRate);
    const double x = highPass ? 1.0 / ratio : ratio;
    return 1.0 / std::sqrt (1.0 + std::pow (x, 2.0 * order));
}

bool allZero (const vsp::IIRFilterDesc& d)
{
    for (double c : d.coefficients)
        if (c != 0.0)
            return false;
    return true;
}

class IIRDesign : public ::testing::Test
{
protected:
    void SetUp() override { vsp::initialise(); }
};

TEST_F (IIRDesign, SecondOrderLowPassAtAQuarterOfTheRateOnBothBackEnds)
{
    for (int backend : { vsp::plainBackend, vsp::optimisedBackend })
    {
        ScopedBackend scoped (backend);
        vsp::IIRBandCutDesc d (vsp::butterworthLowPass, 44100.0, 2, 11025.0);
        ASSERT_TRUE (vsp::designIIRFilter (d));
        EXPECT_EQ (d.order, 2);
        EXPECT_EQ (d.coefficientCount, 6);
        const double expected[] = { 0.2929, 0.5858, 0.2929, 1.0, 0.0, 0.1716 };
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR (d.coefficients[i], expected[i], 5e-5) << "backend " << backend << ", coefficient " << i;
    }
}

TEST_F (IIRDesign, OwnButterworthOfOrderTwoEqualsTheClosedForms)
{
    for (int kind : { vsp::butterworthLowPass, vsp::butterworthHighPass })
        for (double corner : { 40.0, 1000.0, 15000.0 })
        {
            vsp::IIRBandCutDesc plain (kind, 48000.0, 2, corner), optimised (kind, 48000.0, 2, corner);
            {
                ScopedBackend scoped (vsp::plainBackend);
                vsp::designIIRFilter (plain);
            }
            vsp::designIIRFilter (optimised);
            for (int i = 0; i < 6; ++i)
                EXPECT_NEAR (optimised.coefficients[i], plain.coefficients[i], 1e-12) << kind << " at " << corner;
        }
}

// Reference values for orders 1, 3 and 10 come from the closed form of the Butterworth magnitude
// under the bilinear transform and from the structure of the numerator (all zeros at z = -1 or
// z = +1, so binomial coefficients). A direct form of order 10 is ill-conditioned: its stop band
// is only as deep as double-precision coefficients allow (about -90 dB here), and at corners
// far below a tenth of the rate it is not usable at all, so order 10 is checked at 1 and 15 kHz
// and to an absolute 1e-4 (-80 dB).
TEST_F (IIRDesign, ButterworthOfOrdersOneThreeAndTenMatchesTheClosedForms)
{
    const double rate = 44100.0;
    for (bool highPass : { false, true })
        for (int order : { 1, 3, 10 })
            for (double corner : { 100.0, 1000.0, 15000.0 })
            {
                if (order == 10 && corner < 1000.0)
                    continue;
                vsp::IIRBandCutDesc d (highPass ? vsp::butterworthHighPass : vsp::butterworthLowPass, rate, order, corner);
                ASSERT_TRUE (vsp::designIIRFilter (d));
                ASSERT_EQ (d.coefficientCount, 2 * order + 2);
                EXPECT_EQ (d.coefficients[order + 1], 1.0);

                double binomial = 1.0;
                for (int k = 0; k <= order; ++k)
                {
                    const double sign = highPass && k % 2 == 1 ? -1.0 : 1.0;
                    EXPECT_NEAR (d.coefficients[k] / d.coefficients[0], sign * binomial, 1e-9 * binomial);
                    binomial = binomial * (order - k) / (k + 1);
                }

                for (double f = 20.0; f < 21000.0; f *= 1.5)
                {
                    const double expected = butterworthMagnitude (highPass, order, corner, f, rate);
                    const double actual = magnitudeOf (d, f, rate);
                    const auto where = ::testing::Message() << (highPass ? "high" : "low") << "-pass, order " << order
                                                            << ", corner " << corner << ", at " << f;
                    if (order == 10)
                    {
                        EXPECT_NEAR (actual, expected, 1e-4) << where;
                    }
                    else if (expected > 1e-9)
                    {
                        EXPECT_NEAR (actual / expected, 1.0, 1e-6) << where;
                    }
                }
                EXPECT_NEAR (magnitudeOf (d, highPass ? rate / 2.0 : 0.0, rate), 1.0, 1e-9);
            }

    // Order 1 in closed form: b = t / (1 + t) (1, 1), a = (1, (t - 1) / (t + 1)).
    vsp::IIRBandCutDesc first (vsp::butterworthLowPass, rate, 1, 3000.0);
    vsp::designIIRFilter (first);
    const double t = std::tan (std::numbers::pi * 3000.0 / rate);
    EXPECT_NEAR (first.coefficients[0], t / (1.0 + t), 1e-14);
    EXPECT_NEAR (first.coefficients[1], t / (1.0 + t), 1e-14);
    EXPECT_NEAR (first.coefficients[3], (t - 1.0) / (t + 1.0), 1e-14);
}

TEST_F (IIRDesign, CascadeRaisesAnOddOrderAndRepeatsOneSection)
{
    vsp::IIRBandCutDesc bandCut (vsp::butterworthLowPass, 44100.0, 3, 2000.0, true);
    ASSERT_TRUE (vsp::designIIRFilter (bandCut));
    EXPECT_EQ (bandCut.order, 4);
    EXPECT_EQ (bandCut.sectionCount, 2);
    EXPECT_EQ (bandCut.coefficientCount, 6);
    EXPECT_NEAR (magnitudeOf (bandCut, 2000.0, 44100.0), 0.5, 1e-9); // two -3 dB sections

    vsp::IIRBandPassDesc bandPass (44100.0, 1000.0, 2.0, 3, true);
    ASSERT_TRUE (vsp::designIIRFilter (bandPass));
    EXPECT_EQ (bandPass.order, 4);
    EXPECT_EQ (bandPass.sectionCount, 2);

    vsp::IIRFilterIpp filter;
    filter.setDesc (bandPass);
    ASSERT_TRUE (filter.isReady());
    EXPECT_EQ (filter.getSectionCount(), 2);
    EXPECT_EQ (filter.getCoefficientCount(), 12);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (filter.getCoefficients()[i], filter.getCoefficients()[6 + i]);
}

TEST_F (IIRDesign, ButterworthOutsideItsRangeLeavesZerosThatNoFilterRuns)
{
    struct Case { double frequency; int order; };
    for (const auto& c : { Case { 22050.0, 2 }, Case { 0.0, 2 }, Case { 30000.0, 3 }, Case { 1000.0, 13 }, Case { 1000.0, 0 } })
    {
        vsp::IIRBandCutDesc d (vsp::butterworthHighPass, 44100.0, c.order, c.frequency);
        EXPECT_TRUE (vsp::designIIRFilter (d));
        EXPECT_TRUE (allZero (d)) << c.frequency << " Hz, order " << c.order;

        vsp::IIRFilterIpp filter;
        filter.setDesc (d);
        EXPECT_FALSE (filter.isReady());
    }
}

// Biquad kinds checked at the points where their gain is known exactly.
TEST_F (IIRDesign, BiquadKindsHaveTheirDefiningGains)
{
    const double rate = 48000.0;
    const double q = 2.0;
    const double gain = 4.0; // +12 dB

    vsp::IIRResoFilterDesc lowPass (vsp::resonantLowPass, rate, 1000.0, q);
    vsp::IIRResoFilterDesc highPass (vsp::resonantHighPass, rate, 1000.0, q);
    vsp::IIRBandPassDesc bandPass (rate, 1000.0, q);
    vsp::IIRPeakingDesc peaking (rate, 1000.0, q, gain);
    vsp::IIRShelfDesc lowShelf (vsp::lowShelf, rate, 1000.0, 0.7071, gain);
    vsp::IIRShelfDesc highShelf (vsp::highShelf, rate, 1000.0, 0.7071, gain);
    for (vsp::IIRFilterDesc* d : std::initializer_list<vsp::IIRFilterDesc*> { &lowPass, &highPass, &bandPass, &peaking, &lowShelf, &highShelf })
    {
        ASSERT_TRUE (vsp::designIIRFilter (*d)) << "kind " << d->kind;
        EXPECT_EQ (d->coefficientCount, 6);
    }

    EXPECT_NEAR (magnitudeOf (lowPass, 1000.0, rate), q, 1e-9);
    EXPECT_NEAR (magnitudeOf (lowPass, 1.0, rate), 1.0, 1e-6);
    EXPECT_NEAR (magnitudeOf (highPass, 1000.0, rate), q, 1e-9);
    EXPECT_NEAR (magnitudeOf (highPass, 23999.0, rate), 1.0, 1e-6);
    EXPECT_NEAR (magnitudeOf (bandPass, 1000.0, rate), 1.0, 1e-9);
    EXPECT_NEAR (magnitudeOf (peaking, 1000.0, rate), gain, 1e-9);
    EXPECT_NEAR (magnitudeOf (peaking, 1.0, rate), 1.0, 1e-6);
    EXPECT_NEAR (magnitudeOf (lowShelf, 0.0, rate), gain, 1e-9);
    EXPECT_NEAR (magnitudeOf (lowShelf, 24000.0, rate), 1.0, 1e-9);
    EXPECT_NEAR (magnitudeOf (highShelf, 0.0, rate), 1.0, 1e-9);
    EXPECT_NEAR (magnitudeOf (highShelf, 24000.0, rate), gain, 1e-9);

    // Kinds 4 to 7 work from 2 Hz at the least.
    vsp::IIRPeakingDesc tooLow (rate, 0.5, q, gain), atTwo (rate, 2.0, q, gain);
    vsp::designIIRFilter (tooLow);
    vsp::designIIRFilter (atTwo);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (tooLow.coefficients[i], atTwo.coefficients[i]);
}

TEST_F (IIRDesign, PeakingWithUnityGainIsFlat)
{
    vsp::IIRPeakingDesc d (44100.0, 3000.0, 0.9, 1.0);
    ASSERT_TRUE (vsp::designIIRFilter (d));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (d.coefficients[i], d.coefficients[3 + i]);
}

TEST_F (IIRDesign, PeakingWithoutGainGivesADescriptorNoFilterRuns)
{
    vsp::IIRPeakingDesc d (44100.0, 3000.0, 0.9, 0.0); // A = 0
    EXPECT_TRUE (vsp::designIIRFilter (d));
    for (auto* filter : std::initializer_list<vsp::IIRFilter*> { new vsp::IIRFilterIpp, vsp::createIIRFilter() })
    {
        filter->setDesc (d);
        EXPECT_FALSE (filter->isReady());
        vsp::deleteIIRFilter (&filter);
    }
}

TEST_F (IIRDesign, RiaaRowsAreZeroDecibelsAtOneKilohertzAndInverseOfEachOther)
{
    for (int rate : { 8000, 11025, 16000, 32000, 44100, 48000, 64000, 88200, 96000, 192000 })
    {
        vsp::RiaaFilterDesc playback (vsp::riaaCurve, rate, 1), recording (vsp::riaaCurve, rate, 0);
        ASSERT_TRUE (vsp::designIIRFilter (playback));
        ASSERT_TRUE (vsp::designIIRFilter (recording));
        EXPECT_EQ (playback.order, 2);
        EXPECT_NEAR (20.0 * std::log10 (magnitudeOf (playback, 1000.0, rate)), 0.0, 0.01) << rate;
        EXPECT_NEAR (20.0 * std::log10 (magnitudeOf (recording, 1000.0, rate)), 0.0, 0.01) << rate;
        for (double f : { 20.0, 300.0, 3000.0 })
            EXPECT_NEAR (magnitudeOf (playback, f, rate) * magnitudeOf (recording, f, rate), 1.0, 1e-3) << rate << " at " << f;
    }

    vsp::RiaaFilterDesc at22050 (vsp::riaaCurve, 22050.0, 1), at16000 (vsp::riaaCurve, 16000.0, 1);
    vsp::designIIRFilter (at22050);
    vsp::designIIRFilter (at16000);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (at22050.coefficients[i], at16000.coefficients[i]);

    for (double rate : { 12000.0, 24000.0 })
    {
        vsp::RiaaFilterDesc missing (vsp::riaaCurve, rate, 1);
        EXPECT_TRUE (vsp::designIIRFilter (missing));
        EXPECT_TRUE (allZero (missing));
        EXPECT_EQ (missing.coefficientCount, 6);
    }
}

TEST_F (IIRDesign, AntiAliasingCutoffFollowsTheRatio)
{
    vsp::IIRBandCutDesc quarter (vsp::butterworthLowPass, 44100.0, 2, 11025.0);
    {
        ScopedBackend plain (vsp::plainBackend);
        vsp::designIIRFilter (quarter);
    }
    for (double ratio : { 2.0, 0.5 })
    {
        vsp::AntiAliasingFilterDesc d (ratio);
        ASSERT_TRUE (vsp::designIIRFilter (d));
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR (d.coefficients[i], quarter.coefficients[i], 1e-12) << "ratio " << ratio;
    }

    vsp::AntiAliasingFilterDesc extreme (1e6); // cutoff floored at 0.001 of the rate
    vsp::designIIRFilter (extreme);
    EXPECT_NEAR (magnitudeOf (extreme, 1.0, 1000.0), 1.0 / std::sqrt (2.0), 1e-6);
}

TEST_F (IIRDesign, LoudnessWeightingNeedsAnExactSupportedRate)
{
    vsp::RiaaFilterDesc off (vsp::equalLoudnessYuleWalk, 44100.5);
    off.coefficients[0] = 42.0;
    off.coefficientCount = 3;
    EXPECT_FALSE (vsp::designIIRFilter (off));
    EXPECT_EQ (off.coefficients[0], 42.0);
    EXPECT_EQ (off.coefficientCount, 3);
    EXPECT_EQ (off.order, 10);

    vsp::RiaaFilterDesc yule (vsp::equalLoudnessYuleWalk, 44100.0);
    ASSERT_TRUE (vsp::designIIRFilter (yule));
    EXPECT_EQ (yule.coefficientCount, 22);
    EXPECT_EQ (yule.order, 10);
    EXPECT_FALSE (yule.cascade);
    EXPECT_EQ (yule.coefficients[0], 0.0541865640643);
    EXPECT_EQ (yule.coefficients[11], 1.0);
    EXPECT_EQ (yule.coefficients[21], 0.13149317958808);

    vsp::RiaaFilterDesc highPass (vsp::equalLoudnessHighPass, 48000.0);
    ASSERT_TRUE (vsp::designIIRFilter (highPass));
    EXPECT_TRUE (highPass.cascade);
    EXPECT_EQ (highPass.sectionCount, 1);
    EXPECT_EQ (highPass.coefficients[0], 0.98621192462708);
    EXPECT_EQ (highPass.coefficients[2], highPass.coefficients[0]);
    EXPECT_EQ (highPass.coefficients[3], 1.0);
    EXPECT_EQ (highPass.coefficients[5], 0.97261396931306);

    // 88.2 kHz: the high-pass's a2 follows its own design, like its b0 and a1.
    vsp::RiaaFilterDesc at88 (vsp::equalLoudnessHighPass, 88200.0);
    ASSERT_TRUE (vsp::designIIRFilter (at88));
    const double t = std::tan (std::numbers::pi * 150.0 / 88200.0);
    const double e = 1.0 / (t * t + std::numbers::sqrt2 * t + 1.0);
    EXPECT_NEAR (at88.coefficients[0], e, 1e-14);
    EXPECT_NEAR (at88.coefficients[5], e * (t * t - std::numbers::sqrt2 * t + 1.0), 1e-14);
}

// Every row of both weighting filters must be stable: an impulse dies away instead of growing.
TEST_F (IIRDesign, LoudnessWeightingIsStableAtEverySupportedRate)
{
    for (int rate : { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000 })
        for (int kind : { vsp::equalLoudnessYuleWalk, vsp::equalLoudnessHighPass })
        {
            vsp::RiaaFilterDesc d (kind, rate);
            ASSERT_TRUE (vsp::designIIRFilter (d)) << rate;
            vsp::IIRFilterIpp filter;
            filter.setDesc (d);
            ASSERT_TRUE (filter.isReady());

            std::vector<float> signal (static_cast<std::size_t> (3 * rate), 0.0f);
            signal[0] = 1.0f;
            filter.process (signal.data(), static_cast<int> (signal.size()));
            double tail = 0.0;
            for (std::size_t i = signal.size() - static_cast<std::size_t> (rate / 2); i < signal.size(); ++i)
                tail = std::max (tail, std::fabs (static_cast<double> (signal[i])));
            EXPECT_LT (tail, 1e-6) << "kind " << kind << " at " << rate << " Hz";
        }
}

TEST_F (IIRDesign, EveryButterworthAFilterRunsIsStableAndTheUnstableOnesAreRefused)
{
    // Order 6 and up at 20 Hz, 8 and up at low corners: the rounded direct form has poles on or
    // outside the unit circle. Whatever a filter accepts must ring down; the rest is refused.
    int refused = 0;
    for (double rate : { 44100.0, 96000.0 })
        for (bool highPass : { false, true })
            for (int order = 1; order <= 12; ++order)
                for (double corner : { 20.0, 60.0, 200.0, 2000.0 })
                {
                    vsp::IIRBandCutDesc d (highPass ? vsp::butterworthHighPass : vsp::butterworthLowPass, rate, order, corner);
                    ASSERT_TRUE (vsp::designIIRFilter (d));
                    vsp::IIRFilterIpp filter;
                    filter.setDesc (d);

                    if (! filter.isReady())
                    {
                        ++refused;
                        continue;
                    }

                    std::vector<float> signal (static_cast<std::size_t> (4 * rate), 0.0f);
                    signal[0] = 1.0f;
                    filter.process (signal.data(), static_cast<int> (signal.size()));
                    double tail = 0.0;
                    for (std::size_t i = signal.size() - static_cast<std::size_t> (rate / 4); i < signal.size(); ++i)
                        tail = std::max (tail, std::fabs (static_cast<double> (signal[i])));
                    EXPECT_LT (tail, 1e-3) << (highPass ? "high" : "low") << "-pass, order " << order << ", corner "
                                           << corner << " Hz at " << rate;
                }

    EXPECT_GT (refused, 0);

    // The unstable designs of the report are among those refused.
    vsp::IIRBandCutDesc low20 (vsp::butterworthLowPass, 44100.0, 6, 20.0);
    vsp::designIIRFilter (low20);
    EXPECT_TRUE (allZero (low20));
}

TEST_F (IIRDesign, UnknownKindsAndMissingParametersFail)
{
    for (int kind : { -1, 12, 100 })
    {
        vsp::IIRBandCutDesc d (kind, 44100.0, 2, 1000.0);
        d.coefficients[7] = 3.0;
        EXPECT_FALSE (vsp::designIIRFilter (d));
        EXPECT_TRUE (allZero (d));
        EXPECT_EQ (d.order, -1);
    }

    // A bare descriptor carries no frequency, Q or variant to design from.
    for (int kind : { vsp::butterworthLowPass, vsp::resonantLowPass, vsp::peakingEqualiser, vsp::riaaCurve, vsp::antiAliasingLowPass })
    {
        vsp::IIRFilterDesc bare (kind, 44100.0, 2);
        EXPECT_FALSE (vsp::designIIRFilter (bare)) << "kind " << kind;
        EXPECT_EQ (bare.order, -1);
    }
}

} // namespace
