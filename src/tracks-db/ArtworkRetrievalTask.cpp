#include "tracks-db/ArtworkRetrievalTask.h"

#include "tracks/remote/RemoteArtwork.h"

#include "tracks-db/CollectionDatabase.h"

#include "core/OutsideImage.h"
#include "core/WebFetch.h"
#include "lube/types/ObjectType.h"
#include "sqlite_wrapper/Statement.h"
#include "tracks/ArtworkObject.h"
#include "tracks/FileTrack.h"
#include "tracks/MediaFileInfo.h"

namespace tracks_db
{

namespace
{

const juce::String remoteTrackPrefix ("remote-track://");

lube::Value artworkValue (const core::Ref<tracks::ArtworkObject>& artwork)
{
    return lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>, artwork);
}

core::Ref<tracks::ArtworkObject> artworkOf (const void* bytes, int size)
{
    if (bytes == nullptr || size <= 0)
        return core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject());
    return core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (juce::String(), bytes, (std::size_t) size));
}

bool bindBlobOrNull (sqlite_wrapper::Statement& statement, const juce::MemoryBlock& bytes)
{
    return bytes.getSize() > 0 ? statement.bindBlob (bytes.getData(), (int) bytes.getSize()) : statement.bindNull();
}

// Prepares the text, lets bind fill it, steps once: false on any failure. The statement keeps
// its row (if any) for reading until it goes.
template <class Bind>
bool runOnce (sqlite_wrapper::Database& database, sqlite_wrapper::Statement& statement, Bind&& bind)
{
    return database.prepare (statement) && bind (statement) && statement.step();
}

struct TrackRow
{
    int id = 0;
    juce::String albumArtist, album;
    bool lookedUp = false;
};

bool findTrack (sqlite_wrapper::Database& database, const juce::String& location, TrackRow& row)
{
    sqlite_wrapper::Statement select (database, "SELECT id, albumArtist, album, artworkStatus FROM Music WHERE fullpath=? LIMIT 1");
    if (! runOnce (database, select, [&] (auto& s) { return s.bindText (location); }) || ! select.hasRow())
        return false;
    row.id = select.getInt();
    row.albumArtist = select.readText();
    row.album = select.readText();
    row.lookedUp = select.readInt() == 1;
    return true;
}

// The album of the track that was not looked up yet: 0 when there is none.
int findAlbumToFill (sqlite_wrapper::Database& database, const TrackRow& track)
{
    sqlite_wrapper::Statement select (database, "SELECT id FROM Albums WHERE title=? AND artist=? AND artworkStatus IS NULL LIMIT 1");
    if (! runOnce (database, select, [&] (auto& s) { return s.bindText (track.album) && s.bindText (track.albumArtist); })
        || ! select.hasRow())
        return 0;
    return select.getInt();
}

} // namespace

//==============================================================================
ArtworkRetrievalTask::ArtworkRetrievalTask (const juce::String& name, CollectionDatabase* collectionDatabase)
    : task::Task (name), database (collectionDatabase)
{
}

ArtworkRetrievalTask::~ArtworkRetrievalTask() = default;

//==============================================================================
TrackArtworkRetrievalTask::TrackArtworkRetrievalTask (CollectionDatabase* collectionDatabase, const juce::String& trackLocation,
                                                      const juce::String& trackArtworkUrl)
    : ArtworkRetrievalTask ("Track Artwork Retrieval", collectionDatabase), location (trackLocation), artworkUrl (trackArtworkUrl)
{
}

bool TrackArtworkRetrievalTask::isFetchableAddress (const juce::String& address) { return tracks::isFetchableArtworkAddress (address); }

juce::Image TrackArtworkRetrievalTask::fetchPicture (const juce::String& address) { return tracks::fetchArtworkPicture (address); }

bool TrackArtworkRetrievalTask::launch()
{
    if (database == nullptr)
        return shouldContinue();

    TrackRow track;
    if (! findTrack (*database, location, track))
    {
        juce::Thread::sleep (pauseMs);
        return true;
    }

    if (! shouldContinue())
        return false;

    if (track.lookedUp)
    {
        sqlite_wrapper::Statement stored (*database, "SELECT id, artwork FROM Music WHERE fullpath=? LIMIT 1");
        if (! runOnce (*database, stored, [&] (auto& s) { return s.bindText (location); }) || ! stored.hasRow())
            return true;

        int size = 0;
        const auto* bytes = stored.readBlob (size);
        setProperty (lube::Id (1), artworkValue (artworkOf (bytes, size)), true);
        stored.finalize();

        if (const auto album = findAlbumToFill (*database, track); album != 0)
        {
            juce::Thread::sleep (pauseMs);
            sqlite_wrapper::Statement copy (
                *database, "UPDATE Albums SET artwork=(SELECT artwork FROM Music WHERE id IS ?),artworkStatus=? WHERE id IS ?;");
            if (runOnce (*database, copy, [&] (auto& s) { return s.bindInt (track.id) && s.bindInt (1) && s.bindInt (album); }))
                setProperty (lube::Id (2), lube::Value (album), true);
        }
        return true;
    }

    juce::Image picture;
    if (! location.startsWith (remoteTrackPrefix))
        picture = tracks::MediaFileInfo::readArtworkOfFile (location, {});
    else if (artworkUrl.isNotEmpty())
        picture = fetchPicture (artworkUrl);
    else
        return true; // nothing to look at: looked up again next time

    core::Ref<tracks::ArtworkObject> artwork;
    if (picture.isValid())
        artwork = tracks::makeArtworkThumbnail (picture);

    if (! shouldContinue())
        return false;

    juce::MemoryBlock encoded;
    int album = 0;
    if (artwork != nullptr)
    {
        artwork->writePng (encoded);
        album = findAlbumToFill (*database, track);
    }

    if (! shouldContinue())
        return false;

    // Stored also without a picture, so that the look-up is not repeated.
    juce::Thread::sleep (pauseMs);
    sqlite_wrapper::Statement update (*database, "UPDATE Music SET artwork=?, artworkStatus=? WHERE id IS ?;");
    runOnce (*database, update, [&] (auto& s) { return bindBlobOrNull (s, encoded) && s.bindInt (1) && s.bindInt (track.id); });

    if (artwork != nullptr)
        setProperty (lube::Id (1), artworkValue (artwork), true);

    if (album != 0)
    {
        sqlite_wrapper::Statement albumUpdate (*database, "UPDATE Albums SET artwork=?, artworkStatus=? WHERE id IS ?;");
        if (runOnce (*database, albumUpdate, [&] (auto& s) { return bindBlobOrNull (s, encoded) && s.bindInt (1) && s.bindInt (album); }))
            setProperty (lube::Id (2), lube::Value (album), true);
    }

    return true;
}

//==============================================================================
AlbumArtworkRetrievalTask::AlbumArtworkRetrievalTask (CollectionDatabase* collectionDatabase, lube::Id album)
    : ArtworkRetrievalTask ("Album Artwork Retrieval", collectionDatabase), albumId (album)
{
}

bool AlbumArtworkRetrievalTask::launch()
{
    if (database == nullptr)
        return shouldContinue();

    core::Ref<tracks::ArtworkObject> artwork;
    {
        sqlite_wrapper::Statement select (*database, "SELECT id, artworkStatus, artwork FROM Albums WHERE id IS ? LIMIT 1;");
        if (runOnce (*database, select, [&] (auto& s) { return s.bindInt64 ((juce::int64) albumId.getValue()); })
            && select.hasRow())
        {
            const auto status = select.readInt();
            if (status != 0)
            {
                int size = 0;
                const auto* bytes = select.readBlob (size);
                artwork = artworkOf (bytes, size);
            }
        }
    }

    if (! shouldContinue())
        return false;

    if (artwork != nullptr)
        setProperty (lube::Id (2), artworkValue (artwork), true);
    return true;
}

} // namespace tracks_db
