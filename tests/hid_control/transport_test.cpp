#include "hid_control/FakeHidBackend.h"
#include "hid_control/HIDListenerRegistry.h"
#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using hid_control::HIDListenerRegistry;
using hid_control::HID::Device;

namespace
{
constexpr std::uint16_t pioneer = 0x08e4, nexus = 0x0162, cdj2000 = 0x014a;

std::vector<std::uint8_t> report (int kind, int tag, int length = 65)
{
    std::vector<std::uint8_t> bytes (static_cast<size_t> (length), 0);
    bytes[1] = static_cast<std::uint8_t> (kind);
    bytes[2] = static_cast<std::uint8_t> (tag);
    return bytes;
}

/** Takes (or declines) every device and notes what it hears. */
class RecordingListener final : public hid_control::HIDListener
{
public:
    explicit RecordingListener (bool takes = true) : accepts (takes) {}

    bool deviceArrived (Device* device) override
    {
        events.add ("arrived " + device->getPath());
        if (accepts)
            devices.push_back (device);
        return accepts;
    }

    void deviceRemoved (Device* device) override
    {
        // The device is still open while its listeners hear of the removal.
        events.add ("removed " + device->getPath()
                    + (HIDListenerRegistry::getInstance().findDevice (device->getPath()) == device ? " (open)" : " (gone)"));
        devices.erase (std::remove (devices.begin(), devices.end(), device), devices.end());
        if (closesOnRemoval)
            HIDListenerRegistry::getInstance().closeDevice (device->getPath());
    }

    void dataReceived (Device*, const std::uint8_t* data, int length) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        received.emplace_back (data, data + length);
    }

    size_t reportsReceived()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return received.size();
    }

    std::vector<std::uint8_t> firstReport()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return received.empty() ? std::vector<std::uint8_t>() : received.front();
    }

    bool accepts;
    bool closesOnRemoval = false;
    juce::StringArray events;
    std::vector<Device*> devices;
    std::mutex mutex;
    std::vector<std::vector<std::uint8_t>> received;
};

class Transport : public ::testing::Test
{
protected:
    Transport() { HIDListenerRegistry::useBackend (std::make_unique<zindo::test::FakeHidBackend::Proxy> (fake)); }
    ~Transport() override { HIDListenerRegistry::deleteInstance(); }

    HIDListenerRegistry& registry() { return HIDListenerRegistry::getInstance(); }

    /** Sends a first report that the writer takes and holds, so what follows waits. */
    void blockWriter (Device& device)
    {
        fake.holdWrites (true);
        const auto first = report (1, 0xee);
        device.send (first.data(), 65);
        ASSERT_TRUE (fake.waitForBlockedWriter());
    }

    /** Byte 1 and 2 (kind and tag) of each write, in order. */
    std::vector<std::pair<int, int>> written (size_t count)
    {
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return fake.writes().size() >= count; }));
        zindo::test::runMessageLoopFor (50);
        std::vector<std::pair<int, int>> tags;
        for (const auto& w : fake.writes())
            tags.push_back ({ w.bytes[1], w.bytes[2] });
        return tags;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    zindo::test::FakeHidBackend fake;
};

using Tags = std::vector<std::pair<int, int>>;
} // namespace

TEST_F (Transport, OpensOnlyDevicesOfWantedPairsAndEachPathOnce)
{
    fake.plug ("/dev/HIDRAW0", pioneer, nexus);
    RecordingListener other, first, second;

    registry().addListener (&other, pioneer, cdj2000);
    EXPECT_EQ (fake.openCount ("/dev/hidraw0"), 0) << "no listener wants the pair";

    registry().addListener (&first, pioneer, nexus);
    EXPECT_EQ (fake.openCount ("/dev/hidraw0"), 1);
    ASSERT_EQ (first.devices.size(), 1u);
    EXPECT_EQ (first.devices[0]->getPath(), "/dev/hidraw0");
    EXPECT_EQ (first.devices[0]->inputReportLength, 21);
    EXPECT_EQ (first.devices[0]->outputReportLength, 65);

    fake.respell ("/dev/HIDRAW0", "/dev/hidraw0");
    registry().addListener (&second, pioneer, nexus);
    EXPECT_EQ (fake.openCount ("/dev/hidraw0"), 1) << "the same path in other letters is the same device";
    EXPECT_EQ (registry().getNumOpenDevices(), 1);
    EXPECT_NE (registry().findDevice ("/DEV/hidraw0"), nullptr);
    registry().removeListener (&other);
    registry().removeListener (&first);
    registry().removeListener (&second);
}

TEST_F (Transport, ADeviceEveryListenerDeclinesIsClosedAtOnceWithoutWrites)
{
    fake.plug ("/dev/hidraw1", pioneer, nexus);
    RecordingListener declines (false);
    registry().addListener (&declines, pioneer, nexus);

    EXPECT_EQ (declines.events, juce::StringArray ("arrived /dev/hidraw1"));
    EXPECT_EQ (registry().getNumOpenDevices(), 0);
    EXPECT_EQ (fake.openHandles(), 0);
    EXPECT_TRUE (fake.writes().empty());

    registry().scanDevices();
    EXPECT_EQ (fake.openCount ("/dev/hidraw1"), 1) << "a declined device is not offered again while it stays";
    registry().removeListener (&declines);
}

TEST_F (Transport, ADeviceThatFailsToOpenIsSkippedUntilItComesBack)
{
    fake.plug ("/dev/hidraw6", pioneer, nexus, 21, 65, true);
    RecordingListener listener;
    registry().addListener (&listener, pioneer, nexus);
    EXPECT_EQ (fake.openCount ("/dev/hidraw6"), 1);
    EXPECT_TRUE (listener.events.isEmpty());

    registry().scanDevices();
    EXPECT_EQ (fake.openCount ("/dev/hidraw6"), 1) << "not tried again every second";

    fake.unplug ("/dev/hidraw6");
    registry().scanDevices();
    fake.plug ("/dev/hidraw6", pioneer, nexus);
    registry().scanDevices();
    EXPECT_EQ (fake.openCount ("/dev/hidraw6"), 2);
    EXPECT_EQ (registry().getNumOpenDevices(), 1);
    registry().removeListener (&listener);
}

TEST_F (Transport, BatchesReachTheWriterOnlyWhenEndedAndLongReportsAreRefused)
{
    fake.plug ("/dev/hidraw2", pioneer, nexus);
    RecordingListener listener;
    registry().addListener (&listener, pioneer, nexus);
    auto& device = *listener.devices.at (0);

    const auto a = report (2, 1), b = report (2, 2), c = report (5, 3);
    EXPECT_TRUE (device.beginBatch (a.data(), 65));
    EXPECT_FALSE (device.beginBatch (c.data(), 65));
    EXPECT_TRUE (device.send (b.data(), 65));
    zindo::test::runMessageLoopFor (100);
    EXPECT_TRUE (fake.writes().empty());
    EXPECT_EQ (device.getPendingBatchCount(), 0);

    device.endBatch();
    EXPECT_EQ (written (2), (Tags { { 2, 1 }, { 2, 2 } }));

    const auto tooLong = report (1, 0, 66);
    EXPECT_FALSE (device.write (tooLong.data(), 66));

    // A shorter report goes out as a whole output report: byte 0 the report id 0, zero filled.
    fake.clearWrites();
    auto shortReport = report (1, 7, 37);
    shortReport[36] = 0x55;
    device.send (shortReport.data(), 37);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! fake.writes().empty(); }));
    const auto out = fake.writes()[0].bytes;
    ASSERT_EQ (out.size(), 65u);
    EXPECT_EQ (out[0], 0);
    EXPECT_EQ (out[36], 0x55);
    EXPECT_TRUE (std::all_of (out.begin() + 37, out.end(), [] (auto v) { return v == 0; }));
    registry().removeListener (&listener);
}

TEST_F (Transport, WaitingBatchesAreCoalescedByKindAndTakenOnesAreWrittenWhole)
{
    fake.plug ("/dev/hidraw3", pioneer, nexus);
    RecordingListener listener;
    registry().addListener (&listener, pioneer, nexus);
    auto& device = *listener.devices.at (0);

    blockWriter (device);
    const auto k2 = report (2, 1), k3a = report (3, 1), k3b = report (3, 2);
    device.send (k2.data(), 65);
    device.send (k3a.data(), 65);
    device.send (k3b.data(), 65);
    EXPECT_EQ (device.getPendingBatchCount(), 2);
    fake.holdWrites (false);
    EXPECT_EQ (written (3), (Tags { { 1, 0xee }, { 2, 1 }, { 3, 2 } })) << "only the second kind-3 batch, after the kind-2 one";

    // A taken batch is neither replaced nor split; a waiting payload is replaced whole.
    fake.clearWrites();
    fake.holdWrites (true);
    const auto p1 = report (3, 0x11), p2 = report (3, 0x12), p3 = report (3, 0x13);
    device.beginBatch (p1.data(), 65);
    device.send (p2.data(), 65);
    device.send (p3.data(), 65);
    device.endBatch();
    ASSERT_TRUE (fake.waitForBlockedWriter());

    const auto q1 = report (3, 0x21), q2 = report (3, 0x22), r1 = report (3, 0x31), r2 = report (3, 0x32), s = report (4, 1);
    device.beginBatch (q1.data(), 65);
    device.send (q2.data(), 65);
    device.endBatch();
    device.send (s.data(), 65);
    device.beginBatch (r1.data(), 65);
    device.send (r2.data(), 65);
    device.endBatch();
    EXPECT_EQ (device.getPendingBatchCount(), 2);
    fake.holdWrites (false);
    EXPECT_EQ (written (6), (Tags { { 3, 0x11 }, { 3, 0x12 }, { 3, 0x13 }, { 3, 0x31 }, { 3, 0x32 }, { 4, 1 } }));
    registry().removeListener (&listener);
}

TEST_F (Transport, ReportsReachListenersAndArrivalAndRemovalAreNoticed)
{
    RecordingListener listener, closer;
    closer.closesOnRemoval = true;
    registry().addListener (&listener, pioneer, nexus);
    registry().addListener (&closer, pioneer, nexus);

    fake.plug ("/dev/hidraw4", pioneer, nexus);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return registry().getNumOpenDevices() == 1; }, 10000))
        << "the re-enumeration timer notices the arrival";
    EXPECT_LE (HIDListenerRegistry::pollIntervalMs, 1000);

    std::vector<std::uint8_t> input (21, 0);
    input[1] = 0x80;
    fake.pushInput ("/dev/hidraw4", input);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return listener.reportsReceived() == 1 && closer.reportsReceived() == 1; }));
    EXPECT_EQ (listener.firstReport(), input);

    fake.unplug ("/dev/hidraw4");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return registry().getNumOpenDevices() == 0; }, 10000));
    EXPECT_EQ (listener.events, juce::StringArray ({ "arrived /dev/hidraw4", "removed /dev/hidraw4 (open)" }));
    EXPECT_EQ (closer.events, juce::StringArray ({ "arrived /dev/hidraw4", "removed /dev/hidraw4 (open)" }));
    EXPECT_EQ (fake.openHandles(), 0) << "closed once, by the listener that closed it";
    registry().removeListener (&listener);
    registry().removeListener (&closer);
}

TEST (TransportNodes, WithoutAnOpenDeviceTheRegistryRestsUntilADeviceNodeComesOrGoes)
{
    juce::ScopedJuceInitialiser_GUI juce;
    zindo::test::FakeHidBackend fake;
    const auto nodes = juce::File::createTempFile ("hid-nodes");
    ASSERT_TRUE (nodes.createDirectory());
    fake.useNodeFolder (nodes);
    HIDListenerRegistry::useBackend (std::make_unique<zindo::test::FakeHidBackend::Proxy> (fake));
    auto& registry = HIDListenerRegistry::getInstance();

    RecordingListener listener;
    registry.addListener (&listener, pioneer, nexus);
    // It rests after settleTicks polls, which a busy machine makes late: the waits bound a hang.
    const auto restTime = 30000;
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! registry.isScanning(); }, restTime));

    // Listed, but its node has not come: nothing enumerates.
    fake.plug ("/dev/hidraw4", pioneer, nexus);
    zindo::test::runMessageLoopFor (1500);
    EXPECT_EQ (registry.getNumOpenDevices(), 0);

    ASSERT_TRUE (nodes.getChildFile ("hidraw4").create());
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return registry.getNumOpenDevices() == 1; }, 30000)) << "its node came";
    EXPECT_TRUE (registry.isScanning()) << "an open device is looked after";

    fake.unplug ("/dev/hidraw4");
    ASSERT_TRUE (nodes.getChildFile ("hidraw4").deleteFile());
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return registry.getNumOpenDevices() == 0; }, 30000));
    EXPECT_EQ (listener.events, juce::StringArray ({ "arrived /dev/hidraw4", "removed /dev/hidraw4 (open)" }));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! registry.isScanning(); }, restTime));

    registry.removeListener (&listener);
    HIDListenerRegistry::deleteInstance();
    nodes.deleteRecursively();
}

TEST_F (Transport, ShutdownWritesQueuedReportsBeforeTheHandlesClose)
{
    fake.plug ("/dev/hidraw5", pioneer, nexus);
    RecordingListener listener;
    registry().addListener (&listener, pioneer, nexus);
    auto& device = *listener.devices.at (0);

    blockWriter (device);
    const auto a = report (2, 1), b = report (3, 1);
    device.send (a.data(), 65);
    device.send (b.data(), 65);

    std::thread release ([this] {
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        fake.holdWrites (false);
    });
    registry().removeListener (&listener);
    HIDListenerRegistry::deleteInstance();
    release.join();

    EXPECT_EQ (fake.openHandles(), 0);
    Tags tags;
    for (const auto& w : fake.writes())
        tags.push_back ({ w.bytes[1], w.bytes[2] });
    EXPECT_EQ (tags, (Tags { { 1, 0xee }, { 2, 1 }, { 3, 1 } }));
}
