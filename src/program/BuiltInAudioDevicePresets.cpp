#include "program/BuiltInAudioDevicePresets.h"

#include "velqa/core/audio/AudioDevicePreset.h"
#include "velqa/core/audio/AudioDeviceValidator.h"

namespace brelvox
{

namespace
{
using velqa::AudioDevicePreset;

constexpr double presetSampleRate = 44100.0;
constexpr int driverBufferSize = 256;
constexpr int systemBufferSize = 2048;

/** A card under its own driver: the card's remembered settings, no control panel. */
AudioDevicePreset cardPreset (const juce::String& deviceName, const velqa::AudioDeviceValidator* validator)
{
    AudioDevicePreset preset ("ASIO", deviceName, presetSampleRate, driverBufferSize);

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

AudioDevicePreset systemPreset (const juce::String& deviceName, int outputCount, int inputCount)
{
    return withChannels (AudioDevicePreset ("DirectSound", deviceName, presetSampleRate, systemBufferSize),
                         outputCount, inputCount);
}
} // namespace

void addBuiltInAudioDevicePresets (velqa::AudioDevicePresetList& presets)
{
    const auto q58 = cardPreset ("Brelvox ASIO Q58RT2", velqa::Q58Validator::getInstance()).setAutoOpen();
    presets.add (q58);
    presets.add (systemPreset ("Q58VX", 6, 4).addAlternative (q58));

    const auto yTrak44 = cardPreset ("BrelvoxAsioYTrak44", velqa::YTrak44Validator::getInstance()).setAutoOpen();
    presets.add (yTrak44);
    presets.add (systemPreset ("Brelvox Y-TRAK44 Sound Device", 6, 4).addAlternative (yTrak44));

    const auto controlPro = cardPreset ("Brelvox ASIO Y-TRAK CONTROL PRO", velqa::YTCPValidator::getInstance())
                                .setAutoOpen();
    presets.add (controlPro);
    presets.add (systemPreset ("Brelvox Y-TRAK CONTROL PRO", 6, 4).addAlternative (controlPro));

    // The second Control Pro gives way to the first one's driver as it comes out of the box,
    // not as its validator remembers it, and that preset is not tried on its own.
    presets.add (systemPreset ("Brelvox Y-TRAK CONTROL PRO 2", 6, 4)
                     .addAlternative (AudioDevicePreset ("ASIO", "Brelvox ASIO Y-TRAK CONTROL PRO", presetSampleRate,
                                                         driverBufferSize)));

    // The Sorvik Control is never opened by the automatic choice.
    const auto sorvik = cardPreset ("Brelvox ASIO Sorvik Control", velqa::SorvikValidator::getInstance());
    presets.add (sorvik);
    presets.add (systemPreset ("(Sorvik CONTROL)", 4, 0).addAlternative (sorvik));

    presets.add (withChannels (AudioDevicePreset ("ALSA", "Q58VX", presetSampleRate, 128), 6, 4));
}

} // namespace brelvox
