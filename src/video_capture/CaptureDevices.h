#pragma once

#include "CaptureBackend.h"
#include "FrameConverter.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace video_capture
{

/** A converted picture handed to the listeners: BGRA, `stride` bytes a row, top row first.
    Valid during the callback only. */
struct Picture
{
    int width = 0;
    int height = 0;
    int stride = 0;
    const std::uint8_t* pixels = nullptr;
};

/** An opened capture device. Adding the first listener starts its capture thread; removing the
    last stops the thread (woken through an event descriptor, then joined, never killed). The
    capture thread converts each frame and hands the picture to every listener; a device that
    disappears (`ENODEV`, `POLLERR`) ends the thread, and `isLost` tells so.

    Made and used on any one thread at a time; the listeners are called on the capture thread.
    Not copyable. */
class CaptureDevice
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Capture thread. */
        virtual void imageReceived (const Picture& picture) = 0;
    };

    CaptureDevice (juce::String name, std::unique_ptr<CaptureStream> stream);
    ~CaptureDevice();

    const juce::String& getName() const noexcept { return name; }
    int getWidth() const noexcept;
    int getHeight() const noexcept;
    /** Always 4: pictures are BGRA. */
    int getBytesPerPixel() const noexcept { return 4; }

    void addListener (Listener* listener);
    /** When this returns, the listener is not being called and will not be called again. */
    void removeListener (Listener* listener);

    bool isCapturing() const noexcept { return capturing; }
    bool isLost() const noexcept { return lost; }
    /** Frames dropped as short or undecodable. */
    int getDroppedFrames() const noexcept { return dropped; }

private:
    void startCapture();
    void stopCapture();
    void run();

    const juce::String name;
    std::unique_ptr<CaptureStream> stream;
    FrameConverter converter;
    std::mutex listenersLock;
    std::vector<Listener*> listeners;
    std::thread thread;
    int wakeDescriptor = -1;
    std::atomic<bool> capturing { false }, lost { false }, stopping { false };
    std::atomic<int> dropped { 0 };

    JUCE_DECLARE_NON_COPYABLE (CaptureDevice)
};

/** The process's capture layer: the devices of its backend, listed and opened by index. The
    real backend is V4L2, on the nodes of /dev (or of the folder ZINDO_VIDEO_DEVICES names at
    start); tests put a backend of their own in place. Any thread. */
class CaptureDevices
{
public:
    static CaptureDevices& getInstance();
    /** Deletes the one instance with its backend; the next getInstance makes a new one. Only
        once nothing uses the layer: devices opened from it and listings running. */
    static void deleteInstance();

    /** The backend in use from now on; null puts the V4L2 backend back. */
    void setBackend (std::shared_ptr<CaptureBackend> backend);
    std::shared_ptr<CaptureBackend> getBackend() const;

    juce::StringArray getDeviceNames() const;
    /** The device of that 0-based index, capturing within the limits; null when the index is
        past the list or the device does not open. */
    std::unique_ptr<CaptureDevice> openDevice (int index, int minWidth, int minHeight, int maxWidth, int maxHeight);

private:
    CaptureDevices();

    mutable std::mutex lock;
    mutable std::shared_ptr<CaptureBackend> backend;

    JUCE_DECLARE_NON_COPYABLE (CaptureDevices)
};

} // namespace video_capture
