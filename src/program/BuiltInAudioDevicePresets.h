#pragma once

namespace velqa
{
class AudioDevicePresetList;
}

namespace brelvox
{

/** Appends the product's built-in audio device presets, in the order they are tried: each of
    the maker's cards on ALSA (with what the card's validator remembers, opened automatically
    except the Sorvik Control and the second Control Pro), then a running JACK server's
    hardware, opened automatically. All at 44100 Hz unless a validator says otherwise.

    Asks the four validators for their settings, creating them when needed; a validator that
    was already deleted leaves its preset as constructed. Message thread, during start-up. */
void addBuiltInAudioDevicePresets (velqa::AudioDevicePresetList& presets);

} // namespace brelvox
