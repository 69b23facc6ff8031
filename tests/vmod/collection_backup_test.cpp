// Collection backup and restore on a real collection file, real media and analysis files, and
// archives read back with the zip reader (and written by hand with minizip for the refused ones).

#include "tracks-db/AnalysisDocument.h"
#include "vmod/CollectionBackup.h"

#include "CollectionFixture.h"

#include "core/PrivateFolder.h"
#include "stuff/NodeRows.h"
#include "stuff/Row.h"
#include "stuff/RowsWork.h"
#include "support/ScopedEnvironment.h"
#include "task/TaskListener.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/TracksDbSettingsProvider.h"
#include "velqa/ui/widgets/CollectionDirectory.h"
#include "vice/ZipArchive.h"
#include "vmod/Alerts.h"
#include "vmod/CollectionFiles.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionMigration.h"

#include <minizip/zip.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <sys/resource.h>

namespace
{

using vmod::MediaFileEntry;

//==============================================================================
struct GroupCase
{
    const char* name;
    std::vector<MediaFileEntry> files;
    std::vector<std::pair<juce::String, juce::String>> groups; // archive folder, common folder
    std::vector<juce::String> places;                          // of the files, in group order
};

// A database another connection is still writing (a collection just let go finishing its last
// write, the program beside the tool) is copied once that write ends, not refused at once: the
// migration that copies its target took a busy file for no collection at all.
TEST (DatabaseCopy, AWriteInProgressOnTheSourceIsWaitedForAndItsResultCopied)
{
    const auto folder = juce::File::createTempFile ("database-copy");
    ASSERT_TRUE (folder.createDirectory());
    const auto source = folder.getChildFile ("source.db"), target = folder.getChildFile ("target.db");

    sqlite3* writer = nullptr;
    ASSERT_EQ (sqlite3_open (source.getFullPathName().toRawUTF8(), &writer), SQLITE_OK);
    ASSERT_EQ (sqlite3_exec (writer, "CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ (sqlite3_exec (writer, "BEGIN EXCLUSIVE; INSERT INTO t VALUES (2);", nullptr, nullptr, nullptr), SQLITE_OK);

    std::thread ending ([writer] {
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        sqlite3_exec (writer, "COMMIT;", nullptr, nullptr, nullptr);
    });
    const bool copied = vmod::copyDatabaseFile (source, target);
    ending.join();
    sqlite3_close (writer);

    EXPECT_TRUE (copied);
    sqlite3* reader = nullptr;
    ASSERT_EQ (sqlite3_open_v2 (target.getFullPathName().toRawUTF8(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ (sqlite3_prepare_v2 (reader, "SELECT COUNT(*) FROM t", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ (sqlite3_step (count), SQLITE_ROW);
    EXPECT_EQ (sqlite3_column_int (count, 0), 2) << "the copy holds the ended write";
    sqlite3_finalize (count);
    sqlite3_close (reader);
    folder.deleteRecursively();
}

TEST (MediaGroups, FilesAreGroupedByDriveOrRootUnderTheirLongestCommonFolder)
{
    const std::vector<GroupCase> cases {
        { "two drives, C first",
          { { 1, "D:\\Sets\\a.mp3" }, { 2, "C:\\Music\\A\\x.mp3" }, { 3, "C:\\Music\\B\\y.mp3" } },
          { { "media\\C", "C:\\Music" }, { "media\\D", "D:\\Sets" } },
          { "media\\C\\A\\x.mp3", "media\\C\\B\\y.mp3", "media\\D\\a.mp3" } },
        { "only the drive is shared",
          { { 4, "C:\\Music\\A\\x.mp3" }, { 5, "C:\\Other\\A\\y.mp3" } },
          { { "media\\C", "C:" } },
          { "media\\C\\Music\\A\\x.mp3", "media\\C\\Other\\A\\y.mp3" } },
        { "a single file uses its own folder", { { 12, "C:\\Music\\A\\x.mp3" } }, { { "media\\C", "C:\\Music\\A" } }, { "media\\C\\x.mp3" } },
        { "this system's paths fall in the root group",
          { { 7, "/home/dj/Music/A/x.mp3" }, { 8, "/home/dj/Music/B/y.flac" }, { 9, "relative/z.mp3" } },
          { { "media\\root", "/home/dj/Music" } },
          { "media\\root\\A\\x.mp3", "media\\root\\B\\y.flac" } },
        { "files straight in the root", { { 10, "/a.mp3" }, { 11, "/b/c.mp3" } }, { { "media\\root", "/" } }, { "media\\root\\a.mp3", "media\\root\\b\\c.mp3" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto groups = vmod::groupMediaFiles (c.files);
        ASSERT_EQ (groups.size(), c.groups.size());
        std::vector<juce::String> places;

        for (size_t g = 0; g < groups.size(); ++g)
        {
            EXPECT_EQ (groups[g].archiveFolder, c.groups[g].first);
            EXPECT_EQ (groups[g].commonFolder, c.groups[g].second);

            for (const auto& file : groups[g].files)
                places.push_back (vmod::getArchivePlace (groups[g], file.path));
        }

        EXPECT_EQ (places, c.places);
    }
}

TEST (MediaGroups, RestoredPlacesStayInsideTheMediaFolder)
{
    const juce::File folder ("/srv/restore/set");
    EXPECT_EQ (vmod::getRestoredMediaFile (folder, "media\\C\\A\\x.mp3"), folder.getChildFile ("media/C/A/x.mp3"));
    EXPECT_EQ (vmod::getRestoredMediaFile (folder, "media/root/a b.mp3"), folder.getChildFile ("media/root/a b.mp3"));

    for (const char* bad : { "media\\..\\..\\etc\\passwd", "other\\x.mp3", "media", "..\\media\\x", "", "\\media\\C\\..\\..\\x" })
        EXPECT_EQ (vmod::getRestoredMediaFile (folder, bad), juce::File()) << bad;
}

TEST (MediaGroups, TheProposedNameCarriesTheDayAndABracketedNumberWhenTaken)
{
    juce::TemporaryFile temporary;
    const auto folder = temporary.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const juce::Time day (2013, 4, 7, 12, 0);
    EXPECT_EQ (vmod::getProposedBackupFile (folder, day).getFileName(), "zindo_2013-05-07_datafile.zip");
    ASSERT_TRUE (folder.getChildFile ("zindo_2013-05-07_datafile.zip").create());
    const auto second = vmod::getProposedBackupFile (folder, day).getFileName();
    EXPECT_TRUE (second.startsWith ("zindo_2013-05-07_datafile(") && second.endsWith (").zip")) << second;
    folder.deleteRecursively();
}

//==============================================================================
vmod::CollectionInputPort* testInput = nullptr;

struct ZipEntry
{
    juce::String name;
    juce::MemoryBlock data;
};

/** Writes an archive by hand, with any names, for the archives the restore must refuse. */
bool writeArchive (const juce::File& file, const char* comment, const std::vector<ZipEntry>& entries)
{
    auto* zip = zipOpen64 (file.getFullPathName().toRawUTF8(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    for (const auto& entry : entries)
    {
        zip_fileinfo info {};
        if (zipOpenNewFileInZip64 (zip, entry.name.toRawUTF8(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0) != ZIP_OK)
            return false;
        zipWriteInFileInZip (zip, entry.data.getData(), static_cast<unsigned> (entry.data.getSize()));
        zipCloseFileInZip (zip);
    }
    return zipClose (zip, comment) == ZIP_OK;
}

std::vector<juce::String> entryNames (const juce::File& archive, juce::String* comment = nullptr)
{
    vice::ZipArchiveReader reader (archive.getFullPathName());
    std::vector<juce::String> names;
    if (comment != nullptr)
        *comment = reader.getGlobalComment();
    for (int i = 0; i < reader.getNumEntries(); ++i)
    {
        juce::String name;
        if (! reader.getCurrentEntryName (name))
            break;
        names.push_back (name);
        // Skipping an entry means extracting it somewhere harmless.
        juce::TemporaryFile scratch;
        scratch.getFile().createDirectory();
        reader.setTargetFolder (scratch.getFile());
        juce::File written;
        reader.extractCurrentEntry (written);
        scratch.getFile().deleteRecursively();
    }
    return names;
}

/** Every file below the folder with its bytes, relative names as keys. */
std::map<juce::String, juce::MemoryBlock> contentsOf (const juce::File& folder)
{
    std::map<juce::String, juce::MemoryBlock> contents;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
    {
        juce::MemoryBlock bytes;
        entry.getFile().loadFileAsData (bytes);
        contents[entry.getFile().getRelativePathFrom (folder)] = bytes;
    }
    return contents;
}

class Backup : public collection_files::OpenCollectionOf<>
{
protected:
    Backup()
    {
        home = folder.file ("home");
        home.getChildFile ("Documents").createDirectory();
        home.getChildFile ("Music").createDirectory();
        environment.set ("HOME", home.getFullPathName().toRawUTF8());
        environment.set ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8());
        const auto runtime = folder.file ("runtime");
        runtime.createDirectory();
        environment.set ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8());
        tracks_db::setProgramDataFolder (folder.file ("data"));
        analyses = tracks_db::getDefaultPeakFilesDirectory();

        testInput = &input;
        vmod::setCollectionInputHooks ({ [] { return testInput; }, nullptr });
        vmod::setLibraryTaskRunner ([] (task::Task* work, const std::function<void (task::Task&)>& reader)
                                    { stuff::runTaskInline (work, reader); });
        vmod::setMessageBoxPresenter ([this] (const vmod::MessageBox& box) { boxes.push_back (box); });
        vmod::setChoicePresenter ([this] (const juce::String& title)
                                  {
                                      questions.add (title);
                                      return mediaAnswer;
                                  });
        vmod::setFileChooser ([this] (const vmod::FileChoice& choice)
                              {
                                  choices.push_back (choice);
                                  const auto answer = answers.isEmpty() ? juce::File() : answers.getFirst();
                                  if (! answers.isEmpty())
                                      answers.remove (0);
                                  return answer == juce::File() ? juce::Array<juce::File>() : juce::Array<juce::File> { answer };
                              });
    }

    ~Backup() override
    {
        input.setValue (nullptr);
        collection = nullptr;
        vmod::setFileChooser ({});
        vmod::setChoicePresenter ({});
        vmod::setMessageBoxPresenter ({});
        vmod::setLibraryTaskRunner ({});
        vmod::setCollectionInputHooks ({});
        testInput = nullptr;
    }

    /** Three tracks with media in two folders and analysis files for two of them, opened as the
        program's collection. */
    void openWithMedia()
    {
        const auto music = folder.file ("music");
        media = { music.getChildFile ("A/one.mp3"), music.getChildFile ("A/two.flac"), music.getChildFile ("B/three b.wav") };
        juce::StringArray seed;
        for (int i = 0; i < (int) media.size(); ++i)
        {
            media[(size_t) i].getParentDirectory().createDirectory();
            // Random bytes: deflate cannot shrink them, so the archive's size is known roughly.
            juce::Random random (i + 1);
            juce::MemoryBlock bytes ((size_t) (40000 + i * 1000));
            random.fillBitsRandomly (bytes.getData(), bytes.getSize());
            media[(size_t) i].replaceWithData (bytes.getData(), bytes.getSize());
            seed.add ("INSERT INTO Music (id, fullpath, duration) VALUES (" + juce::String (10 + i) + ", '"
                      + media[(size_t) i].getFullPathName().replace ("'", "''") + "', 60.0)");
        }
        seed.add ("INSERT INTO Music (id, fullpath, duration) VALUES (20, '/nowhere/gone.mp3', 60.0)");
        open (seed);
        input.setValue (collection);

        auto* tracks = tracks_db::Collection::asCollectionTracks (collection->getMusicRows());
        ASSERT_NE (tracks, nullptr);
        tracks->setPeakFilesDirectory (analyses);
        analyses.createDirectory();
        for (int id : { 10, 12 })
        {
            auto* track = tracks_db::toCollectionTrack (collection->getMusicRows()->findRow (lube::Id ((std::uint64_t) id)));
            ASSERT_NE (track, nullptr);
            juce::XmlElement analysis ("Analysis");
            analysis.setAttribute ("Source", track->getValue (tracks::TrackPropertyIds::fullpath).toString());
            analysis.setAttribute ("Tempo", 120 + id);
            ASSERT_TRUE (analysis.writeTo (track->getAnalysisFile()));
        }
    }

    juce::File backUp (bool withMedia)
    {
        const auto target = home.getChildFile ("Documents/set.zip");
        answers.add (home.getChildFile ("Documents/set"));
        mediaAnswer = withMedia ? 1 : 2;
        vmod::BackupCollectionCommand (file).execute();
        return target;
    }

    zindo::test::ScopedEnvironment environment;
    juce::File home, analyses;
    std::vector<juce::File> media;
    vmod::CollectionInputPort input;
    std::vector<vmod::MessageBox> boxes;
    juce::StringArray questions;
    int mediaAnswer = 0;
    std::vector<vmod::FileChoice> choices;
    juce::Array<juce::File> answers;
};

TEST_F (Backup, WithMediaTheArchiveHoldsTheDatabaseTheAnalysesTheMediaAndThePathTableLast)
{
    openWithMedia();
    // A play count still queued for the record update thread is in the archived database.
    auto* played = collection->getMusicRows()->findRow (lube::Id ((std::uint64_t) 11));
    ASSERT_NE (played, nullptr);
    ASSERT_TRUE (played->setValue (tracks::TrackPropertyIds::counter, lube::Value (7)));
    const auto archive = backUp (true);

    ASSERT_FALSE (choices.empty());
    EXPECT_EQ (choices[0].title, "Backup");
    EXPECT_EQ (choices[0].filter, "*.zip");
    EXPECT_TRUE (choices[0].warnAboutOverwriting);
    EXPECT_TRUE (choices[0].initial.getFileName().matchesWildcard ("zindo_????-??-??_datafile.zip", false));
    EXPECT_EQ (questions, juce::StringArray ("Backup"));
    ASSERT_TRUE (archive.existsAsFile()) << "the name typed without extension gets .zip";
    EXPECT_TRUE (boxes.empty());

    juce::String comment;
    const auto names = entryNames (archive, &comment);
    EXPECT_EQ (comment, "media");
    const auto analysisName = [this] (int id)
    { return "analysis/" + tracks_db::toCollectionTrack (collection->getMusicRows()->findRow (lube::Id ((std::uint64_t) id)))->getAnalysisFile().getFileName(); };
    const std::vector<juce::String> expected { "main.zindodb", analysisName (10), analysisName (12),
                                               "media/root/A/one.mp3", "media/root/A/two.flac", "media/root/B/three b.wav", "idToPath.itp" };
    EXPECT_EQ (names, expected);

    // The entries unpack to the same bytes; the database copy is whole; the path table is LF only.
    juce::TemporaryFile unpacked;
    unpacked.getFile().createDirectory();
    vice::ZipArchiveReader reader (archive.getFullPathName());
    reader.setTargetFolder (unpacked.getFile());
    juce::File written;
    while (reader.extractCurrentEntry (written)) {}
    ASSERT_EQ (reader.getLastError(), 0);
    juce::MemoryBlock original, copy;
    media[2].loadFileAsData (original);
    unpacked.getFile().getChildFile ("media/root/B/three b.wav").loadFileAsData (copy);
    EXPECT_EQ (original, copy);
    EXPECT_EQ (unpacked.getFile().getChildFile ("idToPath.itp").loadFileAsString(),
               "10\nmedia\\root\\A\\one.mp3\n11\nmedia\\root\\A\\two.flac\n12\nmedia\\root\\B\\three b.wav\n");

    sqlite3* db = nullptr;
    ASSERT_EQ (sqlite3_open_v2 (unpacked.getFile().getChildFile ("main.zindodb").getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2 (db, "PRAGMA integrity_check", -1, &statement, nullptr);
    ASSERT_EQ (sqlite3_step (statement), SQLITE_ROW);
    EXPECT_STREQ (reinterpret_cast<const char*> (sqlite3_column_text (statement, 0)), "ok");
    sqlite3_finalize (statement);
    sqlite3_prepare_v2 (db, "SELECT count(*), (SELECT counter FROM Music WHERE id = 11) FROM Music", -1, &statement, nullptr);
    ASSERT_EQ (sqlite3_step (statement), SQLITE_ROW);
    EXPECT_EQ (sqlite3_column_int (statement, 0), 4);
    EXPECT_EQ (sqlite3_column_int (statement, 1), 7);
    sqlite3_finalize (statement);
    sqlite3_close (db);
    unpacked.getFile().deleteRecursively();

    EXPECT_EQ (archive.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file left beside it";
    EXPECT_EQ (core::getPrivateTemporaryFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (Backup, WithoutMediaTheCommentIsEmptyAndCancelledDialogsWriteNothing)
{
    openWithMedia();
    juce::String comment = "x";
    const auto names = entryNames (backUp (false), &comment);
    EXPECT_EQ (comment, "");
    ASSERT_EQ (names.size(), 3u);
    EXPECT_EQ (names[0], "main.zindodb");
    EXPECT_TRUE (names[2].startsWith ("analysis/"));

    // A collection file that no collection holds is copied from a connection of its own.
    const auto closedCopy = home.getChildFile ("Documents/closed.zip");
    input.setValue (nullptr);
    collection = nullptr;
    {
        vmod::BackupLibraryTask work (closedCopy, file, false);
        EXPECT_TRUE (work.start (nullptr)) << work.getFailure();
    }
    collection = tracks_db::Collection::create (file);
    input.setValue (collection);
    EXPECT_EQ (entryNames (closedCopy), std::vector<juce::String> { "main.zindodb" });

    // Cancel in the file dialog, then in the question: nothing is asked further, nothing written.
    const auto other = home.getChildFile ("Documents/other.zip");
    vmod::BackupCollectionCommand (file).execute();
    answers.add (other);
    mediaAnswer = 0;
    const auto result = vmod::BackupCollectionCommand (file).execute();
    EXPECT_EQ (dynamic_cast<lube::Status*> (result.get())->getMessage(), "OK");
    EXPECT_FALSE (other.exists());
    EXPECT_TRUE (boxes.empty());
}

/** Cancels the task at the first progress report for which the condition holds. */
struct CancelWhen : task::TaskListener
{
    CancelWhen (task::Task& t, std::function<bool (const task::Task&, float)> c) : work (t), condition (std::move (c)) { work.addListener (this); }
    ~CancelWhen() override { work.removeListener (this); }
    void taskAborted (task::Task*) override {}
    void taskFinished (task::Task*) override {}
    void taskProgressChanged (task::Task*, float progress) override
    {
        if (condition (work, progress))
            work.requestCancel();
    }
    task::Task& work;
    std::function<bool (const task::Task&, float)> condition;
};

TEST_F (Backup, ACancelOrAFailedWriteLeavesTheEarlierArchiveWholeAndNoPartialOne)
{
    openWithMedia();
    const auto archive = backUp (false);
    juce::MemoryBlock earlier;
    ASSERT_TRUE (archive.loadFileAsData (earlier));

    {
        vmod::BackupLibraryTask work (archive, file, true);
        const CancelWhen cancel (work, [] (const task::Task& t, float progress)
                                 { return t.getStatusText() == "Packing media files." && progress >= 30.0f; });
        EXPECT_FALSE (work.start (nullptr));
        EXPECT_TRUE (work.getFailure().isEmpty()) << "a cancel is no failure";
    }
    juce::MemoryBlock after;
    archive.loadFileAsData (after);
    EXPECT_EQ (after, earlier);

    // A write that fails half-way (the file size limit stands for a full disk).
    struct rlimit saved {};
    getrlimit (RLIMIT_FSIZE, &saved);
    const auto previous = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Room for the database's copy and its entry, not for the media after it.
    small.rlim_cur = (rlim_t) file.getSize() + 10000;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
    answers.add (archive);
    mediaAnswer = 1;
    vmod::BackupCollectionCommand (file).execute();
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, previous);

    ASSERT_EQ (boxes.size(), 1u) << "a failed backup says so";
    EXPECT_EQ (boxes[0].title, "Backup");
    EXPECT_TRUE (boxes[0].message.contains (archive.getFullPathName())) << boxes[0].message;
    after.reset();
    archive.loadFileAsData (after);
    EXPECT_EQ (after, earlier);
    EXPECT_EQ (archive.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (archive.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "no hidden partial file";

    // A folder that does not exist: a warning, never a success.
    boxes.clear();
    answers.add (home.getChildFile ("missing/folder/x.zip"));
    vmod::BackupCollectionCommand (file).execute();
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_FALSE (home.getChildFile ("missing").exists());
}

//==============================================================================
TEST_F (Backup, ARestoreOpensANewCollectionWithItsAnalysesAndMediaBelowTheChosenFolder)
{
    openWithMedia();
    const auto archive = backUp (true);
    const auto before = contentsOf (analyses);
    const auto chosen = home.getChildFile ("Music/restored");
    chosen.createDirectory();

    // Analyses written after the backup go; those of the archive come back.
    analyses.getChildFile ("later.analysis").replaceWithText ("later");

    answers.add (archive);
    answers.add (chosen);
    vmod::RestoreCollectionCommand().execute();
    ASSERT_GE (choices.size(), 3u);
    EXPECT_EQ (choices[1].title, "Restore");
    EXPECT_EQ (choices[2].title, "Choose media directory");
    EXPECT_TRUE (boxes.empty()) << (boxes.empty() ? juce::String() : boxes[0].message);

    ASSERT_NE (input.getValue(), nullptr);
    const auto restored = input.getValue();
    EXPECT_EQ (restored->getFile().getFileName(), "set.zindodb");
    EXPECT_NE (restored->getFile(), file);
    EXPECT_TRUE (file.existsAsFile()) << "the collection in use is never touched";
    std::vector<juce::String> names, namesBefore;
    for (const auto& [name, bytes] : contentsOf (analyses))
        names.push_back (name);
    for (const auto& [name, bytes] : before)
        namesBefore.push_back (name);
    EXPECT_EQ (names, namesBefore);
    EXPECT_EQ (analyses.getParentDirectory().getNumberOfChildFiles (juce::File::findDirectories), 1) << "the old analyses were deleted";

    const auto rows = restored->getMusicRows();
    for (int i = 0; i < 3; ++i)
    {
        auto* row = rows->findRow (lube::Id ((std::uint64_t) (10 + i)));
        ASSERT_NE (row, nullptr);
        const juce::File path (row->getValue (tracks::TrackPropertyIds::fullpath).toString());
        EXPECT_TRUE (path.isAChildOf (chosen.getChildFile ("set/media"))) << path.getFullPathName();
        juce::MemoryBlock original, copy;
        media[(size_t) i].loadFileAsData (original);
        path.loadFileAsData (copy);
        EXPECT_EQ (original, copy) << path.getFullPathName();

        // The grid follows the media: the analysis found for the new path is the track's own.
        if (i != 1)
        {
            const auto analysis = tracks_db::analysisFileFor (analyses, path.getFullPathName());
            EXPECT_EQ (tracks_db::readAnalysisSource (analysis), path.getFullPathName());
            const auto xml = juce::parseXML (analysis);
            ASSERT_NE (xml, nullptr);
            EXPECT_EQ (xml->getIntAttribute ("Tempo"), 130 + i);
        }
    }
    EXPECT_EQ (rows->findRow (lube::Id ((std::uint64_t) 20))->getValue (tracks::TrackPropertyIds::fullpath).toString(), "/nowhere/gone.mp3");

    // The same archive again: bracketed names, never over the first.
    answers.add (archive);
    answers.add (chosen);
    vmod::RestoreCollectionCommand().execute();
    ASSERT_NE (input.getValue(), nullptr);
    EXPECT_NE (input.getValue()->getFile(), restored->getFile());
    EXPECT_TRUE (input.getValue()->getFile().getFileName().startsWith ("set(")) << input.getValue()->getFile().getFileName();
    EXPECT_EQ (chosen.getNumberOfChildFiles (juce::File::findDirectories), 2);
}

TEST_F (Backup, ARefusedArchiveRollsBackChangesNothingAndWarnsOnce)
{
    openWithMedia();
    const auto before = contentsOf (analyses);
    const auto chosen = home.getChildFile ("Music/target");
    chosen.createDirectory();
    juce::MemoryBlock bytes ("x", 1);
    const auto db = [] { juce::MemoryBlock b; b.append ("SQLite", 6); return b; }();

    struct Refused
    {
        const char* name;
        const char* comment;
        std::vector<ZipEntry> entries;
    };
    const std::vector<Refused> cases {
        { "an unknown entry", "", { { "main.zindodb", db }, { "readme.txt", bytes } } },
        { "an unknown entry after the path table", "media", { { "main.zindodb", db }, { "idToPath.itp", bytes }, { "readme.txt", bytes } } },
        { "media without the media comment", "", { { "main.zindodb", db }, { "media/root/a.mp3", bytes } } },
        { "a climbing media entry", "media", { { "main.zindodb", db }, { "media/../../../evil.mp3", bytes } } },
        { "an absolute entry", "media", { { "main.zindodb", db }, { "/etc/evil", bytes } } },
        { "a drive entry", "media", { { "C:\\evil", bytes } } },
        { "no database", "", { { "analysis/a.analysis", bytes } } },
        { "no entry at all", "", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        boxes.clear();
        const auto archive = home.getChildFile ("Documents/bad.zip");
        ASSERT_TRUE (writeArchive (archive, c.comment, c.entries));
        answers.add (archive);
        if (juce::String (c.comment) == "media")
            answers.add (chosen);
        vmod::RestoreCollectionCommand().execute();

        ASSERT_EQ (boxes.size(), 1u);
        EXPECT_EQ (boxes[0].title, "Restore");
        EXPECT_EQ (boxes[0].message, "Backup file is corrupted.\nRestoration is aborted.");
        EXPECT_EQ (boxes[0].button, "Ok");
        EXPECT_EQ (input.getValue().get(), collection.get()) << "the open collection stays";
        EXPECT_EQ (contentsOf (analyses), before);
        EXPECT_EQ (analyses.getParentDirectory().getNumberOfChildFiles (juce::File::findDirectories), 1);
        EXPECT_EQ (chosen.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        EXPECT_EQ (velqa::getCollectionDirectory().getNumberOfChildFiles (juce::File::findFiles, "*.zindodb"), 0);
        EXPECT_FALSE (home.getChildFile ("evil.mp3").exists());
        EXPECT_FALSE (folder.file ("evil.mp3").exists());
        archive.deleteFile();
    }
}

TEST_F (Backup, ACancelledRestorePutsTheAnalysesBackWithoutAMessage)
{
    openWithMedia();
    const auto archive = backUp (true);
    const auto before = contentsOf (analyses);
    const auto chosen = home.getChildFile ("Music/cancelled");
    chosen.createDirectory();

    vmod::RestoreLibraryTask work (archive, chosen);
    const CancelWhen cancel (work, [] (const task::Task&, float progress) { return progress > 0.0f && progress < 100.0f; });

    EXPECT_FALSE (work.start (nullptr));
    EXPECT_FALSE (work.wasRestored());
    EXPECT_FALSE (work.wasCorrupted());
    EXPECT_EQ (contentsOf (analyses), before);
    EXPECT_EQ (chosen.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (velqa::getCollectionDirectory().getNumberOfChildFiles (juce::File::findFiles, "*.zindodb"), 0);
}

// What a restore killed in its swap left, made whole by the next start or restore.
TEST_F (Backup, ARestoreKilledInItsSwapLeavesTheUsersAnalysesOrTheRestoredOnesWhole)
{
    const auto parent = analyses.getParentDirectory();
    const auto previous = parent.getChildFile (analyses.getFileName() + ".previous");
    const auto stage = parent.getChildFile (analyses.getFileName() + ".restoring");

    // Between the two renames: no analysis folder, the user's aside.
    ASSERT_TRUE (previous.createDirectory() && stage.getChildFile ("analysis").createDirectory());
    ASSERT_TRUE (previous.getChildFile ("mine.analysis").replaceWithText ("mine"));
    ASSERT_TRUE (stage.getChildFile ("analysis/theirs.analysis").replaceWithText ("theirs"));
    analyses.deleteRecursively();
    vmod::finishInterruptedRestore (analyses);
    EXPECT_EQ (analyses.getChildFile ("mine.analysis").loadFileAsString(), "mine");
    EXPECT_FALSE (previous.exists());
    EXPECT_FALSE (stage.exists());

    // After both: the restored analyses stay, the put-aside ones go.
    ASSERT_TRUE (previous.createDirectory() && previous.getChildFile ("old.analysis").replaceWithText ("old"));
    vmod::finishInterruptedRestore (analyses);
    EXPECT_EQ (analyses.getChildFile ("mine.analysis").loadFileAsString(), "mine");
    EXPECT_FALSE (previous.exists());
    EXPECT_EQ (parent.getNumberOfChildFiles (juce::File::findDirectories), 1);
}

} // namespace
