#include "hid_control/HidBackend.h"
#include "hid_control/ReportDescriptor.h"

#include "trace/Traces.h"

#include <hidapi.h>

#include <linux/hidraw.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace hid_control
{

namespace
{
struct HidapiDevice
{
    hid_device* device = nullptr;
    ReportDescriptorSummary descriptor;
};

ReportDescriptorSummary readDescriptor (const juce::String& path)
{
    const auto bytes = readHidrawReportDescriptor (path);
    return parseReportDescriptor (bytes.data(), bytes.size());
}

class HidapiBackend final : public HidBackend
{
public:
    HidapiBackend() { hid_init(); }
    ~HidapiBackend() override { hid_exit(); }

    juce::File getNodeFolder() const override { return juce::File ("/dev"); }
    juce::String getNodePrefix() const override { return "hidraw"; }

    std::vector<HidDeviceInfo> enumerate() override
    {
        std::vector<HidDeviceInfo> found;
        auto* list = hid_enumerate (0, 0);

        for (auto* d = list; d != nullptr; d = d->next)
            if (d->path != nullptr)
                found.push_back ({ juce::String::fromUTF8 (d->path), d->vendor_id, d->product_id, d->release_number });

        hid_free_enumeration (list);
        return found;
    }

    Handle open (const juce::String& path) override
    {
        errno = 0;
        auto* device = hid_open_path (path.toRawUTF8());

        if (device == nullptr)
        {
            if (errno == EACCES || ::access (path.toRawUTF8(), R_OK | W_OK) != 0)
                trace::trace (trace::here(), "Cannot open the HID device " + path
                                                 + ": permission denied (is the udev rule for vendor 08e4 installed?)");
            return nullptr;
        }

        auto* opened = new HidapiDevice;
        opened->device = device;
        opened->descriptor = readDescriptor (path);
        return opened;
    }

    HidReportLengths reportLengths (Handle handle) override
    {
        const auto& descriptor = static_cast<HidapiDevice*> (handle)->descriptor;
        return { descriptor.inputReportLength, descriptor.outputReportLength };
    }

    int read (Handle handle, std::uint8_t* buffer, int capacity, int timeoutMs) override
    {
        auto* opened = static_cast<HidapiDevice*> (handle);

        if (capacity < 2)
            return -1;

        // hidraw leaves the report id out of unnumbered reports; the transport always has it first.
        const int offset = opened->descriptor.usesReportIds ? 0 : 1;
        const int n = hid_read_timeout (opened->device, buffer + offset, static_cast<size_t> (capacity - offset), timeoutMs);

        if (n <= 0)
            return n;

        if (offset == 1)
            buffer[0] = 0;

        return n + offset;
    }

    int write (Handle handle, const std::uint8_t* bytes, int length) override
    {
        return hid_write (static_cast<HidapiDevice*> (handle)->device, bytes, static_cast<size_t> (length));
    }

    void close (Handle handle) override
    {
        auto* opened = static_cast<HidapiDevice*> (handle);
        hid_close (opened->device);
        delete opened;
    }
};
} // namespace

/** Debian 12's hidapi has no call for the report descriptor: the hidraw node's ioctls give it. */
std::vector<std::uint8_t> readHidrawReportDescriptor (const juce::String& path)
{
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);

    if (fd < 0)
        return {};

    std::vector<std::uint8_t> bytes;
    int size = 0;

    if (::ioctl (fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE)
    {
        hidraw_report_descriptor descriptor {};
        descriptor.size = static_cast<__u32> (size);

        if (::ioctl (fd, HIDIOCGRDESC, &descriptor) == 0)
            bytes.assign (descriptor.value, descriptor.value + juce::jmin<__u32> (descriptor.size, HID_MAX_DESCRIPTOR_SIZE));
    }

    ::close (fd);
    return bytes;
}

std::unique_ptr<HidBackend> createHidapiBackend()
{
    return std::make_unique<HidapiBackend>();
}

} // namespace hid_control
