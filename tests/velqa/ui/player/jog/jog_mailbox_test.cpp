// A deck's jog mailboxes: what waits for the engine after the controller's messages, the order
// the engine takes them in, and the hand-over of the jog source while the engine reads it.

#include "support/AllocationCounter.h"
#include "velqa/engine/player/JogSource.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/player/JogMailbox.h"
#include "velqa/ui/player/PlayerComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

using velqa::JogEvent;
using velqa::JogMailbox;
using velqa::JogMailboxes;

JogEvent event (int mode, double speed, double timeStamp, bool move = true)
{
    JogEvent e;
    e.mode = mode;
    e.speed = speed;
    e.timeStamp = timeStamp;
    e.move = move;
    e.touch = true;
    return e;
}

TEST (JogMailbox, EventsOfOneModeAndMoveStateMergeTheirSpeedsWeightedByTheTimeBetweenThem)
{
    JogMailbox box;
    box.post (event (JogEvent::scratchMode, 1.0, 100.0));
    box.post (event (JogEvent::scratchMode, 2.0, 110.0));

    JogEvent pending;
    ASSERT_TRUE (box.peek (pending));
    EXPECT_DOUBLE_EQ (pending.speed, 21.0 / 11.0);
    EXPECT_DOUBLE_EQ (pending.timeStamp, 110.0);

    // The weight is now 10: the next 5 ms count half as much as what came before.
    box.post (event (JogEvent::scratchMode, 4.0, 115.0));
    box.peek (pending);
    EXPECT_DOUBLE_EQ (pending.speed, (10.0 * 21.0 / 11.0 + 5.0 * 4.0) / 15.0);

    // Events less than 1 ms apart count as 1 ms.
    JogMailbox close;
    close.post (event (JogEvent::cdMode, 0.0, 50.0));
    close.post (event (JogEvent::cdMode, 3.0, 50.0));
    close.peek (pending);
    EXPECT_DOUBLE_EQ (pending.speed, 1.5);

    // A change of the move state replaces the event and restarts the weight at dt.
    JogMailbox moving;
    moving.post (event (JogEvent::scratchMode, 1.0, 0.0));
    moving.post (event (JogEvent::scratchMode, 2.0, 4.0, false));
    moving.peek (pending);
    EXPECT_DOUBLE_EQ (pending.speed, 2.0);
    EXPECT_FALSE (pending.move);
    moving.post (event (JogEvent::scratchMode, 6.0, 8.0, false));
    moving.peek (pending);
    EXPECT_DOUBLE_EQ (pending.speed, (4.0 * 2.0 + 4.0 * 6.0) / 8.0);
}

TEST (JogMailbox, APitchBendDoesNotReplaceAPendingEventOfAnotherMode)
{
    JogMailboxes boxes;
    control::ControlValue::Scratch scratch;
    scratch.speed = 1.0;
    scratch.timeStamp = 10.0;
    boxes.post (0, scratch);

    scratch.shouldPitchBend = true;
    scratch.speed = 5.0;
    scratch.timeStamp = 20.0;
    boxes.post (0, scratch);

    JogEvent pulled;
    ASSERT_TRUE (boxes.pull (pulled));
    EXPECT_EQ (pulled.mode, JogEvent::scratchMode);
    EXPECT_DOUBLE_EQ (pulled.speed, 1.0);
    EXPECT_FALSE (boxes.pull (pulled));

    // With nothing pending the pitch bend takes the mailbox.
    boxes.post (0, scratch);
    ASSERT_TRUE (boxes.pull (pulled));
    EXPECT_EQ (pulled.mode, JogEvent::pitchBendMode);
    EXPECT_DOUBLE_EQ (pulled.speed, 5.0);

    const int modes[] { 1, 2, 0, 3 };
    for (int jog = 0; jog < 4; ++jog)
    {
        EXPECT_EQ (JogMailboxes::modeFor (jog, true), JogEvent::pitchBendMode);
        EXPECT_EQ (JogMailboxes::modeFor (jog, false), modes[jog]);
    }
}

TEST (JogMailbox, TheEngineTakesOnePendingEventPerPullInMailboxOrderWithoutAllocating)
{
    JogMailboxes boxes;
    control::ControlValue::Scratch scratch;
    scratch.speed = 0.25;
    boxes.post (1, scratch); // CdJog
    scratch.speed = 0.75;
    boxes.post (0, scratch); // ScratchJog

    JogEvent first, second, third;
    bool pulledFirst = false, pulledSecond = false, pulledThird = true;
    {
        const zindo::test::ScopedAllocationCounter allocations;
        pulledFirst = boxes.pull (first);
        pulledSecond = boxes.pull (second);
        pulledThird = boxes.pull (third);
        EXPECT_EQ (allocations.count(), 0u);
    }

    ASSERT_TRUE (pulledFirst && pulledSecond);
    EXPECT_FALSE (pulledThird);
    EXPECT_EQ (first.mode, JogEvent::scratchMode);
    EXPECT_DOUBLE_EQ (first.speed, 0.75);
    EXPECT_EQ (second.mode, JogEvent::cdMode);

    // A pulled event leaves a zero weight: the next one averages with it as with a fresh one.
    scratch.speed = 2.0;
    scratch.timeStamp = 10.0;
    boxes.post (0, scratch);
    boxes.pull (first);
    EXPECT_DOUBLE_EQ (first.speed, (10.0 * 2.0 + 0.75) / 11.0);

    // Also after a merge had given the mailbox a weight of its own.
    scratch.move = true;
    scratch.speed = 1.0;
    scratch.timeStamp = 100.0;
    boxes.post (0, scratch);
    scratch.speed = 2.0;
    scratch.timeStamp = 110.0;
    boxes.post (0, scratch);
    ASSERT_TRUE (boxes.pull (first));
    EXPECT_TRUE (first.move);
    const double merged = first.speed;
    scratch.speed = 4.0;
    scratch.timeStamp = 115.0;
    boxes.post (0, scratch);
    ASSERT_TRUE (boxes.pull (first));
    EXPECT_DOUBLE_EQ (first.speed, (5.0 * 4.0 + merged) / 6.0);

    // A jog index outside the four mailboxes posts nothing.
    boxes.post (4, scratch);
    boxes.post (-1, scratch);
    EXPECT_FALSE (boxes.pull (first));
}

TEST (JogSource, TheEngineNeverReadsTheMailboxesOfAViewThatIsGone)
{
    juce::ScopedJuceInitialiser_GUI gui;
    velqa::Player deck (0);
    std::atomic<bool> running { true };
    std::atomic<int> pulls { 0 }, events { 0 };

    // The audio side reads the deck's jog as fast as it can while views come and go.
    std::thread audio ([&]
    {
        velqa::PlayerAudioProcessor::JogRecord record;
        while (running.load())
        {
            ++pulls;
            if (velqa::JogReader::pull (&deck, record))
                ++events;
        }
    });

    control::ControlValue::Scratch scratch;
    scratch.touch = true;

    for (int round = 0; round < 300; ++round)
    {
        auto view = std::make_unique<velqa::PlayerComponent> (deck, 1);
        for (int k = 0; k < 5; ++k)
            view->getJogMailboxes().post (k % 4, scratch);
        view.reset();
        EXPECT_EQ (deck.getJogSource(), nullptr);
    }

    running = false;
    audio.join();
    // Each post can be taken at most once.
    EXPECT_GT (pulls.load(), 0);
    EXPECT_LE (events.load(), 300 * 5);
}

} // namespace
