// The names of collection files, and opening the most recent collection at start, on a real
// collection file.

#include "vmod/CollectionFiles.h"

#include "FakePlayers.h"

#include "lube/IdRegistry.h"
#include "settings/RecentlyOpenedSessionsSettings.h"
#include "settings/SettingsManager.h"
#include "stuff/Questions.h"
#include "support/GuiTest.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionFiles.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "vmod/Alerts.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionMigration.h"

#include <gtest/gtest.h>

namespace
{

vmod::CollectionInputPort* testInput = nullptr;

class RecentCollection : public zindo::test::GuiTest
{
protected:
    RecentCollection()
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        testInput = &input;
        vmod::setCollectionInputHooks ({ [] { return testInput; }, nullptr });
    }

    ~RecentCollection() override
    {
        input.setValue (nullptr);
        vmod::setCollectionInputHooks ({});
        testInput = nullptr;
        tracks_db::CollectionTracks::followSettings (nullptr);
    }

    collection_files::TempFolder folder;
    settings::SettingsManager store;
    settings::RecentlyOpenedSessionsSettings recent { store };
    vmod::CollectionInputPort input;
};

TEST_F (RecentCollection, TheFirstRecentCollectionIsOpenedOrCreatedIntoTheProgramsInput)
{
    EXPECT_FALSE (vmod::CollectionFiles::openMostRecentCollectionAtStart (recent)) << "no recent collection";
    EXPECT_EQ (input.getPointer(), nullptr);

    const auto older = folder.file ("older/main.zindodb");
    const auto newest = folder.file ("newest/main.zindodb");
    recent.addFile (older);
    recent.addFile (newest);
    ASSERT_FALSE (newest.exists());

    ASSERT_TRUE (vmod::CollectionFiles::openMostRecentCollectionAtStart (recent));
    ASSERT_NE (input.getPointer(), nullptr);
    EXPECT_EQ (input.getPointer()->getFile(), newest);
    EXPECT_TRUE (newest.existsAsFile());
    EXPECT_FALSE (older.exists());

    // Without the program's input nothing is opened.
    input.setValue (nullptr);
    vmod::setCollectionInputHooks ({});
    EXPECT_FALSE (vmod::CollectionFiles::openMostRecentCollectionAtStart (recent));
}

//==============================================================================
// The user's folders follow HOME: a private home for each test.
class CollectionFileNames : public ::testing::Test
{
protected:
    CollectionFileNames()
    {
        previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        setenv ("HOME", folder.file ("home").getFullPathName().toRawUTF8(), 1);
        folder.file ("home/.config").createDirectory();
    }

    ~CollectionFileNames() override { setenv ("HOME", previousHome.toRawUTF8(), 1); }

    juce::File music() const { return folder.file ("home/Music/Brelvox"); }

    collection_files::TempFolder folder;
    juce::String previousHome;
};

TEST_F (CollectionFileNames, NewAndMigratedCollectionsGetFreeNamesInTheirFolders)
{
    EXPECT_EQ (vmod::getCollectionFileExtension(), ".zindodb");
    EXPECT_EQ (vmod::getOpenCollectionFilter(), "*.zindodb;*.orq;*.vlqx");

    // A new collection: the default name, then the numbered ones; the folder is made.
    EXPECT_EQ (vmod::getDefaultNewCollectionFile(), music().getChildFile ("collection.zindodb"));
    EXPECT_TRUE (music().isDirectory());
    ASSERT_TRUE (music().getChildFile ("collection.zindodb").replaceWithText ("x"));
    EXPECT_EQ (vmod::getDefaultNewCollectionFile(), music().getChildFile ("collection_0.zindodb"));
    ASSERT_TRUE (music().getChildFile ("collection_0.zindodb").replaceWithText ("x"));
    EXPECT_EQ (vmod::getDefaultNewCollectionFile(), music().getChildFile ("collection_1.zindodb"));

    // An older file inside the application-data folder is named after its folder there.
    const auto inData = folder.file ("home/.config/Some Folder/Sub/lib.orq");
    EXPECT_EQ (vmod::getMigratedCollectionFile (inData), music().getChildFile ("some-folder-sub-lib.zindodb"));
    ASSERT_TRUE (music().getChildFile ("some-folder-sub-lib.zindodb").replaceWithText ("x"));
    EXPECT_EQ (vmod::getMigratedCollectionFile (inData), music().getChildFile ("some-folder-sub-lib_0.zindodb"));
    EXPECT_EQ (vmod::getMigratedCollectionFile (folder.file ("home/.config/Old.vlqx")), music().getChildFile ("Old.zindodb"))
        << "right in the data folder: no folder part; only the folder part is lower-cased";

    // Elsewhere it stays beside the older file, made unique; case counts on Linux.
    const auto outside = folder.file ("elsewhere/lib.orq");
    EXPECT_EQ (vmod::getMigratedCollectionFile (outside), folder.file ("elsewhere/lib.zindodb"));
    ASSERT_TRUE (folder.file ("elsewhere").createDirectory());
    ASSERT_TRUE (folder.file ("elsewhere/lib.zindodb").replaceWithText ("x"));
    EXPECT_EQ (vmod::getMigratedCollectionFile (outside), folder.file ("elsewhere/lib_0.zindodb"));
    EXPECT_EQ (vmod::getMigratedCollectionFile (folder.file ("elsewhere/Lib.orq")), folder.file ("elsewhere/Lib.zindodb"));
}

TEST_F (RecentCollection, OpeningAFileKeepsTheRecentListAndAFailureKeepsThePreviousCollection)
{
    juce::StringArray boxes;
    vmod::setMessageBoxPresenter ([&] (const vmod::MessageBox& box) { boxes.add (box.title + "|" + box.message); });
    vmod::setRecentCollections (&recent);

    const auto first = folder.file ("a/first.zindodb");
    ASSERT_TRUE (vmod::openCollectionFile (first));
    const auto opened = input.getValue();
    ASSERT_NE (opened, nullptr);
    EXPECT_EQ (opened->getFile(), first);
    EXPECT_EQ (recent.getFile (0), first);
    EXPECT_EQ (vmod::getRecentCollectionFile (0), first);
    EXPECT_EQ (vmod::getRecentCollectionFile (1), juce::File());

    EXPECT_TRUE (vmod::openCollectionFile (first)) << "the open file again";
    EXPECT_EQ (input.getValue(), opened) << "changes nothing";
    EXPECT_FALSE (vmod::openCollectionFile (folder.file ("a/notes.txt")));
    EXPECT_TRUE (boxes.isEmpty()) << "an unknown extension says nothing";

    // One message, the opening's own: what was found and what was kept, no guess beside it.
    juce::StringArray notices;
    stuff::setNoticeTeller ([&] (const stuff::Notice& notice) { notices.add (notice.title); });
    const auto broken = folder.file ("a/broken.zindodb");
    ASSERT_TRUE (broken.replaceWithText (juce::String::repeatedString ("not a database ", 400)));
    EXPECT_FALSE (vmod::openCollectionFile (broken));
    stuff::setNoticeTeller ({});
    EXPECT_TRUE (notices.isEmpty()) << notices.joinIntoString ("; ");
    ASSERT_EQ (boxes.size(), 1);
    EXPECT_TRUE (boxes[0].startsWith ("The collection is damaged|") && boxes[0].contains (broken.getFullPathName())
                 && boxes[0].contains ("copy was kept"))
        << boxes[0];
    EXPECT_FALSE (boxes[0].contains ("locked by another process")) << boxes[0];
    EXPECT_EQ (input.getValue(), opened) << "the previous collection stays open";
    EXPECT_EQ (recent.getNumFiles(), 1);

    // The list keeps the eight latest, the latest first.
    for (int n = 0; n < 9; ++n)
        ASSERT_TRUE (vmod::openCollectionFile (folder.file ("b/" + juce::String (n) + ".zindodb")));
    EXPECT_EQ (recent.getNumFiles(), 8);
    EXPECT_EQ (recent.getFile (0), folder.file ("b/8.zindodb"));
    ASSERT_TRUE (vmod::openCollectionFile (folder.file ("b/3.zindodb")));
    EXPECT_EQ (recent.getFile (0), folder.file ("b/3.zindodb"));
    EXPECT_EQ (recent.getNumFiles(), 8);

    vmod::setRecentCollections (nullptr);
    vmod::setMessageBoxPresenter ({});
}

TEST_F (RecentCollection, AnOlderCollectionIsMigratedNowOrANewOneIsOpenedInstead)
{
    // Every seam goes back, whatever ends the test.
    struct Restore
    {
        ~Restore()
        {
            vmod::setMigrationFunction ({});
            vmod::setFileChooser ({});
            vmod::setChoicePresenter ({});
            vmod::setRecentCollections (nullptr);
            vmod::setMessageBoxPresenter ({});
            setenv ("HOME", home.toRawUTF8(), 1);
        }
        juce::String home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    } restore;
    setenv ("HOME", folder.file ("home").getFullPathName().toRawUTF8(), 1);
    juce::StringArray boxes;
    vmod::setMessageBoxPresenter ([&] (const vmod::MessageBox& box) { boxes.add (box.title + "|" + box.message); });
    vmod::setRecentCollections (&recent);
    int answer = 2, overwriteAnswer = 1;
    juce::StringArray choices;
    vmod::setChoicePresenter ([&] (const juce::String& title)
                              {
                                  choices.add (title);
                                  return title == "Zindo collection overwrite" ? overwriteAnswer : answer;
                              });
    // The target dialog takes the suggestion, or the file given here; "cancel" gives none.
    juce::StringArray targetDialogs;
    juce::File target;
    bool cancelTarget = false;
    vmod::setFileChooser ([&] (const vmod::FileChoice& choice)
                          {
                              targetDialogs.add (choice.title + "|" + choice.filter + "|" + (choice.warnAboutOverwriting ? "warn" : "")
                                                 + "|" + choice.initial.getFileName());
                              juce::Array<juce::File> chosen;
                              if (! cancelTarget)
                                  chosen.add (target != juce::File() ? target : choice.initial);
                              return chosen;
                          });
    juce::StringArray migrations;
    bool migrationWorks = true;
    vmod::setMigrationFunction ([&] (const juce::File& older, const juce::File& target, bool)
                                {
                                    migrations.add (older.getFileName() + " > " + target.getFullPathName());
                                    return migrationWorks ? tracks_db::Collection::create (target) : core::Ref<tracks_db::Collection>();
                                });

    const auto older = folder.file ("old/lib.ORQ");
    ASSERT_TRUE (older.getParentDirectory().createDirectory());
    ASSERT_TRUE (older.replaceWithText ("older collection"));
    recent.addFile (older);

    // Later: a new default collection, the older file untouched and still listed.
    ASSERT_TRUE (vmod::openCollectionFile (older));
    EXPECT_EQ (input.getValue()->getFile(), folder.file ("home/Music/Brelvox/collection.zindodb"));
    EXPECT_EQ (older.loadFileAsString(), "older collection");
    EXPECT_TRUE (migrations.isEmpty());
    EXPECT_EQ (recent.getNumFiles(), 2);

    // Now, failing: the alert names the older file.
    answer = 1;
    migrationWorks = false;
    EXPECT_FALSE (vmod::openCollectionFile (older));
    ASSERT_EQ (boxes.size(), 1);
    EXPECT_TRUE (boxes[0].contains (older.getFullPathName()));

    // Now: the migrated file opens and the older one leaves the list.
    migrationWorks = true;
    ASSERT_TRUE (vmod::openCollectionFile (older));
    EXPECT_EQ (migrations[1], "lib.ORQ > " + folder.file ("old/lib.zindodb").getFullPathName());
    EXPECT_EQ (recent.getFile (0), folder.file ("old/lib.zindodb"));
    for (int n = 0; n < recent.getNumFiles(); ++n)
        EXPECT_NE (recent.getFile (n), older);

    EXPECT_EQ (targetDialogs[targetDialogs.size() - 1], "Save migrated collection to...|*.zindodb||lib.zindodb");

    // Any other end of the choice: nothing.
    answer = 0;
    const auto before = input.getValue();
    EXPECT_FALSE (vmod::openCollectionFile (folder.file ("old/other.vlqx")));
    EXPECT_EQ (input.getValue(), before);

    // Now onto an existing target: "Merge" migrates into the file as it is, "Overwrite" has the
    // migration replace it; a cancelled target dialog does nothing.
    answer = 1;
    const auto second = folder.file ("old/second.vlqx");
    ASSERT_TRUE (second.replaceWithText ("older collection"));
    target = folder.file ("old/existing.zindodb");
    {
        auto existing = tracks_db::Collection::create (target);
        ASSERT_NE (existing, nullptr);
        ASSERT_TRUE (existing->getCollectionRepository()->getDatabase().exec ("INSERT INTO Music (fullpath) VALUES ('/kept.mp3')"));
    }
    const auto tracksIn = [] (const juce::File& file) { return collection_files::queryFile (file, "SELECT COUNT(*) FROM Music"); };
    ASSERT_EQ (tracksIn (target), juce::StringArray ({ "1" }));

    juce::StringArray seenTargets;
    vmod::setMigrationFunction ([&] (const juce::File&, const juce::File& into, bool replace)
                                {
                                    seenTargets.add ((into.existsAsFile() ? tracksIn (into)[0] : juce::String ("gone"))
                                                     + (replace ? " replaced" : ""));
                                    return tracks_db::Collection::create (into);
                                });
    choices.clear();
    overwriteAnswer = 1;
    ASSERT_TRUE (vmod::openCollectionFile (second));
    EXPECT_EQ (choices, juce::StringArray ({ "Zindo collection migration", "Zindo collection overwrite" }));
    EXPECT_EQ (seenTargets, juce::StringArray ({ "1" })) << "merged into the file with its track";
    EXPECT_EQ (input.getValue()->getFile(), target);

    input.setValue (nullptr);
    overwriteAnswer = 2;
    ASSERT_TRUE (vmod::openCollectionFile (second));
    EXPECT_EQ (seenTargets[1], "1 replaced") << "overwritten: whole until the migration replaces it";

    input.setValue (nullptr);
    cancelTarget = true;
    EXPECT_FALSE (vmod::openCollectionFile (second));
    EXPECT_EQ (seenTargets.size(), 2) << "no target, no migration";
    EXPECT_EQ (input.getValue(), nullptr);
}

// The dialogs of the collection menu start in the user's XDG folders, as the desktop names them
// in user-dirs.dirs (here not "Music" and "Documents", so that a fixed name would show).
TEST_F (RecentCollection, TheFileDialogsStartInTheUsersXdgMusicAndDocumentsFolders)
{
    struct Restore
    {
        ~Restore()
        {
            vmod::setFileChooser ({});
            setenv ("HOME", home.toRawUTF8(), 1);
        }
        juce::String home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    } restore;
    const auto home = folder.file ("xdg-home");
    ASSERT_TRUE (home.getChildFile (".config").createDirectory());
    ASSERT_TRUE (home.getChildFile (".config/user-dirs.dirs")
                     .replaceWithText ("XDG_MUSIC_DIR=\"$HOME/Musik\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ASSERT_TRUE (home.getChildFile ("Musik").createDirectory());
    ASSERT_TRUE (home.getChildFile ("Dokumente").createDirectory());

    juce::StringArray starts;
    vmod::setFileChooser ([&] (const vmod::FileChoice& choice)
                          {
                              // A proposed file names its folder.
                              const auto start = choice.kind == vmod::FileChoice::Kind::save ? choice.initial.getParentDirectory() : choice.initial;
                              starts.add (choice.title + ": " + start.getRelativePathFrom (home));
                              return juce::Array<juce::File>();
                          });
    input.setValue (tracks_db::Collection::create (folder.file ("c/main.zindodb")));
    ASSERT_NE (input.getValue(), nullptr);

    vmod::CollectionFiles::importFiles();
    vmod::CollectionFiles::importDirectories();
    vmod::CollectionFiles::importLibrary();
    vmod::CollectionFiles::backup();
    vmod::CollectionFiles::restore();
    EXPECT_EQ (starts, juce::StringArray ({ "Import Files: Musik", "Import Directories: Musik", "Import Third Party Database: Dokumente",
                                            "Backup: Dokumente", "Restore: Dokumente" }))
        << starts.joinIntoString ("\n");
}

TEST_F (RecentCollection, ASwitchWhileDeckAOrBIsInUseAsksFirst)
{
    struct Restore
    {
        ~Restore()
        {
            vmod::setDeckPlayersFunction ({});
            stuff::setQuestionAsker ({});
        }
    } restore;
    core::Ref<players_test::FakePlayer> a { new players_test::FakePlayer (1) }, b { new players_test::FakePlayer (2) },
        c { new players_test::FakePlayer (4) };
    vmod::setDeckPlayersFunction ([&] { return std::vector<vmod::Player*> { a.get(), b.get(), c.get() }; });
    juce::StringArray questions;
    int answer = 0;
    stuff::setQuestionAsker ([&] (const stuff::Question& q)
                             {
                                 questions.add (q.title + "|" + q.text + "|" + q.buttons.joinIntoString (","));
                                 return answer;
                             });

    // Nothing open: nothing asked, even with a deck playing.
    b->playing = true;
    const auto first = folder.file ("q/first.zindodb");
    ASSERT_TRUE (vmod::openCollectionFile (first));
    EXPECT_TRUE (questions.isEmpty());
    EXPECT_TRUE (vmod::arePlayersInUse());

    const auto second = folder.file ("q/Second Set.zindodb");
    EXPECT_FALSE (vmod::openCollectionFile (second)) << "Cancel";
    ASSERT_EQ (questions.size(), 1);
    EXPECT_EQ (questions[0], "Open collection : Second Set|\nAudio playback will be stopped and players will be emptied. "
                             "Are you sure you want to continue?|OK,Cancel");
    EXPECT_EQ (input.getValue()->getFile(), first);
    EXPECT_TRUE (vmod::openCollectionFile (second, true)) << "already confirmed";
    EXPECT_EQ (questions.size(), 1);

    answer = 1;
    EXPECT_TRUE (vmod::openCollectionFile (first));
    EXPECT_EQ (input.getValue()->getFile(), first);
    EXPECT_EQ (questions.size(), 2);

    // Deck C does not count.
    b->playing = false;
    c->playing = true;
    EXPECT_FALSE (vmod::arePlayersInUse());
    EXPECT_TRUE (vmod::openCollectionFile (second));
    EXPECT_EQ (questions.size(), 2);
}

TEST_F (RecentCollection, ANewCollectionNeverOverwritesTheOpenOneACancelEndsItAndStartUpFallsBackToANewOne)
{
    struct Restore
    {
        ~Restore()
        {
            vmod::setFileChooser ({});
            vmod::setRecentCollections (nullptr);
            vmod::setMessageBoxPresenter ({});
            setenv ("HOME", home.toRawUTF8(), 1);
        }
        juce::String home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    } restore;
    setenv ("HOME", folder.file ("home").getFullPathName().toRawUTF8(), 1);
    juce::StringArray boxes;
    vmod::setMessageBoxPresenter ([&] (const vmod::MessageBox& box) { boxes.add (box.title + "|" + box.message); });
    vmod::setRecentCollections (&recent);
    juce::Array<juce::File> answers;
    juce::StringArray asked;
    vmod::setFileChooser ([&] (const vmod::FileChoice& choice)
                          {
                              asked.add (choice.title + "|" + choice.filter + "|" + (choice.warnAboutOverwriting ? "warn" : "")
                                         + "|" + choice.initial.getFileName());
                              juce::Array<juce::File> chosen;
                              if (! answers.isEmpty())
                                  chosen.add (answers.removeAndReturn (0));
                              return chosen;
                          });

    // Nothing open and a cancel: the command ends, it does not ask again.
    EXPECT_FALSE (vmod::createCollection());
    ASSERT_EQ (asked.size(), 1);
    EXPECT_EQ (asked[0], "Save new collection to...|*.zindodb|warn|collection.zindodb");
    EXPECT_EQ (input.getValue(), nullptr);

    const auto first = folder.file ("c/first.zindodb");
    ASSERT_TRUE (vmod::openCollectionFile (first));
    const auto second = folder.file ("c/second");
    answers = { first, second };
    asked.clear();
    ASSERT_TRUE (vmod::createCollection());
    EXPECT_EQ (asked.size(), 2) << "asked again after the open file";
    EXPECT_EQ (boxes, juce::StringArray ({ "Collection creation aborted|You can't overwrite the currently opened collection." }));
    EXPECT_EQ (input.getValue()->getFile(), folder.file ("c/second.zindodb")) << "given the extension";
    EXPECT_EQ (recent.getFile (0), folder.file ("c/second.zindodb"));

    // An existing file that is not a collection is replaced by the new one.
    const auto third = folder.file ("c/third.zindodb");
    ASSERT_TRUE (third.replaceWithText ("old contents"));
    answers = { third };
    ASSERT_TRUE (vmod::createCollection());
    EXPECT_EQ (input.getValue()->getFile(), third);

    // Start-up: the most recent collection when it is there, else a new default one.
    input.setValue (nullptr);
    vmod::openStartupCollection();
    ASSERT_NE (input.getValue(), nullptr);
    EXPECT_EQ (input.getValue()->getFile(), third);
    input.setValue (nullptr);
    ASSERT_TRUE (third.deleteFile());
    vmod::openStartupCollection();
    ASSERT_NE (input.getValue(), nullptr);
    const auto usual = folder.file ("home/Music/Brelvox/collection.zindodb");
    EXPECT_EQ (input.getValue()->getFile(), usual);

    // A collection in the usual place is opened again when no recent one is known (settings
    // lost), not hidden behind a new, empty one beside it (collection_0).
    input.setValue (nullptr);
    while (recent.getNumFiles() > 0)
        recent.removeFile (recent.getFile (0));
    vmod::openStartupCollection();
    ASSERT_NE (input.getValue(), nullptr);
    EXPECT_EQ (input.getValue()->getFile(), usual);
    EXPECT_FALSE (folder.file ("home/Music/Brelvox/collection_0.zindodb").exists());
}

TEST_F (RecentCollection, SaveAsOpensAWholeCopyOfTheOpenCollectionAndNeverCopiesOntoItself)
{
    struct Restore
    {
        ~Restore() { vmod::setFileChooser ({}); }
    } restore;
    juce::Array<juce::File> answers;
    vmod::setFileChooser ([&] (const vmod::FileChoice&)
                          {
                              juce::Array<juce::File> chosen;
                              if (! answers.isEmpty())
                                  chosen.add (answers.removeAndReturn (0));
                              return chosen;
                          });

    const auto source = folder.file ("s/main.zindodb");
    ASSERT_TRUE (vmod::openCollectionFile (source));
    const auto opened = input.getValue();

    vmod::saveCollectionAs();
    EXPECT_EQ (input.getValue(), opened) << "a cancel does nothing";
    answers = { source.withFileExtension ("ZINDODB").withFileExtension (".zindodb") };
    vmod::saveCollectionAs();
    EXPECT_EQ (input.getValue(), opened) << "onto its own file: nothing";

    // Rows written through the collection's own connection, and a change still queued.
    auto* db = &input.getValue()->getCollectionRepository()->getDatabase();
    for (int n = 0; n < 50; ++n)
        ASSERT_TRUE (db->exec ("INSERT INTO Music (fullpath) VALUES ('/m/" + juce::String (n) + ".mp3')"));

    // A collection whose tracks nobody read has no change waiting: the copy leaves them unread.
    ASSERT_TRUE (vmod::copyCollectionFile (*opened, folder.file ("s/direct.zindodb")));
    EXPECT_TRUE (folder.file ("s/direct.zindodb").existsAsFile());
    EXPECT_EQ (opened->getLoadedMusicRows(), nullptr);

    const auto copy = folder.file ("s/copy");
    answers = { copy };
    vmod::saveCollectionAs();
    const auto saved = folder.file ("s/copy.zindodb");
    ASSERT_NE (input.getValue(), nullptr);
    EXPECT_EQ (input.getValue()->getFile(), saved);
    // The copy is open now, and the collection holds its file alone.
    auto* copied = input.getValue()->getCollectionRepository()->getDatabase().getConnection();
    EXPECT_EQ (collection_files::query (copied, "PRAGMA integrity_check"), juce::StringArray ({ "ok" }));
    EXPECT_EQ (collection_files::query (copied, "SELECT COUNT(*) FROM Music"), juce::StringArray ({ "50" }));
    EXPECT_TRUE (source.existsAsFile()) << "the original stays";

    // Track changes the record update thread is writing when the copy is asked for: every one of
    // them is in the copy, and the copy is whole.
    auto collection = input.getValue();
    auto* copiedDb = &collection->getCollectionRepository()->getDatabase();
    for (int n = 0; n < 400; ++n)
        ASSERT_TRUE (copiedDb->exec ("INSERT INTO Music (fullpath) VALUES ('/w/" + juce::String (n) + ".mp3')"));
    const auto rows = collection->getMusicRows();
    ASSERT_NE (rows, nullptr);
    ASSERT_EQ (rows->getSize(), 450);
    for (int n = 0; n < rows->getSize(); ++n)
        rows->getRow (n)->setValue (tracks::TrackPropertyIds::counter, lube::Value ((std::int32_t) 42));
    answers = { folder.file ("s/while-writing.zindodb") };
    vmod::saveCollectionAs();
    ASSERT_EQ (input.getValue()->getFile(), folder.file ("s/while-writing.zindodb"));
    auto* third = input.getValue()->getCollectionRepository()->getDatabase().getConnection();
    EXPECT_EQ (collection_files::query (third, "PRAGMA integrity_check"), juce::StringArray ({ "ok" }));
    EXPECT_EQ (collection_files::query (third, "SELECT COUNT(*) FROM Music WHERE counter = 42"),
               juce::StringArray ({ juce::String (rows->getSize()) }))
        << "no queued change lost";
}

} // namespace

TEST_F (RecentCollection, AFailedStartUpSaysWhyOnceAndOffersToRetryOpenAnotherOrMakeANewOne)
{
    struct Restore
    {
        ~Restore()
        {
            vmod::setFileChooser ({});
            vmod::setStartupChoicePresenter ({});
            vmod::setRecentCollections (nullptr);
            vmod::setMessageBoxPresenter ({});
            stuff::setNoticeTeller ({});
            setenv ("HOME", home.toRawUTF8(), 1);
        }
        juce::String home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    } restore;
    setenv ("HOME", folder.file ("home").getFullPathName().toRawUTF8(), 1);

    // Everything else that could show on top of the choice is counted.
    juce::StringArray others;
    vmod::setMessageBoxPresenter ([&] (const vmod::MessageBox& box) { others.add ("box " + box.title); });
    stuff::setNoticeTeller ([&] (const stuff::Notice& notice) { others.add ("notice " + notice.title); });
    juce::StringArray dialogs;
    juce::Array<juce::File> answers;
    vmod::setFileChooser ([&] (const vmod::FileChoice& choice)
                          {
                              dialogs.add (choice.title);
                              juce::Array<juce::File> chosen;
                              if (! answers.isEmpty())
                                  chosen.add (answers.removeAndReturn (0));
                              return chosen;
                          });
    juce::StringArray shown;
    std::vector<vmod::StartupChoice> choices;
    vmod::setStartupChoicePresenter ([&] (const juce::String& title, const juce::String& text)
                                     {
                                         shown.add (title + "|" + text);
                                         if (choices.empty())
                                             return 0;
                                         const auto next = choices.front();
                                         choices.erase (choices.begin());
                                         return (int) next;
                                     });

    const auto damaged = folder.file ("a/damaged.zindodb");
    ASSERT_TRUE (damaged.getParentDirectory().createDirectory());
    ASSERT_TRUE (damaged.replaceWithText (juce::String::repeatedString ("not a database ", 400)));
    recent.addFile (damaged);
    vmod::setRecentCollections (&recent);

    // Going on without: the message was the damage, and nothing came after it.
    vmod::openStartupCollection();
    EXPECT_EQ (input.getValue(), nullptr);
    ASSERT_EQ (shown.size(), 1);
    EXPECT_TRUE (shown[0].startsWith ("The collection is damaged|") && shown[0].contains (damaged.getFullPathName())
                 && shown[0].contains ("copy was kept"))
        << shown[0];
    EXPECT_TRUE (others.isEmpty()) << others.joinIntoString ("; ");
    EXPECT_TRUE (dialogs.isEmpty()) << dialogs.joinIntoString ("; ");

    // Trying again tells the same; another file whose dialog is cancelled comes back to the
    // choice; a new collection in a folder that cannot be made tells that; the next new one
    // elsewhere opens.
    const auto blocker = folder.file ("b/plain-file");
    ASSERT_TRUE (blocker.getParentDirectory().createDirectory());
    ASSERT_TRUE (blocker.replaceWithText ("in the way of a folder"));
    const auto elsewhere = folder.file ("c/fresh");
    answers = { blocker.getChildFile ("new.zindodb"), elsewhere };
    shown.clear();
    using C = vmod::StartupChoice;
    choices = { C::retry, C::openAnother, C::createElsewhere, C::createElsewhere };
    // The open dialog is cancelled first: it takes no answer from the list.
    vmod::setFileChooser ([&] (const vmod::FileChoice& choice)
                          {
                              dialogs.add (choice.title);
                              juce::Array<juce::File> chosen;
                              if (choice.kind != vmod::FileChoice::Kind::open && ! answers.isEmpty())
                                  chosen.add (answers.removeAndReturn (0));
                              return chosen;
                          });
    vmod::openStartupCollection();
    ASSERT_NE (input.getValue(), nullptr);
    EXPECT_EQ (input.getValue()->getFile(), folder.file ("c/fresh.zindodb"));
    EXPECT_EQ (recent.getFile (0), folder.file ("c/fresh.zindodb"));
    ASSERT_EQ (shown.size(), 4) << shown.joinIntoString ("\n");
    EXPECT_EQ (shown[1], shown[0]) << "the same file, the same cause";
    EXPECT_EQ (shown[2], shown[0]) << "a cancelled dialog shows the choice again";
    EXPECT_TRUE (shown[3].startsWith ("Collection opening failed|") && shown[3].contains ("cannot be made")) << shown[3];
    EXPECT_EQ (dialogs, juce::StringArray ({ "Open collection...", "Save new collection to...", "Save new collection to..." }));
    EXPECT_TRUE (others.isEmpty()) << others.joinIntoString ("; ");
    EXPECT_TRUE (damaged.existsAsFile()) << "the damaged file stays where it is";
}
