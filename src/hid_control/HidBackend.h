#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace hid_control
{

/** One HID device interface as the system lists it. */
struct HidDeviceInfo
{
    juce::String path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t versionNumber = 0;
};

/** The longest input and output report of a device, counted as the reports travel through
    the transport: with the report-id byte first (so a device of 20-byte input and 64-byte
    output reports without report ids has 21 and 65). 0 when the device has none. */
struct HidReportLengths
{
    int input = 0;
    int output = 0;
};

/** What the transport needs of the system's HID layer. The production backend is hidapi on
    hidraw; the tests have a scripted one. enumerate, open and close are called on the message
    thread; read on the device's reader thread and write on its writer thread, both possibly at
    the same time on one handle, never after close. */
class HidBackend
{
public:
    using Handle = void*;

    virtual ~HidBackend() = default;

    /** The HID devices present now. */
    virtual std::vector<HidDeviceInfo> enumerate() = 0;

    /** Opens a device for reading and writing; null when it cannot be opened. */
    virtual Handle open (const juce::String& path) = 0;

    virtual HidReportLengths reportLengths (Handle handle) = 0;

    /** Reads one input report, report-id byte first (0 for devices without numbered reports),
        waiting at most timeoutMs. Returns the byte count (at most capacity), 0 on time-out,
        -1 on error (the device is gone). */
    virtual int read (Handle handle, std::uint8_t* buffer, int capacity, int timeoutMs) = 0;

    /** Writes one output report, report-id byte first. Returns the bytes written or -1. */
    virtual int write (Handle handle, const std::uint8_t* bytes, int length) = 0;

    virtual void close (Handle handle) = 0;

    /** The folder where the system makes and removes the nodes that enumerate lists, and the
        start of their names; an empty folder when there are none to watch (the registry then
        enumerates on its timer all the time). */
    virtual juce::File getNodeFolder() const { return {}; }
    virtual juce::String getNodePrefix() const { return {}; }
};

/** hidapi's hidraw backend, with report lengths read from the report descriptor. */
std::unique_ptr<HidBackend> createHidapiBackend();

/** The report descriptor of a hidraw node, read through its ioctls; empty when it cannot be. */
std::vector<std::uint8_t> readHidrawReportDescriptor (const juce::String& path);

} // namespace hid_control
