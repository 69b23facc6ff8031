#include "VspTesting.h"

#include "support/AllocationCounter.h"
#include "support/Signals.h"
#include "vsp/IIRFilterFactory.h"
#include "vsp/IIRFilterGeneric.h"
#include "vsp/IIRFilterIpp.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace
{

using zindo::test::measureGainDb;
using zindo::test::ScopedBackend;

class IIRFilters : public ::testing::Test
{
protected:
    void SetUp() override { vsp::initialise(); }
};

// A descriptor that passes its input through: y = x.
vsp::IIRFilterDesc identity()
{
    vsp::IIRFilterDesc d (vsp::resonantLowPass, 44100.0, 2);
    d.coefficients[0] = 1.0;
    d.coefficients[3] = 1.0;
    d.coefficientCount = 6;
    return d;
}

double gainOf (vsp::IIRFilter& filter, double frequency, double rate)
{
    filter.reset();
    return measureGainDb ([&] (float* block, int n) { filter.process (block, n); }, frequency, rate);
}

// Both filter kinds, for the tests whose behaviour is common.
std::vector<std::unique_ptr<vsp::IIRFilter>> bothFilters()
{
    std::vector<std::unique_ptr<vsp::IIRFilter>> filters;
    filters.push_back (std::make_unique<vsp::IIRFilterGeneric>());
    filters.push_back (std::make_unique<vsp::IIRFilterIpp>());
    return filters;
}

TEST_F (IIRFilters, FactoryCreatesTheBackEndsFilter)
{
    vsp::IIRBandCutDesc d (vsp::butterworthLowPass, 44100.0, 2, 1000.0);
    vsp::IIRFilter* filter = vsp::createIIRFilter (&d);
    EXPECT_NE (dynamic_cast<vsp::IIRFilterIpp*> (filter), nullptr);
    EXPECT_TRUE (filter->isReady());
    EXPECT_NE (d.coefficients[0], 0.0); // designed on the way
    vsp::deleteIIRFilter (&filter);
    EXPECT_EQ (filter, nullptr);
    vsp::deleteIIRFilter (&filter); // nothing left to delete

    ScopedBackend plain (vsp::plainBackend);
    filter = vsp::createIIRFilter();
    EXPECT_NE (dynamic_cast<vsp::IIRFilterGeneric*> (filter), nullptr);
    EXPECT_FALSE (filter->isReady());
    vsp::deleteIIRFilter (&filter);

    vsp::IIRFilterHolder holder;
    vsp::IIRFilter* first = holder.get();
    EXPECT_EQ (holder.get(), first);
    holder.reset();
    EXPECT_NE (holder.get(), nullptr);
}

TEST_F (IIRFilters, WithoutDescriptorOrWhenBypassedTheBufferIsUntouched)
{
    const auto input = zindo::test::makeSine (440.0, 44100.0, 256, 0.5);
    vsp::IIRBandCutDesc d (vsp::butterworthHighPass, 44100.0, 2, 5000.0);
    vsp::designIIRFilter (d);

    for (auto& filter : bothFilters())
    {
        auto buffer = input;
        filter->process (buffer.data(), 256);
        EXPECT_EQ (buffer, input);

        filter->setDesc (d);
        filter->setBypass (true);
        filter->process (buffer.data(), 256);
        EXPECT_EQ (buffer, input);

        filter->setBypass (false);
        filter->process (buffer.data(), 256);
        EXPECT_NE (buffer, input);

        filter->release();
        buffer = input;
        filter->process (buffer.data(), 256);
        EXPECT_EQ (buffer, input);
    }
}

TEST_F (IIRFilters, AnOrderOfZeroOrLessIsIgnored)
{
    vsp::IIRBandCutDesc d (vsp::butterworthLowPass, 44100.0, 2, 1000.0);
    vsp::designIIRFilter (d);
    for (auto& filter : bothFilters())
    {
        filter->setDesc (d);
        vsp::IIRFilterDesc none;
        filter->setDesc (none);
        EXPECT_TRUE (filter->isReady());
        EXPECT_EQ (filter->getCoefficients()[0], d.coefficients[0]);
    }
}

TEST_F (IIRFilters, GenericFilterZeroesTinyOutputs)
{
    vsp::IIRFilterGeneric filter;
    filter.setDesc (identity());
    float samples[] = { 5e-9f, -5e-9f, 1e-8f, 2e-8f, -3e-8f };
    filter.process (samples, 5);
    EXPECT_EQ (samples[0], 0.0f);
    EXPECT_EQ (samples[1], 0.0f);
    EXPECT_EQ (samples[2], 0.0f);
    EXPECT_EQ (samples[3], 2e-8f);
    EXPECT_EQ (samples[4], -3e-8f);
}

TEST_F (IIRFilters, OptimisedFilterRaisesTinyInputsFirst)
{
    vsp::IIRFilterIpp filter;
    filter.setDesc (identity());
    float samples[] = { 1e-30f, -1e-30f, 0.0f, 2e-25f, 0.5f };
    filter.process (samples, 5);
    EXPECT_EQ (samples[0], 1e-25f);
    EXPECT_EQ (samples[1], -1e-25f);
    EXPECT_EQ (samples[2], 1e-25f);
    EXPECT_EQ (samples[3], 2e-25f);
    EXPECT_EQ (samples[4], 0.5f);
}

TEST_F (IIRFilters, ResetKeepsTheCoefficients)
{
    vsp::IIRResoFilterDesc d (vsp::resonantLowPass, 44100.0, 800.0, 4.0);
    vsp::designIIRFilter (d);
    const auto noise = zindo::test::makeSine (3000.0, 44100.0, 1000, 0.8);

    for (int which = 0; which < 2; ++which)
    {
        auto used = std::move (bothFilters()[static_cast<std::size_t> (which)]);
        auto fresh = std::move (bothFilters()[static_cast<std::size_t> (which)]);
        used->setDesc (d);
        fresh->setDesc (d);

        auto warmUp = noise;
        used->process (warmUp.data(), 1000); // leaves state behind
        used->reset();

        std::vector<float> a (512, 0.0f), b (512, 0.0f);
        a[0] = b[0] = 1.0f;
        used->process (a.data(), 512);
        fresh->process (b.data(), 512);
        EXPECT_EQ (a, b) << (which == 0 ? "generic" : "optimised");
    }
}

// The fault of a0 = 0: a design may "succeed" with all-zero coefficients; no filter may divide by
// them, so audio passes unchanged.
TEST_F (IIRFilters, ZeroLeadingDenominatorLeavesTheFilterNotReady)
{
    vsp::RiaaFilterDesc riaa (vsp::riaaCurve, 12000.0, 1);
    ASSERT_TRUE (vsp::designIIRFilter (riaa));
    const auto input = zindo::test::makeSine (440.0, 12000.0, 64, 0.5);
    for (auto& filter : bothFilters())
    {
        auto buffer = input;
        filter->setDesc (riaa);
        EXPECT_FALSE (filter->isReady());
        filter->process (buffer.data(), 64);
        EXPECT_EQ (buffer, input);
    }
}

TEST_F (IIRFilters, GenericFilterRunsBiquadsOnly)
{
    vsp::RiaaFilterDesc yule (vsp::equalLoudnessYuleWalk, 44100.0);
    vsp::designIIRFilter (yule);
    vsp::IIRFilterGeneric filter;
    filter.setDesc (yule);
    EXPECT_FALSE (filter.isReady());

    vsp::IIRBandPassDesc cascade (44100.0, 1000.0, 1.0, 6, true);
    vsp::designIIRFilter (cascade);
    filter.setDesc (cascade);
    EXPECT_TRUE (filter.isReady());
    EXPECT_EQ (filter.getSectionCount(), 3);
}

// Storage for the largest structure comes with the filter, so any sequence of descriptors works
// and none of them allocates, on the audio thread included.
TEST_F (IIRFilters, StructureChangesNeitherOverrunNorAllocate)
{
    vsp::IIRBandCutDesc small (vsp::butterworthLowPass, 44100.0, 1, 1000.0);
    vsp::IIRBandCutDesc large (vsp::butterworthLowPass, 44100.0, 12, 1000.0);
    vsp::IIRBandPassDesc sections (44100.0, 1000.0, 2.0, 16, true);
    for (auto* d : std::initializer_list<vsp::IIRFilterDesc*> { &small, &large, &sections })
        ASSERT_TRUE (vsp::designIIRFilter (*d));

    vsp::IIRFilterIpp filter;
    std::vector<float> block (512, 0.25f);
    zindo::test::ScopedAllocationCounter allocations;
    for (auto* d : std::initializer_list<vsp::IIRFilterDesc*> { &small, &large, &sections, &small, &large })
    {
        filter.setDesc (*d);
        ASSERT_TRUE (filter.isReady());
        filter.process (block.data(), 512);
    }
    filter.reset();
    EXPECT_EQ (allocations.count(), 0u);

    // After all that, the order-12 low-pass still has its designed response.
    filter.setDesc (large);
    EXPECT_NEAR (gainOf (filter, 1000.0, 44100.0), -3.01, 0.1);
    EXPECT_NEAR (gainOf (filter, 2000.0, 44100.0), -20.0 * std::log10 (std::sqrt (1.0 + std::pow (std::tan (std::numbers::pi * 2000.0 / 44100.0) / std::tan (std::numbers::pi * 1000.0 / 44100.0), 24.0))), 0.1);

    // More sections than the filter holds: refused, not overrun.
    vsp::IIRBandPassDesc tooMany (44100.0, 1000.0, 2.0, 18, true);
    vsp::designIIRFilter (tooMany);
    filter.setDesc (tooMany);
    EXPECT_FALSE (filter.isReady());
}

TEST_F (IIRFilters, SameStructureKeepsTheDelayLineForSmoothSweeps)
{
    // A parameter change mid-stream must not restart the filter from silence (a click of the
    // signal's full size): right after the switch, the output stays close to what a filter that
    // ran with the new descriptor all along gives.
    vsp::IIRResoFilterDesc before (vsp::resonantLowPass, 44100.0, 2000.0, 0.7);
    vsp::IIRResoFilterDesc after (vsp::resonantLowPass, 44100.0, 2100.0, 0.7);
    vsp::designIIRFilter (before);
    vsp::designIIRFilter (after);

    vsp::IIRFilterIpp switched, steady;
    switched.setDesc (before);
    steady.setDesc (after);
    const auto input = zindo::test::makeSine (200.0, 44100.0, 2000, 0.5);
    auto a = input, b = input;
    constexpr int at = 1055; // near a peak of the sine
    switched.process (a.data(), at);
    switched.setDesc (after);
    switched.process (a.data() + at, 2000 - at);
    steady.process (b.data(), 2000);
    EXPECT_GT (std::fabs (b[at]), 0.4f);
    // A small transient from the coefficient change (a few per cent), nothing like a restart.
    for (int i = at; i < at + 50; ++i)
        EXPECT_NEAR (a[static_cast<std::size_t> (i)], b[static_cast<std::size_t> (i)], 0.03f) << i;
}

TEST_F (IIRFilters, BackEndsFiltersAgreeOnABiquad)
{
    vsp::IIRShelfDesc d (vsp::lowShelf, 44100.0, 300.0, 0.7, 2.0);
    vsp::designIIRFilter (d);
    vsp::IIRFilterGeneric generic;
    vsp::IIRFilterIpp optimised;
    generic.setDesc (d);
    optimised.setDesc (d);
    auto a = zindo::test::makeSine (120.0, 44100.0, 4096, 0.5);
    auto b = a;
    generic.process (a.data(), 4096);
    optimised.process (b.data(), 4096);
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR (a[i], b[i], 1e-5f) << i;
}

// Steady sines through real filters; expected figures from the designs' closed forms.
TEST_F (IIRFilters, MeasuredMagnitudeResponses)
{
    struct Point { double frequency, db; };
    struct Case
    {
        const char* what;
        std::vector<vsp::IIRFilterDesc*> chain;
        double rate;
        std::vector<Point> points;
    };

    vsp::IIRBandCutDesc butterworth (vsp::butterworthLowPass, 44100.0, 2, 1000.0);
    vsp::IIRResoFilterDesc resonant (vsp::resonantLowPass, 44100.0, 1000.0, 3.1622777);
    vsp::RiaaFilterDesc riaa44 (vsp::riaaCurve, 44100.0, 1), riaa48 (vsp::riaaCurve, 48000.0, 1);
    vsp::RiaaFilterDesc yule (vsp::equalLoudnessYuleWalk, 44100.0), highPass (vsp::equalLoudnessHighPass, 44100.0);

    const std::vector<Case> cases = {
        { "Butterworth low-pass at 1 kHz", { &butterworth }, 44100.0, { { 1000.0, -3.01 }, { 2000.0, -12.39 } } },
        { "resonant low-pass, Q 3.16", { &resonant }, 44100.0, { { 1000.0, 10.0 }, { 4000.0, -24.0 } } },
        { "RIAA playback at 44.1 kHz", { &riaa44 }, 44100.0, { { 20.0, 19.28 }, { 100.0, 13.09 }, { 1000.0, 0.0 }, { 10000.0, -15.10 } } },
        { "RIAA playback at 48 kHz", { &riaa48 }, 48000.0, { { 1000.0, 0.0 } } },
        { "loudness weighting", { &yule, &highPass }, 44100.0, { { 100.0, -15.25 }, { 1000.0, -8.31 }, { 3000.0, -1.62 }, { 8000.0, -15.69 } } },
    };

    for (const auto& c : cases)
    {
        std::vector<vsp::IIRFilter*> filters;
        for (auto* d : c.chain)
            filters.push_back (vsp::createIIRFilter (d));

        for (const auto& p : c.points)
        {
            for (auto* f : filters)
                f->reset();
            const double db = measureGainDb ([&] (float* block, int n) { for (auto* f : filters) f->process (block, n); },
                                             p.frequency, c.rate);
            EXPECT_NEAR (db, p.db, 0.1) << c.what << " at " << p.frequency << " Hz";
        }
        for (auto* f : filters)
            vsp::deleteIIRFilter (&f);
    }
}

// Order 1 (the reverb's) and order 3 (the timecode input's band limits): -3.01 dB at the corner
// and 6 dB per octave and order beyond it.
TEST_F (IIRFilters, ButterworthCornersAndSlopes)
{
    const double rate = 44100.0;
    struct Case { int kind; int order; double corner; double octaveAbove, twoOctavesAbove; };
    const Case cases[] = {
        { vsp::butterworthLowPass, 1, 100.0, 800.0, 1600.0 },
        { vsp::butterworthLowPass, 3, 100.0, 800.0, 1600.0 },
        { vsp::butterworthHighPass, 1, 800.0, 100.0, 50.0 },
        { vsp::butterworthHighPass, 3, 100.0, 25.0, 12.5 },
    };
    for (const auto& c : cases)
    {
        vsp::IIRBandCutDesc d (c.kind, rate, c.order, c.corner);
        vsp::IIRFilter* filter = vsp::createIIRFilter (&d);
        EXPECT_NEAR (gainOf (*filter, c.corner, rate), -3.01, 0.1) << c.kind << "/" << c.order;
        const double slope = gainOf (*filter, c.octaveAbove, rate) - gainOf (*filter, c.twoOctavesAbove, rate);
        EXPECT_NEAR (slope, 6.02 * c.order, 0.1 * c.order) << c.kind << "/" << c.order;
        vsp::deleteIIRFilter (&filter);
    }

    // The timecode input's band limits together: 100 Hz high-pass and 15 kHz low-pass, order 3.
    vsp::IIRBandCutDesc low (vsp::butterworthHighPass, rate, 3, 100.0), high (vsp::butterworthLowPass, rate, 3, 15000.0);
    vsp::IIRFilter* a = vsp::createIIRFilter (&low);
    vsp::IIRFilter* b = vsp::createIIRFilter (&high);
    const auto band = [&] (float* block, int n) { a->process (block, n); b->process (block, n); };
    EXPECT_NEAR (measureGainDb (band, 1000.0, rate), 0.0, 0.05);
    EXPECT_NEAR (measureGainDb (band, 15000.0, rate), -3.01, 0.1);
    vsp::deleteIIRFilter (&a);
    vsp::deleteIIRFilter (&b);
}

} // namespace

namespace
{
TEST_F (IIRFilters, TwoFiltersRunTogetherGiveWhatEachGivesAlone)
{
    // The loudness weighting's 10th-order direct form, and a Butterworth of order 4,
    // over a stereo pair of different signals, in blocks of uneven length.
    vsp::RiaaFilterDesc weighting (10, 44100.0);
    ASSERT_TRUE (vsp::designIIRFilter (weighting));
    vsp::IIRBandCutDesc sections (vsp::butterworthLowPass, 44100.0, 4, 1000.0);
    ASSERT_TRUE (vsp::designIIRFilter (sections));

    std::uint32_t seed = 5;
    std::vector<float> left (10000), right (10000);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        left[i] = static_cast<float> (seed >> 8) / 16777216.0f - 0.5f;
        right[i] = 0.3f * std::sin (0.01f * static_cast<float> (i));
    }

    for (auto* desc : { static_cast<vsp::IIRFilterDesc*> (&weighting), static_cast<vsp::IIRFilterDesc*> (&sections) })
    {
        vsp::IIRFilterIpp a, b, c, d;
        for (auto* f : { &a, &b, &c, &d })
            f->setDesc (*desc);
        // A running filter and one of another order do not pair.
        vsp::IIRFilterIpp other;
        other.setDesc (desc == &weighting ? static_cast<vsp::IIRFilterDesc&> (sections) : static_cast<vsp::IIRFilterDesc&> (weighting));
        std::vector<float> scratch (16, 0.0f), scratch2 (16, 0.0f);
        EXPECT_FALSE (vsp::IIRFilterIpp::processPair (&other, scratch.data(), &c, scratch2.data(), 16));
        EXPECT_EQ (scratch, std::vector<float> (16, 0.0f)) << "nothing is done then";
        auto aloneLeft = left, aloneRight = right, pairLeft = left, pairRight = right;
        bool paired = true;
        for (int at = 0, n = 700; at < 10000; at += n, n += 333)
        {
            const int count = std::min (n, 10000 - at);
            a.process (aloneLeft.data() + at, count);
            b.process (aloneRight.data() + at, count);
            paired = vsp::IIRFilterIpp::processPair (&c, pairLeft.data() + at, &d, pairRight.data() + at, count);
            if (! paired)
                break;
        }
        ASSERT_TRUE (paired) << "direct forms of one order pair";
        EXPECT_EQ (pairLeft, aloneLeft);
        EXPECT_EQ (pairRight, aloneRight);
    }
}
} // namespace

namespace
{
TEST_F (IIRFilters, BlocksOfOneSteadyValueGiveWhatTheRecursionGivesBitForBit)
{
    // Silence long enough for each filter to come to rest, noise, its decay back into silence,
    // a steady level (a step, then at rest again), silence of both signs of zero, noise again
    // straight out of silence, its ring-out: in blocks, the output must be the sample-by-sample
    // recursion's, to the bit. The resonant high-passes never settle on silence (their rounding
    // goes round a cycle of up to 136 samples of states), the others do.
    vsp::IIRResoFilterDesc biquad (vsp::resonantLowPass, 44100.0, 500.0, 4.0);
    vsp::RiaaFilterDesc weighting (10, 44100.0);
    vsp::IIRBandCutDesc sections (vsp::butterworthHighPass, 44100.0, 4, 30.0, true);
    vsp::IIRBandPassDesc band (44100.0, 1000.0, 2.0, 16, true);
    vsp::IIRResoFilterDesc lowHighPass (vsp::resonantHighPass, 48000.0, 50.0, 3.1622777);
    vsp::IIRResoFilterDesc slowHighPass (vsp::resonantHighPass, 48000.0, 20.0, 3.1622777);
    vsp::IIRResoFilterDesc topHighPass (vsp::resonantHighPass, 44100.0, 20000.0, 3.1622777);

    // A fresh filter on the floor of 1e-25 that an upstream filter leaves of silence first
    // (where the high-passes find their cycles), then true silence.
    std::vector<float> input (60000, 1e-25f);
    input.insert (input.end(), 60000, 0.0f);
    std::uint32_t seed = 9;
    for (int i = 0; i < 3000; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        input.push_back (static_cast<float> (seed >> 8) / 16777216.0f - 0.5f);
    }
    input.insert (input.end(), 60000, 0.0f);
    input.insert (input.end(), 60000, 0.5f);
    input.insert (input.end(), 5000, -0.0f);
    input.insert (input.end(), 5000, 0.0f);
    input.insert (input.end(), 60000, 1e-25f);
    for (int i = 0; i < 777; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        input.push_back (static_cast<float> (seed >> 8) / 16777216.0f - 0.5f);
    }
    input.insert (input.end(), 60000, 0.0f);

    for (auto* desc : std::initializer_list<vsp::IIRFilterDesc*> { &biquad, &weighting, &sections, &band, &lowHighPass,
                                                                   &slowHighPass, &topHighPass })
    {
        ASSERT_TRUE (vsp::designIIRFilter (*desc));
        vsp::IIRFilterIpp blockwise, samplewise;
        blockwise.setDesc (*desc);
        samplewise.setDesc (*desc);

        auto inBlocks = input, bySample = input;
        for (std::size_t at = 0, n = 512; at < input.size(); at += n, n = n == 512 ? 100 : 512)
            blockwise.process (inBlocks.data() + at, static_cast<int> (std::min (n, input.size() - at)));
        for (auto& sample : bySample)
            samplewise.process (&sample, 1);

        std::size_t firstDifference = input.size();
        for (std::size_t i = 0; i < input.size() && firstDifference == input.size(); ++i)
            if (std::memcmp (&inBlocks[i], &bySample[i], sizeof (float)) != 0)
                firstDifference = i;
        EXPECT_EQ (firstDifference, input.size()) << "order " << desc->order << ", cascade " << desc->cascade;

        // Steady levels that change on the engine's block boundaries, back and forth: a block of
        // one level right after blocks of another goes by the recursion, not by the other
        // level's cycle, however its state stands.
        std::vector<float> levels;
        for (const auto [level, blocks] : { std::pair { 1e-25f, 200 }, std::pair { 0.25f, 200 }, std::pair { 1e-25f, 200 },
                                            std::pair { 0.25f, 3 }, std::pair { 1e-25f, 40 }, std::pair { -0.25f, 40 } })
            levels.insert (levels.end(), static_cast<std::size_t> (blocks) * 256, level);
        vsp::IIRFilterIpp engineBlocks, oneByOne;
        engineBlocks.setDesc (*desc);
        oneByOne.setDesc (*desc);
        auto ofBlocks = levels, ofSamples = levels;
        for (std::size_t at = 0; at < levels.size(); at += 256)
            engineBlocks.process (ofBlocks.data() + at, 256);
        for (auto& sample : ofSamples)
            oneByOne.process (&sample, 1);
        EXPECT_EQ (std::memcmp (ofBlocks.data(), ofSamples.data(), sizeof (float) * levels.size()), 0)
            << "order " << desc->order << ", cascade " << desc->cascade << ", levels changing on block boundaries";
    }
}
} // namespace
