// The preview player over a real previewer engine, with tracks written as WAV files.

#include "DeckControllerTesting.h"

#include "remote_media/ServiceManager.h"
#include "support/FakeOnlineService.h"
#include "support/MessageLoop.h"
#include "support/Signals.h"
#include "velqa/engine/player/PreviewPlayer.h"
#include "velqa/engine/player/TrackPreviewerAudioProcessor.h"
#include "vmod/TrackStatusItems.h"

#include <gtest/gtest.h>


// The program-wide service manager takes its plug-ins from the test slots.
[[maybe_unused]] const bool fakeServicesInstalled = zindo::test::FakeServiceSlots::install();

namespace
{

using velqa::PreviewPlayer;

constexpr int blockSize = 512;

struct Told : velqa::PreviewPlayerListener
{
    void positionChanged (double fraction) override { positions.push_back (fraction); }
    void stateChanged (bool on, bool playing, bool opening) override
    {
        states.add (juce::String (on ? 1 : 0) + juce::String (playing ? 1 : 0) + juce::String (opening ? 1 : 0));
    }
    void gainChanged (double g) override { gains.push_back (g); }

    std::vector<double> positions;
    juce::StringArray states;
    std::vector<double> gains;
};

struct Previewing : ::testing::Test
{
    Previewing()
    {
        juce::MessageManager::getInstance();
        velqa::MediaFormatManager::getInstance();
        vmod::registerTrackStatusItems(); // a missing track is known by its status
        settings::SettingDescriptor descriptor (PreviewPlayer::previewPositionKey);
        descriptor.declareSimple ("PreviewPosition", settings::PropertyValue (0.0));
        store.addDescriptor (descriptor);
        engine.prepareToPlay (44100.0, blockSize);
        player = std::make_unique<PreviewPlayer> (&engine, &store);
        player->addListener (&told);
    }

    ~Previewing() override
    {
        player->removeListener (&told);
        player.reset();
        engine.close();
    }

    core::Ref<decktest::MemoryTrack> track (const juce::String& name, double seconds = 4.0)
    {
        auto file = folder.folder.getChildFile (name);
        decktest::writeTone (file, seconds);
        return core::Ref<decktest::MemoryTrack> (new decktest::MemoryTrack (static_cast<std::uint64_t> (++nextId), file.getFullPathName()));
    }

    /** Renders blocks until one sounds; answers that block's peak. */
    float renderUntilSound (int timeoutMs = 5000)
    {
        float peak = 0.0f;
        zindo::test::waitUntil ([&] {
            peak = render();
            return peak > 0.0f;
        }, timeoutMs, 2);
        return peak;
    }

    float render()
    {
        juce::AudioBuffer<float> out (2, blockSize);
        out.clear();
        juce::MidiBuffer midi;
        engine.processBlock (out, midi);
        return out.getMagnitude (0, 0, blockSize);
    }

    /** The peak over several blocks (the 440 Hz tone's peak needs more than one cycle), paced
        no faster than five times a sound card's so that the read-ahead keeps up. */
    float level (int blocks = 8)
    {
        float peak = 0.0f;
        for (int i = 0; i < blocks; ++i)
        {
            peak = std::max (peak, render());
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        return peak;
    }

    decktest::Folder folder;
    settings::SettingsManager store;
    velqa::TrackPreviewerAudioProcessor engine;
    std::unique_ptr<PreviewPlayer> player;
    Told told;
    int nextId = 0;
};

TEST_F (Previewing, SettingTheSameTrackAgainDoesNotRestartIt)
{
    auto t = track ("a.wav");
    player->switchOn();
    ASSERT_TRUE (player->setTrack (core::Ref<tracks::Track> (t.get())));
    ASSERT_TRUE (player->isPlaying());
    ASSERT_GT (renderUntilSound(), 0.0f);
    level (40);
    const double moved = engine.getPosition();
    ASSERT_GT (moved, 0.01);

    EXPECT_TRUE (player->setTrack (core::Ref<tracks::Track> (t.get())));
    EXPECT_TRUE (player->isPlaying());
    EXPECT_GE (engine.getPosition(), moved);

    // While playing, the 50 ms refresh tells the position.
    told.positions.clear();
    player->refresh (0.0);
    ASSERT_FALSE (told.positions.empty());
    EXPECT_NEAR (told.positions.back(), engine.getPosition(), 1e-9);
}

TEST_F (Previewing, EveryNewlyOpenedTrackStartsAtThePreviewPosition)
{
    store.setProperty (PreviewPlayer::previewPositionKey, settings::PropertyValue (0.3));
    EXPECT_DOUBLE_EQ (player->getStartPosition(), 0.3);

    player->switchOn();
    for (const auto* name : { "first.wav", "second.wav" })
    {
        ASSERT_TRUE (player->setTrack (core::Ref<tracks::Track> (track (name).get())));
        EXPECT_NEAR (engine.getPosition(), 0.3, 1e-6) << name;
        EXPECT_TRUE (player->isPlaying()) << name;
    }

    // A seek that stores moves the start position and the setting with it.
    player->setPosition (0.6, true);
    EXPECT_DOUBLE_EQ (player->getStartPosition(), 0.6);
    EXPECT_DOUBLE_EQ (store.getProperty (PreviewPlayer::previewPositionKey).getDouble(), 0.6);
}

TEST_F (Previewing, ATrackSetWhileOffOpensAtSwitchOnFromTheStartPosition)
{
    store.setProperty (PreviewPlayer::previewPositionKey, settings::PropertyValue (0.25));
    auto t = track ("later.wav");
    ASSERT_TRUE (player->setTrack (core::Ref<tracks::Track> (t.get())));
    EXPECT_TRUE (engine.getCurrentLocation().isEmpty()) << "only remembered while off";
    EXPECT_FALSE (player->isPlaying());

    player->switchOn();
    EXPECT_EQ (engine.getCurrentLocation(), t->getValue (tracks::TrackPropertyIds::fullpath).toString());
    EXPECT_TRUE (player->isPlaying());
    EXPECT_NEAR (engine.getPosition(), 0.25, 1e-6);
    EXPECT_GT (renderUntilSound(), 0.0f);

    player->switchOff();
    EXPECT_FALSE (player->isPlaying());
    ASSERT_FALSE (told.states.isEmpty());
    EXPECT_EQ (told.states.strings.getLast(), "000");

    // A missing track unloads the player.
    auto gone = track ("gone.wav");
    juce::File (gone->getValue (tracks::TrackPropertyIds::fullpath).toString()).deleteFile();
    EXPECT_FALSE (player->setTrack (core::Ref<tracks::Track> (gone.get())));
    EXPECT_EQ (player->getTrack(), nullptr);
    EXPECT_TRUE (engine.getCurrentLocation().isEmpty());
}

TEST_F (Previewing, AChangeOfTheTracksGainChangesTheLevelAtOnce)
{
    auto t = track ("gain.wav");
    player->switchOn();
    ASSERT_TRUE (player->setTrack (core::Ref<tracks::Track> (t.get())));
    ASSERT_GT (renderUntilSound(), 0.0f);
    const float before = level();

    // The stage ramps over the next block; the one after plays at the new gain.
    t->setValue (tracks::TrackPropertyIds::gainDb, lube::Value (juce::String ("-6.0206")));
    render();
    const float after = level();
    EXPECT_NEAR (after / before, 0.5f, 0.02f);

    // A gain that is not a number counts as 0 dB.
    t->setValue (tracks::TrackPropertyIds::gainDb, lube::Value (juce::String ("nan")));
    render();
    EXPECT_NEAR (level() / before, 1.0f, 0.02f);
}

TEST_F (Previewing, ARemoteTrackOpensInTheBackgroundOrFromItsDownloadedCopy)
{
    zindo::test::openRemoteTracksOf ("service", [] (const juce::String&, bool, int& httpStatus) -> std::unique_ptr<juce::InputStream> {
        httpStatus = 404;
        return nullptr;
    });

    player->switchOn();
    auto remote = core::Ref<decktest::MemoryTrack> (new decktest::MemoryTrack (77, "remote-track://service/42"));
    ASSERT_TRUE (player->setTrack (core::Ref<tracks::Track> (remote.get())));
    EXPECT_EQ (player->getCurrentLocation(), "remote-track://service/42");
    EXPECT_TRUE (engine.isOpeningAsync());
    ASSERT_FALSE (told.states.isEmpty());
    EXPECT_EQ (told.states.strings.getLast(), "101");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! engine.isOpeningAsync(); }));
    EXPECT_EQ (told.states.strings.getLast(), "100") << "the failed open is told";

    // With a downloaded copy the copy opens, synchronously.
    auto copy = track ("copy.wav");
    const auto copyPath = copy->getValue (tracks::TrackPropertyIds::fullpath).toString();
    auto downloaded = core::Ref<decktest::MemoryTrack> (new decktest::MemoryTrack (78, "remote-track://service/43"));
    downloaded->setValue (tracks::TrackPropertyIds::cloudProperties, lube::Value ("<cloudproperties><VALUE name=\"downloadID\" val=\"" + copyPath + "\"/></cloudproperties>"));
    ASSERT_TRUE (player->setTrack (core::Ref<tracks::Track> (downloaded.get())));
    EXPECT_EQ (engine.getCurrentLocation(), copyPath);
    EXPECT_FALSE (engine.isOpeningAsync());
    EXPECT_TRUE (player->isPlaying());

    zindo::test::FakeServiceSlots::clear();
}

} // namespace
