#include "video_capture/CaptureDevices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace zindo::test
{
namespace
{

struct CountingListener : video_capture::CaptureDevice::Listener
{
    void imageReceived (const video_capture::Picture& picture) override
    {
        if (picture.width > 0 && picture.height > 0)
            ++pictures;
    }
    std::atomic<int> pictures { 0 };
};

/** The machine's own first camera, through the V4L2 backend: it is listed, opens within the
    limits and delivers pictures. Runs only where ZINDO_TEST_CAMERA is set. */
TEST (RealCamera, TheFirstCameraIsListedOpensAndDeliversPictures)
{
    auto& layer = video_capture::CaptureDevices::getInstance();
    ASSERT_FALSE (layer.getDeviceNames().isEmpty());
    auto device = layer.openDevice (0, 100, 100, 1280, 720);
    ASSERT_NE (device, nullptr);
    EXPECT_GE (device->getWidth(), 100);
    EXPECT_LE (device->getWidth(), 1280);

    CountingListener listener;
    device->addListener (&listener);
    for (int i = 0; i < 500 && listener.pictures < 5; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    device->removeListener (&listener);
    EXPECT_GE (listener.pictures, 5);
}

} // namespace
} // namespace zindo::test

int main (int argc, char** argv)
{
    if (std::getenv ("ZINDO_TEST_CAMERA") == nullptr)
        return 77;

    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
