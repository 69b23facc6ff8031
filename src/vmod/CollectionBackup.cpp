#include "vmod/CollectionBackup.h"

#include "core/OutsideText.h"
#include "core/PrivateFolder.h"
#include "settings/SettingsManager.h"
#include "stuff/NodeRows.h"
#include "stuff/Row.h"
#include "stuff/RowsWork.h"
#include "tracks-db/AnalysisDocument.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/ui/widgets/CollectionDirectory.h"
#include "vice/ZipArchive.h"
#include "vmod/Alerts.h"
#include "vmod/CollectionFiles.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionMigration.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vmod
{
namespace
{
LibraryTaskRunner& taskRunner()
{
    static LibraryTaskRunner runner;
    return runner;
}

void runLibraryTask (task::Task* work, const std::function<void (task::Task&)>& reader)
{
    if (taskRunner())
        taskRunner() (work, reader);
    else
        stuff::runTaskInWindow (work, reader);
}

/** A path split into its drive or root, its folders and its file name. */
struct SplitPath
{
    juce::String key;    // "C:" or "/"
    juce::String letter; // "C" or "root"
    juce::String separator;
    juce::StringArray folders;
    juce::String name;
};

bool splitPath (const juce::String& path, SplitPath& out)
{
    juce::String rest;

    if (path.length() >= 2 && juce::CharacterFunctions::isLetter (path[0]) && path[1] == ':')
    {
        out.key = path.substring (0, 2).toUpperCase();
        out.letter = out.key.substring (0, 1);
        out.separator = "\\";
        rest = path.substring (2);
    }
    else if (path.startsWithChar ('/'))
    {
        // "root" can never be a drive letter: the archives of both systems keep one form.
        out.key = "/";
        out.letter = "root";
        out.separator = "/";
        rest = path.substring (1);
    }
    else
    {
        return false;
    }

    auto parts = juce::StringArray::fromTokens (rest, out.separator == "/" ? "/" : "\\/", "");
    parts.removeEmptyStrings (true);

    if (parts.isEmpty())
        return false;

    out.name = parts[parts.size() - 1];
    parts.remove (parts.size() - 1);
    out.folders = parts;
    return true;
}

juce::String joinParts (const juce::StringArray& parts, int start, const juce::String& separator)
{
    juce::String text;

    for (int i = start; i < parts.size(); ++i)
        text << (i > start ? separator : juce::String()) << parts[i];

    return text;
}

/** "media" and the drive letter, with the given separator. */
juce::String archiveFolderOf (const juce::String& letter, const juce::String& separator) { return "media" + separator + letter; }

bool writeText (const juce::File& file, const juce::String& text)
{
    juce::FileOutputStream output (file);

    if (! output.openedOk() || ! output.setPosition (0) || ! output.truncate().wasOk())
        return false;

    const auto utf8 = text.toUTF8();
    const bool written = output.write (utf8.getAddress(), utf8.sizeInBytes() - 1);
    output.flush();
    return written && output.getStatus().wasOk();
}

/** Why a file could not be written in the folder, in the user's words. */
juce::String describeWriteFailure (const juce::File& target)
{
    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory())
        return TRANS ("The folder does not exist.");
    if (! folder.hasWriteAccess())
        return TRANS ("You have no permission to write there.");
    if (folder.getBytesFreeOnVolume() < 65536)
        return TRANS ("The disk is full.");
    return TRANS ("Writing to the disk failed.");
}

core::Ref<tracks_db::Collection> getOpenCollection()
{
    const auto& hooks = getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;
    return input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();
}

/** A new, empty file beside the target under a hidden name, made exclusively and locked for as
    long as the backup writes it. Partial files of earlier backups that were killed (their lock
    went with their process) are removed first. */
juce::File makePartialFile (const juce::File& target, int& lockedDescriptor)
{
    const auto folder = target.getParentDirectory();
    const auto prefix = "." + target.getFileName() + ".partial-";

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, prefix + "*", juce::File::findFiles))
    {
        const auto path = entry.getFile().getFullPathName();
        const int stale = ::open (path.toRawUTF8(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);

        if (stale < 0)
            continue;

        if (::flock (stale, LOCK_EX | LOCK_NB) == 0)
            ::unlink (path.toRawUTF8());

        ::close (stale);
    }

    auto pattern = folder.getChildFile (prefix + "XXXXXX").getFullPathName().toStdString();
    lockedDescriptor = ::mkostemp (pattern.data(), O_CLOEXEC);

    if (lockedDescriptor < 0)
        return {};

    ::flock (lockedDescriptor, LOCK_EX);
    return juce::File (juce::String::fromUTF8 (pattern.c_str()));
}
} // namespace

bool copyDatabaseFile (const juce::File& source, const juce::File& target)
{
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    bool copied = false;

    if (sqlite3_open_v2 (source.getFullPathName().toRawUTF8(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_open_v2 (target.getFullPathName().toRawUTF8(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK)
    {
        // A collection just let go may still be finishing a write on a thread of its own (or the
        // program writing to it): the copy waits for its lock rather than fail at once.
        sqlite3_busy_timeout (from, copyLockWaitMs);
        sqlite3_busy_timeout (to, copyLockWaitMs);

        if (auto* backup = sqlite3_backup_init (to, "main", from, "main"))
        {
            const int result = sqlite3_backup_step (backup, -1);
            copied = sqlite3_backup_finish (backup) == SQLITE_OK && result == SQLITE_DONE;
        }
    }

    sqlite3_close (to);
    sqlite3_close (from);
    return copied;
}

//==============================================================================
std::vector<MediaFileGroup> groupMediaFiles (const std::vector<MediaFileEntry>& files)
{
    struct Gathered
    {
        MediaFileGroup group;
        juce::StringArray common;
        juce::String separator;
    };

    std::map<juce::String, Gathered> byKey;

    for (const auto& entry : files)
    {
        SplitPath split;

        if (! splitPath (entry.path, split))
            continue;

        const auto found = byKey.find (split.key);

        if (found == byKey.end())
        {
            Gathered gathered;
            gathered.group.key = split.key;
            gathered.group.archiveFolder = archiveFolderOf (split.letter, "\\");
            gathered.common = split.folders;
            gathered.separator = split.separator;
            gathered.group.files.push_back (entry);
            byKey.emplace (split.key, std::move (gathered));
            continue;
        }

        auto& gathered = found->second;
        int shared = 0;

        while (shared < gathered.common.size() && shared < split.folders.size() && gathered.common[shared] == split.folders[shared])
            ++shared;

        gathered.common.removeRange (shared, gathered.common.size() - shared);
        gathered.group.files.push_back (entry);
    }

    std::vector<MediaFileGroup> groups;

    for (auto& [key, gathered] : byKey)
    {
        auto& group = gathered.group;
        group.commonDepth = gathered.common.size();
        const auto below = joinParts (gathered.common, 0, gathered.separator);
        group.commonFolder = key == "/" ? "/" + below : (below.isEmpty() ? key : key + "\\" + below);
        groups.push_back (std::move (group));
    }

    return groups;
}

juce::String getArchivePlace (const MediaFileGroup& group, const juce::String& path)
{
    SplitPath split;

    if (! splitPath (path, split))
        return {};

    auto parts = split.folders;
    parts.add (split.name);
    return group.archiveFolder + "\\" + joinParts (parts, group.commonDepth, "\\");
}

juce::File getRestoredMediaFile (const juce::File& mediaFolder, const juce::String& place)
{
    if (mediaFolder == juce::File())
        return {};

    auto parts = juce::StringArray::fromTokens (place, "\\/", "");
    parts.removeEmptyStrings (true);
    parts.removeString (".");

    if (parts.size() < 2 || parts[0] != "media" || parts.contains (".."))
        return {};

    const auto file = mediaFolder.getChildFile (parts.joinIntoString ("/"));
    return vice::isInsideFolder (file, mediaFolder.getChildFile ("media")) ? file : juce::File();
}

juce::File getProposedBackupFile (const juce::File& folder, const juce::Time& day)
{
    return folder.getNonexistentChildFile ("zindo_" + day.formatted ("%Y-%m-%d") + "_datafile", ".zip", true);
}

juce::File getCurrentAnalysisFolder()
{
    if (auto* store = tracks_db::CollectionTracks::getFollowedSettings())
    {
        if (store->hasProperty (tracks_db::CollectionTracks::peakFilesDirectorySetting))
        {
            const auto& value = store->getProperty (tracks_db::CollectionTracks::peakFilesDirectorySetting);
            const auto text = value.isString() ? value.toString() : juce::String();

            if (juce::File::isAbsolutePath (text))
                return juce::File (text);
        }
    }

    return tracks_db::getDefaultPeakFilesDirectory();
}

void setLibraryTaskRunner (LibraryTaskRunner runner) { taskRunner() = std::move (runner); }

//==============================================================================
BackupLibraryTask::BackupLibraryTask (const juce::File& archiveFile, const juce::File& database, bool media)
    : task::Task ("Backup library"), archive (archiveFile), databaseFile (database), includeMedia (media)
{
    collection = getOpenCollection();

    if (collection != nullptr && collection->getFile().getFullPathName() == databaseFile.getFullPathName())
        rows = collection->getMusicRows();
    else
        collection = nullptr;
}

BackupLibraryTask::~BackupLibraryTask() = default;

bool BackupLibraryTask::fail (const juce::String& reason)
{
    failure = TRANS ("The backup could not be written to") + " " + archive.getFullPathName() + ". " + reason;
    return false;
}

bool BackupLibraryTask::copyDatabase (const juce::File& target)
{
    if (collection == nullptr)
        return copyDatabaseFile (databaseFile, target);

    // The open collection's queued changes are written first, on the message thread that owns
    // them (it waits in the progress window's loop meanwhile).
    bool copied = false;
    auto* collectionPointer = collection.get();
    const auto copy = [&] { copied = copyCollectionFile (*collectionPointer, target); };

    auto* messages = juce::MessageManager::getInstanceWithoutCreating();

    if (messages == nullptr || messages->isThisTheMessageThread())
    {
        copy();
    }
    else
    {
        juce::WaitableEvent done;
        juce::MessageManager::callAsync ([&] { copy(); done.signal(); });

        while (! done.wait (50))
            if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
                return false;
    }

    return copied;
}

bool BackupLibraryTask::launch()
{
    setStatusText (TRANS ("Backup"), true);
    setProgress (100.0f, true);
    failure.clear();
    analysisFiles = 0;
    mediaFiles = 0;

    int lock = -1;
    const auto partial = makePartialFile (archive, lock);

    if (partial == juce::File())
        return fail (describeWriteFailure (archive));

    const auto work = core::getPrivateTemporaryFolder().getNonexistentChildFile ("backup", {}, false);

    // Nothing of a backup that did not end whole stays behind: the archive's earlier version,
    // when there is one, is replaced only by a complete archive.
    struct Leftovers
    {
        juce::File partial, work;
        int lock;
        ~Leftovers()
        {
            partial.deleteFile();
            work.deleteRecursively();
            ::close (lock);
        }
    } leftovers { partial, work, lock };

    if (work == juce::File() || ! work.createDirectory())
        return fail (TRANS ("The private temporary folder cannot be used."));

    vice::ZipArchiveWriter writer (partial.getFullPathName(), includeMedia ? "media" : "");

    if (! writer.isOpen())
        return fail (describeWriteFailure (archive));

    setStatusText (TRANS ("Packing database file."), true);
    const auto databaseCopy = work.getChildFile (databaseFile.getFileName());

    if (! copyDatabase (databaseCopy))
        return fail (TRANS ("The collection file could not be read."));

    writer.setBaseFolder (work);

    if (! writer.addFile (databaseCopy))
        return fail (describeWriteFailure (archive));

    databaseCopy.deleteFile();

    if (! shouldContinue())
        return false;

    const int count = rows != nullptr ? rows->getSize() : 0;

    if (count > 0)
    {
        setStatusText (TRANS ("Packing analysis files."), true);
        writer.setBaseFolder ({});

        for (int i = 0; i < count; ++i)
        {
            if (! shouldContinue())
                return false;

            setProgressRatio (i, count, true);

            if (auto* track = tracks_db::toCollectionTrack (rows->getRow (i)))
            {
                const auto analysis = track->getAnalysisFile();

                if (analysis.existsAsFile())
                {
                    if (writer.addFile (analysis, "analysis"))
                        ++analysisFiles;
                    else if (writer.hasWriteFailed())
                        return fail (describeWriteFailure (archive));
                }
            }
        }

        if (! shouldContinue())
            return false;
    }

    if (includeMedia && count > 0)
    {
        setStatusText (TRANS ("Packing media files."), true);
        std::vector<MediaFileEntry> media;

        for (int i = 0; i < count; ++i)
        {
            auto* row = rows->getRow (i);

            if (row == nullptr)
                continue;

            const auto path = row->getValue (tracks::TrackPropertyIds::fullpath).toString();

            if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
                media.push_back ({ static_cast<std::int64_t> (row->getId().getValue()), path });
        }

        const auto groups = groupMediaFiles (media);
        const int total = static_cast<int> (media.size());
        int done = 0;
        juce::String table;

        for (const auto& group : groups)
        {
            writer.setBaseFolder (juce::File (group.commonFolder));

            for (const auto& entry : group.files)
            {
                if (! shouldContinue())
                    return false;

                setProgressRatio (done++, total, true);

                if (writer.addFile (juce::File (entry.path), group.archiveFolder.replaceCharacter ('\\', '/')))
                {
                    table << juce::String (entry.rowId) << "\n" << getArchivePlace (group, entry.path) << "\n";
                    ++mediaFiles;
                }
                else if (writer.hasWriteFailed())
                {
                    return fail (describeWriteFailure (archive));
                }
            }
        }

        const auto tableFile = work.getChildFile ("idToPath.itp");
        writer.setBaseFolder (work);

        if (! writeText (tableFile, table) || ! writer.addFile (tableFile))
            return fail (describeWriteFailure (archive));
    }

    if (! writer.close() || ! partial.moveFileTo (archive))
        return fail (describeWriteFailure (archive));

    return true;
}

//==============================================================================
void finishInterruptedRestore (const juce::File& analysisFolder)
{
    const auto parent = analysisFolder.getParentDirectory();
    const auto previous = parent.getChildFile (analysisFolder.getFileName() + ".previous");
    // The swap renames the analyses aside and then the restored ones in: a run killed between
    // the two left no analysis folder, and the user's comes back; killed after both, the put
    // aside one is what was left to delete.
    if (previous.isDirectory())
    {
        if (! analysisFolder.exists())
            previous.moveFileTo (analysisFolder);
        else
            previous.deleteRecursively();
    }
    parent.getChildFile (analysisFolder.getFileName() + ".restoring").deleteRecursively();
}

RestoreLibraryTask::RestoreLibraryTask (const juce::File& archiveFile, const juce::File& media)
    : task::Task ("Restore library"), archive (archiveFile), mediaFolder (media), analysisFolder (getCurrentAnalysisFolder())
{
}

void RestoreLibraryTask::rollBack()
{
    stage.deleteRecursively();
    if (stagedMedia != juce::File())
        stagedMedia.deleteRecursively();
    mediaFolder = juce::File();
}

bool RestoreLibraryTask::rewritePaths (const juce::File& database, const juce::File& analyses, const juce::File& table)
{
    if (! table.existsAsFile())
        return true;

    // The table comes from the archive: read through the checked reader, and a table that is not
    // UTF-8 (as this program writes it) changes no path.
    constexpr std::size_t largestTable = 256u << 20;
    const auto text = core::readTextFile (table, largestTable);
    if (! text.has_value())
        return true;

    // Through the program's own opening: a file carrying code of its own is refused before the
    // first write.
    tracks_db::CollectionDatabase staged (database);
    bool firstRun = false;
    if (! staged.openCollection (firstRun))
    {
        failure = staged.getOpenProblemText();
        return false;
    }

    const auto music = staged.getTracksTable().getName();
    sqlite_wrapper::Statement read (staged, "SELECT fullpath FROM " + music + " WHERE id = ?;");
    sqlite_wrapper::Statement write (staged, "UPDATE " + music + " SET fullpath = ? WHERE id = ?;");
    if (! staged.prepare (read) || ! staged.prepare (write) || ! staged.beginTransaction (true))
    {
        failure = TRANS ("The restored collection cannot be written") + ": " + staged.getErrorMessage();
        return false;
    }

    const auto lines = juce::StringArray::fromLines (*text);
    for (int i = 0; i + 1 < lines.size(); i += 2)
    {
        const auto idText = lines[i].trim();
        if (idText.isEmpty() || ! idText.containsOnly ("0123456789") || idText.length() > 19)
            continue;

        // The media's final place: the staged folder is renamed there once all is unpacked.
        const auto file = getRestoredMediaFile (mediaFolder, lines[i + 1].trimCharactersAtEnd ("\r"));
        if (file == juce::File())
            continue;

        read.reset();
        if (! read.bindInt64 (idText.getLargeIntValue()) || ! read.step() || ! read.hasRow())
            continue;
        const auto before = read.getText();
        const auto after = file.getFullPathName();

        write.reset();
        if (! write.bindText (after) || ! write.bindInt64 (idText.getLargeIntValue()) || ! write.step())
        {
            failure = TRANS ("The restored collection cannot be written") + ": " + staged.getErrorMessage();
            staged.rollback();
            return false;
        }
        // The grid and the peaks go with the track: its analysis file is named and owned by the
        // track's path.
        tracks_db::moveAnalysisToLocation (analyses, before, after);
        ++pathsChanged;
    }

    read.finalize();
    write.finalize();
    if (! staged.commitTransaction())
    {
        failure = TRANS ("The restored collection cannot be written") + ": " + staged.getErrorMessage();
        return false;
    }
    return staged.close();
}

bool RestoreLibraryTask::launch()
{
    setStatusText (TRANS ("Restore"), true);
    setProgress (100.0f, true);
    restored = false;
    corrupted = false;
    extracted = 0;
    pathsChanged = 0;
    failure.clear();

    vice::ZipArchiveReader reader (archive.getFullPathName());

    if (! shouldContinue())
        return false;

    // Everything is unpacked into a stage beside the analyses and swapped in at the end: a run
    // stopped at any moment (a kill, a power cut) leaves the collection and the analyses as
    // they were, and the next one starts clean.
    finishInterruptedRestore (analysisFolder);
    const auto parent = analysisFolder.getParentDirectory();
    stage = parent.getChildFile (analysisFolder.getFileName() + ".restoring");
    const auto stagedAnalyses = stage.getChildFile ("analysis");
    const auto stagedDatabase = stage.getChildFile ("collection" + getCollectionFileExtension());
    const auto stagedTable = stage.getChildFile ("idToPath.itp");

    const auto refuse = [this]
    {
        rollBack();
        corrupted = failure.isEmpty();
        return true;
    };

    if (! stagedAnalyses.createDirectory())
    {
        failure = TRANS ("The analyses cannot be unpacked into") + " " + stage.getFullPathName() + ": "
                  + describeWriteFailure (stage);
        return refuse();
    }

    setStatusText (TRANS ("Unpacking files"), true);
    const int count = reader.getNumEntries();

    if (reader.getLastError() != vice::ZipArchiveReader::noError || count <= 0)
        return refuse();

    const auto base = archive.getFileNameWithoutExtension();

    if (mediaFolder != juce::File())
    {
        stagedMedia = mediaFolder.getChildFile ("." + base + ".restoring");
        stagedMedia.deleteRecursively();
        mediaFolder = mediaFolder.getNonexistentChildFile (base, {}, true);

        if (! stagedMedia.createDirectory())
        {
            failure = TRANS ("The media cannot be unpacked into") + " " + stagedMedia.getParentDirectory().getFullPathName()
                      + ": " + describeWriteFailure (stagedMedia);
            return refuse();
        }
    }

    bool databaseFound = false;

    for (int i = 0;; ++i)
    {
        setProgressRatio (i, count, true);
        juce::String name;

        if (! reader.getCurrentEntryName (name))
            return refuse();

        name = name.replaceCharacter ('/', '\\');

        if (name.endsWith (".zindodb"))
        {
            reader.setFlattenFolders (true);
            reader.setTargetFolder (stage);
        }
        else if (name.startsWith ("analysis"))
        {
            reader.setFlattenFolders (true);
            reader.setTargetFolder (stagedAnalyses);
        }
        else if (name.startsWith ("media") && stagedMedia != juce::File())
        {
            reader.setFlattenFolders (false);
            reader.setTargetFolder (stagedMedia);
        }
        else if (name == "idToPath.itp")
        {
            reader.setFlattenFolders (true);
            reader.setTargetFolder (stage);
        }
        else
        {
            return refuse();
        }

        juce::File written;
        const bool more = reader.extractCurrentEntry (written);

        if (! more && reader.getLastError() != vice::ZipArchiveReader::noError)
            return refuse();

        ++extracted;

        if (written.hasFileExtension ("zindodb"))
        {
            if (written != stagedDatabase && ! written.moveFileTo (stagedDatabase))
                return refuse();
            databaseFound = true;
        }

        if (! more)
            break;

        if (! shouldContinue())
        {
            rollBack();
            return false;
        }
    }

    // An archive without its database would open an empty collection in its place.
    if (! databaseFound || ! stagedDatabase.existsAsFile())
        return refuse();

    if (stagedMedia != juce::File() && ! rewritePaths (stagedDatabase, stagedAnalyses, stagedTable))
        return refuse();

    if (! shouldContinue())
    {
        rollBack();
        return false;
    }

    // The swap: a new collection file beside the current one (which is never touched), the
    // media folder in its place, then the analyses; each a rename.
    setStatusText (TRANS ("Deleting old library"), true);
    setProgress (100.0f, true);
    restoredDatabase = velqa::getCollectionDirectory().getNonexistentChildFile (base, getCollectionFileExtension(), true);

    if (! restoredDatabase.getParentDirectory().createDirectory() || ! stagedDatabase.moveFileTo (restoredDatabase))
    {
        failure = TRANS ("The restored collection cannot be written into") + " "
                  + restoredDatabase.getParentDirectory().getFullPathName() + ": " + describeWriteFailure (restoredDatabase);
        restoredDatabase = juce::File();
        return refuse();
    }

    if (stagedMedia != juce::File() && ! stagedMedia.moveFileTo (mediaFolder))
    {
        failure = TRANS ("The media cannot be moved into") + " " + mediaFolder.getFullPathName();
        restoredDatabase.deleteFile();
        restoredDatabase = juce::File();
        return refuse();
    }
    stagedMedia = juce::File();

    const auto previous = parent.getChildFile (analysisFolder.getFileName() + ".previous");
    if (analysisFolder.exists() && ! analysisFolder.moveFileTo (previous))
    {
        failure = TRANS ("The analysis folder cannot be replaced") + ": " + analysisFolder.getFullPathName();
        restoredDatabase.deleteFile();
        restoredDatabase = juce::File();
        return refuse();
    }
    if (! stagedAnalyses.moveFileTo (analysisFolder))
    {
        previous.moveFileTo (analysisFolder);
        failure = TRANS ("The analysis folder cannot be replaced") + ": " + analysisFolder.getFullPathName();
        restoredDatabase.deleteFile();
        restoredDatabase = juce::File();
        return refuse();
    }
    previous.deleteRecursively();
    stage.deleteRecursively();

    restored = true;
    return true;
}

//==============================================================================
std::unique_ptr<lube::CommandResult> BackupCollectionCommand::execute()
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto chosen = chooseFiles ({ FileChoice::Kind::save, TRANS ("Backup"), getProposedBackupFile (documents, juce::Time::getCurrentTime()),
                                       "*.zip", true });

    if (chosen.isEmpty() || chosen.getFirst() == juce::File())
        return std::make_unique<lube::Status> (0, "OK");

    auto target = chosen.getFirst();

    if (target.getFileExtension() != ".zip")
        target = juce::File (target.getFullPathName() + ".zip");

    const int answer = askYesNoCancel (TRANS ("Backup"), TRANS ("Do you want to include media files?"));

    if (answer != 1 && answer != 2)
        return std::make_unique<lube::Status> (0, "OK");

    juce::String failure;
    {
        const stuff::PausedWork paused (true);
        runLibraryTask (new BackupLibraryTask (target, file, answer == 1),
                        [&] (task::Task& done) { failure = static_cast<BackupLibraryTask&> (done).getFailure(); });
    }

    if (failure.isNotEmpty())
        showMessageBox (TRANS ("Backup"), failure);

    return std::make_unique<lube::Status> (0, "OK");
}

std::unique_ptr<lube::CommandResult> RestoreCollectionCommand::execute()
{
    const auto ok = [] { return std::make_unique<lube::Status> (0, "OK"); };
    const auto chosen = chooseFiles ({ FileChoice::Kind::open, TRANS ("Restore"),
                                       juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), "*.zip", false });

    if (chosen.isEmpty() || chosen.getFirst() == juce::File())
        return ok();

    const auto archive = chosen.getFirst();
    juce::File mediaFolder;

    {
        vice::ZipArchiveReader probe (archive.getFullPathName());

        if (probe.getGlobalComment().contains ("media"))
        {
            const auto folder = chooseFiles ({ FileChoice::Kind::folder, TRANS ("Choose media directory"),
                                               juce::File::getSpecialLocation (juce::File::userMusicDirectory), {}, false });

            if (folder.isEmpty() || folder.getFirst() == juce::File())
                return ok();

            mediaFolder = folder.getFirst();
        }
    }

    bool restored = false, corrupted = false;
    juce::File database;
    juce::String failure;
    {
        const stuff::PausedWork paused (true);
        runLibraryTask (new RestoreLibraryTask (archive, mediaFolder),
                        [&] (task::Task& done)
                        {
                            const auto& restore = static_cast<RestoreLibraryTask&> (done);
                            restored = restore.wasRestored();
                            corrupted = restore.wasCorrupted();
                            database = restore.getRestoredDatabaseFile();
                            failure = restore.getFailure();
                        });
    }

    if (corrupted)
        showMessageBox (TRANS ("Restore"), TRANS ("Backup file is corrupted.\nRestoration is aborted."), TRANS ("Ok"));
    else if (failure.isNotEmpty())
        showMessageBox (TRANS ("Restore"), failure + "\n" + TRANS ("Restoration is aborted."), TRANS ("Ok"));

    if (restored)
        openCollectionFile (database);

    return ok();
}

} // namespace vmod
