#include "TestEffects.h"
#include "fx/AsyncTweakPoller.h"
#include "fx/DspFx.h"
#include "fx/TimeTweaks.h"
#include "fx/W1LimiterFx.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

// The test processor's "Time" (index 1) spans 20..10000 ms; its beat-sync tweaks are 3..6.
constexpr int timeParameter = 1;
constexpr int syncOnBeat = 3;
constexpr int discardOddBeats = 4;
constexpr int beatDivisions = 5;
constexpr int syncOnBeatContinuous = 6;

class TimeTweaksTest : public ::testing::Test
{
protected:
    void SetUp() override { fxtest::processorLog().clear(); }

    void set (int index, double value)
    {
        fx::MultiTweak<1> t (value);
        fx->setTweak (index, t);
    }

    float time() const { return fx->getProcessor()->getParameterValue (timeParameter); }

    core::Ref<fx::DspFx> fx { new fx::DspFx (fxtest::makeTestProcessor (true)) };
};

TEST_F (TimeTweaksTest, TheBeatSyncTweaksReadBackWhatWasSet)
{
    // The panel shows each beat-sync tweak from what it reads back, the first one included.
    set (syncOnBeat, 1.0);
    set (discardOddBeats, 1.0);
    set (beatDivisions, 0.5);
    for (int index : { syncOnBeat, discardOddBeats })
        EXPECT_EQ (fx->getTweak (index).getFirstValue(), 1.0) << index;
    EXPECT_NEAR (fx->getTweak (beatDivisions).getFirstValue(), 0.5, 1.0e-9);
    set (syncOnBeat, 0.0);
    EXPECT_EQ (fx->getTweak (syncOnBeat).getFirstValue(), 0.0);
}

TEST_F (TimeTweaksTest, DivisionsSelectBeatsOfTheFixedLength)
{
    set (beatDivisions, 0.5);
    set (syncOnBeat, 1.0);
    EXPECT_EQ (time(), 1000.0f); // index 6: 2 beats of 500 ms

    set (beatDivisions, 1.0);
    EXPECT_EQ (time(), 8000.0f); // 16 beats
    set (discardOddBeats, 1.0);
    EXPECT_EQ (time(), 8000.0f); // 16 beats in the powers-of-two table too

    juce::String text;
    fx->getTweakText (text, beatDivisions, 0);
    EXPECT_EQ (text, "16");

    set (beatDivisions, 0.5); // 0.5 x 9 = 4.5: index 4 of the powers of two, 1/2 beat
    EXPECT_EQ (time(), 250.0f);
    fx->getTweakText (text, beatDivisions, 0);
    EXPECT_EQ (text, "1/2");
    fx->getTweakText (text, discardOddBeats, 0);
    EXPECT_EQ (text, "On");

    set (discardOddBeats, 0.0);
    set (beatDivisions, 0.0);
    fx->setBeatLength (2000.0, false);
    EXPECT_EQ (time(), 62.5f); // 1/32 of 2000 ms
    fx->getTweakText (text, beatDivisions, 0);
    EXPECT_EQ (text, "1/32");
}

TEST_F (TimeTweaksTest, DivisionTablesAndIndices)
{
    EXPECT_EQ (fx::TimeTweaks::getDivisionIndex (0.5, false), 6);
    EXPECT_EQ (fx::TimeTweaks::getDivision (6, false), 2.0);
    EXPECT_EQ (fx::TimeTweaks::getDivisionIndex (1.0, false), 13);
    EXPECT_EQ (fx::TimeTweaks::getDivisionIndex (1.0, true), 9);
    EXPECT_EQ (fx::TimeTweaks::getDivisionIndex (0.0, true), 0);
    EXPECT_EQ (fx::TimeTweaks::getDivisionIndex (-0.3, false), 0);
    EXPECT_EQ (fx::TimeTweaks::getDivisionIndex (1.7, false), 13);

    const char* all[] = { "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "3", "4", "5", "6", "7", "8", "16" };
    for (int i = 0; i < 14; ++i)
        EXPECT_STREQ (fx::TimeTweaks::getDivisionText (i, false), all[i]);
    const double twos[] = { 0.03125, 0.0625, 0.125, 0.25, 0.5, 1, 2, 4, 8, 16 };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (fx::TimeTweaks::getDivision (i, true), twos[i]);
}

TEST_F (TimeTweaksTest, ATimeOutsideTheRangeStepsThroughTheDivisionsThenClamps)
{
    set (beatDivisions, 0.0);
    set (syncOnBeat, 1.0);
    EXPECT_EQ (time(), 31.25f); // 1/32 of 500 is 15.6 ms, below 20: 1/16

    fx->setBeatLength (0.1, false); // even 16 beats (1.6 ms) is too short
    EXPECT_EQ (time(), 20.0f);

    set (beatDivisions, 1.0);
    fx->setBeatLength (1000.0, false); // 16 beats = 16 s, above 10 s: 8 beats
    EXPECT_EQ (time(), 8000.0f);
    fx->setBeatLength (1000000.0, false); // even 1/32 is too long
    EXPECT_EQ (time(), 10000.0f);
}

TEST_F (TimeTweaksTest, SwitchingSyncOffRestoresTheUsersOwnValue)
{
    set (timeParameter, 0.25);
    const float own = time();
    EXPECT_EQ (own, 20.0f + 9980.0f * 0.25f);

    set (beatDivisions, 0.5);
    set (syncOnBeat, 1.0);
    EXPECT_EQ (time(), 1000.0f);

    set (syncOnBeat, 0.0);
    EXPECT_EQ (time(), own);

    // Changing DiscardOddBeats while off restores as well.
    fx->getProcessor()->setParameterValue (timeParameter, 42.0f);
    set (discardOddBeats, 1.0);
    EXPECT_EQ (time(), own);
}

TEST_F (TimeTweaksTest, BeatLengthsAndTheirTolerance)
{
    set (beatDivisions, 0.5);
    set (syncOnBeat, 1.0);

    fx->setBeatLength (400.0, false);
    EXPECT_EQ (fx->getBeatLength (false), 400.0);
    EXPECT_EQ (fx->getBeatLength (true), 400.0);
    EXPECT_EQ (time(), 800.0f);

    fx->setBeatLength (0.0, false);
    EXPECT_EQ (fx->getBeatLength (false), 500.0);
    EXPECT_EQ (fx->getBeatLength (true), 500.0);
    EXPECT_EQ (time(), 1000.0f);

    const int sets = fxtest::processorLog().parameterSets;
    fx->setBeatLength (500.0005, false);
    EXPECT_EQ (fxtest::processorLog().parameterSets, sets);
    EXPECT_EQ (fx->getBeatLength (false), 500.0);
    fx->setBeatLength (500.0005, true);
    EXPECT_EQ (fxtest::processorLog().parameterSets, sets);

    // Continuous lengths move only the parameters that follow them, and not the fixed length.
    fx->setBeatLength (450.0, true);
    EXPECT_EQ (time(), 900.0f);
    EXPECT_EQ (fx->getBeatLength (false), 500.0);

    set (syncOnBeatContinuous, 0.0);
    fx->setBeatLength (300.0, true);
    EXPECT_EQ (time(), 900.0f);
    fx->updateTimeTweaks (false);
    EXPECT_EQ (time(), 1000.0f);
}

TEST_F (TimeTweaksTest, RecomputingNotifiesTheEffectsListeners)
{
    fxtest::CountingListener listener;
    fx->addListener (&listener);

    fx->setBeatLength (400.0, false); // nothing synced: nothing to announce
    zindo::test::runMessageLoopFor (30);
    EXPECT_EQ (listener.calls, 0);

    set (syncOnBeat, 1.0);
    EXPECT_EQ (listener.calls, 1);
    fx->setBeatLength (300.0, false); // announced at the next poll, whatever the thread
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return listener.calls == 2; }));
    zindo::test::runMessageLoopFor (30);
    EXPECT_EQ (listener.calls, 2);
    fx->removeListener (&listener);
}

TEST_F (TimeTweaksTest, ARecomputeOffTheMessageThreadIsAnnouncedOnItOnce)
{
    fxtest::CountingListener listener;
    fx->addListener (&listener);
    set (beatDivisions, 0.5);
    set (syncOnBeat, 1.0);
    const int before = listener.calls;

    std::thread audio (
        [this]
        {
            for (int i = 0; i < 5; ++i)
                fx->setBeatLength (400.0 + 10.0 * i, true);
        });
    audio.join();

    EXPECT_EQ (listener.calls, before);
    EXPECT_EQ (time(), 2.0f * 440.0f);
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return listener.calls > before; }));
    zindo::test::runMessageLoopFor (20);
    EXPECT_EQ (listener.calls, before + 1);
    fx->removeListener (&listener);
}

//==============================================================================
// The limiter polls its amount every 10 ms.
class Poller : public ::testing::Test
{
protected:
    /** How many of count blocks of frames asked for an update. */
    int triggeringBlocks (int frames, int count)
    {
        juce::AudioBuffer<float> block (2, frames);
        block.clear();
        auto* poller = limiter->getPoller();
        int triggered = 0;
        for (int i = 0; i < count; ++i)
        {
            limiter->process (block);
            if (poller->isUpdatePending())
                ++triggered;
            poller->cancelPendingUpdate();
        }
        return triggered;
    }

    core::Ref<fx::W1LimiterFx> limiter { new fx::W1LimiterFx (true) };
};

TEST_F (Poller, TriggersWhenABlockPassesAPeriodBoundary)
{
    auto* poller = limiter->getPoller();
    ASSERT_NE (poller, nullptr);
    ASSERT_EQ (poller->getNumEntries(), 1);
    EXPECT_EQ (poller->getEntryTweakIndex (0), fx::W1LimiterFx::limitAmountTweak);

    limiter->prepare ({ 44100.0, 512 });
    EXPECT_EQ (triggeringBlocks (512, 100), 100); // 11.6 ms per block

    limiter->prepare ({ 44100.0, 64 });
    const int blocks = 7000;
    const int expected = static_cast<int> (blocks * 64 / 441.0); // one per 10 ms boundary passed
    EXPECT_NEAR (triggeringBlocks (64, blocks), expected, 1);

    limiter->prepare ({ 44100.0, 441 });
    EXPECT_EQ (triggeringBlocks (441, 200), 0); // exactly 10 ms: never strictly past
}

TEST_F (Poller, IsSilentFromReleaseUntilTheNextPrepare)
{
    limiter->prepare ({ 44100.0, 512 });
    limiter->release();
    EXPECT_EQ (triggeringBlocks (512, 10), 0);
    limiter->prepare ({ 44100.0, 512 });
    EXPECT_EQ (triggeringBlocks (512, 10), 10);
}

TEST_F (Poller, SeveralTriggersGiveOneNotification)
{
    fxtest::CountingListener listener;
    limiter->addListener (&listener);
    limiter->prepare ({ 44100.0, 512 });

    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    for (int i = 0; i < 5; ++i)
        limiter->process (block);

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return listener.calls > 0; }));
    zindo::test::runMessageLoopFor (20);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.last, limiter.get());
    limiter->removeListener (&listener);
}

TEST_F (Poller, ALimiterWithoutPollingHasNoEntries)
{
    core::Ref<fx::W1LimiterFx> quiet (new fx::W1LimiterFx (false));
    ASSERT_NE (quiet->getPoller(), nullptr);
    EXPECT_EQ (quiet->getPoller()->getNumEntries(), 0);
}

} // namespace
