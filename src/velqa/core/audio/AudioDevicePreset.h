#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <vector>

namespace velqa
{

class AudioDeviceValidator;
class VelqaAudioDeviceManager;

/** A built-in audio device preset: which device of which driver type to open, at which rate
    and buffer size, with which channels. A plain value, copied freely.

    A new preset has no input channels, output channels 0 and 1, may offer the device's control
    panel, is not opened automatically and has no alternatives. The building operations return
    the preset so that a table of presets reads as one chain per entry. */
class AudioDevicePreset
{
public:
    AudioDevicePreset (const juce::String& deviceTypeName, const juce::String& deviceName, double sampleRate,
                       int bufferSize);

    const juce::String& getDeviceTypeName() const noexcept { return deviceTypeName; }

    /** The device's output device name as its type lists it. */
    const juce::String& getDeviceName() const noexcept { return deviceName; }

    int getBufferSize() const noexcept { return bufferSize; }
    double getSampleRate() const noexcept { return sampleRate; }
    const juce::BigInteger& getInputChannels() const noexcept { return inputChannels; }
    const juce::BigInteger& getOutputChannels() const noexcept { return outputChannels; }

    /** Whether the audio device page may offer the device's control panel. */
    bool isControlPanelAllowed() const noexcept { return controlPanelAllowed; }

    /** Whether the automatic device choice may open this preset. */
    bool isAutoOpen() const noexcept { return autoOpen; }

    /** Devices that supersede this one: when one of them is installed, this preset's device is
        hidden from the device lists. Copies, in the order added. */
    const std::vector<AudioDevicePreset>& getAlternatives() const noexcept { return alternatives; }

    AudioDevicePreset& addInputChannel (int channel);
    AudioDevicePreset& addOutputChannel (int channel);

    /** Replaces the channels, buffer size and sample rate by what the validator remembers of
        its card, so that the preset opens the card as it was last used. */
    AudioDevicePreset& takeSettingsFrom (const AudioDeviceValidator& validator);

    AudioDevicePreset& disallowControlPanel();
    AudioDevicePreset& setAutoOpen();
    AudioDevicePreset& addAlternative (const AudioDevicePreset& alternative);

    /** Every field equal, alternatives included. */
    bool operator== (const AudioDevicePreset& other) const;
    bool operator!= (const AudioDevicePreset& other) const { return ! operator== (other); }

private:
    juce::String deviceTypeName;
    juce::String deviceName;
    int bufferSize;
    bool controlPanelAllowed = true;
    double sampleRate;
    juce::BigInteger inputChannels;
    juce::BigInteger outputChannels;
    bool autoOpen = false;
    std::vector<AudioDevicePreset> alternatives;
};

/** An ordered list of presets, tried in order. The program fills one at start-up. A plain
    value; message thread. */
class AudioDevicePresetList
{
public:
    /** Appends a copy. */
    void add (const AudioDevicePreset& preset);

    /** True when a preset has exactly this device name and type name. */
    bool contains (const juce::String& deviceName, const juce::String& deviceTypeName) const;

    /** Whether the device's control panel may be offered: the flag of the first preset whose
        device name contains the device's name and whose type is the device's; true when none
        matches. */
    bool allowsControlPanel (juce::AudioIODevice& device) const;

    /** Removes from one type's names, for each preset whose device some name contains, the
        first such name when one of the preset's alternatives is listed in allNames (every
        type's names). Case-sensitive. */
    void hideSupersededDevices (juce::StringArray& names, const juce::StringArray& allNames) const;

    /** Opens the first preset (only auto-open ones when autoOnly) whose device is listed; stops
        without reopening when that device is already open. When none opened and not autoOnly,
        opens the default device. */
    void openFirstAvailable (VelqaAudioDeviceManager& deviceManager, bool autoOnly) const;

    int size() const noexcept { return static_cast<int> (presets.size()); }
    bool isEmpty() const noexcept { return presets.empty(); }

    /** The preset at the position, which must be valid. */
    const AudioDevicePreset& operator[] (int index) const;

    auto begin() const noexcept { return presets.begin(); }
    auto end() const noexcept { return presets.end(); }

    void clear() noexcept { presets.clear(); }

private:
    std::vector<AudioDevicePreset> presets;
};

} // namespace velqa
