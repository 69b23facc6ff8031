#pragma once

namespace velqa
{
class AudioDevicePresetList;
}

namespace brelvox
{

/** Appends the product's built-in audio device presets, in the order they are tried: for each
    of the maker's cards its own driver's device (with what the card's validator remembers,
    and opened automatically, except the Sorvik Control) and the card under the system's
    driver type, which gives way to the first when that is installed; then the Q58 card under
    ALSA. All at 44100 Hz unless a validator says otherwise.

    Asks the four validators for their settings, creating them when needed; a validator that
    was already deleted leaves its preset as constructed. Message thread, during start-up. */
void addBuiltInAudioDevicePresets (velqa::AudioDevicePresetList& presets);

} // namespace brelvox
