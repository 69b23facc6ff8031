#include "velqa/engine/sampler/SamplePlayerAudioProcessor.h"
#include "velqa/engine/sampler/SamplerBeatClock.h"

#include "SlotTesting.h"
#include "tracks/StraightBeatGrid.h"
#include "support/AllocationCounter.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

using Slot = velqa::SamplePlayerAudioProcessor;

constexpr double rate = 44100.0;
constexpr int blockSize = 256;
constexpr double blockMs = blockSize * 1000.0 / rate;

/** The notifications of some parameters, in order. Room is made first: the audio thread tells
    it, and must not allocate. */
struct ParameterLog : juce::AudioProcessorListener
{
    explicit ParameterLog (std::vector<int> watched) : indexes (std::move (watched)) { told.reserve (256); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (std::find (indexes.begin(), indexes.end(), index) != indexes.end())
            told.emplace_back (index, value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<int> indexes;
    std::vector<std::pair<int, float>> told;
};

/** One slot as a sampler drives it: the sampler clock (running or not) handed over before each
    block, advanced after it, then the phase measured. */
struct SlotTest : ::testing::Test
{
    SlotTest()
    {
        vsp::initialise();
        slot.prepareToPlay (rate, blockSize);
        clock.setSampleRate (rate);
    }

    ~SlotTest() override { slot.releaseResources(); }

    /** Loads the sample as the slot controller does: the idle hook takes it over, then reset. */
    void load (const juce::AudioBuffer<float>& audio, float bpm, bool resampling = true)
    {
        slot.setMediaSource (slottest::makeSource (audio, bpm));
        slot.processIdle();
        slot.reset();
        if (resampling)
            slot.setParameter (Slot::pitchModeParam, 0.0f);
        // The rewind of reset waits one slice; stopped blocks take it.
        block (2);
    }

    void block (int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            slot.setBeatClock (clock.isRunning() ? &clock : nullptr);
            slot.setPhaseAlignRequested (align);
            slot.processBlock (output, midi);
            clock.advance (blockSize);
            slot.measurePhaseOffset();
        }
    }

    float value (int index) { return slot.getParameter (index); }

    juce::ScopedJuceInitialiser_GUI gui;
    bool align = false;
    Slot slot;
    velqa::SamplerBeatClock clock;
    juce::AudioBuffer<float> output { 2, blockSize };
    juce::MidiBuffer midi;
};

TEST_F (SlotTest, ANewSlotStandsStoppedAtNeutralGainWithSyncAndKeyLockOn)
{
    const struct
    {
        const char* name;
        int index;
        float value;
    } defaults[] = { { "Pitch Mode", Slot::pitchModeParam, 1.0f },
                     { "Pitch Value", Slot::pitchValueParam, 0.0f },
                     { "Gain", Slot::gainParam, 0.12f },
                     { "Playback State", Slot::playbackStateParam, 0.5f },
                     { "BPM", Slot::bpmParam, 0.0f },
                     { "Bend State", Slot::bendStateParam, 0.0f },
                     { "Pitch Bend", Slot::pitchBendParam, 0.5f },
                     { "Looping Mode", Slot::loopingModeParam, 0.0f },
                     { "Volume", Slot::volumeParam, 1.0f },
                     { "Mute", Slot::muteParam, 0.0f },
                     { "Sync", Slot::syncParam, 1.0f },
                     { "Audio Playback Settings", Slot::audioPlaybackSettingsParam, 0.0f },
                     { "Resultant Pitch", Slot::resultantPitchParam, 0.0f },
                     { "LoopChanged", Slot::loopChangedParam, 0.0f },
                     { "Key Value", Slot::keyValueParam, 0.5f },
                     { "Key Exact", Slot::keyExactParam, 0.0f } };
    Slot fresh;
    ASSERT_EQ (fresh.getNumParameters(), 16);
    for (const auto& d : defaults)
    {
        EXPECT_EQ (fresh.getParameterName (d.index), d.name);
        EXPECT_FLOAT_EQ (fresh.getParameter (d.index), d.value) << d.name;
    }
    EXPECT_EQ (fresh.getName(), "Sample");
    EXPECT_DOUBLE_EQ (fresh.getSpeed(), 1.0);
    EXPECT_FALSE (fresh.isPlaying());
    bool exact = false;
    EXPECT_EQ (fresh.getKeyShiftSemitones (exact), 0);
    EXPECT_TRUE (exact);
    EXPECT_DOUBLE_EQ (fresh.getPosition(), 0.0);
}

TEST_F (SlotTest, GainVolumeAndMuteScaleWhatIsHeard)
{
    load (slottest::level (0.25f, 44100), 120.0f);
    slot.setParameter (Slot::playbackStateParam, 0.0f);
    ASSERT_TRUE (slot.isPlaying());

    const struct
    {
        double gainDb;
        float volume;
        bool mute;
        float stored;
        float heard;
    } cases[] = { { 0.0, 1.0f, false, 0.12f, 0.25f },
                  { 20.0, 1.0f, false, 0.24f, 0.25f * 3.9810717f },
                  { -20.0, 1.0f, false, 0.0f, 0.25f * 0.2511886f },
                  { 6.0, 0.5f, false, 0.18f, 0.25f * 1.9952623f * 0.5f },
                  { 6.0, 0.5f, true, 0.18f, 0.0f } };
    for (const auto& c : cases)
    {
        slot.setGainDb (c.gainDb);
        slot.setVolume (c.volume);
        slot.setMute (c.mute);
        EXPECT_NEAR (value (Slot::gainParam), c.stored, 1.0e-6) << c.gainDb << " dB";
        EXPECT_NEAR (slot.getGainDb(), juce::jlimit (-12.0, 12.0, c.gainDb), 1.0e-5);
        block (2); // the transport ramps a new gain over one block
        EXPECT_NEAR (output.getSample (0, blockSize / 2), c.heard, 2.0e-3) << c.gainDb << " dB, mute " << c.mute;
    }
}

TEST_F (SlotTest, WithSyncOnTheSampleFollowsTheSamplerClocksTempoAndWithoutItPlaysAtItsOwn)
{
    load (slottest::level (0.1f, 10 * 44100), 100.0f);
    clock.setTempo (120.0, false);
    clock.start (0.0);
    slot.setParameter (Slot::playbackStateParam, 0.0f);
    block();
    EXPECT_FLOAT_EQ (value (Slot::pitchValueParam), 0.4f);
    EXPECT_NEAR (slot.getSpeed(), 1.2, 1.0e-6);
    EXPECT_NEAR (value (Slot::resultantPitchParam), 0.4f, 1.0e-6);

    const double before = slot.getPosition();
    block (100);
    EXPECT_NEAR (slot.getPosition() - before, 100 * blockMs * 1.2, 3.0) << "heard 1.2 times as fast";

    slot.setSync (false);
    block();
    EXPECT_FLOAT_EQ (value (Slot::pitchValueParam), 0.5f);
    EXPECT_NEAR (slot.getSpeed(), 1.0, 1.0e-6);
    block (10); // the speed change is ramped over 50 ms
    const double unsynced = slot.getPosition();
    block (100);
    EXPECT_NEAR (slot.getPosition() - unsynced, 100 * blockMs, 3.0);

    // At 1.2 times the speed, resampling raises the pitch; time-stretching keeps the key.
    slot.setSync (true);
    block (2);
    EXPECT_FLOAT_EQ (value (Slot::keyExactParam), 0.0f);
    slot.setParameter (Slot::pitchModeParam, 1.0f);
    block (2);
    EXPECT_FLOAT_EQ (value (Slot::keyExactParam), 1.0f);

    // Synchronised but the sampler clock stopped: the slot keeps the speed it had.
    slot.setSync (true);
    clock.stop();
    block();
    EXPECT_NEAR (slot.getSpeed(), 1.2, 1.0e-6);
}

TEST_F (SlotTest, ANonLoopingSampleStopsAndRewindsAtItsEndAndALoopingOnePlaysOn)
{
    const int length = 22050; // 500 ms
    load (slottest::level (0.2f, length), 120.0f);
    slot.setSync (false);
    slot.setParameter (Slot::playbackStateParam, 0.0f);
    block (60);
    EXPECT_TRUE (slot.isPlaying());
    EXPECT_NEAR (slot.getPosition(), 60 * blockMs, 2.0);
    block (40);
    EXPECT_FALSE (slot.isPlaying()) << "stopped at its end";
    block();
    EXPECT_DOUBLE_EQ (slot.getPosition(), 0.0) << "and rewound";
    EXPECT_EQ (output.getMagnitude (0, blockSize), 0.0f);

    slot.setLoopingWanted (true);
    slot.setParameter (Slot::playbackStateParam, 0.0f);
    block (300);
    EXPECT_TRUE (slot.isPlaying()) << "three times round";
    EXPECT_FLOAT_EQ (value (Slot::loopingModeParam), 1.0f);
    EXPECT_LT (slot.getPosition(), 500.0);
    EXPECT_NEAR (output.getSample (1, 10), 0.2f, 0.01f);
}

TEST_F (SlotTest, PhaseAlignmentPutsALoopingSampleInTheClocksPhaseAndThenKeepsItsOffset)
{
    // 120 BPM in both: a 16-beat cycle of 8000 ms.
    load (slottest::level (0.2f, 10 * 44100), 120.0f);
    slot.setBeatGrid (std::make_unique<tracks::StraightBeatGrid> (120.0, 0.0, 10000.0, 0.0));
    slot.setPosition (1000.0);
    slot.setParameter (Slot::playbackStateParam, 0.0f);
    clock.setTempo (120.0, false);
    clock.start (3000.0);

    // The slot's place in its cycle minus the clock's, in ms.
    const auto gap = [this] { return -slot.getPreviousGridDistance (6, 0.0) - clock.getPositionMs(); };
    const auto alignedBlock = [this]
    {
        align = true;
        block();
        align = false;
        block();
    };

    // Not looping: left where it is.
    slot.setSync (false);
    block();
    slot.setSync (true);
    const double apart = gap();
    alignedBlock();
    EXPECT_NEAR (gap(), apart, 1.0) << "a sample that does not loop is not moved";
    ASSERT_GT (std::abs (apart), 100.0);

    // Looping, with no offset measured (sync was off): into the clock's phase.
    slot.setLoopingWanted (true);
    slot.setSync (false);
    block();
    slot.setSync (true);
    alignedBlock();
    EXPECT_NEAR (gap(), 0.0, 1.0);
    EXPECT_NEAR (slot.getPhaseOffset(), 0.0, 1.0e-3) << "measured in phase";

    // Half a second ahead, measured; the clock jumps and the slot moves with it, keeping that.
    slot.setPosition (slot.getPosition() + 500.0);
    block (3);
    EXPECT_NEAR (slot.getPhaseOffset(), -500.0 / 8000.0, 1.0e-3);
    clock.start (clock.getPositionMs() + 1000.0);
    alignedBlock();
    EXPECT_NEAR (gap(), 500.0, 1.0);
}

TEST_F (SlotTest, ANewLoopRegionBehindThePositionWrapsItIntoTheRegionAndIsTold)
{
    load (slottest::level (0.2f, 2 * 44100), 120.0f);
    slot.setSync (false);
    slot.setLoopingWanted (true);
    slot.setPosition (800.0);
    slot.setParameter (Slot::playbackStateParam, 0.0f);
    block();
    ParameterLog log ({ Slot::loopChangedParam });
    slot.addListener (&log);

    slot.setRegion ({ 100.0, 400.0 });
    block();
    EXPECT_EQ (log.told.size(), 1u);
    // One block past 800 lies that much more than 300 ms past the region's end: as far into
    // it, and one more block played from there.
    EXPECT_NEAR (slot.getPosition(), 400.0 + 2 * blockMs, 2.0);
    block (200);
    EXPECT_GE (slot.getPosition(), 100.0 - 1.0);
    EXPECT_LT (slot.getPosition(), 500.0 + 1.0);
    EXPECT_TRUE (slot.isPlaying());

    slot.setRegion ({ 100.0, 400.0 });
    block();
    EXPECT_EQ (log.told.size(), 1u) << "the same region again changes nothing";
    slot.removeListener (&log);
}

TEST_F (SlotTest, PlaybackStatesAreToldAsTheyChange)
{
    load (slottest::level (0.5f, 5 * 44100), 120.0f);
    ParameterLog log ({ Slot::playbackStateParam });
    slot.addListener (&log);
    clock.start (100.0);
    slot.playFrom (0.0, 3);
    block (80); // the start waits 400 ms
    ASSERT_TRUE (slot.isPlaying());
    slot.setParameter (Slot::playbackStateParam, 0.5f);
    using Told = std::vector<std::pair<int, float>>;
    EXPECT_EQ (log.told, (Told { { Slot::playbackStateParam, 1.0f }, { Slot::playbackStateParam, 0.0f },
                                 { Slot::playbackStateParam, 0.5f } }));
    slot.removeListener (&log);
}

TEST_F (SlotTest, ASourceLoadedAndThenClearedBeforeAnyBlockLeavesTheSampleInPlace)
{
    bool readerDeleted = false;
    slot.setMediaSource (slottest::makeSource (slottest::level (0.5f, 44100), 120.0f, 44100.0, &readerDeleted));
    slot.processIdle();
    auto* loaded = slot.getMediaSource();
    slot.setMediaSource (slottest::makeSource (slottest::level (0.1f, 4410), 100.0f));
    EXPECT_DOUBLE_EQ (slot.getLength(), 100.0);
    slot.clearPendingSource();
    block (2);
    EXPECT_EQ (slot.getMediaSource(), loaded);

    // Unloading: the next block plays nothing and stands at 0; the sample's reader goes back
    // once the message thread collects what the block let go of.
    slot.setMediaSource (nullptr);
    block();
    EXPECT_EQ (slot.getMediaSource(), nullptr);
    EXPECT_FALSE (readerDeleted) << "never on the device thread";
    slot.collectRetired();
    EXPECT_TRUE (readerDeleted);
    EXPECT_DOUBLE_EQ (slot.getPosition(), 0.0);
    EXPECT_DOUBLE_EQ (slot.getLength(), 0.0);
}

TEST_F (SlotTest, AQuantizedStartWaitsForTheSamplerClocksBeatAndStartsOnIt)
{
    load (slottest::level (0.5f, 5 * 44100), 120.0f);
    slot.setSync (false);
    clock.setTempo (120.0, false);
    clock.start (100.0); // 400 ms before the next beat

    slot.playFrom (1000.0, 3);
    EXPECT_TRUE (slot.hasPendingStart());
    EXPECT_FALSE (slot.isPlaying());
    block();
    EXPECT_TRUE (slot.isWaitingToStart());

    slot.setParameter (Slot::playbackStateParam, 0.0f);
    EXPECT_TRUE (slot.isWaitingToStart()) << "play while waiting does nothing";

    // The beat falls inside block k, t ms after its start.
    const int k = static_cast<int> ((500.0 - 100.0) / blockMs);
    block (k - 1);
    EXPECT_TRUE (slot.isWaitingToStart());
    EXPECT_EQ (output.getMagnitude (0, blockSize), 0.0f);
    block();
    EXPECT_TRUE (slot.isPlaying());
    EXPECT_FALSE (slot.hasPendingStart());
    const double t = 100.0 + k * blockMs;
    const int startSample = static_cast<int> (std::lround ((500.0 - t) * rate / 1000.0));
    ASSERT_GT (startSample, 1);
    ASSERT_LT (startSample, blockSize - 8);
    EXPECT_EQ (output.getMagnitude (0, 0, startSample), 0.0f) << "silent up to the beat";
    EXPECT_GT (output.getSample (0, startSample + 4), 0.0f) << "heard from the beat on";
    EXPECT_NEAR (slot.getPosition(), 1000.0 + (blockSize - startSample) * 1000.0 / rate, 1.0) << "from 1000 ms";
}

TEST_F (SlotTest, StoppingWhileWaitingCancelsTheQuantizedStart)
{
    load (slottest::level (0.5f, 5 * 44100), 120.0f);
    clock.start (400.0); // well after the bar: the start waits for the next one
    slot.playFrom (0.0, 5);
    block();
    ASSERT_TRUE (slot.isWaitingToStart());

    slot.setParameter (Slot::playbackStateParam, 0.5f);
    EXPECT_FALSE (slot.isWaitingToStart());
    EXPECT_FALSE (slot.hasPendingStart());
    block (400); // past the next bar
    EXPECT_FALSE (slot.isPlaying());
    EXPECT_FALSE (slot.isWaitingToStart());
    EXPECT_EQ (output.getMagnitude (0, blockSize), 0.0f);

    // Cancelled before any block saw it.
    slot.playFrom (0.0, 5);
    slot.cancelPendingStart();
    EXPECT_FALSE (slot.hasPendingStart());
    block (400);
    EXPECT_FALSE (slot.isPlaying());
}

TEST_F (SlotTest, AnUnquantizedPlayFromStartsAtOnceFromItsPosition)
{
    load (slottest::level (0.5f, 5 * 44100), 120.0f);
    slot.setSync (false);
    clock.start (100.0);

    slot.playFrom (2000.0, 8);
    EXPECT_TRUE (slot.isPlaying()) << "resolution 8: at once, before any block";
    block();
    EXPECT_NEAR (slot.getPosition(), 2000.0 + blockMs, 1.0);

    // Quantized, but the sampler clock is stopped: nothing to wait for.
    slot.setParameter (Slot::playbackStateParam, 0.5f);
    clock.stop();
    block();
    slot.playFrom (500.0, 3);
    block();
    EXPECT_TRUE (slot.isPlaying());
    EXPECT_NEAR (slot.getPosition(), 500.0 + blockMs, 1.0);
}

TEST_F (SlotTest, SamplesLoadAndUnloadWhileTheDeviceThreadPlays)
{
    // The device thread renders (taking sources over, handing replaced ones back) while the
    // message thread loads, unloads, starts, stops and collects, as the slot controller does.
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    clock.start (0.0);
    std::thread device (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer noMidi;
            while (running.load())
            {
                slot.processBlock (buffer, noMidi);
                ++blocks;
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

    int deleted = 0;
    std::vector<std::unique_ptr<bool>> deletions;
    for (int i = 0; i < 24; ++i)
    {
        deletions.push_back (std::make_unique<bool> (false));
        if (i % 5 == 4)
            slot.setMediaSource (nullptr);
        else
            slot.setMediaSource (slottest::makeSource (slottest::level (0.1f, 2000 + 100 * i), 120.0f, rate, deletions.back().get()));
        if (i % 3 == 0)
            slot.clearPendingSource();
        slot.setLoopingWanted (i % 2 == 0);
        slot.setRegion ({ 10.0, 20.0 + i });
        slot.setParameter (Slot::playbackStateParam, i % 4 == 3 ? 0.5f : 0.0f);
        slot.playFrom (5.0, 8);
        const int seen = blocks.load();
        while (blocks.load() < seen + 3)
            std::this_thread::yield();
        slot.reset();
    }
    running = false;
    device.join();
    slot.processIdle();
    slot.setMediaSource (nullptr);
    slot.processIdle();
    slot.collectRetired();
    for (auto& d : deletions)
        deleted += *d ? 1 : 0;
    EXPECT_EQ (deleted, 24 - 24 / 5) << "every sample loaded went back, none twice";
    EXPECT_GT (blocks.load(), 72);
}

TEST_F (SlotTest, BlocksAllocateNothingOnceTheSampleIsTakenOver)
{
    load (slottest::level (0.3f, 44100), 100.0f, false);
    clock.setTempo (124.0, false);
    clock.start (0.0);
    slot.setLoopingWanted (true);
    slot.setParameter (Slot::playbackStateParam, 0.0f);
    block (8);

    std::size_t allocations = 0;
    for (int i = 0; i < 300; ++i)
    {
        if (i % 40 == 0)
            slot.setSync (i % 80 == 0);
        if (i % 50 == 10)
            slot.playFrom (100.0, i % 100 == 10 ? 3 : 8);
        if (i % 70 == 0)
            slot.setRegion ({ 100.0, 400.0 + i });
        if (i % 60 == 0)
            slot.setParameter (Slot::pitchModeParam, i % 120 == 0 ? 0.0f : 1.0f);
        zindo::test::ScopedAllocationCounter counter;
        block();
        allocations += counter.count();
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (slot.isPlaying());
}

} // namespace
