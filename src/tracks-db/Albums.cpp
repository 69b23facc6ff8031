#include "tracks-db/Albums.h"

#include "tracks-db/ArtworkRetrievers.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTables.h"
#include "tracks-db/CollectionTracks.h"

#include "lube/IdRegistry.h"
#include "lube/types/ObjectType.h"
#include "lube/types/StringTypes.h"
#include "sqlite_wrapper/Statement.h"
#include "stuff/FilteredRows.h"
#include "stuff/Node.h"
#include "stuff/RatingType.h"
#include "tracks/ArtworkObject.h"
#include "tracks/TrackPropertyIds.h"

#include <vector>

namespace tracks_db
{

namespace ids = tracks::TrackPropertyIds;

//==============================================================================
JUCE_IMPLEMENT_SINGLETON (AlbumArtworkCacher)

AlbumArtworkCacher::AlbumArtworkCacher() = default;

AlbumArtworkCacher::~AlbumArtworkCacher()
{
    clearSingletonInstance();
}

void AlbumArtworkCacher::store (lube::Id album, const lube::Value& artwork)
{
    const std::lock_guard<std::mutex> guard (lock);
    cache.set (album, artwork);
}

bool AlbumArtworkCacher::find (lube::Id album, lube::Value& artwork) const
{
    const std::lock_guard<std::mutex> guard (lock);
    if (const auto* found = cache.get (album))
    {
        artwork = *found;
        return true;
    }
    return false;
}

bool AlbumArtworkCacher::contains (lube::Id album) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return cache.contains (album);
}

std::size_t AlbumArtworkCacher::size() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return cache.size();
}

//==============================================================================
AlbumModel::~AlbumModel()
{
    if (task != nullptr)
        task->removeListener (this);
}

lube::Value AlbumModel::getArtwork()
{
    lube::Value artwork;
    if (AlbumArtworkCacher::getInstance()->find (id, artwork))
        return artwork;

    auto* retriever = AlbumArtworkRetriever::getInstance();
    if (retriever == nullptr)
        return {};
    if (row != nullptr)
        retriever->requestArtwork (core::Ref<tracks::AlbumRow> (row));
    return retriever->getEmptyArtwork();
}

void AlbumModel::setArtwork (const lube::Value& artwork)
{
    AlbumArtworkCacher::getInstance()->store (id, artwork);
}

void AlbumModel::setTask (const core::Ref<task::AsyncThreadedTask>& retrieval)
{
    if (retrieval == task)
        return;
    if (task != nullptr)
        task->removeListener (this);
    task = retrieval;
    if (task != nullptr)
        task->addListener (this);
}

void AlbumModel::taskFinished (task::Task* ended)
{
    if (ended == nullptr || ended != task.get())
        return;

    // The model may go with the last reference of its row's owner; keep it for the call.
    const core::Ref<AlbumModel> self (this);

    lube::Value found;
    if (ended->getProperty (lube::Id (2), found))
        if (const auto artwork = found.getObjectRef<tracks::ArtworkObject>())
        {
            const lube::Value shown (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>, artwork);
            setArtwork (shown);
            if (row != nullptr)
                row->setArtwork (shown);
        }

    setTask (nullptr);
}

void AlbumModel::taskAborted (task::Task* ended)
{
    if (ended != nullptr && ended == task.get())
        setTask (nullptr);
}

//==============================================================================
void AlbumRecord::read (sqlite_wrapper::Statement& statement)
{
    model.title = lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, statement.readText());
    model.artist = lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, statement.readText());
    model.artworkStatus = lube::Value (std::int32_t (statement.readInt()));
    statement.skip();
    model.rating = lube::Value (std::in_place_type<stuff::RatingType>, statement.readInt());
}

juce::String AlbumUpdateRecord::getColumnName() const
{
    if (auto* registry = lube::IdRegistry::getInstance())
        if (const auto name = registry->getName (column); name.isNotEmpty())
            return name;

    switch (column.getValue())
    {
    case 8:
        return "rating";
    case 27:
        return "artwork";
    case 28:
        return "artworkStatus";
    default:
        return {};
    }
}

bool AlbumUpdateRecord::bind (sqlite_wrapper::Statement& statement)
{
    switch (column.getValue())
    {
    case 8:
        return statement.bindInt ((int) model.rating.toDouble());
    case 28:
        return statement.bindInt ((int) model.artworkStatus.toDouble());
    case 27:
    {
        lube::Value artwork;
        juce::MemoryBlock png;
        if (AlbumArtworkCacher::getInstance()->find (model.id, artwork))
            if (const auto object = artwork.getObjectRef<tracks::ArtworkObject>())
                object->writePng (png);
        return png.getSize() > 0 ? statement.bindBlob (png.getData(), (int) png.getSize()) : statement.bindNull();
    }
    default:
        return false;
    }
}

//==============================================================================
Albums::Albums (stuff::Node* node, const core::Ref<stuff::Rows>& trackRows, CollectionDatabase& collectionDatabase)
    : tracks::AlbumRows (node), database (collectionDatabase), tracks (trackRows)
{
    reload();
    if (tracks != nullptr)
        if (auto* root = tracks->getRootRows())
            root->addListener (this);
}

Albums::~Albums()
{
    cancelPendingUpdate();
    if (tracks != nullptr)
        if (auto* root = tracks->getRootRows())
            root->removeListener (this);
}

void Albums::syncAlbums()
{
    cancelPendingUpdate();

    // A change of a track's album reaches the Music table from the update thread: what it
    // still holds is written first, or the statements below would not see it.
    if (auto* music = dynamic_cast<CollectionTracks*> (tracks != nullptr ? tracks->getRootRows() : nullptr))
    {
        auto& updates = music->getUpdateThread();
        if (updates.isThreadRunning() && updates.hasUnwrittenChanges())
        {
            music->pauseUpdates();
            music->resumeUpdates();
        }
    }

    const auto& music = database.getTracksTable().getName();
    const auto& albums = database.getAlbumsTable().getName();

    database.exec ("BEGIN EXCLUSIVE;");
    database.exec ("INSERT INTO " + albums + " (title, artist) SELECT DISTINCT " + music + ".album, " + music
                   + ".albumArtist FROM " + music + " LEFT JOIN " + albums + " ON " + music + ".album = " + albums
                   + ".title AND " + music + ".albumArtist = " + albums + ".artist WHERE " + albums + ".title IS NULL AND "
                   + albums + ".artist IS NULL;");
    database.exec ("DELETE FROM " + albums + " WHERE id IN (SELECT " + albums + ".id FROM " + albums + " LEFT JOIN " + music
                   + " ON " + music + ".album = " + albums + ".title AND " + music + ".albumArtist = " + albums
                   + ".artist WHERE " + music + ".album IS NULL AND " + music + ".albumArtist IS NULL);");
    database.exec ("COMMIT;");

    reload();
    notifyRowsChanged();
}

void Albums::reload()
{
    auto& table = database.getAlbumsTable();
    table.begin (false);

    sqlite_wrapper::Statement select (database, "SELECT * FROM " + table.getName());
    if (! database.prepare (select) || ! select.step())
    {
        table.commit();
        return;
    }

    std::vector<core::Ref<stuff::Row>> rows;
    rows.reserve ((std::size_t) getSize());

    core::Ref<AlbumModel> fresh (new AlbumModel());

    while (select.hasRow())
    {
        AlbumRecord record (*fresh);
        record.setId (select.getInt());

        if (auto* kept = findRow (fresh->id))
        {
            rows.emplace_back (kept);
        }
        else
        {
            record.read (select);
            rows.emplace_back (new tracks::AlbumRow (this, fresh));
            fresh = core::Ref<AlbumModel> (new AlbumModel());
        }

        select.step();
    }

    select.finalize();
    table.commit();

    clearRows();
    for (const auto& row : rows)
        addRow (row);
}

void Albums::saveArtwork (tracks::AlbumRow& album)
{
    auto& table = database.getAlbumsTable();
    AlbumUpdateRecord artwork (*album.getModel(), ids::artwork);
    table.updateColumn (artwork);
    AlbumUpdateRecord status (*album.getModel(), ids::artworkStatus);
    table.updateColumn (status);
}

void Albums::saveRating (tracks::AlbumRow& album)
{
    AlbumUpdateRecord rating (*album.getModel(), ids::rating);
    database.getAlbumsTable().updateColumn (rating);
}

void Albums::rowsRemoved (stuff::Rows*, const lube::IdSelection& removed)
{
    if (removed.size() > 0)
        triggerAsyncUpdate();
}

void Albums::rowsAdded (stuff::Rows*, const lube::IdSelection& added)
{
    if (added.size() > 0)
        triggerAsyncUpdate();
}

void Albums::rowChanged (stuff::Rows*, stuff::Row*, const lube::Id& property)
{
    if (property == ids::album || property == ids::albumArtist)
        triggerAsyncUpdate();
}

//==============================================================================
SelectAlbumFilter::SelectAlbumFilter()
{
    addInput (enabledInput);
    addInput (albumsInput);
    addInput (tracksInput);
    enabledInput.setValue (true);
}

void SelectAlbumFilter::process()
{
    const auto tracks = tracksInput.getValue();
    const auto albums = albumsInput.getValue();

    auto* albumRows = albums != nullptr ? dynamic_cast<Albums*> (albums->getRootRows()) : nullptr;

    if (! enabledInput.getValue() || albums == nullptr || tracks == nullptr || tracks->getSize() == 0
        || albumRows == nullptr)
    {
        rowsOutput.setValue (albums);
        return;
    }

    auto& database = albumRows->getDatabase();
    const auto& music = database.getTracksTable().getName();
    const auto& albumsTable = database.getAlbumsTable().getName();
    const juce::String ids (idsTableName);

    database.begin (true);
    // A table left by an interrupted update would otherwise be filled on top of.
    dropTable (database, ids);
    createIdsTable (database, ids, *tracks);

    sqlite_wrapper::Statement select (database, "SELECT DISTINCT " + albumsTable + ".id FROM " + ids + " LEFT JOIN " + music
                                                    + " ON " + ids + ".id = " + music + ".id LEFT JOIN " + albumsTable
                                                    + " ON " + music + ".album = " + albumsTable + ".title AND " + music
                                                    + ".albumArtist = " + albumsTable + ".artist WHERE " + albumsTable
                                                    + ".id IS NOT NULL;");

    core::Ref<stuff::FilteredRows> filtered (new stuff::FilteredRows (albums));
    lube::IndexSelection kept (lube::Index (albums->getSize()));

    if (database.prepare (select) && select.step())
        for (; select.hasRow(); select.step())
        {
            const auto position = albums->getIndex (lube::Id ((std::uint64_t) select.getInt64()));
            if (position.isValid())
                kept.select (position);
        }
    select.finalize();

    dropTable (database, ids);
    database.commit();

    filtered->getFilter().keepOnly (kept);
    rowsOutput.setValue (filtered);
}

//==============================================================================
AlbumsNode::AlbumsNode (stuff::Repository* repository, CollectionDatabase& collectionDatabase, stuff::Node& musicNode)
    : stuff::Node (repository), database (collectionDatabase), music (musicNode)
{
    setCanHaveChildren (false);
    setFlag3 (true);
}

stuff::NodeRows* AlbumsNode::createRows()
{
    return new Albums (this, core::Ref<stuff::Rows> (music.getRows().get()), database);
}

} // namespace tracks_db
