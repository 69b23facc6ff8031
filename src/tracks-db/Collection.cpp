#include "tracks-db/Collection.h"
#include "tracks-db/missing/MissingTrackSteps.h"

#include "tracks-db/CollectionNodes.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/OptimizationProgressWindow.h"
#include "tracks-db/RepositorySchemes.h"

#include "settings/SettingsManager.h"
#include "stuff/Node.h"
#include "stuff/RepositoryRegistry.h"
#include "task/TaskManager.h"

#include <atomic>

namespace tracks_db
{

namespace
{
using Closing = core::NullaryNotification<Collection, CollectionListener, &CollectionListener::collectionClosing>;
using Closed = core::NullaryNotification<Collection, CollectionListener, &CollectionListener::collectionClosed>;
using Replaced = core::UnaryNotification<Collection, CollectionListener, const stuff::Uri&, &CollectionListener::repositoryReplaced>;

std::atomic<task::TaskManager*> suspendedManager { nullptr };

stuff::Uri homeOf (const stuff::RepositoryRoot& key) { return stuff::Uri (key, stuff::Path (stuff::Path::home)); }
} // namespace

Collection::Collection() : settingsStore (CollectionTracks::getFollowedSettings())
{
    if (settingsStore != nullptr)
        settingsStore->addListener (this);
}

Collection::~Collection()
{
    if (settingsStore != nullptr)
        settingsStore->removeListener (this);

    if (file != juce::File())
        close();
}

void Collection::close()
{
    notifier.notify (this, Closing());

    // Every queued change is written before any repository goes; tracks never read have none.
    if (auto* tracks = asCollectionTracks (getLoadedMusicRows()))
        tracks->finishUpdates();

    // The last first, as a registry lets them go.
    while (! repositories.empty())
        repositories.pop_back();

    file = juce::File();
    notifier.notify (this, Closed());
}

core::Ref<Collection> Collection::create (const juce::File& databaseFile)
{
    core::Ref<Collection> collection (new Collection());
    return collection->open (databaseFile) ? collection : core::Ref<Collection>();
}

bool Collection::addRepository (int kind, const stuff::RepositoryRoot& root)
{
    auto found = stuff::findRepository (root, true);
    if (found == nullptr)
        return false;

    repositories.emplace_back (kind, found);
    return true;
}

bool Collection::open (const juce::File& databaseFile)
{
    if (databaseFile == juce::File())
        return false;

    const auto path = databaseFile.getFullPathName();
    const std::pair<int, stuff::RepositoryRoot> table[] = {
        { databaseKind, makeDatabaseKey (path) }, { fileKind, makeFileKey() },
        { remoteKind, makeRemoteKey() },          { itunesKind, makeITunesKey() },
        { prepareKind, makePrepareKey (path) },   { memoryKind, makeMemoryKey (path) },
        { autoPlayKind, makeAutoPlayKey (path) }, { partialKind, makePartialKey (path) },
    };

    for (const auto& [kind, root] : table)
        if (! addRepository (kind, root))
            return false;

    file = databaseFile;
    return true;
}

//==============================================================================
stuff::RepositoryRoot Collection::getSchemeKey() const { return makeDatabaseKey (file.getFullPathName()); }
stuff::RepositoryRoot Collection::getITunesKey() const { return makeITunesKey(); }
stuff::RepositoryRoot Collection::getPrepareKey() const { return makePrepareKey (file.getFullPathName()); }
stuff::RepositoryRoot Collection::getMemoryKey() const { return makeMemoryKey (file.getFullPathName()); }
stuff::RepositoryRoot Collection::getPartialKey() const { return makePartialKey (file.getFullPathName()); }
stuff::RepositoryRoot Collection::getAutoPlayKey() const { return makeAutoPlayKey (file.getFullPathName()); }

// The authority is a file path: it goes into the address through the root, which encodes it.
stuff::Uri Collection::getRootUri() const { return homeOf (getSchemeKey()); }
stuff::Uri Collection::getRootPathUri() const { return stuff::Uri (getSchemeKey(), stuff::Path (stuff::Path::absolute)); }
stuff::Uri Collection::getPlaylistsUri() const { return stuff::Uri (getSchemeKey(), stuff::Path ("/Playlists/")); }
stuff::Uri Collection::getSmartlistsUri() const { return stuff::Uri (getSchemeKey(), stuff::Path ("/Smartlists/")); }
stuff::Uri Collection::getSampleBanksUri() const { return stuff::Uri (getSchemeKey(), stuff::Path ("/SampleBanks/")); }
stuff::Uri Collection::getPrepareUri() const { return homeOf (getPrepareKey()); }
stuff::Uri Collection::getMemoryUri() const { return homeOf (getMemoryKey()); }
stuff::Uri Collection::getPartialUri() const { return homeOf (getPartialKey()); }
stuff::Uri Collection::getAutoPlayUri() const { return homeOf (getAutoPlayKey()); }

//==============================================================================
core::Ref<stuff::Repository> Collection::getRepository (int kind) const
{
    for (const auto& [held, repository] : repositories)
        if (held == kind)
            return repository;
    return {};
}

CollectionRepository* Collection::getCollectionRepository() const
{
    return dynamic_cast<CollectionRepository*> (getRepository (databaseKind).get());
}

std::vector<int> Collection::getKinds() const
{
    std::vector<int> kinds;
    for (const auto& entry : repositories)
        kinds.push_back (entry.first);
    return kinds;
}

core::Ref<stuff::Node> Collection::getRootNode() const
{
    if (file == juce::File())
        return {};
    if (const auto repository = stuff::findRepository (getSchemeKey(), true))
        return repository->getRootNode();
    return {};
}

core::Ref<stuff::Node> Collection::getHistoryNode() const
{
    const auto root = getRootNode();
    return root != nullptr ? root->getChild ("History") : core::Ref<stuff::Node>();
}

core::Ref<stuff::NodeRows> Collection::getMusicRows() const
{
    const auto root = getRootNode();
    const auto music = root != nullptr ? root->getChild ("Music") : core::Ref<stuff::Node>();
    return music != nullptr ? music->getRows() : core::Ref<stuff::NodeRows>();
}

core::Ref<stuff::NodeRows> Collection::getLoadedMusicRows() const
{
    const auto root = getRootNode();
    const auto music = root != nullptr ? root->getChild ("Music") : core::Ref<stuff::Node>();
    return music != nullptr ? music->getMadeRows() : core::Ref<stuff::NodeRows>();
}

bool Collection::startLoadingMusicRows (std::function<void()> whenRead) const
{
    const auto root = getRootNode();
    const auto music = root != nullptr ? root->getChild ("Music") : core::Ref<stuff::Node>();
    auto* node = dynamic_cast<MusicNode*> (music.get());
    return node != nullptr && node->startLoadingRows (std::move (whenRead));
}

core::Ref<stuff::NodeRows> Collection::getAlbumsRows() const
{
    const auto root = getRootNode();
    const auto albums = root != nullptr ? root->getChild ("Albums") : core::Ref<stuff::Node>();
    return albums != nullptr ? albums->getRows() : core::Ref<stuff::NodeRows>();
}

core::Ref<stuff::Node> Collection::getPrepareNode() const
{
    if (file == juce::File())
        return {};
    stuff::Path path (stuff::Path::absolute);
    path.appendSegment ("Prepare");
    return stuff::findNode (stuff::Uri (getPrepareKey(), path));
}

core::Ref<stuff::NodeRows> Collection::getAutoPlayRows() const
{
    return file == juce::File() ? core::Ref<stuff::NodeRows>() : stuff::findNodeRows (getAutoPlayUri());
}

core::Ref<stuff::Node> Collection::getAutoPlayNode() const
{
    const auto rows = getAutoPlayRows();
    return rows != nullptr ? core::Ref<stuff::Node> (rows->getNode()) : core::Ref<stuff::Node>();
}

CollectionTracks* Collection::asCollectionTracks (const core::Ref<stuff::NodeRows>& rows)
{
    return dynamic_cast<CollectionTracks*> (rows.get());
}

core::Ref<tracks::Track> Collection::findTrack (lube::Id id) const
{
    const auto rows = getMusicRows();

    if (rows == nullptr)
        return {};

    return core::Ref<tracks::Track> (dynamic_cast<tracks::Track*> (rows->findRow (id)));
}

//==============================================================================
void Collection::getDefaultDocks (DockEntries& entries) const
{
    entries.clear();
    const auto add = [&entries] (const stuff::RepositoryRoot& key, const stuff::Path& path) {
        entries.push_back ({ {}, stuff::Uri (key, path), DockEntry::defaultFlags });
    };

    add (getSchemeKey(), stuff::Path (stuff::Path::absolute));
    add (makeRemoteKey(), stuff::Path ("/SoundCloud"));
    add (makeFileKey(), stuff::Path (stuff::Path::absolute));
    add (makeITunesKey(), stuff::Path (stuff::Path::absolute));
    add (getPrepareKey(), stuff::Path (stuff::Path::home));
    add (getAutoPlayKey(), stuff::Path (stuff::Path::home));
}

void Collection::getDocks (DockEntries& entries) const
{
    entries.clear();
    if (auto* repository = getCollectionRepository())
        repository->readDocks (entries);

    if (entries.empty())
    {
        getDefaultDocks (entries);
        return;
    }

    const DockEntry soundCloud { {}, stuff::Uri (makeRemoteKey(), stuff::Path ("/SoundCloud")), DockEntry::defaultFlags };
    const auto soundCloudText = soundCloud.uri.toString();
    for (const auto& entry : entries)
        if (entry.uri.toString() == soundCloudText)
            return;

    const auto rootText = getRootPathUri().toString();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->uri.toString() == rootText)
        {
            entries.insert (it + 1, soundCloud);
            return;
        }
}

bool Collection::setDocks (const DockEntries& entries)
{
    auto* repository = getCollectionRepository();
    return repository != nullptr && repository->writeDocks (entries);
}

//==============================================================================
void Collection::setTaskManager (task::TaskManager* manager) noexcept { suspendedManager.store (manager); }

lube::Status Collection::optimize()
{
    const auto repository = stuff::findRepository (getRootPathUri().getRoot(), false);
    if (repository == nullptr || dynamic_cast<CollectionRepository*> (repository.get()) == nullptr)
        return { 1, juce::translate ("The collection is not open") };

    // VACUUM needs the connection alone: the queued track changes are written and the update
    // thread waits, and the background jobs (artwork) are held.
    auto* tracks = asCollectionTracks (getMusicRows());
    if (tracks != nullptr)
        tracks->pauseUpdates();

    auto* manager = suspendedManager.load();
    if (manager != nullptr)
        manager->suspendJobs (-1);

    bool done = false;
    juce::String error;
    {
        OptimizationProgressWindow window (repository);
        done = window.optimize();
        error = window.getError();
    }

    if (manager != nullptr)
        manager->resumeJobs();
    if (tracks != nullptr)
        tracks->resumeUpdates();

    if (done)
        return { 0, "OK" };
    return { 1, juce::translate ("The collection could not be optimized") + ": " + error };
}

lube::Status Collection::checkIntegrity()
{
    auto* repository = getCollectionRepository();
    if (repository == nullptr)
        return { 1, juce::translate ("The collection is not open") };

    auto* tracks = asCollectionTracks (getMusicRows());
    if (tracks != nullptr)
        tracks->pauseUpdates();
    juce::StringArray problems;
    const bool whole = repository->getDatabase().checkIntegrity (problems);
    if (tracks != nullptr)
        tracks->resumeUpdates();

    if (whole)
        return { 0, "OK" };
    return { 1, juce::translate ("The collection file is damaged") + ": " + problems.joinIntoString ("; ") };
}

std::unique_ptr<lube::CommandResult> Collection::resolveMissingTracks (std::unique_ptr<MissingTracksResolver> resolver)
{
    auto music = getMusicRows();
    if (music == nullptr || music->getNode() == nullptr)
        return std::make_unique<lube::Status> (1, juce::translate ("The collection is not open"));
    return makeResolveMissingLibraryTracksCommand (music->getNode()->getUri(), std::move (resolver))->execute();
}

//==============================================================================
void Collection::settingChanged (settings::SettingsManager* manager, int key)
{
    if (key != itunesLibraryFileSetting || manager == nullptr || ! manager->hasProperty (key))
        return;

    const auto path = manager->getProperty (key).toString();
    setITunesLibraryPath (path);

    const auto current = getRepository (itunesKind);
    if (current == nullptr || current->getAuthority() == path)
        return;

    const auto key4 = makeITunesKey (path);
    auto replacement = stuff::findRepository (key4, true);
    if (replacement == nullptr)
        return;

    std::erase_if (repositories, [] (const auto& entry) { return entry.first == itunesKind; });
    repositories.emplace_back (itunesKind, replacement);

    notifier.notify (this, Replaced (homeOf (key4)));
}

//==============================================================================
namespace
{
std::atomic<CollectionTrackFinder> trackFinder { nullptr };
} // namespace

void setCollectionTrackFinder (CollectionTrackFinder finder) noexcept { trackFinder.store (finder); }

core::Ref<tracks::Track> findCollectionTrack (lube::Id id)
{
    const auto finder = trackFinder.load();
    return finder != nullptr ? finder (id) : core::Ref<tracks::Track>();
}

} // namespace tracks_db
