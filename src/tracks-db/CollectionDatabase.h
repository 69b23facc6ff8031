#pragma once

#include "sqlite_wrapper/Database.h"
#include "tracks-db/CollectionTables.h"

#include <juce_core/juce_core.h>

namespace tracks_db
{

/** The collection's SQLite file: its thirteen tables, the connection's set-up, and the
    one-row information table. The file is the user's whole library: its schema is a format that
    later versions open, and opening never leaves it half changed.

    The connection is shared by the message thread and the background work (record updates,
    artwork, analysis); tables' cached statements are for one thread at a time. Opening and
    closing on the message thread. Not copyable. */
class CollectionDatabase : public sqlite_wrapper::Database
{
public:
    /** The file and the table objects; no connection yet. */
    explicit CollectionDatabase (const juce::File& file = {});

    /** Closes the connection after the tables' statements are finalized. */
    ~CollectionDatabase() override;

    /** The opening sequence: opens the file, then, in one exclusive transaction, creates or
        upgrades DBInfo, records this opening in it, and creates or upgrades Music, Albums,
        Playlists, History, SmartPlaylists, SampleBanks, SampleTracks, PlaylistsTracks,
        HistoryTracks and Docks. Any failure rolls every change back and closes the connection,
        leaving the file as it was (false). firstRun tells whether this opening created the
        file's information row. */
    bool openCollection (bool& firstRun);

    /** Why the last openCollection failed. */
    enum class OpenProblem
    {
        none,
        /** SQLite could not open or read the file (a folder in its place, another program holds
            it). */
        cannotOpen,
        /** The file failed its check: it was closed untouched and copied aside. */
        damaged,
        /** A later version of the program wrote it in a format this one does not know. */
        newerFormat,
        /** The tables could not be created or upgraded; every change was rolled back. */
        schemaRefused
    };

    OpenProblem getOpenProblem() const noexcept { return openProblem; }
    /** What the user is told about the last failed opening: what happened, what was kept and
        what to do; empty after a successful one. */
    const juce::String& getOpenProblemText() const noexcept { return openProblemText; }
    /** The untouched copy a damaged file was given beside it; a nonexistent file when none. */
    const juce::File& getDamagedCopy() const noexcept { return damagedCopy; }

    /** The full check of every page and index (PRAGMA integrity_check), for when the user asks:
        true when SQLite answered "ok"; otherwise its first problems (at most 100) are in
        problems. Takes long on a large collection. */
    bool checkIntegrity (juce::StringArray& problems);

    /** The format this program writes, in the file's user_version: a file of a higher one is
        refused, since a later version may have added what this one would break. */
    static constexpr int formatVersion = 1;
    /** The longest the quick check at opening may take; a larger file opens unchecked beyond it. */
    static constexpr int quickCheckLimitMs = 1500;

    DatabaseInfoTable& getInfoTable() noexcept { return infoTable; }
    TracksTable& getTracksTable() noexcept { return tracksTable; }
    AlbumsTable& getAlbumsTable() noexcept { return albumsTable; }
    TrackListTable& getPlaylistsTable() noexcept { return playlistsTable; }
    SampleBanksTable& getSampleBanksTable() noexcept { return sampleBanksTable; }
    SampleTracksTable& getSampleTracksTable() noexcept { return sampleTracksTable; }
    HistoryTable& getHistoryTable() noexcept { return historyTable; }
    SmartPlaylistTable& getSmartPlaylistsTable() noexcept { return smartPlaylistsTable; }
    TrackListTracksTable& getPlaylistsTracksTable() noexcept { return playlistsTracksTable; }
    HistoryTracksTable& getHistoryTracksTable() noexcept { return historyTracksTable; }
    TrackListTracksTable& getAutoTracksTable() noexcept { return autoTracksTable; }
    PrepareTracksTable& getPrepareTracksTable() noexcept { return prepareTracksTable; }
    DocksTable& getDocksTable() noexcept { return docksTable; }

    /** Writes the information row: inserted with the program version and the time when the
        file has none, then the access time set to now. firstRun is true when the row was made by
        this call. False (firstRun untouched) when a statement fails. */
    bool touchInfo (bool& firstRun);

    /** The version text the information row records: major.minor.build. */
    static juce::String getVersionText();

protected:
    /** REGEXP, exclusive locking, foreign keys and the 5 s busy time-out. */
    void onOpen() override;
    /** Finalizes every table's statements. */
    void onClose() override;

private:
    bool createTables (bool& firstRun);
    /** Whether the file, closed again, was found damaged (the problem is then set). */
    bool refuseDamaged (const juce::String& found);
    /** PRAGMA quick_check within quickCheckLimitMs: empty when the file passed (or the time ran
        out), else what SQLite found. */
    juce::String quickCheck();
    void failOpening (OpenProblem problem, const juce::String& text);
    /** The indexes on the list tables' track and list keys. */
    bool createChildKeyIndexes();

    DatabaseInfoTable infoTable;
    TracksTable tracksTable;
    AlbumsTable albumsTable;
    TrackListTable playlistsTable;
    SampleBanksTable sampleBanksTable;
    SampleTracksTable sampleTracksTable;
    HistoryTable historyTable;
    SmartPlaylistTable smartPlaylistsTable;
    TrackListTracksTable playlistsTracksTable;
    HistoryTracksTable historyTracksTable;
    TrackListTracksTable autoTracksTable;
    PrepareTracksTable prepareTracksTable;
    DocksTable docksTable;

    OpenProblem openProblem = OpenProblem::none;
    juce::String openProblemText;
    juce::File damagedCopy;

    JUCE_DECLARE_NON_COPYABLE (CollectionDatabase)
};

} // namespace tracks_db
