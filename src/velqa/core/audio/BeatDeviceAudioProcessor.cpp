#include "velqa/core/audio/BeatDeviceAudioProcessor.h"

namespace velqa
{

BeatDeviceAudioProcessor::BeatDeviceAudioProcessor (const juce::String& name, int numberOfInputs, int numberOfOutputs)
    : VelqaAudioProcessor (name, numberOfInputs, numberOfOutputs)
{
}

BeatDeviceAudioProcessor::~BeatDeviceAudioProcessor() = default;

} // namespace velqa
