#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace video_capture
{

/** The pixel formats the layer captures in, in the order it prefers them. */
enum class FrameFormat
{
    yuyv,
    nv12,
    mjpeg
};

/** One captured buffer as the driver hands it over: the negotiated format and size, the row
    stride the driver reported, and the bytes it says it filled. Nothing in it is trusted. */
struct RawFrame
{
    FrameFormat format = FrameFormat::yuyv;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    const std::uint8_t* data = nullptr;
    std::size_t bytesUsed = 0;
};

/** An opened device's stream of raw frames. Made by the backend on the caller's thread; after
    that every call comes from the device's capture thread. Not copyable. */
class CaptureStream
{
public:
    virtual ~CaptureStream() = default;

    virtual FrameFormat getFormat() const = 0;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;

    virtual bool start() = 0;
    virtual void stop() = 0;

    enum class Wait
    {
        frame,  ///< a frame is ready: `frame` is filled until `release`
        woken,  ///< the wake descriptor became readable
        nothing,///< nothing usable this time (a timeout, an empty dequeue): wait again
        lost    ///< the device is gone (unplugged) or failed for good
    };

    /** Waits for the next frame or for `wakeDescriptor` to become readable. */
    virtual Wait waitForFrame (int wakeDescriptor, RawFrame& frame) = 0;
    /** Gives the buffer of the last frame back to the driver. */
    virtual void release() = 0;
};

/** A source of capture devices. Any thread; a backend guards what it shares. */
class CaptureBackend
{
public:
    virtual ~CaptureBackend() = default;

    /** The devices' names, in index order. */
    virtual juce::StringArray getDeviceNames() = 0;
    /** The stream of device `index`, in the preferred format at the largest size within the
        limits; null when there is no such device or it cannot be opened. */
    virtual std::unique_ptr<CaptureStream> open (int index, int minWidth, int minHeight, int maxWidth, int maxHeight) = 0;
};

} // namespace video_capture
