// The import of a Traktor collection into a real collection file, with its progress window on
// the test's display: the duplicate question with "Don't ask me again.", the tags it copies or
// skips, the folder question's Add and Cancel, the cue points the new tracks take, a stop while
// the question shows, a collection file that takes no more, an exception that ends the import,
// and the round trip of a collection through its rekordbox export into a fresh collection.
#include "CollectionFiles.h"

#include "support/GuiTest.h"

#include "lube/IdRegistry.h"
#include "lube/types/StringTypes.h"
#include "stuff/NodeCommands.h"
#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsWork.h"
#include "stuff/SelectionAnnouncements.h"
#include "task/TaskManager.h"
#include "stuff/Row.h"
#include "stuff/RowsListener.h"
#include "tracks-db/AnalysisDocument.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionNodes.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks/BeatGridBase.h"
#include "tracks-db/RekordboxExports.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/CueLoops.h"
#include "tracks/LibraryCommands.h"
#include "tracks/xmltracks/LibraryImport.h"
#include "tracks/xmltracks/LibraryReadingPause.h"
#include "vice/ViceThreadWithProgressWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <set>
#include <stdexcept>

namespace
{
using collection_files::queryFile;
using collection_files::TempFolder;
namespace ids = tracks::TrackPropertyIds;

class LibraryImport : public zindo::test::GuiTest
{
protected:
    LibraryImport()
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        tracks::LibraryReadingPause::setMilliseconds (0);
        stuff::setNoticeTeller ([this] (const stuff::Notice& notice) { notices.add (notice.text); });
        stuff::setWorkTaskManager (&jobs);
        stuff::setQuestionAsker ([this] (const stuff::Question& question)
        {
            suspendedWhenAsked.add (jobs.isSuspended() ? "suspended" : "running");
            questions.add (question.title + "|" + question.text + "|" + question.buttons.joinIntoString ("/") + "|" + question.toggle);
            if (question.buttons.size() >= 3)
                return folderAnswer;
            question.toggled = tick;
            return loadTags ? 1 : 0;
        });

        const auto dir = temp.folder.getFullPathName().replace ("/", "/:") + "/:";
        juce::String entries;
        for (const auto* name : { "one", "two", "three" })
        {
            temp.file (juce::String (name) + ".mp3").replaceWithText ("x");
            entries << "<ENTRY TITLE=\"Imported " << name << "\" ARTIST=\"DJ\"><LOCATION DIR=\"" << dir << "\" FILE=\"" << name
                    << ".mp3\" VOLUME=\"disk\"></LOCATION><INFO PLAYTIME=\"200\"></INFO><TEMPO BPM=\"120\"></TEMPO>"
                       "<CUE_V2 TYPE=\"4\" START=\"100\"></CUE_V2><CUE_V2 TYPE=\"0\" START=\"1500\"></CUE_V2>"
                       "<CUE_V2 TYPE=\"5\" START=\"4000\" LEN=\"2000\"></CUE_V2></ENTRY>";
        }
        library.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NML VERSION=\"19\"><HEAD COMPANY=\"x\" PROGRAM=\"Traktor\"></HEAD>"
                                 "<COLLECTION ENTRIES=\"3\">" + entries + "</COLLECTION><PLAYLISTS><NODE TYPE=\"FOLDER\" NAME=\"$ROOT\">"
                                 "<SUBNODES COUNT=\"1\"><NODE TYPE=\"PLAYLIST\" NAME=\"Set\"><PLAYLIST ENTRIES=\"1\"><ENTRY>"
                                 "<PRIMARYKEY TYPE=\"TRACK\" KEY=\"disk" + dir + "two.mp3\"></PRIMARYKEY></ENTRY></PLAYLIST></NODE>"
                                 "</SUBNODES></NODE></PLAYLISTS></NML>\n");
        collection = tracks_db::Collection::create (temp.file ("c.zindodb"));
        // Analyses (the imported grids) are kept in the test's folder.
        temp.file ("analyses").createDirectory();
        if (auto* tracks = tracks_db::Collection::asCollectionTracks (collection->getMusicRows()))
            tracks->setPeakFilesDirectory (temp.file ("analyses"));
    }

    ~LibraryImport() override
    {
        collection = nullptr;
        stuff::setWorkTaskManager (nullptr);
        stuff::setQuestionAsker ({});
        stuff::setNoticeTeller ({});
        tracks::LibraryReadingPause::setMilliseconds (1);
    }

    tracks::LibraryImportOutcome import() { return tracks::importXmlLibrary (library, collection->getRootUri(), collection->getPlaylistsUri()); }

    juce::StringArray titles() const
    {
        juce::StringArray names;
        auto music = collection->getMusicRows();
        for (int i = 0; i < music->getSize(); ++i)
            names.add (music->getRow (i)->getValue (ids::name).toString());
        names.sort (false);
        return names;
    }

    void renameAll (const juce::String& prefix)
    {
        auto music = collection->getMusicRows();
        for (int i = 0; i < music->getSize(); ++i)
            music->getRow (i)->setValue (ids::name, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, prefix + juce::String (i)));
    }

    TempFolder temp;
    juce::File library = temp.file ("collection.nml");
    core::Ref<tracks_db::Collection> collection;
    task::TaskManager jobs { 1 };
    juce::StringArray notices, questions, suspendedWhenAsked;
    int folderAnswer = 2;
    bool loadTags = false, tick = true;
};
} // namespace

TEST_F (LibraryImport, NewTracksArriveWithCuePointsAndTheFolderWithItsPlaylist)
{
    // The views of the collection hear of the new tracks, to select them.
    struct AddedListener : stuff::RowsListener
    {
        void rowsChanged (stuff::Rows*) override {}
        void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override {}
        void rowsAdded (stuff::Rows*, const lube::IdSelection& added) override { announced += added.size(); }
        int announced = 0;
    } listener;
    collection->getMusicRows()->addListener (&listener);
    struct ChosenListener : stuff::SelectionAnnouncements::Listener
    {
        void selectionAnnounced (stuff::NodeRows& rows, const lube::IdSelection& chosen) override
        {
            announcedFor = &rows;
            ids = chosen;
        }
        stuff::NodeRows* announcedFor = nullptr;
        lube::IdSelection ids;
    } chosen;
    stuff::SelectionAnnouncements::addListener (&chosen);

    // "one.mp3" has an analysis already (its gain, from an earlier collection): it keeps it and
    // takes the grid beside it; the others get their first.
    const auto analyses = temp.file ("analyses");
    {
        tracks_db::AnalysisResult gain;
        gain.setGainDb (-4.5f);
        tracks_db::AnalysisDocument (tracks_db::analysisFileFor (analyses, temp.file ("one.mp3").getFullPathName()),
                                     temp.file ("one.mp3").getFullPathName())
            .setResult (gain, false);
    }

    const auto outcome = import();
    collection->getMusicRows()->removeListener (&listener);
    stuff::SelectionAnnouncements::removeListener (&chosen);
    EXPECT_EQ (listener.announced, 3);
    EXPECT_EQ (chosen.announcedFor, collection->getMusicRows().get());
    EXPECT_EQ (chosen.ids.size(), 3);
    EXPECT_EQ (outcome.kind, tracks::LibraryImportOutcome::imported);
    EXPECT_EQ (outcome.counts.added, 3);
    EXPECT_TRUE (questions.isEmpty()) << questions.joinIntoString ("\n");
    EXPECT_EQ (titles(), juce::StringArray ({ "Imported one", "Imported three", "Imported two" }));

    auto music = collection->getMusicRows();
    auto* track = dynamic_cast<tracks::Track*> (music->getRow (0));
    ASSERT_NE (track, nullptr);
    const auto cues = track->getCueLoops();
    ASSERT_NE (cues, nullptr);
    tracks::CueLoops::Entry marker, cue, loop;
    ASSERT_TRUE (cues->get (9, marker));
    ASSERT_TRUE (cues->get (10, cue));
    ASSERT_TRUE (cues->get (11, loop));
    EXPECT_EQ (marker.inMs, 100.0);
    EXPECT_EQ (cue.inMs, 1500.0);
    EXPECT_EQ (loop.inMs, 4000.0);
    EXPECT_EQ (loop.outMs, 6000.0);

    // The grid goes into the track's analysis.
    auto* collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (track);
    ASSERT_NE (collectionTrack, nullptr);
    const auto grid = collectionTrack->getBeatGrid (true);
    ASSERT_NE (grid, nullptr);
    EXPECT_NEAR (grid->getBpm (1000.0), 120.0, 1.0e-9);
    EXPECT_NEAR (grid->getFirstBeat (0.0), 100.0, 1.0e-6);
    for (int i = 0; i < music->getSize(); ++i)
    {
        auto* each = dynamic_cast<tracks_db::CollectionTrack*> (music->getRow (i));
        ASSERT_NE (each, nullptr);
        const auto path = each->getValue (ids::fullpath).toString();
        SCOPED_TRACE (path.toStdString());
        EXPECT_TRUE (each->getAnalysisFile().existsAsFile());
        const auto analysis = each->getAnalysisResult (true);
        EXPECT_TRUE (analysis->hasBeatGrid());
        EXPECT_EQ (analysis->hasGain(), path.endsWith ("one.mp3"));
        if (analysis->hasGain())
            EXPECT_FLOAT_EQ (analysis->getGainDb(), -4.5f);
    }
    EXPECT_TRUE (analyses.findChildFiles (juce::File::findFiles, false, ".*").isEmpty()) << "a temporary file is left";

    const auto playlists = queryFile (temp.file ("c.zindodb"), "SELECT name FROM Playlists ORDER BY id");
    EXPECT_TRUE (playlists.contains ("import-Traktor")) << playlists.joinIntoString (",");
    EXPECT_TRUE (playlists.contains ("Set"));
}

TEST_F (LibraryImport, TheDuplicateQuestionWithItsTickBoxCopiesOrSkipsTheTags)
{
    ASSERT_EQ (import().counts.added, 3);

    for (const bool yes : { false, true })
    {
        SCOPED_TRACE (yes ? "Yes" : "No");
        questions.clear();
        renameAll ("Edited ");
        loadTags = yes;
        const auto outcome = import();
        EXPECT_EQ (outcome.counts.added, 0);
        EXPECT_EQ (outcome.counts.held, 3);
        EXPECT_EQ (outcome.counts.tagsLoaded, yes ? 3 : 0);

        // The folder question, then one duplicate question: the tick keeps the answer.
        ASSERT_EQ (questions.size(), 2) << questions.joinIntoString ("\n");
        EXPECT_EQ (questions[0], "Import Third Party Database|Do you want to replace this folder or to add a new one?|Replace/Add/Cancel|");
        EXPECT_TRUE (questions[1].endsWith ("|This track already exists in current collection.\n Do you want to load tags from the imported Library?"
                                            "|Yes/No|Don't ask me again."))
            << questions[1];
        EXPECT_TRUE (questions[1].startsWith ("one.mp3|") || questions[1].startsWith ("two.mp3|") || questions[1].startsWith ("three.mp3|"));
        EXPECT_EQ (titles()[0].startsWith ("Imported"), yes);
    }

    // Without the tick, every duplicate asks.
    questions.clear();
    suspendedWhenAsked.clear();
    tick = false;
    import();
    EXPECT_EQ (questions.size(), 4);

    // The jobs are held still while tracks are imported (not yet at the folder question), and
    // run again afterwards.
    EXPECT_EQ (suspendedWhenAsked, juce::StringArray ({ "running", "suspended", "suspended", "suspended" }));
    EXPECT_FALSE (jobs.isSuspended());
}

TEST_F (LibraryImport, AddMakesANewFolderAndCancelImportsNothing)
{
    import();
    const auto count = collection->getMusicRows()->getSize();

    folderAnswer = 0;
    EXPECT_EQ (import().kind, tracks::LibraryImportOutcome::cancelled);
    EXPECT_FALSE (jobs.isSuspended());
    folderAnswer = 2;
    EXPECT_EQ (import().kind, tracks::LibraryImportOutcome::imported);
    EXPECT_EQ (collection->getMusicRows()->getSize(), count);

    const auto playlists = queryFile (temp.file ("c.zindodb"), "SELECT name FROM Playlists WHERE name LIKE 'import-Traktor%' ORDER BY id");
    EXPECT_EQ (playlists, juce::StringArray ({ "import-Traktor", "import-Traktor (1)" }));
}

TEST_F (LibraryImport, AFileThatCannotBeReadImportsNothingAndMakesNoFolder)
{
    const auto text = library.loadFileAsString();
    library.replaceWithText (text.substring (0, text.indexOf ("<TEMPO")));
    const auto outcome = import();
    EXPECT_EQ (outcome.kind, tracks::LibraryImportOutcome::unreadable);
    EXPECT_FALSE (jobs.isSuspended());
    EXPECT_TRUE (outcome.failure.contains ("collection.nml:")) << outcome.failure;
    ASSERT_EQ (notices.size(), 1);
    EXPECT_TRUE (notices[0].contains ("line")) << notices[0];
    EXPECT_EQ (collection->getMusicRows()->getSize(), 0);
    EXPECT_TRUE (queryFile (temp.file ("c.zindodb"), "SELECT name FROM Playlists WHERE name LIKE 'import%'").isEmpty());

    notices.clear();
    library.replaceWithText ("<?xml version=\"1.0\"?><plist/>");
    EXPECT_EQ (import().kind, tracks::LibraryImportOutcome::unidentified);
    EXPECT_EQ (notices, juce::StringArray ("The collection file could not be identified"));
}

TEST_F (LibraryImport, AStopWhileTheDuplicateQuestionShowsClosesItAndEndsTheImportAtOnce)
{
    ASSERT_EQ (import().counts.added, 3);
    renameAll ("Edited ");

    // The duplicate question stands open as a modal component of its own until something closes
    // it; meanwhile the user stops the import from its window.
    bool closedByTheStop = false;
    double closedAfterMs = -1.0;
    stuff::setQuestionAsker ([&] (const stuff::Question& question)
    {
        if (question.buttons.size() >= 3)
            return 2;

        juce::Component standIn;
        standIn.enterModalState (false);
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* window = dynamic_cast<vice::ViceThreadWithProgressWindow::ProgressWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (auto* cancel = window->getButton (0))
                    cancel->triggerClick();

        const auto asked = juce::Time::getMillisecondCounterHiRes();
        while (standIn.isCurrentlyModal (false) && juce::Time::getMillisecondCounterHiRes() - asked < 10000.0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        closedByTheStop = ! standIn.isCurrentlyModal (false);
        closedAfterMs = juce::Time::getMillisecondCounterHiRes() - asked;
        if (! closedByTheStop)
            standIn.exitModalState (0);

        // An answer that comes with the stop loads nothing.
        question.toggled = true;
        return 1;
    });

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto outcome = import();
    const auto tookMs = juce::Time::getMillisecondCounterHiRes() - started;

    EXPECT_TRUE (closedByTheStop);
    // Left open by the stop, the question would stand for the whole 10 s above; the close is one
    // posted message, which a loaded machine's scheduling delays a few hundred ms at most.
    EXPECT_LT (closedAfterMs, 3000.0);
    EXPECT_LT (tookMs, 5000.0);
    EXPECT_EQ (outcome.kind, tracks::LibraryImportOutcome::cancelled);
    EXPECT_EQ (outcome.counts.held, 1);
    EXPECT_EQ (outcome.counts.tagsLoaded, 0);
    EXPECT_TRUE (titles()[0].startsWith ("Edited")) << titles().joinIntoString (",");
    EXPECT_FALSE (jobs.isSuspended());
}

TEST_F (LibraryImport, CancelHalfwayEndsWithinASecondAndLeavesTheCollectionAsItWas)
{
    ASSERT_EQ (import().counts.added, 3);
    const auto before = titles();

    // A library of 3000 new tracks; Cancel is clicked once the collection has taken some.
    const auto dir = temp.folder.getFullPathName().replace ("/", "/:") + "/:";
    juce::String entries;
    for (int i = 0; i < 3000; ++i)
        entries << "<ENTRY TITLE=\"Many " << i << "\"><LOCATION DIR=\"" << dir << "\" FILE=\"many" << i
                << ".mp3\" VOLUME=\"disk\"></LOCATION><INFO PLAYTIME=\"200\"></INFO><TEMPO BPM=\"120\"></TEMPO>"
                   "<CUE_V2 TYPE=\"4\" START=\"100\"></CUE_V2></ENTRY>";
    library.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NML VERSION=\"19\"><HEAD COMPANY=\"x\" PROGRAM=\"Traktor\"></HEAD>"
                             "<COLLECTION ENTRIES=\"3000\">" + entries + "</COLLECTION><PLAYLISTS><NODE TYPE=\"FOLDER\" NAME=\"$ROOT\">"
                             "<SUBNODES COUNT=\"1\"><NODE TYPE=\"PLAYLIST\" NAME=\"Many\"><PLAYLIST ENTRIES=\"1\"><ENTRY>"
                             "<PRIMARYKEY TYPE=\"TRACK\" KEY=\"disk" + dir + "many1.mp3\"></PRIMARYKEY></ENTRY></PLAYLIST></NODE>"
                             "</SUBNODES></NODE></PLAYLISTS></NML>\n");

    auto music = collection->getMusicRows();
    double clickedAt = -1.0;
    int sizeAtClick = 0;
    std::function<void()> watch;
    watch = [&]
    {
        if (clickedAt < 0.0 && music->getSize() > static_cast<int> (before.size()) + 100)
            for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
                if (auto* window = dynamic_cast<vice::ViceThreadWithProgressWindow::ProgressWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                    if (auto* cancel = window->getButton (0); cancel != nullptr && window->getName() == "Importing Library")
                    {
                        sizeAtClick = music->getSize();
                        clickedAt = juce::Time::getMillisecondCounterHiRes();
                        cancel->triggerClick();
                        return;
                    }
        if (clickedAt < 0.0)
            juce::Timer::callAfterDelay (2, watch);
    };
    juce::Timer::callAfterDelay (2, watch);

    const auto outcome = import();
    const auto endedAfterMs = juce::Time::getMillisecondCounterHiRes() - clickedAt;

    ASSERT_GE (clickedAt, 0.0) << "the import ended before Cancel could be clicked";
    EXPECT_LT (sizeAtClick, 3003) << "Cancel came after the last track";
    EXPECT_LT (endedAfterMs, 1000.0);
    std::cout << "Cancel with " << sizeAtClick - before.size() << " tracks in: the import ended " << endedAfterMs << " ms after the click" << std::endl;
    EXPECT_EQ (outcome.kind, tracks::LibraryImportOutcome::cancelled);
    EXPECT_EQ (outcome.counts.added, 0);
    EXPECT_EQ (titles(), before);
    EXPECT_EQ (queryFile (temp.file ("c.zindodb"), "SELECT count(*) FROM Music"), juce::StringArray (juce::String (before.size())));
    EXPECT_EQ (queryFile (temp.file ("c.zindodb"), "SELECT count(*) FROM Playlists WHERE name = 'Many'"), juce::StringArray ("0"));
    EXPECT_FALSE (jobs.isSuspended());
}

TEST_F (LibraryImport, ACollectionFileThatTakesNoMoreEndsTheImportWithHowManyTracksWereImported)
{
    // A library of sixty tracks with long texts, and a collection file that may grow no
    // further: its free room takes a few of them.
    const auto dir = temp.folder.getFullPathName().replace ("/", "/:") + "/:";
    juce::String entries;
    for (int i = 0; i < 60; ++i)
        entries << "<ENTRY TITLE=\"" << juce::String::repeatedString ("long title ", 30) << i << "\" COMMENT=\""
                << juce::String::repeatedString ("a comment ", 40) << "\"><LOCATION DIR=\"" << dir << "\" FILE=\"track" << i
                << ".mp3\" VOLUME=\"disk\"></LOCATION></ENTRY>";
    library.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NML VERSION=\"19\"><HEAD COMPANY=\"x\" PROGRAM=\"Traktor\"></HEAD>"
                             "<COLLECTION ENTRIES=\"60\">" + entries + "</COLLECTION><PLAYLISTS><NODE TYPE=\"FOLDER\" NAME=\"$ROOT\">"
                             "<SUBNODES COUNT=\"1\"><NODE TYPE=\"PLAYLIST\" NAME=\"Set\"><PLAYLIST ENTRIES=\"0\"></PLAYLIST></NODE>"
                             "</SUBNODES></NODE></PLAYLISTS></NML>\n");

    auto* root = dynamic_cast<tracks_db::CollectionNode*> (collection->getRootNode().get());
    ASSERT_NE (root, nullptr);
    auto& database = root->getDatabase();
    const auto pages = collection_files::query (database, "PRAGMA page_count")[0];
    ASSERT_EQ (collection_files::query (database, "PRAGMA max_page_count = " + pages)[0], pages);

    const auto outcome = import();
    const auto held = collection->getMusicRows()->getSize();
    collection_files::query (database, "PRAGMA max_page_count = 1000000");

    EXPECT_EQ (outcome.kind, tracks::LibraryImportOutcome::cutShort);
    EXPECT_LT (held, 60);
    EXPECT_EQ (outcome.counts.added, held);
    const auto told = notices.joinIntoString ("\n");
    EXPECT_TRUE (told.contains ("Only " + juce::String (held) + " of the library's 60 tracks were imported")) << told;
    EXPECT_TRUE (outcome.failure.contains ("not imported")) << outcome.failure;
    EXPECT_FALSE (jobs.isSuspended());

    // The file is whole and holds what memory holds; no playlist was made.
    EXPECT_EQ (queryFile (temp.file ("c.zindodb"), "PRAGMA integrity_check"), juce::StringArray ("ok"));
    EXPECT_EQ (queryFile (temp.file ("c.zindodb"), "SELECT count(*) FROM Music"), juce::StringArray (juce::String (held)));
    EXPECT_TRUE (queryFile (temp.file ("c.zindodb"), "SELECT name FROM Playlists WHERE name LIKE 'import%'").isEmpty());
}

TEST_F (LibraryImport, AnExceptionWhileATrackIsImportedEndsTheImportWithTheJobsRunningAndTheTracksBeforeItKept)
{
    // The second track's grid cannot be stored: whatever throws there, on the import's thread's
    // call onto the message thread, ends the import without leaving the thread waiting.
    int grids = 0;
    tracks::setImportedGridWriter ([&grids] (stuff::Row&, const tracks::BeatGridBase&)
    {
        if (++grids == 2)
            throw std::runtime_error ("the analysis could not be written");
    });

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto outcome = import();
    const auto tookMs = juce::Time::getMillisecondCounterHiRes() - started;
    tracks_db::registerRekordboxExports();

    EXPECT_EQ (outcome.kind, tracks::LibraryImportOutcome::failed);
    EXPECT_LT (tookMs, 5000.0);
    EXPECT_FALSE (jobs.isSuspended());
    EXPECT_EQ (outcome.counts.added, 2);
    EXPECT_EQ (notices.size(), 1) << notices.joinIntoString ("\n");
    EXPECT_TRUE (outcome.failure.contains ("after 2 of the library's 3 tracks (the analysis could not be written)")) << outcome.failure;
    EXPECT_EQ (notices[0], outcome.failure);

    // The run in progress was committed; nothing after the failed track and no playlist was made.
    EXPECT_EQ (collection->getMusicRows()->getSize(), 2);
    EXPECT_EQ (queryFile (temp.file ("c.zindodb"), "PRAGMA integrity_check"), juce::StringArray ("ok"));
    EXPECT_EQ (queryFile (temp.file ("c.zindodb"), "SELECT count(*) FROM Music"), juce::StringArray ("2"));
    EXPECT_TRUE (queryFile (temp.file ("c.zindodb"), "SELECT name FROM Playlists WHERE name LIKE 'import%'").isEmpty());

    // The next import takes the rest.
    notices.clear();
    EXPECT_EQ (import().counts.added, 1);
    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("\n");
}

namespace
{
/** The tree below the node, depth first: one line per folder ("name/") and playlist ("name:"
    with its entries' titles in order), indented by depth. With exportOrder, siblings are listed
    as the rekordbox export writes them: the folders first, then the playlists, each sorted by
    name without regard to case. listsOnly takes every child as a playlist (a smart list). */
void describeTree (stuff::Node& node, juce::StringArray& lines, int depth, bool exportOrder, bool listsOnly = false)
{
    node.loadChildren();
    std::vector<core::Ref<stuff::Node>> children;
    for (int i = 0; i < node.getNumChildren(); ++i)
        if (auto child = node.getChildAt (i))
            children.push_back (child);
    const auto isFolder = [listsOnly] (const core::Ref<stuff::Node>& n) { return ! listsOnly && n->canHaveChildren(); };
    if (exportOrder)
        std::stable_sort (children.begin(), children.end(), [&] (const auto& a, const auto& b)
        {
            if (isFolder (a) != isFolder (b))
                return isFolder (a);
            return a->getName().compareIgnoreCase (b->getName()) < 0;
        });

    const auto indent = juce::String::repeatedString ("  ", depth);
    for (const auto& child : children)
    {
        if (isFolder (child))
        {
            lines.add (indent + child->getName() + "/");
            describeTree (*child, lines, depth + 1, exportOrder);
            continue;
        }
        juce::StringArray entries;
        if (const auto rows = child->getRows())
            for (int r = 0; r < rows->getSize(); ++r)
                entries.add (rows->getRow (r)->getValue (ids::name).toString());
        lines.add (indent + child->getName() + ": " + entries.joinIntoString (","));
    }
}

/** A collection track's values that travel through a rekordbox file, its grid and its cue
    points and loops (their places, as a set: the export writes the first three twice). */
juce::String describeTrack (stuff::Row& row)
{
    juce::String text;
    for (const auto property : { ids::fullpath, ids::name, ids::artist, ids::album, ids::genre, ids::comments, ids::year,
                                 ids::rating, ids::bpm, ids::track, ids::key, ids::label, ids::remixedBy, ids::mixName })
        text << row.getValue (property).toString() << "|";

    if (auto* track = dynamic_cast<tracks_db::CollectionTrack*> (&row))
    {
        if (const auto grid = track->getBeatGrid (true); grid != nullptr && ! grid->isEmpty())
            text << "grid " << juce::String (grid->getBpm (1000.0), 4) << " from " << juce::String (grid->getFirstBeat (0.0), 3)
                 << " downbeat " << juce::String (grid->getMasterDownBeatPosition (0.0), 3) << "|";
        std::set<std::pair<double, double>> places;
        if (const auto cues = track->getCueLoops())
            for (int index = 0; index < tracks::CueLoops::maxPoints; ++index)
                if (tracks::CueLoops::Entry entry; cues->get (index, entry))
                    places.insert ({ entry.inMs, entry.outMs });
        for (const auto& [in, out] : places)
            text << juce::String (in, 3) << "-" << juce::String (out, 3) << " ";
    }
    return text;
}

juce::StringArray describeTracks (tracks_db::Collection& collection)
{
    juce::StringArray lines;
    auto music = collection.getMusicRows();
    for (int i = 0; i < music->getSize(); ++i)
        lines.add (describeTrack (*music->getRow (i)));
    lines.sort (false);
    return lines;
}
} // namespace

TEST_F (LibraryImport, ACollectionExportedForRekordboxAndImportedIntoAFreshOneComesBackWholeWithItsPlaylists)
{
    // The collection: the library's tracks with their grids and cue points, more values of
    // their own, a nested playlist whose entries are not in title order, and a smart list.
    const auto dir = temp.folder.getFullPathName().replace ("/", "/:") + "/:";
    const auto key = [&dir] (const char* name)
    { return "<ENTRY><PRIMARYKEY TYPE=\"TRACK\" KEY=\"disk" + dir + name + ".mp3\"></PRIMARYKEY></ENTRY>"; };
    library.replaceWithText (library.loadFileAsString().replace (
        "</SUBNODES></NODE></PLAYLISTS>",
        "<NODE TYPE=\"FOLDER\" NAME=\"Gigs\"><SUBNODES COUNT=\"1\"><NODE TYPE=\"PLAYLIST\" NAME=\"Late\"><PLAYLIST ENTRIES=\"4\">"
            + key ("three") + key ("one") + key ("two") + key ("one") + "</PLAYLIST></NODE></SUBNODES></NODE></SUBNODES></NODE></PLAYLISTS>"));
    ASSERT_EQ (import().counts.added, 3);

    auto music = collection->getMusicRows();
    for (int i = 0; i < music->getSize(); ++i)
    {
        auto* row = music->getRow (i);
        const auto text = [] (const juce::String& value) { return lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, value); };
        row->setValue (ids::album, text ("Album " + juce::String (i)));
        row->setValue (ids::genre, text ("House"));
        row->setValue (ids::comments, text ("Played at 23:00 & later"));
        row->setValue (ids::label, text ("Label"));
        row->setValue (ids::key, text (i == 0 ? "Am" : "F#m"));
        row->setValue (ids::year, lube::Value (2000 + i));
        row->setValue (ids::track, lube::Value (i + 1));
    }

    stuff::EmptyReferenceNode smart (collection->getRootNode()->getRepository());
    smart.rename ("Everything");
    stuff::CreateNodeCommand makeSmart (smart, collection->getSmartlistsUri());
    const auto made = makeSmart.execute();
    ASSERT_TRUE (made != nullptr && made->getCode() == 0);

    const auto exported = temp.file ("c.xml");
    tracks::RkbExportCounts counts;
    juce::String error;
    juce::File written;
    ASSERT_TRUE (tracks::exportCollectionForRekordbox (collection->getRootUri(), collection->getPlaylistsUri(), collection->getSmartlistsUri(),
                                                       {}, exported, counts, error, written))
        << error;

    // A fresh collection takes the export through the import command.
    auto fresh = tracks_db::Collection::create (temp.file ("fresh.zindodb"));
    ASSERT_NE (fresh, nullptr);
    if (auto* rows = tracks_db::Collection::asCollectionTracks (fresh->getMusicRows()))
        rows->setPeakFilesDirectory (temp.file ("analyses"));
    const auto outcome = tracks::importXmlLibrary (written, fresh->getRootUri(), fresh->getPlaylistsUri());
    ASSERT_EQ (outcome.kind, tracks::LibraryImportOutcome::imported) << outcome.failure;
    EXPECT_EQ (outcome.counts.added, 3);

    EXPECT_EQ (describeTracks (*fresh), describeTracks (*collection));

    // The playlists come back below "import-Rekordbox" in the order the export writes them
    // (folders first, by name), each playlist's entries in its own order; the smart list as a
    // static playlist of what it selected (a new list without rules: nothing), in a folder of
    // its own.
    juce::StringArray before, after, smartBefore;
    describeTree (*stuff::findNode (collection->getPlaylistsUri()), before, 1, true);
    const auto smartRoot = stuff::findNode (collection->getSmartlistsUri());
    describeTree (*smartRoot, smartBefore, 2, true, true);
    ASSERT_EQ (smartBefore.size(), 1);
    before.insert (0, "import-Rekordbox/");
    before.add ("  " + smartRoot->getName() + "/");
    before.addArray (smartBefore);
    describeTree (*stuff::findNode (fresh->getPlaylistsUri()), after, 0, false);
    EXPECT_EQ (after.joinIntoString ("\n"), before.joinIntoString ("\n"));
    fresh = nullptr;
}

TEST_F (LibraryImport, AnImportThatLetsItsStoredTracksGoStoresWhatOneHoldingThemStores)
{
    // A rekordbox library of several runs' tracks, each with a grid and cue points; a later
    // track names an earlier one's file (found again after that one left memory), and a
    // playlist lists tracks of every run, one twice.
    constexpr int count = 150;
    juce::String tracksText;
    for (int n = 1; n <= count; ++n)
    {
        const auto file = n == count ? juce::String ("t2.mp3") : "t" + juce::String (n) + ".mp3";
        if (n != count)
            temp.file (file).replaceWithText ("x");
        tracksText << "<TRACK TrackID=\"" << n << "\" Name=\"Song " << n << "\" Artist=\"DJ\" TotalTime=\"" << 180 + n
                   << "\" AverageBpm=\"" << 120 + n % 7 << ".00\" Comments=\"note " << n << "\" Tonality=\"Am\" Location=\"file://localhost"
                   << temp.file (file).getFullPathName() << "\"><TEMPO Inizio=\"0.05\" Bpm=\"" << 120 + n % 7
                   << ".00\" Metro=\"4/4\" Battito=\"1\"/><POSITION_MARK Name=\"\" Type=\"0\" Start=\"" << n
                   << ".5\" Num=\"-1\"/><POSITION_MARK Name=\"\" Type=\"4\" Start=\"20.0\" End=\"24.0\" Num=\"-1\"/></TRACK>";
    }
    juce::String entries;
    for (const int key : { 1, 70, 149, 2, 70, 120 })
        entries << "<TRACK Key=\"" << key << "\"/>";
    const auto write = [&] (const juce::File& file)
    {
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DJ_PLAYLISTS Version=\"1.0.0\"><PRODUCT Name=\"rekordbox\"/>"
                              "<COLLECTION Entries=\"" + juce::String (count) + "\">" + tracksText + "</COLLECTION><PLAYLISTS>"
                              "<NODE Type=\"0\" Name=\"ROOT\" Count=\"1\"><NODE Name=\"Set\" Type=\"1\" KeyType=\"0\" Entries=\"6\">"
                              + entries + "</NODE></NODE></PLAYLISTS></DJ_PLAYLISTS>\n");
    };
    const auto rekordbox = temp.file ("rekordbox.xml");
    write (rekordbox);

    const auto importInto = [&] (const juce::String& name, bool holdNewTracks, int& inMemory)
    {
        auto into = tracks_db::Collection::create (temp.file (name + ".zindodb"));
        EXPECT_NE (into, nullptr);
        if (into == nullptr)
            return tracks::LibraryImportOutcome();
        temp.file (name + "-analyses").createDirectory();
        if (auto* rows = tracks_db::Collection::asCollectionTracks (into->getMusicRows()))
            rows->setPeakFilesDirectory (temp.file (name + "-analyses"));
        const auto outcome = tracks::importXmlLibrary (rekordbox, into->getRootUri(), into->getPlaylistsUri(), holdNewTracks);
        inMemory = into->getMusicRows()->getSize();
        return outcome;
    };
    int heldInMemory = 0, passingInMemory = 0;
    const auto held = importInto ("held", true, heldInMemory);
    const auto passing = importInto ("passing", false, passingInMemory);

    EXPECT_EQ (held.kind, tracks::LibraryImportOutcome::imported) << held.failure;
    EXPECT_EQ (passing.kind, tracks::LibraryImportOutcome::imported) << passing.failure;
    EXPECT_EQ (passing.counts.describe(), held.counts.describe());
    EXPECT_EQ (held.counts.added, count - 1);
    EXPECT_EQ (held.counts.held, 1);
    EXPECT_EQ (held.counts.entriesSkipped, 0);
    EXPECT_EQ (heldInMemory, count - 1);
    EXPECT_LT (passingInMemory, count / 2) << "the stored tracks left memory";

    // Every value but the time of the import, every cue point, every entry in its place, and
    // the same grids in the analyses.
    const auto columns = queryFile (temp.file ("held.zindodb"), "SELECT name FROM pragma_table_info('Music') WHERE name <> 'dateAdded'");
    ASSERT_GT (columns.size(), 10);
    for (const auto& query : { "SELECT " + columns.joinIntoString (", ") + " FROM Music ORDER BY id",
                               juce::String ("SELECT trackID, playlistID, trackNo FROM PlaylistsTracks ORDER BY id"),
                               juce::String ("SELECT * FROM Playlists ORDER BY id") })
    {
        SCOPED_TRACE (query.toStdString());
        const auto before = queryFile (temp.file ("held.zindodb"), query);
        EXPECT_GT (before.size(), 0);
        EXPECT_EQ (queryFile (temp.file ("passing.zindodb"), query), before);
    }
    EXPECT_EQ (queryFile (temp.file ("passing.zindodb"), "SELECT count(*) FROM PlaylistsTracks"), juce::StringArray ({ "6" }));
    const auto analyses = [&] (const juce::String& name)
    {
        juce::StringArray files;
        for (const auto& file : temp.file (name + "-analyses").findChildFiles (juce::File::findFiles, false))
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            files.add (file.getFileName() + ":" + juce::String (bytes.toBase64Encoding().hashCode64()));
        }
        files.sort (false);
        return files;
    };
    EXPECT_EQ (analyses ("held").size(), count - 1);
    EXPECT_EQ (analyses ("passing"), analyses ("held"));
}

TEST_F (LibraryImport, TracksWhoseFilesShareANameEachGetTheirOwnImportedGrid)
{
    // Sixty tracks in sixty folders, every file "song.mp3", each with a tempo of its own: the
    // grids are written behind the import, and each track still finds its own.
    constexpr int count = 60;
    juce::String tracksText;
    for (int n = 1; n <= count; ++n)
    {
        const auto file = temp.file ("d" + juce::String (n) + "/song.mp3");
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("x");
        tracksText << "<TRACK TrackID=\"" << n << "\" Name=\"Song " << n << "\" Artist=\"DJ\" TotalTime=\"200\" AverageBpm=\"" << 100 + n
                   << ".00\" Location=\"file://localhost" << file.getFullPathName() << "\"><TEMPO Inizio=\"0.05\" Bpm=\"" << 100 + n
                   << ".00\" Metro=\"4/4\" Battito=\"1\"/></TRACK>";
    }
    const auto rekordbox = temp.file ("rekordbox.xml");
    rekordbox.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DJ_PLAYLISTS Version=\"1.0.0\"><PRODUCT Name=\"rekordbox\"/>"
                               "<COLLECTION Entries=\"" + juce::String (count) + "\">" + tracksText + "</COLLECTION><PLAYLISTS>"
                               "<NODE Type=\"0\" Name=\"ROOT\" Count=\"0\"></NODE></PLAYLISTS></DJ_PLAYLISTS>\n");

    const auto outcome = tracks::importXmlLibrary (rekordbox, collection->getRootUri(), collection->getPlaylistsUri());
    EXPECT_EQ (outcome.kind, tracks::LibraryImportOutcome::imported) << outcome.failure;
    EXPECT_EQ (outcome.counts.added, count);

    auto music = collection->getMusicRows();
    ASSERT_EQ (music->getSize(), count);
    std::set<juce::String> names;
    for (int i = 0; i < music->getSize(); ++i)
    {
        auto* track = dynamic_cast<tracks_db::CollectionTrack*> (music->getRow (i));
        ASSERT_NE (track, nullptr);
        const auto path = track->getValue (ids::fullpath).toString();
        SCOPED_TRACE (path.toStdString());
        const auto n = path.fromLastOccurrenceOf ("/d", false, false).upToFirstOccurrenceOf ("/", false, false).getIntValue();
        const auto file = track->getAnalysisFile();
        names.insert (file.getFileName());
        EXPECT_EQ (tracks_db::readAnalysisSource (file), path);
        const auto grid = track->getBeatGrid (true);
        ASSERT_NE (grid, nullptr);
        EXPECT_NEAR (grid->getBpm (1000.0), 100.0 + n, 1.0e-9);
    }
    EXPECT_EQ ((int) names.size(), count);
    EXPECT_EQ (names.count ("song.mp3.analysis"), 1u);
    EXPECT_EQ (temp.file ("analyses").findChildFiles (juce::File::findFiles, false).size(), count);
}
