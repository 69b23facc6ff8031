#include "velqa/krelix/web/ITunesParser.h"

#include "velqa/krelix/web/VelqaHttpServer.h"

#include "core/OutsideXmlStream.h"
#include "itracks/ITunesLibraryReader.h"
#include "sqlite_wrapper/Database.h"
#include "sqlite_wrapper/Statement.h"
#include "trace/Traces.h"
#include "tracks/FileUrls.h"
#include "tracks/MediaFileInfo.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>
#include <unordered_set>

namespace velqa
{
namespace
{
const char* const createStatements[] = {
    "CREATE TABLE Music (id INTEGER PRIMARY KEY,itunesID INTEGER,name TEXT,artist TEXT,album TEXT,genre TEXT,"
    "fullpath TEXT UNIQUE,bpm REAL,duration REAL,persistentID,artwork BLOB DEFAULT 0);",
    "CREATE TABLE Playlists (id INTEGER PRIMARY KEY,itunesID INTEGER,name TEXT,persistentID TEXT);",
    "CREATE TABLE PlaylistsTracks (id INTEGER PRIMARY KEY,trackitunesID INTEGER,playlistitunesID INTEGER,trackNo INTEGER);",
};

/** The walk through the property list's events, writing rows as they come: the depth of each
    element tells what it is. Depth 1 is the plist, 2 the top dictionary, 3 its values (the Tracks
    dictionary, the Playlists array), 4 a track or playlist dictionary, 5 their keys and values,
    6 and 7 a playlist's items. Only the Track IDs read and the folders' persistent IDs are kept
    in memory. */
class LibraryWalk final : public core::XmlEventHandler,
                          private juce::Thread::Listener
{
public:
    LibraryWalk (juce::Thread& t, sqlite_wrapper::Database& database, std::uint64_t maximumBytes)
        : thread (t),
          xml (*this, limitsOf (maximumBytes)),
          insertTrack (database, "INSERT INTO Music (itunesID, name, artist, album, genre, fullpath, bpm, duration, persistentID, "
                                 "artwork) VALUES (?,?,?,?,?,?,?,?,?,?);"),
          dropEarlier (database, "DELETE FROM Music WHERE itunesID = ?"),
          insertPlaylist (database, "INSERT INTO Playlists (itunesID, name, persistentID) VALUES (?,?,?);"),
          insertEntry (database, "INSERT INTO PlaylistsTracks (trackitunesID, playlistitunesID, trackNo) VALUES (?,?,?);")
    {
        database.prepare (insertTrack);
        database.prepare (dropEarlier);
        database.prepare (insertPlaylist);
        database.prepare (insertEntry);
        thread.addListener (this);
    }

    ~LibraryWalk() override { thread.removeListener (this); }

    core::XmlEventReader::Outcome run (const juce::File& file) { return xml.readFile (file); }
    const core::XmlStreamFailure& getFailure() const noexcept { return xml.getFailure(); }

    int trackCount = 0;
    std::vector<juce::String> parents;

private:
    static core::XmlStreamLimits limitsOf (std::uint64_t maximumBytes)
    {
        core::XmlStreamLimits limits;
        limits.maximumBytes = maximumBytes;
        limits.maximumDepth = 32;
        limits.maximumTextLength = 16 << 20;
        return limits;
    }

    void exitSignalSent() override { xml.stop(); }

    void startElement (std::string_view name, const char* const*) override
    {
        ++depth;
        if (depth == 1 && name != "plist")
            xml.refuse ("the document's root is not a property list");
        else if (depth == 3)
            inArray = name == "array";
        else if (depth == 4 && name == "dict")
        {
            key.clear();
            trackId = 0;
            hasTrackId = false;
            title = artist = album = genre = persistentId = {};
            bpm = duration = 0;
            playlistId = 0;
            playlistName = playlistPersistentId = {};
        }
        else if (depth == 5 && name == "array" && inArray)
            position = 0;
    }

    void endElement (std::string_view name, std::string_view text) override
    {
        const int at = depth--;
        if (at == 4 && thread.threadShouldExit())
            xml.stop();
        if (at == 5)
        {
            if (name == "key")
                key.assign (text.data(), text.size());
            else if (inArray)
                playlistValue (name, text);
            else
                trackValue (name, text);
        }
        else if (at == 7 && inArray && name == "integer")
            entry (itracks::itunes_text::integer (text));
    }

    static juce::String textOf (std::string_view text) { return juce::String::fromUTF8 (text.data(), (int) text.size()); }

    void trackValue (std::string_view name, std::string_view text)
    {
        using namespace itracks::itunes_text;
        if (name == "integer")
        {
            if (key == "Track ID")
            {
                trackId = integer (text);
                hasTrackId = true;
            }
            else if (key == "Total Time")
                duration = (double) integer (text) / 1000.0;
            else if (key == "BPM")
            {
                const auto value = integer (text);
                bpm = value < 1000 ? (double) value : 0.0;
            }
        }
        else if (name == "string")
        {
            if (key == "Name") title = textOf (text);
            else if (key == "Artist") artist = textOf (text);
            else if (key == "Album") album = textOf (text);
            else if (key == "Genre") genre = textOf (text);
            else if (key == "Persistent ID") persistentId = textOf (text);
            else if (key == "Location") location (textOf (text));
        }
    }

    void location (const juce::String& text)
    {
        if (thread.threadShouldExit())
        {
            xml.stop();
            return;
        }
        const auto path = ITunesParser::locationToPath (text);
        if (path.isEmpty())
            return;

        if (hasTrackId)
        {
            // Two tracks with one Track ID: the later one is the library's.
            if (! tracksRead.insert (trackId).second)
            {
                dropEarlier.reset();
                dropEarlier.bindInt64 (trackId);
                dropEarlier.step();
            }
        }
        insertTrack.reset();
        insertTrack.bindInt64 (trackId);
        insertTrack.bindText (title);
        insertTrack.bindText (artist);
        insertTrack.bindText (album);
        insertTrack.bindText (genre);
        insertTrack.bindText (path);
        insertTrack.bindDouble (bpm);
        insertTrack.bindDouble (duration);
        insertTrack.bindText (persistentId);
        insertTrack.bindNull();
        // A second track of one file is refused (its path is unique) but counts: the artwork
        // pass then meets an id without a row.
        insertTrack.step();
        ++trackCount;
    }

    void playlistValue (std::string_view name, std::string_view text)
    {
        if (name == "integer" && key == "Playlist ID")
            playlistId = itracks::itunes_text::integer (text);
        else if (name == "string")
        {
            if (key == "Name")
                playlistName = textOf (text);
            else if (key == "Playlist Persistent ID")
            {
                playlistPersistentId = textOf (text);
                insertPlaylist.reset();
                insertPlaylist.bindInt64 (playlistId);
                insertPlaylist.bindText (playlistName);
                insertPlaylist.bindText (playlistPersistentId);
                insertPlaylist.step();
            }
            else if (key == "Parent Persistent ID")
                parents.push_back (textOf (text));
        }
    }

    void entry (std::int64_t track)
    {
        // An entry naming a track the library does not hold is left out.
        if (tracksRead.count (track) == 0)
            return;
        insertEntry.reset();
        insertEntry.bindInt64 (track);
        insertEntry.bindInt64 (playlistId);
        insertEntry.bindInt (++position);
        insertEntry.step();
    }

    juce::Thread& thread;
    core::XmlEventReader xml;
    sqlite_wrapper::Statement insertTrack, dropEarlier, insertPlaylist, insertEntry;

    int depth = 0;
    bool inArray = false;
    std::string key;
    std::unordered_set<std::int64_t> tracksRead;

    std::int64_t trackId = 0;
    bool hasTrackId = false;
    juce::String title, artist, album, genre, persistentId;
    double bpm = 0, duration = 0;

    std::int64_t playlistId = 0;
    juce::String playlistName, playlistPersistentId;
    int position = 0;
};
} // namespace

ITunesParser::ITunesParser() : juce::Thread ("iTunes Parser") {}

ITunesParser::~ITunesParser()
{
    // Each wait ends at the next check: between tracks, playlists or artworks.
    stopThread (-1);
}

juce::String ITunesParser::locationToPath (const juce::String& location)
{
    if (location.containsIgnoreCase ("http://") || location.containsIgnoreCase ("https://")
        || location.containsIgnoreCase ("%00"))
        return {};

    const auto path = tracks::pathFromLibraryLocation (location);
    // A drive-letter or relative path would resolve against the working folder here, and a
    // network path ("//host/...") names no file of this machine.
    if (! path.startsWithChar ('/') || path.startsWith ("//"))
        return {};
    return path;
}

juce::MemoryBlock ITunesParser::makeArtworkThumbnail (const juce::String& path)
{
    juce::MemoryBlock block;
    const auto image = tracks::MediaFileInfo::readArtworkOfFile (path, {});
    if (! image.isValid())
        return block;

    const auto thumbnail = image.rescaled (100, 100, juce::Graphics::mediumResamplingQuality);
    juce::MemoryOutputStream output (block, false);
    if (! juce::PNGImageFormat().writeImageToStream (thumbnail, output))
        block.reset();
    return block;
}

void ITunesParser::tellEmpty (const juce::String& reason)
{
    std::cout << "\n>> iTunes parse error...\n" << std::flush;
    trace::trace (trace::here(), "The iTunes library was not copied: " + reason);
    if (server != nullptr)
    {
        server->iTunesDatabaseReady (nullptr, 0);
        server->setItunesParsing (false);
    }
}

void ITunesParser::run()
{
    if (artworkOnly)
    {
        fillArtwork();
        return;
    }

    trackCount = 0;
    copyMade = false;
    if (database == nullptr)
        return;

    if (! parseLibrary())
        return;

    std::cout << "\n>> Parsing iTunes tracks : ended !\n" << std::flush;
    copyMade = true;
    if (server != nullptr)
        server->iTunesDatabaseReady (database, trackCount);
    fillArtwork();
    if (server != nullptr)
        server->setItunesParsing (false);
}

bool ITunesParser::parseLibrary()
{
    const juce::File library (libraryFile);
    const juce::File copy (databaseFile);

    // The copy is written beside its place and takes it only when whole.
    juce::TemporaryFile temporary (copy);
    database->close();
    database->setFile (temporary.getFile());
    if (! database->open())
    {
        database->setFile (copy);
        tellEmpty ("the work copy cannot be written at " + temporary.getFile().getFullPathName());
        return false;
    }

    for (const auto* create : createStatements)
        database->exec (create);

    const auto abandon = [&]
    {
        database->rollback();
        database->close();
        database->setFile (copy);
    };

    database->exec ("BEGIN;");
    int count = 0;
    std::vector<juce::String> parents;
    {
        LibraryWalk walk (*this, *database, maximumFileBytes);
        const auto outcome = threadShouldExit() ? core::XmlEventReader::Outcome::stopped : walk.run (library);
        if (outcome != core::XmlEventReader::Outcome::done || threadShouldExit())
        {
            abandon();
            if (outcome == core::XmlEventReader::Outcome::failed)
                tellEmpty (walk.getFailure().describe());
            return false;
        }
        count = walk.trackCount;
        parents = std::move (walk.parents);
    }
    database->exec ("COMMIT;");

    // Folders go; the playlists inside them stay.
    database->exec ("BEGIN;");
    for (const auto& parent : parents)
    {
        sqlite_wrapper::Statement remove (*database, "DELETE FROM Playlists WHERE persistentID LIKE ?");
        if (database->prepare (remove))
        {
            remove.bindText (parent);
            remove.step();
        }
    }
    database->exec ("COMMIT;");

    database->close();
    database->setFile (copy);
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        tellEmpty ("the work copy cannot be moved to " + copy.getFullPathName());
        return false;
    }
    database->open();
    trackCount = count;
    return true;
}

bool ITunesParser::fillArtwork()
{
    if (database == nullptr || ! database->isOpen())
        return false;

    database->exec ("BEGIN;");
    const int count = trackCount;
    for (int id = 1; id <= count; ++id)
    {
        if (threadShouldExit())
        {
            // The connection is the copy's own: nothing of an interrupted pass is kept.
            database->rollback();
            return false;
        }

        juce::String path;
        {
            sqlite_wrapper::Statement select (*database, "SELECT id,fullpath FROM Music WHERE id=" + juce::String (id));
            if (! database->prepare (select) || ! select.step() || ! select.hasRow())
                continue;
            path = select.readText(); // the column after the id
        }

        const auto thumbnail = makeArtworkThumbnail (path);
        if (thumbnail.isEmpty())
            continue;

        sqlite_wrapper::Statement update (*database, "UPDATE Music SET artwork=? WHERE id=" + juce::String (id));
        if (database->prepare (update))
        {
            update.bindBlob (thumbnail.getData(), (int) thumbnail.getSize());
            update.step();
        }

        if (thumbnailStored)
            thumbnailStored();
    }

    database->exec ("COMMIT;");
    if (server != nullptr)
        server->setItunesArtworkDone (true);
    std::cout << "\n>> Parsing iTunes artworks : ended !\n" << std::flush;
    return true;
}

} // namespace velqa
