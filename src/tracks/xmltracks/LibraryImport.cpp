#include "tracks/xmltracks/LibraryImport.h"

#include "tracks/xmltracks/LibraryIdentification.h"
#include "tracks/xmltracks/LibraryTrackRow.h"
#include "tracks/xmltracks/XmlLibraryNodes.h"
#include "tracks/xmltracks/rekordbox/RkbTracks.h"

#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSourceNodes.h"
#include "tracks/TrackSources.h"
#include "tracks/commands/PlaylistFileCommands.h"
#include "tracks/list/Tracks.h"

#include "lube/objects/ColourLabelObject.h"
#include "lube/types/IdSelection.h"
#include "lube/types/ObjectType.h"
#include "stuff/NodeCommands.h"
#include "stuff/NodeRows.h"
#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsWork.h"
#include "stuff/SelectionAnnouncements.h"
#include "trace/Traces.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace tracks
{

namespace
{
/** The collection's colour label of a track. */
constexpr lube::Id colourLabelProperty { 55 };

ImportedGridWriter& gridWriter()
{
    static ImportedGridWriter writer;
    return writer;
}

std::function<bool()>& gridsFinish()
{
    static std::function<bool()> finish;
    return finish;
}

/** The imported track's grid, from whichever family's row it is. */
const BeatGridBase* gridOf (const stuff::Row& row)
{
    if (const auto* xml = dynamic_cast<const XmlCollectionTrack*> (&row))
        return &xml->getBeatGrid();
    if (const auto* rkb = dynamic_cast<const RkbCollectionTrack*> (&row))
        return &rkb->getBeatGrid();
    return nullptr;
}

bool isLibraryRow (const stuff::Row& row)
{
    return dynamic_cast<const XmlCollectionTrack*> (&row) != nullptr || dynamic_cast<const RkbCollectionTrack*> (&row) != nullptr;
}

/** The library's own id of the track a row (of the collection list or of a playlist) shows;
    0 for a row of no library. */
std::int64_t sourceIdOf (const stuff::Row& row)
{
    if (const auto* xml = dynamic_cast<const XmlCollectionTrack*> (&row))
        return xml->getModel().id;
    if (const auto* rkb = dynamic_cast<const RkbCollectionTrack*> (&row))
        return rkb->getModel().id;
    return 0;
}

/** What finds a collection track that has no file again: its title, artist and length. */
juce::String pathlessKey (const stuff::Row& row)
{
    return row.getValue (TrackPropertyIds::name).toString() + "\x1f" + row.getValue (TrackPropertyIds::artist).toString() + "\x1f"
           + juce::String (juce::roundToInt (row.getValue (TrackPropertyIds::duration).toDouble()));
}

/** The collection's track of the id, read again from the collection's file when an import
    that releases its committed tracks let it go. */
stuff::Row* findTrackRow (stuff::NodeRows& collection, lube::Id id)
{
    if (auto* list = dynamic_cast<Tracks*> (&collection))
        return list->findOrReadRow (id);
    return collection.findRow (id);
}

core::Ref<stuff::Node> childNamed (stuff::Node& parent, const juce::String& name)
{
    parent.loadChildren();
    for (int i = 0; i < parent.getNumChildren(); ++i)
        if (auto child = parent.getChildAt (i); child != nullptr && child->getName() == name)
            return child;
    return {};
}

/** Makes a folder or playlist below the parent through the node creation command; a refused
    name is tried once more under a name no sibling holds. */
bool createChild (const stuff::Uri& parentUri, const juce::String& name, bool folder, stuff::Uri& created)
{
    const auto parent = stuff::findNode (parentUri);
    if (parent == nullptr)
        return false;

    for (int attempt = 0; attempt < 2; ++attempt)
    {
        stuff::EmptyReferenceNode placeholder (parent->getRepository());
        placeholder.rename (attempt == 0 ? name : parent->makeUniqueChildName (name));
        placeholder.setCanHaveChildren (folder);

        stuff::CreateNodeCommand create (placeholder, parentUri);
        const auto result = create.execute();
        if (result != nullptr && result->getCode() == 0 && create.getCreatedNode() != nullptr)
        {
            created = create.getCreatedUri();
            return true;
        }
    }

    trace::trace ("LibraryImport", "the " + juce::String (folder ? "folder" : "playlist") + " \"" + name + "\" could not be made");
    return false;
}
} // namespace

void setImportedGridWriter (ImportedGridWriter writer, std::function<bool()> finish)
{
    gridWriter() = std::move (writer);
    gridsFinish() = std::move (finish);
}

juce::String LibraryImportCounts::describe() const
{
    return juce::String (added) + " tracks added, " + juce::String (held) + " already held (" + juce::String (tagsLoaded)
           + " with their tags loaded), " + juce::String (refused) + " refused, " + juce::String (folders) + " folders, "
           + juce::String (playlists) + " playlists, " + juce::String (entriesSkipped) + " playlist entries skipped, "
           + juce::String (missing) + " tracks whose files are missing";
}

//==============================================================================
XmlImportProgressWindow::XmlImportProgressWindow (const stuff::Uri& collectionRoot, const stuff::Uri& destinationUri,
                                                  const core::Ref<stuff::Node>& importedRoot, bool replace)
    : vice::ViceThreadWithProgressWindow (juce::translate ("Importing Library"), true, 10000),
      root (collectionRoot),
      destination (destinationUri),
      imported (importedRoot),
      replaceFolder (replace)
{
    if (auto* cancel = getWindow().getButton (0))
        cancel->addListener (this);
}

XmlImportProgressWindow::~XmlImportProgressWindow()
{
    if (auto* cancel = getWindow().getButton (0))
        cancel->removeListener (this);
    // Ended here, while this object is whole: the thread's last call may still be on its way.
    stopThread (10000);
}

void XmlImportProgressWindow::buttonClicked (juce::Button*) { signalThreadShouldExit(); }

void XmlImportProgressWindow::userCancelled() { signalThreadShouldExit(); }

bool XmlImportProgressWindow::onMessageThread (const std::function<void()>& work)
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || manager->isThisTheMessageThread())
    {
        try
        {
            work();
        }
        catch (...)
        {
            noteFailure (std::current_exception());
            return false;
        }
        return true;
    }

    // The state of one call, shared with the message thread's side: a call that a stop left
    // before it began finds itself abandoned and does nothing.
    struct Call
    {
        std::mutex lock;
        std::condition_variable ended;
        bool abandoned = false, started = false, done = false;
        std::exception_ptr thrown; // caught here: left to the message loop it would leave this wait unended
    };
    const auto call = std::make_shared<Call>();
    const auto* job = &work;
    if (! juce::MessageManager::callAsync ([call, job]
        {
            {
                const std::lock_guard<std::mutex> held (call->lock);
                if (call->abandoned)
                    return;
                call->started = true;
            }
            std::exception_ptr thrown;
            try
            {
                (*job)();
            }
            catch (...)
            {
                thrown = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> held (call->lock);
                call->thrown = thrown;
                call->done = true;
            }
            call->ended.notify_all();
        }))
        return false;

    std::unique_lock<std::mutex> held (call->lock);
    bool closing = false;
    while (! call->done)
    {
        if (threadShouldExit())
        {
            if (! call->started)
            {
                call->abandoned = true;
                return false;
            }
            // Under way: it ends once the question it may show is closed.
            if (! closing)
            {
                closing = true;
                closeOpenQuestion();
            }
        }
        call->ended.wait_for (held, std::chrono::milliseconds (20));
    }
    if (call->thrown != nullptr)
    {
        noteFailure (call->thrown);
        return false;
    }
    return true;
}

void XmlImportProgressWindow::noteFailure (std::exception_ptr thrown)
{
    if (failure == nullptr)
        failure = thrown;
    // Ends the import: nothing after the failed track is imported.
    signalThreadShouldExit();
}

void XmlImportProgressWindow::closeOpenQuestion()
{
    // Compared, never followed: the window is this object's own.
    const void* progressWindow = &getWindow();
    juce::MessageManager::callAsync ([shows = questionShows, progressWindow]
    {
        if (! shows->load())
            return;
        if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modal != progressWindow)
            modal->exitModalState (0);
    });
}

const std::vector<lube::Id>& XmlImportProgressWindow::getCopiedProperties()
{
    using namespace TrackPropertyIds;
    static const std::vector<lube::Id> copied { name,  artist, album,     genre,      comments,    year,     rating,
                                                bpm,   track,  remixedBy, producer,   label,       key,      grouping,
                                                dateCreated, dateModified, albumArtist, disc, mixName, originalArtist, dateReleased };
    return copied;
}

void XmlImportProgressWindow::run()
{
    try
    {
        importTracks();
        importPlaylistsAfterTracks();
        // Last, as after an import without a window: what hears of them finds the playlists made.
        announceAddedInSlices();
    }
    catch (...)
    {
        noteFailure (std::current_exception());
    }
}

void XmlImportProgressWindow::importTracks()
{
    // The grids written reach the disk together, once, however the import of the tracks ends.
    struct GridsFinish
    {
        ~GridsFinish()
        {
            if (gridsFinish() && ! gridsFinish()())
                trace::trace ("LibraryImport", "the imported grids could not all be written and synced to the disk");
        }
    } grids;

    setStatusMessage (juce::translate ("Importing tracks..."));
    questionFlags = 1;

    if (! onMessageThread ([&]
        {
            collectionRows = stuff::findNodeRows (root);
            const auto source = imported != nullptr ? imported->findChild (lube::Id (2)) : nullptr;
            libraryRows = source != nullptr ? core::Ref<stuff::NodeRows> (source->getRows()) : nullptr;
            librarySize = libraryRows != nullptr ? libraryRows->getSize() : 0;
            auto* libraryRoot = dynamic_cast<LibraryRootNode*> (imported.get());
            if (libraryOwned && libraryRoot != nullptr && libraryRoot->areRowsMadeByImport())
            {
                // Each track's row is made as it is copied, and goes with it.
                rowsFrom = libraryRoot->getModel();
                librarySize = rowsFrom->getNumTracks();
            }
            // A library of the import's alone goes as its tracks are copied: its rows hold the
            // last references to their models, and each run lets go of the rows it copied.
            else if (libraryOwned && libraryRoot != nullptr && libraryRoot->getModel() != nullptr)
                libraryRoot->getModel()->releaseTracks();
        }))
    {
        stopped = failure == nullptr;
        return;
    }
    if (collectionRows == nullptr || libraryRows == nullptr)
        return;

    // Tracks that leave memory once stored are not kept compact meanwhile: the compact form's
    // texts stay with the collection until it closes.
    auto* collectionList = dynamic_cast<Tracks*> (collectionRows.get());
    const bool passing = releaseCommitted && collectionList != nullptr;
    if (passing)
        onMessageThread ([&] { collectionList->setAddedRowsPassing (true); });
    const auto count = librarySize;
    // Without a window to keep answering (the tool, a run without a display) the runs are
    // longer: fewer commits, each a wait for the disk.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    const bool windowed = manager != nullptr && ! manager->isThisTheMessageThread();
    const int perRun = windowed ? tracksPerRun : tracksPerRunWithoutWindow;
    const double runLimitMs = windowed ? runMs : runMsWithoutWindow;
    // The library's rows let go so far: the next one to copy is at i - released.
    int released = 0;
    for (int i = 0; i < count && ! cutShort && ! threadShouldExit();)
    {
        setProgress (count > 0 ? static_cast<double> (i) / count : 1.0);
        // The tracks go in runs of a few dozen, each run committed as one before the next, so
        // that a stop or a crash loses at most the run in progress; a stop is looked at before
        // every track. The run's commit waits for the disk here, not on the message thread.
        const auto newBefore = newTracks.size();
        const bool holding = holdCommits (*collectionRows);
        const bool ran = onMessageThread ([&]
            {
                const auto runStart = juce::Time::getMillisecondCounterHiRes();
                collectionRows->beginInsert();
                runOpen = true;
                // The run's transaction ends whatever way the run is left, an exception too.
                struct RunEnd
                {
                    XmlImportProgressWindow& window;
                    std::size_t newBefore;
                    ~RunEnd()
                    {
                        window.runOpen = false;
                        window.collectionRows->endInsert();
                        window.checkRunKept (newBefore);
                    }
                } runEnd { *this, newBefore };
                for (int inRun = 0; i < count && inRun < perRun && ! cutShort && ! threadShouldExit(); ++i, ++inRun)
                {
                    const auto made = rowsFrom != nullptr ? rowsFrom->takeTrackRow (libraryRows.get(), i) : core::Ref<stuff::Row>();
                    if (auto* row = rowsFrom != nullptr ? made.get() : libraryRows->getRow (i - released))
                    {
                        importTrack (*collectionRows, *row);
                        if (auto* xml = dynamic_cast<XmlCollectionTrack*> (row); xml != nullptr && libraryOwned)
                            xml->releaseCopiedTrack();
                        else if (auto* rkb = dynamic_cast<RkbCollectionTrack*> (row); rkb != nullptr && libraryOwned)
                            rkb->releaseCopiedTrack();
                        else if (const auto* copied = dynamic_cast<const LibraryTrackRow*> (row))
                            copied->releaseMadeValues();
                    }
                    if (juce::Time::getMillisecondCounterHiRes() - runStart > runLimitMs)
                    {
                        ++i;
                        break;
                    }
                }
                if (libraryOwned && rowsFrom == nullptr)
                    released += releaseLibraryRows (i - released);
            });
        if (holding)
        {
            collectionRows->releaseCommits();
            // Left undone by a stop, the settling is the take-back's (settleCommits).
            onMessageThread ([&] { settleCommits (newBefore); });
        }
        if (! ran)
            break;
        if (releaseCommitted && ! cutShort)
            onMessageThread ([&] { releaseCommittedTracks(); });
    }
    if (rowsFrom != nullptr)
        onMessageThread ([&] { rowsFrom->releaseTracks(); });
    if (passing)
        onMessageThread ([&] { collectionList->setAddedRowsPassing (false); });
    if (threadShouldExit() && failure == nullptr)
        stopped = true;
    setProgress (1.0);
}

int XmlImportProgressWindow::releaseLibraryRows (int copied)
{
    auto* list = dynamic_cast<Tracks*> (libraryRows.get());
    if (list == nullptr)
        return 0;
    const auto before = list->getSize();
    // From the last down: each leaves its slot without a search, and the rows after them stay
    // where they are until the next run reads them.
    for (int position = juce::jmin (copied, before); --position >= 0;)
        if (auto* row = list->getRow (position))
            list->dropTrack (core::Ref<stuff::Row> (row));
    return before - list->getSize();
}

void XmlImportProgressWindow::releaseCommittedTracks()
{
    auto* list = dynamic_cast<Tracks*> (collectionRows.get());
    if (list == nullptr)
        return;
    // A track whose changes the update thread has written is let go of by a message posted to
    // this thread: without a window nothing else delivers them during the import.
    for (int round = 0; round < 2; ++round)
        stuff::flushMessages();
    stillHeld.insert (stillHeld.end(), newTracks.begin() + static_cast<std::ptrdiff_t> (releasedUpTo), newTracks.end());
    releasedUpTo = newTracks.size();
    if (list->releaseStoredRows (stillHeld) > 0)
        stillHeld.erase (std::remove_if (stillHeld.begin(), stillHeld.end(), [list] (lube::Id id) { return list->findRow (id) == nullptr; }),
                         stillHeld.end());
}

bool XmlImportProgressWindow::holdCommits (stuff::NodeRows& rows)
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && ! manager->isThisTheMessageThread() && rows.holdCommits();
}

void XmlImportProgressWindow::checkRunKept (std::size_t newBefore)
{
    // The file may refuse the run only at its commit (a full disk): its new tracks are then
    // gone, and the import ends here.
    if (newTracks.size() > newBefore && collectionRows->findRow (newTracks.back()) == nullptr)
        cutShort = true;
    if (cutShort)
        forgetTracksNotKept (newBefore);
}

void XmlImportProgressWindow::settleCommits (std::size_t newBefore)
{
    if (collectionRows == nullptr)
        return;
    collectionRows->settleReleasedCommits();
    checkRunKept (juce::jmin (newBefore, newTracks.size()));
}

void XmlImportProgressWindow::forgetTracksNotKept (std::size_t firstOfRun)
{
    // A file that takes no more may undo the run's transaction: its new tracks are not in the
    // collection, and are not counted as imported.
    std::vector<lube::Id> kept (newTracks.begin(), newTracks.begin() + static_cast<std::ptrdiff_t> (firstOfRun));
    for (auto n = firstOfRun; n < newTracks.size(); ++n)
    {
        if (collectionRows->findRow (newTracks[n]) != nullptr)
            kept.push_back (newTracks[n]);
        else
        {
            --counts.added;
            importedTracks.erase (std::remove (importedTracks.begin(), importedTracks.end(), newTracks[n]), importedTracks.end());
        }
    }
    newTracks = std::move (kept);
}

void XmlImportProgressWindow::takeBackNewTracks()
{
    if (collectionRows == nullptr || newTracks.empty())
        return;
    settleCommits (newTracks.size());

    collectionRows->beginRemove();
    for (const auto id : newTracks)
        if (auto* row = findTrackRow (*collectionRows, id))
            collectionRows->removeRow ({ core::Ref<stuff::Row> (row), juce::Time::getCurrentTime() });
    collectionRows->endRemove();

    for (const auto id : newTracks)
        importedTracks.erase (std::remove (importedTracks.begin(), importedTracks.end(), id), importedTracks.end());
    counts.added = 0;
    newTracks.clear();
    announcedTracks = 0;
    collectionIdOfSource.clear();
}

void XmlImportProgressWindow::announceAddedInSlices()
{
    // What hears of new tracks (the analysis queues each) hears of them a slice per call, so
    // that a large library keeps the window answering; announceTracks tells the rest.
    while (! cutShort && ! threadShouldExit() && announcedTracks < newTracks.size())
        if (! onMessageThread ([&]
            {
                lube::IdSelection slice;
                const auto end = juce::jmin (newTracks.size(), announcedTracks + static_cast<std::size_t> (tracksPerAnnouncement));
                for (auto n = announcedTracks; n < end; ++n)
                    slice.add (newTracks[n]);
                announcedTracks = end;
                collectionRows->notifyRowsAdded (slice);
            }))
            break;
}

void XmlImportProgressWindow::announceTracks()
{
    // The views showing the collection hear of the change and select the new tracks.
    if (collectionRows == nullptr)
        return;
    collectionRows->notifyMembersChanged();
    if (! newTracks.empty())
    {
        lube::IdSelection added, untold;
        for (std::size_t n = 0; n < newTracks.size(); ++n)
        {
            added.add (newTracks[n]);
            if (n >= announcedTracks)
                untold.add (newTracks[n]);
        }
        announcedTracks = newTracks.size();
        if (untold.size() > 0)
            collectionRows->notifyRowsAdded (untold);
        stuff::SelectionAnnouncements::announce (*collectionRows, added);
    }
}

void XmlImportProgressWindow::importTrack (stuff::NodeRows& collection, stuff::Row& row)
{
    const core::Ref<stuff::Row> held (&row);
    if (! collection.canInsertRow (held))
    {
        ++counts.refused;
        return;
    }

    const auto path = row.getValue (TrackPropertyIds::fullpath).toString();
    if (path.isNotEmpty() && ! (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile()))
        ++counts.missing;

    const auto sourceId = sourceIdOf (row);
    stuff::RowInsertionResult result;
    if (path.isEmpty())
    {
        // A track without a readable location has no file the collection could know it by:
        // the one an earlier import made for it is found by its title, artist and length.
        if (! pathlessIndexed)
        {
            pathlessIndexed = true;
            for (int i = 0; i < collection.getSize(); ++i)
                if (const auto* existing = collection.getRow (i);
                    existing != nullptr && existing->getValue (TrackPropertyIds::fullpath).toString().isEmpty())
                    pathless.emplace (pathlessKey (*existing), existing->getId());
        }
        // One collection track per source track: a track this import has already given to
        // another of the library's tracks is not given again.
        const auto [first, last] = pathless.equal_range (pathlessKey (row));
        for (auto found = first; found != last && ! result.accepted; ++found)
            if (claimed.count (found->second.getValue()) == 0 && collection.findRow (found->second) != nullptr)
                result = { true, false, found->second };
    }
    if (! result.accepted)
    {
        result = collection.insertRow ({ held, juce::Time::getCurrentTime() });
        if (! result.accepted)
        {
            // Accepted a moment ago and then not stored: the collection's file takes no more.
            cutShort = true;
            return;
        }
        if (path.isEmpty() && result.created)
            pathless.emplace (pathlessKey (row), result.id);
    }
    if (path.isEmpty())
        claimed.insert (result.id.getValue());

    // The playlists' entries find the collection's track through the library's own id.
    if (sourceId != 0)
        collectionIdOfSource[sourceId] = result.id;
    importedTracks.push_back (result.id);
    auto* target = findTrackRow (collection, result.id);
    if (target == nullptr)
        return;

    if (result.created)
    {
        ++counts.added;
        newTracks.push_back (result.id);
    }
    else
    {
        ++counts.held;
        if ((questionFlags & 1) != 0)
        {
            // Nothing stays uncommitted while the user thinks.
            if (runOpen)
            {
                collection.endInsert();
                collection.releaseCommits();
                collection.settleReleasedCommits();
                collection.beginInsert();
            }
            const auto load = askLoadTags (juce::File::createFileWithoutCheckingPath (path).getFileName());
            (void) load;
            // A stop closed the question: nothing it would have answered is done.
            if (threadShouldExit())
                return;
        }
        if ((questionFlags & 2) == 0)
            return;

        ++counts.tagsLoaded;
        for (const auto property : getCopiedProperties())
        {
            const auto& value = row.getValue (property);
            if (value.isDefined() && ! (target->getValue (property) == value))
                target->setValue (property, value);
        }
    }

    // New tracks and held ones whose tags were loaded take the library's grid and cue points,
    // and a rekordbox track its colour label.
    if (const auto* rkb = dynamic_cast<const RkbCollectionTrack*> (&row); rkb != nullptr && rkb->getModel().colour.isNotEmpty())
        target->setValue (colourLabelProperty,
                          lube::Value (std::in_place_type<lube::ObjectValType<lube::ColourLabelObject>>,
                                       lube::ColourLabelObject (juce::Colour ((juce::uint32) rkb->getModel().colour.getHexValue64()))));
    if (isLibraryRow (row))
    {
        // A new track took the cue points with the row's other values when it was made.
        if (auto* track = dynamic_cast<Track*> (target); track != nullptr && ! result.created)
            if (const auto cues = dynamic_cast<const Track&> (row).getCueLoops(); cues != nullptr)
                track->setCueLoops (*cues);
        if (const auto* grid = gridOf (row); grid != nullptr && ! grid->isEmpty() && gridWriter())
            gridWriter() (*target, *grid);
    }
}

bool XmlImportProgressWindow::askLoadTags (const juce::String& fileName)
{
    int answer = 0;
    bool toggled = false;
    onMessageThread ([&]
    {
        stuff::Question question { fileName,
                                   juce::translate ("This track already exists in current collection.\n Do you want to load tags from the imported Library?"),
                                   { juce::translate ("Yes"), juce::translate ("No") },
                                   juce::translate ("Don't ask me again.") };
        questionShows->store (true);
        answer = stuff::askQuestion (question);
        questionShows->store (false);
        toggled = question.toggled;
    });

    questionFlags = (answer == 1 ? 2 : 0) + (toggled ? 0 : 1);
    return answer == 1;
}

void XmlImportProgressWindow::setPlaylists (const core::Ref<stuff::Node>& importedPlaylists, const juce::String& name)
{
    playlistsToImport = importedPlaylists;
    playlistFolderName = name;
}

void XmlImportProgressWindow::importPlaylistsAfterTracks()
{
    if (playlistsToImport == nullptr || cutShort || failure != nullptr || threadShouldExit())
        return;
    importPlaylists (*playlistsToImport, destination, playlistFolderName);
    if (threadShouldExit() && failure == nullptr)
        stopped = true;
}

void XmlImportProgressWindow::takeBackPlaylists()
{
    if (createdTop.isEmpty())
        return;
    if (stuff::findNode (createdTop) != nullptr)
        stuff::DeleteNodeCommand (createdTop, false, {}).execute();
    createdTop = {};
}

void XmlImportProgressWindow::importPlaylists (stuff::Node& node, const stuff::Uri& destinationUri, const juce::String& name)
{
    // Each step is a short call onto the message thread (a node made, a run of entries), so
    // that a large tree keeps the window answering and a stop ends it between two runs.
    const bool folder = node.canHaveChildren();
    stuff::Uri created;
    std::vector<core::Ref<stuff::Node>> children;
    core::Ref<stuff::NodeRows> collection, list, rows;
    bool made = false;

    if (! onMessageThread ([&]
        {
            const auto parent = stuff::findNode (destinationUri);
            if (parent == nullptr)
                return;

            // Replace is the imported folder's alone: below it, a child named like one just made
            // (a playlist "Sets" beside a folder "Sets") is a sibling, never a replacement.
            if (replaceFolder && ! replacedTop)
            {
                replacedTop = true;
                if (const auto old = childNamed (*parent, name))
                    stuff::DeleteNodeCommand (old->getUri(), false, {}).execute();
            }

            if (! createChild (destinationUri, name, folder, created))
                return;
            made = true;
            if (createdTop.isEmpty())
                createdTop = created;

            if (folder)
            {
                ++counts.folders;
                node.loadChildren();
                for (int i = 0; i < node.getNumChildren(); ++i)
                    if (auto child = node.getChildAt (i))
                        children.push_back (child);
            }
            else
            {
                ++counts.playlists;
                collection = stuff::findNodeRows (root);
                list = stuff::findNodeRows (created);
                rows = node.getRows();
            }
        })
        || ! made)
    {
        keepForTheMessageThread (children, collection, list, rows);
        return;
    }

    if (folder)
    {
        for (const auto& child : children)
        {
            if (threadShouldExit())
                break;
            importPlaylists (*child, created, child->getName());
        }
        keepForTheMessageThread (children, collection, list, rows);
        return;
    }

    if (collection != nullptr && list != nullptr && rows != nullptr)
    {
        int size = 0;
        onMessageThread ([&] { size = rows->getSize(); });
        bool ended = false;
        for (int start = 0; start < size && ! ended && ! threadShouldExit(); start += entriesPerRun)
        {
            // The entries' commit is the collection file's too: it waits for the disk here.
            const bool holding = holdCommits (*collection);
            const bool ran = onMessageThread ([&]
                {
                    list->beginInsert();
                    for (int i = start; i < juce::jmin (size, start + entriesPerRun); ++i)
                    {
                        // An entry is the collection's track made (or found) for the library's
                        // track when the tracks were imported: never a track of its own, nor
                        // another one of the same file.
                        const core::Ref<stuff::Row> row (rows->getRow (i));
                        const auto mapped = collectionIdOfSource.find (row != nullptr ? sourceIdOf (*row) : 0);
                        if (mapped == collectionIdOfSource.end())
                        {
                            ++counts.entriesSkipped;
                            continue;
                        }
                        auto* track = findTrackRow (*collection, mapped->second);
                        const core::Ref<stuff::Row> entry (track);
                        if (track == nullptr || ! list->canInsertRow (entry) || ! list->insertRow ({ entry, juce::Time::getCurrentTime() }).accepted)
                        {
                            counts.entriesSkipped += size - i;
                            trace::trace ("LibraryImport", "the playlist \"" + name + "\" stops at its entry " + juce::String (i + 1));
                            ended = true;
                            break;
                        }
                    }
                    list->endInsert();
                });
            if (holding)
            {
                collection->releaseCommits();
                onMessageThread ([&] { collection->settleReleasedCommits(); });
            }
            if (! ran)
                break;
        }
    }
    keepForTheMessageThread (children, collection, list, rows);
}

void XmlImportProgressWindow::keepForTheMessageThread (std::vector<core::Ref<stuff::Node>>& nodes, core::Ref<stuff::NodeRows>& a,
                                                        core::Ref<stuff::NodeRows>& b, core::Ref<stuff::NodeRows>& c)
{
    // Nodes and rows are let go on the thread that owns them: with the window, after the thread.
    const std::lock_guard<std::mutex> guard (keptLock);
    for (auto& node : nodes)
        keptNodes.push_back (std::move (node));
    for (auto* rows : { &a, &b, &c })
        if (*rows != nullptr)
            keptRows.push_back (std::move (*rows));
    nodes.clear();
}

//==============================================================================
LibraryImportOutcome importXmlLibrary (const juce::File& file, const stuff::Uri& collectionRoot, const stuff::Uri& playlists,
                                       bool holdNewTracks)
{
    LibraryImportOutcome outcome;
    const auto title = juce::translate ("Import Third Party Database");

    const auto scheme = identifyXmlLibrary (file);
    if (scheme.isEmpty())
    {
        outcome.kind = LibraryImportOutcome::unidentified;
        outcome.failure = juce::translate ("The collection file could not be identified");
        stuff::tellUser ({ title, outcome.failure, juce::translate ("OK") });
        return outcome;
    }

    const stuff::RepositoryRoot libraryFileRoot { scheme, file.getFullPathName() };
    // A library that nobody browses is the import's alone (it is closed at the end).
    const auto* registry = stuff::RepositoryRegistry::getInstance();
    const auto existing = registry != nullptr ? registry->findExisting (libraryFileRoot) : nullptr;
    const bool owned = existing == nullptr || ! existing->isOpen();
    const auto repository = [&]
    {
        if (! owned)
            return stuff::findRepository (libraryFileRoot, true);
        const LibraryRepository::OpenedForImport forImport;
        return stuff::findRepository (libraryFileRoot, true);
    }();
    const auto importedRoot = repository != nullptr ? repository->getRootNode() : nullptr;
    auto* libraryRoot = dynamic_cast<LibraryRootNode*> (importedRoot.get());
    if (libraryRoot == nullptr)
    {
        outcome.kind = LibraryImportOutcome::unreadable;
        return outcome;
    }

    // Reading the file: a file that cannot be read is told by the tree, and nothing is imported.
    libraryRoot->loadChildren();
    if (libraryRoot->getReadFailure().isNotEmpty())
    {
        outcome.kind = LibraryImportOutcome::unreadable;
        outcome.failure = libraryRoot->getReadFailure();
        repository->close();
        return outcome;
    }

    if (const auto& model = libraryRoot->getModel())
        outcome.notes = model->getReadingNotes();

    const auto destination = stuff::findNode (playlists);
    if (destination == nullptr)
    {
        outcome.kind = LibraryImportOutcome::noDestination;
        repository->close();
        return outcome;
    }

    const auto importedPlaylists = libraryRoot->findChild (lube::Id (3));
    bool replace = false;
    auto folderName = importedPlaylists != nullptr ? importedPlaylists->getName() : juce::String();
    if (importedPlaylists != nullptr && childNamed (*destination, folderName) != nullptr)
    {
        const auto answer = stuff::askQuestion ({ title, juce::translate ("Do you want to replace this folder or to add a new one?"),
                                                  { juce::translate ("Replace"), juce::translate ("Add"), juce::translate ("Cancel") } });
        if (answer == 0)
        {
            outcome.kind = LibraryImportOutcome::cancelled;
            repository->close();
            return outcome;
        }
        replace = answer == 1;
        if (! replace)
            folderName = destination->makeUniqueChildName (folderName);
    }

    int librarySize = 0;
    juce::String reason;
    try
    {
        // Nothing in the background works on the collection meanwhile; jobs added wait in the
        // batch. Released on every way out, an exception too.
        const stuff::PausedWork paused (true);
        // What the collection tells of a refusal is told once, in the import's own message.
        stuff::NoticeHolder held;
        XmlImportProgressWindow window (collectionRoot, playlists, importedRoot, replace);
        window.setLibraryOwned (owned);
        window.setReleasesCommittedTracks (! holdNewTracks);
        if (importedPlaylists != nullptr)
            window.setPlaylists (importedPlaylists, folderName);
        const auto keepCounts = [&] { outcome.counts = window.getCounts(); librarySize = window.getLibrarySize(); };
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            window.importTracks();
            window.importPlaylistsAfterTracks();
        }
        else
        {
            window.runThread (5);
            // Never kills; the worker's calls onto this thread are still served while it ends.
            window.stopThread (10000);
        }

        // A Cancel leaves the collection as it was: the tracks added so far go again, and no
        // playlist is made.
        if (window.wasStopped() && window.getFailure() == nullptr && ! window.wasCutShort())
        {
            window.takeBackPlaylists();
            window.takeBackNewTracks();
        }
        window.announceTracks();
        keepCounts();
        if (const auto thrown = window.getFailure())
            std::rethrow_exception (thrown);

        if (window.wasCutShort())
        {
            // The collection's file took no more: what it holds stays, nothing further is made.
            const auto done = outcome.counts.added + outcome.counts.held;
            outcome.kind = LibraryImportOutcome::cutShort;
            outcome.failure = juce::translate ("Only %1 of the library's %2 tracks were imported: the collection could not store "
                                               "the others, which were not imported, nor were the library's playlists.")
                                  .replace ("%1", juce::String (done))
                                  .replace ("%2", juce::String (librarySize));
            if (! held.isEmpty())
                outcome.failure << "\n" << held.takeFirst().text;
        }
        else if (window.wasStopped())
            outcome.kind = LibraryImportOutcome::cancelled;
        else
        {
            if (scheme == "vdj-tracks")
            {
                const auto folder = file.getParentDirectory().getFullPathName() + "/Playlists";
                const auto destinationNode = stuff::findNode (playlists);
                if (const auto made = destinationNode != nullptr ? childNamed (*destinationNode, folderName) : nullptr;
                    made != nullptr && juce::File (folder).isDirectory())
                    ImportPlaylistDirectoryCommand (made->getUri(), folder).execute();
            }

            keepCounts();
        }
    }
    catch (const std::exception& thrown)
    {
        reason = thrown.what();
    }
    catch (...)
    {
        reason = "an unknown exception";
    }

    if (reason.isNotEmpty())
    {
        // Whatever broke the import, the jobs run again (above) and the user hears how far it came.
        trace::trace ("LibraryImport", "the import of " + file.getFullPathName() + " ended with " + reason);
        outcome.kind = LibraryImportOutcome::failed;
        outcome.failure = juce::translate ("The import stopped after %1 of the library's %2 tracks (%3): the others were not imported, "
                                           "nor were the library's playlists.")
                              .replace ("%1", juce::String (outcome.counts.added + outcome.counts.held))
                              .replace ("%2", juce::String (librarySize))
                              .replace ("%3", reason);
    }
    if (outcome.kind == LibraryImportOutcome::cutShort || outcome.kind == LibraryImportOutcome::failed)
        stuff::tellUser ({ title, outcome.failure, juce::translate ("OK") });
    else if (! outcome.notes.isEmpty())
    {
        // What the file held that was passed over is told once, not per track.
        constexpr int shown = 10;
        juce::StringArray lines;
        for (int i = 0; i < juce::jmin (shown, outcome.notes.size()); ++i)
            lines.add (outcome.notes[i]);
        if (outcome.notes.size() > shown)
            lines.add (juce::translate ("and %1 more").replace ("%1", juce::String (outcome.notes.size() - shown)));
        stuff::tellUser ({ title, juce::translate ("Some of the library's values were passed over:") + "\n" + lines.joinIntoString ("\n"),
                           juce::translate ("OK") });
    }
    for (const auto& note : outcome.notes)
        trace::trace ("LibraryImport", note);

    trace::trace ("LibraryImport", outcome.counts.describe());
    repository->close();
    return outcome;
}

} // namespace tracks
