#include "V4l2Backend.h"

#include "core/OutsideText.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <fcntl.h>
#include <unistd.h>

namespace video_capture
{

namespace
{
int retryIoctl (int descriptor, unsigned long request, void* argument)
{
    int result;

    do
        result = ::ioctl (descriptor, request, argument);
    while (result < 0 && errno == EINTR);

    return result;
}

struct FormatChoice
{
    std::uint32_t fourcc;
    FrameFormat format;
};

constexpr FormatChoice preferredFormats[] = { { V4L2_PIX_FMT_YUYV, FrameFormat::yuyv },
                                              { V4L2_PIX_FMT_NV12, FrameFormat::nv12 },
                                              { V4L2_PIX_FMT_MJPEG, FrameFormat::mjpeg } };

/** A memory-mapped V4L2 stream. */
class V4l2Stream : public CaptureStream
{
public:
    V4l2Stream (int fd, FrameFormat frameFormat, int w, int h, int stride)
        : descriptor (fd), format (frameFormat), width (w), height (h), bytesPerLine (stride)
    {
    }

    ~V4l2Stream() override
    {
        stop();
        unmap();
        ::close (descriptor);
    }

    bool mapBuffers()
    {
        v4l2_requestbuffers request {};
        request.count = 4;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;

        if (retryIoctl (descriptor, VIDIOC_REQBUFS, &request) < 0 || request.count == 0)
            return false;

        for (std::uint32_t i = 0; i < request.count; ++i)
        {
            v4l2_buffer buffer {};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;

            if (retryIoctl (descriptor, VIDIOC_QUERYBUF, &buffer) < 0)
                return false;

            void* start = ::mmap (nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, buffer.m.offset);

            if (start == MAP_FAILED)
                return false;

            mapped.push_back ({ static_cast<std::uint8_t*> (start), buffer.length });
        }

        return true;
    }

    FrameFormat getFormat() const override { return format; }
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }

    bool start() override
    {
        for (std::uint32_t i = 0; i < (std::uint32_t) mapped.size(); ++i)
        {
            v4l2_buffer buffer {};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;

            if (retryIoctl (descriptor, VIDIOC_QBUF, &buffer) < 0)
                return false;
        }

        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        streaming = retryIoctl (descriptor, VIDIOC_STREAMON, &type) == 0;
        return streaming;
    }

    void stop() override
    {
        if (! streaming)
            return;

        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        retryIoctl (descriptor, VIDIOC_STREAMOFF, &type);
        streaming = false;
    }

    Wait waitForFrame (int wakeDescriptor, RawFrame& frame) override
    {
        pollfd waits[2] = { { descriptor, POLLIN, 0 }, { wakeDescriptor, POLLIN, 0 } };

        if (::poll (waits, 2, 1000) < 0)
            return errno == EINTR ? Wait::nothing : Wait::lost;

        if (waits[1].revents != 0)
            return Wait::woken;

        if ((waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return Wait::lost;

        if ((waits[0].revents & POLLIN) == 0)
            return Wait::nothing;

        v4l2_buffer buffer {};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;

        if (retryIoctl (descriptor, VIDIOC_DQBUF, &buffer) < 0)
            return errno == EAGAIN ? Wait::nothing : Wait::lost;

        if (buffer.index >= mapped.size())
            return Wait::lost;

        held = (int) buffer.index;
        const auto& memory = mapped[buffer.index];
        frame.format = format;
        frame.width = width;
        frame.height = height;
        frame.bytesPerLine = bytesPerLine;
        frame.data = memory.start;
        // A driver's count beyond its own buffer is not believed.
        frame.bytesUsed = std::min<std::size_t> (buffer.bytesused, memory.length);

        if ((buffer.flags & V4L2_BUF_FLAG_ERROR) != 0)
            frame.bytesUsed = 0;

        return Wait::frame;
    }

    void release() override
    {
        if (held < 0)
            return;

        v4l2_buffer buffer {};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = (std::uint32_t) held;
        retryIoctl (descriptor, VIDIOC_QBUF, &buffer);
        held = -1;
    }

private:
    struct Mapping
    {
        std::uint8_t* start;
        std::size_t length;
    };

    void unmap()
    {
        for (const auto& memory : mapped)
            ::munmap (memory.start, memory.length);

        mapped.clear();
    }

    const int descriptor;
    const FrameFormat format;
    const int width, height, bytesPerLine;
    std::vector<Mapping> mapped;
    int held = -1;
    bool streaming = false;
};

int openNode (const juce::String& path)
{
    int fd;

    do
        fd = ::open (path.toRawUTF8(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);

    return fd;
}

/** The largest frame size of the format within the limits, or nothing. */
std::optional<std::pair<int, int>> largestSize (int fd, std::uint32_t fourcc, int minW, int minH, int maxW, int maxH)
{
    std::optional<std::pair<int, int>> best;
    const auto consider = [&] (int w, int h)
    {
        if (w >= minW && h >= minH && w <= maxW && h <= maxH && (! best || w * h > best->first * best->second))
            best = std::pair { w, h };
    };

    for (std::uint32_t i = 0; i < 256; ++i)
    {
        v4l2_frmsizeenum size {};
        size.index = i;
        size.pixel_format = fourcc;

        if (retryIoctl (fd, VIDIOC_ENUM_FRAMESIZES, &size) < 0)
            break;

        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE)
        {
            consider ((int) size.discrete.width, (int) size.discrete.height);
            continue;
        }

        // Stepwise or continuous: the largest size within both ranges, on the steps.
        const auto& range = size.stepwise;
        const auto fit = [] (std::uint32_t low, std::uint32_t high, std::uint32_t step, int limit) -> int
        {
            const auto top = std::min<std::int64_t> (high, limit);

            if (top < (std::int64_t) low)
                return -1;

            const auto stride = std::max<std::uint32_t> (step, 1);
            return (int) (low + (std::uint32_t) ((top - low) / stride) * stride);
        };
        consider (fit (range.min_width, range.max_width, range.step_width, maxW),
                  fit (range.min_height, range.max_height, range.step_height, maxH));
        break;
    }

    return best;
}
} // namespace

V4l2Backend::V4l2Backend (juce::File deviceFolder) : folder (std::move (deviceFolder)) {}

bool V4l2Backend::isCaptureNode (const v4l2_capability& capability) noexcept
{
    const auto caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps
                                                                             : capability.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) != 0 && (caps & V4L2_CAP_STREAMING) != 0;
}

juce::String V4l2Backend::cardName (const std::uint8_t* card, std::size_t size)
{
    std::size_t length = 0;

    while (length < size && card[length] != 0)
        ++length;

    if (auto whole = core::strictUtf8Text (card, length))
        return *whole;

    // Character by character: the longest valid sequence at each place, else one U+FFFD.
    juce::String text;

    for (std::size_t i = 0; i < length;)
    {
        bool found = false;

        for (std::size_t n = std::min<std::size_t> (4, length - i); n > 0 && ! found; --n)
            if (auto piece = core::strictUtf8Text (card + i, n); piece && piece->length() == 1)
            {
                text += *piece;
                i += n;
                found = true;
            }

        if (! found)
        {
            text += juce::String::charToString ((juce::juce_wchar) 0xfffd);
            ++i;
        }
    }

    return text;
}

std::vector<V4l2Backend::Node> V4l2Backend::listNodes() const
{
    std::vector<std::pair<int, juce::String>> candidates;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "video*", juce::File::findFiles | juce::File::ignoreHiddenFiles))
    {
        const auto fileName = entry.getFile().getFileName();
        const auto digits = fileName.substring (5);

        if (digits.isNotEmpty() && digits.length() <= 4 && digits.containsOnly ("0123456789"))
            candidates.emplace_back (digits.getIntValue(), entry.getFile().getFullPathName());
    }

    std::sort (candidates.begin(), candidates.end());
    std::vector<Node> nodes;

    for (const auto& [number, path] : candidates)
    {
        const int fd = openNode (path);

        if (fd < 0)
            continue;

        v4l2_capability capability {};

        if (retryIoctl (fd, VIDIOC_QUERYCAP, &capability) == 0 && isCaptureNode (capability))
            nodes.push_back ({ path, cardName (capability.card, sizeof (capability.card)) });

        ::close (fd);
    }

    return nodes;
}

juce::StringArray V4l2Backend::getDeviceNames()
{
    juce::StringArray names;

    for (const auto& node : listNodes())
        names.add (node.name);

    return names;
}

std::unique_ptr<CaptureStream> V4l2Backend::open (int index, int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    const auto nodes = listNodes();

    if (! juce::isPositiveAndBelow (index, (int) nodes.size()))
        return nullptr;

    const int fd = openNode (nodes[(std::size_t) index].path);

    if (fd < 0)
        return nullptr;

    std::vector<std::uint32_t> offered;

    for (std::uint32_t i = 0; i < 64; ++i)
    {
        v4l2_fmtdesc description {};
        description.index = i;
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;

        if (retryIoctl (fd, VIDIOC_ENUM_FMT, &description) < 0)
            break;

        offered.push_back (description.pixelformat);
    }

    for (const auto& choice : preferredFormats)
    {
        if (std::find (offered.begin(), offered.end(), choice.fourcc) == offered.end())
            continue;

        const auto size = largestSize (fd, choice.fourcc, minWidth, minHeight, maxWidth, maxHeight);

        if (! size)
            continue;

        v4l2_format format {};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = (std::uint32_t) size->first;
        format.fmt.pix.height = (std::uint32_t) size->second;
        format.fmt.pix.pixelformat = choice.fourcc;
        format.fmt.pix.field = V4L2_FIELD_NONE;

        if (retryIoctl (fd, VIDIOC_S_FMT, &format) < 0 || format.fmt.pix.pixelformat != choice.fourcc)
            continue;

        // The driver's answer is the stream's size, whatever was asked.
        auto stream = std::make_unique<V4l2Stream> (fd, choice.format, (int) format.fmt.pix.width,
                                                    (int) format.fmt.pix.height, (int) format.fmt.pix.bytesperline);

        if (! stream->mapBuffers())
            return nullptr;

        return stream;
    }

    ::close (fd);
    return nullptr;
}

} // namespace video_capture
