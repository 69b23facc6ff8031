#include "velqa/core/audio/AudioDevicePreset.h"

#include "velqa/core/audio/AudioDeviceValidator.h"

#include <functional>

namespace velqa
{

AudioDevicePreset::AudioDevicePreset (const juce::String& typeName, const juce::String& name, double rate, int size)
    : deviceTypeName (typeName), deviceName (name), bufferSize (size), sampleRate (rate)
{
    outputChannels.setRange (0, 2, true);
}

AudioDevicePreset& AudioDevicePreset::addInputChannel (int channel)
{
    inputChannels.setBit (channel);
    return *this;
}

AudioDevicePreset& AudioDevicePreset::addOutputChannel (int channel)
{
    outputChannels.setBit (channel);
    return *this;
}

AudioDevicePreset& AudioDevicePreset::takeSettingsFrom (const AudioDeviceValidator& validator)
{
    inputChannels = validator.getInputChannels();
    outputChannels = validator.getOutputChannels();
    bufferSize = validator.getBlockSize();
    sampleRate = validator.getSampleRate();
    return *this;
}

AudioDevicePreset& AudioDevicePreset::disallowControlPanel()
{
    controlPanelAllowed = false;
    return *this;
}

AudioDevicePreset& AudioDevicePreset::setAutoOpen()
{
    autoOpen = true;
    return *this;
}

AudioDevicePreset& AudioDevicePreset::addAlternative (const AudioDevicePreset& alternative)
{
    alternatives.push_back (alternative);
    return *this;
}

bool AudioDevicePreset::operator== (const AudioDevicePreset& other) const
{
    return deviceTypeName == other.deviceTypeName && deviceName == other.deviceName && bufferSize == other.bufferSize
        && controlPanelAllowed == other.controlPanelAllowed && std::equal_to<double>() (sampleRate, other.sampleRate)
        && inputChannels == other.inputChannels && outputChannels == other.outputChannels
        && autoOpen == other.autoOpen && alternatives == other.alternatives;
}

//==============================================================================
void AudioDevicePresetList::add (const AudioDevicePreset& preset)
{
    presets.push_back (preset);
}

bool AudioDevicePresetList::contains (const juce::String& deviceName, const juce::String& deviceTypeName) const
{
    for (const auto& preset : presets)
        if (preset.getDeviceName() == deviceName && preset.getDeviceTypeName() == deviceTypeName)
            return true;

    return false;
}

const AudioDevicePreset& AudioDevicePresetList::operator[] (int index) const
{
    jassert (juce::isPositiveAndBelow (index, size()));
    return presets[static_cast<size_t> (index)];
}

} // namespace velqa
