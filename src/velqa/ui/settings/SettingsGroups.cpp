#include "velqa/ui/settings/SettingsGroups.h"

#include "core/StandInLog.h"
#include "velqa/core/audio/AudioIO.h"

namespace velqa
{

AudioSettings::AudioSettings (settings::SettingsManager& settingsStore)
    : store (settingsStore)
{
    core::logStandInCall ("velqa::AudioSettings");
}

void AudioSettings::storeTo (juce::PropertySet& set)
{
    if (auto* audio = AudioIO::getInstanceWithoutCreating())
        audio->getDeviceManager().storeDeviceState (set);
}

void AudioSettings::loadFrom (const juce::PropertySet& set)
{
    auto* audio = AudioIO::getInstanceWithoutCreating();

    if (audio == nullptr)
        return;

    auto& devices = audio->getDeviceManager();
    const auto message = devices.restoreDeviceState (set, AudioIO::numInputChannels, AudioIO::numOutputChannels);

    if (message.isNotEmpty())
        devices.showNotice (message);
}

KeyboardSettings::KeyboardSettings()
{
    core::logStandInCall ("velqa::KeyboardSettings");
}

MidiSettings::MidiSettings()
{
    core::logStandInCall ("velqa::MidiSettings");
}

DisplaySettings::DisplaySettings()
{
    core::logStandInCall ("velqa::DisplaySettings");
}

} // namespace velqa
