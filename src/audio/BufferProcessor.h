#pragma once

#include "audio/ChannelsBuffer.h"
#include "audio/ProcessBuffer.h"
#include "core/Realtime.h"
#include "vsp/Vsp.h"

namespace audio
{

/** One operation on a whole buffer. Processors are small value objects, usually made on the
    stack for one call; process is real-time safe and returns true when done. */
template <typename Buffer, typename T>
class BufferProcessor
{
public:
    virtual ~BufferProcessor() = default;
    virtual bool process (Buffer& buffer) ZINDO_REALTIME = 0;
};

/** Zeroes every channel. */
class ClearBufferProcessor : public BufferProcessor<ChannelsBuffer<float>, float>
{
public:
    bool process (ChannelsBuffer<float>& buffer) ZINDO_REALTIME override
    {
        for (int c = 0; c < buffer.getChannels(); ++c)
            vsp::zero_32f (buffer.getChannel (c), buffer.getFrames());
        return true;
    }
};

/** Keeps every channel out of the denormal range (vsp::preventDenormals_32f on each channel as
    one channel of frames samples). With frames -1 it takes the buffer's frame count at the first
    call and keeps it. */
class DenormalNoiseBufferProcessor : public BufferProcessor<ChannelsBuffer<float>, float>
{
public:
    explicit DenormalNoiseBufferProcessor (int frameCount = -1) : frames (frameCount) {}

    bool process (ChannelsBuffer<float>& buffer) ZINDO_REALTIME override
    {
        if (frames < 0)
            frames = buffer.getFrames();
        const int n = frames < buffer.getFrames() ? frames : buffer.getFrames();
        for (int c = 0; c < buffer.getChannels(); ++c)
            vsp::preventDenormals_32f (buffer.getChannel (c), 1, n);
        return true;
    }

private:
    int frames;
};

/** Copies frames samples of source channel i into destination channel i, for every destination
    channel the source also has. With frames -1 it takes the destination's frame count at the
    first call and keeps it. */
class CopyFromBufferProcessor : public BufferProcessor<ProcessBuffer<float>, float>
{
public:
    explicit CopyFromBufferProcessor (const ProcessBuffer<float>& sourceView, int frameCount = -1)
        : source (sourceView), frames (frameCount)
    {
    }

    bool process (ProcessBuffer<float>& destination) ZINDO_REALTIME override
    {
        if (frames < 0)
            frames = destination.getFrames();
        for (int c = 0; c < destination.getChannels() && c < source.getChannels(); ++c)
        {
            float* to = destination.getChannel (c);
            const float* from = source.getChannel (c);
            if (to != nullptr && from != nullptr)
                vsp::copy_32f (to, from, frames);
        }
        return true;
    }

private:
    const ProcessBuffer<float>& source;
    int frames;
};

} // namespace audio
