#include "tracks/TrackSources.h"

#include "tracks/xmltracks/XmlLibrary.h"
#include "tracks/xmltracks/rekordbox/RkbLibrary.h"

#include "stuff/RepositoryRegistry.h"
#include "tracks/ImportTracks.h"
#include "tracks/files/LocalFiles.h"
#include "tracks/remote/RemoteTracks.h"

#include "remote_media/ServiceManager.h"

namespace tracks
{

namespace
{
/** Every root node of the track sources is made with these flags. */
constexpr int rootFlags = 1;
} // namespace

stuff::Path LocalTracksRepository::getHomePath() const { return getDefaultLocalPath(); }

bool LocalTracksRepository::open (const juce::String&)
{
    setRootNode (core::Ref<stuff::Node> (new LocalTracksRootNode (this, "*", "*", rootFlags)));
    return true;
}

bool RemoteTracksRepository::open (const juce::String&)
{
    setRootNode (core::Ref<stuff::Node> (new RemoteTracksRootNode (this, "*", "*", rootFlags)));
    return true;
}

void RemoteTracksRootNode::populate()
{
    auto* services = remote_media::ServiceManager::getInstance();

    if (services == nullptr)
        return;

    const juce::ScopedValueSetter<bool> marked (populating, true);

    for (const auto* serviceName : { "SoundCloud", "Dropbox", "Deezer" })
    {
        const juce::String named (serviceName);
        const auto service = services->getService (named, true);

        if (service == nullptr)
            continue;

        remote_media::RemoteEntry entry;
        entry.service = service;
        entry.name = named;
        entry.fullpath = "remote-track://" + named + "/";
        entry.isFolder = true;
        entry.isStorageFolder = named == "Dropbox";

        core::Ref<RemoteDriveNode> drive (new RemoteDriveNode (getRepository(), entry));
        drive->setSearchable (named != "Dropbox");
        addChild (core::Ref<stuff::Node> (drive.get()), false);
    }
}

bool ImportRepository::open (const juce::String&)
{
    core::Ref<ImportRootNode> node (new ImportRootNode (this, rootFlags));
    setRootNode (node);
    node->loadChildren();
    return true;
}

core::Ref<stuff::Node> ImportRootNode::createChild (const stuff::ChildRequest& request)
{
    return core::Ref<stuff::Node> (new ImportListNode (getRepository(), makeUniqueChildName (request.name), lube::Id (nextListId++)));
}

ImportListNode::ImportListNode (stuff::Repository* repository, const juce::String& listName, lube::Id listId)
    : stuff::Node (repository), name (listName), id (listId)
{
    setCanHaveChildren (false);
}

stuff::NodeRows* ImportListNode::createRows() { return new ImportTracks (this); }

bool ImportRemoteRepository::open (const juce::String&)
{
    core::Ref<ImportRemoteRootNode> node (new ImportRemoteRootNode (this, rootFlags));
    setRootNode (node);
    node->loadChildren();
    return true;
}

//==============================================================================
// The framework's own state (root, listeners) belongs to one repository: a clone starts closed
// and shares only the library.
LibraryRepository::LibraryRepository (const LibraryRepository& other)
    : core::RefCounted(), stuff::Repository(), name (other.name), model (other.model)
{
}

namespace
{
bool openingForImport = false;
} // namespace

LibraryRepository::OpenedForImport::OpenedForImport() { openingForImport = true; }
LibraryRepository::OpenedForImport::~OpenedForImport() { openingForImport = false; }

bool LibraryRepository::open (const juce::String& authority)
{
    model = core::Ref<LibraryModel> (makeModel());
    core::Ref<LibraryRootNode> node (makeRoot (authority));
    node->setRowsMadeByImport (openingForImport);
    setRootNode (node);
    node->loadChildren();
    return true;
}

void LibraryRepository::doClose()
{
    setRootNode (nullptr);
    model = nullptr;
}

LibraryModel* RkbRepository::makeModel() const { return new RkbLibrary(); }

LibraryRootNode* RkbRepository::makeRoot (const juce::String& location)
{
    return new RkbRootNode (this, getLibraryName(), getModel(), location, rootFlags);
}

LibraryModel* TraktorRepository::makeModel() const { return new XmlLibrary(); }

LibraryRootNode* TraktorRepository::makeRoot (const juce::String& location)
{
    return new TraktorRootNode (this, getLibraryName(), getModel(), location, rootFlags);
}

LibraryModel* VdjRepository::makeModel() const { return new XmlLibrary(); }

LibraryRootNode* VdjRepository::makeRoot (const juce::String& location)
{
    return new VdjRootNode (this, getLibraryName(), getModel(), location, rootFlags);
}

//==============================================================================
void registerTrackSourceSchemes()
{
    auto* schemes = stuff::RepositorySchemeRegistry::getInstance();

    if (schemes == nullptr)
        return;

    schemes->registerScheme<LocalTracksRepositoryScheme> ("file-tracks");
    schemes->registerScheme<RemoteTracksRepositoryScheme> ("remote-tracks");
    schemes->registerScheme<ImportRepositoryScheme> ("imports-tracks");
    schemes->registerScheme<ImportRemoteRepositoryScheme> ("imports-remote-tracks");
    schemes->registerScheme<TraktorRepositoryScheme> ("traktor-tracks");
    schemes->registerScheme<RkbRepositoryScheme> ("rekordbox-tracks");
    schemes->registerScheme<VdjRepositoryScheme> ("vdj-tracks");
}

} // namespace tracks
