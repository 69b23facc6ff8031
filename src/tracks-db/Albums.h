#pragma once

#include "core/Cache.h"
#include "core/Ref.h"
#include "lube/Id.h"
#include "lube/Value.h"
#include "pipes/Filter.h"
#include "pipes/Input.h"
#include "pipes/Output.h"
#include "pipes/Ports.h"
#include "sqlite_wrapper/Record.h"
#include "stuff/RowsFilters.h"
#include "stuff/Node.h"
#include "stuff/RowsListener.h"
#include "task/TaskListener.h"
#include "tracks/AlbumRow.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace tracks_db
{

class CollectionDatabase;

//==============================================================================
/** The artwork of the albums shown lately, program-wide: at most 50, the 20 oldest dropped
    together when a 51st comes; storing under a present album replaces its artwork. Created on
    first use, deleted at shutdown. Any thread (under its own lock). */
class AlbumArtworkCacher : public juce::DeletedAtShutdown
{
public:
    static constexpr std::size_t capacity = 50, purgeCount = 20;

    AlbumArtworkCacher();
    ~AlbumArtworkCacher() override;

    void store (lube::Id album, const lube::Value& artwork);
    /** False, and the value untouched, when the album has no entry. */
    bool find (lube::Id album, lube::Value& artwork) const;
    bool contains (lube::Id album) const;
    std::size_t size() const;

    JUCE_DECLARE_SINGLETON (AlbumArtworkCacher, false)

private:
    mutable std::mutex lock;
    core::Cache<lube::Id, lube::Value> cache { capacity, purgeCount };

    JUCE_DECLARE_NON_COPYABLE (AlbumArtworkCacher)
};

//==============================================================================
/** One album of the collection: the Albums row's values, its artwork through the album cache
    and, when the cache has none, through the album artwork retriever, whose task it listens
    to until the task ends. Message thread. */
class AlbumModel : public tracks::AlbumModel, public task::TaskListener
{
public:
    AlbumModel() = default;
    ~AlbumModel() override;

    /** The cached artwork; without one the retriever's placeholder, while it looks the album
        up in the background. */
    lube::Value getArtwork() override;
    /** Into the album cache. */
    void setArtwork (const lube::Value& artwork) override;
    /** Stops listening to the retrieval held, then keeps and listens to this one. */
    void setTask (const core::Ref<task::AsyncThreadedTask>& retrieval) override;

    /** An ended retrieval with the album's artwork (property 2) gives it to the cache and to
        the row; either way the retrieval is let go. */
    void taskFinished (task::Task* task) override;
    void taskAborted (task::Task* task) override;
};

//==============================================================================
/** An Albums row as the album model holds it: title and artist, artwork status and rating
    (the artwork column is skipped). Albums are made by the albums' SQL, never inserted
    through it: bind refuses. */
class AlbumRecord : public sqlite_wrapper::Record
{
public:
    explicit AlbumRecord (tracks::AlbumModel& album) : model (album) {}

    int getId() const override { return (int) model.id.getValue(); }
    void setId (int id) override { model.id = lube::Id ((std::uint64_t) (std::uint32_t) id); }
    bool bind (sqlite_wrapper::Statement&) override { return false; }
    void read (sqlite_wrapper::Statement& statement) override;

private:
    tracks::AlbumModel& model;
};

/** One column of an album's row: rating (8) and artwork status (28) as integers, artwork (27)
    as the cached picture encoded as PNG (NULL without one). Any other property is refused. */
class AlbumUpdateRecord : public sqlite_wrapper::UpdateRecord
{
public:
    AlbumUpdateRecord (const tracks::AlbumModel& album, lube::Id property) : model (album), column (property) {}

    int getId() const override { return (int) model.id.getValue(); }
    juce::String getColumnName() const override;
    bool bind (sqlite_wrapper::Statement& statement) override;

private:
    const tracks::AlbumModel& model;
    lube::Id column;
};

//==============================================================================
/** The rows of the collection's "Albums" node: one album row per Albums row. The Albums table
    follows the Music table: tracks added or removed, or a change of a track's album (4) or
    album artist (29), bring one asynchronous syncAlbums after the burst, which adds the pairs
    the table lacks, drops the albums no track carries and reloads, keeping the row object of
    every album that stays. Message thread. Not copyable. */
class Albums : public tracks::AlbumRows, public stuff::RowsListener, private juce::AsyncUpdater
{
public:
    /** Loads the albums, then listens to the track rows (the collection's Music rows). */
    Albums (stuff::Node* node, const core::Ref<stuff::Rows>& trackRows, CollectionDatabase& database);
    ~Albums() override;

    /** Adds the missing albums and removes those without tracks in one exclusive transaction,
        then reloads and tells the listeners. */
    void syncAlbums();
    /** Reads the table again; rows of albums already shown are kept as they are. A select that
        fails leaves the rows as they were. */
    void reload();

    void saveArtwork (tracks::AlbumRow& album) override;
    void saveRating (tracks::AlbumRow& album) override;

    CollectionDatabase& getDatabase() const noexcept { return database; }

    void rowsChanged (stuff::Rows*) override {}
    void rowsRemoved (stuff::Rows* rows, const lube::IdSelection& removed) override;
    void rowsAdded (stuff::Rows* rows, const lube::IdSelection& added) override;
    void rowChanged (stuff::Rows* rows, stuff::Row* row, const lube::Id& property) override;

private:
    void handleAsyncUpdate() override { syncAlbums(); }

    CollectionDatabase& database;
    core::Ref<stuff::Rows> tracks;

    JUCE_DECLARE_NON_COPYABLE (Albums)
};

//==============================================================================
/** Narrows the albums to those of a set of tracks: while enabled, with albums and a non-empty
    set of tracks, the output is a filtered view of the albums rows holding each album of those
    tracks; otherwise the albums rows themselves. Message thread. */
class SelectAlbumFilter : public pipes::Filter
{
public:
    SelectAlbumFilter();

    juce::String getName() const override { return getTypeName(); }
    static juce::String getTypeName() { return "SelectAlbumFilter"; }

    pipes::Input<pipes::BoolPort> enabledInput;
    pipes::Input<stuff::RowsPort> albumsInput;
    pipes::Input<stuff::RowsPort> tracksInput;
    pipes::Output<stuff::RowsPort> rowsOutput { *this };

    /** The temporary table of the tracks' ids, dropped before the update ends. */
    static constexpr const char* idsTableName = "SelectAlbumsFilterTable";

protected:
    void process() override;
};

//==============================================================================
/** The collection's "Albums" node: its rows are the Albums of the collection over the Music
    node's tracks. It carries the third node flag. Nothing stores its key: addresses of nodes
    are paths of names. */
class AlbumsNode : public stuff::Node
{
public:
    AlbumsNode (stuff::Repository* repository, CollectionDatabase& database, stuff::Node& musicNode);

    juce::String getName() const override { return "Albums"; }
    static constexpr std::uint64_t key = 287;
    lube::Id getId() const override { return lube::Id (key); }
    juce::String getDisplayName() const override { return juce::translate ("Albums"); }

protected:
    void populate() override {}
    stuff::NodeRows* createRows() override;

private:
    CollectionDatabase& database;
    stuff::Node& music;
};

} // namespace tracks_db
