#include "video/ControlMessage.h"
#include "video/ControlMessageQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

TEST (ControlMessage, ConstructorsCountTheirArgumentsAndACopyKeepsAllFour)
{
    const video::ControlMessage none (10, video::ControlMessage::StartRecording);
    const video::ControlMessage one (-1, video::ControlMessage::TransitionProgress, 0.5);
    const video::ControlMessage two (-1, video::ControlMessage::InputRoute, 1, -1);
    const video::ControlMessage three (3, video::ControlMessage::LoopStarted, 1.0, 2.0, 3.0);
    const video::ControlMessage four (2, video::ControlMessage::SamplerCPadKey, "x", (int) 0xff00ff00, 0.25, 0.75);

    const video::ControlMessage* messages[] = { &none, &one, &two, &three, &four };

    for (int count = 0; count <= 4; ++count)
        EXPECT_EQ (messages[count]->getArgumentCount(), count);

    EXPECT_EQ (one.getKind(), 0);
    EXPECT_EQ (one.getTarget(), -1);
    EXPECT_TRUE (two.getArgument (3).isVoid()) << "a missing argument reads as void";
    EXPECT_TRUE (four.getArgument (5).isVoid());
    EXPECT_TRUE (four.getArgument (0).isVoid());

    const video::ControlMessage copy (four);
    EXPECT_EQ (copy.getKind(), video::ControlMessage::SamplerCPadKey);
    EXPECT_EQ (copy.getTarget(), 2);
    EXPECT_EQ (copy.getArgumentCount(), 4);
    EXPECT_EQ (copy.getArgument (1).toString(), "x");
    EXPECT_EQ ((int) copy.getArgument (2), (int) 0xff00ff00);
    EXPECT_DOUBLE_EQ ((double) copy.getArgument (3), 0.25);
    EXPECT_DOUBLE_EQ ((double) copy.getArgument (4), 0.75);
}

// Three producers post while one thread drains, as the render thread does between frames:
// nothing is lost or handled twice, each producer's order holds, and a batch answers the OR
// of its handler calls.
TEST (ControlMessageQueue, ProducersPostingWhileOneThreadDrainsLoseNothingAndKeepTheirOrder)
{
    constexpr int producers = 3;
    constexpr int perProducer = 10000;

    video::ControlMessageQueue queue;
    std::atomic<int> running { producers };
    std::vector<int> next (producers, 0);
    int handled = 0;
    int outOfOrder = 0;
    int trueBatches = 0, batchesWithAMark = 0;

    std::vector<std::thread> threads;

    for (int producer = 0; producer < producers; ++producer)
        threads.emplace_back ([&, producer]
        {
            for (int i = 0; i < perProducer; ++i)
                // Every 97th message asks for a frame.
                queue.post ({ producer, video::ControlMessage::InputAlpha, i, i % 97 == 0 });

            --running;
        });

    const auto drainOnce = [&]
    {
        bool marked = false;
        const bool result = queue.drain ([&] (const video::ControlMessage& message)
        {
            const int producer = message.getTarget();
            const int number = message.getArgument (1);

            if (number != next[(size_t) producer])
                ++outOfOrder;

            next[(size_t) producer] = number + 1;
            ++handled;
            marked = marked || (bool) message.getArgument (2);
            return (bool) message.getArgument (2);
        });

        EXPECT_EQ (result, marked);
        trueBatches += result ? 1 : 0;
        batchesWithAMark += marked ? 1 : 0;
    };

    while (running > 0)
        drainOnce();

    for (auto& thread : threads)
        thread.join();

    drainOnce();

    EXPECT_EQ (handled, producers * perProducer);
    EXPECT_EQ (outOfOrder, 0);

    for (int producer = 0; producer < producers; ++producer)
        EXPECT_EQ (next[(size_t) producer], perProducer);

    EXPECT_GT (trueBatches, 0);
    EXPECT_TRUE (queue.isEmpty());
    EXPECT_FALSE (queue.drain ([] (const video::ControlMessage&) { return true; })) << "an empty batch changes nothing";
}

TEST (ControlMessageQueue, ClearingDestroysWhatBothQueuesHeld)
{
    video::ControlMessageQueue queue;
    juce::ReferenceCountedObjectPtr<juce::DynamicObject> held (new juce::DynamicObject());

    queue.post ({ 0, video::ControlMessage::ChannelSource, juce::var (held.get()) });
    // A drain that is still applying moves the first batch to the draining side.
    queue.drain ([&] (const video::ControlMessage&)
    {
        queue.post ({ 1, video::ControlMessage::ChannelSource, juce::var (held.get()) });
        return false;
    });

    EXPECT_EQ (held->getReferenceCount(), 2);
    queue.clear();
    EXPECT_EQ (held->getReferenceCount(), 1) << "the queued copies are gone";
    EXPECT_TRUE (queue.isEmpty());
}

} // namespace
