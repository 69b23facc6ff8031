// The sampler slot controller over a real slot engine: defaults and stored parameters, roll
// lengths, pads, seeks, loading through the media format manager with a device thread, and the
// forwarding of notifications raised on other threads.

#include "../player/controller/DeckControllerTesting.h"

#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/engine/sampler/SamplePlayerAudioProcessor.h"

#include <thread>

namespace
{

/** JUCE's timer thread and the program-wide objects go before the process's statics do. */
struct JuceShutdown : ::testing::Environment
{
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

[[maybe_unused]] const auto* const juceShutdown = ::testing::AddGlobalTestEnvironment (new JuceShutdown);

using S = velqa::SamplePlayerAudioProcessor;

struct SlotEvents : velqa::SamplePlayerListener
{
    void sampleChanged (velqa::SamplePlayer*) override { lines.add ("sample"); }
    void positionChanged (velqa::SamplePlayer*, double) override {}
    void playbackStateChanged (velqa::SamplePlayer*, int state, bool) override { lines.add ("state " + juce::String (state)); }
    void pitchChanged (velqa::SamplePlayer*, float, double) override {}
    void warpModeChanged (velqa::SamplePlayer*, int) override {}
    void loopActivated (velqa::SamplePlayer*) override {}
    void loopDeactivated (velqa::SamplePlayer*) override {}
    void activeLoopChanged (velqa::SamplePlayer*, velqa::Loop) override {}
    void bpmChanged (velqa::SamplePlayer*, double) override {}
    void volumeChanged (velqa::SamplePlayer*, float v) override { volumes.push_back (v); }
    void playbackModeChanged (velqa::SamplePlayer*, int mode) override { lines.add ("mode " + juce::String (mode)); }
    void syncChanged (velqa::SamplePlayer*, bool on) override { lines.add ("sync " + juce::String (on ? 1 : 0)); }

    juce::StringArray lines;
    std::vector<float> volumes;
};

/** The sound card's thread for a slot engine. */
struct SlotDevice
{
    explicit SlotDevice (S& e) : engine (e) {}
    ~SlotDevice() { stop(); }

    void start()
    {
        running = true;
        thread = std::thread ([this] {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;

            while (running.load())
            {
                buffer.clear();
                engine.processBlock (buffer, midi);
                ++blocks;
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });
    }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    S& engine;
    std::atomic<bool> running { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

struct SlotFixture : ::testing::Test
{
    SlotFixture()
    {
        vsp::initialise();
        velqa::MediaFormatManager::getInstance();
        engine.prepareToPlay (44100.0, 512);
        slot.addListener (&events);
    }

    ~SlotFixture() override
    {
        device.stop();
        slot.removeListener (&events);
        slot.setAudioProcessor (nullptr);
    }

    /** A 4 s tone loaded through the slot's port while the device thread runs. */
    core::Ref<decktest::MemoryTrack> loadTone (double bpm = 120.0)
    {
        auto file = folder.folder.getChildFile ("tone" + juce::String (++count) + ".wav");
        decktest::writeTone (file, 4.0);
        core::Ref<decktest::MemoryTrack> track (new decktest::MemoryTrack (static_cast<std::uint64_t> (count), file.getFullPathName()));
        track->setValue (decktest::Ids::bpm, lube::Value (bpm));
        slot.getTrackPort().setValue (core::Ref<tracks::Track> (track.get()));
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return slot.getLoadedTrack() == track && ! slot.isLoading(); }, 5000));
        blocks (2);
        return track;
    }

    void blocks (int n)
    {
        const int seen = device.blocks.load();
        zindo::test::runMessageLoopUntil ([&] { return device.blocks.load() >= seen + n; }, 5000);
    }

    struct MessageThread
    {
        MessageThread() { juce::MessageManager::getInstance(); }
    } messageThread;

    decktest::Folder folder;
    S engine;
    velqa::SamplePlayer slot { 0, 0 };
    SlotEvents events;
    SlotDevice device { engine };
    int count = 0;
};

TEST_F (SlotFixture, ANewSlotReportsItsDefaultsAndHandsStoredParametersToItsEngine)
{
    EXPECT_FALSE (slot.isPlaying());
    EXPECT_EQ (slot.getPlaybackMode(), 0);
    EXPECT_EQ (slot.getRollingFrequency(), 11);
    EXPECT_EQ (slot.getWarpMode(), 1);
    EXPECT_TRUE (slot.isSynced());
    EXPECT_FLOAT_EQ (slot.getVolume(), 1.0f);
    EXPECT_FALSE (slot.isMuted());
    EXPECT_NEAR (slot.getGainDb(), 0.0f, 1.0e-4f);
    EXPECT_EQ (slot.getSamplerCode(), 16);

    slot.setVolume (0.25f);
    slot.setSynced (false);
    slot.setGain (6.0, false);
    slot.setAudioProcessor (&engine);
    EXPECT_FLOAT_EQ (engine.getVolume(), 0.25f);
    EXPECT_FALSE (engine.isSync());
    EXPECT_NEAR (engine.getGainDb(), 6.0, 1.0e-4);
}

TEST_F (SlotFixture, RollLengthsFollowTheReferenceClock)
{
    slot.setAudioProcessor (&engine);
    device.start();
    loadTone();
    slot.setSynced (false);
    slot.setClockTempo (120.0);

    const auto regionFor = [&] (int index) {
        slot.setRollingFrequency (index);
        blocks (2);
        return engine.getLoopRegion();
    };

    EXPECT_NEAR (regionFor (5).lengthMs, 500.0, 1.0e-6);
    EXPECT_NEAR (regionFor (0).lengthMs, 15.625, 1.0e-6);
    EXPECT_NEAR (regionFor (11).lengthMs, engine.getLength(), 1.0);
    EXPECT_EQ (regionFor (5).startMs, 0.0);

    slot.setClockTempo (0.0);
    for (int index : { 0, 5, 10 })
        EXPECT_NEAR (regionFor (index).lengthMs, engine.getLength(), 1.0) << index;
}

TEST_F (SlotFixture, PadsByPlayMode)
{
    slot.setAudioProcessor (&engine);
    device.start();
    loadTone();
    const auto playingAfterBlocks = [&] { blocks (3); return slot.isPlaying(); };

    // Toggle: the second press stops and rewinds.
    slot.padPressed();
    EXPECT_TRUE (playingAfterBlocks());
    slot.padPressed();
    EXPECT_FALSE (playingAfterBlocks());
    EXPECT_NEAR (slot.getPosition(), 0.0, 1.0);

    // Trigger: every press restarts from the start.
    slot.setPlaybackMode (1);
    slot.padPressed();
    EXPECT_TRUE (playingAfterBlocks());
    blocks (20);
    const double before = slot.getPosition();
    slot.padPressed();
    // The press is taken by a block of the device thread, and the position it reports follows:
    // well before the old position is reached again, the sample has started over.
    bool restarted = false;
    for (int i = 0; i < 8 && ! restarted; ++i)
    {
        blocks (1);
        restarted = slot.getPosition() < before;
    }
    EXPECT_TRUE (restarted) << slot.getPosition() << " after " << before;
    slot.padReleased();
    EXPECT_TRUE (playingAfterBlocks());

    // Hold: the release stops and rewinds.
    slot.setPlaybackMode (2);
    slot.padPressed();
    EXPECT_TRUE (playingAfterBlocks());
    slot.padReleased();
    EXPECT_FALSE (playingAfterBlocks());
    EXPECT_NEAR (slot.getPosition(), 0.0, 1.0);

    // Mode 3 changes nothing; a change from another thread is not told.
    events.lines.clear();
    slot.setPlaybackMode (3);
    EXPECT_EQ (slot.getPlaybackMode(), 2);
    std::thread ([&] { slot.setPlaybackMode (1); }).join();
    EXPECT_EQ (slot.getPlaybackMode(), 1);
    slot.refresh (0.0);
    EXPECT_FALSE (events.lines.contains ("mode 1"));
    slot.setPlaybackMode (0);
    EXPECT_TRUE (events.lines.contains ("mode 0"));
}

TEST_F (SlotFixture, SeeksStayInsideThePlayableRange)
{
    slot.setAudioProcessor (&engine);
    device.start();
    loadTone();
    const auto range = engine.getPlayableRange();
    const double length = engine.getLength();

    slot.seek (-range.leadMs - 5000.0);
    blocks (2);
    EXPECT_NEAR (slot.getPosition(), -range.leadMs, 1.0);

    slot.seek (length + range.tailMs + 1.0e6);
    blocks (2);
    EXPECT_NEAR (slot.getPosition(), length + range.tailMs, 1.0);
}

TEST_F (SlotFixture, NotificationsFromOtherThreadsAreMergedAndDeliveredAtTheRefresh)
{
    slot.setAudioProcessor (&engine);
    events.volumes.clear();
    events.lines.clear();

    std::thread ([&] {
        engine.setVolume (0.2f);
        engine.setVolume (0.7f);
        engine.setSync (false);
    }).join();

    EXPECT_TRUE (events.volumes.empty());
    EXPECT_EQ (slot.getNumPendingCalls(), 2);
    slot.refresh (0.0);
    ASSERT_EQ (events.volumes.size(), 1u);
    EXPECT_FLOAT_EQ (events.volumes[0], 0.7f);
    EXPECT_TRUE (events.lines.contains ("sync 0"));
    EXPECT_EQ (slot.getNumPendingCalls(), 0);
}

TEST_F (SlotFixture, ReloadingThePlayingSampleRewindsWithoutReopeningAndAnUnloadResetsTheSlot)
{
    slot.setAudioProcessor (&engine);
    device.start();
    auto track = loadTone();
    auto* source = engine.getMediaSource();
    slot.setRollingFrequency (3);
    slot.setPlaybackMode (2);
    slot.setGain (5.0, false);
    slot.setKeyText ("8A");
    slot.padPressed();
    blocks (20);
    ASSERT_TRUE (slot.isPlaying());

    EXPECT_TRUE (slot.loadSample (core::Ref<tracks::Track> (track.get()), true, false, nullptr));
    blocks (3);
    EXPECT_EQ (engine.getMediaSource(), source);
    EXPECT_FALSE (slot.isPlaying());
    EXPECT_NEAR (slot.getPosition(), 0.0, 1.0);

    EXPECT_TRUE (slot.unloadSample (nullptr, false, false));
    EXPECT_EQ (slot.getRollingFrequency(), 11);
    EXPECT_EQ (slot.getPlaybackMode(), 0);
    EXPECT_NEAR (slot.getGainDb(), 0.0f, 1.0e-3f);
    EXPECT_TRUE (slot.getKeyText().isEmpty());
    EXPECT_EQ (slot.getLoadedTrack(), nullptr);
    EXPECT_EQ (slot.getTrackPort().getValue(), nullptr);
}

TEST_F (SlotFixture, ThePlayingSampleDroppedAgainOnThePortIsRewoundInPlace)
{
    slot.setAudioProcessor (&engine);
    device.start();
    auto track = loadTone();
    auto* source = engine.getMediaSource();
    slot.setPlaybackMode (1);
    slot.padPressed();
    blocks (20);
    ASSERT_TRUE (slot.isPlaying());
    ASSERT_GT (slot.getPosition(), 10.0);
    events.lines.clear();

    // Security Mode (on by default) keeps a playing slot from a drop that is not forced.
    slot.getTrackPort().setValue (core::Ref<tracks::Track> (track.get()));
    blocks (3);
    EXPECT_TRUE (slot.isPlaying());
    EXPECT_GT (slot.getPosition(), 10.0);
    EXPECT_EQ (slot.getLoadedTrack(), track);

    slot.setLoadOptions (true, nullptr);
    slot.getTrackPort().setValue (core::Ref<tracks::Track> (track.get()));
    blocks (3);
    EXPECT_FALSE (slot.isLoading());
    EXPECT_EQ (engine.getMediaSource(), source);
    EXPECT_EQ (slot.getLoadedTrack(), track);
    EXPECT_FALSE (slot.isPlaying());
    EXPECT_NEAR (slot.getPosition(), 0.0, 1.0);
    EXPECT_FALSE (events.lines.contains ("sample")) << "nothing was reopened";
}

} // namespace

#include "tracks-db/SampleTracks.h"
#include "tracks-db/TrackListModels.h"

namespace
{

TEST_F (SlotFixture, ASampleBankEntryBringsItsWarpModeRollAndPlayMode)
{
    slot.setAudioProcessor (&engine);
    device.start();
    slot.setClockTempo (120.0);

    struct Case
    {
        int warpMode, roll, playMode;
        bool synced;
        int warp;
    };

    for (const auto& c : { Case { 2, 11, 0, false, 1 }, Case { 1, 11, 0, true, 1 }, Case { 0, 3, 2, true, 0 } })
    {
        auto file = folder.folder.getChildFile ("bank" + juce::String (++count) + ".wav");
        decktest::writeTone (file, 4.0);
        core::Ref<decktest::MemoryTrack> source (new decktest::MemoryTrack (static_cast<std::uint64_t> (count), file.getFullPathName()));
        auto model = std::make_unique<tracks_db::SampleTrackModel>();
        model->warpMode = lube::Value (c.warpMode);
        model->rollingFrequency = lube::Value (c.roll);
        model->playbackMode = lube::Value (c.playMode);
        core::Ref<tracks_db::SampleTrack> entry (new tracks_db::SampleTrack (nullptr, source.get(), std::move (model)));

        // The previous sample's warp setting is the opposite, so that the entry's shows.
        slot.setWarpMode (c.warp == 1 ? 0 : 1);
        slot.getTrackPort().setValue (core::Ref<tracks::Track> (entry.get()));
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return slot.getLoadedTrack() == entry && ! slot.isLoading(); }, 5000))
            << c.warpMode;
        blocks (2);

        EXPECT_EQ (slot.isSynced(), c.synced) << c.warpMode;
        EXPECT_EQ (slot.getRollingFrequency(), c.roll) << c.warpMode;
        EXPECT_EQ (slot.getPlaybackMode(), c.playMode) << c.warpMode;

        if (c.warpMode != 2)
            EXPECT_EQ (slot.getWarpMode(), c.warp) << c.warpMode;

        if (c.roll == 3)
        {
            // A quarter beat of the sample's own tempo, or of the clock's without one.
            const double tempo = slot.getScaledTempo (1.0) > 0.0 ? slot.getScaledTempo (1.0) : 120.0;
            EXPECT_NEAR (engine.getLoopRegion().lengthMs, 60000.0 / tempo / 4.0, 1.0e-3);
        }
    }
}

} // namespace

namespace
{

TEST_F (SlotFixture, SettingsReachTheSlot)
{
    decktest::DeckSettings settings;
    settings.declare ("quantizeActive", settings::PropertyValue (true));
    settings.declare ("quantizeMode", settings::PropertyValue (5));
    slot.followSettings (settings.store);
    EXPECT_EQ (slot.getQuantizeMode(), 5);
    settings.set ("quantizeActive", settings::PropertyValue (false));
    EXPECT_EQ (slot.getQuantizeMode(), 8);

    for (const auto& [value, amount] : { std::pair { 0, 0.01 }, std::pair { 80, 0.5 }, std::pair { 10, 0.1 } })
    {
        settings.set ("Bend Value", settings::PropertyValue (value));
        EXPECT_NEAR (S::getBendAmount(), amount, 1.0e-9) << value;
    }

    settings.set ("Bend Value", settings::PropertyValue (1));

    // Security Mode: a playing slot refuses interruption, replacement and quit.
    slot.setAudioProcessor (&engine);
    device.start();
    loadTone();
    slot.padPressed();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return slot.isPlaying(); }, 5000));
    EXPECT_FALSE (slot.canLoad());
    EXPECT_FALSE (slot.isFree());
    EXPECT_FALSE (slot.mayQuit());
    settings.set ("Security Mode", settings::PropertyValue (false));
    EXPECT_TRUE (slot.mayQuit());
    slot.setCaptureMode (2);
    EXPECT_FALSE (slot.mayQuit());
    slot.stopFollowingSettings();
}

} // namespace
