#include "tracks/remote/RemoteImport.h"

#include "tracks/TrackPropertyIds.h"
#include "tracks/list/Tracks.h"

#include "core/StandInLog.h"
#include "lube/types/StringTypes.h"
#include "stuff/FileImport.h"
#include "stuff/NodeCommands.h"
#include "stuff/NodeRows.h"
#include "stuff/Questions.h"
#include "stuff/Query.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsWork.h"
#include "task/TaskManager.h"
#include "remote_media/ServiceManager.h"
#include "tracks/TrackSourceNodes.h"
#include "tracks/VideoPropertyProbe.h"

#include <mutex>
#include <optional>

namespace tracks
{

//==============================================================================
RemoteTrackImporter::RemoteTrackImporter (stuff::Node* node) : Tracks (node) {}

RemoteTrackImporter::~RemoteTrackImporter() = default;

int RemoteTrackImporter::importFiles (const juce::StringArray& addresses)
{
    int count = 0;

    for (int i = 0; i < addresses.size(); ++i)
    {
        const auto entry = importAddress (addresses[i]);
        ++count;

        if (listener != nullptr && listener->itemImported (this, entry, i, addresses.size()))
            break;
    }

    return count;
}

remote_media::RemoteEntry RemoteTrackImporter::importAddress (const juce::String& address)
{
    remote_media::RemoteEntry imported;
    const auto name = remote_media::serviceNameFromUri (address);
    core::Ref<remote_media::Service> service;

    for (const auto& used : services)
        if (used->getName() == name)
            service = used;

    if (service == nullptr)
    {
        auto* manager = remote_media::ServiceManager::getInstance();
        service = manager != nullptr && name.isNotEmpty() ? manager->getService (name, false) : nullptr;

        if (service == nullptr)
        {
            stuff::tellUser ({ juce::translate ("error"),
                               juce::translate ("No online service is named \"NAME\": the track cannot be added.").replace ("NAME", name), {} });
            return imported;
        }

        services.add (service);
    }

    // The login form the service may show belongs to the message thread.
    bool allowed = false;
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread())
        allowed = service->authorizeBrowse (address);
    else
    {
        struct Ask
        {
            remote_media::Service& service;
            const juce::String& address;
            bool answer;
        } ask { *service, address, false };

        juce::MessageManager::getInstance()->callFunctionOnMessageThread (
            [] (void* context) -> void*
            {
                auto& a = *static_cast<Ask*> (context);
                a.answer = a.service.authorizeBrowse (a.address);
                return nullptr;
            },
            &ask);
        allowed = ask.answer;
    }

    if (! allowed)
        return imported;

    const auto result = service->browse (address, false, true, {}, -1, -1, nullptr, nullptr);

    // A track the service could not give (gone, the network down) is said so; nothing loads.
    if (result.error.isNotEmpty())
        stuff::tellUser ({ juce::translate ("error"), result.error, {} });

    if (result.entries.isEmpty())
        return imported;

    imported = result.entries.getReference (0);
    core::Ref<stuff::Row> row (new RemoteTrack (this, imported));

    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread())
        addTrack (row);
    else
    {
        const juce::ScopedLock guard (workerRowsLock);
        workerRows.push_back (row);
    }

    return imported;
}

void RemoteTrackImporter::addImportedRows()
{
    std::vector<core::Ref<stuff::Row>> rows;
    {
        const juce::ScopedLock guard (workerRowsLock);
        rows.swap (workerRows);
    }

    for (const auto& row : rows)
        addTrack (row);
}

RemoteImportNode::RemoteImportNode (stuff::Repository* repository, const juce::String& nodeName)
    : TracksNode (repository, nodeName, lube::Id ((std::uint64_t) (std::int64_t) nodeName.hashCode()))
{
    setCanHaveChildren (false);
}

stuff::NodeRows* RemoteImportNode::createRows() { return new RemoteTrackImporter (this); }

core::Ref<stuff::Node> ImportRemoteRootNode::createChild (const stuff::ChildRequest& request)
{
    return core::Ref<stuff::Node> (new RemoteImportNode (getRepository(), makeUniqueChildName (request.name)));
}

//==============================================================================
RemoteTracksImporter::RemoteTracksImporter (const core::Ref<stuff::Rows>& importRows, const juce::StringArray& remoteAddresses)
    : vice::ViceThreadWithProgressWindow (juce::translate ("Remote file Import"), true, -1), rows (importRows),
      addresses (remoteAddresses)
{
}

RemoteTracksImporter::~RemoteTracksImporter() { stopThread (-1); }

void RemoteTracksImporter::run()
{
    setStatusMessage (juce::translate ("Connecting") + "...");
    setProgress (-1.0);

    if (auto* importer = dynamic_cast<RemoteTrackImporter*> (rows.get()))
    {
        importer->setImportListener (this);
        importer->importFiles (addresses);
        importer->setImportListener (nullptr);
    }
}

bool RemoteTracksImporter::itemImported (RemoteTrackImporter*, const remote_media::RemoteEntry& entry, int index, int count)
{
    setStatusMessage (entry.name);
    setProgress ((float) (index + 1) / (float) count);
    return threadShouldExit();
}

int RemoteTracksImporter::import()
{
    runThread (5);
    stopThread (-1);

    if (rows == nullptr)
        return 0;

    if (auto* importer = dynamic_cast<RemoteTrackImporter*> (rows.get()))
        importer->addImportedRows();

    if (auto* filled = dynamic_cast<Tracks*> (rows.get()))
        filled->notifyRowsChanged();

    return rows->getSize();
}

//==============================================================================
namespace
{
std::mutex probeLock;

VideoPropertyProbe& installedProbe()
{
    // The media files' own video properties, read through the checked FFmpeg opening.
    static VideoPropertyProbe probe = [] (Track& track) { updateVideoPropertiesFromFile (track); };
    return probe;
}

VideoPropertyProbe currentProbe()
{
    const std::lock_guard guard (probeLock);
    return installedProbe();
}
} // namespace

void setVideoPropertyProbe (VideoPropertyProbe probe)
{
    const std::lock_guard guard (probeLock);
    installedProbe() = std::move (probe);
}

UpdateRowsFromMediaInfoProgressWindow::UpdateRowsFromMediaInfoProgressWindow (const stuff::Uri& rowsUri, const core::Ref<stuff::Rows>& updated)
    : vice::ViceThreadWithProgressWindow (juce::translate ("Import"), true, 10000), uri (rowsUri), rows (updated),
      count (updated != nullptr ? updated->getSize() : 0)
{
}

UpdateRowsFromMediaInfoProgressWindow::~UpdateRowsFromMediaInfoProgressWindow() { stopThread (-1); }

namespace
{
/** A video row whose video properties were not read yet. */
bool needsProbing (const Track* track)
{
    return track != nullptr && isVideoMedia (*track)
           && track->getValue (TrackPropertyIds::videoResolution).toString().isEmpty();
}
} // namespace

bool UpdateRowsFromMediaInfoProgressWindow::anyRowNeedsProbing() const
{
    for (int r = 0; r < count && rows != nullptr; ++r)
        if (needsProbing (dynamic_cast<const Track*> (rows->getRow (r))))
            return true;

    return false;
}

void UpdateRowsFromMediaInfoProgressWindow::run()
{
    const bool several = count > 1;
    const auto probe = currentProbe();

    if (several)
        setProgress (0.0);

    for (int r = 0; r < count && rows != nullptr; ++r)
    {
        auto* row = rows->getRow (r);
        auto* track = dynamic_cast<Track*> (row);

        if (needsProbing (track))
        {
            if (! cancelled)
            {
                if (several)
                    setStatusMessage (track->getValue (TrackPropertyIds::name).toString());

                if (probe)
                    probe (*track);

                ++done;
            }
            else
            {
                noted.push_back (core::Ref<stuff::Row> (row));
                setStatusMessage (juce::translate ("Cancelling import..."));
            }
        }

        if (several)
            setProgress ((double) r / count);
    }

    // Behind the window: it closes now rather than at its next tick.
    if (several)
        finishNow();
}

void UpdateRowsFromMediaInfoProgressWindow::removeNoted()
{
    // The Uri's node rows; the rows themselves when they are a node's rows already.
    core::Ref<stuff::NodeRows> nodeRows = uri.isEmpty() ? nullptr : stuff::findNodeRows (uri);

    if (nodeRows == nullptr)
        nodeRows = dynamic_cast<stuff::NodeRows*> (rows.get());

    if (auto* tracks = dynamic_cast<Tracks*> (nodeRows.get()))
    {
        // Import lists and the browser's own lists hold their rows themselves.
        const int k = (int) noted.size();
        lube::IdSelection removed;

        for (int i = 0; i < k; ++i)
        {
            removed.add (noted[(size_t) i]->getId());
            tracks->dropTrack (noted[(size_t) i]);
            setProgress (1.0 - (double) i / k);
        }

        tracks->notifyRowsRemoved (removed);
        tracks->notifyRowsChanged();
    }
    else if (nodeRows != nullptr)
    {
        const int k = (int) noted.size();
        lube::IdSelection removed;

        for (int i = 0; i < k; ++i)
        {
            const auto id = noted[(size_t) i]->getId();
            if (nodeRows->removeAndNotify ({ noted[(size_t) i], juce::Time::getCurrentTime() }, false))
                removed.add (id);
            setProgress (1.0 - (double) i / k);
        }

        if (! removed.isEmpty())
            nodeRows->notifyRowsRemoved (removed);

        nodeRows->notifyRowsChanged();
    }

    noted.clear();
}

void UpdateRowsFromMediaInfoProgressWindow::update()
{
    if (count == 1)
    {
        core::logStandInCall ("tracks::UpdateRowsFromMediaInfoProgressWindow 1 row, no window");
        run();
    }
    else if (count > 1)
    {
        // Audio rows alone (a drop of collection tracks, say): nothing to read, no window.
        if (! anyRowNeedsProbing())
            return;

        core::logStandInCall ("tracks::UpdateRowsFromMediaInfoProgressWindow " + juce::String (count) + " rows, window");
        runThread (5);
        stopThread (-1);
    }

    if (! noted.empty())
        removeNoted();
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
        importer.import();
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
