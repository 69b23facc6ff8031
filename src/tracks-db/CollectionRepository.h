#pragma once

#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/DockEntry.h"
#include "tracks-db/IntegrityCheck.h"

#include "stuff/Questions.h"

#include "core/Ref.h"
#include "stuff/NodeRows.h"
#include "stuff/Repository.h"

namespace tracks_db
{

class CollectionNode;
class CollectionTracks;

/** The browsing framework's view of one collection database file, registered under the scheme
    "database-tracks" with the file's full path as authority. It owns the database connection,
    repairs the analysis states an earlier run left behind, and builds the collection's tree:
    "Collection" with Music (and its four views), Playlists, Smartlists, SampleBanks, History
    and Albums. Message thread. Not copyable. */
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
    bool isNewCollection() const noexcept { return newCollection; }

    /** All tracks of the collection (the Music node's rows); null while closed. */
    core::Ref<stuff::NodeRows> getMusicRows() const;
    CollectionTracks* getCollectionTracks() const;

    /** A new, closed collection repository. */
    CollectionRepository* clone() const override { return new CollectionRepository(); }

    /** "/Music". */
    stuff::Path getHomePath() const override { return stuff::Path ("/Music"); }

    /** "CollectionRepository". */
    const juce::String& getClassName() const override;

    /** The Docks table's entries in table order; an address stored without the collection's
        authority gets this file's path back. False when the table cannot be read (the list is
        then empty). */
    bool readDocks (DockEntries& entries);

    /** Replaces the Docks table's content with the entries, in one transaction: an address
        whose authority is this file's path is stored without it and flagged. On a failure
        nothing changes and the answer is false. */
    bool writeDocks (const DockEntries& entries);

    /** "VACUUM;" on the connection, once no statement of it is running; false, with SQLite's
        message in the error text, when it failed. The record update thread must be idle. */
    bool vacuum (juce::String& error);

    /** Starts the full check of the file on a thread of its own (every opening starts one, so
        that damage the quick check cannot see, to an index, is found without delaying the
        window). When the file is damaged, nothing more is written into it, an untouched copy
        is kept beside it and the user is asked whether to rebuild the indexes ("Rebuild
        Indexes" or "Later"); after a rebuild the file is checked again, and writing goes on
        only once it is whole. tellWhole: a check the user asked for also says when the file is
        whole or could not be checked. A running check is replaced. Message thread. */
    void checkInBackground (bool tellWhole);
    /** Whether a full check is running. */
    bool isChecking() const { return check != nullptr && check->isChecking(); }

    /** While one lives, the problem of a failed opening (what happened, what was kept, what to
        do) is kept here instead of being told: its owner tells it once, in its own message with
        its own choices, rather than under a second message of its own. The latest one made
        holds; message thread only. */
    class OpenProblemHolder
    {
    public:
        OpenProblemHolder();
        ~OpenProblemHolder();

        /** Whether an opening failed for a known reason while this one held. */
        bool hasProblem() const noexcept { return problem.title.isNotEmpty(); }
        /** The problem of the last failed opening ("The collection is damaged" and its text). */
        const stuff::Notice& getProblem() const noexcept { return problem; }

    private:
        friend class CollectionRepository;
        OpenProblemHolder* previous = nullptr;
        stuff::Notice problem;

        JUCE_DECLARE_NON_COPYABLE (OpenProblemHolder)
    };

protected:
    /** Opens the file named by the authority: the schema, this opening in the information row,
        the repair of analysis states ("ST" becomes "CR", "QU" becomes "MI"), then the tree. A
        file that cannot be opened (damaged, of a later version) is refused and the user told
        why, what was kept and what to do. */
    bool open (const juce::String& authority) override;

    /** Writes what the Music rows still hold, marks running and queued analyses missing,
        drops the tree and closes the database. */
    void doClose() override;

private:
    void tellOpenProblem() const;
    void checkEnded (const IntegrityCheck::Result& result, bool tellWhole, bool afterRebuild);
    void rebuildIndexes();

    CollectionDatabase database;
    std::unique_ptr<IntegrityCheck> check;
    bool newCollection = false;

    JUCE_DECLARE_NON_COPYABLE (CollectionRepository)
};

} // namespace tracks_db
