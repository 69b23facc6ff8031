#include "tracks/WaveTagger.h"

#include "core/AudioFileChunks.h"
#include "core/OutsideText.h"

#include "tracks/MediaFileInfo.h"
#include "tracks/TagFiles.h"

#include <cmath>

namespace tracks
{

WaveTagger::WaveTagger (MediaFileInfo& owner) : MediaTagger (owner)
{
    formats.registerBasicFormats();
}

void WaveTagger::readInfoList (juce::InputStream& stream)
{
    const auto texts = core::readRiffInfo (stream);
    const auto text = [&texts] (const char* id) {
        const auto found = texts.find (id);
        return found != texts.end() ? found->second : juce::String();
    };

    if (const auto title = text ("INAM"); title.isNotEmpty())
        info.title = title;

    info.artist = text ("IART");
    info.album = text ("IPRD");
    info.genre = text ("IGNR");
    info.comment = text ("ICMT");

    // "2019", "2019-05-01" or "2019 May": the year leads.
    if (const auto year = core::intFromText (text ("ICRD")); year > 0 && year < 10000)
        info.year = year;

    // "3" or "3/12".
    for (const char* id : { "ITRK", "IPRT" })
        if (const auto number = core::intFromText (text (id)); number > 0)
        {
            info.trackNumber = number;
            break;
        }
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

    readInfoList (*stream);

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
