#include "EngineTesting.h"
#include "support/MessageLoop.h"

#include "velqa/engine/main/ChannelSelectorAudioProcessor.h"
#include "velqa/engine/main/CrossFaderMixerAudioProcessor.h"
#include "velqa/engine/main/RoutingAudioProcessor.h"
#include "velqa/engine/main/StereoInversionAudioProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using enginetest::constants;

TEST (Routing, SourcesOnOneDestinationAreSummedAndUnfedDestinationsCleared)
{
    velqa::RoutingAudioProcessor routing (4, 4);
    routing.prepareToPlay (44100.0, 64);
    routing.setConnections ({ { 0, 2 }, { 1, 2 }, { 3, 0 } });
    EXPECT_TRUE (routing.hasSource (2));
    EXPECT_FALSE (routing.hasSource (1));

    auto block = constants ({ 0.1f, 0.2f, 0.3f, 0.4f }, 64);
    routing.process (block);
    EXPECT_FLOAT_EQ (block.getSample (0, 5), 0.4f);
    EXPECT_EQ (block.getSample (1, 5), 0.0f);
    EXPECT_FLOAT_EQ (block.getSample (2, 5), 0.3f);
    EXPECT_EQ (block.getSample (3, 5), 0.0f);
}

TEST (Routing, StartsAsTheIdentityAndIgnoresBlocksBeforePrepare)
{
    velqa::RoutingAudioProcessor routing (3, 3);
    auto block = constants ({ 0.1f, 0.2f, 0.3f }, 16);
    routing.process (block); // not prepared: returns and leaves the block
    EXPECT_EQ (block.getSample (2, 5), 0.3f);

    routing.prepareToPlay (44100.0, 16);
    routing.process (block);
    for (int c = 0; c < 3; ++c)
        EXPECT_FLOAT_EQ (block.getSample (c, 5), 0.1f * static_cast<float> (c + 1)) << c;
}

TEST (Routing, ASourceFeedsOneDestination)
{
    velqa::RoutingAudioProcessor routing (8, 8);
    EXPECT_EQ (routing.getDestination (3), 3); // identity at construction

    routing.connect (0, 3, true);
    routing.connect (0, 5, true);
    EXPECT_EQ (routing.getDestination (0), 5);
    EXPECT_FALSE (routing.hasSource (0));

    routing.connect (0, 3, false); // not its destination: nothing
    EXPECT_EQ (routing.getDestination (0), 5);
    routing.connect (0, 5, false);
    EXPECT_EQ (routing.getDestination (0), -1);

    routing.connect (9, 1, true); // outside the sources
    routing.connect (8, 1, true);
    EXPECT_EQ (routing.getDestination (8), -1);
    routing.connect (1, 8, true); // outside the destinations
    EXPECT_EQ (routing.getDestination (1), 1);
    routing.setConnections ({ { 8, 2 }, { 2, 8 }, { -1, 0 }, { 3, 4 } });
    EXPECT_EQ (routing.getConnections(), (velqa::RoutingAudioProcessor::Connections { { 3, 4 } }));
    EXPECT_EQ (routing.getDestination (16), -1);
    EXPECT_FALSE (routing.hasSource (16));
    routing.clearConnections();
    EXPECT_TRUE (routing.getConnections().empty());
    routing.resetToIdentity();
    EXPECT_EQ (routing.getConnections().size(), 8u);
}

TEST (Routing, ChangesWhileAudioRunsNeverMixTwoMaps)
{
    // Two maps that each put the sum of all four sources on one destination; a block that saw
    // half of each would show a partial sum somewhere.
    velqa::RoutingAudioProcessor routing (4, 4);
    routing.prepareToPlay (44100.0, 32);
    // Start from one of the two maps: the identity map the processor starts with would count as
    // a partial sum for every block that runs before the first change.
    routing.setConnections ({ { 0, 3 }, { 1, 3 }, { 2, 3 }, { 3, 3 } });
    std::atomic<bool> done { false };
    std::thread audio ([&] {
        auto block = constants ({ 1.0f, 2.0f, 4.0f, 8.0f }, 32);
        int bad = 0;
        while (! done.load())
        {
            block = constants ({ 1.0f, 2.0f, 4.0f, 8.0f }, 32);
            routing.process (block);
            float total = 0.0f;
            for (int c = 0; c < 4; ++c)
                total += block.getSample (c, 0);
            bool whole = false;
            for (int c = 0; c < 4; ++c)
                whole = whole || block.getSample (c, 0) == 15.0f;
            if (total != 15.0f || ! whole)
                ++bad;
        }
        EXPECT_EQ (bad, 0);
    });

    for (int i = 0; i < 20000; ++i)
        routing.setConnections (i % 2 == 0 ? velqa::RoutingAudioProcessor::Connections { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 } }
                                           : velqa::RoutingAudioProcessor::Connections { { 0, 3 }, { 1, 3 }, { 2, 3 }, { 3, 3 } });
    done = true;
    audio.join();
}

TEST (Routing, WithAFadeTimeAChangeCrossfadesWholeMaps)
{
    // 1 ms at 48 kHz: 48 samples. Source 0 moves from destination 0 to 1; a map published
    // during the fade (source 0 back to 0) waits for its end.
    velqa::RoutingAudioProcessor routing (2, 2, 1.0);
    routing.setConnections ({ { 0, 0 } });
    routing.prepareToPlay (48000.0, 32);
    auto block = constants ({ 1.0f, 0.0f }, 32);
    routing.process (block);
    EXPECT_EQ (block.getSample (0, 31), 1.0f); // prepared on this map: no fade

    routing.setConnections ({ { 0, 1 } });
    std::vector<float> to0, to1;
    for (int b = 0; b < 3; ++b)
    {
        if (b == 1)
            routing.setConnections ({ { 0, 0 } });
        block = constants ({ 1.0f, 0.0f }, 32);
        routing.process (block);
        to0.insert (to0.end(), block.getReadPointer (0), block.getReadPointer (0) + 32);
        to1.insert (to1.end(), block.getReadPointer (1), block.getReadPointer (1) + 32);
    }
    for (int i : { 0, 12, 24, 47 })
    {
        EXPECT_NEAR (to1[static_cast<std::size_t> (i)], i / 48.0f, 1.0e-5f) << i;
        EXPECT_NEAR (to0[static_cast<std::size_t> (i)] + to1[static_cast<std::size_t> (i)], 1.0f, 1.0e-5f) << i;
    }
    EXPECT_EQ (to1[48], 1.0f);
    EXPECT_EQ (to1[63], 1.0f);
    // The third block takes the waiting map and fades back.
    EXPECT_EQ (to1[64], 1.0f);
    EXPECT_LT (to1[95], 1.0f);
    EXPECT_NEAR (to0[95] + to1[95], 1.0f, 1.0e-5f);
}

TEST (ChannelSelector, SwitchCrossFadesOverTheFirst256Samples)
{
    struct Case
    {
        int blockSize;
        int fadeLength;
    };
    for (const auto& c : { Case { 512, 256 }, Case { 128, 128 } })
    {
        velqa::ChannelSelectorAudioProcessor selector (2);
        selector.prepareToPlay (44100.0, 512);
        selector.setInputMap ({ 2, 3 });
        selector.setOutputMap ({ 4, 5 });
        auto block = constants ({ 0, 0, 1.0f, 1.0f, 9.0f, 9.0f, 0, 0 }, c.blockSize);
        selector.process (block); // from the unmapped inputs 0 and 1 to 2 and 3
        block = constants ({ 0, 0, 1.0f, 1.0f, 9.0f, 9.0f, 0, 0 }, c.blockSize);
        selector.process (block);
        EXPECT_EQ (block.getSample (4, 0), 1.0f);

        selector.setInputMap ({ 6, 7 });
        block = constants ({ 0, 0, 1.0f, 1.0f, 9.0f, 9.0f, 3.0f, 3.0f }, c.blockSize);
        selector.process (block);
        EXPECT_FLOAT_EQ (block.getSample (4, 0), 1.0f);
        EXPECT_NEAR (block.getSample (5, c.fadeLength / 2), 2.0f, 1.0e-5);
        EXPECT_NEAR (block.getSample (4, c.fadeLength - 1), 3.0f - 2.0f / c.fadeLength, 1.0e-5);
        if (c.blockSize > c.fadeLength)
        {
            EXPECT_EQ (block.getSample (4, c.fadeLength), 3.0f);
        }

        block = constants ({ 0, 0, 1.0f, 1.0f, 9.0f, 9.0f, 3.0f, 3.0f }, c.blockSize);
        selector.process (block);
        EXPECT_EQ (block.getSample (4, 0), 3.0f);
        EXPECT_EQ (block.getSample (7, 0), 3.0f); // inputs outside the output map stay
    }
}

TEST (ChannelSelector, SettingMapsBroadcasts)
{
    velqa::ChannelSelectorAudioProcessor selector (2);
    enginetest::ChangeCounter changes (selector);
    selector.setInputMap ({ 2, 3 });
    EXPECT_EQ (selector.getInputMap(), (std::vector<int> { 2, 3 }));
    EXPECT_EQ (changes.settle(), 1);
}

TEST (CrossFader, TakesOnlyGainsWithinRange)
{
    velqa::CrossFaderMixerAudioProcessor crossfader (true);
    enginetest::ChangeCounter changes (crossfader);

    EXPECT_TRUE (crossfader.setGains (1.2f, 0.4f, 0.7f));
    float left = 0.0f, right = 0.0f;
    crossfader.getGains (left, right);
    EXPECT_EQ (left, 1.0f);
    EXPECT_EQ (right, 0.4f);
    EXPECT_EQ (crossfader.getPosition(), 0.7f);
    EXPECT_EQ (changes.settle(), 1);

    EXPECT_FALSE (crossfader.setGains (1.0f, 0.4f, 0.2f)); // neither gain changes
    EXPECT_EQ (crossfader.getPosition(), 0.7f);
    EXPECT_EQ (changes.settle(), 1);
}

TEST (CrossFader, MixesTheBusesWithRampedGains)
{
    velqa::CrossFaderMixerAudioProcessor withThrough (true);
    withThrough.setGains (0.5f, 0.25f, 0.0f);
    auto block = constants ({ 1.0f, 1.0f, 2.0f, 2.0f, 4.0f, 4.0f }, 100);
    withThrough.process (block); // ramps from 1 and 1
    EXPECT_FLOAT_EQ (block.getSample (0, 0), 7.0f);
    block = constants ({ 1.0f, 1.0f, 2.0f, 2.0f, 4.0f, 4.0f }, 100);
    withThrough.process (block);
    EXPECT_FLOAT_EQ (block.getSample (1, 50), 1.0f + 1.0f + 1.0f);

    velqa::CrossFaderMixerAudioProcessor plain (false);
    plain.setGains (0.5f, 0.0f, 0.0f);
    block = constants ({ 2.0f, 2.0f, 4.0f, 4.0f }, 100);
    plain.process (block);
    block = constants ({ 2.0f, 2.0f, 4.0f, 4.0f }, 100);
    plain.process (block);
    EXPECT_FLOAT_EQ (block.getSample (0, 10), 1.0f);
}

TEST (Cueing, AddsTheChannelToTheBusWhenEnabled)
{
    velqa::CueingAudioProcessor cueing (2);
    auto block = constants ({ 0.1f, 0.1f, 0.5f, 0.25f }, 16);
    cueing.process (block);
    EXPECT_FLOAT_EQ (block.getSample (0, 3), 0.1f);

    enginetest::ChangeCounter changes (cueing);
    cueing.setEnabled (true);
    cueing.setEnabled (true);
    EXPECT_EQ (changes.settle(), 1);
    cueing.process (block);
    EXPECT_FLOAT_EQ (block.getSample (0, 3), 0.6f);
    EXPECT_FLOAT_EQ (block.getSample (1, 3), 0.35f);
}

TEST (Inversions, SwapAndNegate)
{
    velqa::StereoInversionAudioProcessor swap;
    swap.prepareToPlay (44100.0, 32);
    auto block = constants ({ 0.1f, 0.7f }, 32);
    swap.process (block);
    EXPECT_FLOAT_EQ (block.getSample (0, 0), 0.7f);
    EXPECT_FLOAT_EQ (block.getSample (1, 31), 0.1f);

    velqa::PhaseInversionAudioProcessor negate;
    negate.process (block);
    EXPECT_FLOAT_EQ (block.getSample (0, 4), -0.7f);
}

TEST (Balance, GainsRampPerSide)
{
    velqa::BalanceAudioProcessor balance;
    balance.setGains (0.5f, 1.0f, 0.25f);
    auto block = constants ({ 1.0f, 1.0f }, 64);
    balance.process (block);
    block = constants ({ 1.0f, 1.0f }, 64);
    balance.process (block);
    EXPECT_FLOAT_EQ (block.getSample (0, 5), 0.5f);
    EXPECT_FLOAT_EQ (block.getSample (1, 5), 1.0f);
    EXPECT_EQ (balance.getPosition(), 0.25f);
}

TEST (Balance, SetBalanceFollowsTheMixLawAndIgnoresTheSamePosition)
{
    velqa::BalanceAudioProcessor balance;
    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
        int changes = 0;
    } listener;
    balance.addChangeListener (&listener);

    const struct
    {
        float position, left, right;
    } cases[] = { { 0.25f, 1.0f, 0.5f }, { 0.75f, 0.5f, 1.0f }, { 0.5f, 1.0f, 1.0f }, { 0.0f, 1.0f, 0.0f }, { 1.0f, 0.0f, 1.0f } };
    for (const auto& c : cases)
    {
        balance.setBalance (c.position);
        float left = -1.0f, right = -1.0f;
        balance.getGains (left, right);
        EXPECT_FLOAT_EQ (left, c.left) << c.position;
        EXPECT_FLOAT_EQ (right, c.right) << c.position;
        EXPECT_EQ (balance.getPosition(), c.position);
    }

    balance.setBalance (0.3f);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return listener.changes >= 1; }, 30000));
    const int changes = listener.changes;
    balance.setBalance (0.3f);
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (listener.changes, changes) << "the same position again sends no change message";
    balance.removeChangeListener (&listener);
}

TEST (Balance, PositionOfARatio)
{
    struct Case
    {
        double ratio;
        bool forRight;
        double position;
    };
    const Case cases[] = {
        { 0.5, true, 0.75 }, { 2.0, true, 0.25 }, { 0.5, false, 0.25 }, { 2.0, false, 0.75 },
        { 1.0, true, 0.5 },  { 1.0, false, 0.5 }, { 0.0, true, 1.0 },   { 0.0, false, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (velqa::getBalancePosition (c.ratio, c.forRight), c.position) << c.ratio << " " << c.forRight;
}

TEST (RoutingDisplay, SlotLabels)
{
    const char* const expected[] = { "MASTER", "CUE", "A", "B", "C", "D" };
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ (velqa::getRoutingSlotLabel (slot), expected[slot]);
    EXPECT_EQ (velqa::getRoutingSlotLabel (6), "??");
    EXPECT_EQ (velqa::getRoutingSlotLabel (-1), "??");
}

} // namespace
