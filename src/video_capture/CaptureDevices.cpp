#include "CaptureDevices.h"

#include "V4l2Backend.h"

#include "core/OutsideText.h"

#include <algorithm>
#include <utility>

#include <sys/eventfd.h>
#include <unistd.h>

namespace video_capture
{

CaptureDevice::CaptureDevice (juce::String deviceName, std::unique_ptr<CaptureStream> deviceStream)
    : name (std::move (deviceName)), stream (std::move (deviceStream))
{
    wakeDescriptor = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CaptureDevice::~CaptureDevice()
{
    stopCapture();

    if (wakeDescriptor >= 0)
        ::close (wakeDescriptor);
}

int CaptureDevice::getWidth() const noexcept
{
    return stream != nullptr ? stream->getWidth() : 0;
}

int CaptureDevice::getHeight() const noexcept
{
    return stream != nullptr ? stream->getHeight() : 0;
}

void CaptureDevice::addListener (Listener* listener)
{
    bool first = false;
    {
        const std::lock_guard guard (listenersLock);

        if (listener == nullptr || std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            return;

        listeners.push_back (listener);
        first = listeners.size() == 1;
    }

    if (first)
        startCapture();
}

void CaptureDevice::removeListener (Listener* listener)
{
    bool last = false;
    {
        const std::lock_guard guard (listenersLock);
        const auto found = std::find (listeners.begin(), listeners.end(), listener);

        if (found == listeners.end())
            return;

        listeners.erase (found);
        last = listeners.empty();
    }

    if (last)
        stopCapture();
}

void CaptureDevice::startCapture()
{
    if (thread.joinable() || stream == nullptr || wakeDescriptor < 0 || lost)
        return;

    if (! stream->start())
    {
        lost = true;
        return;
    }

    stopping = false;
    capturing = true;
    thread = std::thread ([this] { run(); });
}

void CaptureDevice::stopCapture()
{
    if (! thread.joinable())
        return;

    stopping = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write (wakeDescriptor, &one, sizeof (one));
    thread.join();

    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read (wakeDescriptor, &count, sizeof (count));

    if (! lost)
        stream->stop();

    capturing = false;
}

void CaptureDevice::run()
{
    juce::Thread::setCurrentThreadName ("CaptureDevice");

    while (! stopping)
    {
        RawFrame frame;
        const auto result = stream->waitForFrame (wakeDescriptor, frame);

        if (result == CaptureStream::Wait::lost)
        {
            lost = true;
            stream->stop();
            break;
        }

        if (result != CaptureStream::Wait::frame)
            continue;

        const bool converted = converter.convert (frame);
        stream->release();

        if (! converted)
        {
            ++dropped;
            continue;
        }

        const Picture picture { converter.getWidth(), converter.getHeight(), converter.getStride(), converter.getPixels() };
        const std::lock_guard guard (listenersLock);

        for (auto* listener : listeners)
            listener->imageReceived (picture);
    }

    capturing = false;
}

//==============================================================================
namespace
{
juce::File deviceFolder()
{
    // ZINDO_VIDEO_DEVICES lets a test choose the folder, whatever the machine has.
    const auto chosen = core::environmentText ("ZINDO_VIDEO_DEVICES", core::TextFallback::latin1);
    return juce::File (juce::File::isAbsolutePath (chosen) ? chosen : juce::String ("/dev"));
}
} // namespace

CaptureDevices::CaptureDevices() = default;

namespace
{
// Not destroyed at exit: a worker may still be listing devices while the process exits, after
// the statics have gone. A library holding its own layer deletes it with deleteInstance before
// it is unloaded, since the pointer goes with the library.
std::mutex instanceLock;
CaptureDevices* instance = nullptr;
} // namespace

CaptureDevices& CaptureDevices::getInstance()
{
    const std::lock_guard guard (instanceLock);

    if (instance == nullptr)
        instance = new CaptureDevices();

    return *instance;
}

void CaptureDevices::deleteInstance()
{
    const std::lock_guard guard (instanceLock);
    delete std::exchange (instance, nullptr);
}

void CaptureDevices::setBackend (std::shared_ptr<CaptureBackend> newBackend)
{
    const std::lock_guard guard (lock);
    backend = std::move (newBackend);
}

std::shared_ptr<CaptureBackend> CaptureDevices::getBackend() const
{
    const std::lock_guard guard (lock);

    if (backend == nullptr)
        backend = std::make_shared<V4l2Backend> (deviceFolder());

    return backend;
}

juce::StringArray CaptureDevices::getDeviceNames() const
{
    return getBackend()->getDeviceNames();
}

std::unique_ptr<CaptureDevice> CaptureDevices::openDevice (int index, int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    auto source = getBackend();
    const auto names = source->getDeviceNames();

    if (! juce::isPositiveAndBelow (index, names.size()))
        return nullptr;

    auto stream = source->open (index, minWidth, minHeight, maxWidth, maxHeight);

    if (stream == nullptr)
        return nullptr;

    return std::make_unique<CaptureDevice> (names[index], std::move (stream));
}

} // namespace video_capture
