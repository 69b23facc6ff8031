#include "tracks/WaveTagger.h"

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
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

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
