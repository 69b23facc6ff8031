#pragma once

#include "velqa/engine/main/RoutingAudioProcessor.h"

namespace velqa
{

/** Swaps the two channels of a stereo pair ("StereoInversionAudioProcessor") through a routing
    of 2 sources and 2 destinations connected 0 to 1 and 1 to 0. */
class StereoInversionAudioProcessor : public VelqaAudioProcessor
{
public:
    StereoInversionAudioProcessor();

    void prepareToPlay (double sampleRate, int blockSize) override { routing.prepareToPlay (sampleRate, blockSize); }
    void releaseResources() override { routing.releaseResources(); }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override
    {
        routing.processBlock (buffer, midi);
    }

private:
    RoutingAudioProcessor routing;
};

} // namespace velqa
