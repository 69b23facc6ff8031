#include "audio/BufferProcessor.h"
#include "audio/ChannelsBuffer.h"
#include "audio/ProcessBuffer.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{

class AudioBuffers : public ::testing::Test
{
protected:
    void SetUp() override { vsp::initialise(); }
};

TEST_F (AudioBuffers, ChannelsBufferPadsRowsToEightAndAlignsTo32)
{
    audio::ChannelsBuffer<float> buffer;
    ASSERT_TRUE (buffer.allocate (3, 10));
    EXPECT_EQ (buffer.getChannels(), 3);
    EXPECT_EQ (buffer.getFrames(), 10);
    EXPECT_EQ (buffer.getStride(), 16);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (buffer.getChannel (0)) % 32, 0u);
    EXPECT_EQ (buffer.getChannel (1) - buffer.getChannel (0), 16);
    EXPECT_EQ (buffer.getChannel (2) - buffer.getChannel (1), 16);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (buffer.getChannel (c)[i], 0.0f);

    ASSERT_TRUE (buffer.allocate (2, 16)); // replaces the old storage
    EXPECT_EQ (buffer.getStride(), 16);
    EXPECT_EQ (buffer.getChannels(), 2);

    buffer.release();
    EXPECT_TRUE (buffer.isEmpty());
    EXPECT_EQ (buffer.getChannels(), 0);
    EXPECT_EQ (buffer.getFrames(), 0);
}

TEST_F (AudioBuffers, ChannelsBufferReportsAFailedAllocationAndStaysEmpty)
{
    audio::ChannelsBuffer<float> buffer;
    ASSERT_TRUE (buffer.allocate (2, 8));
    EXPECT_FALSE (buffer.allocate (64, 0x7ffffff0));
    EXPECT_TRUE (buffer.isEmpty());
    EXPECT_EQ (buffer.getChannels(), 0);
}

TEST_F (AudioBuffers, ProcessBufferViewsAndAdvances)
{
    juce::AudioBuffer<float> block (2, 10);
    block.clear();
    audio::ProcessBuffer<float> view;
    ASSERT_TRUE (view.resize (2));
    EXPECT_EQ (view.getChannels(), 2);
    EXPECT_EQ (view.getChannel (1), nullptr);

    view.viewOf (block, 3);
    EXPECT_EQ (view.getFrames(), 7);
    EXPECT_EQ (view.getChannel (0), block.getWritePointer (0) + 3);
    EXPECT_EQ (view.getChannel (1), block.getWritePointer (1) + 3);

    EXPECT_FALSE (view.advance (16)); // only 7 frames left: nothing moves
    EXPECT_EQ (view.getFrames(), 7);
    EXPECT_EQ (view.getChannel (0), block.getWritePointer (0) + 3);
    EXPECT_TRUE (view.advance (4));
    EXPECT_EQ (view.getFrames(), 3);
    EXPECT_EQ (view.getChannel (1), block.getWritePointer (1) + 7);

    juce::AudioBuffer<float> wide (3, 10);
    view.viewOf (wide, 0); // more channels than the view has room for
    EXPECT_EQ (view.getChannels(), 2);
    EXPECT_EQ (view.getChannel (1), block.getWritePointer (1) + 7);

    // A mono block, then a stereo one again: the room stays two channels.
    juce::AudioBuffer<float> mono (1, 10);
    view.viewOf (mono, 0);
    EXPECT_EQ (view.getChannels(), 1);
    EXPECT_EQ (view.getChannel (1), nullptr);
    view.viewOf (block, 0);
    EXPECT_EQ (view.getChannels(), 2);
    EXPECT_EQ (view.getChannel (1), block.getWritePointer (1));
}

TEST_F (AudioBuffers, BufferProcessors)
{
    audio::ChannelsBuffer<float> buffer;
    ASSERT_TRUE (buffer.allocate (2, 4));
    for (int c = 0; c < 2; ++c)
        vsp::set_32f (buffer.getChannel (c), 0.5f, 4);

    audio::ClearBufferProcessor clear;
    EXPECT_TRUE (clear.process (buffer));
    EXPECT_EQ (buffer.getChannel (1)[3], 0.0f);

    // -1 takes the first buffer's frame count and keeps it.
    audio::DenormalNoiseBufferProcessor noise;
    audio::ChannelsBuffer<float> small;
    ASSERT_TRUE (small.allocate (1, 2));
    noise.process (small);
    noise.process (buffer);
    EXPECT_EQ (buffer.getChannel (0)[1], 1e-6f);
    EXPECT_EQ (buffer.getChannel (1)[1], 1e-6f);
    EXPECT_EQ (buffer.getChannel (0)[2], 0.0f);

    juce::AudioBuffer<float> from (2, 8), to (2, 8);
    from.clear();
    to.clear();
    from.setSample (1, 5, 0.75f);
    audio::ProcessBuffer<float> source, destination;
    source.resize (2);
    destination.resize (2);
    source.viewOf (from, 2);
    destination.viewOf (to, 0);
    audio::CopyFromBufferProcessor copy (source);
    EXPECT_TRUE (copy.process (destination));
    EXPECT_EQ (to.getSample (1, 3), 0.75f);
}

} // namespace
