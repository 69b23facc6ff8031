#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace video
{

/** One opened capture device: the size and depth it captures at. Its pictures reach the camera
    source on the device's own thread. */
class CaptureDevice
{
public:
    virtual ~CaptureDevice() = default;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual int getBytesPerPixel() const = 0;
};

/** The capture layer the camera sources open their devices through. The layer in place lists
    no device, so every opening fails. Any thread. */
class CaptureDevices
{
public:
    virtual ~CaptureDevices() = default;

    static CaptureDevices& getInstance();

    virtual juce::StringArray getDeviceNames() const { return {}; }
    /** The device of that index (0-based), capturing within the limits; null when there is none. */
    virtual std::unique_ptr<CaptureDevice> openDevice (int, int, int, int, int) { return nullptr; }
};

} // namespace video
