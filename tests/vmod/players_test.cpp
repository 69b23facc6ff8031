// The collection side's players: notifications and their initiator, the load-error texts, the
// command factories, the status marks with their priorities and painting, and the automatic
// playback over two scripted decks, a mixer and a real collection's auto list.

#include "FakePlayers.h"
#include "JuceForTheRun.h"

#include "CollectionFixture.h"
#include "core/StandInLog.h"
#include "itracks/ITunesNodes.h"
#include "itracks/ItracksSettingsProvider.h"
#include "tracks/LibraryCommands.h"
#include "lube/Style.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "support/MessageLoop.h"
#include "support/TestTrack.h"
#include "tracks-db/AnalysisResult.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/TrackListEntries.h"
#include "tracks/StraightBeatGrid.h"
#include "tracks/Track.h"
#include "vmod/Alerts.h"
#include "vmod/AutoPlayController.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionMigration.h"
#include "vmod/CommandFactories.h"
#include "vmod/TrackStatusItems.h"

#include <gtest/gtest.h>

namespace
{

using namespace players_test;

//==============================================================================
struct Recorder : vmod::PlayerController
{
    explicit Recorder (const juce::String& name) : vmod::PlayerController (name) {}

    void trackLoaded (vmod::Player* p, vmod::PlayerController*, tracks::Track*) override
    {
        lines.add (getControllerName() + " loaded");
        if (onLoaded)
            onLoaded (p);
    }
    void trackLengthChanged (vmod::Player* p, vmod::PlayerController*) override
    {
        lines.add (getControllerName() + " length");
        lengthOnItsOwnList = p->getLengthNotifier().isNotifying() && ! p->getMainNotifier().isNotifying();
    }
    void positionChanged (vmod::Player*, vmod::PlayerController*) override { lines.add (getControllerName() + " position"); }

    juce::StringArray lines;
    std::function<void (vmod::Player*)> onLoaded;
    bool lengthOnItsOwnList = false;
};

TEST (PlayerNotifications, TheInitiatorHearsNothingOfItsOwnActionAndStaysRegistered)
{
    juce::ScopedJuceInitialiser_GUI gui;
    core::Ref<FakePlayer> deck (new FakePlayer (1));
    Recorder initiator ("I"), other ("O"), late ("L");
    deck->addListener (&initiator);
    deck->addListener (&other);

    // Someone else removes the initiator while the notification runs; a listener added then
    // hears only the next one.
    other.onLoaded = [&] (vmod::Player* p)
    {
        p->removeListener (&initiator);
        p->addListener (&late);
    };
    deck->notifyTrackLoaded (&initiator, nullptr);
    EXPECT_EQ (initiator.lines, juce::StringArray());
    EXPECT_EQ (other.lines, juce::StringArray ({ "O loaded" }));
    EXPECT_EQ (late.lines, juce::StringArray());
    EXPECT_TRUE (deck->hasPlayerListener (&initiator)) << "added back all the same";
    EXPECT_TRUE (deck->hasPlayerListener (&late));

    other.onLoaded = {};
    deck->notifyTrackLoaded (&other, nullptr);
    EXPECT_EQ (initiator.lines, juce::StringArray ({ "I loaded" }));
    EXPECT_EQ (late.lines, juce::StringArray ({ "L loaded" }));
    EXPECT_EQ (other.lines.size(), 1) << "the initiator again hears nothing";

    // Length changes travel on their own list; positions on the main one.
    deck->notifyTrackLengthChanged (nullptr);
    EXPECT_TRUE (other.lines.contains ("O length"));
    EXPECT_TRUE (other.lengthOnItsOwnList);
    EXPECT_FALSE (initiator.lines.contains ("I length")) << "removed from the length list, which was not notifying";
    deck->notifyPositionChanged (&late);
    EXPECT_TRUE (other.lines.contains ("O position"));
    EXPECT_FALSE (late.lines.contains ("L position"));

    for (auto* l : { &initiator, &other, &late })
        deck->removeListener (l);
}

TEST (PlayerNotifications, SlotsOfMasksAndTheCollectionTrackOfADeck)
{
    juce::ScopedJuceInitialiser_GUI gui;
    core::Ref<FakePlayer> a (new FakePlayer (1)), b (new FakePlayer (2));
    {
        Recorder listener ("R");
        listener.setPlayer (a.get(), 16);
        EXPECT_EQ (listener.getPlayer (1), a.get()) << "mask 16 binds slot 0";
        EXPECT_TRUE (a->hasPlayerListener (&listener));
        listener.setPlayer (b.get(), 1);
        EXPECT_FALSE (a->hasPlayerListener (&listener)) << "the old player is left";
        EXPECT_TRUE (b->hasPlayerListener (&listener));
        EXPECT_FALSE (listener.hasPlayer (8));
        EXPECT_EQ (listener.getPlayer (4), nullptr);
        listener.setPlayer (a.get(), 8);
        EXPECT_EQ (listener.getPlayer (8), a.get());
    }
    EXPECT_FALSE (a->hasPlayerListener (nullptr));
    EXPECT_EQ (a->getMainNotifier().getNumListeners(), 0u) << "the listener let its players go";
    EXPECT_EQ (b->getMainNotifier().getNumListeners(), 0u);

    EXPECT_EQ (a->getTrack(), nullptr) << "an empty deck";
    a->item = new zindo::test::TestTrack (1);
    EXPECT_EQ (a->getTrack(), nullptr) << "not a collection track";
    EXPECT_EQ (a->getDeckLetter(), "A");
    EXPECT_EQ (core::Ref<FakePlayer> (new FakePlayer (16))->getDeckLetter(), "");
}

TEST (LoadErrors, EachStateHasItsTextAndTheMessageIsTranslatedPieceByPiece)
{
    juce::ScopedJuceInitialiser_GUI gui;
    core::Ref<FakePlayer> deck (new FakePlayer (1));
    const std::pair<int, const char*> texts[] = { { 0, "No Error" },
                                                  { 1, "File too big to be loaded into memory" },
                                                  { 2, "Unknown Format" },
                                                  { 3, "Invalid File" },
                                                  { 4, "Unspecified Error" },
                                                  { 5, "File not found" },
                                                  { 6, "Check your audio settings" },
                                                  { 7, "Unreachable remote stream. Check your internet connection" },
                                                  { 8, "Remote stream not found (404)" },
                                                  { 9, "User canceled" },
                                                  { 10, "Unspecified Error" },
                                                  { -1, "Unspecified Error" } };
    for (const auto& [code, text] : texts)
        EXPECT_EQ (deck->describeState (code), text) << code;

    EXPECT_EQ (vmod::Player::buildLoadErrorMessage ("File not found"), "Can't load track: File not found.");
    EXPECT_EQ (vmod::Player::buildLoadErrorMessage ({}), "Can't load track.");

    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Test\n"
                                                                            "\"Can't load track\" = \"Chargement impossible\"\n"
                                                                            "\":\" = \" :\"\n"
                                                                            "\"File not found\" = \"Fichier introuvable\"\n",
                                                                            false));
    EXPECT_EQ (vmod::Player::buildLoadErrorMessage (deck->describeState (5)), "Chargement impossible : Fichier introuvable.");
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

// JUCE stays up for the whole program, as in the program's own run.
const testing::Environment* const juceForTheRun = testing::AddGlobalTestEnvironment (new vmod_test::JuceForTheRun (false));

//==============================================================================
struct NamedCommand : lube::Command
{
    explicit NamedCommand (juce::String n) : name (std::move (n)) {}
    juce::String getName() const override { return name; }
    std::unique_ptr<lube::CommandResult> execute() override { return {}; }
    juce::String name;
};

TEST (CommandFactories, CreateNothingUntilInstalledTheLastInstallationWinsAndShutdownIsFinal)
{
    const stuff::Uri uri ("database-tracks:///Music");
    vmod::createCommandFactories();
    auto* analysis = vmod::getAnalysisCommandFactory();
    ASSERT_NE (analysis, nullptr);
    EXPECT_EQ (vmod::getAnalysisCommandFactory(), analysis) << "made once";

    EXPECT_EQ (vmod::getLoadPlayerCommandFactory()->create (uri, 0, 0, 1, 1), nullptr);
    EXPECT_EQ (vmod::getLoadSamplerCommandFactory()->create (uri, 0, 1), nullptr);
    EXPECT_EQ (vmod::getLoadSampleBankCommandFactory()->create (uri, 1), nullptr);
    EXPECT_EQ (analysis->create (uri, 0x6F), nullptr);
    EXPECT_EQ (vmod::getCancelAnalysisCommandFactory()->create (uri), nullptr);

    int seenDeck = -1;
    vmod::getLoadPlayerCommandFactory()->install ([&] (const stuff::Uri&, int deck, std::uint8_t, std::uint8_t, std::uint8_t)
                                                  { seenDeck = deck; return std::make_unique<NamedCommand> ("first"); });
    vmod::getLoadPlayerCommandFactory()->install ([&] (const stuff::Uri&, int deck, std::uint8_t, std::uint8_t, std::uint8_t)
                                                  { seenDeck = deck; return std::make_unique<NamedCommand> ("second"); });
    auto command = vmod::getLoadPlayerCommandFactory()->create (uri, 3, 0, 1, 1);
    ASSERT_NE (command, nullptr);
    EXPECT_EQ (command->getName(), "second");
    EXPECT_EQ (seenDeck, 3);

    analysis->install ([] (const stuff::Uri&, int) { return std::make_unique<NamedCommand> ("analyse"); });
    EXPECT_EQ (vmod::getLoadSampleBankCommandFactory()->create (uri, 1), nullptr) << "the two holders of one signature stay apart";

    vmod::deleteCommandFactories();
    EXPECT_EQ (vmod::getAnalysisCommandFactory(), nullptr);
    EXPECT_EQ (vmod::getCancelAnalysisCommandFactory(), nullptr);
    EXPECT_EQ (vmod::getLoadPlayerCommandFactory(), nullptr);
    EXPECT_EQ (vmod::getLoadSamplerCommandFactory(), nullptr);
    EXPECT_EQ (vmod::getLoadSampleBankCommandFactory(), nullptr);
    vmod::createCommandFactories();
    EXPECT_EQ (vmod::getAnalysisCommandFactory(), nullptr) << "never made again";
    vmod::resetCommandFactoriesForTesting(); // for the tests after this one
}

//==============================================================================
struct StatusMarks : ::testing::Test
{
    StatusMarks() { vmod::registerTrackStatusItems(); }

    static std::vector<std::int32_t> shown (const tracks::TrackStatus& status) { return status.getDisplayedKinds(); }

    juce::ScopedJuceInitialiser_GUI gui;
};

TEST_F (StatusMarks, TheRegistrationOrderFixesWhichMarksAreShown)
{
    auto* factory = tracks::TrackStatusFactory::getInstance();
    const std::pair<int, int> priorities[] = { { 1, 0 },  { 2, 1 },  { 3, 2 },  { 7, 3 },   { 8, 4 },   { 4, 5 },  { 9, 5 },
                                               { 10, 5 }, { 11, 5 }, { 12, 5 }, { 13, 10 }, { 6, 11 }, { 5, 12 } };
    for (const auto& [kind, priority] : priorities)
        EXPECT_EQ (factory->getPriority (kind), priority) << kind;

    using Kinds = std::vector<std::int32_t>;
    tracks::TrackStatus status;
    status.addItem (9, 0);
    status.addItem (11, 0);
    EXPECT_EQ (shown (status), (Kinds { 9, 11 })) << "A and C side by side";
    status.addItem (1, 0);
    EXPECT_EQ (shown (status), (Kinds { 1 })) << "only the missing mark";
    status.removeItem (1);
    EXPECT_EQ (shown (status), (Kinds { 9, 11 }));

    tracks::TrackStatus remote;
    remote.addItem (4, 0);
    remote.addItem (10, 0);
    EXPECT_EQ (shown (remote), (Kinds { 4, 10 }));

    tracks::TrackStatus played;
    played.addItem (13, 0);
    EXPECT_EQ (shown (played), (Kinds { 13 }));
    played.addItem (8, 1);
    EXPECT_EQ (shown (played), (Kinds { 8 })) << "the played mark is hidden";

    tracks::TrackStatus itunesMissing;
    itunesMissing.addItem (5, 0);
    std::vector<core::Ref<tracks::TrackStatusItem>> items;
    itunesMissing.getDisplayedItems (items);
    ASSERT_EQ (items.size(), 1u);
    juce::Image cell (juce::Image::ARGB, 20, 10, true);
    {
        juce::Graphics g (cell);
        items[0]->paint (g, cell.getBounds(), lube::Style());
    }
    bool empty = true;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            empty = empty && cell.getPixelAt (x, y).getAlpha() == 0;
    EXPECT_TRUE (empty) << "the iTunes missing mark paints nothing";

    // The automatic playback's marks are the list entry's own; the others come from the track.
    for (int kind : { 7, 8 })
        EXPECT_FALSE (factory->createItem (kind)->isInherited()) << kind;
    for (int kind : { 5, 6, 9, 10, 11, 12, 13 })
        EXPECT_TRUE (factory->createItem (kind)->isInherited()) << kind;

    tracks::TrackStatus source, entry;
    source.addItem (9, 0);
    source.addItem (8, 2);
    entry.addItem (7, 0);
    factory->copyInheritedItems (source, entry);
    EXPECT_TRUE (entry.contains (9));
    EXPECT_TRUE (entry.contains (7)) << "kept";
    EXPECT_FALSE (entry.contains (8)) << "not copied";
}

juce::Image paintCell (const tracks::TrackStatusItem& item)
{
    juce::Image cell (juce::Image::ARGB, 20, 10, true, juce::SoftwareImageType());
    juce::Graphics g (cell);
    item.paint (g, cell.getBounds(), lube::Style());
    return cell;
}

TEST_F (StatusMarks, TheTriangleIsOutlinedInGreyAndFilledInTheDecksColour)
{
    const auto path = vmod::getAutoPlayTriangle (20.0f, 10.0f);
    juce::Path::Iterator it (path);
    std::vector<juce::Point<float>> vertices;
    while (it.next())
        if (it.elementType != juce::Path::Iterator::closePath)
            vertices.push_back ({ it.x1, it.y1 });
    ASSERT_GE (vertices.size(), 3u);
    EXPECT_EQ (vertices[0], juce::Point<float> (6.5f, 1.75f));
    EXPECT_EQ (vertices[1], juce::Point<float> (13.5f, 5.0f));
    EXPECT_EQ (vertices[2], juce::Point<float> (6.5f, 8.25f));

    const juce::Colour grey (85, 85, 85), red (240, 70, 48), amber (240, 200, 48), orange (255, 165, 0);
    const auto centre = [] (const juce::Image& i) { return i.getPixelAt (9, 5); };
    // The left edge at x 6.5: its outer half is the outline, the inner half the fill.
    const auto edge = [] (const juce::Image& i) { return i.getPixelAt (6, 5); };

    vmod::AutoPlayingTrackStatusItem playing;
    const std::pair<float, juce::Colour> fills[] = { { 2.9f, red }, { 260.0f, amber }, { 1.0f, amber }, { 8.0f, red } };
    for (const auto& [value, colour] : fills)
    {
        playing.setValue (value);
        const auto cell = paintCell (playing);
        EXPECT_EQ (centre (cell), colour) << value;
    }

    for (float value : { 3.0f, 16.0f, 0.0f })
    {
        playing.setValue (value);
        const auto cell = paintCell (playing);
        EXPECT_EQ (centre (cell).getAlpha(), 0) << "outline only: " << value;
        EXPECT_GT (edge (cell).getAlpha(), 0) << value;
        EXPECT_EQ (edge (cell).withAlpha (1.0f), grey) << value;
    }

    const auto mixing = paintCell (vmod::AutoMixingTrackStatusItem());
    EXPECT_EQ (centre (mixing), orange);
    // Stroked first: the fill covers the outline's inner half.
    EXPECT_EQ (mixing.getPixelAt (7, 5), orange);
}

TEST_F (StatusMarks, TheDeckLettersDecodeOnceAndAreHandedOutAsCopies)
{
    const int before = vmod::StatusIcons::getDecodeCount();
    auto first = vmod::StatusIcons::getDeckLetter (0);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getWidth(), 14);
    EXPECT_EQ (first.getHeight(), 14);
    EXPECT_EQ (vmod::StatusIcons::getDecodeCount(), before + 1);

    first.clear (first.getBounds(), juce::Colours::white);
    auto second = vmod::StatusIcons::getDeckLetter (0);
    EXPECT_EQ (vmod::StatusIcons::getDecodeCount(), before + 1) << "not decoded again";
    EXPECT_NE (second.getPixelAt (0, 0), juce::Colours::white) << "a copy of its own";

    EXPECT_EQ (vmod::StatusIcons::getDeckLetter (1).getWidth(), 13);
    EXPECT_NE (vmod::StatusIcons::getPlayedMark(), nullptr);
    EXPECT_EQ (vmod::StatusIcons::getPlayedMark(), vmod::StatusIcons::getPlayedMark());
    EXPECT_EQ (vmod::StatusIcons::getDecodeCount(), before + 3);
    EXPECT_FALSE (vmod::StatusIcons::getDeckLetter (4).isValid());
}

//==============================================================================
struct Counter : pipes::ConnectionPortBaseListener
{
    void portChanged (pipes::ConnectionPortBase*) override { ++count; }
    int count = 0;
};

TEST (AutofaderEnds, AZeroDurationEndsAtOnceAndAStoppedFadeLeavesTheOwnersWrite)
{
    juce::ScopedJuceInitialiser_GUI gui;
    vmod::Autofader fader;
    Counter ends;
    fader.finished.addListener (&ends);

    fader.startPosition.setValue (0.3f);
    fader.direction.setValue (false);
    fader.sweepTime.setValue (0);
    fader.start.trigger();
    EXPECT_EQ (fader.position.getValue(), 0.0f);
    EXPECT_EQ (ends.count, 1);
    EXPECT_FALSE (fader.isMoving());

    fader.startPosition.setValue (0.5f);
    fader.direction.setValue (true);
    fader.sweepTime.setValue (4000);
    fader.start.trigger();
    const auto begun = juce::Time::getCurrentTime();
    fader.tickAt (begun + juce::RelativeTime::milliseconds (2000));
    const float middle = fader.position.getValue();
    EXPECT_NEAR (middle, 0.75f, 0.01f);
    fader.stop.trigger();
    fader.tickAt (begun + juce::RelativeTime::milliseconds (3000));
    EXPECT_EQ (fader.position.getValue(), middle);
    fader.position.setValue (0.1f);
    fader.tickAt (begun + juce::RelativeTime::milliseconds (5000));
    EXPECT_EQ (fader.position.getValue(), 0.1f) << "the owner's write stands";
    EXPECT_EQ (ends.count, 1);

    // Every 33 ms tick lies on the straight line; the end fires once, exactly at the end.
    const struct
    {
        float from;
        bool towardsB;
        int duration;
    } fades[] = { { 0.5f, true, 4000 }, { 0.3f, false, 3000 } };
    for (const auto& f : fades)
    {
        const int endsBefore = ends.count;
        fader.startPosition.setValue (f.from);
        fader.direction.setValue (f.towardsB);
        fader.sweepTime.setValue (f.duration);
        fader.start.trigger();
        const auto t0 = juce::Time::getCurrentTime();
        const float target = f.towardsB ? 1.0f : 0.0f;
        for (int t = 33; t < f.duration + 66; t += 33)
        {
            fader.tickAt (t0 + juce::RelativeTime::milliseconds (t));
            const float ideal = t >= f.duration ? target : f.from + (target - f.from) * (float) t / (float) f.duration;
            EXPECT_NEAR (fader.position.getValue(), ideal, 0.002f) << f.from << " at " << t;
        }
        EXPECT_EQ (fader.position.getValue(), target);
        EXPECT_EQ (ends.count, endsBefore + 1) << f.from;
    }

    // Late ticks: the fade still ends on time, exactly at the end.
    const int endsBefore = ends.count;
    fader.startPosition.setValue (0.5f);
    fader.direction.setValue (true);
    fader.sweepTime.setValue (4000);
    fader.start.trigger();
    const auto again = juce::Time::getCurrentTime();
    fader.tickAt (again + juce::RelativeTime::milliseconds (4100));
    EXPECT_EQ (fader.position.getValue(), 1.0f);
    EXPECT_EQ (ends.count, endsBefore + 1);
    fader.finished.removeListener (&ends);
}

/** Counts the moves of the fader's position. */
struct Moves : pipes::ConnectionPortBaseListener
{
    void portChanged (pipes::ConnectionPortBase*) override { ++count; }
    int count = 0;
};

TEST (AutofaderClock, TicksOnlyWhileAMovementRunsAndEachFadeArrivesOnItsOwnTicks)
{
    juce::ScopedJuceInitialiser_GUI gui;
    vmod::Autofader fader;
    Counter ends;
    Moves moves;
    fader.finished.addListener (&ends);
    fader.position.addListener (&moves);
    EXPECT_FALSE (fader.isClockTicking()) << "an idle fader keeps no timer";

    // Two fades one after the other, then one stopped half-way: each moves on the real clock.
    const struct
    {
        bool towardsB;
        bool stopped;
    } fades[] = { { true, false }, { false, false }, { true, true } };
    for (const auto& f : fades)
    {
        const int endsBefore = ends.count, movesBefore = moves.count;
        fader.startPosition.setValue (f.towardsB ? 0.0f : 1.0f);
        fader.direction.setValue (f.towardsB);
        fader.sweepTime.setValue (f.stopped ? 5000 : 300);
        fader.start.trigger();
        EXPECT_TRUE (fader.isClockTicking());

        if (f.stopped)
        {
            ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return moves.count >= movesBefore + 4; }, 10000));
            fader.stop.trigger();
        }
        else
        {
            ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ends.count > endsBefore; }, 10000));
            EXPECT_EQ (fader.position.getValue(), f.towardsB ? 1.0f : 0.0f);
            EXPECT_GT (moves.count, movesBefore + 2) << "the position moved on ticks before it arrived";
        }

        EXPECT_FALSE (fader.isMoving());
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! fader.isClockTicking(); }, 3000));
    }

    // A stopped fade stays where it stopped.
    const float stoppedAt = fader.position.getValue();
    EXPECT_GT (stoppedAt, 0.0f);
    EXPECT_LT (stoppedAt, 1.0f);
    zindo::test::runMessageLoopFor (150);
    EXPECT_EQ (fader.position.getValue(), stoppedAt);

    fader.position.removeListener (&moves);
    fader.finished.removeListener (&ends);
}

//==============================================================================
// The auto list of a real collection; the tracks' files are there unless a test removes them.
class AutoPlayback : public collection_files::OpenCollection
{
protected:
    AutoPlayback()
    {
        // The auto-play marks exist only once registered, as at start-up.
        vmod::registerTrackStatusItems();
        juce::StringArray seed;
        for (int id = 1; id <= 5; ++id)
        {
            auto media = folder.file (juce::String (id) + ".mp3");
            media.replaceWithText ("x");
            seed.add ("INSERT INTO Music (id, fullpath, duration) VALUES (" + juce::String (id) + ", '"
                      + media.getFullPathName() + "', 60.0)");
        }
        open (seed);
        list = collection->getAutoPlayRows();

        controller = vmod::AutoPlayController::getInstance();
        controller->rowsInput.setValue (core::Ref<stuff::Rows> (list.get()));
        controller->firstPlayer.setValue (core::Ref<vmod::Player> (a.get()));
        controller->secondPlayer.setValue (core::Ref<vmod::Player> (b.get()));
        controller->mixer.setValue (core::Ref<vmod::Mixer> (mixer.get()));
        controller->addListener (&heard);
        vmod::setMessageBoxPresenter ([this] (const vmod::MessageBox& box) { boxes.add (box.title + " / " + box.message); });

        vmod::createCommandFactories();
        vmod::getAnalysisCommandFactory()->install ([this] (const stuff::Uri& uri, int kinds)
                                                    {
                                                        analyses.add (juce::String::toHexString (kinds) + " " + uri.toString());
                                                        return std::unique_ptr<lube::Command>();
                                                    });
    }

    ~AutoPlayback() override
    {
        vmod::setMessageBoxPresenter ({});
        controller->removeListener (&heard);
        // A fresh controller and fresh holders for the next test, nothing installed by this one.
        vmod::AutoPlayController::resetInstanceForTesting();
        vmod::resetCommandFactoriesForTesting();
    }

    void fill (int count)
    {
        for (int id = 1; id <= count; ++id)
            ASSERT_TRUE (insert (*list, track (id)));
    }

    tracks::Track* entry (int position) { return controller->getTrackAt (position); }
    static bool has (tracks::Track* t, int kind) { return t != nullptr && t->getStatus().contains (kind); }
    static float valueOf (tracks::Track* t, int kind) { return t->getStatus().getItem (kind)->getValue(); }

    struct Heard : tracks_db::AutoPlaylistControllerListener
    {
        void activeChanged (tracks_db::AutoPlaylistController*, bool running) override { lines.add (running ? "active" : "idle"); }
        void syncRequested (tracks_db::AutoPlaylistController*, int deck) override { lines.add ("sync " + juce::String (deck)); }
        juce::StringArray lines;
    } heard;

    juce::ScopedJuceInitialiser_GUI gui;
    core::Ref<FakePlayer> a { new FakePlayer (1) }, b { new FakePlayer (2) };
    core::Ref<FakeMixer> mixer { new FakeMixer() };
    core::Ref<stuff::NodeRows> list;
    vmod::AutoPlayController* controller = nullptr;
    juce::StringArray boxes, analyses;
};

TEST_F (AutoPlayback, TheNeighbourFollowsTheRepeatOption)
{
    EXPECT_EQ (controller->getNextTrack (true), nullptr) << "an empty list, repeat off";
    controller->setRepeat (true);
    EXPECT_EQ (controller->getNextTrack (true), nullptr) << "an empty list, repeat on: no division by zero";

    fill (5);
    ASSERT_EQ (controller->getNumTracks(), 5);
    controller->play (entry (5), 1);
    ASSERT_EQ (controller->getCurrentTrack(), entry (5));
    EXPECT_EQ (controller->getNextTrack (true), entry (1));
    controller->setRepeat (false);
    EXPECT_EQ (controller->getNextTrack (true), nullptr);
    controller->stop();

    controller->play (entry (1), 1);
    EXPECT_EQ (controller->getNextTrack (false), nullptr);
    controller->setRepeat (true);
    EXPECT_EQ (controller->getNextTrack (false), entry (5));
}

TEST (AutoPlayAnalysis, TheEntryAfterTheNextIsAskedForWhatItLacks)
{
    const struct
    {
        bool collection, peaks, grid;
        int kinds;
    } cases[] = { { false, true, true, 0x6F }, { true, false, false, 0x6F }, { true, true, false, 0x05 },
                  { true, false, true, 0x03 }, { true, true, true, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (vmod::AutoPlayController::getMissingAnalysis (c.collection, c.peaks, c.grid), c.kinds)
            << c.collection << c.peaks << c.grid;
}

TEST_F (AutoPlayback, InAListOfTwoTheStepOverThePlayingEntryGoesOneFurther)
{
    fill (2);
    controller->setRepeat (true);
    controller->play (entry (1), 1);
    a->moveTo (55000.0);
    ASSERT_EQ (controller->getQueuedTrack(), entry (2));
    EXPECT_EQ (controller->getNextTrack (true), entry (2)) << "not the playing entry 1";
}

TEST_F (AutoPlayback, TwoDecksTakeTurnsWithAFadeBetweenThem)
{
    fill (3);
    controller->setSyncTransitions (true);
    b->lengths[entry (2)] = 8000.0;
    a->lengths[entry (3)] = 8000.0;

    EXPECT_FALSE (vmod::AutoPlayController::isActive());
    EXPECT_TRUE (controller->readyInput.getValue()) << "both decks are there";
    EXPECT_EQ (mixer->getNumMixerListeners(), 1u) << "the playback listens to the mixer it holds";
    controller->play (nullptr, 1);

    EXPECT_EQ (a->item.get(), entry (1));
    EXPECT_TRUE (a->playing);
    EXPECT_EQ (mixer->crossfader, 0.0) << "jumps to deck A";
    EXPECT_EQ (heard.lines, juce::StringArray ({ "active" }));
    EXPECT_EQ (controller->getCurrentTrack(), entry (1));
    EXPECT_TRUE (vmod::AutoPlayController::isActive());
    EXPECT_EQ (valueOf (entry (1), vmod::autoPlayingKind), 1.0f);
    ASSERT_EQ (analyses.size(), 1);
    EXPECT_TRUE (analyses[0].startsWith ("6f ")) << "entry 2 has neither peaks nor a grid: " << analyses[0];

    a->moveTo (50000.0);
    EXPECT_EQ (b->item, nullptr) << "10 s left: not yet";
    a->moveTo (57000.0);
    ASSERT_EQ (b->item.get(), entry (2)) << "3 s left";
    EXPECT_TRUE (b->playing);
    EXPECT_TRUE (controller->isEngaged());
    EXPECT_FALSE (controller->readyInput.getValue()) << "cannot start while engaged";
    EXPECT_EQ (controller->getAutofader().sweepTime.getValue(), 3000) << "min (7000, 4000, 3000)";
    EXPECT_TRUE (has (entry (1), vmod::autoMixingKind));
    EXPECT_TRUE (has (entry (2), vmod::autoMixingKind));
    EXPECT_EQ (valueOf (entry (2), vmod::autoPlayingKind), 2.0f);
    EXPECT_EQ (heard.lines, juce::StringArray ({ "active", "sync 2" }));

    const auto begun = juce::Time::getCurrentTime();
    controller->getAutofader().tickAt (begun + juce::RelativeTime::milliseconds (1500));
    EXPECT_NEAR (mixer->crossfader, 0.5, 0.02);
    EXPECT_EQ (mixer->video.back(), mixer->crossfader) << "the video transition follows";
    controller->getAutofader().tickAt (begun + juce::RelativeTime::milliseconds (3100));
    EXPECT_EQ (mixer->crossfader, 1.0);
    EXPECT_FALSE (controller->isEngaged());
    EXPECT_EQ (a->item, nullptr) << "the old deck is unloaded";
    EXPECT_EQ (controller->getCurrentTrack(), entry (2));
    EXPECT_FALSE (has (entry (1), vmod::autoPlayingKind));
    EXPECT_FALSE (has (entry (2), vmod::autoMixingKind));
    EXPECT_TRUE (controller->readyInput.getValue());

    // The next fade is bounded by half of the new 8 s track: at most 4000 ms.
    b->moveTo (1000.0);
    ASSERT_EQ (a->item.get(), entry (3));
    EXPECT_EQ (controller->getAutofader().sweepTime.getValue(), 4000);

    // A hand unload of the playing deck stops; the other deck is left alone.
    a->unloadTrack (nullptr);
    EXPECT_FALSE (vmod::AutoPlayController::isActive());
    EXPECT_EQ (b->item.get(), entry (2));
    EXPECT_EQ (heard.lines[heard.lines.size() - 1], "idle");
    EXPECT_FALSE (has (entry (2), vmod::autoPlayingKind));
    EXPECT_TRUE (boxes.isEmpty()) << boxes.joinIntoString ("\n");
}

TEST_F (AutoPlayback, TheEntryAfterTheNextGetsOnlyTheAnalysisItLacks)
{
    fill (3);
    const std::uint8_t bytes[3] = { 10, 20, 30 };
    const std::uint8_t* const channels[5] = { bytes, bytes, bytes, bytes, bytes };
    const struct
    {
        bool peaks, grid;
        const char* kinds;
    } cases[] = { { true, false, "5" }, { false, true, "3" }, { true, true, nullptr } };

    for (const auto& c : cases)
    {
        auto* source = dynamic_cast<tracks_db::CollectionTrack*> (entry (2)->getSourceTrack());
        ASSERT_NE (source, nullptr);
        auto result = source->getAnalysisResult (false);
        ASSERT_NE (result, nullptr);
        result->assign (*core::Ref<tracks_db::AnalysisResult> (new tracks_db::AnalysisResult()), true);
        if (c.peaks)
            result->setPeaks (channels, 3, 5.0);
        if (c.grid)
            result->setBeatGrid (tracks::StraightBeatGrid (128.0, 0.0, 60000.0, 0.0));

        analyses.clear();
        controller->play (nullptr, 1);
        ASSERT_EQ (a->item.get(), entry (1));

        if (c.kinds == nullptr)
            EXPECT_TRUE (analyses.isEmpty()) << analyses.joinIntoString (", ");
        else
        {
            ASSERT_EQ (analyses.size(), 1) << c.peaks << c.grid;
            EXPECT_TRUE (analyses[0].startsWith (juce::String (c.kinds) + " ")) << analyses[0];
        }

        controller->stop();
        a->unloadTrack (nullptr);
    }
    EXPECT_TRUE (boxes.isEmpty()) << boxes.joinIntoString ("\n");
}

TEST_F (AutoPlayback, FailuresAreToldAndStopThePlayback)
{
    fill (3);

    // A missing start track.
    folder.file ("1.mp3").deleteFile();
    controller->play (entry (1), 1);
    EXPECT_EQ (boxes.joinIntoString ("|"), "Could not start Autoplay / The starting track could not be found.");
    EXPECT_FALSE (vmod::AutoPlayController::isActive());
    folder.file ("1.mp3").replaceWithText ("x");

    // A playing target deck under "Security Mode".
    a->item = track (4);
    a->playing = true;
    a->securityMode = true;
    controller->play (entry (1), 1);
    EXPECT_EQ (boxes[1], "Could not start Autoplay / To start autoplay first stop playback in targeted Player.");
    EXPECT_FALSE (vmod::AutoPlayController::isActive());
    a->item = nullptr;
    a->playing = false;
    a->securityMode = false;

    // A deck that stays under external control.
    a->external = 1;
    controller->play (entry (1), 1);
    EXPECT_EQ (a->getState(), vmod::Player::busyState);
    EXPECT_EQ (a->describeState (a->getState()), "Check your audio settings");
    EXPECT_EQ (a->loads, 1) << "never asked to load";
    a->external = 0;

    // Every following entry missing.
    controller->play (entry (1), 1);
    ASSERT_EQ (controller->getCurrentTrack(), entry (1));
    folder.file ("2.mp3").deleteFile();
    folder.file ("3.mp3").deleteFile();
    a->moveTo (58000.0);
    EXPECT_EQ (boxes[boxes.size() - 1], "Could not continue autoplay / All tracks are missing.");
    EXPECT_FALSE (has (entry (2), vmod::autoPlayingKind));
    EXPECT_EQ (b->item, nullptr);
    controller->stop();

    // Loads failing through a whole pass.
    folder.file ("2.mp3").replaceWithText ("x");
    folder.file ("3.mp3").replaceWithText ("x");
    controller->play (entry (1), 1);
    b->failLoads = true;
    a->moveTo (58000.0);
    EXPECT_EQ (boxes[boxes.size() - 1], "Could not continue autoplay / None of the remaining track can be loaded.");
    EXPECT_FALSE (vmod::AutoPlayController::isActive());
    EXPECT_EQ (b->loads, 2) << "entries 2 and 3 were tried";
}

TEST_F (AutoPlayback, EmptyingTheListStops)
{
    fill (2);
    controller->play (nullptr, 1);
    ASSERT_TRUE (vmod::AutoPlayController::isActive());
    for (int i = list->getSize() - 1; i >= 0; --i)
        list->removeAndNotify ({ core::Ref<stuff::Row> (list->getRow (i)), juce::Time::getCurrentTime() }, true);
    EXPECT_FALSE (vmod::AutoPlayController::isActive());
    EXPECT_EQ (heard.lines, juce::StringArray ({ "active", "idle" }));
}

TEST_F (AutoPlayback, StepsLoadOnlyTheLastCandidateASecondAfterTheLastStep)
{
    fill (5);
    controller->play (nullptr, 1);
    controller->next();
    controller->next();
    controller->next();
    EXPECT_EQ (controller->getQueuedTrack(), entry (4));
    EXPECT_TRUE (controller->isStepTimerRunning());
    EXPECT_EQ (b->loads, 0);
    EXPECT_EQ (valueOf (entry (4), vmod::autoPlayingKind), 2.0f);
    EXPECT_FALSE (has (entry (2), vmod::autoPlayingKind));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return b->loads > 0; }, 5000));
    EXPECT_EQ (b->loads, 1);
    EXPECT_EQ (b->item.get(), entry (4));
}

TEST_F (AutoPlayback, TheMixDurationFollowsItsSetting)
{
    constexpr int key = 0x7e00000e;
    settings::SettingsManager store;
    settings::SettingDescriptor descriptor (key);
    descriptor.declareSimple ("Auto Cross Fade Time", settings::PropertyValue (7));
    store.addDescriptor (descriptor);
    controller->setSettingsManager (&store);
    controller->setMixDurationSettingKey (key);

    EXPECT_EQ (controller->getMixDurationPort().getValue(), 7000);
    controller->setFadeTime (12.6);
    EXPECT_EQ (store.getProperty (key).getInt(), 12) << "whole seconds";
    store.setProperty (key, settings::PropertyValue (20));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return controller->getMixDurationPort().getValue() == 20000; }));
    EXPECT_EQ (controller->getFadeTime(), 20.0);
    store.setProperty (key, settings::PropertyValue (12));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return controller->getMixDurationPort().getValue() == 12000; }));

    controller->secondPlayer.setValue (nullptr);
    EXPECT_FALSE (controller->readyInput.getValue()) << "a player input is empty";
    controller->mixer.setValue (nullptr);
    EXPECT_EQ (mixer->getNumMixerListeners(), 0u);
    controller->setSettingsManager (nullptr);
}

TEST (AutoPlayInstance, NoInstanceAfterDeletionAndIsActiveAnswersFalse)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ASSERT_NE (vmod::AutoPlayController::getInstance(), nullptr);
    vmod::AutoPlayController::getInstance()->setActiveForTesting (true);
    EXPECT_TRUE (vmod::AutoPlayController::isActive());
    vmod::AutoPlayController::deleteInstance();
    EXPECT_EQ (vmod::AutoPlayController::getInstance(), nullptr);
    EXPECT_FALSE (vmod::AutoPlayController::isActive());
    vmod::AutoPlayController::resetInstanceForTesting(); // for the tests after this one
}

//==============================================================================
TEST (LibraryImportStandIns, CommandsRecordTheirArgumentsAndChoicesAreScripted)
{
    juce::ScopedJuceInitialiser_GUI gui;
    tracks::registerTrackSourceSchemes();
    tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
    tracks_db::registerCollectionModule();
    core::clearStandInCalls();
    const stuff::Uri root ("database-tracks:///"), lists ("database-tracks:///Playlists");

    std::vector<std::unique_ptr<lube::Command>> commands;
    commands.push_back (std::make_unique<tracks::ImportXmlCollectionCommand> (root, lists));
    commands.push_back (std::make_unique<tracks::ExportRkbXmlCommand> (root, lists, lists));
    for (auto& command : commands)
    {
        auto result = command->execute();
        auto* status = dynamic_cast<lube::Status*> (result.get());
        ASSERT_NE (status, nullptr) << command->getName();
        EXPECT_EQ (status->getCode(), 0);
        EXPECT_EQ (status->getMessage(), "OK");
    }
    const auto calls = core::getStandInCalls();
    ASSERT_EQ (calls.size(), 2);
    EXPECT_TRUE (calls[0].startsWith ("tracks::ImportXmlCollectionCommand database-tracks:"));

    EXPECT_EQ (tracks::RkbExportTutorialWindow::show (juce::File ("/tmp/c.zindodb")), 0);
    tracks::RkbExportTutorialWindow::setPresenter ([] (const juce::File&) { return 1; });
    EXPECT_EQ (tracks::RkbExportTutorialWindow::show (juce::File ("/tmp/c.zindodb")), 1);
    tracks::RkbExportTutorialWindow::setPresenter ({});

    juce::StringArray asked;
    vmod::setChoicePresenter ([&] (const juce::String& title) { asked.add (title); return asked.size(); });
    EXPECT_EQ (vmod::MigrationChoiceWindow::show(), vmod::MigrationChoiceWindow::migrateNow);
    EXPECT_EQ (vmod::OverwriteChoiceWindow::show(), vmod::OverwriteChoiceWindow::overwrite);
    vmod::setChoicePresenter ({});

    collection_files::TempFolder folder;
    EXPECT_EQ (vmod::migrateCollection (folder.file ("old.db"), folder.file ("new.zindodb")), nullptr) << "no migration by default";
    vmod::setMigrationFunction ([] (const juce::File&, const juce::File& target, bool) { return tracks_db::Collection::create (target); });
    auto migrated = vmod::migrateCollection (folder.file ("old.db"), folder.file ("new.zindodb"));
    EXPECT_NE (migrated, nullptr);
    EXPECT_TRUE (folder.file ("new.zindodb").existsAsFile());
    migrated = nullptr;
    vmod::setMigrationFunction ({});


    // The iTunes tree's node kinds and the library file setting.
    core::Ref<itracks::ITunesPlaylistModel> folderModel (new itracks::ITunesPlaylistModel());
    folderModel->name = "Folder";
    folderModel->folder = true;
    core::Ref<stuff::Node> node (new itracks::ITunesPlaylistFolderNode (nullptr, folderModel, nullptr));
    EXPECT_NE (dynamic_cast<itracks::ITunesNode*> (node.get()), nullptr);
    EXPECT_EQ (dynamic_cast<itracks::ITunesPlaylistNode*> (node.get()), nullptr);
    settings::SettingsManager store;
    itracks_settings::ItracksSettingsProvider provider;
    store.registerProvider (provider);
    ASSERT_TRUE (store.hasProperty (0x1000));
    EXPECT_EQ (store.getDescriptor (0x1000).getName(), "itunesLibraryFile");
    EXPECT_EQ (store.getProperty (0x1000).getString(), itracks_settings::ItracksSettingsProvider::getDefaultLibraryFile().getFullPathName());
}

} // namespace
