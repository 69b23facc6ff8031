#include "AutoPlayController.h"
#include "CollectionFixture.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlState.h"
#include "control/Modifiers.h"
#include "lube/types/IndexSelection.h"
#include "stuff/FilteredRows.h"
#include "tracks-db/AutoPlaylistContentEditor.h"
#include "tracks/Track.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::musicRow;
using Bar = tracks_db::AutoPlaylistContentEditor::ControlBar;
namespace ids = tracks::TrackPropertyIds;

// A collection of twelve tracks and its auto-play list, followed by the playback. The bar's
// buttons flash on their clicks through JUCE's timer thread: the GUI side is up for each suite.
class AutoPlay : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    AutoPlay()
    {
        juce::StringArray seed;
        for (int id = 1; id <= 12; ++id)
            seed.add (musicRow (id));
        open (seed);
        list = collection->getAutoPlayRows();
        EXPECT_NE (list, nullptr);
        playback.rowsInput.setValue (core::Ref<stuff::Rows> (list.get()));
    }

    void fill (int count)
    {
        for (int id = 1; id <= count; ++id)
            ASSERT_TRUE (insert (*list, track (id)));
    }

    juce::String positions() const
    {
        juce::StringArray out;
        for (int i = 0; i < list->getSize(); ++i)
            out.add (juce::String (list->getRow (i)->getValue (ids::trackNo).getInt32()));
        return out.joinIntoString (" ");
    }

    vmod::AutoPlayController playback;
    core::Ref<stuff::NodeRows> list;
};

TEST_F (AutoPlay, TheFadeTimeIsClampedAndOnlyAChangeCallsTheHook)
{
    EXPECT_EQ (playback.getFadeTime(), 7.0);
    EXPECT_EQ (playback.getFadeTimeMs(), 7000);

    const struct { double set, expected; } cases[] = { { -3.0, 0.0 }, { 120.0, 80.0 }, { 7.25, 7.25 }, { 80.5, 80.0 } };
    for (const auto& c : cases)
    {
        playback.setFadeTime (c.set);
        EXPECT_EQ (playback.getFadeTime(), c.expected) << c.set;
    }
    EXPECT_EQ (playback.log.joinIntoString (", "), "fade 0, fade 80, fade 7.25, fade 80") << "no call for the value it had";

    playback.setFadeTime (7.25);
    EXPECT_EQ (playback.getFadeTimeMs(), 7250);
    playback.setFadeTime (0.0125);
    EXPECT_EQ (playback.getFadeTimeMs(), 12) << "halves to even";
}

TEST_F (AutoPlay, TheTrackAtAPositionFollowsTheListsPositions)
{
    EXPECT_EQ (playback.getTrackAt (1), nullptr) << "an empty list";

    fill (3);
    const int order[] = { 3, 1, 2 };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (list->getRow (i)->setValue (ids::trackNo, lube::Value (order[i])));

    auto* first = playback.getTrackAt (1);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, list->getRow (1));
    EXPECT_EQ (playback.getTrackAt (3), list->getRow (0));
    EXPECT_EQ (playback.getTrackAt (0), nullptr);
    EXPECT_EQ (playback.getTrackAt (4), nullptr);
}

TEST_F (AutoPlay, ShufflingAFilteredViewShufflesTheListItself)
{
    fill (12);
    core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (core::Ref<stuff::Rows> (list.get())));
    lube::IndexSelection kept (lube::Index (12));
    kept.select (lube::Index (2));
    kept.select (lube::Index (5));
    view->getFilter().keepOnly (kept);
    playback.rowsInput.setValue (core::Ref<stuff::Rows> (view));

    playback.shuffle();

    juce::StringArray sorted;
    for (int i = 0; i < list->getSize(); ++i)
        sorted.add (juce::String (list->getRow (i)->getValue (ids::trackNo).getInt32()).paddedLeft ('0', 2));
    const auto shuffled = sorted.joinIntoString (" ");
    sorted.sort (false);
    EXPECT_EQ (sorted.joinIntoString (" "), "01 02 03 04 05 06 07 08 09 10 11 12") << "every position once";
    EXPECT_NE (shuffled, sorted.joinIntoString (" ")) << "all twelve rows took part";
}

//==============================================================================
// The bar's eight controls, performed through the control centre as a controller would.
class AutoPlayControls : public AutoPlay, private control::StateChangeListener
{
protected:
    AutoPlayControls()
    {
        EXPECT_TRUE (editor.canEdit (list->getNode()));
        editor.setBounds (0, 0, 900, 300);
        centre.setHead (&editor.getControlBar().getControlled());
        centre.registerControls (editor.getControlBar().getControlled());
        centre.addStateChangeListener (this);
        playback.addListener (&deckStarts);
    }

    ~AutoPlayControls() override
    {
        playback.removeListener (&deckStarts);
        centre.removeStateChangeListener (this);
    }

    Bar& bar() { return editor.getControlBar(); }

    // Selects the rows at the table's positions once the table shows the whole list.
    void selectInTable (std::initializer_list<int> positions)
    {
        auto& table = editor.getTable();
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return table.getTable() != nullptr && table.getTable()->getRowCount() == list->getSize(); }));
        lube::IndexSelection chosen (table.getTable()->getRowCount());
        for (auto position : positions)
            chosen.select (lube::Index (position));
        table.setSelection (chosen);
    }

    control::ControlAddress address (int number) const { return control::ControlAddress (4, 1, (std::uint8_t) number); }

    bool perform (int number, const control::ControlAction& action)
    {
        return centre.perform (control::ControlCommand (address (number), action), control::Modifiers());
    }
    bool setInteger (int number, int value)
    {
        return perform (number, control::ControlAction (control::ControlAction::setInteger, control::ControlValue::makeInteger (value)));
    }
    bool setLogic (int number, bool value)
    {
        return perform (number, control::ControlAction (control::ControlAction::setLogic, control::ControlValue::makeLogic (value)));
    }
    bool trigger (int number) { return perform (number, control::ControlAction::getTrigger()); }

    juce::String valueOf (int number)
    {
        control::ControlValue value;
        return centre.getValue (address (number), value) ? value.toString() : juce::String ("none");
    }

    void controlStateChanged (const control::ControlState& state) override
    {
        published.add (juce::String (state.getAddress().getControl()) + "=" + state.getValue().toString());
    }

    struct DeckStarts : tracks_db::AutoPlaylistControllerListener
    {
        void activeChanged (tracks_db::AutoPlaylistController*, bool running) override { runs.add (running ? "on" : "off"); }
        void syncRequested (tracks_db::AutoPlaylistController*, int deck) override { decks.add (juce::String (deck)); }
        juce::StringArray runs, decks;
    } deckStarts;

    control::ControlCenter centre;
    tracks_db::AutoPlaylistContentEditor editor { playback, 4, 1, "Tracks Rack", { 50, 51, 52, 53, 54, 55, 56, 57 } };
    juce::StringArray published;
};

TEST_F (AutoPlayControls, TheEightControlsAreNamedAndNumberedForTheTracksRack)
{
    const char* names[] = { "AutoplayStartStop", "AutoplayNext", "AutoplayPrevious", "AutoplayTargetPlayer",
                            "AutoplayFadeTime", "AutoplayRepeat", "AutoplayShuffle", "AutoplaySync" };
    for (int i = 0; i < 8; ++i)
    {
        control::ControlDescription description;
        ASSERT_TRUE (bar().getControlled().describe (address (50 + i), description)) << i;
        EXPECT_EQ (description.name, names[i]);
    }
    EXPECT_EQ (centre.getDisplayName (address (57)), "Autoplay In Sync");
}

TEST_F (AutoPlayControls, TheFadeTimeAndTargetPlayerControlsPublishWhatTheBarShows)
{
    ASSERT_TRUE (setInteger (54, 120));
    EXPECT_EQ (playback.getFadeTime(), 80.0);
    EXPECT_EQ (valueOf (54), control::ControlValue::makeInteger (80).toString());
    ASSERT_TRUE (setInteger (54, 7));
    EXPECT_EQ (valueOf (54), control::ControlValue::makeInteger (7).toString());

    playback.readyInput.setValue (true);

    // An even value turns the toggle on and reads back 0, an odd one off and reads back 1; only
    // a change is published.
    struct Case
    {
        int value;
        bool on;
        bool published;
    };

    for (const auto& c : { Case { 3, false, false }, Case { 0, true, true }, Case { 1, false, true }, Case { -2, true, true }, Case { 0, true, false } })
    {
        published.clear();
        ASSERT_TRUE (setInteger (53, c.value)) << c.value;
        EXPECT_EQ (bar().getTargetPlayerButton()->getToggleState(), c.on) << c.value;
        const auto shown = control::ControlValue::makeInteger (c.on ? 0 : 1).toString();
        EXPECT_EQ (valueOf (53), shown) << c.value;
        EXPECT_EQ (published, c.published ? juce::StringArray ({ "53=" + shown }) : juce::StringArray()) << c.value;
    }

    // The target player chooses the deck playback starts on.
    fill (2);
    selectInTable ({ 1 });
    ASSERT_TRUE (setLogic (50, true));
    EXPECT_EQ (playback.log.joinIntoString (", "), "fade 80, fade 7, start " + juce::String ((int) list->getRow (1)->getId().getValue()) + " on 2");
}

TEST_F (AutoPlayControls, StartStopAndTheTrackButtonsActOnlyWhileTheyMay)
{
    playback.readyInput.setValue (true);

    ASSERT_TRUE (setLogic (50, true));
    EXPECT_TRUE (playback.log.isEmpty()) << "an empty list keeps start/stop disabled";

    ASSERT_TRUE (trigger (51));
    ASSERT_TRUE (trigger (52));
    zindo::test::runMessageLoopFor (30);
    EXPECT_TRUE (playback.log.isEmpty()) << "stopped: previous and next are disabled";

    fill (3);
    EXPECT_TRUE (bar().getStartStopButton()->isEnabled());
    ASSERT_TRUE (setLogic (50, true));
    EXPECT_EQ (playback.log.joinIntoString (", "), "start none on 1");
    EXPECT_EQ (valueOf (50), control::ControlValue::makeLogic (true).toString());
    EXPECT_TRUE (published.contains ("50=" + control::ControlValue::makeLogic (true).toString()));
    EXPECT_FALSE (bar().getTargetPlayerButton()->isEnabled()) << "running";

    ASSERT_TRUE (trigger (51));
    ASSERT_TRUE (trigger (52));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return playback.log.size() == 3; }));
    EXPECT_EQ (playback.log.joinIntoString (", "), "start none on 1, next, previous") << "clicks arrive later";

    // A playback that is not ready keeps the track buttons disabled, running or not.
    playback.readyInput.setValue (false);
    EXPECT_FALSE (bar().getNextButton()->isEnabled());

    ASSERT_TRUE (setLogic (50, false));
    EXPECT_EQ (playback.log[3], "stop");
    EXPECT_EQ (bar().getStartStopButton()->getTooltip(), "Start Autoplay");
}

TEST_F (AutoPlayControls, RepeatAndSyncFollowTheirButtonsAndSyncedStartsNameTheDeck)
{
    ASSERT_TRUE (setLogic (55, false));
    EXPECT_TRUE (published.isEmpty()) << "the state it shows already: nothing is called";
    EXPECT_FALSE (playback.isRepeat());

    ASSERT_TRUE (setLogic (55, true));
    EXPECT_TRUE (playback.isRepeat());
    EXPECT_EQ (published, juce::StringArray ({ "55=" + control::ControlValue::makeLogic (true).toString() }));

    ASSERT_TRUE (setLogic (57, true));
    EXPECT_TRUE (playback.isSyncTransitions());
    EXPECT_EQ (valueOf (57), control::ControlValue::makeLogic (true).toString());

    fill (2);
    ASSERT_TRUE (setLogic (50, true));
    EXPECT_EQ (deckStarts.runs, juce::StringArray ("on"));
    EXPECT_EQ (deckStarts.decks, juce::StringArray ("1"));

    // The shuffle control clicks the shuffle button: the list gets a new order of the same positions.
    ASSERT_TRUE (trigger (56));
    zindo::test::runMessageLoopFor (30);
    EXPECT_TRUE (positions() == "1 2" || positions() == "2 1") << positions();
}

class AutoPlayBar : public zindo::test::GuiTest
{
};

TEST_F (AutoPlayBar, BeforeItsButtonsExistTheControlsDoNothing)
{
    vmod::AutoPlayController playback;
    {
        tracks_db::AutoPlaylistContentEditor editor (playback, 4, 1, "Tracks Rack", { 50, 51, 52, 53, 54, 55, 56, 57 });
        tracks_db::AutoPlaylistContentEditor::ControlBar bare (playback, editor, 4, 1, "Tracks Rack", { 50, 51, 52, 53, 54, 55, 56, 57 });
        bare.setFadeTime (20);
        bare.setRepeat (true);
        bare.setStartStop (true);
        bare.triggerShuffle();
        EXPECT_EQ (bare.getFadeTime(), 0);
        EXPECT_FALSE (bare.getRepeat());
        EXPECT_EQ (bare.getTargetPlayer(), 0);
        EXPECT_TRUE (playback.log.isEmpty());
        EXPECT_FALSE (playback.isRepeat());
    }
}

} // namespace
