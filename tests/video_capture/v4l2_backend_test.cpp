#include "video_capture/CaptureDevices.h"
#include "video_capture/V4l2Backend.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

namespace zindo::test
{
namespace
{

using video_capture::V4l2Backend;

TEST (V4l2Backend, AFolderWithoutVideoNodesListsNothingAndOpensNothing)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("dev", "");
    ASSERT_TRUE (folder.createDirectory());
    // Names that look like nodes but are plain files (no capability answer), and others.
    folder.getChildFile ("video0").replaceWithText ("not a device");
    folder.getChildFile ("videoX").replaceWithText ("");
    folder.getChildFile ("null").replaceWithText ("");

    auto backend = std::make_shared<V4l2Backend> (folder);
    EXPECT_TRUE (backend->getDeviceNames().isEmpty());
    EXPECT_EQ (backend->open (0, 100, 100, 1920, 1080), nullptr);

    auto& layer = video_capture::CaptureDevices::getInstance();
    layer.setBackend (backend);
    EXPECT_TRUE (layer.getDeviceNames().isEmpty());
    EXPECT_EQ (layer.openDevice (0, 100, 100, 1920, 1080), nullptr) << "device://cam1";
    layer.setBackend (nullptr);
    folder.deleteRecursively();
}

TEST (V4l2Backend, OnlyNodesThatCaptureAndStreamAreKept)
{
    const struct
    {
        std::uint32_t capabilities, deviceCaps;
        bool kept;
    } cases[] = {
        { V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING,
          V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, true },
        // A webcam's second node: the driver can capture, this node only carries metadata.
        { V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING,
          V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING, false },
        { V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_CAPTURE, V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_READWRITE, false },
        { V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_STREAMING, V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_STREAMING, false },
        // An old driver without per-node capabilities.
        { V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, 0, true },
    };

    for (const auto& c : cases)
    {
        v4l2_capability capability {};
        capability.capabilities = c.capabilities;
        capability.device_caps = c.deviceCaps;
        EXPECT_EQ (V4l2Backend::isCaptureNode (capability), c.kept) << std::hex << c.capabilities << " " << c.deviceCaps;
    }
}

TEST (V4l2Backend, TheCardNameIsStrictUtf8UpToItsZeroOrItsWholeField)
{
    std::uint8_t card[32];
    std::fill (std::begin (card), std::end (card), 'A');
    EXPECT_EQ (V4l2Backend::cardName (card, sizeof (card)), juce::String::repeatedString ("A", 32)) << "no zero at the end";

    const std::uint8_t named[] = "HD Webcam C270\0garbage";
    EXPECT_EQ (V4l2Backend::cardName (named, sizeof (named)), "HD Webcam C270");

    const std::uint8_t accented[] = "Cam\xc3\xa9ra";
    EXPECT_EQ (V4l2Backend::cardName (accented, sizeof (accented)), juce::String (juce::CharPointer_UTF8 ("Cam\xc3\xa9ra")));

    const std::uint8_t invalid[] = "Cam\xff\xc3z";
    const juce::String replacement = juce::String::charToString ((juce::juce_wchar) 0xfffd);
    EXPECT_EQ (V4l2Backend::cardName (invalid, sizeof (invalid)), "Cam" + replacement + replacement + "z");
}

} // namespace
} // namespace zindo::test
