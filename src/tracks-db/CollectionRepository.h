#pragma once

#include "tracks-db/CollectionDatabase.h"

#include "core/Ref.h"
#include "stuff/Repository.h"
#include "stuff/NodeRows.h"

namespace tracks_db
{

/** The browsing framework's view of one collection database file, registered under the scheme
    "database-tracks" with the file's full path as authority. It owns the database connection
    and, while open, the collection's "Music" rows.

    For now the connection, a root node with the "Music" node and the Music rows; the rest of
    the node tree comes with the collection's nodes. Message
    thread. Not copyable. */
class CollectionRepository : public stuff::Repository
{
public:
    CollectionRepository() = default;

    /** Closes the database. */
    ~CollectionRepository() override;

    using stuff::Repository::open;

    /** The connection; shared with the background work, which must not outlive the
        repository. */
    CollectionDatabase& getDatabase() noexcept { return database; }

    /** Whether the last opening created the collection file's information row: the collection
        modules then seed the new collection. */
    bool isFirstRun() const noexcept { return firstRun; }

    /** All tracks of the collection; null while closed. */
    core::Ref<stuff::NodeRows> getMusicRows() const { return musicRows; }

    /** A new, closed collection repository. */
    CollectionRepository* clone() const override { return new CollectionRepository(); }

    /** "/Music". */
    stuff::Path getHomePath() const override { return stuff::Path ("/Music"); }

    /** "CollectionRepository". */
    const juce::String& getClassName() const override;

protected:
    /** Points the database at the file named by the authority and runs its opening sequence,
        then makes the Music rows. */
    bool open (const juce::String& authority) override;

    /** Drops the Music rows and closes the database. */
    void doClose() override;

private:
    CollectionDatabase database;
    core::Ref<stuff::NodeRows> musicRows;
    bool firstRun = false;

    JUCE_DECLARE_NON_COPYABLE (CollectionRepository)
};

} // namespace tracks_db
