#pragma once

#include <juce_core/juce_core.h>

namespace velqa
{

/** The recording settings page.

    For now only the list its format choice is filled from. Message thread. */
class RecSettingsComponent
{
public:
    /** The recording formats in the order of the "recAudioFormat" setting: "WAV", "AIFF",
        "OGG", "FLAC". */
    static juce::StringArray getFormatNames();
};

} // namespace velqa
