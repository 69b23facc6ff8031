#pragma once

#include "CaptureBackend.h"

#include <optional>

struct v4l2_capability;

namespace video_capture
{

/** The V4L2 capture backend: the capture nodes of a device folder (`/dev`, nodes named
    "video" + a number, in number order). Any thread. */
class V4l2Backend : public CaptureBackend
{
public:
    explicit V4l2Backend (juce::File deviceFolder = juce::File ("/dev"));

    juce::StringArray getDeviceNames() override;
    std::unique_ptr<CaptureStream> open (int index, int minWidth, int minHeight, int maxWidth, int maxHeight) override;

    /** Whether a node with these capabilities streams video pictures: its device capabilities
        (the node's own, when the driver states them) include video capture and streaming. */
    static bool isCaptureNode (const v4l2_capability& capability) noexcept;
    /** The capability's `card` field as text: up to its first zero byte or its 32 bytes, strict
        UTF-8, every invalid byte shown as U+FFFD. */
    static juce::String cardName (const std::uint8_t* card, std::size_t size);

private:
    struct Node
    {
        juce::String path, name;
    };

    std::vector<Node> listNodes() const;

    const juce::File folder;
};

} // namespace video_capture
