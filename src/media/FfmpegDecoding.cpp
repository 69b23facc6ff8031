#include "media/FfmpegDecoding.h"

#include "media/AvWrapper.h"
#include "media/OutsideMedia.h"
#include "vsp/Vsp.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <cstring>

namespace media
{

namespace
{
// A decoder that keeps failing on every packet of a long damaged stretch still ends: each
// failure reads a packet, and the demuxer ends at the end of the stream.
constexpr int maximumFailuresInARow = 1 << 20;

inline float toFloat (std::int16_t v) noexcept
{
    return v >= 0 ? (float) v / 32767.0f : (float) v / 32768.0f;
}
} // namespace

//==============================================================================
InputStreamDataReader::InputStreamDataReader (juce::InputStream& stream, bool seekable)
{
    auto* buffer = static_cast<unsigned char*> (av_malloc (bufferSize));

    if (buffer == nullptr)
        return;

    context = avio_alloc_context (buffer, bufferSize, 0, &stream, &InputStreamDataReader::read, nullptr,
                                  seekable ? &InputStreamDataReader::seek : &InputStreamDataReader::sizeOnly);

    if (context == nullptr)
    {
        av_free (buffer);
        return;
    }

    context->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
}

InputStreamDataReader::~InputStreamDataReader()
{
    if (context != nullptr)
    {
        av_freep (&context->buffer);
        avio_context_free (&context);
    }
}

int InputStreamDataReader::read (void* opaque, std::uint8_t* buffer, int size)
{
    auto* stream = static_cast<juce::InputStream*> (opaque);

    if (size <= 0)
        return 0;

    const auto got = stream->read (buffer, size);
    return got > 0 ? got : AVERROR_EOF;
}

std::int64_t InputStreamDataReader::sizeOnly (void* opaque, std::int64_t, int whence)
{
    if ((whence & AVSEEK_SIZE) == 0)
        return -1;

    const auto length = static_cast<juce::InputStream*> (opaque)->getTotalLength();
    return length >= 0 ? length : -1;
}

std::int64_t InputStreamDataReader::seek (void* opaque, std::int64_t offset, int whence)
{
    auto* stream = static_cast<juce::InputStream*> (opaque);

    if ((whence & AVSEEK_SIZE) != 0)
    {
        const auto length = stream->getTotalLength();
        return length >= 0 ? length : -1;
    }

    std::int64_t target = offset;

    switch (whence & ~AVSEEK_FORCE)
    {
        case SEEK_SET: break;
        case SEEK_CUR: target += stream->getPosition(); break;
        case SEEK_END:
        {
            const auto length = stream->getTotalLength();

            if (length < 0)
                return -1;

            target += length;
            break;
        }
        default: return -1;
    }

    if (target < 0 || ! stream->setPosition (target))
        return -1;

    return 0;
}

//==============================================================================
void deinterleave16 (int* const* destinations, int destinationCount, int destOffset, const std::int16_t* source,
                     int channels, int frames)
{
    if (frames <= 0 || channels <= 0 || destinationCount <= 0)
        return;

    const int used = juce::jmin (destinationCount, channels);
    float* list[3] = { nullptr, nullptr, nullptr };
    bool complete = used <= 2;

    for (int c = 0; c < used && complete; ++c)
    {
        if (destinations[c] == nullptr)
            complete = false;
        else
            list[c] = reinterpret_cast<float*> (destinations[c]) + destOffset;
    }

    if (complete)
    {
        // The vector layer routes a null-terminated list: one destination of a two-channel
        // source gets their mean.
        vsp::deinterleave_16s32f (list, source, channels, frames);
        return;
    }

    for (int c = 0; c < used; ++c)
    {
        if (auto* d = destinations[c])
        {
            auto* out = reinterpret_cast<float*> (d) + destOffset;

            for (int i = 0; i < frames; ++i)
                out[i] = toFloat (source[(std::ptrdiff_t) i * channels + c]);
        }
    }
}

void clearDestinations (int* const* destinations, int destinationCount, int offset, int count)
{
    if (count <= 0)
        return;

    for (int c = 0; c < destinationCount; ++c)
        if (destinations[c] != nullptr)
            std::memset (reinterpret_cast<float*> (destinations[c]) + offset, 0, (size_t) count * sizeof (float));
}

//==============================================================================
FfmpegAudioStream::~FfmpegAudioStream()
{
    swr_free (&converter);
    av_frame_free (&frame);
    av_packet_free (&packet);
    avcodec_free_context (&codec);

    if (format != nullptr)
        ffmpegutils::AvWrapper::getInstance().avformat_close_input (&format);

    io.reset();
}

AVStream* FfmpegAudioStream::getAudioStream() const noexcept
{
    return audioIndex >= 0 ? format->streams[audioIndex] : nullptr;
}

AVStream* FfmpegAudioStream::getVideoStream() const noexcept
{
    return videoIndex >= 0 ? format->streams[videoIndex] : nullptr;
}

bool FfmpegAudioStream::openInput (juce::InputStream& stream, bool seekable)
{
    const std::lock_guard<std::recursive_mutex> opening (ffmpegutils::AvWrapper::getOpenLock());

    io = std::make_unique<InputStreamDataReader> (stream, seekable);
    format = openOutsideMedia (io->getContext());

    if (format == nullptr)
        return false;

    for (unsigned int i = 0; i < format->nb_streams; ++i)
    {
        auto* s = format->streams[i];
        s->discard = AVDISCARD_ALL;

        if (s->codecpar == nullptr)
            continue;

        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && videoIndex < 0
            && (s->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
            videoIndex = (int) i;
        else if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && audioIndex < 0)
            audioIndex = (int) i;
    }

    if (audioIndex >= 0)
        format->streams[audioIndex]->discard = AVDISCARD_DEFAULT;

    return audioIndex >= 0 || videoIndex >= 0;
}

bool FfmpegAudioStream::openDecoder()
{
    auto* stream = getAudioStream();

    if (stream == nullptr || stream->codecpar == nullptr)
        return false;

    auto& wrapper = ffmpegutils::AvWrapper::getInstance();
    const auto* decoder = wrapper.avcodec_find_decoder ((int) stream->codecpar->codec_id);

    if (decoder == nullptr)
        return false;

    codec = avcodec_alloc_context3 (decoder);

    if (codec == nullptr || avcodec_parameters_to_context (codec, stream->codecpar) < 0)
        return false;

    codec->pkt_timebase = stream->time_base;

    if (wrapper.avcodec_open2 (codec, decoder, nullptr) < 0)
        return false;

    sampleRate = codec->sample_rate;
    sourceChannels = codec->ch_layout.nb_channels;

    if (sampleRate <= 0 || sourceChannels <= 0)
        return false;

    outputChannels = juce::jmin (2, sourceChannels);
    packet = av_packet_alloc();
    frame = av_frame_alloc();

    if (packet == nullptr || frame == nullptr)
        return false;

    // The first frame fixes position 0, so that positions found from time stamps after a seek
    // agree with those counted from the start. It stays pending for the first read.
    decodePosition = 0;
    receiveNextFrame();
    return true;
}

bool FfmpegAudioStream::seek (std::int64_t target, std::int64_t backOff)
{
    auto* stream = getAudioStream();

    if (stream == nullptr || codec == nullptr)
        return false;

    auto& wrapper = ffmpegutils::AvWrapper::getInstance();
    forgetPending();
    wrapper.avcodec_flush_buffers (codec);
    demuxerEnded = decoderDrained = false;
    failuresInARow = 0;

    // Not clamped at 0: near the start the seek goes before the first sample, where
    // containers keep the encoder's priming packets that warm the decoder up.
    const auto point = target - juce::jmax ((std::int64_t) 0, backOff);
    const auto stamp = av_rescale_q (point, AVRational { 1, sampleRate }, stream->time_base) + originPts;

    if (wrapper.av_seek_frame (format, audioIndex, stamp, AVSEEK_FLAG_BACKWARD) >= 0
        || wrapper.av_seek_frame (format, audioIndex, stamp, AVSEEK_FLAG_ANY) >= 0)
    {
        decodePosition = -1;
        return true;
    }

    // Streams without an index still go back to their start.
    if (point <= 0 && wrapper.av_seek_frame (format, -1, 0, AVSEEK_FLAG_BYTE) >= 0)
    {
        decodePosition = 0;
        return true;
    }

    return false;
}

int FfmpegAudioStream::decode (std::int16_t* output, int frames, std::int64_t target, bool& ended)
{
    ended = false;
    int written = 0;

    while (written < frames)
    {
        const auto available = pendingFrames - pendingOffset;

        if (available <= 0)
        {
            if (codec == nullptr || ! receiveNextFrame())
            {
                ended = true;
                break;
            }

            continue;
        }

        const auto wanted = target + written;
        const auto start = pendingStart + pendingOffset;

        if (start + available <= wanted)
        {
            forgetPending();
        }
        else if (start < wanted)
        {
            pendingOffset += (int) (wanted - start);
        }
        else if (start > wanted)
        {
            const auto gap = (int) juce::jmin ((std::int64_t) (frames - written), start - wanted);
            std::memset (output + (std::ptrdiff_t) written * outputChannels, 0, (size_t) gap * (size_t) outputChannels * 2);
            written += gap;
        }
        else
        {
            const auto n = juce::jmin (available, frames - written);
            std::memcpy (output + (std::ptrdiff_t) written * outputChannels,
                         pending.data() + (std::ptrdiff_t) pendingOffset * outputChannels,
                         (size_t) n * (size_t) outputChannels * 2);
            pendingOffset += n;
            written += n;
        }
    }

    nextDelivered = target + written;
    return written;
}

bool FfmpegAudioStream::receiveNextFrame()
{
    auto& wrapper = ffmpegutils::AvWrapper::getInstance();

    while (failuresInARow < maximumFailuresInARow)
    {
        const auto received = avcodec_receive_frame (codec, frame);

        if (received == 0)
        {
            const auto converted = convertFrame (*frame);
            av_frame_unref (frame);

            if (converted)
            {
                failuresInARow = 0;
                return true;
            }

            ++failuresInARow;
            continue;
        }

        if (received == AVERROR_EOF)
            return false;

        if (received != AVERROR (EAGAIN))
        {
            // A damaged frame: the decoder has dropped it and goes on with the next packet.
            ++failuresInARow;
            continue;
        }

        if (demuxerEnded)
        {
            if (decoderDrained)
                return false;

            decoderDrained = true;
            avcodec_send_packet (codec, nullptr);
            continue;
        }

        if (wrapper.av_read_frame (format, packet) < 0)
        {
            demuxerEnded = true;
            continue;
        }

        if (packet->stream_index == audioIndex && avcodec_send_packet (codec, packet) < 0)
            ++failuresInARow;

        av_packet_unref (packet);
    }

    return false;
}

bool FfmpegAudioStream::prepareConverter (const AVFrame& decoded)
{
    AVChannelLayout input {};

    if (decoded.ch_layout.nb_channels <= 0)
        return false;

    if (decoded.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default (&input, decoded.ch_layout.nb_channels);
    else if (av_channel_layout_copy (&input, &decoded.ch_layout) < 0)
        return false;

    const auto key = (input.order == AV_CHANNEL_ORDER_NATIVE ? input.u.mask : 0) ^ ((std::uint64_t) input.nb_channels << 56)
                     ^ ((std::uint64_t) input.order << 48);

    if (converter != nullptr && converterFormat == decoded.format && converterRate == decoded.sample_rate
        && converterLayoutKey == key)
    {
        av_channel_layout_uninit (&input);
        return true;
    }

    swr_free (&converter);
    AVChannelLayout out {};
    av_channel_layout_default (&out, outputChannels);

    const auto made = swr_alloc_set_opts2 (&converter, &out, AV_SAMPLE_FMT_S16, sampleRate, &input,
                                           (AVSampleFormat) decoded.format, decoded.sample_rate, 0, nullptr);
    av_channel_layout_uninit (&input);
    av_channel_layout_uninit (&out);

    if (made < 0 || converter == nullptr || swr_init (converter) < 0)
    {
        swr_free (&converter);
        return false;
    }

    converterFormat = decoded.format;
    converterRate = decoded.sample_rate;
    converterLayoutKey = key;
    return true;
}

bool FfmpegAudioStream::convertFrame (AVFrame& decoded)
{
    if (decoded.nb_samples <= 0 || decoded.sample_rate <= 0 || ! prepareConverter (decoded))
        return false;

    const auto capacity = swr_get_out_samples (converter, decoded.nb_samples);

    if (capacity <= 0)
        return false;

    const auto needed = (size_t) capacity * (size_t) outputChannels;

    if (pending.size() < needed)
        pending.resize (needed);

    auto* out = reinterpret_cast<std::uint8_t*> (pending.data());
    const auto converted = swr_convert (converter, &out, capacity, (const std::uint8_t**) decoded.extended_data, decoded.nb_samples);

    if (converted <= 0)
        return false;

    const auto stamp = decoded.best_effort_timestamp;
    auto* stream = getAudioStream();
    std::int64_t position = decodePosition;

    if (! originKnown)
    {
        originPts = stamp != AV_NOPTS_VALUE ? stamp : (stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0);
        originKnown = true;
        position = 0;
    }
    else if (position < 0)
    {
        // After a seek only a time stamp says where the demuxer landed; a frame without one
        // cannot be placed.
        if (stamp == AV_NOPTS_VALUE)
            return false;

        position = av_rescale_q (stamp - originPts, stream->time_base, AVRational { 1, sampleRate });
    }

    pendingStart = position;
    pendingOffset = 0;
    pendingFrames = converted;
    decodePosition = position + converted;
    return true;
}

void FfmpegAudioStream::forgetPending() noexcept
{
    pendingFrames = pendingOffset = 0;
}

} // namespace media
