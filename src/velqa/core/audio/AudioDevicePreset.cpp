#include "velqa/core/audio/AudioDevicePreset.h"

#include "velqa/core/audio/AudioDeviceValidator.h"
#include "velqa/core/audio/VelqaAudioDeviceManager.h"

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

bool AudioDevicePresetList::allowsControlPanel (juce::AudioIODevice& device) const
{
    for (const auto& preset : presets)
        if (preset.getDeviceName().contains (device.getName()) && preset.getDeviceTypeName() == device.getTypeName())
            return preset.isControlPanelAllowed();

    return true;
}

void AudioDevicePresetList::hideSupersededDevices (juce::StringArray& names, const juce::StringArray& allNames) const
{
    const auto firstContaining = [] (const juce::StringArray& list, const juce::String& text)
    {
        for (int i = 0; i < list.size(); ++i)
            if (list[i].contains (text))
                return i;

        return -1;
    };

    for (const auto& preset : presets)
    {
        if (firstContaining (names, preset.getDeviceName()) < 0)
            continue;

        for (const auto& alternative : preset.getAlternatives())
        {
            if (firstContaining (allNames, alternative.getDeviceName()) >= 0)
            {
                names.remove (firstContaining (names, preset.getDeviceName()));
                break;
            }
        }
    }
}

void AudioDevicePresetList::openFirstAvailable (VelqaAudioDeviceManager& deviceManager, bool autoOnly) const
{
    const auto current = deviceManager.getAudioDeviceSetup();

    for (const auto& preset : presets)
    {
        if ((autoOnly && ! preset.isAutoOpen()) || ! deviceManager.canOpenPreset (preset))
            continue;

        const bool alreadyOpen = deviceManager.getCurrentAudioDevice() != nullptr
                                 && current.outputDeviceName == deviceManager.findPresetDevice (preset);

        if (alreadyOpen || deviceManager.applyPreset (preset, autoOnly))
            return;
    }

    if (! autoOnly)
        deviceManager.openDefaultDevice();
}

const AudioDevicePreset& AudioDevicePresetList::operator[] (int index) const
{
    jassert (juce::isPositiveAndBelow (index, size()));
    return presets[static_cast<size_t> (index)];
}

} // namespace velqa
