#include "tracks-db/Collection.h"

#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RepositorySchemes.h"

#include "stuff/RepositoryRegistry.h"

#include <atomic>

namespace tracks_db
{


Collection::~Collection() = default;

core::Ref<Collection> Collection::create (const juce::File& databaseFile)
{
    core::Ref<Collection> collection (new Collection());
    return collection->open (databaseFile) ? collection : core::Ref<Collection>();
}

bool Collection::open (const juce::File& databaseFile)
{
    const stuff::RepositoryRoot root { databaseTracksScheme, databaseFile.getFullPathName() };
    auto found = stuff::findRepository (root, true);

    if (found == nullptr)
        return false;

    repository = found;
    file = databaseFile;
    return true;
}

stuff::RepositoryRoot Collection::getSchemeKey() const { return { databaseTracksScheme, file.getFullPathName() }; }

stuff::Uri Collection::getRootUri() const
{
    // The authority is a file path: it goes into the address through the root, which encodes it.
    return stuff::Uri (getSchemeKey(), stuff::Path (stuff::Path::home));
}

core::Ref<stuff::NodeRows> Collection::getMusicRows() const
{
    const auto* collectionRepository = dynamic_cast<const CollectionRepository*> (repository.get());
    return collectionRepository != nullptr ? collectionRepository->getMusicRows() : core::Ref<stuff::NodeRows>();
}

core::Ref<tracks::Track> Collection::findTrack (lube::Id id) const
{
    const auto rows = getMusicRows();

    if (rows == nullptr)
        return {};

    return core::Ref<tracks::Track> (dynamic_cast<tracks::Track*> (rows->findRow (id)));
}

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
