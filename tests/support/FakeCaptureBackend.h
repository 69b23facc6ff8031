#pragma once

#include "video_capture/CaptureBackend.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <poll.h>

namespace zindo::test
{

/** One raw frame as a driver would hand it over. `bytesUsed` below the bytes' size makes a
    short buffer. */
struct FakeFrame
{
    video_capture::FrameFormat format = video_capture::FrameFormat::yuyv;
    int width = 0, height = 0, bytesPerLine = 0;
    std::vector<std::uint8_t> bytes;
    std::size_t bytesUsed = 0;
};

/** A capture backend without hardware: devices that a test plugs and unplugs, each delivering
    its frames in turn, one every `intervalMs`. An unplugged device's open stream reports the
    loss at its next wait, as ENODEV does. The stream's stated size is the first frame's unless
    `statedWidth` and `statedHeight` say otherwise. Any thread. */
class FakeCaptureBackend : public video_capture::CaptureBackend
{
public:
    struct Device
    {
        juce::String name;
        std::vector<FakeFrame> frames;
        int statedWidth = 0, statedHeight = 0;
        int intervalMs = 10;
        std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>> (false);
    };

    void plug (Device device)
    {
        const std::lock_guard guard (lock);
        devices.push_back (std::move (device));
    }

    /** Removes device `index` from the list; a stream of it reports the loss. */
    void unplug (int index)
    {
        const std::lock_guard guard (lock);

        if (juce::isPositiveAndBelow (index, (int) devices.size()))
        {
            *devices[(std::size_t) index].gone = true;
            devices.erase (devices.begin() + index);
        }
    }

    juce::StringArray getDeviceNames() override
    {
        const std::lock_guard guard (lock);
        juce::StringArray names;

        for (const auto& device : devices)
            names.add (device.name);

        return names;
    }

    std::unique_ptr<video_capture::CaptureStream> open (int index, int minWidth, int minHeight, int maxWidth, int maxHeight) override
    {
        const std::lock_guard guard (lock);
        lastLimits = { minWidth, minHeight, maxWidth, maxHeight };

        if (! juce::isPositiveAndBelow (index, (int) devices.size()) || devices[(std::size_t) index].frames.empty())
            return nullptr;

        ++opened;
        return std::make_unique<Stream> (devices[(std::size_t) index]);
    }

    std::array<int, 4> lastLimits {};
    std::atomic<int> opened { 0 };

private:
    class Stream : public video_capture::CaptureStream
    {
    public:
        explicit Stream (const Device& device) : own (device) {}

        video_capture::FrameFormat getFormat() const override { return own.frames.front().format; }
        int getWidth() const override { return own.statedWidth != 0 ? own.statedWidth : own.frames.front().width; }
        int getHeight() const override { return own.statedHeight != 0 ? own.statedHeight : own.frames.front().height; }
        bool start() override { return true; }
        void stop() override {}

        Wait waitForFrame (int wakeDescriptor, video_capture::RawFrame& frame) override
        {
            pollfd wake { wakeDescriptor, POLLIN, 0 };

            if (::poll (&wake, 1, own.intervalMs) > 0)
                return Wait::woken;

            if (*own.gone)
                return Wait::lost;

            const auto& next = own.frames[turn++ % own.frames.size()];
            frame = { next.format, next.width, next.height, next.bytesPerLine, next.bytes.data(),
                      next.bytesUsed != 0 ? next.bytesUsed : next.bytes.size() };
            return Wait::frame;
        }

        void release() override {}

    private:
        const Device own;
        std::size_t turn = 0;
    };

    std::mutex lock;
    std::vector<Device> devices;
};

/** `ffmpeg -f lavfi testsrc2` frames of that size in a raw format ("yuyv422", "nv12") or as
    MJPEG ("mjpeg"); empty when ffmpeg fails. */
inline std::vector<std::uint8_t> testsrc2Frame (const juce::String& format, int width, int height, const juce::File& folder)
{
    const auto out = folder.getNonexistentChildFile ("frame", "." + format);
    juce::StringArray command { "ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                "testsrc2=size=" + juce::String (width) + "x" + juce::String (height) + ":rate=1",
                                "-frames:v", "1" };

    if (format == "mjpeg")
        command.addArray ({ "-c:v", "mjpeg", "-pix_fmt", "yuvj422p", "-q:v", "1", "-f", "mjpeg" });
    else
        command.addArray ({ "-pix_fmt", format, "-f", "rawvideo" });

    command.add (out.getFullPathName());
    juce::ChildProcess process;

    if (! process.start (command, 0) || ! process.waitForProcessToFinish (60000) || process.getExitCode() != 0)
        return {};

    juce::MemoryBlock bytes;
    out.loadFileAsData (bytes);
    out.deleteFile();
    const auto* data = static_cast<const std::uint8_t*> (bytes.getData());
    return { data, data + bytes.getSize() };
}

/** A frame of the format from testsrc2, rows widened to `bytesPerLine` when that is larger. */
inline FakeFrame makeFakeFrame (video_capture::FrameFormat format, int width, int height, const juce::File& folder,
                                int bytesPerLine = 0)
{
    FakeFrame frame;
    frame.format = format;
    frame.width = width;
    frame.height = height;

    switch (format)
    {
        case video_capture::FrameFormat::mjpeg:
            frame.bytes = testsrc2Frame ("mjpeg", width, height, folder);
            return frame;

        case video_capture::FrameFormat::yuyv:
        {
            const auto tight = testsrc2Frame ("yuyv422", width, height, folder);
            const int row = width * 2;
            frame.bytesPerLine = std::max (row, bytesPerLine);

            if (tight.size() < (std::size_t) (row * height))
                return {};

            frame.bytes.assign ((std::size_t) frame.bytesPerLine * (std::size_t) height, 0x55);

            for (int y = 0; y < height; ++y)
                std::copy_n (tight.data() + (std::size_t) (row * y), row, frame.bytes.data() + (std::size_t) (frame.bytesPerLine * y));

            return frame;
        }

        case video_capture::FrameFormat::nv12:
        {
            const auto tight = testsrc2Frame ("nv12", width, height, folder);
            const int rows = height + (height + 1) / 2;
            frame.bytesPerLine = std::max (width, bytesPerLine);

            if (tight.size() < (std::size_t) (width * rows))
                return {};

            frame.bytes.assign ((std::size_t) frame.bytesPerLine * (std::size_t) rows, 0x55);

            for (int y = 0; y < rows; ++y)
                std::copy_n (tight.data() + (std::size_t) (width * y), width, frame.bytes.data() + (std::size_t) (frame.bytesPerLine * y));

            return frame;
        }
    }

    return frame;
}

} // namespace zindo::test
