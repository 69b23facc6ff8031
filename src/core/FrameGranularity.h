#pragma once

namespace core
{

/** Implemented by a decoder's reader that decodes in frames of a fixed number of samples (1152
    for MP3, 1024 for AAC): the block caches above it cut their blocks on frame boundaries, so
    that no frame is decoded twice for two neighbouring blocks. */
class FrameGranularity
{
public:
    virtual ~FrameGranularity() = default;

    /** Samples per coded frame; 0 when the decoder has no fixed frame. Any thread. */
    virtual int getFrameGranularity() const noexcept = 0;
};

} // namespace core
