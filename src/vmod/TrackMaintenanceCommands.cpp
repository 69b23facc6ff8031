#include "vmod/TrackMaintenanceCommands.h"

#include "tracks/remote/RemoteImport.h"
#include "tracks/commands/TrackTypeCommands.h"
#include "tracks/remote/CloudProperties.h"

#include "settings/SettingsManager.h"
#include "stuff/FileImport.h"
#include "stuff/FilteredRows.h"
#include "stuff/NodeRows.h"
#include "stuff/Questions.h"
#include "stuff/RowsWork.h"
#include "task/TaskManager.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks/FileType.h"
#include "tracks/MusicalKeys.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks-db/TrackListModels.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TrackListNode.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTrackTagger.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks/TracksSettingsProvider.h"
#include "tracks/Track.h"
#include "vmod/CollectionFiles.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/Player.h"
#include "vmod/RekordboxExport.h"
#include "vmod/TrackStatusItems.h"

namespace vmod
{

namespace ids = tracks::TrackPropertyIds;

/** The status kind of a track whose file is gone. */
constexpr std::int32_t missingKind = 1;

RemoveTracksCommand::RemoveTracksCommand (const stuff::Uri& rows, std::uint32_t modifierKeys)
    : uri (rows), removal (rows, modifierKeys, 0)
{
}

namespace
{
/** The tracks decks A and B hold, unless both decks are free. */
std::vector<const tracks::Track*> getDeckPlayerTracks()
{
    const auto players = getDeckPlayers();
    std::vector<const tracks::Track*> held;
    bool bothFree = true;

    for (std::size_t n = 0; n < players.size() && n < 2; ++n)
    {
        if (players[n] == nullptr)
            continue;

        bothFree = bothFree && players[n]->isFree();

        if (const auto& track = players[n]->getLoadedTrack())
            held.push_back (track.get());
    }

    return bothFree ? std::vector<const tracks::Track*>() : held;
}
} // namespace

bool RemoveTracksCommand::confirm()
{
    const auto rows = stuff::findRows (uri, true);
    bool askedAboutDecks = false;

    {
        const auto held = getDeckPlayerTracks();

        for (int i = 0; rows != nullptr && i < rows->getSize() && ! held.empty(); ++i)
        {
            auto* track = dynamic_cast<tracks::Track*> (rows->getRow (i));

            if (track == nullptr || std::find (held.begin(), held.end(), track) == held.end())
                continue;

            askedAboutDecks = true;

            if (stuff::askQuestion ({ TRANS ("Remove"),
                                      "\n" + TRANS ("Audio playback will be stopped and players will be emptied. Are you sure you want to continue?"),
                                      { juce::String(), juce::String() } })
                != 1)
                return false;

            break;
        }
    }

    if (! askedAboutDecks && ! removal.confirmRemoval (true))
        return false;

    if (rows != nullptr)
        releaseRecordings (*rows);

    return true;
}

void RemoveTracksCommand::releaseRecordings (const stuff::Rows& rows)
{
    std::vector<core::Ref<tracks::Track>> recordings;

    for (int i = 0; i < rows.getSize(); ++i)
        if (auto* track = dynamic_cast<tracks::Track*> (rows.getRow (i)))
            if (track->getValue (ids::isRecording).getBool())
                recordings.push_back (core::Ref<tracks::Track> (track));

    if (recordings.empty())
        return;

    // Cancel keeps the files; the tracks leave the collection all the same.
    if (stuff::askQuestion ({ TRANS ("Delete"), "\n" + TRANS ("Permanently delete related recording files?"), { juce::String(), juce::String() } })
        == 1)
        for (const auto& recording : recordings)
            if (const auto file = recording->getFile(); file.existsAsFile())
                file.deleteFile();

    const auto& hooks = getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;
    const auto collection = input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();

    if (collection == nullptr)
        return;

    for (const auto& recording : recordings)
    {
        const auto path = recording->getValue (ids::recordedSessionPath).toString();

        if (path.isEmpty())
            continue;

        const auto node = stuff::findNode (stuff::Uri (collection->getSchemeKey(), stuff::Path (path)));
        auto* list = dynamic_cast<tracks::TrackListNode*> (node.get());
        auto* session = list != nullptr ? dynamic_cast<tracks_db::HistoryModel*> (list->getModel().get()) : nullptr;

        if (session == nullptr)
            continue;

        // Slot 0, the video, is not the recording's.
        const auto id = recording->getSourceTrack()->getId();
        bool anyLeft = false;

        for (int slot = 1; slot < tracks_db::HistoryModel::recInputCount; ++slot)
        {
            if (session->getRecInputTrack (slot) == id)
                session->setRecInputTrack (slot, lube::Id());

            anyLeft = anyLeft || session->getRecInputTrack (slot).isValid();
        }

        if (anyLeft)
            continue;

        session->setRecording (false);
        session->storeSession();
        list->setIcon (0, session->findIcon (2));

        // Taken out and put back, so that the views draw it as a plain list.
        if (const auto parent = list->getParent())
        {
            const core::Ref<stuff::Node> held (list);
            parent->removeChild (held, true);
            parent->addChild (held, true);
        }
    }
}

std::unique_ptr<lube::CommandResult> RemoveTracksCommand::execute()
{
    if (! confirm())
        return std::make_unique<lube::Status> (0, "Aborted");

    return removal.execute();
}

//==============================================================================
ReloadTracksTagCommand::ReloadTracksTagCommand (const core::Ref<stuff::Rows>& rowsToReload) : rows (rowsToReload) {}

ReloadTracksTagCommand::ReloadTracksTagCommand (const stuff::Uri& address) : rows (stuff::findRows (address, true)) {}

std::unique_ptr<lube::CommandResult> ReloadTracksTagCommand::execute()
{
    if (rows == nullptr || rows->getSize() == 0)
        return std::make_unique<lube::Status> (0, "OK");

    std::optional<task::TaskManager::ScopedSuspend> suspended;
    if (auto* manager = stuff::getWorkTaskManager())
        suspended.emplace (*manager);

    core::Ref<stuff::FilteredRows> update (new stuff::FilteredRows (rows));
    auto& filter = update->getFilter();
    filter.setSize (lube::Index (rows->getSize()));
    juce::StringArray localFiles, remoteIds;

    for (int i = 0; i < rows->getSize(); ++i)
    {
        auto* row = dynamic_cast<tracks::Track*> (rows->getRow (i));
        auto* track = row != nullptr ? row->getSourceTrack() : nullptr;

        if (track == nullptr)
        {
            filter.remove (lube::Index (i));
            continue;
        }

        const auto location = track->getValue (ids::fullpath).toString();

        if (juce::File::isAbsolutePath (location) && juce::File (location).existsAsFile())
        {
            localFiles.add (location);
            track->clearStatusFlag (missingKind);
        }
        else if (location.startsWith ("remote-track://"))
        {
            // The service's id, from the cloud properties (or an artwork address that holds them).
            auto cloud = track->getValue (ids::cloudProperties).toString();
            if (cloud.isEmpty())
            {
                cloud = track->getValue (ids::artworkUrl).toString();
                if (! cloud.contains ("<cloudproperties>"))
                    cloud.clear();
            }

            if (cloud.isEmpty())
            {
                filter.remove (lube::Index (i));
                track->setStatusValue (missingKind, 0.0f);
            }
            else if (const auto properties = tracks::readCloudProperties (cloud); properties.isDocument)
            {
                remoteIds.add (properties.internalId);
                track->clearStatusFlag (missingKind);
            }
        }
        else
        {
            filter.remove (lube::Index (i));
            track->setStatusValue (missingKind, 0.0f);
        }
    }

    // Fresh rows pair with update rows by position: a phase updates only a selection of its
    // own kind of tracks (a mixed one changes only the missing marks).
    const auto updateFrom = [&] (const core::Ref<stuff::Node>& node)
    {
        const auto freshRows = node != nullptr ? node->getRows() : core::Ref<stuff::NodeRows>();

        if (freshRows != nullptr && freshRows->getSize() >= update->getSize())
        {
            TracksUpdater updater (rows, core::Ref<stuff::Rows> (update.get()), core::Ref<stuff::Rows> (freshRows.get()));
            updater.runThread (5);
            updater.stopThread (-1);

            if (auto* root = rows->getRootRows())
                root->notifyRowsChanged();
        }

        // The import list served its purpose.
        if (node != nullptr)
            if (const auto parent = node->getParent())
                parent->removeChild (node, true);
    };

    if (! localFiles.isEmpty())
    {
        stuff::ImportFilesRowsCommand import (localFiles, true);
        auto imported = import.execute();

        if (imported != nullptr && imported->getCode() != 0)
            return imported;

        updateFrom (import.getImportNode());
    }

    if (! remoteIds.isEmpty())
    {
        tracks::ImportRemoteTracksCommand import (remoteIds, true);
        auto imported = import.execute();

        if (imported != nullptr && imported->getCode() != 0)
            return imported;

        updateFrom (import.getImportNode());
    }

    return std::make_unique<lube::Status> (0, "OK");
}

//==============================================================================
TracksUpdater::TracksUpdater (const core::Ref<stuff::Rows>& transactionRows, const core::Ref<stuff::Rows>& updateRows,
                              const core::Ref<stuff::Rows>& freshRows)
    : vice::ViceThreadWithProgressWindow (TRANS ("Reload Tags"), false, 0), transaction (transactionRows), update (updateRows),
      fresh (freshRows)
{
}

TracksUpdater::~TracksUpdater() { stopThread (-1); }

juce::String TracksUpdater::describe (const juce::String& name)
{
    return name.length() > 50 ? name.substring (0, 47) + "..." : name;
}

void TracksUpdater::copyTags (const tracks::Track& from, tracks::Track& track)
{
    static const int properties[] = { 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 17, 21, 22, 29, 30, 31, 32, 34, 16, 36, 37, 38, 39, 40, 41, 42, 50, 51 };

    for (const int property : properties)
    {
        const lube::Id id ((std::uint64_t) property);
        const auto& value = from.getValue (id);

        if (value == track.getValue (id))
            continue;

        // What the file does not say keeps what the collection knows.
        if ((property == 29 || property == 15) && value.toString().isEmpty())
            continue;
        if (property == 10 && value.toDouble() == 0.0)
            continue;
        if (property == 16 && std::isnan (value.toDouble()))
            continue;

        track.setValue (id, value);
    }

    track.setValue (ids::artworkStatus, lube::Value ((std::int32_t) 0));
}

void TracksUpdater::run()
{
    setProgress (-1.0);

    // The collection's record writer waits while the tracks change: what they queue is written
    // here, inside the one transaction, rather than in the writer's own ones after it.
    auto* collectionTracks = transaction != nullptr ? dynamic_cast<tracks_db::CollectionTracks*> (transaction->getRootRows()) : nullptr;

    if (collectionTracks != nullptr)
    {
        const juce::MessageManagerLock lock (this);
        if (lock.lockWasGained())
            collectionTracks->pauseUpdates();
        else
            collectionTracks = nullptr;
    }

    if (transaction != nullptr)
        transaction->beginUpdate();

    const int count = update != nullptr ? update->getSize() : 0;
    bool stopped = false;

    // Each copy is made under the message manager's lock, kept across the tracks of a slice of
    // a few milliseconds: taking it anew for every track costs a round through the message loop.
    stuff::MessageLockSlices slices { this };

    for (int i = 0; i < count; ++i)
    {
        if (threadShouldExit())
        {
            stopped = true;
            break;
        }

        auto* row = dynamic_cast<tracks::Track*> (update->getRow (i));
        auto* track = row != nullptr ? row->getSourceTrack() : nullptr;
        auto* read = dynamic_cast<tracks::Track*> (fresh->getRow (i));

        if (track == nullptr || read == nullptr)
            continue;

        const auto location = track->getValue (ids::fullpath).toString();
        const auto type = tracks::fileTypeFromPath (location);

        if (type == tracks::FileType::wav || type == tracks::FileType::aiff)
            continue;

        // Paired by place, checked by file: another file's tags are never taken.
        if (read->getValue (ids::fullpath).toString() != location)
            continue;

        setStatusMessage (describe (read->getValue (ids::name).toDisplayString()));

        {
            if (! slices.hold())
            {
                stopped = true;
                break;
            }

            auto* stored = dynamic_cast<tracks_db::CollectionTrack*> (track);

            if (stored != nullptr)
                stored->setWriteTags (false);

            copyTags (*read, *track);
            tracks::fillKeyFromComments (*track);

            if (stored != nullptr)
                stored->setWriteTags (true);

            slices.endOfRow();
        }

        setProgress ((double) (i + 1) / (double) count);
    }

    slices.release();

    if (! stopped)
        setProgress (-1.0);

    if (collectionTracks != nullptr)
    {
        // Written on this thread, the writer's transactions join the open one.
        const juce::MessageManagerLock lock;
        collectionTracks->finishUpdates();
    }

    if (transaction != nullptr)
        transaction->endUpdate();

    if (collectionTracks != nullptr)
    {
        const juce::MessageManagerLock lock;
        collectionTracks->resumeUpdates();
    }

    // The window goes as soon as the work is done, not at its next check a tenth of a second on.
    finishNow();
}

//==============================================================================
UpdateTracksTagCommand::UpdateTracksTagCommand (const core::Ref<stuff::Rows>& rowsToWrite) : rows (rowsToWrite) {}

std::unique_ptr<lube::CommandResult> UpdateTracksTagCommand::execute()
{
    if (rows == nullptr)
        return std::make_unique<lube::Status> (0, "OK");

    // The values as the collection holds them now; the files are written after.
    std::vector<TagsWriter::File> files;
    for (int i = 0; i < rows->getSize(); ++i)
    {
        auto* track = dynamic_cast<tracks::Track*> (rows->getRow (i));
        auto* stored = track != nullptr ? dynamic_cast<tracks_db::CollectionTrack*> (track->getSourceTrack()) : nullptr;

        if (stored != nullptr && stored->getId().isValid())
            files.push_back ({ stored->getId(), stored->getFile(), stored->getTagValues(),
                               TracksUpdater::describe (stored->getValue (ids::name).toDisplayString()) });
    }

    // A file that refuses its tags keeps them; the collection keeps the values.
    if (files.size() == 1)
    {
        tracks_db::CollectionTrackTagger::getTaggerFor (files[0].track, files[0].file)->writeAllTags (files[0].tags);
        return {};
    }

    if (files.empty())
        return {};

    TagsWriter writer (std::move (files));
    const bool finished = writer.runThread (5);
    writer.stopThread (-1);

    if (! finished)
        return std::make_unique<lube::Status> (0, "Aborted");
    return {};
}

//==============================================================================
TagsWriter::TagsWriter (std::vector<File> toWrite)
    : vice::ViceThreadWithProgressWindow (TRANS ("Write All Tags"), true, -1), files (std::move (toWrite))
{
}

TagsWriter::~TagsWriter() { stopThread (-1); }

void TagsWriter::run()
{
    const auto count = files.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        // Between two files only: the one being written is finished first.
        if (threadShouldExit())
            break;

        const auto& next = files[i];
        setStatusMessage (next.name);
        tracks_db::CollectionTrackTagger::getTaggerFor (next.track, next.file)->writeAllTags (next.tags);
        written.store ((int) i + 1);
        setProgress ((double) (i + 1) / (double) count);
    }

    // The window goes as soon as the work is done, not at its next check a tenth of a second on.
    finishNow();
}

std::unique_ptr<lube::CommandResult> RkbSyncCommand::execute()
{
    auto* store = tracks_db::CollectionTracks::getFollowedSettings();
    const int key = tracks::TracksSettingsProvider::showRekordboxExportTutorial;
    const bool tutorial = store == nullptr || ! store->hasProperty (key) || store->getProperty (key).getBool();

    if (tutorial)
        runRekordboxSyncTutorial();
    else
        exportRekordboxXml();

    return {};
}

ResetPlayedStatusCommand::ResetPlayedStatusCommand (const stuff::Uri& rows) : uri (rows) {}

std::unique_ptr<lube::CommandResult> ResetPlayedStatusCommand::execute()
{
    const auto rows = stuff::findRows (uri, true);

    if (rows == nullptr || rows->getSize() == 0)
        return std::make_unique<lube::Status> (11, "OK");

    for (int i = 0; i < rows->getSize(); ++i)
        if (auto* track = dynamic_cast<tracks::Track*> (rows->getRow (i)))
            track->clearStatusFlag (playedKind);

    return std::make_unique<lube::Status> (0, "OK");
}

} // namespace vmod
