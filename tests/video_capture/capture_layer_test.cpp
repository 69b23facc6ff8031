#include "support/FakeCaptureBackend.h"
#include "support/MessageLoop.h"
#include "video_capture/CaptureDevices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <unistd.h>

namespace zindo::test
{
namespace
{

using video_capture::CaptureDevice;
using video_capture::CaptureDevices;
using video_capture::FrameFormat;

/** Counts pictures and keeps the size of the last one. */
struct CountingListener : CaptureDevice::Listener
{
    void imageReceived (const video_capture::Picture& picture) override
    {
        width = picture.width;
        height = picture.height;
        firstPixel = picture.pixels[0] | (std::uint32_t) picture.pixels[3] << 24;
        ++pictures;
    }

    std::atomic<int> pictures { 0 }, width { 0 }, height { 0 };
    std::atomic<std::uint32_t> firstPixel { 0 };
};

class CaptureLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        frame = makeFakeFrame (FrameFormat::yuyv, 160, 120, folder);
        ASSERT_FALSE (frame.bytes.empty());
        CaptureDevices::getInstance().setBackend (backend);
    }

    void TearDown() override
    {
        CaptureDevices::getInstance().setBackend (nullptr);
        folder.deleteRecursively();
    }

    // A folder of this process's own: the tests run side by side, each in a process of its own,
    // and a name merely free when asked may be another's the moment after.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("capture-" + juce::String (::getpid()) + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), "");
    std::shared_ptr<FakeCaptureBackend> backend = std::make_shared<FakeCaptureBackend>();
    FakeFrame frame;
};

TEST_F (CaptureLayer, DevicesOpenByIndexWithinTheLimitsAndAnIndexPastTheListFails)
{
    backend->plug ({ "Cam One", { frame } });
    backend->plug ({ "Cam Two", { frame } });
    auto& layer = CaptureDevices::getInstance();
    EXPECT_EQ (layer.getDeviceNames(), juce::StringArray ({ "Cam One", "Cam Two" }));

    const auto second = layer.openDevice (1, 100, 100, 640, 480);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getName(), "Cam Two");
    EXPECT_EQ (second->getWidth(), 160);
    EXPECT_EQ (second->getHeight(), 120);
    EXPECT_EQ (second->getBytesPerPixel(), 4);
    EXPECT_EQ (backend->lastLimits, (std::array<int, 4> { 100, 100, 640, 480 }));

    EXPECT_EQ (layer.openDevice (2, 100, 100, 640, 480), nullptr);
    EXPECT_EQ (layer.openDevice (-1, 100, 100, 640, 480), nullptr);
}

// What the video plug-in does before its library is unloaded: nothing of the layer is left held.
TEST_F (CaptureLayer, DeletingTheLayerLetsItsBackendGoAndTheNextLayerStartsAfresh)
{
    backend->plug ({ "Cam One", { frame } });
    ASSERT_EQ (CaptureDevices::getInstance().getDeviceNames().size(), 1);

    CaptureDevices::deleteInstance();

    EXPECT_EQ (backend.use_count(), 1);
    EXPECT_NE (CaptureDevices::getInstance().getBackend(), backend);
}

TEST_F (CaptureLayer, TheFirstListenerStartsTheCaptureAndRemovingTheLastStopsIt)
{
    backend->plug ({ "Cam", { frame } });
    auto device = CaptureDevices::getInstance().openDevice (0, 100, 100, 1920, 1080);
    ASSERT_NE (device, nullptr);
    EXPECT_FALSE (device->isCapturing());

    CountingListener first, second;
    device->addListener (&first);
    device->addListener (&second);
    EXPECT_TRUE (device->isCapturing());
    ASSERT_TRUE (zindo::test::waitUntil ([&] { return first.pictures > 2 && second.pictures > 2; }, 10000));
    EXPECT_EQ (first.width, 160);
    EXPECT_EQ (first.height, 120);
    EXPECT_EQ (first.firstPixel >> 24, 255u) << "opaque BGRA";

    device->removeListener (&first);
    EXPECT_TRUE (device->isCapturing());
    const int before = first.pictures;
    ASSERT_TRUE (zindo::test::waitUntil ([&] { return second.pictures > before + 3; }, 10000));
    EXPECT_EQ (first.pictures, before) << "a removed listener is not called again";

    device->removeListener (&second);
    EXPECT_FALSE (device->isCapturing());
    const int stopped = second.pictures;
    std::this_thread::sleep_for (std::chrono::milliseconds (60));
    EXPECT_EQ (second.pictures, stopped);

    // And a new first listener starts it again.
    device->addListener (&first);
    EXPECT_TRUE (zindo::test::waitUntil ([&] { return first.pictures > before + 1; }, 10000));
    device->removeListener (&first);
}

TEST_F (CaptureLayer, ShortFramesAreDroppedAndTheRestDelivered)
{
    auto shortFrame = frame;
    shortFrame.bytesUsed = frame.bytes.size() / 2;
    backend->plug ({ "Cam", { frame, shortFrame } });
    auto device = CaptureDevices::getInstance().openDevice (0, 100, 100, 1920, 1080);
    CountingListener listener;
    device->addListener (&listener);
    ASSERT_TRUE (zindo::test::waitUntil ([&] { return listener.pictures >= 3 && device->getDroppedFrames() >= 3; }, 10000));
    device->removeListener (&listener);
    EXPECT_LE (std::abs (listener.pictures - device->getDroppedFrames()), 1);
}

TEST_F (CaptureLayer, AnUnpluggedDeviceStopsItsCaptureAndLeavesTheList)
{
    backend->plug ({ "Cam", { frame } });
    auto device = CaptureDevices::getInstance().openDevice (0, 100, 100, 1920, 1080);
    CountingListener listener;
    device->addListener (&listener);
    ASSERT_TRUE (zindo::test::waitUntil ([&] { return listener.pictures > 0; }, 10000));

    backend->unplug (0);
    ASSERT_TRUE (zindo::test::waitUntil ([&] { return device->isLost() && ! device->isCapturing(); }, 10000));
    const int last = listener.pictures;
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_EQ (listener.pictures, last);
    EXPECT_TRUE (CaptureDevices::getInstance().getDeviceNames().isEmpty());

    const auto started = std::chrono::steady_clock::now();
    device->removeListener (&listener);
    device.reset();
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (200)) << "a lost device lets go at once";
}

} // namespace
} // namespace zindo::test
