#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include "lube/IdRegistry.h"
#include "sqlite_wrapper/Database.h"
#include "stuff/Node.h"
#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Rows.h"
#include "task/TaskManager.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/FileTrack.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "velqa/engine/player/AnalysisCommands.h"
#include "velqa/engine/player/AnalysisTaskOwner.h"
#include "velqa/engine/player/ui/AnalysisTool.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace
{

namespace Ids = tracks::TrackPropertyIds;

/** The first column of every row, as text. */
juce::StringArray query (sqlite_wrapper::Database& database, const juce::String& sql)
{
    juce::StringArray rows;
    sqlite3_stmt* handle = nullptr;

    if (sqlite3_prepare_v2 (database.getConnection(), sql.toRawUTF8(), -1, &handle, nullptr) != SQLITE_OK)
        return { "error" };

    while (sqlite3_step (handle) == SQLITE_ROW)
    {
        const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (handle, 0));
        rows.add (text == nullptr ? "<null>" : juce::String::fromUTF8 (text));
    }

    sqlite3_finalize (handle);
    return rows;
}

/** Rows of a selection the test makes: collection tracks and tracks of other kinds. */
class ListedRows : public stuff::Rows
{
public:
    explicit ListedRows (std::vector<core::Ref<stuff::Row>> list) : rows (std::move (list)) {}

    stuff::NodeRows* getRootRows() override { return nullptr; }
    int getSize() const override { return static_cast<int> (rows.size()); }
    void getNames (juce::String& plural, juce::String& singular) const override
    {
        plural = "Tracks";
        singular = "Track";
    }
    stuff::Row* getRow (int position) const override
    {
        return position >= 0 && position < getSize() ? rows[static_cast<std::size_t> (position)].get() : nullptr;
    }
    lube::Index getIndex (lube::Id) const override { return {}; }
    stuff::Row* findRow (lube::Id) const override { return nullptr; }
    void fromRootSelection (const lube::IndexSelection&, lube::IndexSelection&) const override {}
    void toRootSelection (const lube::IndexSelection&, lube::IndexSelection&) const override {}
    lube::Columns& getColumns() override { return columns; }
    void fillColumns (lube::Columns&) override {}

private:
    std::vector<core::Ref<stuff::Row>> rows;
    lube::Columns columns;
};

class AnalysisCommands : public zindo::test::GuiTest
{
protected:
    AnalysisCommands()
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();

        folder.createDirectory();
        auto db = folder.getChildFile ("main.zindodb");
        tracks_db::Collection::create (db);

        {
            juce::String values;

            for (int i = 0; i < 10; ++i)
                values << (i > 0 ? ", " : "") << "('" << folder.getChildFile ("t" + juce::String (i) + ".wav").getFullPathName()
                       << "', 0, 0, 0, 'EX')";

            sqlite3* raw = nullptr;
            sqlite3_open_v2 (db.getFullPathName().toRawUTF8(), &raw, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec (raw, ("INSERT INTO Music (fullpath, isSample, mediaType, isRecording, analysisStatus) VALUES " + values + ";").toRawUTF8(),
                          nullptr, nullptr, nullptr);
            sqlite3_close (raw);
        }

        collection = tracks_db::Collection::create (db);
        database = &collection->getCollectionRepository()->getDatabase();

        owner = velqa::AnalysisTaskOwner::getInstance();
        owner->setTaskManager (&manager);
        owner->setCollection (database);
        // The jobs wait: the test sees the tasks pending.
        manager.suspendJobs (-1);
    }

    ~AnalysisCommands() override
    {
        owner->stopAll();
        manager.resumeJobs();
        velqa::AnalysisTaskOwner::deleteInstance();
        zindo::test::runMessageLoopFor (20);
        stuff::setQuestionAsker ({});
        collection = nullptr;
        tracks_db::CollectionTracks::followSettings (nullptr);
        folder.deleteRecursively();
    }

    core::Ref<stuff::Rows> allMusic()
    {
        return stuff::findRows (collection->getRootNode()->getChild ("Music")->getChild ("AllMusic")->getSelectionUri(), true);
    }

    stuff::Uri allMusicUri() { return collection->getRootNode()->getChild ("Music")->getChild ("AllMusic")->getSelectionUri(); }

    juce::File folder = juce::File::createTempFile ("analysis-commands");
    task::TaskManager manager { 2 };
    core::Ref<tracks_db::Collection> collection;
    sqlite_wrapper::Database* database = nullptr;
    velqa::AnalysisTaskOwner* owner = nullptr;
};

TEST_F (AnalysisCommands, AnalyzeQueuesEveryCollectionTrackOnceAndSkipsOtherTracks)
{
    const auto music = allMusic();
    ASSERT_NE (music, nullptr);
    ASSERT_EQ (music->getSize(), 10);

    // The node's ten collection tracks and a file track.
    std::vector<core::Ref<stuff::Row>> list;

    for (int i = 0; i < music->getSize(); ++i)
        list.emplace_back (music->getRow (i));

    const auto fileTrackPath = folder.getChildFile ("loose.wav");
    fileTrackPath.replaceWithText ("");
    list.emplace_back (new tracks::FileTrack (nullptr, fileTrackPath));

    const auto status = velqa::launchAnalysis (core::Ref<stuff::Rows> (new ListedRows (list)), 111);
    EXPECT_EQ (status.getCode(), 0);
    EXPECT_EQ (status.getMessage(), "OK");
    EXPECT_EQ (owner->getNumPending(), 10u);
    EXPECT_EQ (query (*database, "SELECT DISTINCT analysisStatus FROM Music;"), juce::StringArray ({ "QU" }));

    // Again through the command: every track already has its task.
    auto command = velqa::createAnalysisCommand (allMusicUri(), 111);
    EXPECT_EQ (command->getName(), "analyze");
    const auto result = command->execute();
    EXPECT_EQ (result->getCode(), 0);
    EXPECT_EQ (owner->getNumPending(), 10u);
}

TEST_F (AnalysisCommands, ACrashingTrackAsksFirstAndCancelQueuesNothing)
{
    const auto music = allMusic();
    ASSERT_NE (music, nullptr);
    auto* crashing = dynamic_cast<tracks_db::CollectionTrack*> (music->getRow (3));
    ASSERT_NE (crashing, nullptr);
    crashing->setAnalysisStatus (tracks_db::analysisCrashing);

    std::vector<stuff::Question> questions;
    stuff::setQuestionAsker ([&] (const stuff::Question& q) {
        questions.push_back (q);
        return 0;
    });

    const auto status = velqa::launchAnalysis (music, 111);
    ASSERT_EQ (questions.size(), 1u);
    EXPECT_EQ (questions[0].title, "Corrupted track(s) detected");
    EXPECT_EQ (questions[0].text, "Are you sure you want to launch the analysis?");
    EXPECT_EQ (status.getCode(), 0);
    EXPECT_EQ (status.getMessage(), "OK");
    EXPECT_EQ (owner->getNumPending(), 0u);

    stuff::setQuestionAsker ([] (const stuff::Question&) { return 1; });
    velqa::launchAnalysis (music, 111);
    EXPECT_EQ (owner->getNumPending(), 10u);
}

TEST_F (AnalysisCommands, CancelAnalysisCancelsOneTrackAndRefusesASelectionOfTwo)
{
    const auto music = allMusic();
    ASSERT_NE (music, nullptr);
    velqa::launchAnalysis (music, 111);
    ASSERT_EQ (owner->getNumPending(), 10u);

    auto* first = dynamic_cast<tracks_db::CollectionTrack*> (music->getRow (0));

    // A selection of more than one row: nothing is cancelled.
    const auto two = velqa::CancelAnalysisCommand (allMusicUri()).execute();
    EXPECT_EQ (two->getCode(), 11);
    EXPECT_EQ (dynamic_cast<lube::Status*> (two.get())->getMessage(), "OK");
    EXPECT_EQ (owner->getNumPending(), 10u);

    EXPECT_TRUE (owner->cancel (core::Ref<tracks_db::CollectionTrack> (first)));
    EXPECT_FALSE (owner->cancel (core::Ref<tracks_db::CollectionTrack> (first)));
    EXPECT_EQ (owner->getNumPending(), 9u);
}

TEST_F (AnalysisCommands, StopAllPutsThePendingTracksBackToMissing)
{
    const auto music = allMusic();
    ASSERT_NE (music, nullptr);
    std::vector<core::Ref<stuff::Row>> three { music->getRow (0), music->getRow (1), music->getRow (2) };
    velqa::launchAnalysis (core::Ref<stuff::Rows> (new ListedRows (three)), 111);
    ASSERT_EQ (owner->getNumPending(), 3u);

    owner->stopAll();
    EXPECT_EQ (owner->getNumPending(), 0u);
    EXPECT_EQ (query (*database, "SELECT analysisStatus FROM Music ORDER BY id;"),
               juce::StringArray ({ "MI", "MI", "MI", "EX", "EX", "EX", "EX", "EX", "EX", "EX" }));
    EXPECT_EQ (query (*database, "SELECT name FROM sqlite_temp_master WHERE name = 'AnalysisTaskOwnerIdsTable';"),
               juce::StringArray());
}

TEST_F (AnalysisCommands, StopAllResetsTrackIdsAbove32Bits)
{
    // A row whose id does not fit 32 bits, and the row its truncation would name.
    ASSERT_TRUE (database->exec ("INSERT INTO Music (id, fullpath, analysisStatus) VALUES (4294967297, '/big.wav', 'QU');"));
    ASSERT_TRUE (database->exec ("UPDATE Music SET analysisStatus = 'EX' WHERE id = 1;"));

    ASSERT_TRUE (owner->analyse (core::Ref<tracks_db::CollectionTrack> (new tracks_db::CollectionTrack (lube::Id (4294967297ull), "Big")), 111));
    owner->stopAll();

    EXPECT_EQ (query (*database, "SELECT analysisStatus FROM Music WHERE id = 4294967297;"), juce::StringArray ({ "MI" }));
    EXPECT_EQ (query (*database, "SELECT analysisStatus FROM Music WHERE id = 1;"), juce::StringArray ({ "EX" }));
}

} // namespace

namespace
{

/** The tool on the desktop: its inputs are read only while it shows. */
struct ShownTool
{
    ShownTool()
    {
        tool.setBounds (0, 0, 90, 40);
        tool.addToDesktop (0);
        tool.setVisible (true);
    }
    ~ShownTool() { tool.removeFromDesktop(); }

    velqa::AnalysisTool tool;
};

} // namespace

TEST_F (AnalysisCommands, TheAnalyzeButtonWantsACollectionTrackAmongTheSettledSelection)
{
    ShownTool shown;
    auto& button = shown.tool.getAnalyzeButton();
    const auto loose = folder.getChildFile ("loose.wav");
    loose.replaceWithText ("");
    std::vector<core::Ref<stuff::Row>> files { core::Ref<stuff::Row> (new tracks::FileTrack (nullptr, loose)) };

    shown.tool.rowsInput.setValue (core::Ref<stuff::Rows> (new ListedRows (files)));
    zindo::test::runMessageLoopFor (400);
    EXPECT_FALSE (button.isEnabled()) << "file-browser rows only";

    // A busy machine may keep this thread from the loop past the delay: what must happen within
    // the delay is looked at only when the time since the change says it is still within it (the
    // timer counts whole milliseconds, hence the margin).
    const auto withinTheDelay = [] (double changedAt)
    { return juce::Time::getMillisecondCounterHiRes() - changedAt < velqa::AnalysisTool::selectionDelayMs - 5; };

    // A collection track selected and replaced within the delay is never looked at.
    const auto music = allMusic();
    auto changedAt = juce::Time::getMillisecondCounterHiRes();
    shown.tool.rowsInput.setValue (music);
    zindo::test::runMessageLoopFor (100);
    const bool replacedWithinTheDelay = withinTheDelay (changedAt);
    shown.tool.rowsInput.setValue (core::Ref<stuff::Rows> (new ListedRows (files)));
    zindo::test::runMessageLoopFor (400);
    if (replacedWithinTheDelay)
        EXPECT_FALSE (button.isEnabled());
    else
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! button.isEnabled(); }, 30000));

    changedAt = juce::Time::getMillisecondCounterHiRes();
    shown.tool.rowsInput.setValue (music);
    zindo::test::runMessageLoopFor (100);
    if (withinTheDelay (changedAt))
        EXPECT_FALSE (button.isEnabled()) << "not before 250 ms";
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return button.isEnabled(); }, 30000));

    // The button analyses the selection.
    button.triggerClick();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return owner->getNumPending() == 10u; }, 30000));
}

TEST_F (AnalysisCommands, TheBadgeCountsPendingAnalysesAndStopsThemAll)
{
    ShownTool shown;
    auto& badge = shown.tool.getBadge();
    badge.refresh();
    EXPECT_FALSE (badge.isVisible());
    EXPECT_FALSE (badge.isPolling()) << "nothing pending: nothing to poll";

    const auto music = allMusic();
    std::vector<core::Ref<stuff::Row>> three { music->getRow (0), music->getRow (1), music->getRow (2) };
    velqa::launchAnalysis (core::Ref<stuff::Rows> (new ListedRows (three)), 111);
    EXPECT_TRUE (badge.isPolling()) << "the owner tells the badge of a queued analysis";
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return badge.isVisible(); }, 1000)) << "within one poll";
    EXPECT_EQ (badge.getText(), "3");
    // Its right edge stays 4 pixels inside the tool's.
    EXPECT_EQ (badge.getRight(), shown.tool.getWidth() - 4);
    EXPECT_EQ (badge.getY(), 4);
    EXPECT_EQ (badge.getHeight(), 18);

    badge.setState (juce::Button::buttonOver);
    EXPECT_EQ (badge.getText(), "X");
    badge.setState (juce::Button::buttonNormal);
    EXPECT_EQ (badge.getText(), "3");

    badge.triggerClick();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! badge.isVisible(); }, 500));
    EXPECT_EQ (owner->getNumPending(), 0u);
    EXPECT_FALSE (badge.isPolling());

    // A later analysis shows the badge again.
    velqa::launchAnalysis (core::Ref<stuff::Rows> (new ListedRows (three)), 111);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return badge.isVisible(); }, 1000)) << "within one poll";
    EXPECT_EQ (badge.getText(), "3");
    owner->stopAll();
}
