#pragma once

#include "core/Ref.h"
#include "lube/Command.h"
#include "task/Task.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace stuff
{
class NodeRows;
}

namespace tracks_db
{
class Collection;
}

namespace vmod
{

/** A media file of the collection: the track's row id and its full path as the collection
    holds it. */
struct MediaFileEntry
{
    std::int64_t rowId = 0;
    juce::String path;
};

/** The media files that share a first path component: a drive ("C:") or, for the absolute
    paths of this system, the root ("/"). Their common folder is the longest run of leading
    folders they all share, so every file is reached from it without "..". */
struct MediaFileGroup
{
    juce::String key;           // "C:", "D:", "/"
    juce::String archiveFolder; // "media\C", "media\root": the place's first two parts
    juce::String commonFolder;  // in the paths' own form: "C:\Music", "/home/dj/Music"
    int commonDepth = 0;        // folders below the drive or root that the common folder holds
    std::vector<MediaFileEntry> files;
};

/** The groups of the files, in ascending order of their keys, each keeping its files in the
    given order. A path that is neither a drive path nor absolute is left out. */
std::vector<MediaFileGroup> groupMediaFiles (const std::vector<MediaFileEntry>& files);

/** The file's place in the path table: the group's archive folder, then the path below the
    common folder, "\" between the parts ("media\C\A\x.mp3"). */
juce::String getArchivePlace (const MediaFileGroup& group, const juce::String& path);

/** Where a restored place lands: below the media folder, "\" and "/" both separating. No file
    for a place that does not start with "media" or that would climb out of the media folder. */
juce::File getRestoredMediaFile (const juce::File& mediaFolder, const juce::String& place);

/** "zindo_<YYYY-MM-DD>_datafile.zip" in the folder, with a bracketed number when it is taken. */
juce::File getProposedBackupFile (const juce::File& folder, const juce::Time& day);

/** The current analysis folder: the "Peak Files Directory" setting of the followed settings
    store when it names a full path, else its default. */
juce::File getCurrentAnalysisFolder();

//==============================================================================
/** Packs the collection into one zip archive: the database file (a consistent copy of the open
    collection's, taken with SQLite's online backup), the analysis file of every track of the
    "Music" rows, and with media their files and the path table "idToPath.itp" last.

    The archive is written beside its target under a hidden temporary name and renamed over it
    only when whole: a cancel or a failure (a full disk, an unwritable folder) leaves no partial
    archive and an earlier archive of the same name as it was; getFailure then says why.
    Constructed on the message thread (it takes the open collection's rows there), run on the
    progress window's thread while the other jobs are suspended. */
class BackupLibraryTask : public task::Task
{
public:
    BackupLibraryTask (const juce::File& archive, const juce::File& databaseFile, bool includeMedia);
    ~BackupLibraryTask() override;

    bool launch() override;

    /** Empty after a success or a cancel; the reason a backup was not written otherwise. */
    const juce::String& getFailure() const noexcept { return failure; }
    /** What the archive holds after a success. */
    int getAnalysisFileCount() const noexcept { return analysisFiles; }
    int getMediaFileCount() const noexcept { return mediaFiles; }

private:
    bool fail (const juce::String& reason);
    bool copyDatabase (const juce::File& target);

    const juce::File archive;
    const juce::File databaseFile;
    const bool includeMedia;
    core::Ref<tracks_db::Collection> collection;
    core::Ref<stuff::NodeRows> rows;
    juce::String failure;
    int analysisFiles = 0;
    int mediaFiles = 0;
};

/** Unpacks a backup archive beside the current collection: the database becomes a new
    collection file in the collection folder (named after the archive, never over an existing
    file), the analysis files replace the analysis folder, the media land in a new folder named
    after the archive inside the chosen media folder, and the restored tracks' paths (and their
    analyses' names and owners) point there. All of it is unpacked into a stage first and swapped
    in with renames at the end, so that a refused or damaged archive, a cancel or a kill at any
    moment leaves the collection and the analyses as they were; the next restore clears what a
    killed one left. */
class RestoreLibraryTask : public task::Task
{
public:
    RestoreLibraryTask (const juce::File& archive, const juce::File& mediaFolder);

    bool launch() override;

    bool wasRestored() const noexcept { return restored; }
    /** The archive was refused or damaged (the command warns; nothing was kept). */
    bool wasCorrupted() const noexcept { return corrupted; }
    /** Why a sound archive could not be restored (a folder that cannot be written, a restored
        collection refused on opening); empty otherwise. Nothing was kept. */
    const juce::String& getFailure() const noexcept { return failure; }
    const juce::File& getRestoredDatabaseFile() const noexcept { return restoredDatabase; }
    /** The media sub-folder the media went into (none without media). */
    const juce::File& getMediaFolder() const noexcept { return mediaFolder; }
    const juce::File& getAnalysisFolder() const noexcept { return analysisFolder; }
    int getExtractedCount() const noexcept { return extracted; }
    /** The tracks whose paths now point into the media folder. */
    int getPathsChanged() const noexcept { return pathsChanged; }

private:
    void rollBack();
    /** Points the staged collection's tracks at the media folder from the archive's path table,
        their analyses with them. False (failure set) when the collection cannot be written. */
    bool rewritePaths (const juce::File& database, const juce::File& analyses, const juce::File& table);

    const juce::File archive;
    juce::File mediaFolder;
    const juce::File analysisFolder;
    bool restored = false;
    bool corrupted = false;
    juce::String failure;
    juce::File restoredDatabase;
    juce::File stage;
    juce::File stagedMedia;
    int extracted = 0;
    int pathsChanged = 0;
};

/** How long copyDatabaseFile waits for a lock another connection holds on either file. */
constexpr int copyLockWaitMs = 10000;

/** SQLite's online backup of a database file that is not open here, read in one transaction
    from a read-only connection (what its log holds included) into target; a lock held on
    either file by another connection is waited for (copyLockWaitMs at most). */
bool copyDatabaseFile (const juce::File& source, const juce::File& target);

/** What a restore killed part-way left beside the analysis folder, made whole: the user's
    analyses back in their place when the swap had put them aside, the stage removed. */
void finishInterruptedRestore (const juce::File& analysisFolder);

/** Collection > Backup collection. Answers "OK" whatever happens. Message thread. */
class BackupCollectionCommand : public lube::Command
{
public:
    explicit BackupCollectionCommand (const juce::File& collectionFile) : file (collectionFile) {}
    juce::String getName() const override { return "BackupCollectionCommand"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    juce::File file;
};

/** Collection > Restore collection: then opens the restored collection. Answers "OK" whatever
    happens. Message thread. */
class RestoreCollectionCommand : public lube::Command
{
public:
    juce::String getName() const override { return "RestoreCollectionCommand"; }
    std::unique_ptr<lube::CommandResult> execute() override;

};

/** How the two commands run their task: in a modal progress window by default; the command-line
    tool runs them inline. Takes ownership of the task; reader sees it after the run. */
using LibraryTaskRunner = std::function<void (task::Task* task, const std::function<void (task::Task&)>& reader)>;
void setLibraryTaskRunner (LibraryTaskRunner runner);


} // namespace vmod
