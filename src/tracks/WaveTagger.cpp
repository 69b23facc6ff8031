#include "tracks/WaveTagger.h"

#include "core/AudioFileChunks.h"

#include "tracks/MediaFileInfo.h"
#include "tracks/TagFiles.h"

#include <cmath>

namespace tracks
{

WaveTagger::WaveTagger (MediaFileInfo& owner) : MediaTagger (owner)
{
    formats.registerBasicFormats();
}

bool WaveTagger::read (bool)
{
    const auto file = getFile();

    if (! file.existsAsFile())
        return false;

    info.title = file.getFileNameWithoutExtension();

    // The file comes from anywhere: JUCE's readers see it only once its chunk list is sound.
    std::unique_ptr<juce::InputStream> stream = file.createInputStream();

    if (stream == nullptr || ! core::mayBeReadByJuce (*stream))
        return false;

    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (core::hideUnusedChunks (std::move (stream))));

    if (reader == nullptr || reader->sampleRate <= 0.0)
        return false;

    info.bitDepth = (int) reader->bitsPerSample;
    info.channelMode = reader->numChannels == 1 ? "Mono" : "Stereo";
    info.sampleRate = TagFiles::roundHalfEven (reader->sampleRate);
    info.bitrate = TagFiles::toInt ((double) info.bitDepth * info.sampleRate * reader->numChannels / 1000.0);
    info.duration = std::floor ((double) reader->lengthInSamples * 1000.0 / reader->sampleRate);
    return true;
}

} // namespace tracks
