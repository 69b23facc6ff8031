#include "support/GuiTest.h"
#include "support/TestTree.h"

#include "stuff/BatchRowUpdaters.h"
#include "stuff/ColumnKinds.h"
#include "stuff/ColumnTypes.h"
#include "stuff/ExportRowsCommand.h"
#include "stuff/ExportRowsTask.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/RowsCommandProvider.h"
#include "stuff/RowsCommands.h"
#include "stuff/RowsWork.h"

#include "lube/IdRegistry.h"
#include "lube/ObjectFactory.h"
#include "stuff/GroupingType.h"
#include "stuff/RatingType.h"
#include "lube/Types.h"
#include "lube/ViewableColumn.h"
#include "lube/types/IdSelection.h"
#include "lube/types/IndexSelection.h"
#include "task/SerialTask.h"
#include "task/Task.h"
#include "task/TaskListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace
{

using zindo::test::TestRow;
using zindo::test::TestRows;

struct RowsLog : stuff::RowsListener
{
    void rowsChanged (stuff::Rows*) override { events.add ("changed"); }
    void rowsRemoved (stuff::Rows*, const lube::IdSelection& ids) override { events.add ("removed " + ids.serialize()); }
    void rowsAdded (stuff::Rows*, const lube::IdSelection& ids) override { events.add ("added " + ids.serialize()); }
    void rowChanged (stuff::Rows*, stuff::Row*, const lube::Id&) override {}

    juce::StringArray events;
};

juce::StringArray strings (const std::vector<juce::String>& texts)
{
    juce::StringArray out;
    for (const auto& text : texts)
        out.add (text);
    return out;
}

constexpr lube::Id orderId { 7001 };
constexpr lube::Id tagId { 7002 };

class RowsCommands : public zindo::test::GuiTest
{
protected:
    RowsCommands()
    {
        zindo::test::TestTreeShape shape;
        shape.nodes = { "A", "B", "Folder" };
        zindo::test::registerTestScheme ("cmd-tracks", shape);
        // Held open: a repository only the registry holds closes, and its rows with it.
        repository = stuff::findRepository (node ("A").getRoot(), true);
        for (auto name : { "A", "B", "Folder" })
            nodes.push_back (stuff::findNode (node (name)));
    }

    ~RowsCommands() override
    {
        for (auto& [rows, log] : logs)
            rows->removeListener (log.get());
        nodes.clear();
        if (repository != nullptr)
            repository->close();
    }

    static stuff::Uri node (const juce::String& name) { return stuff::Uri ("cmd-tracks://lib/" + name); }
    static stuff::Uri all (const juce::String& name) { return stuff::Uri (node (name), stuff::AllQuery()); }

    static stuff::Uri ids (const juce::String& name, std::initializer_list<lube::Id> chosen)
    {
        return stuff::Uri (node (name), stuff::IdSelectionQuery (lube::IdSelection (chosen)));
    }

    TestRows& rowsOf (const juce::String& name)
    {
        auto rows = stuff::findNodeRows (node (name));
        return dynamic_cast<TestRows&> (*rows);
    }

    void fill (const juce::String& name, std::initializer_list<std::uint64_t> rowIds)
    {
        auto& rows = rowsOf (name);
        for (auto id : rowIds)
            rows.addRow (new TestRow (lube::Id (id), &rows));
    }

    RowsLog& listen (const juce::String& name)
    {
        auto& rows = rowsOf (name);
        auto& log = logs[&rows];
        log = std::make_unique<RowsLog>();
        rows.addListener (log.get());
        return *log;
    }

    static juce::String idsOf (stuff::Rows& rows)
    {
        juce::StringArray out;
        for (int i = 0; i < rows.getSize(); ++i)
            out.add (juce::String (rows.getRow (i)->getId().getValue()));
        return out.joinIntoString (",");
    }

    static std::pair<int, juce::String> run (stuff::Command&& command)
    {
        auto result = command.execute();
        auto* status = dynamic_cast<lube::Status*> (result.get());
        return { result->getCode(), status != nullptr ? status->getMessage() : juce::String() };
    }

    core::Ref<stuff::Repository> repository;
    std::vector<core::Ref<stuff::Node>> nodes;
    std::map<TestRows*, std::unique_ptr<RowsLog>> logs;
};

TEST_F (RowsCommands, TransferIntoTheSameNodeOnlySelectsTheRows)
{
    fill ("A", { 1, 2, 3 });
    auto& log = listen ("A");

    stuff::ExportRowsCommand command (ids ("A", { 3, 1 }), node ("A"));
    EXPECT_EQ (command.execute()->getCode(), 0);
    EXPECT_EQ (command.getTargetIds().serialize(), lube::IdSelection ({ 1, 3 }).serialize()) << "in the rows' order";
    EXPECT_TRUE (command.getCreatedIds().isEmpty());
    EXPECT_EQ (idsOf (rowsOf ("A")), "1,2,3");
    EXPECT_TRUE (log.events.isEmpty());
}

TEST_F (RowsCommands, TransferCopiesOneRowInPlaceAndMoreBehindAWindow)
{
    fill ("A", { 1, 2, 3 });
    fill ("B", { 2 });
    auto& log = listen ("B");
    std::vector<bool> onMessageThread;
    rowsOf ("B").onInsert = [&] (const stuff::RowRequest&) { onMessageThread.push_back (juce::MessageManager::existsAndIsCurrentThread()); };

    stuff::ExportRowsCommand one (ids ("A", { 1 }), node ("B"));
    EXPECT_EQ (one.execute()->getCode(), 0);
    EXPECT_EQ (onMessageThread, std::vector<bool> ({ true })) << "one row: no window";

    onMessageThread.clear();
    stuff::ExportRowsCommand two (ids ("A", { 2, 3 }), node ("B"));
    EXPECT_EQ (two.execute()->getCode(), 0);
    EXPECT_EQ (onMessageThread, std::vector<bool> ({ false, false })) << "two rows: the window's thread";

    EXPECT_EQ (idsOf (rowsOf ("B")), "2,1,3");
    EXPECT_EQ (two.getTargetIds().serialize(), lube::IdSelection ({ 2, 3 }).serialize());
    EXPECT_EQ (two.getCreatedIds().serialize(), lube::IdSelection ({ 3 }).serialize()) << "row 2 was there already";
    EXPECT_EQ (log.events, strings ({ "changed", "added " + lube::IdSelection ({ 1 }).serialize(), "changed",
                                                "added " + lube::IdSelection ({ 3 }).serialize() }));
}

TEST_F (RowsCommands, TransferOfNothingStillTellsTheTarget)
{
    fill ("A", { 1 });
    auto& log = listen ("B");

    stuff::ExportRowsCommand command (ids ("A", { 99 }), node ("B"));
    EXPECT_EQ (command.execute()->getCode(), 0);
    EXPECT_EQ (rowsOf ("B").getSize(), 0);
    EXPECT_EQ (log.events, strings ({ "changed", "added " + lube::IdSelection().serialize() }));
}

TEST_F (RowsCommands, FailedLookUpsAndQueriesAnswerTheirCodes)
{
    fill ("A", { 1 });

    EXPECT_EQ (run (stuff::ExportRowsCommand (node ("A"), node ("B"))).first, 8) << "no valid source query";
    EXPECT_EQ (run (stuff::ExportRowsCommand (all ("A"), node ("Nowhere"))).first, 2);
    EXPECT_EQ (run (stuff::ExportRowsCommand (all ("Nowhere"), node ("B"))).first, 2);
    EXPECT_EQ (run (stuff::ExportRowsCommand (stuff::Uri(), node ("B"))).first, 1);
    EXPECT_EQ (run (stuff::CopyRowsCommand (all ("A"), node ("Nowhere"))).first, 2);
    EXPECT_EQ (run (stuff::DuplicateRowsCommand (node ("A"))).first, 8);
    EXPECT_EQ (run (stuff::RemoveRowsCommand (all ("Nowhere"))).first, 2);
    EXPECT_EQ (run (stuff::SetPropertiesRowsCommand (node ("A"), "tag", lube::Value (1))).first, 11) << "no query";
    EXPECT_EQ (run (stuff::RenumberRowsCommand (node ("Nowhere"), tagId, true)).first, 2);
    EXPECT_EQ (run (stuff::ShuffleRowsCommand (node ("Nowhere"))).first, 2);
    EXPECT_EQ (rowsOf ("B").getSize(), 0);
}

TEST_F (RowsCommands, RoutedTransferStopsWhenTheRouteIsMissing)
{
    fill ("A", { 1, 2 });

    stuff::RoutedExportRowsCommand failing (all ("A"), node ("Nowhere"), node ("B"));
    EXPECT_EQ (failing.execute()->getCode(), 2);
    EXPECT_EQ (rowsOf ("B").getSize(), 0) << "the second step does not run";

    fill ("B", { 2 });
    stuff::RoutedExportRowsCommand routed (ids ("A", { 1 }), node ("B"), node ("Folder"));
    EXPECT_EQ (routed.execute()->getCode(), 0);
    EXPECT_EQ (idsOf (rowsOf ("B")), "2,1");
    EXPECT_EQ (idsOf (rowsOf ("Folder")), "1") << "only the rows routed, not the route's own";
    EXPECT_EQ (routed.getCreatedIds().serialize(), lube::IdSelection ({ 1 }).serialize());
}

TEST_F (RowsCommands, FlushingRunsWhatWasPending)
{
    int ran = 0;
    for (int i = 0; i < 3; ++i)
        juce::MessageManager::callAsync ([&ran] { ++ran; });

    stuff::flushMessages();
    EXPECT_EQ (ran, 3);

    stuff::flushMessages();
    EXPECT_EQ (ran, 3) << "an empty queue ends the flush";
}

TEST_F (RowsCommands, RemoveCountsWhatItRemoved)
{
    fill ("A", { 1, 2, 3, 4 });
    auto& log = listen ("A");

    EXPECT_EQ (run (stuff::RemoveRowsCommand (ids ("A", { 1, 3, 4 }))), std::make_pair (0, juce::String ("3 row(s) removed")));
    EXPECT_EQ (idsOf (rowsOf ("A")), "2");
    EXPECT_EQ (log.events, strings ({ "changed", "removed " + lube::IdSelection ({ 4, 3, 1 }).serialize() }))
        << "highest position first";

    EXPECT_EQ (run (stuff::RemoveRowsCommand (ids ("A", { 9 }))), std::make_pair (0, juce::String ("0 row(s) removed")));

    rowsOf ("A").removable = false;
    EXPECT_EQ (run (stuff::RemoveRowsCommand (all ("A"))), std::make_pair (0, juce::String ("OK")));
    EXPECT_EQ (idsOf (rowsOf ("A")), "2");
}

TEST_F (RowsCommands, TheRemoverGoesFromTheLastPositionAndStopsWhenCancelled)
{
    fill ("A", { 10, 11, 12, 13, 14, 15, 16, 17 });
    auto& rows = rowsOf ("A");
    auto& log = listen ("A");
    lube::IndexSelection positions (lube::Index (8));
    for (int p : { 2, 5, 7 })
        positions.select (lube::Index (p));

    {
        stuff::RowsRemover remover (rows, positions);
        juce::StringArray seen;
        rows.onRemove = [&] (const stuff::RowRequest& r)
        { seen.add (juce::String (r.row->getId().getValue()) + "@" + juce::String (remover.getProgress(), 3)); };
        remover.removeAll();
        rows.onRemove = nullptr;
        EXPECT_EQ (seen, juce::StringArray ({ "17@0.000", "15@0.333", "12@0.667" }));
        EXPECT_EQ (remover.getRemovedCount(), 3);
    }

    log.events.clear();
    lube::IndexSelection firstTwo (lube::Index (5));
    firstTwo.select (lube::Index (0));
    firstTwo.select (lube::Index (1));
    stuff::RowsRemover cancelled (rows, firstTwo);
    rows.onRemove = [&] (const stuff::RowRequest&) { cancelled.signalThreadShouldExit(); };
    cancelled.removeAll();
    rows.onRemove = nullptr;
    EXPECT_EQ (cancelled.getRemovedCount(), 1);
    EXPECT_EQ (idsOf (rows), "10,13,14,16");
    EXPECT_EQ (log.events, strings ({ "changed", "removed " + lube::IdSelection ({ 11 }).serialize() }));
}

TEST_F (RowsCommands, SetPropertiesWritesRegisteredPropertiesAndTellsOnlyOfChanges)
{
    lube::IdRegistry::getInstance()->add ("rowsCommandsTag", tagId);
    fill ("A", { 1, 2, 3 });
    auto& log = listen ("A");

    EXPECT_EQ (run (stuff::SetPropertiesRowsCommand (all ("A"), "noSuchProperty", lube::Value (1))).first, 15);

    EXPECT_EQ (run (stuff::SetPropertiesRowsCommand (ids ("A", { 1, 3 }), "rowsCommandsTag", lube::Value (5))).first, 0);
    EXPECT_EQ (rowsOf ("A").getRow (0)->getValue (tagId), lube::Value (5));
    EXPECT_TRUE (rowsOf ("A").getRow (1)->getValue (tagId).isUndefined());
    EXPECT_EQ (rowsOf ("A").getRow (2)->getValue (tagId), lube::Value (5));
    EXPECT_EQ (log.events, juce::StringArray ({ "changed" }));

    log.events.clear();
    EXPECT_EQ (run (stuff::SetPropertiesRowsCommand (ids ("A", { 1, 3 }), "rowsCommandsTag", lube::Value (5))).first, 0);
    EXPECT_TRUE (log.events.isEmpty()) << "every row held the value already";

    EXPECT_EQ (run (stuff::RowsResetPropertyCommand (nullptr, tagId)).first, 0);
}

TEST_F (RowsCommands, TheUpdaterStopsWhenCancelledAndLeavesTheRestAlone)
{
    fill ("A", { 1, 2, 3, 4 });
    core::Ref<stuff::Rows> rows (&rowsOf ("A"));
    stuff::BatchRowCellValueUpdater updater (rows, tagId, lube::Value (9));
    // Cancel from the message thread once the first row took the value.
    struct Canceller : juce::Timer
    {
        stuff::BatchRowCellValueUpdater& u;
        explicit Canceller (stuff::BatchRowCellValueUpdater& x) : u (x) { startTimer (1); }
        void timerCallback() override
        {
            if (u.getProgress() <= 0.0)
                return;
            u.signalThreadShouldExit();
            stopTimer();
        }
    } canceller (updater);
    updater.runBatch();
    EXPECT_TRUE (updater.hasChanged());
    int changed = 0;
    for (int i = 0; i < 4; ++i)
        changed += rows->getRow (i)->getValue (tagId) == lube::Value (9) ? 1 : 0;
    EXPECT_GE (changed, 1);
    EXPECT_EQ (rows->getRow (0)->getValue (tagId), lube::Value (9)) << "rows in their order";
}

TEST_F (RowsCommands, RenumberAndShuffleRewriteTheOrderColumn)
{
    fill ("A", { 1, 2, 3 });
    auto& rows = rowsOf ("A");
    auto& log = listen ("A");

    EXPECT_EQ (run (stuff::ShuffleRowsCommand (node ("A"))).first, 0);
    EXPECT_EQ (run (stuff::RenumberRowsCommand (node ("A"), tagId, true)).first, 0);
    EXPECT_TRUE (log.events.isEmpty()) << "no order column: nothing changes";
    EXPECT_TRUE (rows.getRow (0)->getValue (orderId).isUndefined());

    rows.orderColumn = orderId;
    for (int i = 0; i < 3; ++i)
        rows.getRow (i)->setValue (tagId, lube::Value (static_cast<std::int32_t> (30 - i)));

    EXPECT_EQ (run (stuff::RenumberRowsCommand (node ("A"), tagId, true)).first, 0);
    EXPECT_EQ (rows.getRow (0)->getValue (orderId), lube::Value (std::int32_t (3)));
    EXPECT_EQ (rows.getRow (2)->getValue (orderId), lube::Value (std::int32_t (1)));

    log.events.clear();
    EXPECT_EQ (run (stuff::ShuffleRowsCommand (node ("A"))).first, 0);
    std::set<std::int32_t> orders;
    for (int i = 0; i < 3; ++i)
        orders.insert (rows.getRow (i)->getValue (orderId).getInt32());
    EXPECT_EQ (orders, (std::set<std::int32_t> { 1, 2, 3 }));
    EXPECT_EQ (log.events, juce::StringArray ({ "changed" }));
}

TEST (ShufflePermutation, HoldsEachNumberOnce)
{
    juce::Random random (42);
    for (int n : { 0, 1, 2, 17 })
    {
        auto permutation = stuff::ShuffleRowsCommand::makePermutation (n, random);
        std::sort (permutation.begin(), permutation.end());
        std::vector<std::int32_t> expected;
        for (int i = 1; i <= n; ++i)
            expected.push_back (i);
        EXPECT_EQ (permutation, expected) << n;
    }
}

//==============================================================================
struct TaskLog : task::TaskListener
{
    void taskAborted (task::Task*) override {}
    void taskFinished (task::Task*) override {}
    void taskTitleChanged (task::Task* t) override { titles.add (t->getTitle()); }
    void taskStatusTextChanged (task::Task* t) override { texts.add (t->getStatusText()); }

    juce::StringArray titles, texts;
};

TEST_F (RowsCommands, TheExportTaskShowsItsPlaceAndStopsWhenCancelled)
{
    auto& source = rowsOf ("A");
    for (std::uint64_t id = 1; id <= 12; ++id)
    {
        auto* row = new TestRow (lube::Id (id), &source);
        row->displayText = juce::String::repeatedString ("x", id == 1 ? 51 : 50);
        source.addRow (row);
    }

    auto* exported = new stuff::ExportRowsTask (*stuff::findNode (node ("A")), node ("B"), nullptr);
    TaskLog log;
    exported->addListener (&log);
    stuff::runTaskInline (exported, [&] (task::Task&) {});
    // The task was deleted with its wrapper: read what the listener kept.
    EXPECT_EQ (log.titles[8], juce::translate ("Transferring") + " 9/12");
    EXPECT_EQ (log.texts[0], juce::String::repeatedString ("x", 47) + "...");
    EXPECT_EQ (log.texts[1], juce::String::repeatedString ("x", 50));
    EXPECT_EQ (rowsOf ("B").getSize(), 12);

    // On the window's worker the place is published as the lock slices end: the last row's
    // place is always the one left shown.
    auto* inWindow = new stuff::ExportRowsTask (*stuff::findNode (node ("A")), node ("B"), nullptr);
    TaskLog windowLog;
    inWindow->addListener (&windowLog);
    stuff::runTaskInWindow (inWindow, [&] (task::Task&) {});
    ASSERT_FALSE (windowLog.titles.isEmpty());
    EXPECT_EQ (windowLog.titles[windowLog.titles.size() - 1], juce::translate ("Transferring") + " 12/12");

    auto& target = rowsOf ("Folder");
    auto cancelled = std::make_unique<stuff::ExportRowsTask> (*stuff::findNode (node ("A")), node ("Folder"), nullptr);
    int inserted = 0;
    target.onInsert = [&] (const stuff::RowRequest&)
    {
        if (++inserted == 3)
            cancelled->requestCancel();
    };
    EXPECT_FALSE (cancelled->start (nullptr)) << "a cancelled run fails";
    EXPECT_EQ (target.getSize(), 3);
    EXPECT_EQ (cancelled->getCreatedIds().size(), 3u);
    EXPECT_EQ (target.insertBrackets, 0) << "the insertion bracket is closed";
}

TEST_F (RowsCommands, RegistrationFillsTheFactoryTypesKeysAndProviders)
{
    lube::initialiseObjectModel();
    const auto before = task::Task::newUniqueId();
    stuff::registerBrowsingTypes();

    EXPECT_EQ (lube::ViewableColumnFactory::getInstance()->getClassNames(),
               juce::StringArray ({ "NavigatorColumn", "SpotlightColumn", "TableHeaderColumn" }));
    auto* types = lube::Types::getInstance();
    ASSERT_NE (types, nullptr);
    EXPECT_EQ (types->getType ("Rating"), &stuff::RatingType::getInstance());
    EXPECT_EQ (types->getType (lube::Id (32)), &stuff::RatingType::getInstance());
    EXPECT_EQ (types->getType (lube::Id (33)), &stuff::GroupingType::getInstance());
    EXPECT_EQ (stuff::getExportCurrentRowKey().getValue(), static_cast<std::uint64_t> (before + 1));
    EXPECT_EQ (stuff::getExportTotalRowsKey().getValue(), static_cast<std::uint64_t> (before + 2));
    EXPECT_NE (stuff::getRowsCommandProvider(), nullptr);
    EXPECT_NE (stuff::getNodeCommandProvider(), nullptr);

    stuff::releaseCommandProviders();
    EXPECT_EQ (stuff::getRowsCommandProvider(), nullptr);
    EXPECT_EQ (stuff::getNodeCommandProvider(), nullptr);
}

} // namespace
