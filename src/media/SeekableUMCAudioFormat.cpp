#include "media/SeekableUMCAudioFormat.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>

namespace media
{

namespace
{
// The back-off of a seek: two AAC frames of 1024 samples, so that the frame holding the
// target is decoded with its predecessor's overlap already in the decoder.
constexpr std::int64_t seekBackOff = 2048;

bool isPcm (AVCodecID id)
{
    const auto* descriptor = avcodec_descriptor_get (id);
    return descriptor != nullptr && juce::String (descriptor->name).startsWith ("pcm_");
}
} // namespace

SeekableUMCAudioFormat::SeekableUMCAudioFormat()
    : juce::AudioFormat (formatName, juce::StringArray { ".aac", ".m4a", ".mp4" })
{
}

SeekableUMCAudioFormat::~SeekableUMCAudioFormat() = default;

juce::Array<int> SeekableUMCAudioFormat::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000 };
}

juce::AudioFormatReader* SeekableUMCAudioFormat::createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    if (stream == nullptr)
        return nullptr;

    auto reader = std::make_unique<SeekableUMCReader> (stream);

    if (reader->sampleRate > 0)
        return reader.release();

    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}

//==============================================================================
SeekableUMCReader::SeekableUMCReader (juce::InputStream* stream)
    : juce::AudioFormatReader (stream, SeekableUMCAudioFormat::formatName)
{
    bitsPerSample = 16;
    usesFloatingPointData = true;

    if (stream == nullptr || ! open())
    {
        sampleRate = 0;
        numChannels = 0;
        lengthInSamples = 0;
    }
}

SeekableUMCReader::~SeekableUMCReader() = default;

bool SeekableUMCReader::open()
{
    if (! decoder.openInput (*input, true))
        return false;

    auto* format = decoder.getFormat();
    const juce::String container (format->iformat != nullptr ? format->iformat->name : "");

    // The kit's splitters: MPEG-4 (QuickTime family) and ADTS.
    if (! container.contains ("mp4") && container != "aac")
        return false;

    auto* track = decoder.getAudioStream();

    if (track == nullptr || (track->codecpar->codec_id != AV_CODEC_ID_AAC && ! isPcm (track->codecpar->codec_id)))
        return false;

    if (! decoder.openDecoder())
        return false;

    trackIndex = decoder.getAudioStreamIndex();
    sampleRate = decoder.getSampleRate();
    numChannels = (unsigned int) decoder.getOutputChannels();

    std::int64_t length = 0;

    if (track->duration != AV_NOPTS_VALUE && track->duration > 0)
        length = av_rescale_q (track->duration, track->time_base, AVRational { 1, (int) sampleRate });
    else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        length = av_rescale (format->duration, (std::int64_t) sampleRate, AV_TIME_BASE);

    lengthInSamples = juce::jmax ((std::int64_t) 0, length);
    return lengthInSamples > 0;
}

bool SeekableUMCReader::readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                                     juce::int64 startSampleInFile, int numSamples)
{
    if (numSamples <= 0)
        return true;

    int prefix = 0;

    if (startSampleInFile < 0)
    {
        prefix = (int) juce::jmin ((juce::int64) numSamples, -startSampleInFile);
        startSampleInFile = 0;
    }

    const auto wanted = (int) juce::jlimit ((juce::int64) 0, (juce::int64) (numSamples - prefix), lengthInSamples - startSampleInFile);
    int delivered = 0;

    if (wanted > 0)
    {
        if (startSampleInFile != expectedPosition)
        {
            ++seekCount;

            if (! decoder.seek (startSampleInFile, seekBackOff))
            {
                clearDestinations (destSamples, numDestChannels, startOffsetInDestBuffer, numSamples);
                return false;
            }
        }

        const auto channels = decoder.getOutputChannels();

        if (output.size() < (size_t) wanted * (size_t) channels)
            output.resize ((size_t) wanted * (size_t) channels);

        bool ended = false;
        delivered = decoder.decode (output.data(), wanted, startSampleInFile, ended);
        expectedPosition = startSampleInFile + delivered;

        deinterleave16 (destSamples, juce::jmin (numDestChannels, (int) numChannels), startOffsetInDestBuffer + prefix,
                               output.data(), channels, delivered);
    }

    clearDestinations (destSamples, numDestChannels, startOffsetInDestBuffer, prefix);
    clearDestinations (destSamples, numDestChannels, startOffsetInDestBuffer + prefix + delivered,
                              numSamples - prefix - delivered);

    // Destination channels beyond the track's are silence.
    for (int c = (int) numChannels; c < numDestChannels; ++c)
        clearDestinations (destSamples + c, 1, startOffsetInDestBuffer, numSamples);

    return true;
}

} // namespace media
