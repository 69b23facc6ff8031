#include "FrameConverter.h"

#include <cstring>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace video_capture
{

FrameConverter::FrameConverter() = default;

FrameConverter::~FrameConverter()
{
    sws_freeContext (scaler);
    avcodec_free_context (&decoder);
    av_frame_free (&decoded);
    av_packet_free (&packet);
}

std::size_t FrameConverter::requiredBytes (FrameFormat format, int w, int h, int bytesPerLine) noexcept
{
    if (w <= 0 || h <= 0 || w > maximumSide || h > maximumSide)
        return 0;

    // A compressed frame has no rows to stride over: any non-empty buffer may hold one.
    if (format == FrameFormat::mjpeg)
        return 1;

    if (bytesPerLine <= 0)
        return 0;

    const auto rows = (std::size_t) h, stride = (std::size_t) bytesPerLine;

    switch (format)
    {
        case FrameFormat::yuyv:
            // Two pixels share four bytes: an odd width still ends on a whole pair.
            return stride >= (std::size_t) ((w + 1) / 2) * 4 ? stride * rows : 0;
        case FrameFormat::nv12:
            return stride >= (std::size_t) ((w + 1) / 2) * 2 ? stride * rows + stride * ((rows + 1) / 2) : 0;
        case FrameFormat::mjpeg:
            break;
    }

    return 0;
}

bool FrameConverter::convert (const RawFrame& frame)
{
    const auto needed = requiredBytes (frame.format, frame.width, frame.height, frame.bytesPerLine);

    if (needed == 0 || frame.data == nullptr || frame.bytesUsed < needed)
        return false;

    if (frame.format == FrameFormat::mjpeg)
        return decodeMjpeg (frame);

    // libswscale's vector code reads whole blocks of pixels, past the end of a row that does not
    // fill one: past the frame's last byte, which a driver's buffer may end a page exactly
    // with. It reads from a copy with room after it, never from the driver's buffer itself.
    if (source.size() < needed + padding)
        source.assign (needed + padding, 0);

    std::memcpy (source.data(), frame.data, needed);

    const std::uint8_t* planes[4] = { source.data(), nullptr, nullptr, nullptr };
    int strides[4] = { frame.bytesPerLine, 0, 0, 0 };
    int pixelFormat = AV_PIX_FMT_YUYV422;

    if (frame.format == FrameFormat::nv12)
    {
        planes[1] = source.data() + (std::size_t) frame.bytesPerLine * (std::size_t) frame.height;
        strides[1] = frame.bytesPerLine;
        pixelFormat = AV_PIX_FMT_NV12;
    }

    return scale (planes, strides, pixelFormat, frame.width, frame.height);
}

bool FrameConverter::decodeMjpeg (const RawFrame& frame)
{
    if (decoder == nullptr)
    {
        const auto* codec = avcodec_find_decoder (AV_CODEC_ID_MJPEG);

        if (codec == nullptr || (decoder = avcodec_alloc_context3 (codec)) == nullptr)
            return false;

        decoder->thread_count = 1;
        // A damaged frame is refused, not concealed.
        decoder->err_recognition = AV_EF_EXPLODE;

        if (avcodec_open2 (decoder, codec, nullptr) < 0)
        {
            avcodec_free_context (&decoder);
            return false;
        }

        decoded = av_frame_alloc();
        packet = av_packet_alloc();
    }

    if (decoded == nullptr || packet == nullptr || frame.bytesUsed > (std::size_t) std::numeric_limits<int>::max())
        return false;

    // The decoder reads up to AV_INPUT_BUFFER_PADDING_SIZE bytes past the data it is given: it
    // gets a padded copy, never the driver's buffer itself.
    if (av_new_packet (packet, (int) frame.bytesUsed) < 0)
        return false;

    std::memcpy (packet->data, frame.data, frame.bytesUsed);
    const bool sent = avcodec_send_packet (decoder, packet) >= 0;
    av_packet_unref (packet);

    if (! sent || avcodec_receive_frame (decoder, decoded) < 0)
    {
        avcodec_flush_buffers (decoder);
        return false;
    }

    // A picture of another size than the one negotiated is not this stream's picture.
    bool converted = false;

    if (decoded->width == frame.width && decoded->height == frame.height && decoded->decode_error_flags == 0)
    {
        const std::uint8_t* planes[4] = { decoded->data[0], decoded->data[1], decoded->data[2], decoded->data[3] };
        const int strides[4] = { decoded->linesize[0], decoded->linesize[1], decoded->linesize[2], decoded->linesize[3] };
        converted = scale (planes, strides, decoded->format, decoded->width, decoded->height);
    }

    av_frame_unref (decoded);
    return converted;
}

bool FrameConverter::scale (const std::uint8_t* const planes[4], const int strides[4], int pixelFormat, int frameWidth,
                            int frameHeight)
{
    auto source = (AVPixelFormat) pixelFormat;
    bool fullRange = false;

    // The full-range JPEG formats are deprecated in libswscale: the same planes, with the
    // range stated apart.
    switch (source)
    {
        case AV_PIX_FMT_YUVJ420P: source = AV_PIX_FMT_YUV420P; fullRange = true; break;
        case AV_PIX_FMT_YUVJ422P: source = AV_PIX_FMT_YUV422P; fullRange = true; break;
        case AV_PIX_FMT_YUVJ444P: source = AV_PIX_FMT_YUV444P; fullRange = true; break;
        case AV_PIX_FMT_YUVJ440P: source = AV_PIX_FMT_YUV440P; fullRange = true; break;
        default: break;
    }

    scaler = sws_getCachedContext (scaler, frameWidth, frameHeight, source, frameWidth, frameHeight, AV_PIX_FMT_BGRA,
                                   SWS_POINT, nullptr, nullptr, nullptr);

    if (scaler == nullptr)
        return false;

    const int* coefficients = sws_getCoefficients (SWS_CS_ITU601);
    sws_setColorspaceDetails (scaler, coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);

    // It writes whole blocks too: each row is given a stride of whole blocks, and the picture
    // room after its last row; the rows are then closed up to width x 4 bytes.
    const auto rowBytes = (std::size_t) frameWidth * 4;
    const auto scaledStride = (rowBytes + padding - 1) / padding * padding;

    if (width != frameWidth || height != frameHeight)
    {
        width = frameWidth;
        height = frameHeight;
        pixels.assign (scaledStride * (std::size_t) height + padding, 0);
    }

    std::uint8_t* destination[4] = { pixels.data(), nullptr, nullptr, nullptr };
    const int destinationStrides[4] = { (int) scaledStride, 0, 0, 0 };

    if (sws_scale (scaler, planes, strides, 0, frameHeight, destination, destinationStrides) != frameHeight)
        return false;

    if (scaledStride != rowBytes)
        for (std::size_t row = 1; row < (std::size_t) height; ++row)
            std::memmove (pixels.data() + row * rowBytes, pixels.data() + row * scaledStride, rowBytes);

    return true;
}

} // namespace video_capture
