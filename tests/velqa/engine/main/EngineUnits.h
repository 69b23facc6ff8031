#pragma once

#include "audio/Unit.h"

namespace enginetest
{

/** An effect unit that multiplies its block by a gain and counts its preparations. */
class GainUnit : public audio::Unit
{
public:
    explicit GainUnit (float g = 1.0f) : gain (g) {}

    void describeBuses (audio::BusLayout& layout) override { layout.addInputPair ("In L", "In R"); }
    void prepare (const audio::UnitSetup& setup) override
    {
        ++prepares;
        preparedBlockSize = setup.blockSize;
    }
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override
    {
        ++blocks;
        if (gain != 1.0f)
            block.applyGain (gain);
    }
    void release() override { ++releases; }

    float gain;
    int prepares = 0;
    int releases = 0;
    int blocks = 0;
    int preparedBlockSize = 0;
};

} // namespace enginetest
