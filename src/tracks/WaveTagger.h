#pragma once

#include "tracks/MediaTagger.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace tracks
{

/** WAV and AIFF files: their audio properties through JUCE's readers and a WAV file's INFO
    list (artist, title, album, genre, comment, year, track number); nothing is written. A file
    whose chunk list JUCE's readers would read unsafely reads as unknown. */
class WaveTagger : public MediaTagger
{
public:
    explicit WaveTagger (MediaFileInfo& owner);

    /** True when a reader was made for the file; false for a damaged chunk list. */
    bool read (bool readArtwork) override;

private:
    void readInfoList (juce::InputStream& stream);

    juce::AudioFormatManager formats;
};

} // namespace tracks
