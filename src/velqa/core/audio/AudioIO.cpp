#include "velqa/core/audio/AudioIO.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"

#include <atomic>

namespace velqa
{

namespace
{
core::ProcessSingleton<AudioIO> instance;

AudioDevicePresetList presetList;
int presetListCompanion = 0;
std::atomic<bool> presetApplied { false };
} // namespace

AudioIO* AudioIO::getInstance()
{
    return instance.get ([] { return new AudioIO(); });
}

AudioIO* AudioIO::getInstanceWithoutCreating() noexcept
{
    return instance.getWithoutCreating();
}

void AudioIO::deleteInstance()
{
    core::logStandInCall ("velqa::AudioIO::deleteInstance");
    instance.destroy();
}

AudioIO::AudioIO()
{
    core::logStandInCall ("velqa::AudioIO::getInstance " + juce::String (presetList.size()) + " presets");
}

AudioIO::~AudioIO() = default;

void AudioIO::setCallback (juce::AudioIODeviceCallback* newCallback)
{
    core::logStandInCall (newCallback != nullptr ? "velqa::AudioIO::setCallback" : "velqa::AudioIO::setCallback none");
    callback = newCallback;
}

void AudioIO::stopRecording()
{
    core::logStandInCall ("velqa::AudioIO::stopRecording");
}

//==============================================================================
AudioDevicePresetList& getPresetList()
{
    return presetList;
}

int getPresetListCompanion()
{
    return presetListCompanion;
}

void setPresetList (const AudioDevicePresetList& presets)
{
    core::logStandInCall ("velqa::setPresetList " + juce::String (presets.size()));
    presetList = presets;
    presetListCompanion = 0;
}

void applyPresets (juce::AudioDeviceManager&, bool automaticSelection)
{
    core::logStandInCall (automaticSelection ? "velqa::applyPresets automatic" : "velqa::applyPresets");
}

void setPresetApplied (bool applied)
{
    core::logStandInCall ("velqa::setPresetApplied " + juce::String (applied ? "true" : "false"));
    presetApplied = applied;
}

bool isPresetApplied()
{
    return presetApplied;
}

} // namespace velqa
