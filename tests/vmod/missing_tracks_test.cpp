// The missing tracks resolver over a real collection file and real files: what it lists, its
// buttons, relocating one track and then the others of its folder, removing, and the window.

#include "tracks-db/CollectionFixture.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "lube/ViewableColumn.h"
#include "settings/SettingsManager.h"
#include "stuff/ColumnKinds.h"
#include "stuff/Questions.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks-db/missing/TrackRelocation.h"
#include "vmod/Alerts.h"
#include "vmod/ColumnLayouts.h"
#include "vmod/MissingTracksEditor.h"
#include "vmod/TrackStatusItems.h"

#include <gtest/gtest.h>

namespace
{

class MissingTracks : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    MissingTracks()
    {
        vmod::registerTrackStatusItems();
        vmod::setMessageBoxPresenter ([this] (const vmod::MessageBox& box) { messages.add (box.title + "|" + box.message); });
        stuff::setNoticeTeller ([this] (const stuff::Notice& notice) { messages.add (notice.title + "|" + notice.text); });
        stuff::setQuestionAsker ([this] (const stuff::Question& q)
        {
            questions.add (q.title + "|" + q.text);
            return answer;
        });
        tracks_db::setRelocationChooser ([this] (const juce::String&, const juce::File&, const juce::String&) { return chosen; });
    }

    ~MissingTracks() override
    {
        vmod::setMessageBoxPresenter ({});
        stuff::setNoticeTeller ({});
        stuff::setQuestionAsker ({});
        tracks_db::setRelocationChooser ({});
    }

    // Tracks 1 to n at old/<id>.mp3; those in present have their file.
    void seed (int count, std::initializer_list<int> present = {})
    {
        juce::StringArray rows;
        for (int id = 1; id <= count; ++id)
            rows.add ("INSERT INTO Music (id, fullpath, duration) VALUES (" + juce::String (id) + ", '"
                      + media ("old", id).getFullPathName() + "', 60.0)");
        for (int id : present)
            media ("old", id).replaceWithText ("x");
        open (rows);
        music = collection->getMusicRows();
        for (int i = 0; i < music->getSize(); ++i)
            tracks_db::checkTrackAvailability (*music->getRow (i));
    }

    juce::File media (const juce::String& sub, int id)
    {
        auto file = folder.file (sub + "/" + juce::String (id) + ".mp3");
        file.getParentDirectory().createDirectory();
        return file;
    }

    // Runs the steps once the window's modal loop runs, then answers what resolve gave.
    bool resolveWhile (std::function<void()> steps)
    {
        juce::MessageManager::callAsync ([this, steps]
        {
            if (editor.getWindow() != nullptr)
                steps();
            // A window the steps left open is closed, so that a failure never hangs the test.
            if (auto* window = editor.getWindow())
                window->closeButtonPressed();
        });
        return editor.show (core::Ref<stuff::Rows> (music.get()), core::Ref<stuff::Rows> (music.get()));
    }

    void select (std::initializer_list<int> positions)
    {
        lube::IndexSelection selection (lube::Index (editor.getNumListed()));
        for (int p : positions)
            selection.select (lube::Index (p));
        editor.getTableEditor().setSelection (selection);
        zindo::test::runMessageLoopFor (10);
    }

    juce::StringArray buttons()
    {
        auto& bar = editor.getToolbar();
        return { bar.relocateButton.isEnabled() ? "Relocate" : "-", bar.removeButton.isEnabled() ? "Remove" : "-" };
    }

    static const juce::String resolved;
    juce::StringArray messages, questions;
    int answer = 1;
    juce::File chosen;
    core::Ref<stuff::NodeRows> music;

    /** The program's view profiles in a store of the test's own, as at start-up. */
    struct Layouts
    {
        Layouts()
        {
            lube::ViewableColumnFactory::getInstance()->registerPrototype ("TableHeaderColumn", std::make_unique<stuff::TableHeaderColumn>());
            vmod::registerDefaultColumnLayouts (store);
        }
        ~Layouts() { vmod::unregisterDefaultColumnLayouts (store); }
        settings::SettingsManager store;
    } layouts;

    vmod::MissingTracksEditor editor;
};

const juce::String MissingTracks::resolved = "Missing Tracks Resolver|The missing tracks have been resolved.";

TEST_F (MissingTracks, NothingMissingIsResolvedAtOnce)
{
    seed (2, { 1, 2 });
    EXPECT_TRUE (editor.show (core::Ref<stuff::Rows> (music.get()), core::Ref<stuff::Rows> (music.get())));
    EXPECT_EQ (messages.joinIntoString ("/"), resolved);
    EXPECT_EQ (editor.getWindow(), nullptr);
}

TEST_F (MissingTracks, TheWindowListsTheMissingTracksItsButtonsFollowTheSelectionAndEscapeClosesIt)
{
    seed (4, { 2 });
    juce::StringArray seen;
    juce::Rectangle<int> bounds, table, relocate, remove;
    juce::Point<int> minimum;
    juce::Colour background;
    const bool result = resolveWhile ([&]
    {
        auto* window = editor.getWindow();
        bounds = window->getBounds();
        if (auto* limits = window->getConstrainer())
            minimum = { limits->getMinimumWidth(), limits->getMinimumHeight() };
        background = window->getBackgroundColour();
        table = editor.getTableEditor().getBounds();
        relocate = editor.getToolbar().relocateButton.getBounds();
        remove = editor.getToolbar().removeButton.getBounds();
        seen.add (juce::String (editor.getNumListed()));
        seen.add (buttons().joinIntoString (","));
        select ({ 1 });
        seen.add (buttons().joinIntoString (","));
        select ({ 0, 2 });
        seen.add (buttons().joinIntoString (","));
        select ({});
        seen.add (buttons().joinIntoString (","));
        window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    });

    EXPECT_FALSE (result) << "Escape";
    EXPECT_EQ (seen.joinIntoString (" "), "3 -,- Relocate,Remove -,Remove -,-");
    EXPECT_EQ (editor.getWindow(), nullptr);
    EXPECT_TRUE (messages.isEmpty());
    EXPECT_EQ (bounds.getPosition(), juce::Point<int> (200, 200));
    EXPECT_EQ (bounds.getWidth(), 800);
    EXPECT_EQ (bounds.getHeight(), 600);
    EXPECT_EQ (minimum, juce::Point<int> (300, 400)) << "the smallest width and height";
    EXPECT_EQ (background, juce::Colour (51, 51, 51));
    const auto content = editor.getBounds();
    EXPECT_EQ (table, juce::Rectangle<int> (0, 0, content.getWidth(), content.getHeight() - 32));
    EXPECT_EQ (relocate, juce::Rectangle<int> (content.getWidth() / 2 - 100, (32 - 25) / 2, 90, 25));
    EXPECT_EQ (remove, juce::Rectangle<int> (content.getWidth() / 2 + 10, (32 - 25) / 2, 90, 25));
}

TEST_F (MissingTracks, TheListShowsTheColumnsOfTheMissingProfileAndSortsByTheTitleClicked)
{
    seed (3);
    juce::StringArray titles, order;
    resolveWhile ([&]
    {
        // The column layout loads once the window shows.
        zindo::test::runMessageLoopFor (100);
        auto& header = editor.getTableEditor().getHeader();
        for (int i = 0; i < header.getNumColumns (true); ++i)
            titles.add (header.getColumnName (header.getColumnIdOfIndex (i, true)));
        header.setSortColumnId (static_cast<int> (tracks::TrackPropertyIds::fullpath.getValue()), false);
        zindo::test::runMessageLoopFor (50);
        for (int i = 0; i < editor.getNumListed(); ++i)
            order.add (juce::File (editor.getListedTrack (i)->getValue (tracks::TrackPropertyIds::fullpath).toString()).getFileName());
    });

    EXPECT_EQ (titles.joinIntoString ("|"), "|Title|Artist|Genre|BPM|Location|Duration");
    EXPECT_EQ (order.joinIntoString (" "), "3.mp3 2.mp3 1.mp3") << "sorted by the location, descending";
}

TEST_F (MissingTracks, ARelocationInAnotherFolderOffersTheOthersAndTheLastOneClosesTheWindow)
{
    seed (3);
    for (int id : { 1, 2 })
        media ("new", id).replaceWithText ("x");
    chosen = media ("new", 1);
    answer = 1;

    int listedAfter = -1;
    resolveWhile ([&]
    {
        select ({ 0 });
        editor.relocateSelected();
        listedAfter = editor.getNumListed();
        if (auto* window = editor.getWindow())
            window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    });

    ASSERT_EQ (questions.size(), 1);
    EXPECT_EQ (questions[0], "Missing Tracks Resolver|Would you like to attempt additional missing tracks relocations using this folder?\n\n'"
                                 + folder.file ("new").getFullPathName() + "'");
    ASSERT_GE (messages.size(), 1);
    EXPECT_EQ (messages[0], "Missing Tracks Resolver|One additional track was found.");
    EXPECT_EQ (listedAfter, 1) << "track 3 is still missing";
    EXPECT_EQ (track (2)->getValue (tracks::TrackPropertyIds::fullpath).toString(), media ("new", 2).getFullPathName());
    EXPECT_FALSE (tracks_db::isTrackMissing (track (1).get()));
}

TEST_F (MissingTracks, RelocatingTheLastTrackClosesWithTheMessageAndTheSameFolderAsksNothing)
{
    seed (2);
    chosen = folder.file ("old/other.mp3");
    chosen.replaceWithText ("x");

    bool stillOpen = false;
    const auto result = resolveWhile ([&]
    {
        select ({ 0 });
        editor.relocateSelected(); // the same folder: no question
        stillOpen = editor.getWindow() != nullptr;
        chosen = media ("elsewhere", 9);
        chosen.replaceWithText ("x");
        select ({ 0 });
        editor.relocateSelected(); // the last one: closed, no question
    });

    EXPECT_TRUE (stillOpen);
    EXPECT_TRUE (questions.isEmpty());
    EXPECT_EQ (messages.joinIntoString ("/"), resolved);
    EXPECT_EQ (editor.getWindow(), nullptr);
    EXPECT_FALSE (result) << "the loop ends with 0";
}

TEST_F (MissingTracks, DeleteAsksFirstWhileRemoveAndCtrlDeleteTakeTheTracksAtOnce)
{
    seed (4, { 4 });
    answer = 0;
    int listedAfterRefusal = -1, listedAfterCtrlDelete = -1;
    int questionsAfterCtrlDelete = -1;
    resolveWhile ([&]
    {
        select ({ 0 });
        editor.getTableEditor().keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
        listedAfterRefusal = editor.getNumListed();
        select ({ 0 });
        editor.getTableEditor().keyPressed (
            juce::KeyPress (juce::KeyPress::deleteKey, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), 0));
        zindo::test::runMessageLoopFor (20);
        listedAfterCtrlDelete = editor.getNumListed();
        questionsAfterCtrlDelete = questions.size();
        select ({ 0, 1 });
        editor.getToolbar().removeButton.triggerClick();
        zindo::test::runMessageLoopFor (50);
    });

    ASSERT_EQ (questions.size(), 1) << "Delete asks; Ctrl+Delete and the button do not";
    EXPECT_TRUE (questions[0].contains ("Are you sure you want to remove the selected tracks?"));
    EXPECT_EQ (listedAfterRefusal, 3) << "refused: the list stays";
    EXPECT_EQ (listedAfterCtrlDelete, 2) << "Ctrl+Delete removes at once";
    EXPECT_EQ (questionsAfterCtrlDelete, 1);
    EXPECT_EQ (messages.joinIntoString ("/"), resolved);
    EXPECT_EQ (sql ("SELECT id FROM Music"), juce::StringArray ({ "4" }));
    EXPECT_EQ (editor.getWindow(), nullptr);
}

} // namespace
