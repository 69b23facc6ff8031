#pragma once

#include "tracks-db/DockEntry.h"

#include "core/Notifier.h"
#include "core/Ref.h"
#include "core/RefCounted.h"
#include "lube/Command.h"
#include "settings/SettingsListener.h"
#include "stuff/Node.h"
#include "stuff/NodeRows.h"
#include "stuff/Repository.h"
#include "stuff/RepositoryRoot.h"
#include "stuff/Uri.h"
#include "tracks/Track.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>
#include <vector>

namespace task
{
class TaskManager;
}

namespace tracks_db
{

class MissingTracksResolver;

class Collection;
class CollectionRepository;
class CollectionTracks;

/** Told when a repository of the collection is replaced and when the collection closes.
    Message thread. */
class CollectionListener
{
public:
    virtual ~CollectionListener() = default;

    /** The repository whose root address is given replaced one of the collection's (the iTunes
        library moved, say). */
    virtual void repositoryReplaced (Collection*, const stuff::Uri&) {}
    /** The collection is about to close: its repositories are still there. */
    virtual void collectionClosing (Collection*) = 0;
    /** The collection has closed: every queued change is written and its repositories are
        released. */
    virtual void collectionClosed (Collection*) = 0;
};

/** The open collection, shared by everything that shows or changes it; the program holds the
    current one in its collection input port. For its database file it opens and keeps eight
    repositories, one per track source:

    | kind | scheme            | authority                 |
    | 1    | "database-tracks" | the file's full path      |
    | 2    | "file-tracks"     | empty                     |
    | 3    | "remote-tracks"   | empty                     |
    | 4    | "itunes-tracks"   | the iTunes library's path |
    | 5    | "prepare-tracks"  | the file's full path      |
    | 7    | "memory-tracks"   | the file's full path      |
    | 6    | "auto-tracks"     | the file's full path      |
    | 8    | "partial-tracks"  | the file's full path      |

    It follows the iTunes library file setting (0x1000) of the settings store the program registered
    (CollectionTracks::followSettings), replacing the iTunes repository when the path changes.
    When the last reference goes it closes: listeners hear collectionClosing, the Music rows
    write every queued change, the repositories are released, and listeners hear
    collectionClosed. Message thread. Not copyable. */
class Collection : public core::RefCounted,
                   private settings::SettingsListener
{
public:
    /** The repository kinds. */
    enum Kind
    {
        databaseKind = 1,
        fileKind = 2,
        remoteKind = 3,
        itunesKind = 4,
        prepareKind = 5,
        autoPlayKind = 6,
        memoryKind = 7,
        partialKind = 8
    };

    /** The setting naming the iTunes library file. */
    static constexpr int itunesLibraryFileSetting = 0x1000;

    /** A collection that has not opened a file; it follows the settings from here on. */
    Collection();

    ~Collection() override;

    /** A collection opened on the database file, or null when one of its repositories cannot
        be made or opened (the schemes must be registered). */
    static core::Ref<Collection> create (const juce::File& databaseFile);

    /** Adds the eight repositories in table order, stopping at the first that cannot be made
        or opened; the file is kept only when all eight were added. */
    bool open (const juce::File& databaseFile);

    /** The database file; the empty file while not open. */
    const juce::File& getFile() const noexcept { return file; }

    //==============================================================================
    stuff::RepositoryRoot getSchemeKey() const;
    stuff::RepositoryRoot getITunesKey() const;
    stuff::RepositoryRoot getPrepareKey() const;
    stuff::RepositoryRoot getMemoryKey() const;
    stuff::RepositoryRoot getPartialKey() const;
    stuff::RepositoryRoot getAutoPlayKey() const;

    /** The collection repository's home node (the Music node), "~". */
    stuff::Uri getRootUri() const;
    /** The "Collection" node, "/". */
    stuff::Uri getRootPathUri() const;
    stuff::Uri getPlaylistsUri() const;
    stuff::Uri getSmartlistsUri() const;
    stuff::Uri getSampleBanksUri() const;
    /** The home nodes of the four list repositories. */
    stuff::Uri getPrepareUri() const;
    stuff::Uri getMemoryUri() const;
    stuff::Uri getPartialUri() const;
    stuff::Uri getAutoPlayUri() const;

    //==============================================================================
    /** The "Collection" node; null when the collection is not open. */
    core::Ref<stuff::Node> getRootNode() const;
    core::Ref<stuff::Node> getHistoryNode() const;
    /** All tracks of the collection; null when the collection is not open. */
    core::Ref<stuff::NodeRows> getMusicRows() const;
    /** The Music rows if they were read already, else null: reading every track of a large
        collection only to learn that none has a change waiting would take seconds. */
    core::Ref<stuff::NodeRows> getLoadedMusicRows() const;
    /** Starts reading the Music rows away from the message thread, for their first use to take;
        whenRead is called on the message thread once they can be taken without a wait. False
        (and nothing called) when they are made already or cannot be. */
    bool startLoadingMusicRows (std::function<void()> whenRead) const;
    core::Ref<stuff::NodeRows> getAlbumsRows() const;
    core::Ref<stuff::Node> getPrepareNode() const;
    core::Ref<stuff::NodeRows> getAutoPlayRows() const;
    core::Ref<stuff::Node> getAutoPlayNode() const;

    /** The rows as the collection's track set, or null for rows of another class. */
    static CollectionTracks* asCollectionTracks (const core::Ref<stuff::NodeRows>& rows);

    /** The track of the Music row with that id; null when the collection is not open or has
        no such row. */
    core::Ref<tracks::Track> findTrack (lube::Id id) const;

    /** The repository of the kind; null when there is none. */
    core::Ref<stuff::Repository> getRepository (int kind) const;
    /** The collection repository; null when the collection is not open. */
    core::Ref<stuff::Repository> getRepository() const { return getRepository (databaseKind); }
    CollectionRepository* getCollectionRepository() const;

    /** The kinds of the repositories held, in the order they were added. */
    std::vector<int> getKinds() const;

    //==============================================================================
    /** The dock entries stored with the collection: the six default ones when none is stored;
        otherwise the stored ones, with the SoundCloud entry put back right after the collection
        root when it is missing. */
    void getDocks (DockEntries& entries) const;
    /** Stores the entries in place of the stored ones; false (nothing changed) on a failure. */
    bool setDocks (const DockEntries& entries);

    /** The six default dock entries, each with flags 3. */
    void getDefaultDocks (DockEntries& entries) const;

    //==============================================================================
    /** Compacts the database file ("VACUUM;") behind the window "Optimizing the collection...",
        after the queued track changes are written and while the record update thread and the
        task manager's jobs are paused. Returns when the job has ended: code 0 and "OK", or
        code 1 and SQLite's message. Message thread. */
    lube::Status optimize();

    /** The full check of the collection file (every page and index), for when the user asks:
        code 0 and "OK" when it is whole, else code 1 and what SQLite found. Takes seconds on a
        large collection; the queued track changes are written first. Message thread. */
    lube::Status checkIntegrity();

    /** The task manager whose jobs optimize suspends (the program's); none by default. */
    static void setTaskManager (task::TaskManager* manager) noexcept;

    /** Checks every track of the collection (in a progress window) and hands them all to the
        resolver, which the run owns. */
    std::unique_ptr<lube::CommandResult> resolveMissingTracks (std::unique_ptr<MissingTracksResolver> resolver);

    //==============================================================================
    void addListener (CollectionListener* listener) { notifier.addListener (listener); }
    void removeListener (CollectionListener* listener) { notifier.removeListener (listener); }

private:
    bool addRepository (int kind, const stuff::RepositoryRoot& root);
    void settingChanged (settings::SettingsManager* manager, int key) override;
    void close();

    juce::File file;
    std::vector<std::pair<int, core::Ref<stuff::Repository>>> repositories;
    settings::SettingsManager* settingsStore = nullptr;
    core::Notifier<Collection, CollectionListener> notifier;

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
