#include "program/BuiltInAudioDevicePresets.h"

#include "velqa/core/audio/AudioDevicePreset.h"
#include "velqa/core/audio/AudioDeviceValidator.h"

namespace brelvox
{

namespace
{
using velqa::AudioDevicePreset;

constexpr double presetSampleRate = 44100.0;
constexpr int cardBufferSize = 256;

/** A maker's card on ALSA, named by the part of ALSA's name that identifies it: the card's
    remembered settings, no control panel (ALSA has none). */
AudioDevicePreset cardPreset (const juce::String& deviceName, const velqa::AudioDeviceValidator* validator)
{
    AudioDevicePreset preset ("ALSA", deviceName, presetSampleRate, cardBufferSize);

    if (validator != nullptr)
        preset.takeSettingsFrom (*validator);

    return preset.disallowControlPanel();
}

AudioDevicePreset withChannels (AudioDevicePreset preset, int outputCount, int inputCount)
{
    for (int channel = 0; channel < outputCount; ++channel)
        preset.addOutputChannel (channel);

    for (int channel = 0; channel < inputCount; ++channel)
        preset.addInputChannel (channel);

    return preset;
}
} // namespace

void addBuiltInAudioDevicePresets (velqa::AudioDevicePresetList& presets)
{
    presets.add (cardPreset ("Q58VX", velqa::Q58Validator::getInstance()).setAutoOpen());
    presets.add (cardPreset ("Brelvox Y-TRAK44", velqa::YTrak44Validator::getInstance()).setAutoOpen());

    // The second Control Pro's name holds the first one's: it is looked for first, so that a
    // second card is not opened with the first one's settings. Its driver remembers nothing.
    presets.add (withChannels (AudioDevicePreset ("ALSA", "Brelvox Y-TRAK CONTROL PRO 2", presetSampleRate, cardBufferSize),
                               6, 4)
                     .disallowControlPanel());
    presets.add (cardPreset ("Brelvox Y-TRAK CONTROL PRO", velqa::YTCPValidator::getInstance()).setAutoOpen());

    // The Sorvik Control is never opened by the automatic choice.
    presets.add (cardPreset ("Sorvik Control", velqa::SorvikValidator::getInstance()));

    // A running JACK server: the program's client with every output and input port, joined to
    // the server's own hardware ports. The server sets the rate and block size.
    presets.add (withChannels (AudioDevicePreset ("JACK", "system", presetSampleRate, cardBufferSize), 8, 6)
                     .disallowControlPanel()
                     .setAutoOpen());
}

} // namespace brelvox
