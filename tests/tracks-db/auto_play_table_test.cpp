// The auto-play list's table under its bar, over a real collection file: where start begins, and
// the track being played kept in view, sorted or not; the status marks registered as at start-up.
#include "AutoPlayController.h"
#include "CollectionFixture.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "lube/types/IndexSelection.h"
#include "lube/types/StringTypes.h"
#include "stuff/NodeRows.h"
#include "tracks-db/AutoPlaylistContentEditor.h"
#include "tracks/Track.h"
#include "vmod/TrackStatusItems.h"

#include <gtest/gtest.h>

namespace
{

using collection_files::musicRow;
namespace ids = tracks::TrackPropertyIds;

class AutoPlayTable : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    AutoPlayTable()
    {
        vmod::registerTrackStatusItems();
        juce::StringArray seed;
        for (int id = 1; id <= 12; ++id)
            seed.add (musicRow (id, "name", "'T" + juce::String (id).paddedLeft ('0', 2) + "'"));
        open (seed);
        list = collection->getAutoPlayRows();
        for (int id = 1; id <= 12; ++id)
            insert (*list, track (id));
        playback.rowsInput.setValue (core::Ref<stuff::Rows> (list.get()));
        playback.readyInput.setValue (true);

        EXPECT_TRUE (editor.canEdit (list->getNode()));
        editor.setBounds (0, 0, 900, 160);
        editor.addToDesktop (0);
        editor.setVisible (true);
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return table().getTable() != nullptr && table().getTable()->getRowCount() == 12; }));
    }

    ~AutoPlayTable() override
    {
        editor.removeFromDesktop();
        editor.detach();
    }

    stuff::TableEditor& table() { return editor.getTable(); }

    void select (std::initializer_list<int> positions)
    {
        lube::IndexSelection chosen (table().getTable()->getRowCount());
        for (auto position : positions)
            chosen.select (lube::Index (position));
        table().setSelection (chosen);
    }

    // Marks the list's entry at the position as the track automatic playback plays.
    void markPlaying (int position)
    {
        auto* entry = dynamic_cast<tracks::Track*> (list->getRow (position));
        ASSERT_NE (entry, nullptr);
        entry->setStatusValue (tracks_db::AutoPlaylistContentEditor::autoPlayingKind, 1.0f);
    }

    // Whether the table's visible area holds the whole row at the view position.
    bool shows (int viewRow)
    {
        const auto area = table().getViewport()->getViewArea();
        const int height = table().getRowHeight();
        return area.getY() <= viewRow * height && area.getBottom() >= (viewRow + 1) * height;
    }

    juce::String idAt (int position) { return juce::String ((int) list->getRow (position)->getId().getValue()); }

    vmod::AutoPlayController playback;
    core::Ref<stuff::NodeRows> list;
    tracks_db::AutoPlaylistContentEditor editor { playback, 4, 1, "Tracks Rack", { 50, 51, 52, 53, 54, 55, 56, 57 } };
};

TEST_F (AutoPlayTable, StartBeginsAtTheFirstSelectedRowOrLetsTheControllerChoose)
{
    auto* startStop = editor.getControlBar().getStartStopButton();
    ASSERT_TRUE (startStop->isEnabled());

    select ({ 5, 3 });
    editor.getControlBar().setStartStop (true);
    editor.getControlBar().setStartStop (false);

    select ({});
    editor.getControlBar().setStartStop (true);
    EXPECT_EQ (playback.log, (juce::StringArray { "start " + idAt (3) + " on 1", "stop", "start none on 1" }));
}

TEST_F (AutoPlayTable, TheTrackBeingPlayedComesIntoViewSortedOrNot)
{
    auto& bar = editor.getControlBar();

    // Started at the ninth row, then moved on by the controller's next.
    select ({ 8 });
    bar.setStartStop (true);
    table().getViewport()->setViewPosition (0, 0);
    ASSERT_FALSE (shows (9));
    bar.getNextButton()->triggerClick();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return playback.log.contains ("next"); }));
    EXPECT_EQ (playback.marked.get(), list->getRow (9));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return shows (9); }));
    bar.setStartStop (false);

    // Sorted by title, last first: the list's entry at a position is the table's row 11 - position.
    table().getHeader().addColumn ("Title", (int) ids::name.getValue(), 120);
    table().getHeader().setSortColumnId ((int) ids::name.getValue(), false);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return table().getRows() != nullptr && table().getRows()->getRow (11) != nullptr
                                                                && table().getRows()->getRow (11)->getId() == list->getRow (0)->getId(); }));
    select ({ 10 });
    bar.setStartStop (true);
    EXPECT_EQ (playback.marked.get(), list->getRow (1)) << "the selected row's entry";
    table().getViewport()->setViewPosition (0, 0);
    ASSERT_FALSE (shows (9));
    playback.log.clear();
    bar.getNextButton()->triggerClick();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return playback.log.contains ("next"); }));
    EXPECT_EQ (playback.marked.get(), list->getRow (2)) << "the list's next entry";
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return shows (9); }));
    bar.setStartStop (false);

    // A new title of the sorted column sorts again: "A..." goes to the end, last first.
    ASSERT_TRUE (track (12)->setValue (ids::name, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, juce::String ("A12"))));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return table().getRows()->getRow (11)->getId() == list->getRow (11)->getId(); }))
        << "the renamed entry is the table's last row";
}


TEST_F (AutoPlayTable, AControllerStartsThePlaybackOfAListNeverShown)
{
    tracks_db::AutoPlaylistContentEditor unshown (playback, 4, 1, "Tracks Rack", { 50, 51, 52, 53, 54, 55, 56, 57 });
    unshown.getControlBar().setStartStop (true);
    EXPECT_EQ (playback.log, juce::StringArray ("start none on 1")) << "the playback's list has twelve tracks";

    playback.log.clear();
    playback.stop();
    playback.log.clear();
    playback.rowsInput.setValue (nullptr);
    unshown.getControlBar().setStartStop (true);
    EXPECT_TRUE (playback.log.isEmpty()) << "nothing to play";
}

} // namespace
