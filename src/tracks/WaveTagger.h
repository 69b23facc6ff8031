#pragma once

#include "tracks/MediaTagger.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace tracks
{

/** WAV and AIFF files: their audio properties through JUCE's readers, no tags; nothing is
    written. */
class WaveTagger : public MediaTagger
{
public:
    explicit WaveTagger (MediaFileInfo& owner);

    /** True when a reader was made for the file. */
    bool read (bool readArtwork) override;

private:
    juce::AudioFormatManager formats;
};

} // namespace tracks
