#include "tracks/remote/RemoteImport.h"

#include "tracks/TrackPropertyIds.h"
#include "tracks/list/Tracks.h"

#include "core/StandInLog.h"
#include "lube/types/StringTypes.h"
#include "stuff/FileImport.h"
#include "stuff/NodeCommands.h"
#include "stuff/NodeRows.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsWork.h"
#include "task/TaskManager.h"

#include <optional>

namespace tracks
{

namespace
{
const char* const remotePrefix = "remote-track://";

lube::Value text (const juce::String& s) { return lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, s); }
} // namespace

//==============================================================================
RemoteTrack::RemoteTrack (stuff::Rows* owner, const juce::String& location)
    : Track (owner), id (static_cast<std::uint64_t> (location.hashCode64()))
{
    values[TrackPropertyIds::fullpath.getValue()] = text (location);
    values[TrackPropertyIds::name.getValue()] = text (location.fromLastOccurrenceOf ("/", false, false));
}

void RemoteTrack::getDisplayText (juce::String& shown) const { shown = getValue (TrackPropertyIds::name).toString(); }

const lube::Value& RemoteTrack::getValue (lube::Id property) const
{
    const auto it = values.find (property.getValue());
    return it != values.end() ? it->second : getRowsValue (property);
}

bool RemoteTrack::doSetValue (lube::Id property, const lube::Value& value)
{
    auto& held = values[property.getValue()];
    if (! held.isUndefined() && held == value)
        return false;
    held = value;
    return true;
}

//==============================================================================
void reportRemoteProgress (vice::ViceThreadWithProgressWindow& window, int done, int total)
{
    window.setProgress (total > 0 ? static_cast<double> (done) / total : -1.0);
    window.setStatusMessage (juce::String (done) + " / " + juce::String (total));
}

RemoteTracksImporter::RemoteTracksImporter (const core::Ref<stuff::Rows>& importRows, const juce::StringArray& remoteLocations)
    : vice::ViceThreadWithProgressWindow (juce::translate ("Import"), true, -1), rows (importRows), locations (remoteLocations)
{
}

RemoteTracksImporter::~RemoteTracksImporter() { stopThread (-1); }

void RemoteTracksImporter::run()
{
    // The stand-in of the online services: it only notes whether the program's jobs rest.
    auto* jobs = stuff::getWorkTaskManager();
    core::logStandInCall ("tracks::RemoteTracksImporter::run " + juce::String (locations.size())
                          + (jobs != nullptr && jobs->isSuspended() ? " jobs suspended" : " jobs running"));

    for (int i = 0; i < locations.size() && ! threadShouldExit(); ++i)
    {
        if (locations[i].startsWith (remotePrefix))
        {
            core::Ref<RemoteTrack> track (new RemoteTrack (rows.get(), locations[i]));
            const juce::ScopedLock held (madeLock);
            made.push_back (track);
        }

        reportRemoteProgress (*this, i + 1, locations.size());
    }
}

int RemoteTracksImporter::addTracks()
{
    auto* tracks = dynamic_cast<Tracks*> (rows.get());
    std::vector<core::Ref<RemoteTrack>> taken;
    {
        const juce::ScopedLock held (madeLock);
        taken.swap (made);
    }

    if (tracks == nullptr || taken.empty())
        return 0;

    lube::IdSelection added;
    for (const auto& track : taken)
        if (tracks->findRow (track->getId()) == nullptr)
        {
            tracks->addTrack (core::Ref<stuff::Row> (track.get()));
            added.add (track->getId());
        }

    tracks->notifyRowsChanged();
    tracks->notifyRowsAdded (added);
    return added.size();
}

//==============================================================================
UpdateRowsFromMediaInfoProgressWindow::UpdateRowsFromMediaInfoProgressWindow (const stuff::Uri& rowsUri, const core::Ref<stuff::Rows>& updated)
    : vice::ViceThreadWithProgressWindow (juce::translate ("Import"), true, -1), uri (rowsUri), rows (updated)
{
}

UpdateRowsFromMediaInfoProgressWindow::~UpdateRowsFromMediaInfoProgressWindow() { stopThread (-1); }

void UpdateRowsFromMediaInfoProgressWindow::run()
{
    // The stand-in of the online services: it counts the rows and sets nothing.
    const auto total = rows != nullptr ? rows->getSize() : 0;
    for (int i = 0; i < total && ! threadShouldExit(); ++i)
    {
        ++done;
        reportRemoteProgress (*this, i + 1, total);
    }
}

void UpdateRowsFromMediaInfoProgressWindow::update()
{
    const auto total = rows != nullptr ? rows->getSize() : 0;

    if (total == 1)
    {
        core::logStandInCall ("tracks::UpdateRowsFromMediaInfoProgressWindow 1 row, no window");
        run();
    }
    else if (total > 1)
    {
        core::logStandInCall ("tracks::UpdateRowsFromMediaInfoProgressWindow " + juce::String (total) + " rows, window");
        runThread (5);
        stopThread (-1);
    }
}

//==============================================================================
ImportRemoteTracksCommand::ImportRemoteTracksCommand (const stuff::Uri& target, const juce::StringArray& remoteLocations, bool keepList)
    : targetUri (target), locations (remoteLocations), keep (keepList)
{
}

ImportRemoteTracksCommand::ImportRemoteTracksCommand (const juce::StringArray& remoteLocations, bool keepList)
    : locations (remoteLocations), keep (keepList)
{
}

std::unique_ptr<lube::CommandResult> ImportRemoteTracksCommand::execute()
{
    auto repository = stuff::findRepository ({ "imports-remote-tracks", {} }, true);
    auto root = repository != nullptr ? repository->getRootNode() : nullptr;
    if (root == nullptr)
        return std::make_unique<lube::Status> (10, "OK");

    stuff::EmptyReferenceNode placeholder (repository.get());
    placeholder.setCanHaveChildren (false);
    placeholder.rename (juce::Time::getCurrentTime().toString (true, true, true, false));

    stuff::CreateNodeCommand create (placeholder, root->getUri());
    auto created = create.execute();
    if (created == nullptr || created->getCode() != 0)
        return created;

    importNode = create.getCreatedNode();

    {
        // The jobs rest while the list fills, so that no analysis works on a half-made list;
        // the guard resumes them however the import ends.
        std::optional<task::TaskManager::ScopedSuspend> suspended;
        if (auto* jobs = stuff::getWorkTaskManager())
            suspended.emplace (*jobs);

        RemoteTracksImporter importer (core::Ref<stuff::Rows> (importNode->getRows().get()), locations);
        importer.runThread (5);
        importer.stopThread (-1);
        importer.addTracks();
    }

    if (targetUri.isEmpty())
        return created;

    return stuff::transferImportList (*importNode, targetUri, keep, createdIds, targetIds);
}

//==============================================================================
UpdateRowsFromMediaInfoCommandDecorator::UpdateRowsFromMediaInfoCommandDecorator (const stuff::Uri& target,
                                                                                  std::unique_ptr<stuff::MoveCommand> innerCommand)
    : targetUri (target), inner (std::move (innerCommand))
{
}

std::unique_ptr<lube::CommandResult> UpdateRowsFromMediaInfoCommandDecorator::execute()
{
    if (inner == nullptr)
        return std::make_unique<lube::Status> (11, "OK");

    auto result = inner->execute();
    if (result == nullptr || result->getCode() != 0)
        return result;

    // The rows the inner command made are in place once the messages it posted have run.
    stuff::flushMessages();

    const stuff::Uri created (targetUri, stuff::IdSelectionQuery (inner->getCreatedIds()));
    if (! created.isValidWithQuery())
        return std::make_unique<lube::Status> (11, "OK");

    const auto rows = stuff::findRows (created, true);
    if (rows != nullptr && rows->getSize() > 0)
    {
        UpdateRowsFromMediaInfoProgressWindow window (created, rows);
        window.update();
    }

    return std::make_unique<lube::Status> (0, "OK");
}

} // namespace tracks
