#include "velqa/engine/main/SamplerAudioProcessor.h"

#include "SlotTesting.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"

#include "tracks/StraightBeatGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{

using velqa::SamplerAudioProcessor;
using velqa::SamplerBeatClock;

constexpr double rate = 44100.0;
constexpr int blockSize = 256;

struct SyncLog : velqa::SamplerSyncListener
{
    void samplerSyncChanged (SamplerAudioProcessor*, bool synced, int state) override
    {
        states.push_back (state);
        EXPECT_EQ (synced, state != 0);
    }
    std::vector<int> states;
};

/** A sampler in a session of its own: the master is a clock the test moves. */
struct Sampler : ::testing::Test
{
    Sampler()
    {
        sampler.prepareToPlay (rate, blockSize);
        master.setSampleRate (rate);
        sampler.setMasterClock (&master);
        sampler.addSyncListener (&log);
    }

    ~Sampler() override { sampler.removeSyncListener (&log); }

    /** Lets the message thread deliver what the blocks found; answers the last state told. */
    int told()
    {
        zindo::test::runMessageLoopFor (40);
        return log.states.empty() ? -1 : log.states.back();
    }

    /** One block, with the master moving as the session would move its deck. */
    void block (int n = blockSize)
    {
        output.setSize (2, n, false, false, true);
        sampler.processBlock (output, midi);
        master.advance (n);
    }

    double phaseDistance() const
    {
        return std::abs (const_cast<Sampler*> (this)->sampler.getClock().getPreviousGridDistance (6, 0.0) -
                         master.getPreviousGridDistance (6, 0.0));
    }

    juce::ScopedJuceInitialiser_GUI gui;
    SamplerAudioProcessor sampler;
    SamplerBeatClock master{1};
    SyncLog log;
    juce::AudioBuffer<float> output{2, blockSize};
    juce::MidiBuffer midi;
};

TEST_F (Sampler, SyncWithAStoppedMasterWaitsAndAlignsThePhaseAsSoonAsTheMasterRuns)
{
    master.setTempo (128.0, false);
    sampler.setSyncEnabled (true);
    EXPECT_EQ (log.states, std::vector<int> ({2})) << "told at once, on the caller's thread";

    block();
    EXPECT_EQ (sampler.getSyncState(), SamplerAudioProcessor::masterStopped);
    EXPECT_EQ (told(), SamplerAudioProcessor::masterStopped);
    EXPECT_DOUBLE_EQ (sampler.getClock().getBpm (false), 128.0);
    EXPECT_FALSE (sampler.getClock().isRunning());

    for (int i = 0; i < 4; ++i)
        block();
    EXPECT_EQ (sampler.getSyncState(), SamplerAudioProcessor::masterStopped);

    master.start (1234.0);
    block();
    EXPECT_TRUE (sampler.getClock().isRunning()) << "the sampler starts with the master";
    EXPECT_EQ (sampler.getSyncState(), SamplerAudioProcessor::inPhase);
    EXPECT_LT (phaseDistance(), 1.0e-6);
    EXPECT_EQ (told(), SamplerAudioProcessor::inPhase);

    // The master stops and starts again elsewhere: the phase is aligned once more.
    master.stop();
    block();
    EXPECT_EQ (sampler.getSyncState(), SamplerAudioProcessor::masterStopped);
    EXPECT_EQ (told(), SamplerAudioProcessor::masterStopped);
    master.start (3000.0);
    block();
    EXPECT_EQ (sampler.getSyncState(), SamplerAudioProcessor::inPhase);
    EXPECT_LT (phaseDistance(), 1.0e-6);

    EXPECT_EQ (told(), SamplerAudioProcessor::inPhase);
    EXPECT_EQ (log.states, std::vector<int> ({2, 3, 2, 3, 2}));
}

TEST_F (Sampler, PhaseWithinFifteenMillisecondsCountsAsInPhase)
{
    master.setTempo (120.0, false);
    master.start (0.0);
    sampler.setSyncEnabled (true);
    block();
    ASSERT_EQ (sampler.getSyncState(), SamplerAudioProcessor::inPhase);

    const struct
    {
        double shiftMs;
        int state;
    } cases[] = {{10.0, SamplerAudioProcessor::inPhase},
                 {10.0, SamplerAudioProcessor::outOfPhase},
                 {-15.0, SamplerAudioProcessor::inPhase}};
    double total = 0.0;
    for (const auto& c : cases)
    {
        total += c.shiftMs;
        master.start (master.getPositionMs() + c.shiftMs);
        block();
        EXPECT_EQ (sampler.getSyncState(), c.state) << total << " ms apart";
        EXPECT_NEAR (phaseDistance(), std::abs (total), 1.0e-6);
    }
}

TEST_F (Sampler, SwitchingSyncOffLetsTheClockRunFree)
{
    master.setTempo (126.0, false);
    master.start (0.0);
    sampler.setSyncEnabled (true);
    block();
    sampler.setSyncEnabled (false);
    EXPECT_EQ (sampler.getSyncState(), 0);
    master.setTempo (100.0, false);
    block();
    EXPECT_DOUBLE_EQ (sampler.getClock().getBpm (false), 100.0) << "the master's tempo once more";
    master.setTempo (90.0, false);
    block();
    EXPECT_DOUBLE_EQ (sampler.getClock().getBpm (false), 100.0) << "then free";
    EXPECT_EQ (sampler.getSyncState(), 0);
    EXPECT_EQ (log.states, std::vector<int> ({2, 0}));
}

juce::AudioBuffer<float> dc (float left, float right, int length)
{
    juce::AudioBuffer<float> buffer (2, length);
    for (int i = 0; i < length; ++i)
    {
        buffer.setSample (0, i, left);
        buffer.setSample (1, i, right);
    }
    return buffer;
}

/** Loads a looping sample into the pad as the slot controller does, played by resampling
    without sync, so that it is heard as it is. */
void loadPad (velqa::SamplePlayerAudioProcessor& pad, const juce::AudioBuffer<float>& audio, float bpm, float pitchMode = 0.0f)
{
    pad.setMediaSource (slottest::makeSource (audio, bpm));
    pad.processIdle();
    pad.reset();
    pad.setParameter (velqa::SamplePlayerAudioProcessor::pitchModeParam, pitchMode);
    pad.setSync (false);
    pad.setLoopingWanted (true);
}

void play (velqa::SamplePlayerAudioProcessor* pad)
{
    pad->setParameter (velqa::SamplePlayerAudioProcessor::playbackStateParam, 0.0f);
}

void stop (velqa::SamplePlayerAudioProcessor* pad)
{
    pad->setParameter (velqa::SamplePlayerAudioProcessor::playbackStateParam, 0.5f);
}

TEST_F (Sampler, TheEightPadsAreMixedIntoOneStereoOutput)
{
    float left = 0.0f, right = 0.0f;
    for (int i = 0; i < SamplerAudioProcessor::padCount; ++i)
    {
        auto* pad = sampler.getSamplePlayer (i);
        loadPad (*pad, dc (0.01f * static_cast<float> (i + 1), -0.001f * static_cast<float> (i + 1), 4410), 120.0f);
        play (pad);
        left += 0.01f * static_cast<float> (i + 1);
        right -= 0.001f * static_cast<float> (i + 1);
    }
    EXPECT_EQ (sampler.getSamplePlayer (8), nullptr);
    EXPECT_TRUE (sampler.anyPadPlaying());

    // The rewind of each pad's reset waits one block; then the start's fade-in.
    for (int i = 0; i < 4; ++i)
        block();
    for (int i : {0, 99, 100, blockSize - 1})
    {
        // The pads play 16-bit copies.
        EXPECT_NEAR (output.getSample (0, i), left, 3.0e-4) << i;
        EXPECT_NEAR (output.getSample (1, i), right, 3.0e-4) << i;
    }

    stop (sampler.getSamplePlayer (7));
    block();
    block();
    EXPECT_NEAR (output.getSample (0, 10), left - 0.08f, 3.0e-4);
    for (int i = 0; i < 7; ++i)
        stop (sampler.getSamplePlayer (i));
    EXPECT_FALSE (sampler.anyPadPlaying());
    block();
    block();
    EXPECT_EQ (output.getMagnitude (0, blockSize), 0.0f);
}

TEST_F (Sampler, ALeadingPadGivesTempoAndPhaseAndAnyOtherPadPhaseZero)
{
    // A pad at 96 BPM, 750 ms into its 16-beat cycle.
    auto* pad = sampler.getSamplePlayer (3);
    loadPad (*pad, dc (0.1f, 0.1f, 44100), 96.0f);
    pad->setBeatGrid (std::make_unique<tracks::StraightBeatGrid> (96.0, 0.0, 60000.0, 0));
    pad->processIdle();
    pad->setPosition (750.0);
    block();
    const double padPhase = -pad->getPreviousGridDistance (6, 0.0);
    ASSERT_NEAR (pad->getPosition(), 750.0, 1.0);
    ASSERT_GT (padPhase, 0.0);
    sampler.setLeadingPad (pad);
    EXPECT_EQ (sampler.getLeadingPad(), 3);
    block();
    const double blockMs = blockSize * 1000.0 / rate;
    EXPECT_DOUBLE_EQ (sampler.getClock().getBpm (false), 96.0);
    EXPECT_TRUE (sampler.getClock().isRunning()) << "the leading pad starts the clock";
    EXPECT_NEAR (sampler.getClock().getPositionMs(), padPhase + blockMs, 1.0e-9) << "from its phase";

    velqa::SamplePlayerAudioProcessor stranger;
    sampler.setLeadingPad (&stranger);
    EXPECT_EQ (sampler.getLeadingPad(), -1);
    block();
    EXPECT_NEAR (sampler.getClock().getPositionMs(), blockMs, 1.0e-9);

    sampler.getClock().start (100.0);
    sampler.resetClock();
    block();
    EXPECT_FALSE (sampler.getClock().isRunning());
    EXPECT_DOUBLE_EQ (sampler.getClock().getPositionMs(), 0.0);
}

TEST_F (Sampler, EachStateChangeReachesTheListenersOnceOnTheMessageThread)
{
    master.setTempo (120.0, false);
    sampler.setSyncEnabled (true);
    log.states.clear();

    std::thread audio (
        [&]
        {
            for (int i = 0; i < 3; ++i)
                block();
        });
    audio.join();
    EXPECT_TRUE (log.states.empty()) << "nothing is told from the audio thread";
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return !log.states.empty(); }, 30000));
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (log.states, std::vector<int> ({3}));

    // A pending change is dropped when sync is switched by hand: the listeners hear only that.
    master.start (0.0);
    block();
    sampler.setSyncEnabled (false);
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (log.states, std::vector<int> ({3, 0}));
}

TEST_F (Sampler, ResettingASyncedClockRealignsItWithTheRunningMaster)
{
    master.setTempo (120.0, false);
    master.start (700.0);
    sampler.setSyncEnabled (true);
    block();
    ASSERT_EQ (sampler.getSyncState(), SamplerAudioProcessor::inPhase);

    sampler.resetClock();
    block();
    EXPECT_TRUE (sampler.getClock().isRunning());
    EXPECT_EQ (sampler.getSyncState(), SamplerAudioProcessor::inPhase);
    EXPECT_LT (phaseDistance(), 1.0e-6);
}

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

struct ActiveLog : velqa::BeatDeviceListener
{
    void activeChanged (velqa::BeatDevice*, bool active) override { states.push_back (active); }
    std::vector<bool> states;
};

TEST_F (Sampler, LeaderAndResetRequestsAreAnnouncedAndQuietBlocksAreNot)
{
    ChangeCounter counter;
    ActiveLog active;
    sampler.addChangeListener (&counter);
    sampler.addListener (&active);

    master.setTempo (120.0, false);
    master.start (0.0);
    sampler.setSyncEnabled (true);
    block();
    zindo::test::runMessageLoopFor (40);
    const int settled = counter.changes;
    EXPECT_GT (settled, 0) << "the clock started with the master";

    for (int i = 0; i < 4; ++i)
        block();
    zindo::test::runMessageLoopFor (40);
    EXPECT_EQ (counter.changes, settled) << "nothing changed";

    sampler.setLeadingPad (sampler.getSamplePlayer (0));
    block();
    zindo::test::runMessageLoopFor (40);
    EXPECT_EQ (counter.changes, settled + 1);

    sampler.resetClock();
    block();
    zindo::test::runMessageLoopFor (40);
    EXPECT_EQ (counter.changes, settled + 2);
    EXPECT_EQ (active.states, std::vector<bool> ({true, false}));

    sampler.removeListener (&active);
    sampler.removeChangeListener (&counter);
}

TEST_F (Sampler, BlocksAllocateNothingWhateverIsRequested)
{
    // Both samplers' sixteen pads, time-stretching (the pads' default mode), synchronised.
    SamplerAudioProcessor second (velqa::BeatClock::secondSamplerOwner);
    second.prepareToPlay (rate, blockSize);
    second.setMasterClock (&master);
    for (auto* s : { &sampler, &second })
        for (int i = 0; i < SamplerAudioProcessor::padCount; ++i)
        {
            auto* pad = s->getSamplePlayer (i);
            loadPad (*pad, dc (0.01f, 0.01f, 4000 + 10 * i), 118.0f + static_cast<float> (i), 1.0f);
            pad->setSync (true);
            play (pad);
        }
    juce::AudioBuffer<float> secondOutput (2, blockSize);
    const auto both = [&] (int n)
    {
        block (n);
        secondOutput.setSize (2, n, false, false, true);
        second.processBlock (secondOutput, midi);
    };
    master.start (0.0);
    both (blockSize);
    // The test's own buffers: shrunk and grown back once first, because JUCE reallocates them on
    // the first return to the size they were constructed with.
    both (blockSize / 2);
    both (blockSize);

    std::size_t allocations = 0;
    for (int i = 0; i < 400; ++i)
    {
        if (i % 50 == 0)
            sampler.setSyncEnabled (i % 100 == 0);
        if (i % 70 == 0)
            sampler.setLeadingPad (sampler.getSamplePlayer (i % 8));
        if (i % 90 == 0)
            sampler.resetClock();
        if (i % 30 == 0)
            master.isRunning() ? master.stop() : master.start (0.0);
        if (i % 45 == 0)
            second.getSamplePlayer (i % 8)->playFrom (250.0, i % 90 == 0 ? 3 : 8);
        sampler.setKeepPhase (i % 7 == 0);
        zindo::test::ScopedAllocationCounter counter;
        both (i % 3 == 0 ? blockSize / 2 : blockSize);
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (output.getMagnitude (0, output.getNumSamples()), 0.0f) << "the pads were heard";
    second.releaseResources();
}

} // namespace
