// Hot samples taken by a sampler slot from its deck: deck B with its engine and a device thread,
// the hot-sample lists of the collection, and the slot of sampler B with its own engine.

#include "support/MediaSettingsProvider.h"
#include "../player/controller/DeckControllerTesting.h"

#include "settings/SettingsManager.h"
#include "stuff/ExportRowsCommand.h"
#include "tracks-db/HotSampleTracks.h"
#include "velqa/engine/media/MediaSettings.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/player/HotSampleTracks.h"
#include "velqa/engine/player/MemoryTrack.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "tracks/TrackPropertyTypes.h"
#include "velqa/engine/sampler/SamplePlayerAudioProcessor.h"
#include "velqa/core/plugin/host/PluginEventRelay.h"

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
namespace Ids = tracks::TrackPropertyIds;

struct CaptureFixture : ::testing::Test
{
    CaptureFixture()
    {
        vsp::initialise();
        samples = folder.folder.getChildFile ("User Samples");
        manager = velqa::MediaFormatManager::getInstance();
        store.registerProvider (provider);
        store.setProperty (velqa::MediaSettings::userSamplesDirectory, settings::PropertyValue (samples.getFullPathName()));
        manager->followSettings (store);
        velqa::installHotSampleRowFactories (partialList, memoryList);

        deckEngine.prepareToPlay (44100.0, 512);
        deck = std::make_unique<velqa::Player> (1);
        deck->followSettings (deckSettings.store);
        deck->setAudioProcessor (&deckEngine);

        slotEngine.prepareToPlay (44100.0, 512);
        slot = std::make_unique<velqa::SamplePlayer> (1, 0);
        slot->setAudioProcessor (&slotEngine);

        running = true;
        device = std::thread ([this] {
            juce::AudioBuffer<float> deckBuffer (2, 512), slotBuffer (2, 512);
            juce::MidiBuffer midi;

            while (running.load())
            {
                deckBuffer.clear();
                slotBuffer.clear();
                deckEngine.processBlock (deckBuffer, midi);
                slotEngine.processBlock (slotBuffer, midi);
                slotLevel.store (slotBuffer.getMagnitude (0, 0, 512));
                ++blocks;
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });
    }

    ~CaptureFixture() override
    {
        running = false;
        device.join();
        slot->setAudioProcessor (nullptr);
        slot.reset();
        deck->setAudioProcessor (nullptr);
        deck.reset();
        deckEngine.collectRetiredMedia();
        manager->stopFollowingSettings();
    }

    void waitBlocks (int n)
    {
        const int seen = blocks.load();
        zindo::test::runMessageLoopUntil ([&] { return blocks.load() >= seen + n; }, 5000);
    }

    /** A 10 s tone on deck B; analysed when asked. */
    core::Ref<decktest::MemoryTrack> loadDeck (bool analysed)
    {
        auto file = decktest::writeTone (folder.folder.getChildFile ("deck.wav"), 10.0);
        core::Ref<decktest::MemoryTrack> track (new decktest::MemoryTrack (42, file.getFullPathName()));
        track->setValue (Ids::name, lube::Value ("Deck tune"));
        track->setValue (lube::Id (54), lube::Value (analysed ? "EX" : "MI"));
        deck->getTrackPort().setValue (core::Ref<tracks::Track> (track.get()));
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->getLoadedTrack() == track && ! deck->isLoading(); }, 5000));
        waitBlocks (3);
        return track;
    }

    struct MessageThread
    {
        MessageThread() { juce::MessageManager::getInstance(); }
    } messageThread;

    decktest::Folder folder;
    juce::File samples;
    velqa::MediaFormatManager* manager = nullptr;
    settings::SettingsManager store;
    zindo::test::MediaSettingsProvider provider;
    tracks_db::PartialHotSamples partialList;
    tracks_db::MemoryHotSamples memoryList;
    decktest::DeckSettings deckSettings;
    decktest::RecordingDeck deckEngine { 1 };
    std::unique_ptr<velqa::Player> deck;
    S slotEngine;
    std::unique_ptr<velqa::SamplePlayer> slot;
    std::atomic<bool> running { false };
    std::atomic<int> blocks { 0 };
    std::atomic<float> slotLevel { 0.0f };
    std::thread device;
};

TEST_F (CaptureFixture, NothingIsCapturedFromATrackNotYetAnalysed)
{
    loadDeck (false);
    EXPECT_EQ (slot->captureFromDeck (0, 0), 0);
    EXPECT_EQ (slot->getLoadedTrack(), nullptr);
    EXPECT_EQ (memoryList.getNumRows(), 0);
}

TEST_F (CaptureFixture, AMemoryCaptureOfAPlayingDeckPlaysFourBeatsOnThePad)
{
    loadDeck (true);
    deck->setPitchMode (0);
    deck->play();
    waitBlocks (20);

    ASSERT_EQ (slot->captureFromDeck (0, 0), 1);
    EXPECT_EQ (memoryList.getNumRows(), 1);
    auto* hot = dynamic_cast<velqa::MemoryTrack*> (slot->getLoadedTrack().get());
    ASSERT_NE (hot, nullptr);
    EXPECT_NEAR (slot->getLength(), 2000.0, 2.0);
    // Resampling deck: synchronised, resampling.
    EXPECT_TRUE (slot->isSynced());
    EXPECT_EQ (slot->getWarpMode(), 0);

    slot->padPressed();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return slot->isPlaying() && slotLevel.load() > 0.1f; }, 5000));
    // The deck's tone at its level: the copy is the deck's audio, not silence or noise.
    waitBlocks (20);
    EXPECT_NEAR (slotLevel.load(), 0.5f, 0.1f);
}

TEST_F (CaptureFixture, AResamplingOrStretchingDecksHotSampleLoadsSynchronisedWithTheDecksWarpMode)
{
    loadDeck (true);

    // The slot starts the other way round each time, so that only the deck's mode can show.
    for (const auto& [pitchMode, previousWarp] : { std::pair { 0, 1 }, std::pair { 1, 0 } })
    {
        deck->setPitchMode (pitchMode);
        slot->setSynced (false);
        slot->setWarpMode (previousWarp);

        ASSERT_EQ (slot->captureFromDeck (0, 0), 1) << pitchMode;
        ASSERT_NE (slot->getLoadedTrack(), nullptr) << pitchMode;
        EXPECT_EQ (slot->getLoadedTrack()->getValue (lube::Id (12288)).toString().getIntValue(), pitchMode) << pitchMode;
        EXPECT_TRUE (slot->isSynced()) << pitchMode;
        EXPECT_EQ (slot->getWarpMode(), pitchMode) << pitchMode;
        EXPECT_TRUE (slotEngine.isSync()) << pitchMode;
    }
}

TEST_F (CaptureFixture, AHybridDecksHotSampleKeepsTheSlotsWarpSettingsAndModeFiveIsAlwaysAMemoryCapture)
{
    velqa::SamplePlayer::setVideoPluginFlagsQuery ([] { return 2; });
    auto track = loadDeck (true);
    track->setValue (Ids::mediaType, lube::Value (1)); // a video: a segment capture but for mode 5
    deck->setPitchMode (2);
    slot->setSynced (false);

    ASSERT_EQ (slot->captureFromDeck (0, 5), 1);
    EXPECT_NE (dynamic_cast<velqa::MemoryTrack*> (slot->getLoadedTrack().get()), nullptr);
    EXPECT_TRUE (slot->getLoadedTrack()->getValue (lube::Id (12288)).isUndefined());
    EXPECT_FALSE (slot->isSynced());
    velqa::SamplePlayer::setVideoPluginFlagsQuery ({});
}

// A deck whose own track is a video (its media type as the collection gives it: a number whose
// text is "Video") captures a segment of that video for the host, but for mode 5; a music track
// captures memory.
TEST_F (CaptureFixture, ADeckPlayingAVideoCapturesASegmentButInModeFiveAndAMusicTrackCapturesMemory)
{
    struct ResetQuery
    {
        ~ResetQuery() { velqa::SamplePlayer::setVideoPluginFlagsQuery ({}); }
    } resetQuery;
    velqa::SamplePlayer::setVideoPluginFlagsQuery ([] { return 2; });

    struct Case
    {
        int mediaType, mode;
        bool segment;
    };
    for (const auto& c : { Case { 1, 0, true }, Case { 1, 5, false }, Case { 0, 0, false } })
    {
        auto track = loadDeck (true);
        lube::Value mediaType;
        mediaType.set<tracks::MediaTypeType> (std::int32_t (c.mediaType));
        track->setValue (Ids::mediaType, mediaType);
        ASSERT_EQ (track->getValue (Ids::mediaType).toString(), c.mediaType == 1 ? "Video" : "Music");

        const auto before = slot->getLoadedTrack();
        ASSERT_EQ (slot->captureFromDeck (0, c.mode), 1) << c.mediaType << " mode " << c.mode;
        ASSERT_TRUE (zindo::test::runMessageLoopUntil (
            [&] { return slot->getLoadedTrack() != nullptr && slot->getLoadedTrack() != before && ! slot->isLoading(); }, 5000));
        EXPECT_EQ (slot->isSegment(), c.segment) << c.mediaType << " mode " << c.mode;
    }
}

// The video host plays a segment slot's own media: the deck's separate video, kept by a segment
// capture while the host shows that video, also when the capture replaces the pad's sample; a
// memory capture, or a capture the host does not take a video for, has none.
TEST_F (CaptureFixture, ASegmentCapturedFromADeckShowingASeparateVideoHandsThatVideoToThePlugin)
{
    struct ResetQuery
    {
        ~ResetQuery() { velqa::SamplePlayer::setVideoPluginFlagsQuery ({}); }
    } resetQuery;

    velqa::ProgramRelaySources sources ([] { return 1; });
    EXPECT_EQ (sources.getSlotOwnMediaFile (nullptr), "");

    loadDeck (true);
    const auto clip = folder.folder.getChildFile ("clip.mp4").getFullPathName();
    core::Ref<decktest::MemoryTrack> video (new decktest::MemoryTrack (43, clip));
    video->setValue (Ids::mediaType, lube::Value (1));
    deck->setVideoTrack (core::Ref<tracks::Track> (video.get()));
    ASSERT_TRUE (deck->hasSeparateVideoTrack());

    const auto loadedAfter = [&] (const core::Ref<tracks::Track>& before) {
        return zindo::test::runMessageLoopUntil (
            [&] { return slot->getLoadedTrack() != nullptr && slot->getLoadedTrack() != before && ! slot->isLoading(); }, 5000);
    };

    struct Case
    {
        const char* what;
        int flags, mode;
        bool segment;
        juce::String media;
    };
    const Case cases[] = {
        { "the host shows the deck's video: a segment with it, on the empty pad", 2, 0, true, clip },
        { "mode 5: a memory capture, no video", 2, 5, false, {} },
        { "the host takes no video: a memory capture", 0, 0, false, {} },
        { "a segment with the video over the pad's memory capture", 2, 0, true, clip },
        { "and over the pad's segment", 2, 0, true, clip },
    };
    for (const auto& c : cases)
    {
        const int flags = c.flags;
        velqa::SamplePlayer::setVideoPluginFlagsQuery ([flags] { return flags; });
        const auto before = slot->getLoadedTrack();
        ASSERT_EQ (slot->captureFromDeck (0, c.mode), 1) << c.what;
        ASSERT_TRUE (loadedAfter (before)) << c.what;
        EXPECT_EQ (slot->isSegment(), c.segment) << c.what;
        EXPECT_EQ (sources.getSlotOwnMediaFile (slot.get()), c.media) << c.what;
    }

    // A track loaded on the pad the ordinary way lets go of the captured video.
    const auto own = decktest::writeTone (folder.folder.getChildFile ("own.wav"), 2.0);
    const auto before = slot->getLoadedTrack();
    ASSERT_TRUE (slot->loadTrack (slot.get(), core::Ref<tracks::Track> (new decktest::MemoryTrack (44, own.getFullPathName())), true, false));
    ASSERT_TRUE (loadedAfter (before));
    EXPECT_FALSE (slot->hasCaptureVideoTrack());
    EXPECT_EQ (sources.getSlotOwnMediaFile (slot.get()), "");
}

} // namespace
