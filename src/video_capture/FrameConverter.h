#pragma once

#include "CaptureBackend.h"

#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace video_capture
{

/** Turns captured frames into BGRA pictures (4 bytes a pixel, rows of width x 4 bytes, top row
    first). YUYV and NV12 go through libswscale with the driver's row stride; MJPEG through
    libavcodec's decoder, then libswscale. A frame whose stride is too small for its width,
    whose `bytesUsed` is shorter than its format needs, or that does not decode to its stated
    size is dropped. One thread at a time (the capture thread); not copyable. */
class FrameConverter
{
public:
    static constexpr int maximumSide = 8192;

    FrameConverter();
    ~FrameConverter();

    /** The bytes a frame of that format needs, or 0 when the stride or size cannot hold one.
        MJPEG has no fixed size: any non-empty buffer may hold a frame. */
    static std::size_t requiredBytes (FrameFormat format, int width, int height, int bytesPerLine) noexcept;

    /** Converts the frame; false when it is dropped. */
    bool convert (const RawFrame& frame);

    const std::uint8_t* getPixels() const noexcept { return pixels.data(); }
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    int getStride() const noexcept { return width * 4; }

private:
    bool scale (const std::uint8_t* const planes[4], const int strides[4], int pixelFormat, int frameWidth, int frameHeight);
    bool decodeMjpeg (const RawFrame& frame);

    // Room kept after the bytes libswscale is given and asked to fill: it reads and writes in
    // blocks of up to this many bytes.
    static constexpr std::size_t padding = 64;

    std::vector<std::uint8_t> source, pixels;
    int width = 0, height = 0;
    SwsContext* scaler = nullptr;
    AVCodecContext* decoder = nullptr;
    AVFrame* decoded = nullptr;
    AVPacket* packet = nullptr;

    JUCE_DECLARE_NON_COPYABLE (FrameConverter)
};

} // namespace video_capture
