#include "vsp/NoiseGenerator.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

class NoiseGenerators : public ::testing::Test
{
protected:
    void SetUp() override { vsp::initialise(); }
};

struct Moments
{
    double mean = 0.0;
    double variance = 0.0;
    float minimum = 1.0e9f;
    float maximum = -1.0e9f;
};

Moments momentsOf (vsp::NoiseGenerator& generator, int count)
{
    std::vector<float> samples (static_cast<std::size_t> (count));
    // Several calls, as the noise unit makes them block by block.
    for (int offset = 0; offset < count; offset += 1000)
        generator.generate (samples.data() + offset, std::min (1000, count - offset));
    Moments m;
    for (float x : samples)
    {
        m.mean += x;
        m.minimum = std::min (m.minimum, x);
        m.maximum = std::max (m.maximum, x);
    }
    m.mean /= count;
    for (float x : samples)
        m.variance += (x - m.mean) * (x - m.mean);
    m.variance /= count;
    return m;
}

TEST_F (NoiseGenerators, AFreshGeneratorHasNoKindUntilItIsDescribed)
{
    vsp::NoiseGenerator* generator = vsp::createNoiseGenerator();
    ASSERT_NE (generator, nullptr);
    EXPECT_EQ (generator->kind(), -1);
    vsp::UniformNoiseGeneratorDesc out;
    EXPECT_FALSE (generator->getDesc (out));
    float untouched[4] = { 7.0f, 7.0f, 7.0f, 7.0f };
    generator->generate (untouched, 4);
    EXPECT_EQ (untouched[0], 7.0f);

    vsp::setNoiseGeneratorDesc (generator, vsp::UniformNoiseGeneratorDesc (0.0f, 1.0f));
    EXPECT_EQ (generator->kind(), 0);
    vsp::UniformNoiseGeneratorDesc read (5.0f, 6.0f);
    ASSERT_TRUE (generator->getDesc (read));
    EXPECT_EQ (read.kind, 0);
    EXPECT_EQ (read.parameter1, 0.0f);
    EXPECT_EQ (read.parameter2, 1.0f);
    vsp::GaussianNoiseGeneratorDesc otherClass;
    EXPECT_FALSE (generator->getDesc (otherClass));

    vsp::NoiseGeneratorDesc unknown (7, 0.0f, 1.0f);
    generator->setDesc (unknown);
    EXPECT_EQ (generator->kind(), -1);

    vsp::deleteNoiseGenerator (&generator);
    EXPECT_EQ (generator, nullptr);
    vsp::deleteNoiseGenerator (&generator); // nothing left to delete
    vsp::deleteNoiseGenerator (nullptr);
}

TEST_F (NoiseGenerators, UniformNoiseFillsItsBoundsEvenly)
{
    vsp::NoiseGeneratorIpp generator;
    generator.setDesc (vsp::UniformNoiseGeneratorDesc (0.0f, 1.0f));
    const auto m = momentsOf (generator, 1000000);
    EXPECT_GE (m.minimum, 0.0f);
    EXPECT_LE (m.maximum, 1.0f);
    EXPECT_NEAR (m.mean, 0.5, 0.001);
    EXPECT_NEAR (m.variance, 1.0 / 12.0, 0.01 / 12.0);

    float guarded[5] = { -1.0f, -1.0f, -1.0f, -1.0f, -7.0f };
    generator.generate (guarded, 4);
    EXPECT_EQ (guarded[4], -7.0f); // writes exactly count samples
    EXPECT_GE (guarded[3], 0.0f);
}

TEST_F (NoiseGenerators, GaussianNoiseHasTheMeanAndDeviationItWasGiven)
{
    vsp::NoiseGeneratorIpp generator;
    generator.setDesc (vsp::GaussianNoiseGeneratorDesc (2.0f, 0.5f));
    EXPECT_EQ (generator.kind(), 1);
    const auto m = momentsOf (generator, 1000000);
    EXPECT_NEAR (m.mean, 2.0, 0.002);
    EXPECT_NEAR (std::sqrt (m.variance), 0.5, 0.005);

    float guarded[5] = { 0.0f, 0.0f, 0.0f, 0.0f, -7.0f };
    generator.generate (guarded, 4);
    EXPECT_EQ (guarded[4], -7.0f);
}

TEST_F (NoiseGenerators, DescribingAGeneratorAgainTheSameWayKeepsItsSequenceGoing)
{
    vsp::NoiseGeneratorIpp generator;
    generator.setDesc (vsp::UniformNoiseGeneratorDesc (0.0f, 1.0f));
    float first[8], second[8];
    generator.generate (first, 8);
    generator.setDesc (vsp::UniformNoiseGeneratorDesc (0.0f, 1.0f));
    generator.generate (second, 8);
    // A restart from the same second's seed would repeat the first values.
    EXPECT_NE (std::vector<float> (first, first + 8), std::vector<float> (second, second + 8));

    generator.setDesc (vsp::GaussianNoiseGeneratorDesc (0.0f, 1.0f)); // a different one replaces it
    EXPECT_EQ (generator.kind(), 1);
    generator.release();
    EXPECT_EQ (generator.kind(), -1);
}

TEST_F (NoiseGenerators, ThePlainBackEndOffersNone)
{
    ASSERT_TRUE (vsp::selectBackend (vsp::getContext(), vsp::plainBackend));
    EXPECT_EQ (vsp::createNoiseGenerator(), nullptr);
    ASSERT_TRUE (vsp::selectBackend (vsp::getContext(), vsp::optimisedBackend));
    vsp::NoiseGenerator* generator = vsp::createNoiseGenerator();
    EXPECT_NE (generator, nullptr);
    vsp::deleteNoiseGenerator (&generator);
}

} // namespace
