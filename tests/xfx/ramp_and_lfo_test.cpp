#include "xfx/LinearRamp.h"
#include "xfx/Lfo.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

TEST (LinearRamp, RampTimeInSamples)
{
    xfx::LinearRamp ramp;
    ramp.init (0.0f);
    ramp.setSampleRate (44100.0);
    ramp.setRampTime (25.0f);
    EXPECT_EQ (ramp.getLength(), 1102);
    ramp.setRampTime (0.001f);
    EXPECT_EQ (ramp.getLength(), 1);
    ramp.setRampLength (0);
    EXPECT_EQ (ramp.getLength(), 1);
    ramp.setRampLength (64);
    EXPECT_EQ (ramp.getLength(), 64);
}

TEST (LinearRamp, OutOfRangeTimesStayWithinTheLengthsLimits)
{
    struct Case
    {
        float ms;
        std::int32_t length;
    };

    const Case cases[] = {
        { std::numeric_limits<float>::quiet_NaN(), 1 },
        { -5.0f, 1 },
        { 1.0e30f, 2147483520 },
        { std::numeric_limits<float>::infinity(), 2147483520 },
    };

    for (const auto& c : cases)
    {
        xfx::LinearRamp ramp;
        ramp.init (0.0f);
        ramp.setSampleRate (48000.0);
        ramp.setRampTime (c.ms);
        EXPECT_EQ (ramp.getLength(), c.length) << c.ms;
    }
}

TEST (LinearRamp, ReachesTheTargetExactlyAfterLengthSteps)
{
    xfx::LinearRamp ramp;
    ramp.init (0.0f);
    ramp.setSampleRate (44100.0);
    ramp.setRampTime (25.0f);
    ramp.setTarget (0.7f); // 0.7 / 1102 does not add up to 0.7 in floats

    float previous = 0.0f;
    for (int i = 0; i < 1101; ++i)
    {
        const float v = ramp.next();
        EXPECT_GT (v, previous);
        EXPECT_NE (v, 0.7f) << i;
        previous = v;
    }
    EXPECT_EQ (ramp.next(), 0.7f);
    EXPECT_EQ (ramp.next(), 0.7f);
}

TEST (LinearRamp, TheSameTargetDoesNotRestartAndJumpToStops)
{
    xfx::LinearRamp ramp;
    ramp.init (1.0f);
    ramp.setRampLength (10);
    ramp.setTarget (0.0f);
    for (int i = 0; i < 5; ++i)
        ramp.next();
    ramp.setTarget (0.0f);
    EXPECT_EQ (ramp.getRemaining(), 5);
    for (int i = 0; i < 5; ++i)
        ramp.next();
    EXPECT_EQ (ramp.getCurrent(), 0.0f);

    ramp.setTarget (2.0f);
    ramp.next();
    ramp.jumpTo (-1.0f);
    EXPECT_EQ (ramp.next(), -1.0f);
    EXPECT_EQ (ramp.getTarget(), -1.0f);
}

using SineLfo = xfx::Lfo<double, xfx::SineLfoGenerator>;

TEST (Lfo, Shapes)
{
    struct Case { double p, square, sine, triangle, sawtooth; };
    const Case cases[] = {
        { 0.0, 0.0, 0.0, 0.0, 0.0 },
        { 0.25, 0.0, 0.5, 0.5, 0.25 },
        { 0.5, 1.0, 1.0, 1.0, 0.5 },
        { 0.75, 1.0, 0.5, 0.5, 0.75 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (xfx::SquareLfoGenerator::shape (c.p), c.square) << c.p;
        EXPECT_NEAR (xfx::SineLfoGenerator::shape (c.p), c.sine, 1e-12) << c.p;
        EXPECT_EQ (xfx::TriangleLfoGenerator::shape (c.p), c.triangle) << c.p;
        EXPECT_EQ (xfx::SawtoothLfoGenerator::shape (c.p), c.sawtooth) << c.p;
    }
}

TEST (Lfo, PhaseFollowsTimeFromTheAnchor)
{
    SineLfo lfo;
    lfo.rate = 2.0; // a period of 500 ms
    lfo.anchorTime = 1000.0;
    EXPECT_DOUBLE_EQ (lfo.phaseAt (1125.0), 0.25);
    EXPECT_DOUBLE_EQ (lfo.phaseAt (875.0), 0.25); // distance from the anchor, either side
    lfo.phaseOffset = 0.5;
    EXPECT_DOUBLE_EQ (lfo.phaseAt (1125.0), 0.75);
    lfo.phaseShift = 0.5;
    EXPECT_DOUBLE_EQ (lfo.phaseAt (1125.0), 0.25);
    EXPECT_NEAR (lfo.valueAt (1000.0 + 62.5), xfx::SineLfoGenerator::shape (0.125), 1e-12);
}

TEST (Lfo, AtTheAnchorOrWithoutRateThePhaseIsTheStoredOffset)
{
    SineLfo lfo;
    lfo.anchorTime = 100.0;
    lfo.phaseOffset = 1.7; // returned as it is, even outside [0, 1]
    lfo.rate = 3.0;
    EXPECT_EQ (lfo.phaseAt (100.0), 1.7);
    lfo.rate = 0.0;
    EXPECT_EQ (lfo.phaseAt (5000.0), 1.7);
}

TEST (Lfo, SetRateReanchorsWithTheNewRate)
{
    xfx::Lfo<double, xfx::TriangleLfoGenerator> lfo;
    lfo.rate = 1.0;
    lfo.setRate (4.0, 100.0); // 100 ms at the new 250 ms period: phase 0.4
    EXPECT_EQ (lfo.rate, 4.0);
    EXPECT_EQ (lfo.anchorTime, 100.0);
    EXPECT_NEAR (lfo.phaseOffset, 0.4, 1e-12);
    EXPECT_NEAR (lfo.phaseAt (150.0), 0.6, 1e-12);
}

} // namespace
