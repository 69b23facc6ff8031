#include "velqa/krelix/web/ITunesParser.h"

#include "velqa/krelix/web/VelqaHttpServer.h"

#include "itracks/ITunesLibraryReader.h"
#include "sqlite_wrapper/Database.h"
#include "sqlite_wrapper/Statement.h"
#include "trace/Traces.h"
#include "tracks/FileUrls.h"
#include "tracks/MediaFileInfo.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>
#include <set>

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

juce::String persistentIdText (std::uint64_t id)
{
    return juce::String::toHexString ((juce::int64) id).toUpperCase().paddedLeft ('0', 16);
}

/** Whether the document's first element is "plist": its prolog (declaration, comments, the
    document type line) is skipped. Only the file's start is read. */
bool rootIsPlist (const juce::File& file)
{
    juce::FileInputStream input (file);
    if (! input.openedOk())
        return false;

    juce::MemoryBlock head;
    input.readIntoMemoryBlock (head, 64 * 1024);
    const std::string text (static_cast<const char*> (head.getData()), head.getSize());

    std::size_t at = 0;
    while (at < text.size())
    {
        at = text.find_first_not_of (" \t\r\n", at);
        if (at == std::string::npos || text[at] != '<')
            return false;

        const auto skipPast = [&] (const char* end)
        {
            const auto found = text.find (end, at);
            at = found == std::string::npos ? text.size() : found + std::strlen (end);
        };

        if (text.compare (at, 2, "<?") == 0)
            skipPast ("?>");
        else if (text.compare (at, 4, "<!--") == 0)
            skipPast ("-->");
        else if (text.compare (at, 2, "<!") == 0)
            skipPast (">");
        else
            return text.compare (at, 6, "<plist") == 0 && at + 6 < text.size()
                   && (text[at + 6] == '>' || text[at + 6] == ' ' || text[at + 6] == '\t' || text[at + 6] == '\r'
                       || text[at + 6] == '\n');
    }
    return false;
}

/** Stops the reading once the thread is asked to end. */
struct StopWatch final : itracks::ITunesLibraryReaderListener
{
    explicit StopWatch (juce::Thread& t) : thread (t) {}

    void trackRead (itracks::ITunesLibraryReader* reader, int, int, itracks::ITunesTrackModel*) override
    {
        if (thread.threadShouldExit())
            reader->stop();
    }

    void playlistRead (itracks::ITunesLibraryReader* reader, int, int, itracks::ITunesPlaylistModel*) override
    {
        if (thread.threadShouldExit())
            reader->stop();
    }

    juce::Thread& thread;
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

    // A size bound of our own, below the reader's.
    if (library.existsAsFile() && static_cast<std::uint64_t> (library.getSize()) > maximumFileBytes)
    {
        tellEmpty (library.getFullPathName() + ":0:0: the file is larger than "
                   + juce::String ((juce::int64) maximumFileBytes) + " bytes");
        return false;
    }

    itracks::ITunesLibrary model;
    itracks::ITunesLibraryRapidXmlReader reader (model);
    StopWatch watch (*this);
    reader.addListener (&watch);

    if (! reader.open (library))
    {
        tellEmpty (reader.getFailure().describe());
        return false;
    }
    if (! rootIsPlist (library))
    {
        tellEmpty (library.getFullPathName() + ":1:0: the document's root is not a property list");
        return false;
    }
    if (! reader.readPlaylists() || threadShouldExit() || ! reader.readTracks())
    {
        if (! threadShouldExit())
            tellEmpty (reader.getFailure().describe());
        return false;
    }
    if (threadShouldExit())
        return false;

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

    database->exec ("BEGIN;");

    int count = 0;
    {
        sqlite_wrapper::Statement insert (*database, "INSERT INTO Music (itunesID, name, artist, album, genre, fullpath, bpm, "
                                                     "duration, persistentID, artwork) VALUES (?,?,?,?,?,?,?,?,?,?);");
        database->prepare (insert);
        for (const auto& track : reader.getTracksRead())
        {
            if (threadShouldExit())
                break;
            // Two tracks with one Track ID: the later one is the library's.
            if (model.findTrack (track->trackId) != track.get())
                continue;
            const auto path = locationToPath (track->location);
            if (path.isEmpty())
                continue;

            insert.reset();
            insert.bindInt64 (track->trackId);
            insert.bindText (track->title);
            insert.bindText (track->artist);
            insert.bindText (track->album);
            insert.bindText (track->genre);
            insert.bindText (path);
            insert.bindDouble (track->bpm < 1000 ? track->bpm : 0.0);
            insert.bindDouble (std::round (track->duration * 1000.0) / 1000.0);
            insert.bindText (persistentIdText (track->persistentId));
            insert.bindNull();
            insert.step();
            // A second track of one file gives no row, but counts (the artwork pass skips it).
            ++count;
        }
    }

    // Folders go; the playlists inside them stay.
    std::vector<const itracks::ITunesPlaylistModel*> playlists;
    std::set<std::uint64_t> parents;
    const std::function<void (const std::vector<core::Ref<itracks::ITunesPlaylistModel>>&)> collect =
        [&] (const std::vector<core::Ref<itracks::ITunesPlaylistModel>>& level)
    {
        for (const auto& playlist : level)
        {
            playlists.push_back (playlist.get());
            if (playlist->parentPersistentId != 0)
                parents.insert (playlist->parentPersistentId);
            collect (playlist->getChildren (true));
        }
    };
    collect (model.getRootPlaylists (true));

    {
        sqlite_wrapper::Statement insertPlaylist (*database, "INSERT INTO Playlists (itunesID, name, persistentID) VALUES (?,?,?);");
        sqlite_wrapper::Statement insertEntry (*database, "INSERT INTO PlaylistsTracks (trackitunesID, playlistitunesID, trackNo) "
                                                          "VALUES (?,?,?);");
        database->prepare (insertPlaylist);
        database->prepare (insertEntry);
        for (const auto* playlist : playlists)
        {
            if (threadShouldExit())
                break;
            if (parents.count (playlist->persistentId) != 0 || playlist->folder)
                continue;
            insertPlaylist.reset();
            insertPlaylist.bindInt64 (playlist->playlistId);
            insertPlaylist.bindText (playlist->name);
            insertPlaylist.bindText (persistentIdText (playlist->persistentId));
            insertPlaylist.step();

            int position = 0;
            for (const auto& entry : playlist->tracks)
            {
                insertEntry.reset();
                insertEntry.bindInt64 (entry->trackId);
                insertEntry.bindInt64 (playlist->playlistId);
                insertEntry.bindInt (++position);
                insertEntry.step();
            }
        }
    }

    if (threadShouldExit())
    {
        database->rollback();
        database->close();
        database->setFile (copy);
        return false;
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
    }

    database->exec ("COMMIT;");
    if (server != nullptr)
        server->setItunesArtworkDone (true);
    std::cout << "\n>> Parsing iTunes artworks : ended !\n" << std::flush;
    return true;
}

} // namespace velqa
