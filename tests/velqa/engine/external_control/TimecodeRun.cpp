#include "TimecodeRun.h"

#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zindo::test
{

std::vector<DecodedBlock> run (velqa::signals::TimecodeSignal& signal, velqa::TimecodeDecoder& decoder, double seconds,
                               int blockSize, ManualClock* clock)
{
    const double rate = signal.getSampleRate();
    const int total = static_cast<int> (seconds * rate);
    std::vector<float> left (static_cast<size_t> (blockSize)), right (static_cast<size_t> (blockSize));
    std::vector<velqa::signals::Truth> truth (static_cast<size_t> (blockSize));
    std::vector<DecodedBlock> out;
    for (int done = 0; done + blockSize <= total; done += blockSize)
    {
        DecodedBlock b;
        b.seconds = signal.getElapsedSeconds();
        signal.render (left.data(), right.data(), blockSize, truth.data());
        const float* channels[2] = { left.data(), right.data() };
        decoder.process (channels, 0, blockSize);
        if (clock != nullptr)
            clock->ms += static_cast<std::uint32_t> (std::lround (blockSize * 1000.0 / rate));
        b.position = decoder.getOutputPosition();
        b.speed = decoder.getSpeed();
        b.truthMs = truth[0].positionMs;
        b.truthSpeed = truth[0].speed;
        b.zone = truth[0].zone;
        b.resynced = decoder.isResynced();
        b.special = decoder.getSpecialPositionState();
        out.push_back (b);
    }
    return out;
}

TrackingFigures measure (const std::vector<DecodedBlock>& blocks, double fromSeconds, double toSeconds, double factor)
{
    TrackingFigures f;
    double sumError = 0, sumSpeed = 0;
    int speedBlocks = 0;
    for (const auto& b : blocks)
    {
        if (b.seconds < fromSeconds)
            continue;
        const double e = std::abs (b.position - b.truthMs * factor);
        sumError += e;
        f.maxError = std::max (f.maxError, e);
        ++f.blocks;
        if (b.seconds < toSeconds)
        {
            sumSpeed += b.speed;
            ++speedBlocks;
        }
    }
    f.meanError = f.blocks > 0 ? sumError / f.blocks : 0.0;
    f.meanSpeed = speedBlocks > 0 ? sumSpeed / speedBlocks : 0.0;
    return f;
}

} // namespace zindo::test

namespace
{
// The decoders run on the vector-operation table, which the program fills at start-up.
struct VspEnvironment : ::testing::Environment
{
    void SetUp() override { vsp::initialise(); }
};
const auto* const vspEnvironment = ::testing::AddGlobalTestEnvironment (new VspEnvironment);
} // namespace
