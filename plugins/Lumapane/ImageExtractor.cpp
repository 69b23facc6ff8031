#include "ImageExtractor.h"

#include "media/OutsideMedia.h"
#include "video/AvWrapper.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <limits>

namespace lumapanecore
{

namespace
{
double ticksToMs (std::int64_t ticks, AVRational base) noexcept
{
    return 1000.0 * (double) base.num / (double) base.den * (double) ticks;
}
} // namespace

ImageExtractor::ImageExtractor (ImageFactory f) : factory (std::move (f)) {}

ImageExtractor::~ImageExtractor()
{
    close();
}

juce::Image ImageExtractor::extract (const juce::String& path, double positionMs)
{
    image = {};

    if (! open (path))
    {
        close();
        return {};
    }

    auto position = positionMs >= 0.0 ? positionMs : durationMs * 0.1;

    // A file without a stated duration (0 or negative) or a single short picture: its first one.
    if (durationMs <= shortestSeekableMs)
        position = 0.0;

    decodePictureAt (position);
    close();
    return image;
}

bool ImageExtractor::open (const juce::String& path)
{
    auto* wrapper = video::AvWrapper::getInstance();
    const juce::File file (path);

    if (wrapper == nullptr || ! juce::File::isAbsolutePath (path) || ! file.existsAsFile())
        return false;

    container = std::make_unique<media::OutsideMediaFile> (file);
    auto* format = container->getFormat();

    if (format == nullptr)
        return false;

    for (unsigned i = 0; i < format->nb_streams; ++i)
    {
        auto* stream = format->streams[i];
        const auto type = stream->codecpar->codec_type;

        if (type == AVMEDIA_TYPE_VIDEO && videoStream < 0 && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
        {
            videoStream = (int) i;
            stream->discard = AVDISCARD_DEFAULT;
            continue;
        }

        if (type == AVMEDIA_TYPE_AUDIO && audioStream < 0)
            audioStream = (int) i;

        stream->discard = AVDISCARD_ALL;
    }

    if (videoStream < 0)
        return false;

    auto* video = format->streams[videoStream];

    if (video->time_base.num <= 0 || video->time_base.den <= 0)
        return false;

    durationMs = format->duration != AV_NOPTS_VALUE ? (double) format->duration * 1000.0 / (double) AV_TIME_BASE : 0.0;

    if (audioStream >= 0)
    {
        auto* audio = format->streams[audioStream];

        if (audio->duration != AV_NOPTS_VALUE && audio->time_base.num > 0 && audio->time_base.den > 0)
        {
            const auto audioMs = ticksToMs (audio->duration, audio->time_base);

            if (audioMs > 0.0 && std::abs (audioMs - durationMs) > 1000.0)
                durationMs = audioMs;
        }
    }

    const AVCodec* decoder = wrapper->avcodec_find_decoder (video->codecpar->codec_id);

    if (decoder == nullptr)
        return false;

    codecContext = avcodec_alloc_context3 (decoder);

    if (codecContext == nullptr || avcodec_parameters_to_context (codecContext, video->codecpar) < 0)
        return false;

    // The display size; the coded size (often rounded up to whole macroblocks) only when the
    // stream states no display size. Where both are known the smaller of each is taken.
    const auto codedWidth = codecContext->coded_width, codedHeight = codecContext->coded_height;
    const auto displayWidth = codecContext->width, displayHeight = codecContext->height;

    if (displayWidth > 0 && displayHeight > 0)
    {
        sourceWidth = codedWidth > 0 && codedHeight > 0 ? std::min (codedWidth, displayWidth) : displayWidth;
        sourceHeight = codedWidth > 0 && codedHeight > 0 ? std::min (codedHeight, displayHeight) : displayHeight;
    }
    else
    {
        sourceWidth = codedWidth;
        sourceHeight = codedHeight;
    }

    if (sourceWidth <= 0 || sourceHeight <= 0 || sourceWidth > maximumDimension || sourceHeight > maximumDimension)
        return false;

    // Reaching a picture far from a key frame decodes every picture before it: the decoder's
    // own threads (as many as the machine has) make that quicker.
    codecContext->thread_count = 0;
    return wrapper->avcodec_open2 (codecContext, decoder, nullptr) >= 0;
}

void ImageExtractor::decodePictureAt (double positionMs)
{
    auto* wrapper = video::AvWrapper::getInstance();

    if (wrapper == nullptr)
        return;

    outputWidth = sourceWidth;
    outputHeight = sourceHeight;

    if (sourceHeight > maximumOutputHeight)
    {
        outputWidth = (int) ((double) sourceWidth / (double) sourceHeight * (double) maximumOutputHeight);
        outputHeight = maximumOutputHeight;
    }

    // Sizes in 64 bits: the dimensions are bounded above, but the product is checked anyway.
    const auto bytes = (std::int64_t) outputWidth * (std::int64_t) outputHeight * 3;

    if (outputWidth <= 0 || bytes > std::numeric_limits<int>::max())
        return;

    sourceFrame = wrapper->av_frame_alloc();
    rgbFrame = wrapper->av_frame_alloc();
    packet = wrapper->av_packet_alloc();
    const auto size = wrapper->av_image_get_buffer_size (AV_PIX_FMT_RGB24, outputWidth, outputHeight, 1);
    rgbBuffer = size > 0 ? static_cast<std::uint8_t*> (wrapper->av_malloc ((size_t) size)) : nullptr;

    if (sourceFrame == nullptr || rgbFrame == nullptr || packet == nullptr || rgbBuffer == nullptr)
        return;

    if (wrapper->av_image_fill_arrays (rgbFrame->data, rgbFrame->linesize, rgbBuffer, AV_PIX_FMT_RGB24,
                                       outputWidth, outputHeight, 1) < 0)
        return;

    if (! seekAndDecode (positionMs))
        return;

    // The scaler follows the decoded picture, whose format the codec settles only when decoding.
    if (sourceFrame->width <= 0 || sourceFrame->height <= 0 || sourceFrame->format < 0
        || sourceFrame->width > maximumDimension || sourceFrame->height > maximumDimension)
        return;

    scaler = wrapper->sws_getContext (sourceFrame->width, sourceFrame->height, sourceFrame->format, outputWidth,
                                      outputHeight, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);

    if (scaler == nullptr)
        return;

    wrapper->sws_scale (scaler, sourceFrame->data, sourceFrame->linesize, 0, sourceFrame->height,
                        rgbFrame->data, rgbFrame->linesize);

    if (! convertToImage())
        image = {};
}

double ImageExtractor::readPicture()
{
    auto* wrapper = video::AvWrapper::getInstance();
    auto* format = container->getFormat();
    const auto base = format->streams[videoStream]->time_base;
    bool draining = false;

    for (;;)
    {
        const auto received = wrapper->avcodec_receive_frame (codecContext, sourceFrame);

        if (received == 0)
        {
            auto stamp = sourceFrame->best_effort_timestamp;

            if (stamp == AV_NOPTS_VALUE)
                stamp = sourceFrame->pkt_dts;

            return stamp == AV_NOPTS_VALUE ? 0.0 : std::max (0.0, ticksToMs (stamp, base));
        }

        if (received != AVERROR (EAGAIN) || draining)
            return -1.0;

        if (wrapper->av_read_frame (format, packet) < 0)
        {
            // The end: the pictures the decoder still holds come out after an empty packet.
            draining = true;
            wrapper->avcodec_send_packet (codecContext, nullptr);
            continue;
        }

        if (packet->stream_index == videoStream)
        {
            const auto sent = wrapper->avcodec_send_packet (codecContext, packet);

            if (sent < 0 && sent != AVERROR (EAGAIN) && sent != AVERROR_INVALIDDATA)
                decodeError = true;
        }

        wrapper->av_packet_unref (packet);

        if (decodeError)
            return -1.0;
    }
}

bool ImageExtractor::seekAndDecode (double positionMs)
{
    auto* wrapper = video::AvWrapper::getInstance();
    auto* format = container->getFormat();
    auto* stream = format->streams[videoStream];
    const auto base = stream->time_base;

    // The stream's first picture: positions count from it, whatever the container's start. A
    // raw stream without time stamps goes back to its first byte.
    if (wrapper->av_seek_frame (format, videoStream, 0, AVSEEK_FLAG_BACKWARD) < 0
        && (stream->start_time == AV_NOPTS_VALUE
            || wrapper->av_seek_frame (format, videoStream, stream->start_time, AVSEEK_FLAG_BACKWARD) < 0)
        && wrapper->av_seek_frame (format, -1, 0, AVSEEK_FLAG_BYTE | AVSEEK_FLAG_BACKWARD) < 0)
        return false;

    const auto first = readPicture();

    if (first < 0.0)
        return false;

    firstFrameOffsetMs = first;
    const auto wanted = firstFrameOffsetMs + positionMs;

    if (positionMs <= 0.0)
        return true;

    const auto target = (std::int64_t) (wanted / 1000.0 * (double) base.den / (double) base.num);

    if (wrapper->av_seek_frame (format, videoStream, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;

    wrapper->avcodec_flush_buffers (codecContext);
    wrapper->av_packet_unref (packet);

    for (;;)
    {
        const auto time = readPicture();

        if (time < 0.0)
            return false;

        // Half a tick of slack: a picture's stamp rounded down still counts as at the position.
        if (time + 0.5 * ticksToMs (1, base) >= wanted)
            return true;
    }
}

bool ImageExtractor::convertToImage()
{
    image = factory != nullptr ? factory (outputWidth, outputHeight)
                               : juce::Image (juce::Image::RGB, outputWidth, outputHeight, true, juce::SoftwareImageType());

    if (! image.isValid() || image.getWidth() != outputWidth || image.getHeight() != outputHeight
        || rgbFrame->linesize[0] != outputWidth * 3)
        return false;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto rgb = image.getFormat() == juce::Image::RGB;

    for (int y = 0; y < outputHeight; ++y)
    {
        const auto* row = rgbFrame->data[0] + (std::ptrdiff_t) y * rgbFrame->linesize[0];

        for (int x = 0; x < outputWidth; ++x, row += 3)
        {
            if (rgb)
                reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y))->setARGB (255, row[0], row[1], row[2]);
            else
                pixels.setPixelColour (x, y, juce::Colour (row[0], row[1], row[2]));
        }
    }

    return true;
}

void ImageExtractor::close()
{
    auto* wrapper = video::AvWrapper::getInstance();

    if (scaler != nullptr && wrapper != nullptr)
        wrapper->sws_freeContext (scaler);
    scaler = nullptr;

    if (rgbBuffer != nullptr && wrapper != nullptr)
        wrapper->av_free (rgbBuffer);
    rgbBuffer = nullptr;

    av_frame_free (&rgbFrame);
    av_frame_free (&sourceFrame);
    av_packet_free (&packet);

    if (codecContext != nullptr)
    {
        if (wrapper != nullptr)
            wrapper->avcodec_close (codecContext);
        avcodec_free_context (&codecContext);
    }

    container.reset();
    videoStream = audioStream = -1;
}

} // namespace lumapanecore
