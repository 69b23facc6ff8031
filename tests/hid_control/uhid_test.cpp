// The hidapi layer end to end, on a virtual device made through /dev/uhid: a CDJ-2000nexus
// look-alike (08e4:0162, 20-byte input and 64-byte output reports without report ids). Skipped
// where /dev/uhid cannot be opened (as on CI machines without USB); a developer's desktop with
// access to it (root, or a udev rule) runs it.
#include "hid_control/HIDListenerRegistry.h"
#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <linux/uhid.h>

#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace
{
const std::vector<std::uint8_t> playerDescriptor { 0x06, 0x00, 0xff, 0x09, 0x01, 0xa1, 0x01, 0x15, 0x00, 0x26, 0xff, 0x00, 0x75, 0x08,
                                                   0x95, 0x14, 0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x02, 0x91, 0x02, 0xc0 };

class Collector final : public hid_control::HIDListener
{
public:
    bool deviceArrived (hid_control::HID::Device* d) override
    {
        device = d;
        return true;
    }
    void deviceRemoved (hid_control::HID::Device*) override { device = nullptr; }
    void dataReceived (hid_control::HID::Device*, const std::uint8_t* data, int length) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        reports.emplace_back (data, data + length);
    }

    hid_control::HID::Device* device = nullptr;
    std::mutex mutex;
    std::vector<std::vector<std::uint8_t>> reports;
};

bool writeEvent (int fd, const uhid_event& event)
{
    return ::write (fd, &event, sizeof (event)) == static_cast<ssize_t> (sizeof (event));
}
} // namespace

TEST (Uhid, TheHidapiLayerReadsAndWritesWholeReportsWithTheReportIdFirst)
{
    const int fd = ::open ("/dev/uhid", O_RDWR | O_CLOEXEC);

    if (fd < 0)
        GTEST_SKIP() << "/dev/uhid cannot be opened here";

    juce::ScopedJuceInitialiser_GUI juce;

    uhid_event create {};
    create.type = UHID_CREATE2;
    std::strcpy (reinterpret_cast<char*> (create.u.create2.name), "Zindo test player");
    create.u.create2.rd_size = static_cast<__u16> (playerDescriptor.size());
    create.u.create2.bus = BUS_USB;
    create.u.create2.vendor = 0x08e4;
    create.u.create2.product = 0x0162;
    std::memcpy (create.u.create2.rd_data, playerDescriptor.data(), playerDescriptor.size());
    ASSERT_TRUE (writeEvent (fd, create));

    hid_control::HIDListenerRegistry::useBackend (hid_control::createHidapiBackend());
    Collector collector;
    auto& registry = hid_control::HIDListenerRegistry::getInstance();
    registry.addListener (&collector, 0x08e4, 0x0162);

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return collector.device != nullptr; }, 10000));

    if (collector.device != nullptr)
    {
        EXPECT_EQ (collector.device->inputReportLength, 21);
        EXPECT_EQ (collector.device->outputReportLength, 65);

        uhid_event input {};
        input.type = UHID_INPUT2;
        input.u.input2.size = 20;
        for (int i = 0; i < 20; ++i)
            input.u.input2.data[i] = static_cast<__u8> (i + 1);
        ASSERT_TRUE (writeEvent (fd, input));

        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] {
            const std::lock_guard<std::mutex> lock (collector.mutex);
            return ! collector.reports.empty();
        }));
        {
            const std::lock_guard<std::mutex> lock (collector.mutex);
            ASSERT_FALSE (collector.reports.empty());
            ASSERT_EQ (collector.reports[0].size(), 21u);
            EXPECT_EQ (collector.reports[0][0], 0) << "the report id of an unnumbered report, put first";
            EXPECT_EQ (collector.reports[0][20], 20);
        }

        std::vector<std::uint8_t> output (37, 0);
        output[1] = 1;
        output[36] = 0x5a;
        collector.device->send (output.data(), 37);

        bool seen = false;
        for (int attempt = 0; attempt < 100 && ! seen; ++attempt)
        {
            pollfd p { fd, POLLIN, 0 };
            if (::poll (&p, 1, 100) <= 0)
                continue;
            uhid_event event {};
            if (::read (fd, &event, sizeof (event)) <= 0 || event.type != UHID_OUTPUT)
                continue;
            // The kernel hands on the 64 data bytes, with or without the id byte before them.
            const int offset = event.u.output.size == 65 ? 1 : 0;
            EXPECT_GE (event.u.output.size, 64);
            EXPECT_EQ (event.u.output.data[offset + 0], 1);
            EXPECT_EQ (event.u.output.data[offset + 35], 0x5a);
            seen = true;
        }
        EXPECT_TRUE (seen);
    }

    uhid_event destroy {};
    destroy.type = UHID_DESTROY;
    writeEvent (fd, destroy);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return registry.getNumOpenDevices() == 0; }, 10000));
    registry.removeListener (&collector);
    hid_control::HIDListenerRegistry::deleteInstance();
    ::close (fd);
}
