#include "vmod/AutoPlayController.h"
#include "DeckControllerTesting.h"

#include "control/ControlCenter.h"
#include "velqa/engine/player/CallLog.h"
#include "velqa/krelix/Module.h"
#include "tracks/TrackPropertyTypes.h"
#include "tracks/VideoTrackLink.h"
#include "support/FakeKrelix.h"
#include "velqa/core/audio/OutputCeiling.h"
#include "vmod/TrackStatusItems.h"

namespace
{

using namespace decktest;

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

// The deck marks its tracks (loaded in a deck, played) with the marks the collection modules
// register at start-up.
struct DeckLoading : DeckFixture
{
    DeckLoading() { vmod::registerTrackStatusItems(); }
};

TEST_F (DeckLoading, AWavPutIntoThePortLoadsPlaysAndAdvances)
{
    startDevice();
    auto t = track ("tone.wav");
    deck->getTrackPort().setValue (core::Ref<tracks::Track> (t.get()));

    // The reader opens on the pool; its completion comes through the message loop.
    EXPECT_TRUE (deck->isLoading());
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->isLoaded() && ! deck->isLoading(); }));

    EXPECT_EQ (events.count ("track"), 1);
    const int loadingOn = events.lines.indexOf ("loading 1"), loadingOff = events.lines.indexOf ("loading 0");
    EXPECT_GE (loadingOn, 0);
    EXPECT_GT (loadingOff, loadingOn);
    EXPECT_EQ (deck->getLoadedTrackPort().getValue(), t);
    EXPECT_NEAR (deck->getLength(), 4000.0, 1.0);
    EXPECT_EQ (t->getStatus().contains (9), true);

    deck->play();
    const double before = deck->getPosition();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return device.level.load() > 0.1f && deck->getPosition() > before + 50.0; }));
}

TEST_F (DeckLoading, TheSameTrackAgainRestartsFromItsMainCueWithoutReopening)
{
    auto t = track ("tone.wav");
    t->cues.setCue (8, 1000.0);
    ASSERT_TRUE (loadThroughPort (t));
    EXPECT_NEAR (deck->getCuePosition(), 1000.0, 1.0);

    startDevice();
    deck->seek (3000.0, false, false, false, false);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return std::abs (deck->getPosition() - 3000.0) < 50.0; }));

    const int tracksBefore = events.count ("track");
    EXPECT_TRUE (deck->loadTrack (core::Ref<tracks::Track> (t.get()), false, false, nullptr, false, true, true));
    EXPECT_FALSE (deck->hasReaderRequest());
    EXPECT_EQ (events.count ("track"), tracksBefore);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return std::abs (deck->getPosition() - 1000.0) < 50.0; }));
}

TEST_F (DeckLoading, ASecondLoadWhileAReaderIsPendingCancelsTheFirst)
{
    auto first = track ("first.wav", 3.0);
    auto second = track ("second.wav", 5.0);
    startDevice();
    deck->getTrackPort().setValue (core::Ref<tracks::Track> (first.get()));
    deck->getTrackPort().setValue (core::Ref<tracks::Track> (second.get()));

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->isLoaded() && ! deck->isLoading(); }));
    zindo::test::runMessageLoopFor (200);

    // Only the second arrives: one track change, the second's length.
    EXPECT_EQ (deck->getLoadedTrack(), second);
    EXPECT_EQ (events.count ("track"), 1);
    EXPECT_NEAR (deck->getLength(), 5000.0, 1.0);
}

TEST_F (DeckLoading, SecurityModeRefusesALoadOntoAPlayingDeckUnlessForced)
{
    auto a = track ("a.wav");
    auto b = track ("b.wav");
    ASSERT_TRUE (loadThroughPort (a));
    deck->play();

    events.lines.clear();
    EXPECT_FALSE (deck->loadTrack (core::Ref<tracks::Track> (b.get()), false, false, nullptr, false, true, true));
    EXPECT_FALSE (deck->isLoading());
    EXPECT_EQ (events.lines, juce::StringArray ({ "loading 1", "loading 0" }));
    EXPECT_EQ (deck->getLoadedTrack(), a);

    settingsStore.set ("Security Mode", settings::PropertyValue (false));
    deck->setLoadOptions (false, true, true, nullptr);
    EXPECT_TRUE (loadThroughPort (b));
}

TEST_F (DeckLoading, EveryLoadFromThePortResetsTheOptions)
{
    control::ControlCenter centre;
    ASSERT_TRUE (centre.doNormalisedValuesApplyDirectly());
    auto a = track ("a.wav");
    deck->setLoadOptions (true, true, false, deck.get());
    ASSERT_TRUE (loadThroughPort (a));

    EXPECT_FALSE (centre.doNormalisedValuesApplyDirectly()) << "each load clears it";
    const auto& options = deck->getLoadOptions();
    EXPECT_FALSE (options.force);
    EXPECT_TRUE (options.loadAudio);
    EXPECT_TRUE (options.withVideo);
    EXPECT_EQ (options.requester, nullptr);

    // Also after a refused one (a missing file).
    deck->setLoadOptions (true, false, false, deck.get());
    deck->getTrackPort().setValue (core::Ref<tracks::Track> (track ("gone.wav", 0.0).get()));
    EXPECT_FALSE (deck->getLoadOptions().force);
    EXPECT_TRUE (deck->getLoadOptions().loadAudio);
}

TEST_F (DeckLoading, ARemoteTrackOpensItsDownloadId)
{
    const auto downloaded = writeTone (folder.folder.getChildFile ("download.wav"), 2.0);
    core::Ref<MemoryTrack> remote (new MemoryTrack (77, "remote-track://service/123"));
    remote->setValue (Ids::cloudProperties,
                      lube::Value ("<cloudproperties><VALUE name=\"downloadID\" val=\"" + downloaded.getFullPathName() + "\"/></cloudproperties>"));

    ASSERT_TRUE (loadThroughPort (remote));
    EXPECT_NEAR (deck->getLength(), 2000.0, 1.0);
}

TEST_F (DeckLoading, UnloadingAnEmptyDeckAnswersFalseAndTellsNothing)
{
    EXPECT_FALSE (deck->unloadTrack (nullptr, false, false, false, true, true));
    EXPECT_TRUE (events.lines.isEmpty());
}

TEST_F (DeckLoading, UnloadingEmptiesTheDeckAndItsPorts)
{
    auto a = track ("a.wav");
    ASSERT_TRUE (loadThroughPort (a));
    startDevice();
    events.lines.clear();
    EXPECT_TRUE (deck->unloadTrack (nullptr, false, false, false, true, true));
    EXPECT_FALSE (deck->isLoaded());
    EXPECT_EQ (deck->getTrackPort().getValue(), nullptr);
    EXPECT_EQ (deck->getLoadedTrackPort().getValue(), nullptr);
    EXPECT_FALSE (a->getStatus().contains (9));
    EXPECT_EQ (events.count ("track"), 1);
}

//==============================================================================
TEST_F (DeckLoading, WithoutAnAudioThreadTheLoadGivesUpWithState6)
{
    auto a = track ("a.wav");
    deck->getTrackPort().setValue (core::Ref<tracks::Track> (a.get()));
    const auto start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! deck->isLoading(); }, 10000));

    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
    // Reported (the alert's message) and the state back to no error.
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->getState() == 0; }, 10000));
    EXPECT_EQ (deck->getLoadErrorMessage(), "Can't load track: Check your audio settings.");
    EXPECT_EQ (deck->getErrorText (6), "Check your audio settings");
    EXPECT_FALSE (deck->isLoaded());
    EXPECT_EQ (deck->getLoadedTrack(), nullptr);
    EXPECT_EQ (deck->getTrackPort().getValue(), nullptr);
    EXPECT_FALSE (engine.hasTrack());
}

TEST_F (DeckLoading, AMissingFileSetsState5AndPutsThePreviousTrackBack)
{
    auto a = track ("a.wav");
    ASSERT_TRUE (loadThroughPort (a));

    auto gone = track ("gone.wav", 0.0);
    deck->getTrackPort().setValue (core::Ref<tracks::Track> (gone.get()));
    EXPECT_EQ (deck->getState(), 5);
    EXPECT_EQ (deck->getTrackPort().getValue(), a);
    EXPECT_EQ (deck->getLoadedTrackPort().getValue(), a);
    EXPECT_EQ (deck->getLoadedTrack(), a);
}

TEST_F (DeckLoading, AVideoLinkWhoseFileIsGoneAlertsAndOneWhoseFileIsThereBecomesTheDecksVideo)
{
    std::vector<velqa::Player::Alert> alerts;
    velqa::Player::setAlertPresenter ([&] (const velqa::Player::Alert& alert) {
        alerts.push_back (alert);
        return 0;
    });

    // The link is what the collection stores for a track linked to a separate video.
    const auto there = folder.folder.getChildFile ("there.mp4");
    ASSERT_TRUE (there.replaceWithText ("stand-in"));
    auto linkedTo = [&] (const juce::String& name, const juce::File& video) {
        auto t = track (name);
        // Video, as the file's reader gives it (its text is the type's name).
        lube::Value mediaType;
        mediaType.set<tracks::MediaTypeType> (std::int32_t (1));
        t->setValue (Ids::mediaType, mediaType);
        t->setValue (Ids::videoTrackMeta, lube::Value (tracks::writeVideoTrackMeta ("Clip", "Band", video.getFullPathName(), 1, 0.25, 1.0)));
        return t;
    };

    auto gone = linkedTo ("gone.wav", folder.folder.getChildFile ("gone.mp4"));
    ASSERT_TRUE (loadThroughPort (gone));
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].title, "Video Track Loading Error");
    EXPECT_TRUE (alerts[0].message.contains ("gone.mp4")) << alerts[0].message;
    EXPECT_EQ (alerts[0].buttons, juce::StringArray ({ "Cancel" }));
    EXPECT_TRUE (deck->isLoaded());

    alerts.clear();
    auto linked = linkedTo ("linked.wav", there);
    ASSERT_TRUE (loadThroughPort (linked));
    EXPECT_TRUE (alerts.empty());
    EXPECT_EQ (deck->getVideoTrack(), linked);
    EXPECT_TRUE (deck->isLoaded());
}

TEST (DeckWithoutEngine, ALoadIsRefusedAndTheDeckStaysIdle)
{
    juce::MessageManager::getInstance();
    velqa::Player deck (1);
    Events events;
    deck.addListener (&events);
    core::Ref<MemoryTrack> t (new MemoryTrack (5, "/nowhere/x.wav"));
    EXPECT_FALSE (deck.loadTrack (core::Ref<tracks::Track> (t.get()), true, false, nullptr, false, true, true));
    EXPECT_EQ (events.lines, juce::StringArray ({ "loading 1", "loading 0" }));
    EXPECT_TRUE (deck.isIdle());
    deck.removeListener (&events);
}

} // namespace

namespace
{

using namespace decktest;

struct CollectionSide : vmod::PlayerListener
{
    void trackLoaded (vmod::Player*, vmod::PlayerController*, tracks::Track* t) override { lines.add (t != nullptr ? "loaded" : "failed"); }
    void trackUnloaded (vmod::Player*, vmod::PlayerController*, tracks::Track*) override { lines.add ("unloaded"); }
    void trackLoadDone (vmod::Player*, vmod::PlayerController*, tracks::Track*) override { lines.add ("ready"); }
    void trackStarted (vmod::Player*, tracks::Track*, double) override { lines.add ("started"); }
    void trackEnded (vmod::Player*, vmod::PlayerController* sender) override
    {
        lines.add (sender != nullptr ? "end by " + sender->getControllerName() : juce::String ("end"));
    }
    juce::StringArray lines;
};

using DeckCollectionSide = DeckFixture;

TEST_F (DeckCollectionSide, TheCollectionSideHearsLoadsUnloadsPlayingAndTheEnd)
{
    CollectionSide side;
    deck->addListener (&side);
    EXPECT_EQ (deck->getControllers().front()->getControllerName(), "Manual");

    auto t = track ("short.wav", 1.0);
    ASSERT_TRUE (loadThroughPort (t));
    EXPECT_EQ (side.lines, juce::StringArray ({ "loaded", "ready" }));

    startDevice();
    deck->play();
    ASSERT_TRUE (pumpUntil ([&] { return side.lines.contains ("end by Manual"); }, 8000)) << side.lines.joinIntoString (",");
    EXPECT_TRUE (side.lines.contains ("started"));

    EXPECT_TRUE (deck->unloadTrack (nullptr));
    EXPECT_EQ (side.lines[side.lines.size() - 1], "unloaded");
    deck->removeListener (&side);
}

TEST_F (DeckCollectionSide, ALoadThatTheEngineNeverTakesTellsTheFailure)
{
    CollectionSide side;
    deck->addListener (&side);
    deck->getTrackPort().setValue (core::Ref<tracks::Track> (track ("a.wav").get()));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! deck->isLoading(); }, 10000));
    EXPECT_EQ (side.lines, juce::StringArray ({ "failed" }));
    deck->removeListener (&side);
}

TEST_F (DeckCollectionSide, ATrackOnAnotherDeckIsAskedToBeClonedUnlessTheAutomaticPlayerLoadsIt)
{
    struct Clones : Events
    {
        void cloneRequested (velqa::Player*, velqa::Player* source) override { sources.push_back (source); }
        std::vector<velqa::Player*> sources;
    } clones;
    deck->addListener (&clones);

    RecordingDeck engineB (1);
    engineB.prepareToPlay (44100.0, 512);
    velqa::Player deckB (1);
    deckB.setAudioProcessor (&engineB);
    DeviceThread deviceB (engineB);
    deviceB.start();
    auto shared = track ("shared.wav");
    deckB.getTrackPort().setValue (core::Ref<tracks::Track> (shared.get()));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deckB.isLoaded() && ! deckB.isLoading(); }));

    EXPECT_FALSE (deck->loadTrack (core::Ref<tracks::Track> (shared.get()), false, false, nullptr, false, true, true));
    EXPECT_EQ (clones.sources, std::vector<velqa::Player*> ({ &deckB }));
    EXPECT_EQ (deck->takeCloneSourceItem(), shared);
    EXPECT_FALSE (deck->isLoaded());

    startDevice();
    auto* autoPlay = vmod::AutoPlayController::getInstance()->getPlayerController();
    EXPECT_TRUE (deck->loadTrack (core::Ref<tracks::Track> (shared.get()), false, false, autoPlay, false, true, true));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck->isLoaded() && ! deck->isLoading(); }));
    EXPECT_EQ (clones.sources.size(), 1u);

    deviceB.stop();
    deckB.setAudioProcessor (nullptr);
    engineB.collectRetiredMedia();
    deck->removeListener (&clones);
}

TEST_F (DeckCollectionSide, DeckAFeedsTheTabletWithItsTrackAndPosition)
{
    zindo::test::TabletSession tablet (*krelix::Module::getInstance());
    tablet.fake.clearLog();
    auto t = track ("a.wav");
    t->setValue (Ids::artist, lube::Value ("Artist"));
    t->setValue (Ids::name, lube::Value ("Title"));
    ASSERT_TRUE (loadThroughPort (t));

    auto sends = tablet.drainedSends();
    bool sawTrack = false;

    for (const auto& sent : sends)
    {
        sawTrack = sawTrack || sent.startsWith ("sendMidiSysexTitle [Artist \\n Title : ");
        EXPECT_TRUE (sent.endsWith (" 0")) << "deck A: " << sent;
    }

    EXPECT_TRUE (sawTrack) << sends.joinIntoString ("\n");
    juce::String length;

    for (const auto& sent : sends)
        if (sent.startsWith ("sendMidiSysexTotalTime "))
            length = sent.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);

    EXPECT_NEAR (length.getDoubleValue(), 4.0, 0.01) << "the length in seconds";

    tablet.fake.clearLog();
    deck->forward (velqa::Player::Kind::positionChanged);
    sends = tablet.drainedSends();
    ASSERT_EQ (sends.size(), 1);
    EXPECT_TRUE (sends[0].startsWith ("sendMidiSysexElapsedTime ")) << sends[0];
}

} // namespace

namespace
{
using namespace decktest;

TEST (AutoGain, TheStoredGainIsAppliedNoFurtherThanTheTracksLoudestSampleAllows)
{
    struct Case
    {
        const char* name;
        double storedDb;
        float peakDb;
        double appliedDb;
    };
    const float unknown = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { "a -14 LUFS master peaking at -0.3 dB: it reaches the outputs' ceiling already", 7.7, -0.3f, 0.0 },
        { "a master peaking at -1 dB: up to the outputs' ceiling", 7.7, -1.0f, 0.7 },
        { "room enough", 4.0, -6.0f, 4.0 },
        { "a cut always passes", -5.0, -1.0f, -5.0 },
        { "no peak measured yet: no boost", 6.0, unknown, 0.0 },
        { "a cut without a peak", -3.0, unknown, -3.0 },
        { "a float file above full scale: no boost", 5.0, 2.0f, 0.0 },
        { "no stored gain", std::nan (""), -6.0f, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (velqa::Player::limitAutoGain (c.storedDb, c.peakDb), c.appliedDb, 1e-6) << c.name;
}

TEST_F (DeckLoading, ALoadedTrackGetsItsGainLimitedByItsPeakAndTheMeasuredPeakLiftsTheLimit)
{
    // The fixture's tone peaks at 0.5 (-6.02 dB); its stored gain asks for 8 dB.
    auto t = track ("tone.wav");
    t->setValue (Ids::gainDb, lube::Value (8.0));
    t->result = new tracks_db::AnalysisResult();
    t->result->setTempo (120.0);
    ASSERT_TRUE (loadThroughPort (t));
    EXPECT_NEAR (engine.getGainDb(), 0.0, 0.01) << "the peak is not known yet";

    t->result->setPeakDb (-6.02f);
    zindo::test::runMessageLoopUntil ([&] { return engine.getGainDb() > 1.0; });
    EXPECT_NEAR (engine.getGainDb(), 6.02 + velqa::outputCeilingDb, 0.01) << "up to the outputs' ceiling";

    // A gain set by hand and stored in the track is the DJ's own: it is not limited.
    deck->setGain (9.0, true);
    EXPECT_NEAR (engine.getGainDb(), 9.0, 0.01);
    EXPECT_EQ (t->getValue (Ids::gainDb).getDouble(), 9.0);
}
} // namespace
