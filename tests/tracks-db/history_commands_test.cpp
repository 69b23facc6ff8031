// The history tree's menus and delete commands on a real collection file: what each menu
// offers, what the questions say, and that deleting recording sessions frees their recordings.
#include "AutoPlayController.h"
#include "CollectionFixture.h"
#include "support/GuiTest.h"

#include "lube/CommandPopupMenu.h"
#include "stuff/NodeRows.h"
#include "stuff/Questions.h"
#include "stuff/Row.h"
#include "remote_media/ServiceManager.h"
#include "support/FakeOnlineService.h"
#include "stuff/Query.h"
#include "stuff/RowsWork.h"
#include "task/TaskManager.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/commands/CollectionTrackCommands.h"
#include "lube/types/ObjectType.h"
#include "tracks/ArtworkObject.h"
#include "tracks-db/commands/HistoryNodeCommands.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>

#include <sys/stat.h>


// The program-wide service manager takes its plug-ins from the test slots.
[[maybe_unused]] const bool fakeServicesInstalled = zindo::test::FakeServiceSlots::install();

namespace
{

using collection_files::musicRow;
namespace ids = tracks::TrackPropertyIds;

// History rows: id, folder flag, parent, name, creation time, recording flag, then the seven
// recorded-input track ids (video, mix, A to D, auxiliary).
// The roots' own ids, the parents of their top-level rows.
constexpr int historyRoot = 0x60000000, playlistsRoot = 0x50000000;

juce::String historyRow (int id, int parent, bool folder, const juce::String& name, bool recording = false,
                         int mixTrack = 0, int channelATrack = 0)
{
    return "INSERT INTO History VALUES (" + juce::String (id) + ", " + juce::String (folder ? 1 : 0) + ", "
           + juce::String (parent) + ", '" + name + "', 0, " + juce::String (recording ? 1 : 0) + ", 0, "
           + juce::String (mixTrack) + ", " + juce::String (channelATrack) + ", 0, 0, 0, 0)";
}

juce::String playlistRow (int id, int parent, bool folder, const juce::String& name)
{
    return "INSERT INTO Playlists VALUES (" + juce::String (id) + ", " + juce::String (folder ? 1 : 0) + ", "
           + juce::String (parent) + ", '" + name + "')";
}

class HistoryCommands : public collection_files::OpenCollectionOf<zindo::test::GuiTest>
{
protected:
    HistoryCommands()
    {
        stuff::setQuestionAsker ([this] (const stuff::Question& question)
        {
            questions.add (question.title + "|" + question.text);
            return answer;
        });
    }

    ~HistoryCommands() override { stuff::setQuestionAsker ({}); }

    core::Ref<stuff::Node> history()
    {
        auto node = collection->getHistoryNode();
        if (node != nullptr && ! node->isLoaded())
            node->loadChildren();
        return node;
    }

    core::Ref<stuff::Node> session (const juce::String& name)
    {
        auto node = history()->getChild (name);
        if (node != nullptr && ! node->isLoaded())
            node->loadChildren();
        return node;
    }

    static juce::StringArray commandTexts (const lube::CommandPopupMenu& menu)
    {
        juce::StringArray texts;
        for (int i = 0; i < menu.getNumCommands(); ++i)
            texts.add (menu.getCommand (i)->getText());
        return texts;
    }

    // The menu's shape: items by name, sub-menus as "name[ … ]", separators as "-".
    static juce::String shape (const juce::PopupMenu& menu)
    {
        juce::StringArray parts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                parts.add ("-");
            else if (item.subMenu != nullptr)
                parts.add (item.text + "[" + shape (*item.subMenu) + "]");
            else
                parts.add (item.text);
        }
        return parts.joinIntoString (",");
    }

    juce::String recordedPath (int id) { return track (id)->getValue (ids::recordedSessionPath).toString(); }

    static juce::String messageOf (const std::unique_ptr<lube::CommandResult>& result)
    {
        auto* status = dynamic_cast<const lube::Status*> (result.get());
        return status != nullptr ? status->getMessage() : juce::String ("(no status)");
    }

    juce::StringArray questions;
    int answer = 1;
};

TEST_F (HistoryCommands, WithoutSessionsTheRootOffersANewSessionOnly)
{
    open();
    tracks_db::HistoryRootNodeCommandProvider provider;
    {
        lube::CommandPopupMenu menu;
        ASSERT_TRUE (provider.fillMenu (*history(), menu));
        EXPECT_EQ (shape (menu.getMenu()), "New Session");
        EXPECT_EQ (menu.getCommand (0)->getName(), "new-history-session");
    }
}

TEST_F (HistoryCommands, WithSessionsTheRootAlsoOffersTheWholeDeletion)
{
    open ({ historyRow (1, historyRoot, false, "Friday") });
    tracks_db::HistoryRootNodeCommandProvider provider;
    lube::CommandPopupMenu menu;
    ASSERT_TRUE (provider.fillMenu (*history(), menu));
    EXPECT_EQ (shape (menu.getMenu()), "New Session,-,Delete Entire History");
    ASSERT_EQ (menu.getNumCommands(), 2);
    EXPECT_EQ (menu.getCommand (1)->getName(), "delete-history-node");

    // Providers of the other kinds leave the root alone.
    lube::CommandPopupMenu untouched;
    EXPECT_FALSE (tracks_db::HistoryFolderCommandProvider().fillMenu (*history(), untouched));
    EXPECT_FALSE (tracks_db::HistoryNodeCommandProvider().fillMenu (*history(), untouched));
    EXPECT_EQ (untouched.getNumCommands(), 0);
}

TEST_F (HistoryCommands, FoldersAndSessionsOfferTheirOwnItemsWithNestedPlaylistFolders)
{
    open ({ historyRow (1, historyRoot, true, "2026"), historyRow (2, 1, false, "Friday"), historyRow (3, historyRoot, false, "Saturday"),
            playlistRow (10, playlistsRoot, true, "Gigs"), playlistRow (11, 10, true, "Summer"),
            playlistRow (12, playlistsRoot, false, "Loose list"), playlistRow (13, playlistsRoot, true, "Radio") });

    lube::CommandPopupMenu folderMenu;
    ASSERT_TRUE (tracks_db::HistoryFolderCommandProvider().fillMenu (*session ("2026"), folderMenu));
    EXPECT_EQ (shape (folderMenu.getMenu()), "Delete Folder");
    EXPECT_FALSE (tracks_db::HistoryNodeCommandProvider().fillMenu (*session ("2026"), folderMenu));

    tracks_db::HistoryNodeCommandProvider provider;
    lube::CommandPopupMenu menu;
    ASSERT_TRUE (provider.fillMenu (*session ("Saturday"), menu));
    EXPECT_EQ (shape (menu.getMenu()), "Import to Playlists,Import to Playlists Folder[Gigs[Gigs,Summer],Radio],"
                                       "Export as...[M3U playlist,Text file],-,Delete History");
    EXPECT_EQ (commandTexts (menu),
               (juce::StringArray { "Import to Playlists", "Gigs", "Summer", "Radio", "M3U playlist", "Text file", "Delete History" }));
    EXPECT_EQ (menu.getCommand (0)->getName(), "export-node");
    EXPECT_EQ (menu.getCommand (4)->getName(), "save-playlist-as");
    EXPECT_EQ (provider.getRenameCommand (*session ("Saturday"))->getName(), "rename-node");
    EXPECT_EQ (provider.getRenameCommand (*session ("2026")), nullptr);
}

TEST_F (HistoryCommands, DeleteQuestionsNameTheNodeAndCancelChangesNothing)
{
    open ({ historyRow (1, historyRoot, true, "2026"), historyRow (2, historyRoot, false, "Friday") });

    struct Case
    {
        std::function<std::unique_ptr<lube::Command>()> make;
        juce::String question;
    };
    const std::vector<Case> cases {
        { [this] { return tracks_db::HistoryRootNodeCommandProvider().getDeleteCommand (*history()); },
          "Delete|Are you sure you want to delete all the histories?" },
        { [this] { return tracks_db::HistoryFolderCommandProvider().getDeleteCommand (*session ("2026")); },
          "Delete|Are you sure you want to delete this folder?\n\n\t'2026'" },
        { [this] { return tracks_db::HistoryNodeCommandProvider().getDeleteCommand (*session ("Friday")); },
          "Delete|Are you sure you want to delete this history?\n\n\t'Friday'" },
    };

    answer = 0;
    for (const auto& c : cases)
    {
        questions.clear();
        auto command = c.make();
        ASSERT_NE (command, nullptr);
        auto result = command->execute();
        EXPECT_EQ (result->getCode(), 0);
        EXPECT_EQ (messageOf (result), "Aborted");
        EXPECT_EQ (questions, juce::StringArray (c.question));
    }
    EXPECT_EQ (sql ("SELECT name FROM History ORDER BY id"), (juce::StringArray { "2026", "Friday" }));

    answer = 1;
    ASSERT_EQ (tracks_db::HistoryNodeCommandProvider().getDeleteCommand (*session ("Friday"))->execute()->getCode(), 0);
    EXPECT_EQ (sql ("SELECT name FROM History"), juce::StringArray ("2026"));
}

TEST_F (HistoryCommands, DeletingSessionsFreesTheTracksTheyRecordedBeforeTheyGo)
{
    open ({ musicRow (4, "recordedSessionPath", "'/History/2026/Friday'"),
            musicRow (5, "recordedSessionPath", "'/History/2026/Friday'"),
            musicRow (6, "recordedSessionPath", "'/History/Saturday'"),
            musicRow (7, "recordedSessionPath", "'/History/Plain'"),
            historyRow (1, historyRoot, true, "2026"), historyRow (2, 1, false, "Friday", true, 4, 5),
            historyRow (3, historyRoot, false, "Saturday", true, 6), historyRow (8, historyRoot, false, "Plain", false, 7),
            historyRow (9, historyRoot, false, "Gone", true, 99) });

    // One session: only its own recordings.
    ASSERT_EQ (tracks_db::HistoryNodeCommandProvider().getDeleteCommand (*session ("Saturday"))->execute()->getCode(), 0);
    EXPECT_EQ (recordedPath (6), "");
    EXPECT_EQ (recordedPath (4), "/History/2026/Friday");

    // The whole history: every recording session below the root, folders walked; a session
    // that does not record leaves the path it happens to share alone.
    auto result = tracks_db::HistoryRootNodeCommandProvider().getDeleteCommand (*history())->execute();
    EXPECT_EQ (result->getCode(), 0);
    EXPECT_EQ (messageOf (result), "OK");
    EXPECT_EQ (recordedPath (4), "");
    EXPECT_EQ (recordedPath (5), "");
    EXPECT_EQ (recordedPath (7), "/History/Plain");
    EXPECT_EQ (history()->getNumChildren(), 0);
    EXPECT_TRUE (sql ("SELECT id FROM History").isEmpty());
}

//==============================================================================
// Removing tracks from the collection: who is asked what, and the background jobs held still.
class RemoveCollectionTracks : public HistoryCommands
{
protected:
    RemoveCollectionTracks() { stuff::setWorkTaskManager (&jobs); }

    ~RemoveCollectionTracks() override
    {
        stuff::setWorkTaskManager (nullptr);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }

    void openWithHistory()
    {
        open ({ musicRow (1), musicRow (2), musicRow (3), musicRow (4), historyRow (10, historyRoot, false, "Friday"),
                "INSERT INTO HistoryTracks (trackID, playlistID) VALUES (2, 10)" });
        musicUri = collection->getRootNode()->getChild ("Music")->getUri();
    }

    stuff::Uri selection (std::initializer_list<int> ids) const
    {
        lube::IdSelection chosen;
        for (auto id : ids)
            chosen.add (lube::Id ((std::uint64_t) id));
        return stuff::Uri (musicUri, stuff::IdSelectionQuery (chosen));
    }

    task::TaskManager jobs { 1 };
    stuff::Uri musicUri;
};

TEST_F (RemoveCollectionTracks, AsksUnlessCtrlWasHeldAndAlwaysWarnsAboutHistoryTracks)
{
    openWithHistory();
    const juce::String plain = "Remove|Are you sure you want to remove the selected tracks?\n"
                               "(Press CTRL + Delete to remove immediately)";
    const juce::String warned = "Remove|One or several tracks belong to the History.\n"
                                "Are you sure you want to remove the selected tracks?";
    constexpr auto ctrl = tracks_db::RemoveCollectionTracksCommand::ctrlFlag;
    constexpr auto right = tracks_db::RemoveCollectionTracksCommand::rightButtonFlag;

    struct Case
    {
        std::initializer_list<int> ids;
        std::uint32_t modifiers, ask;
        bool ctrlNow;
        int answer;
        juce::String question; // empty: nothing asked
        bool removed;
    };
    const Case cases[] {
        { { 1 }, 0, 1, false, 0, plain, false },
        { { 1 }, ctrl, 1, false, 0, {}, true },
        { { 2, 3 }, ctrl, 1, false, 0, warned, false },
        { { 3 }, right, 1, true, 0, {}, true },
        { { 4 }, right, 1, false, 1, plain, true },
        { { 2 }, 0, 0, false, 0, {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.modifiers) + " " + juce::String ((int) c.ask));
        questions.clear();
        answer = c.answer;
        juce::ModifierKeys::currentModifiers = c.ctrlNow ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys();
        const auto before = sql ("SELECT id FROM Music").size();

        auto result = tracks_db::RemoveCollectionTracksCommand (selection (c.ids), c.modifiers, c.ask).execute();
        EXPECT_EQ (result->getCode(), 0);
        EXPECT_EQ (questions, c.question.isEmpty() ? juce::StringArray() : juce::StringArray (c.question));
        EXPECT_EQ (sql ("SELECT id FROM Music").size(), c.removed ? before - (int) c.ids.size() : before);
        if (! c.removed)
            EXPECT_EQ (messageOf (result), "Aborted");
    }
    EXPECT_TRUE (sql ("SELECT id FROM Music").isEmpty());
}

TEST_F (RemoveCollectionTracks, BackgroundJobsStaySuspendedWhileAskingAndResumeOnEveryWayOut)
{
    openWithHistory();
    bool suspendedWhileAsking = false;
    stuff::setQuestionAsker ([&] (const stuff::Question&)
    {
        suspendedWhileAsking = jobs.isSuspended();
        return 0;
    });
    EXPECT_EQ (messageOf (tracks_db::RemoveCollectionTracksCommand (selection ({ 1 }), 0, 1).execute()), "Aborted");
    EXPECT_TRUE (suspendedWhileAsking);
    EXPECT_FALSE (jobs.isSuspended());

    stuff::setQuestionAsker ([] (const stuff::Question&) -> int { throw std::runtime_error ("dialog failed"); });
    EXPECT_THROW (tracks_db::RemoveCollectionTracksCommand (selection ({ 2 }), 0, 1).execute(), std::runtime_error);
    EXPECT_FALSE (jobs.isSuspended());

    EXPECT_EQ (tracks_db::RemoveCollectionTracksCommand (selection ({ 1 }), 0, 0).execute()->getCode(), 0);
    EXPECT_FALSE (jobs.isSuspended());
    EXPECT_EQ (sql ("SELECT id FROM Music ORDER BY id"), (juce::StringArray { "2", "3", "4" }));
}

TEST_F (RemoveCollectionTracks, TheHistoryCheckLeavesNoTemporaryTableBehind)
{
    openWithHistory();
    tracks_db::RemoveCollectionTracksCommand withHistory (selection ({ 1, 2 }), 0, 1);
    tracks_db::RemoveCollectionTracksCommand without (selection ({ 3, 4 }), 0, 1);

    // The check runs its one statement, word for word, on the collection's own connection.
    struct Traced
    {
        juce::CriticalSection lock;
        juce::StringArray statements;
    } traced;

    const auto trace = [] (unsigned, void* context, void* statement, void*) -> int
    {
        auto& into = *static_cast<Traced*> (context);
        const juce::ScopedLock held (into.lock);
        into.statements.add (juce::String::fromUTF8 (sqlite3_sql (static_cast<sqlite3_stmt*> (statement))));
        return 0;
    };

    sqlite3_trace_v2 (database->getConnection(), SQLITE_TRACE_STMT, trace, &traced);
    EXPECT_TRUE (withHistory.belongsToHistory());
    sqlite3_trace_v2 (database->getConnection(), 0, nullptr, nullptr);
    {
        const juce::ScopedLock held (traced.lock);
        EXPECT_TRUE (traced.statements.contains ("SELECT trackID FROM BelongsToHistoryTrackIds LEFT JOIN HistoryTracks"
                                                 " ON BelongsToHistoryTrackIds.id = HistoryTracks.trackID"
                                                 " WHERE trackID IS NOT NULL LIMIT 1;"))
            << traced.statements.joinIntoString ("\n");
    }

    EXPECT_FALSE (without.belongsToHistory());
    EXPECT_TRUE (withHistory.belongsToHistory()) << "a second check must find no table left over";
    EXPECT_TRUE (sql ("SELECT name FROM sqlite_temp_master WHERE name = 'BelongsToHistoryTrackIds'").isEmpty());
}

//==============================================================================
// Sharing a track: the file sent or the private file to transcode into, and the description.
class ShareTrack : public RemoveCollectionTracks
{
protected:
    ShareTrack() : runtime (folder.file ("runtime"))
    {
        runtime.createDirectory();
        previousRuntime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
        ::setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);

        auto* services = remote_media::ServiceManager::getInstance();
        services->setProgramName ("Zindo");
        cloud = zindo::test::FakeServiceSlots::use ("Cloud", { "mp3", "m4a" }, 2);
        cloud->takesTrackList = false;
        mixes = zindo::test::FakeServiceSlots::use ("Mixes", { "m4a", "mp3", "ogg" }, 2);
    }

    ~ShareTrack() override
    {
        zindo::test::FakeServiceSlots::clear();
        ::setenv ("XDG_RUNTIME_DIR", previousRuntime.toRawUTF8(), 1);
    }

    void openWithSet()
    {
        folder.file ("Deep.mp3").replaceWithText ("mp3");
        folder.file ("Set.wav").replaceWithText ("wav");
        const auto path = [this] (const char* name) { return folder.file (name).getFullPathName(); };
        open ({ "INSERT INTO Music (id, fullpath, duration, name, artist) VALUES (1, '" + path ("Deep.mp3") + "', 60, 'Deep', 'Kilo')",
                "INSERT INTO Music (id, fullpath, duration, name, artist) VALUES (2, '" + path ("Set.wav") + "', 60, 'Set', '')",
                "INSERT INTO Music (id, fullpath, duration, name, artist) VALUES (3, '" + path ("Gone.mp3") + "', 60, 'Solo', '')",
                historyRow (10, historyRoot, false, "Friday", true, 2),
                "INSERT INTO HistoryTracks (trackID, playlistID, trackNo, relativeStartTime) VALUES (1, 10, 1, 0.0)",
                "INSERT INTO HistoryTracks (trackID, playlistID, trackNo, relativeStartTime) VALUES (3, 10, 2, 95.25)" });
        musicUri = collection->getRootNode()->getChild ("Music")->getUri();
    }

    /** Every share the services were handed: the service's name and the details. */
    const std::vector<std::pair<juce::String, remote_media::UploadDetails>>& uploads()
    {
        shares.clear();
        for (const auto& script : { cloud, mixes })
            for (const auto& details : script->shared)
                shares.emplace_back (script->name, details);
        return shares;
    }

    juce::File runtime;
    juce::String previousRuntime;
    std::shared_ptr<zindo::test::FakeServiceScript> cloud, mixes;
    std::vector<std::pair<juce::String, remote_media::UploadDetails>> shares;
};

TEST_F (ShareTrack, AnAcceptedFileGoesItselfWithTheProgramCredit)
{
    openWithSet();
    EXPECT_EQ (messageOf (tracks_db::SharOnCommand (selection ({ 1 }), nullptr, "Cloud").execute()), "OK");
    ASSERT_EQ (uploads().size(), 1u);
    const auto& [service, description] = uploads().front();
    EXPECT_EQ (service, "Cloud");
    EXPECT_EQ (description.uploadPath, folder.file ("Deep.mp3").getFullPathName());
    EXPECT_EQ (description.sourcePath, description.uploadPath);
    EXPECT_EQ (description.title, "Deep");
    EXPECT_EQ (description.description, "\nPerformed with Brelvox Zindo\n");
    // The program's tag is a fixed one: sent once, and not pre-filled among the user's own.
    EXPECT_TRUE (description.tags.isEmpty()) << description.tags.joinIntoString (",");
    EXPECT_EQ (description.fixedTags, juce::StringArray ("Brelvox"));
    EXPECT_TRUE (description.trackList.isEmpty());
    EXPECT_TRUE (description.makeSections().isEmpty());
    EXPECT_EQ (description.maxTags, -1);
    EXPECT_EQ (description.useDefaultArtwork, 1) << "the track has no artwork of its own";
}

TEST_F (ShareTrack, ARecordingListsItsSetWithStartTimesAndIsTranscodedIntoAPrivateFile)
{
    openWithSet();
    auto session = history()->getChild ("Friday");
    ASSERT_NE (session, nullptr);
    ASSERT_EQ (tracks_db::SharOnCommand (selection ({ 2 }), session.get(), "Mixes").execute()->getCode(), 0);
    ASSERT_EQ (uploads().size(), 1u);
    const auto& description = uploads().front().second;

    EXPECT_EQ (description.description, "Tracklist:\n\n1. Kilo - Deep\n2. Solo\n\n\nPerformed with Brelvox Zindo\n");
    ASSERT_EQ (description.trackList.size(), 2);
    EXPECT_EQ (description.trackList[0].artist, "Kilo");
    EXPECT_EQ (description.trackList[0].startMs, 0);
    EXPECT_EQ (description.trackList[1].title, "Solo");
    EXPECT_EQ (description.trackList[1].startMs, 95250);

    // ".wav" is not taken; of the service's patterns in its order the transcoder makes ".ogg"
    // (it writes no ".m4a" and no ".mp3").
    const juce::File target (description.uploadPath);
    EXPECT_EQ (target.getParentDirectory(), runtime.getChildFile ("zindo").getChildFile ("zindo-uploads"));
    EXPECT_TRUE (target.getFileName().matchesWildcard (".temp_*Set.ogg", false)) << target.getFileName();
    const auto number = target.getFileName().fromFirstOccurrenceOf (".temp_", false, false).upToFirstOccurrenceOf ("Set", false, false);
    EXPECT_TRUE (number.isNotEmpty() && number.containsOnly ("0123456789")) << number;
    EXPECT_TRUE (target.existsAsFile()) << "made exclusively, so nobody can plant a link in its place";
    EXPECT_EQ (description.sourcePath, folder.file ("Set.wav").getFullPathName());

    struct stat info {};
    ASSERT_EQ (::stat (target.getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);
}

TEST_F (ShareTrack, TheTrackAndEachEntryOfTheSetSendTheirCollectionArtwork)
{
    openWithSet();
    juce::Image cover (juce::Image::RGB, 8, 6, true);
    cover.setPixelAt (1, 1, juce::Colours::orange);
    auto music = collection->getRootNode()->getChild ("Music")->getRows();
    auto* deep = dynamic_cast<tracks_db::CollectionTrack*> (music->findRow (lube::Id ((std::uint64_t) 1)));
    ASSERT_NE (deep, nullptr);
    deep->setArtwork (lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>,
                                   core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (cover))),
                      1);

    auto session = history()->getChild ("Friday");
    ASSERT_NE (session, nullptr);
    tracks_db::SharOnCommand (selection ({ 1 }), session.get(), "Mixes").execute();
    ASSERT_EQ (uploads().size(), 1u);
    const auto& description = uploads().front().second;
    EXPECT_EQ (description.artwork.getBounds(), cover.getBounds());
    EXPECT_EQ (description.artwork.getPixelAt (1, 1), cover.getPixelAt (1, 1));
    EXPECT_EQ (description.useDefaultArtwork, 0);

    // The set's first entry stands for the same collection track; the second has no artwork (and
    // the tests' look and feel draws no missing cover).
    ASSERT_EQ (description.trackList.size(), 2);
    EXPECT_EQ (description.trackList[0].artwork.getPixelAt (1, 1), cover.getPixelAt (1, 1));
    EXPECT_FALSE (description.trackList[1].artwork.isValid());
}

TEST_F (ShareTrack, AMissingFileOrAnUnknownServiceSendsNothing)
{
    openWithSet();
    EXPECT_EQ (messageOf (tracks_db::SharOnCommand (selection ({ 3 }), nullptr, "Cloud").execute()), "OK");
    EXPECT_EQ (messageOf (tracks_db::SharOnCommand (selection ({ 1 }), nullptr, "Nowhere").execute()), "OK");
    EXPECT_EQ (messageOf (tracks_db::SharOnCommand (selection ({}), nullptr, "Cloud").execute()), "OK");
    EXPECT_TRUE (uploads().empty());
}

TEST_F (ShareTrack, APlantedLinkInPlaceOfTheUploadFolderIsRefused)
{
    openWithSet();
    const auto elsewhere = folder.file ("elsewhere");
    elsewhere.createDirectory();
    ASSERT_TRUE (runtime.getChildFile ("zindo").createDirectory());
    ASSERT_TRUE (elsewhere.createSymbolicLink (runtime.getChildFile ("zindo").getChildFile ("zindo-uploads"), true));
    EXPECT_EQ (tracks_db::SharOnCommand::getPrivateUploadFolder(), juce::File());
    EXPECT_EQ (tracks_db::SharOnCommand (selection ({ 2 }), nullptr, "Mixes").execute()->getCode(), 0);
    EXPECT_TRUE (uploads().empty());
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (RemoveCollectionTracks, AutoBlendStartsWithTheFirstSelectedTrackOnThePlayerAsked)
{
    openWithHistory();
    vmod::AutoPlayController autoPlay;
    for (int player : { 0, 1, 2 })
        EXPECT_EQ (messageOf (tracks_db::AutoBlendTrackCommand (&autoPlay, selection ({ 3, 4 }), player).execute()), "OK");
    EXPECT_EQ (messageOf (tracks_db::AutoBlendTrackCommand (&autoPlay, selection ({}), 1).execute()), "OK");
    EXPECT_EQ (autoPlay.log, (juce::StringArray { "start 3 on 0", "start 3 on 1", "start 3 on 2" }));
}

} // namespace
