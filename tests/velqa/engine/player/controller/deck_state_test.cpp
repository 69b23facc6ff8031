#include "DeckControllerTesting.h"

#include "stuff/DragAndDropDataPool.h"
#include "tracks/StraightBeatGrid.h"
#include "vmod/TrackStatusItems.h"

namespace
{

using namespace decktest;

using DeckForwarding = DeckFixture;

TEST_F (DeckForwarding, ChangesFromAnotherThreadMergeByKindAtTheFirstPlaceWithTheLastArguments)
{
    deck->refresh (0.0); // the first refresh tells the external control modes once
    events.lines.clear();

    std::thread audio ([&] {
        engine.setParameter (P::bendStateParam, 0.5f);  // bend up
        engine.setParameter (P::pitchStateParam, 1.0f / 7.0f);
        engine.setParameter (P::bendStateParam, 1.0f);  // bend down
    });
    audio.join();

    EXPECT_TRUE (events.lines.isEmpty());
    EXPECT_EQ (deck->getNumPendingCalls(), 2);
    deck->refresh (1000.0);
    EXPECT_EQ (events.lines, juce::StringArray ({ "bend 01", "pitch state 10" })) << events.lines.joinIntoString (", ");
    EXPECT_EQ (deck->getNumPendingCalls(), 0);
}

TEST_F (DeckForwarding, AForwardOnTheMessageThreadIsDeliveredBeforeItReturns)
{
    velqa::Player::Arguments a;
    a.flags[0] = true;
    deck->forward (velqa::Player::Kind::bendStateChanged, a);
    EXPECT_EQ (events.lines, juce::StringArray ({ "bend 10" }));
    EXPECT_EQ (deck->getNumPendingCalls(), 0);
}

TEST_F (DeckForwarding, AQueuedPositionIsReadAtDelivery)
{
    ASSERT_TRUE (loadThroughPort (track ("a.wav")));
    events.positions.clear();

    std::thread other ([&] { deck->forward (velqa::Player::Kind::positionChanged); });
    other.join();

    deck->seek (1500.0, false, false, false, false);
    render();
    deck->deliverPendingCalls();
    ASSERT_EQ (events.positions.size(), 1u);
    EXPECT_NEAR (events.positions[0], 1500.0, 20.0);
}

TEST_F (DeckForwarding, ThePositionAlsoMovesTheDecksBeatClockUnderTheDecksBit)
{
    struct ClockPositions : velqa::BeatClockListener
    {
        void tempoChanged (velqa::BeatClock*, int) override {}
        void positionChanged (velqa::BeatClock* clock, int owner, double position, double) override
        {
            heard.push_back ({ clock, owner, position });
        }
        struct Heard
        {
            velqa::BeatClock* clock;
            int owner;
            double position;
        };
        std::vector<Heard> heard;
    } listener;

    ASSERT_TRUE (loadThroughPort (track ("a.wav")));
    auto* clock = engine.getBeatClock();
    clock->addListener (&listener);

    deck->seek (1500.0, false, false, false, false);
    render();
    deck->forward (velqa::Player::Kind::positionChanged);
    clock->removeListener (&listener);

    ASSERT_FALSE (listener.heard.empty());
    EXPECT_EQ (listener.heard.back().clock, clock);
    EXPECT_EQ (listener.heard.back().owner, deck->getDeckBit());
    EXPECT_NEAR (listener.heard.back().position, events.positions.back(), 0.001);
}

TEST_F (DeckForwarding, CloneCompletedFromAnotherThreadNamesTheSource)
{
    struct Clones : Events
    {
        void cloneCompleted (velqa::Player*, velqa::Player* source) override { sources.push_back (source); }
        std::vector<velqa::Player*> sources;
    } clones;
    deck->addListener (&clones);

    velqa::Player other (1);
    std::thread t ([&] {
        velqa::Player::Arguments a;
        a.source = &other;
        deck->forward (velqa::Player::Kind::cloneCompleted, a);
    });
    t.join();
    deck->deliverPendingCalls();
    EXPECT_EQ (clones.sources, std::vector<velqa::Player*> ({ &other }));
    deck->removeListener (&clones);
}

//==============================================================================
using DeckSettingsTest = DeckFixture;

TEST_F (DeckSettingsTest, PerDeckSettingsActOnTheirOwnDeckOnly)
{
    settingsStore.set ("Smart Seek Length C", settings::PropertyValue (3));
    settingsStore.set ("Start Time C", settings::PropertyValue (1.5));
    EXPECT_EQ (deck->getSmartSeekLength(), 9);
    EXPECT_EQ (engine.getStartTime(), 0.0);

    settingsStore.set ("Smart Seek Length A", settings::PropertyValue (4));
    EXPECT_EQ (deck->getSmartSeekLength(), 4);
    settingsStore.set ("Start Time A", settings::PropertyValue (250.0));
    EXPECT_DOUBLE_EQ (engine.getStartTime(), 250.0);
}

TEST_F (DeckSettingsTest, BendValueIsAPercentClampedToOneHundredthAndAHalf)
{
    const std::pair<int, double> cases[] = { { 0, 0.01 }, { 1, 0.01 }, { 25, 0.25 }, { 50, 0.5 }, { 80, 0.5 } };

    for (const auto& [percent, amount] : cases)
    {
        settingsStore.set ("Bend Value", settings::PropertyValue (percent));
        EXPECT_DOUBLE_EQ (deck->getBendAmount(), amount) << percent;
    }
}

TEST_F (DeckSettingsTest, SnapOffMeansMode8WhateverTheMode)
{
    settingsStore.set ("snapMode", settings::PropertyValue (5));
    EXPECT_EQ (deck->getSnapMode(), 5);
    settingsStore.set ("snapActive", settings::PropertyValue (false));
    EXPECT_EQ (deck->getSnapMode(), 8);
    settingsStore.set ("snapMode", settings::PropertyValue (2));
    EXPECT_EQ (deck->getSnapMode(), 8);
    settingsStore.set ("snapActive", settings::PropertyValue (true));
    EXPECT_EQ (deck->getSnapMode(), 2);
}

TEST (DeckStoredParameters, ReachTheEngineInTheListsOrderWhenItIsAttached)
{
    juce::MessageManager::getInstance();
    velqa::Player deck (0);
    EXPECT_FALSE (deck.setPitchRange (7));
    EXPECT_FLOAT_EQ (deck.getStoredParameter ("Pitch Range"), 0.0f);
    EXPECT_TRUE (deck.setPitchRange (2));
    deck.setGain (30.0, false);
    EXPECT_FLOAT_EQ (deck.getStoredParameter ("Gain"), P::gainDbToValue (12.0));

    RecordingDeck engine (0);
    engine.recording = true;
    deck.setAudioProcessor (&engine);
    engine.recording = false;

    // The first sets are the stored list, in its order.
    const int expected[] = { P::pitchModeParam, P::pitchRangeParam, P::pitchValueParam, P::vinylModeParam, P::slipModeParam,
                             P::bpmParam, P::cueStateParam, P::playbackStateParam, P::bendStateParam, P::cuePointParam,
                             P::pitchStateParam, P::pitchBendParam, P::reverseModeParam, P::externalControlModeParam,
                             P::leadInParam, P::leadOutParam, P::loopingModeParam, P::gainParam, P::loopAdjustModeParam,
                             P::pioneerRestrictionsParam, P::loopInIsCuePointParam };
    ASSERT_GE (engine.sets.size(), std::size (expected));

    for (std::size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (engine.sets[i].first, expected[i]) << i;

    EXPECT_EQ (deck.getPitchRange(), 2);
    EXPECT_NEAR (engine.getGainDb(), 12.0, 0.01);
    deck.setAudioProcessor (nullptr);
}

//==============================================================================
using DeckQueries = DeckFixture;

TEST_F (DeckQueries, TheTempoShownNeverExceedsTheCeiling)
{
    auto t = track ("a.wav");
    ASSERT_TRUE (loadThroughPort (t));
    deck->setDeckBeatGrid (std::make_unique<tracks::StraightBeatGrid> (5000.0, 0.0, 4000.0, 0.0));
    render();
    EXPECT_LE (deck->getBpm(), 999.99);
    EXPECT_GT (deck->getBpm(), 900.0);
}

TEST_F (DeckQueries, ASmartSeekHeldLongStopsItsMultiplierAt5)
{
    ASSERT_TRUE (loadThroughPort (track ("a.wav", 60.0)));
    deck->smartSeek (false, true, 1.0);

    for (int i = 0; i < 100; ++i)
        deck->timerCallback (2);

    EXPECT_DOUBLE_EQ (deck->getSmartSeekMultiplier(), 5.0);
    deck->smartSeekReleased();
}

TEST_F (DeckQueries, ASeekWrappedIntoTheLoopFoldsByTheLoopLength)
{
    ASSERT_TRUE (loadThroughPort (track ("a.wav", 20.0)));
    deck->seek (1200.0, false, false, false, false);
    render();
    deck->setLoopIn (1000.0);
    ASSERT_TRUE (deck->closeAndEngageLoop (2000.0, -1.0, 0.0));
    render (2);
    ASSERT_TRUE (deck->getCurrentLoop().isActive());

    deck->seek (2000.0 + 1000.0 + 300.0, false, true, false, false);
    render();
    const double onePast = deck->getPosition();
    deck->seek (2000.0 + 2000.0 + 300.0, false, true, false, false);
    render();
    EXPECT_NEAR (deck->getPosition(), onePast, 1.0);
    EXPECT_NEAR (onePast, 1300.0, 15.0);
}

//==============================================================================
// The deck marks its tracks (loaded in a deck, played) with the marks the collection modules
// register at start-up.
struct DeckTracking : DeckFixture
{
    DeckTracking() { vmod::registerTrackStatusItems(); }
};

TEST_F (DeckTracking, ATrackWithAGridButNoCueGetsItsCueOnTheFirstBeat)
{
    auto t = track ("a.wav");
    t->result = core::Ref<tracks_db::AnalysisResult> (new tracks_db::AnalysisResult());
    t->result->setBeatGrid (tracks::StraightBeatGrid (120.0, 250.0, 4000.0, 0.0));
    ASSERT_TRUE (loadThroughPort (t));
    EXPECT_NEAR (deck->getCuePosition(), 250.0, 1.0);
}

TEST_F (DeckTracking, ThePlayedFlagIsSetOncePerLoadAfterThePlayedTime)
{
    settingsStore.set ("Played Time", settings::PropertyValue (2));
    auto t = track ("a.wav", 10.0);
    ASSERT_TRUE (loadThroughPort (t));
    deck->play();
    ASSERT_TRUE (renderUntil ([&] { return deck->isPlaying(); }));

    deck->refresh (0.0);
    deck->refresh (1500.0);
    EXPECT_FALSE (t->getStatus().contains (13));

    // A pause in between does not reset the count.
    deck->pause (false);
    ASSERT_TRUE (renderUntil ([&] { return ! deck->isPlaying(); }));
    deck->refresh (5000.0);
    deck->play();
    ASSERT_TRUE (renderUntil ([&] { return deck->isPlaying(); }));
    deck->refresh (5400.0);
    EXPECT_FALSE (t->getStatus().contains (13));
    deck->refresh (6000.0);
    EXPECT_TRUE (t->getStatus().contains (13));

    t->clearStatusFlag (13);
    deck->refresh (9000.0);
    EXPECT_FALSE (t->getStatus().contains (13));
}

TEST_F (DeckTracking, ExternalControlModeChangesAreToldOnceAtTheNextRefresh)
{
    deck->refresh (0.0);
    events.lines.clear();
    engine.setParameter (P::externalControlModeParam, 2.0f / 3.0f);
    EXPECT_TRUE (events.lines.isEmpty());
    deck->refresh (10.0);
    deck->refresh (20.0);
    EXPECT_EQ (events.lines, juce::StringArray ({ "external 2" }));
}

} // namespace

namespace
{

using namespace decktest;

using DeckCapture = DeckFixture;

TEST_F (DeckCapture, TheCaptureRegionStartsAtThePositionForFourBeatsAndStepsByMode)
{
    ASSERT_TRUE (loadThroughPort (track ("a.wav", 20.0)));
    deck->setDeckBeatGrid (std::make_unique<tracks::StraightBeatGrid> (120.0, 0.0, 20000.0, 0.0));
    deck->seek (1000.0, false, false, false, false);
    render();

    int out = -99;
    auto region = deck->getCaptureRegion (0, 0, out);
    EXPECT_NEAR (region.start, 1000.0, 1.0);
    EXPECT_NEAR (region.length, 2000.0, 1.0); // four beats at 120 BPM

    struct Case { int step, mode; double start, length; int out; };
    const Case cases[] = {
        { 1, 1, 3000.0, 2000.0, 0 },   // moved on by its length
        { -1, 2, 3000.0, 1000.0, 0 },  // halved
        { 3, 3, 3000.0, 1000.0, 5 },   // major scale
        { -3, 3, 3000.0, 1000.0, -5 },
        { 2, 4, 3000.0, 1000.0, 3 },   // minor scale
        { -7, 4, 3000.0, 1000.0, -12 },
        { 6, 5, 3000.0, 1000.0, 6 },
    };

    for (const auto& c : cases)
    {
        region = deck->getCaptureRegion (c.step, c.mode, out);
        EXPECT_NEAR (region.start, c.start, 1.0) << c.step << " " << c.mode;
        EXPECT_NEAR (region.length, c.length, 1.0) << c.step << " " << c.mode;
        EXPECT_EQ (out, c.out) << c.step << " " << c.mode;
    }
}

TEST_F (DeckCapture, MatchingTheKeyOfAnotherDeckShiftsByTheNearestSemitones)
{
    ASSERT_TRUE (loadThroughPort (track ("a.wav")));
    deck->setKeyText ("Am");
    velqa::Player other (1);
    other.setKeyText ("Cm");
    deck->matchKeyWith (other);
    bool exact = false;
    EXPECT_EQ (engine.getKeyShift (exact), 3);
    EXPECT_EQ (deck->getKeyText (true), "Cm");
    EXPECT_EQ (deck->getKeyText (false), "Am");
}

TEST_F (DeckCapture, DecksAAndBOfferTheirVideoTrackToDrags)
{
    auto clip = track ("clip.wav");
    clip->setValue (Ids::mediaType, lube::Value (1));
    ASSERT_TRUE (loadThroughPort (clip));
    auto* pool = stuff::DragAndDropDataPool::getInstance();
    EXPECT_FALSE (pool->get ("cloneVideoPlayerA").isUndefined());
    EXPECT_EQ (deck->getVideoTrack(), clip);

    startDevice();
    EXPECT_TRUE (deck->unloadTrack (nullptr, false, false, false, true, true));
    EXPECT_TRUE (pool->get ("cloneVideoPlayerA").isUndefined());
}

TEST (DeckListeners, AGroupMovesBetweenDecksAndRemovingAStrangerOnlyClearsItsDeck)
{
    juce::MessageManager::getInstance();
    velqa::Player a (0), b (1);
    Events first, second, stranger;
    velqa::PlayerListenerList group;
    group.add (&first);
    group.add (&second);

    group.setPlayer (&a);
    EXPECT_EQ (first.getListenedPlayer(), &a);
    group.setPlayer (&b);
    EXPECT_EQ (first.getListenedPlayer(), &b);
    EXPECT_EQ (second.getListenedPlayer(), &b);

    a.removeListener (&stranger);
    EXPECT_EQ (stranger.getListenedPlayer(), nullptr);
    b.forward (velqa::Player::Kind::trackChanged);
    EXPECT_EQ (first.count ("track"), 1);
    EXPECT_EQ (second.count ("track"), 1);
    group.setPlayer (nullptr);
    EXPECT_EQ (first.getListenedPlayer(), nullptr);
}

TEST_F (DeckCapture, SmartSeekLength0StepsOneCdFrameWhateverTheTempo)
{
    ASSERT_TRUE (loadThroughPort (track ("a.wav", 20.0)));
    deck->setDeckBeatGrid (std::make_unique<tracks::StraightBeatGrid> (174.0, 0.0, 20000.0, 0.0));
    deck->seek (5000.0, false, false, false, false);
    render();
    deck->setSmartSeekLength (0);
    deck->smartSeek (false, false, 1.0);
    render();
    EXPECT_NEAR (deck->getPosition() - 5000.0, velqa::LoopController::cdFrameMs, 1.0);
}

} // namespace

namespace
{

using namespace decktest;

TEST_F (DeckForwarding, TwoThreadsForwardingOneKindNeverTearItsArguments)
{
    struct Regions : Events
    {
        void availableRegionChanged (velqa::Player*, double start, double length, bool) override
        {
            ++deliveries;
            torn += start != length ? 1 : 0;
        }
        int deliveries = 0, torn = 0;
    } regions;
    deck->addListener (&regions);

    std::atomic<bool> go { false };
    std::atomic<int> finished { 0 };
    const auto writer = [&] (double base) {
        while (! go.load())
            std::this_thread::yield();

        for (int i = 0; i < 200000; ++i)
        {
            velqa::Player::Arguments a;
            a.range[0] = a.range[1] = base + i;
            deck->forward (velqa::Player::Kind::availableRegionChanged, a);
        }

        ++finished;
    };

    std::thread first (writer, 0.0), second (writer, 1.0e6);
    go = true;

    while (finished.load() < 2)
        deck->deliverPendingCalls();

    first.join();
    second.join();
    deck->deliverPendingCalls();
    EXPECT_GT (regions.deliveries, 0);
    EXPECT_EQ (regions.torn, 0);
    deck->removeListener (&regions);
}

} // namespace

TEST_F (DeckQueries, AStutterRunsOnTheEngineWhileTheDeckStandsAndItsTimerEndsIt)
{
    ASSERT_TRUE (loadThroughPort (track ("a.wav", 10.0)));
    deck->seek (2000.0, false, false, false, false);
    render();

    ASSERT_TRUE (deck->stutter (300.0)) << "a paused deck stutters";
    render (2);
    EXPECT_TRUE (engine.isStuttering());

    // Timer 0 ends it on the engine.
    deck->timerCallback (0);
    render (2);
    EXPECT_FALSE (engine.isStuttering());
    EXPECT_NEAR (deck->getPosition(), 2000.0, 15.0) << "the deck goes back to where the stutter began";

    // Playing under its own control, the engine refuses.
    deck->play (false);
    render (4);
    EXPECT_FALSE (deck->stutter (300.0));
}
