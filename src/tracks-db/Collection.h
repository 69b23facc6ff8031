#pragma once

#include "core/Ref.h"
#include "core/RefCounted.h"
#include "stuff/Repository.h"
#include "stuff/RepositoryRoot.h"
#include "stuff/NodeRows.h"
#include "stuff/Uri.h"
#include "tracks/Track.h"

#include <juce_core/juce_core.h>

namespace tracks_db
{

/** The open collection, shared by everything that shows or changes it; the program holds the
    current one in its collection input port. It opens the collection's repository for its
    database file and keeps it for as long as it lives.

    For now the collection repository alone (the other track sources come with their
    repositories), its key, its root address and its "Music" rows. A collection made with the
    default constructor never opened a file: it has no repository and no rows. Message thread.
    Not copyable. */
class Collection : public core::RefCounted
{
public:
    /** A collection that has not opened a file. */
    Collection() = default;

    ~Collection() override;

    /** A collection opened on the database file, or null when its repository cannot be made or
        opened (the collection schemes must be registered). */
    static core::Ref<Collection> create (const juce::File& databaseFile);

    /** Finds (making and opening it when needed) the collection repository for the file and
        keeps it; true on success. The file is kept only then. */
    bool open (const juce::File& databaseFile);

    /** The database file; the empty file while not open. */
    const juce::File& getFile() const noexcept { return file; }

    /** The scheme "database-tracks" with the database file's full path as authority. */
    stuff::RepositoryRoot getSchemeKey() const;

    /** The address of the collection repository's home node (the Music node). */
    stuff::Uri getRootUri() const;

    /** All tracks of the collection; null when the collection is not open. */
    core::Ref<stuff::NodeRows> getMusicRows() const;

    /** The track of the Music row with that id; null when the collection is not open or has
        no such row. */
    core::Ref<tracks::Track> findTrack (lube::Id id) const;

    /** The collection repository; null when the collection is not open. */
    const core::Ref<stuff::Repository>& getRepository() const noexcept { return repository; }

private:
    juce::File file;
    core::Ref<stuff::Repository> repository;

    JUCE_DECLARE_NON_COPYABLE (Collection)
};

/** How work below the program (the analysis) finds a row of the open collection by its id: the
    program, which holds the open collection, registers the finder; without one nothing is
    found. Register before work starts; any thread may then call findCollectionTrack, which
    calls the finder on its own thread. */
using CollectionTrackFinder = core::Ref<tracks::Track> (*) (lube::Id id);

void setCollectionTrackFinder (CollectionTrackFinder finder) noexcept;

/** The open collection's track of the id, or null. */
core::Ref<tracks::Track> findCollectionTrack (lube::Id id);

} // namespace tracks_db
