#include "media/FfmpegAudioFormat.h"

#include "media/AvWrapper.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <iostream>

namespace ffmpegutils
{

namespace
{
constexpr double silentRate = 44100.0;
} // namespace

FfmpegAudioFormat::FfmpegAudioFormat()
    : juce::AudioFormat (formatName,
                         juce::StringArray { ".avi", ".mpg", ".mpeg", ".mp4", ".m4v", ".mkv", ".vob", ".flv", ".divx", ".mov",
                                             ".webm", ".wmv", ".cdg", ".gif", ".aac", ".wma", ".m4a", ".m2v" })
{
}

FfmpegAudioFormat::~FfmpegAudioFormat() = default;

juce::AudioFormatReader* FfmpegAudioFormat::createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    return open (stream, deleteStreamIfOpeningFails, false);
}

juce::AudioFormatReader* FfmpegAudioFormat::createReaderForRemoteStream (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    return open (stream, deleteStreamIfOpeningFails, true);
}

juce::AudioFormatReader* FfmpegAudioFormat::open (juce::InputStream* stream, bool deleteStreamIfOpeningFails, bool remote)
{
    if (stream == nullptr)
        return nullptr;

    auto reader = std::make_unique<FfmpegAudioFormatReader> (stream, remote);

    if (reader->isValid() && reader->sampleRate > 0)
        return reader.release();

    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;

    return nullptr;
}

//==============================================================================
FfmpegAudioFormatReader::FfmpegAudioFormatReader (juce::InputStream* stream, bool remote)
    : juce::AudioFormatReader (stream, FfmpegAudioFormat::formatName)
{
    sampleRate = 0;
    bitsPerSample = 16;
    usesFloatingPointData = true;
    numChannels = 0;
    lengthInSamples = 0;

    if (stream != nullptr)
        valid = decoder.openInput (*stream, ! remote) && analyseStreams();

    if (! valid)
        sampleRate = 0;
}

FfmpegAudioFormatReader::~FfmpegAudioFormatReader() = default;

bool FfmpegAudioFormatReader::analyseStreams()
{
    const std::lock_guard<std::recursive_mutex> opening (AvWrapper::getOpenLock());

    streamLengthAtOpen = input->getTotalLength();
    auto* format = decoder.getFormat();
    auto* audio = decoder.getAudioStream();

    silentVideo = audio == nullptr || audio->codecpar->ch_layout.nb_channels <= 0;

    if (! silentVideo && ! decoder.openDecoder())
    {
        std::cerr << "Unsupported codec!\n";
        silentVideo = true;
    }

    if (! silentVideo)
    {
        sampleRate = decoder.getSampleRate();
        numChannels = (unsigned int) decoder.getOutputChannels();

        std::int64_t length = 0;

        if (audio->duration != AV_NOPTS_VALUE && audio->duration > 0)
            length = (std::int64_t) (av_q2d (audio->time_base) * (double) audio->duration * sampleRate);

        if (length <= 0 && format->duration != AV_NOPTS_VALUE && format->duration > 0)
            length = (std::int64_t) (format->duration * (std::int64_t) sampleRate) / AV_TIME_BASE;

        lengthInSamples = juce::jmax ((juce::int64) 0, (juce::int64) length);

        const auto entries = avformat_index_get_entries_count (audio);

        if (entries > 0 && lengthInSamples / entries < 1000)
            samplesPerPacket = (int) (lengthInSamples / entries);

        return true;
    }

    // Silence as long as the video: without a video stream there is no length to give it.
    auto* video = decoder.getVideoStream();

    if (video == nullptr)
        return false;

    sampleRate = silentRate;
    numChannels = 2;

    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
    {
        const auto frameRate = av_q2d (video->r_frame_rate);
        const auto oneFrame = frameRate > 0 ? (std::int64_t) (silentRate / frameRate) : 0;
        lengthInSamples = (std::int64_t) ((double) format->duration * silentRate / AV_TIME_BASE) - oneFrame;
    }
    else
    {
        const auto ms = scanVideoDuration();
        lengthInSamples = (std::int64_t) std::llround ((double) ms / 1000.0 * silentRate);
    }

    lengthInSamples = juce::jmax ((juce::int64) 0, lengthInSamples);
    return true;
}

std::int64_t FfmpegAudioFormatReader::scanVideoDuration()
{
    auto* format = decoder.getFormat();
    auto* video = decoder.getVideoStream();
    auto* audio = decoder.getAudioStream();

    for (unsigned int i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = (int) i == decoder.getVideoStreamIndex() ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    // The sound of a file whose audio starts later than its video ends that much earlier.
    std::int64_t offset = 0;

    if (audio != nullptr && audio->start_time != AV_NOPTS_VALUE && video->start_time != AV_NOPTS_VALUE)
    {
        const auto audioStart = av_rescale_q (audio->start_time, audio->time_base, video->time_base);

        if (audioStart - video->start_time >= 50)
            offset = audioStart - video->start_time;
    }

    auto* packet = av_packet_alloc();

    if (packet == nullptr)
        return 0;

    std::int64_t value = 0;
    auto& wrapper = AvWrapper::getInstance();

    while (wrapper.av_read_frame (format, packet) >= 0)
    {
        if (packet->stream_index == decoder.getVideoStreamIndex() && packet->dts != AV_NOPTS_VALUE)
        {
            const auto end = juce::jmax ((std::int64_t) 0, packet->dts + packet->duration - 1);
            value = (std::int64_t) (av_q2d (video->time_base) * (double) (end - offset) * 1000.0);
        }

        av_packet_unref (packet);
    }

    av_packet_free (&packet);
    return juce::jmax ((std::int64_t) 0, value);
}

bool FfmpegAudioFormatReader::readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                                           juce::int64 startSampleInFile, int numSamples)
{
    if (numSamples <= 0)
        return true;

    if (silentVideo || ! valid)
    {
        media::clearDestinations (destSamples, numDestChannels, startOffsetInDestBuffer, numSamples);
        return true;
    }

    int prefix = 0;

    if (startSampleInFile < 0)
    {
        prefix = (int) juce::jmin ((juce::int64) numSamples, -startSampleInFile);
        startSampleInFile = 0;
    }

    const auto wanted = (int) juce::jlimit ((juce::int64) 0, (juce::int64) (numSamples - prefix), lengthInSamples - startSampleInFile);
    int delivered = 0;
    bool ended = false;

    if (wanted > 0)
    {
        const auto channels = decoder.getOutputChannels();

        if (scratch.size() < (size_t) wanted * (size_t) channels)
            scratch.resize ((size_t) wanted * (size_t) channels);

        if (currentPosition != startSampleInFile)
        {
            ++seekCount;

            // Two packets back, so that the decoder has warmed up on a whole packet by the
            // time it reaches the target.
            const auto backOff = 2 * (std::int64_t) (samplesPerPacket > 0 ? samplesPerPacket : 441);

            if (! decoder.seek (startSampleInFile, backOff))
            {
                DBG ("Audio Seek Failed; decoded audio may be corrupt");
            }
        }

        delivered = decoder.decode (scratch.data(), wanted, startSampleInFile, ended);
        currentPosition = startSampleInFile + delivered;
        media::deinterleave16 (destSamples, juce::jmin (numDestChannels, (int) numChannels), startOffsetInDestBuffer + prefix,
                               scratch.data(), channels, delivered);
    }

    media::clearDestinations (destSamples, numDestChannels, startOffsetInDestBuffer, prefix);
    media::clearDestinations (destSamples, numDestChannels, startOffsetInDestBuffer + prefix + delivered,
                              numSamples - prefix - delivered);

    // Channels the source does not have stay silent.
    for (int c = (int) numChannels; c < numDestChannels; ++c)
        if (destSamples[c] != nullptr)
            media::clearDestinations (destSamples + c, 1, startOffsetInDestBuffer, numSamples);

    if (delivered < wanted)
        return input->getPosition() >= streamLengthAtOpen;

    return true;
}

} // namespace ffmpegutils
