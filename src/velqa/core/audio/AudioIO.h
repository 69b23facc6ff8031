#pragma once

#include "velqa/core/audio/AudioDevicePreset.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace velqa
{

/** The program's audio input/output: the device manager that opens the sound card, and the
    engine callback it runs on the device thread.

    So far it opens nothing (no device, no callbacks): it keeps the device manager, uninitialised,
    and the callback it is given, and logs its calls, until the audio engine builds the real
    front end. Program-wide: created on first use under a lock of its own, not again after
    deleteInstance. Message thread only. Not copyable. */
class AudioIO
{
public:
    /** Created on first use, which would open the audio device from the preset list. */
    static AudioIO* getInstance();
    static AudioIO* getInstanceWithoutCreating() noexcept;
    static void deleteInstance();

    ~AudioIO();

    /** Installs the engine callback; null removes it, so that the device thread stops calling
        into the engine. */
    void setCallback (juce::AudioIODeviceCallback* callback);
    juce::AudioIODeviceCallback* getCallback() const noexcept { return callback; }

    /** Stops a running mix recording; nothing when none runs. */
    void stopRecording();

    juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }

private:
    AudioIO();

    juce::AudioDeviceManager deviceManager;
    juce::AudioIODeviceCallback* callback = nullptr;

    JUCE_DECLARE_NON_COPYABLE (AudioIO)
};

/** The process-wide preset list that the engine opens devices from, filled once at start-up. */
AudioDevicePresetList& getPresetList();

/** The integer the engine keeps beside the preset list; a new list resets it to 0. */
int getPresetListCompanion();

/** Copies the presets into the process-wide list and resets its companion integer to 0.
    Message thread, before the audio input/output exists. */
void setPresetList (const AudioDevicePresetList& presets);

/** Opens the first available preset of the process-wide list on the device manager; with the
    automatic-selection flag only presets marked to open automatically. Logged only so far. */
void applyPresets (juce::AudioDeviceManager& deviceManager, bool automaticSelection);

/** Sets the device manager's preset-applied flag. */
void setPresetApplied (bool applied);
bool isPresetApplied();

} // namespace velqa
