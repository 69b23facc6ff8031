#include "stuff/Questions.h"
#include "CollectionFiles.h"

#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/TrackListModels.h"
#include "tracks-db/TrackListRootModels.h"

#include "lube/IdRegistry.h"
#include "lube/types/StringTypes.h"
#include "stuff/Node.h"
#include "tracks/KeyType.h"
#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/list/TrackListNode.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using collection_files::query;
using Rule = tracks::SmartPlaylistModel::Rule;

namespace
{

lube::Id property (const char* name)
{
    return lube::IdRegistry::getInstance()->getId (name);
}

lube::Value text (const juce::String& value) { return lube::Value (std::in_place_type<lube::StringType>, value); }
lube::Value tempo (double value) { return lube::Value (std::in_place_type<tracks::TempoType>, value); }
lube::Value key (const juce::String& value) { return lube::Value (std::in_place_type<tracks::KeyType>, value); }

Rule rule (const char* name, int op, lube::Value first = {}, lube::Value second = {})
{
    return Rule { property (name), op, std::move (first), std::move (second) };
}

// Collects the text of every statement the connection runs.
int traceStatement (unsigned, void* log, void*, void* sql)
{
    static_cast<juce::StringArray*> (log)->add (juce::String::fromUTF8 (static_cast<const char*> (sql)));
    return 0;
}

// A collection file with six tracks, opened as the program opens it:
//   id name     genre        bpm      rating key  size (MB) duration
//   1  Alpha    Deep House   120      NULL   Am   900       60
//   2  Bravo    Techno       128.005  3      NULL 900       60
//   3  Charlie  NULL         119.995  0      C    900       60
//   4  Delta    house        120.005  NULL   8A   900       60
//   5  Echo     O'Neil       135.005  5      Xy   900       60
//   6  Foxtrot  Tech.House   114.995  NULL   NULL 900       60
class SmartLists : public ::testing::Test
{
protected:
    SmartLists()
    {
        // Made before the collection starts its threads, which post to it.
        juce::MessageManager::getInstance();
        tracks::registerTrackSourceSchemes();
        tracks_db::registerRepositorySchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerTrackListPropertyNames();
        file = temp.file ("main.zindodb");
        {
            tracks_db::CollectionDatabase seed (file);
            bool firstRun = false;
            EXPECT_TRUE (seed.openCollection (firstRun));
            EXPECT_TRUE (seed.exec (
                "INSERT INTO Music (id, name, fullpath, genre, bpm, rating, key, size, duration) VALUES "
                "(1, 'Alpha', '/m/1.mp3', 'Deep House', 120, NULL, 'Am', 943718400, 60),"
                "(2, 'Bravo', '/m/2.mp3', 'Techno', 128.005, 3, NULL, 943718400, 60),"
                "(3, 'Charlie', '/m/3.mp3', NULL, 119.995, 0, 'C', 943718400, 60),"
                "(4, 'Delta', '/m/4.mp3', 'house', 120.005, NULL, '8A', 943718400, 60),"
                "(5, 'Echo', '/m/5.mp3', 'O''Neil', 135.005, 5, 'Xy', 943718400, 60),"
                "(6, 'Foxtrot', '/m/6.mp3', 'Tech.House', 114.995, NULL, NULL, 943718400, 60)"));
        }
        collection = tracks_db::Collection::create (file);
        EXPECT_NE (collection, nullptr);
        database = &dynamic_cast<tracks_db::CollectionRepository&> (*collection->getRepository()).getDatabase();
        root = new tracks_db::SmartPlaylistRootModel (database, "Smartlists", lube::Id (0x70000000));
        tree = new tracks::TrackListRootNode (collection->getRepository().get(), core::Ref<tracks::TrackListModel> (root.get()));
        sqlite3_trace_v2 (database->getConnection(), SQLITE_TRACE_STMT, traceStatement, &log);
    }

    ~SmartLists() override
    {
        sqlite3_trace_v2 (database->getConnection(), 0, nullptr, nullptr);
        tree = nullptr;
        root = nullptr;
        collection = nullptr;
    }

    // A new stored list under the root with the rules, its rows made (which makes its view).
    core::Ref<tracks_db::SmartPlaylistModel> makeList (const std::vector<Rule>& rules, bool any = false)
    {
        core::Ref<tracks_db::SmartPlaylistModel> list (
            dynamic_cast<tracks_db::SmartPlaylistModel*> (root->createChild ("List", 0, nullptr).get()));
        EXPECT_NE (list, nullptr);
        list->rules = rules;
        list->matchAny = any;
        return list;
    }

    // The names of the list's tracks in order, after making its view again.
    juce::StringArray namesOf (tracks_db::SmartPlaylistModel& list)
    {
        if (list.getTracks() == nullptr)
            list.createRows (tree.get());
        else
            list.updateView();
        juce::StringArray names;
        auto& rows = *list.getTracks();
        for (int i = 0; i < rows.getSize(); ++i)
            names.add (rows.getRow (i)->getValue (lube::Id (2)).toString());
        return names;
    }

    // The last view statement run.
    juce::String lastView() const
    {
        for (int i = log.size(); --i >= 0;)
            if (log[i].startsWith ("CREATE TEMPORARY VIEW"))
                return log[i];
        return {};
    }

    collection_files::TempFolder temp;
    juce::File file;
    core::Ref<tracks_db::Collection> collection;
    tracks_db::CollectionDatabase* database = nullptr;
    core::Ref<tracks_db::SmartPlaylistRootModel> root;
    core::Ref<tracks::TrackListRootNode> tree;
    juce::StringArray log;
};

} // namespace

TEST_F (SmartLists, viewTextsAreExactAndSelectTheirTracks)
{
    // A new list starts from its parent's rules.
    root->limitEnabled = true;
    root->autoRefresh = false;
    EXPECT_TRUE (makeList ({})->limitEnabled);
    root->limitEnabled = false;
    root->autoRefresh = true;

    auto example = makeList ({ rule ("genre", 19, text ("House")), rule ("bpm", 14, tempo (128)) }, true);
    example->limitEnabled = true;
    const auto id = juce::String ((juce::int64) example->getIdentifier().getValue());
    EXPECT_EQ (namesOf (*example), juce::StringArray ({ "Alpha", "Bravo", "Delta", "Echo", "Foxtrot" }));
    EXPECT_EQ (lastView(), "CREATE TEMPORARY VIEW SmartPlaylistView_" + id
                               + " AS SELECT id FROM Music WHERE (genre REGEXP '.*(House).*') OR (bpm >= 128.005)"
                                 " ORDER BY name ASC LIMIT 25;");

    auto none = makeList ({});
    const auto noneId = juce::String ((juce::int64) none->getIdentifier().getValue());
    EXPECT_EQ (namesOf (*none).size(), 6);
    EXPECT_EQ (lastView(), "CREATE TEMPORARY VIEW SmartPlaylistView_" + noneId + " AS SELECT id FROM Music ORDER BY name ASC;");

    auto parsed = makeList ({});
    ASSERT_TRUE (parsed->parseRules ("ALL;ON;ON;bpmAsc;OFF;25;LTR;bpm,15,115,135;"));
    EXPECT_EQ (namesOf (*parsed), juce::StringArray ({ "Foxtrot", "Charlie", "Alpha", "Delta", "Bravo" }));
    EXPECT_TRUE (lastView().endsWith (" AS SELECT id FROM Music WHERE (bpm >= 114.995 AND bpm < 135.005) ORDER BY bpm ASC;"))
        << lastView();

    // The rows are entries of the list numbered from 1, standing for the tracks.
    auto& rows = *parsed->getTracks();
    for (int i = 0; i < rows.getSize(); ++i)
    {
        auto* entry = dynamic_cast<tracks::TrackListTrack*> (rows.getRow (i));
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (entry->getEntry().position.getInt32(), i + 1);
        EXPECT_EQ (entry->getEntry().entryId, entry->getEntry().trackId);
        EXPECT_EQ ((juce::uint64) entry->getEntry().trackId, entry->getSourceTrack()->getId().getValue());
        EXPECT_EQ (entry->getEntry().listId, (int) parsed->getIdentifier().getValue());
    }
    EXPECT_EQ (rows.getTotalDuration().inSeconds(), 300.0);

    // The rules are stored with the list and read back by the tree.
    ASSERT_TRUE (parsed->saveRules());
    std::vector<core::Ref<tracks::TrackListModel>> children;
    root->loadChildren (children);
    ASSERT_EQ (children.size(), 4u);
    auto* reread = dynamic_cast<tracks_db::SmartPlaylistModel*> (children[3].get());
    ASSERT_NE (reread, nullptr);
    EXPECT_EQ (reread->writeRules(), parsed->writeRules());
}

TEST_F (SmartLists, eachRuleGivesItsCondition)
{
    struct Case
    {
        Rule rule;
        const char* condition;
        const char* names; // the tracks selected, by name order
    };
    const Case cases[] = {
        { rule ("bpm", 11, tempo (120)), "bpm >= 119.995 AND bpm < 120.005", "Alpha,Charlie" },
        { rule ("bpm", 14, tempo (120)), "bpm >= 120.005", "Bravo,Delta,Echo" },
        { rule ("bpm", 3, tempo (127.5)), "bpm > 127.5", "Bravo,Echo" },
        { rule ("bpm", 5, tempo (119), tempo (121)), "bpm BETWEEN 119 AND 121", "Alpha,Charlie,Delta" },
        { rule ("bpm", 15, tempo (119.995), tempo (120)), "bpm >= 119.995 AND bpm < 120.005", "Alpha,Charlie" },
        { rule ("genre", 11, text ("Techno")), "genre == 'Techno'", "Bravo" },
        { rule ("bpm", 11, tempo (std::nan (""))), "", "Alpha,Bravo,Charlie,Delta,Echo,Foxtrot" },
        { rule ("bpm", 3, tempo (INFINITY)), "", "Alpha,Bravo,Charlie,Delta,Echo,Foxtrot" },
        { rule ("genre", 19, text ("a.b")), "genre REGEXP '.*(a\\.b).*'", "" },
        { rule ("genre", 19, text ("h.House")), "genre REGEXP '.*(h\\.House).*'", "Foxtrot" },
        { rule ("genre", 19, text ("  ")), "genre REGEXP '.*(\\ \\ ).*'", "" },
        { rule ("genre", 19, text ("")), "", "Alpha,Bravo,Charlie,Delta,Echo,Foxtrot" },
        { rule ("genre", 9, text ("O'Neil")), "genre == 'O''Neil'", "Echo" },
        { rule ("genre", 19, text ("O'Neil")), "genre REGEXP '.*(O\\''Neil).*'", "Echo" },
        { rule ("genre", 24, text ("'Neil")), "genre REGEXP '.*(\\''Neil)$'", "Echo" },
        { rule ("genre", 9, text ("")), "genre IS NULL", "Charlie" },
        { rule ("genre", 20, text ("House")), "genre NOT REGEXP '.*(House).*'", "Bravo,Charlie,Echo" },
        { rule ("genre", 23, text ("deep")), "genre REGEXP '^(deep).*'", "Alpha" },
        { rule ("genre", 24, text ("house")), "genre REGEXP '.*(house)$'", "Alpha,Delta,Foxtrot" },
        { rule ("key", 25, key ("")), "key REGEXP '^[A-G1-9][bmda#0-2]?[abm]?$'", "Alpha,Charlie,Delta" },
        { rule ("key", 26, key ("")), "key NOT REGEXP '^[A-G1-9][bmda#0-2]?[abm]?$'", "Bravo,Echo,Foxtrot" },
        { rule ("key", 22, key ("Zz")), "key REGEXP '^[A-G1-9][bmda#0-2]?[abmd]?$'", "Alpha,Charlie,Delta" },
        { rule ("key", 21, key ("Zz")), "key NOT REGEXP '^[A-G1-9][bmda#0-2]?[abm]?$'", "Bravo,Echo,Foxtrot" },
        { rule ("rating", 7), "rating IS NOT 0 AND rating IS NOT NULL", "Bravo,Echo" },
        { rule ("rating", 17), "rating IS NOT 0 AND rating IS NOT NULL", "Bravo,Echo" },
        { rule ("rating", 8), "rating IS 0 OR rating IS NULL", "Alpha,Charlie,Delta,Foxtrot" },
        { rule ("rating", 18), "rating IS 0 OR rating IS NULL", "Alpha,Charlie,Delta,Foxtrot" },
        { rule ("genre", 27), "genre IS NOT NULL", "Alpha,Bravo,Delta,Echo,Foxtrot" },
        { rule ("genre", 28), "genre IS NULL", "Charlie" },
        { rule ("genre", 1, text ("x' OR 1=1 --")), "genre == 'x'' OR 1=1 --'", "" },
        { rule ("genre", 1, text ("1) OR (1=1")), "genre == '1) OR (1=1'", "" },
        { rule ("startTime", 3, lube::Value (std::int64_t (0))), "", "Alpha,Bravo,Charlie,Delta,Echo,Foxtrot" },
        { rule ("genre", 29, text ("House")), "", "Alpha,Bravo,Charlie,Delta,Echo,Foxtrot" },
    };

    auto list = makeList ({});
    const auto before = query (database->getConnection(), "SELECT count(*) || ':' || group_concat(genre) FROM Music");
    for (const auto& c : cases)
    {
        EXPECT_EQ (list->buildCondition (c.rule), c.condition) << c.condition;
        list->rules = { c.rule };
        EXPECT_EQ (namesOf (*list).joinIntoString (","), c.names) << c.condition;
    }
    EXPECT_EQ (query (database->getConnection(), "SELECT count(*) || ':' || group_concat(genre) FROM Music"), before)
        << "outside text never changes the collection";

    // A known key matches every text of the same key, in the table's order.
    const auto am = list->buildCondition (rule ("key", 21, key ("Am")));
    EXPECT_TRUE (am.startsWith ("key IS 'Am' OR key IS '")) << am;
    EXPECT_TRUE (am.contains ("OR key IS '8A'")) << am;
    list->rules = { rule ("key", 21, key ("Am")) };
    EXPECT_EQ (namesOf (*list), juce::StringArray ({ "Alpha", "Delta" }));
    list->rules = { rule ("key", 22, key ("8A")) };
    EXPECT_TRUE (list->buildCondition (list->rules[0]).contains (" AND key IS NOT 'Am'"));

    // "ALL" puts each condition in parentheses.
    list->rules = { rule ("rating", 8), rule ("genre", 19, text ("house")) };
    EXPECT_EQ (namesOf (*list), juce::StringArray ({ "Alpha", "Delta", "Foxtrot" }));
    EXPECT_TRUE (lastView().contains ("WHERE (rating IS 0 OR rating IS NULL) AND (genre REGEXP '.*(house).*')")) << lastView();
}

TEST_F (SmartLists, textRulesOfOneColumnShareOnePatternAndSelectWhatTheyDoOneByOne)
{
    struct Case
    {
        std::vector<Rule> rules;
        bool any;
        const char* shared; // in the view's text
        const char* names;
    };
    std::vector<Rule> many;
    for (int i = 0; i < 300; ++i)
        many.push_back (rule ("genre", 19, text ("zq" + juce::String (i) + "x")));
    many.push_back (rule ("genre", 19, text ("tech.h")));

    const Case cases[] = {
        { { rule ("genre", 19, text ("techno")), rule ("name", 19, text ("ox")), rule ("genre", 23, text ("deep")),
            rule ("genre", 24, text ("o'neil")) },
          true, "(genre REGEXP '(?:techno)|^(?:deep)|(?:o\\''neil)$')", "Alpha,Bravo,Echo,Foxtrot" },
        { { rule ("genre", 20, text ("house")), rule ("genre", 20, text ("techno")) },
          false, "(genre NOT REGEXP '(?:house)|(?:techno)')", "Charlie,Echo" },
        // Not joined: each "does not contain" of an "any" list, each "contains" of an "all" one.
        { { rule ("genre", 20, text ("house")), rule ("genre", 20, text ("techno")) }, true, "", "Alpha,Bravo,Charlie,Delta,Echo,Foxtrot" },
        { { rule ("genre", 19, text ("tech")), rule ("genre", 19, text ("house")) }, false, "", "Foxtrot" },
        // More than one pattern holds: several shared patterns.
        { many, true, "(genre REGEXP '(?:zq0x)|", "Foxtrot" },
    };

    for (const auto& c : cases)
    {
        auto list = makeList (c.rules, c.any);
        EXPECT_EQ (namesOf (*list).joinIntoString (","), c.names) << lastView();
        EXPECT_TRUE (list->getEvaluationProblem().isEmpty()) << list->getEvaluationProblem();
        if (juce::String (c.shared).isNotEmpty())
            EXPECT_TRUE (lastView().contains (c.shared)) << lastView();
        else
            EXPECT_FALSE (lastView().contains ("|")) << lastView();
    }
    auto list = makeList (many, true);
    namesOf (*list);
    EXPECT_GT (lastView().indexOf ("genre REGEXP"), 0);
    EXPECT_NE (lastView().indexOf ("genre REGEXP"), lastView().lastIndexOf ("genre REGEXP")) << "split in more than one";
}

TEST_F (SmartLists, sizeAndDurationLimitsApplyWhileReading)
{
    auto list = makeList ({});
    list->limitEnabled = true;
    list->limitValue = 2;
    list->limitUnit = tracks::SmartPlaylistModel::gigabytesUnit;
    EXPECT_EQ (namesOf (*list), juce::StringArray ({ "Alpha", "Bravo" })) << "three tracks of 900 MB exceed 2 GB";
    EXPECT_FALSE (lastView().contains ("LIMIT")) << lastView();

    list->limitUnit = tracks::SmartPlaylistModel::minutesUnit;
    list->limitValue = 3;
    EXPECT_EQ (namesOf (*list).size(), 3);

    list->limitEnabled = false;
    EXPECT_EQ (namesOf (*list).size(), 6) << "a limit switched off keeps every track";

    // The remote table holds the selected tracks with their columns.
    list->rules = { rule ("genre", 19, text ("house")) };
    ASSERT_TRUE (list->createRemoteTable());
    EXPECT_EQ (query (database->getConnection(), "SELECT group_concat(name) FROM KRELIX_SmartPlaylistTable"),
               juce::StringArray ("Alpha,Delta,Foxtrot"));
    EXPECT_EQ (query (database->getConnection(),
                      "SELECT group_concat(name) FROM pragma_table_info('KRELIX_SmartPlaylistTable')"),
               juce::StringArray ("id,name,artist,album,genre,fullpath,bpm,duration,artwork"));
    EXPECT_TRUE (log.contains ("DROP TABLE IF EXISTS KRELIX_SmartPlaylistTable;"));
}

TEST_F (SmartLists, aRefreshKeepsTheEntriesOfTracksThatStayInTheirNewOrder)
{
    auto list = makeList ({ rule ("genre", 19, text ("house")) });
    EXPECT_EQ (namesOf (*list), juce::StringArray ({ "Alpha", "Delta", "Foxtrot" }));
    auto& rows = *list->getTracks();
    const core::Ref<stuff::Row> delta (rows.getRow (1));

    list->updateView();
    EXPECT_EQ (rows.getRow (1), delta.get()) << "an unchanged list keeps its rows";

    list->rules = {};
    EXPECT_EQ (namesOf (*list).size(), 6);
    EXPECT_EQ (rows.findRow (delta->getId()), delta.get()) << "a track that stays keeps its entry";
    const auto at = rows.getIndex (delta->getId()).getValue();
    EXPECT_EQ (rows.getRow (static_cast<int> (at))->getValue (lube::Id (2)).toString(), "Delta");
    EXPECT_EQ (static_cast<tracks::TrackListTrack&> (*delta).getEntry().position.getInt32(), at + 1) << "renumbered";

    list->rules = { rule ("genre", 19, text ("nothing like this")) };
    EXPECT_TRUE (namesOf (*list).isEmpty());
}

TEST_F (SmartLists, aThousandRulesSelectAsTheySayAndRulesNotReadWholeSelectNothingAndSayWhy)
{
    // A thousand rules all met: SQLite's limit on an expression's depth is not reached.
    std::vector<Rule> many;
    for (int i = 0; i < (int) tracks::SmartPlaylistModel::maximumRules; ++i)
        many.push_back (rule ("name", 10, text ("Nothing " + juce::String (i))));
    auto thousand = makeList (many);
    EXPECT_EQ (namesOf (*thousand).size(), 6);
    EXPECT_TRUE (thousand->getEvaluationProblem().isEmpty()) << thousand->getEvaluationProblem();
    many.push_back (rule ("name", 10, text ("One more")));
    auto written = makeList (many);
    const auto tooMany = written->writeRules();

    struct Case
    {
        juce::String rules;
        const char* problem;
    };
    const Case cases[] = {
        { "ALL;ON;ON;bpmAsc;OFF;25;LTR;nosuchproperty,1,2,3;", "damaged after 0 rules" },
        { "ALL;ON;ON;bpmAsc;OFF;25;LTR;bpm,15,115,135;;genre,9,\"x\",;", "damaged after 1 rules" },
        { "ALL;ON;ON;bpmAsc;OFF;25;LTR;bpm,99,1,2;", "damaged" },
        { tooMany, "more than 1000 rules" },
    };
    for (const auto& c : cases)
    {
        auto list = makeList ({});
        EXPECT_FALSE (list->parseRules (c.rules));
        EXPECT_TRUE (namesOf (*list).isEmpty()) << c.rules.substring (0, 80) << ": rules not read whole showed tracks";
        EXPECT_TRUE (list->getEvaluationProblem().contains (c.problem)) << list->getEvaluationProblem();
    }

    // Stored rules that cannot be read stay stored as they were when the list is renamed, and
    // rules set anew replace them.
    auto stored = makeList ({});
    const juce::String damaged ("ALL;ON;ON;bpmAsc;OFF;25;LTR;nosuchproperty,1,2,3;");
    const auto id = juce::String ((juce::int64) stored->getIdentifier().getValue());
    ASSERT_TRUE (database->exec ("UPDATE SmartPlaylists SET rules = CAST('" + damaged + "' AS BLOB) WHERE id = " + id + ";"));
    std::vector<core::Ref<tracks::TrackListModel>> children;
    root->loadChildren (children);
    tracks_db::SmartPlaylistModel* reread = nullptr;
    for (auto& child : children)
        if (child->getIdentifier() == stored->getIdentifier())
            reread = dynamic_cast<tracks_db::SmartPlaylistModel*> (child.get());
    ASSERT_NE (reread, nullptr);
    EXPECT_FALSE (reread->rulesProblem.isEmpty());
    ASSERT_TRUE (reread->setName ("Renamed", false));
    ASSERT_TRUE (reread->store());
    EXPECT_EQ (query (*database, "SELECT CAST(rules AS TEXT) || '|' || name FROM SmartPlaylists WHERE id = " + id),
               juce::StringArray ({ damaged + "|Renamed" }));
    reread->rules = { rule ("genre", 19, text ("house")) };
    ASSERT_TRUE (reread->saveRules());
    EXPECT_TRUE (reread->rulesProblem.isEmpty());
    EXPECT_TRUE (query (*database, "SELECT CAST(rules AS TEXT) FROM SmartPlaylists WHERE id = " + id)[0].contains ("genre,19"));
}

TEST (SmartListColumns, theFortyFourViewableColumnsComeInTheirOrder)
{
    const auto& columns = tracks_db::SmartPlaylistModel::getViewableColumns();
    ASSERT_EQ (columns.size(), 44u);
    EXPECT_EQ (columns[0].getId(), lube::Id (2));
    EXPECT_EQ (columns[0].getLabel(), "Title");
    EXPECT_EQ (columns[2].getId(), lube::Id (27));
    EXPECT_EQ (columns[42].getLabel(), "Track Status");
    EXPECT_EQ (columns[43].getId(), lube::Id (51));
    EXPECT_EQ (&tracks_db::SmartPlaylistModel::getViewableColumns (true), &columns);
    EXPECT_EQ (columns.size(), 44u) << "rebuilt, not appended to";
}

namespace
{
// The longest time between two of its calls: called from the message loop's wait, it shows
// how long the message thread went without coming back to its loop.
struct Heartbeat
{
    void beat()
    {
        const auto now = std::chrono::steady_clock::now();
        longestMs = std::max (longestMs, std::chrono::duration<double, std::milli> (now - last).count());
        last = now;
    }
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    double longestMs = 0.0;
};

struct UpdatingCount : tracks::SmartPlaylistModelListener
{
    void smartPlaylistRulesChanged (tracks::SmartPlaylistModel&) override {}
    void smartPlaylistUpdatingChanged (tracks::SmartPlaylistModel& model) override { log.add (model.isUpdating() ? "began" : "ended"); }
    juce::StringArray log;
};

double millisecondsOf (const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

// A list slow to evaluate (every track passes each of its many rules) is made on the
// evaluation thread, the first time it is shown too: the message thread goes on answering, the
// list says it is updating, and then holds what its selection holds.
TEST_F (SmartLists, aSlowListIsMadeAwayFromTheMessageThreadWhileItSaysItIsUpdating)
{
    constexpr int trackCount = 20000;
    ASSERT_TRUE (database->exec ("WITH RECURSIVE n(i) AS (SELECT 7 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                 + juce::String (trackCount + 6) + ") INSERT INTO Music (id, name, artist, fullpath) "
                                 "SELECT i, 'Track ' || i, 'Artist ' || (i % 97), '/m/' || i || '.mp3' FROM n;"));
    collection = nullptr;
    tree = nullptr;
    root = nullptr;
    collection = tracks_db::Collection::create (file);
    ASSERT_NE (collection, nullptr);
    database = &dynamic_cast<tracks_db::CollectionRepository&> (*collection->getRepository()).getDatabase();
    root = new tracks_db::SmartPlaylistRootModel (database, "Smartlists", lube::Id (0x70000000));
    tree = new tracks::TrackListRootNode (collection->getRepository().get(), core::Ref<tracks::TrackListModel> (root.get()));
    // The program shows a collection's lists once its tracks are read on their own thread; the
    // list is timed from there, not the read.
    bool read = false;
    if (collection->startLoadingMusicRows ([&read] { read = true; }))
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&read] { return read; }, 60000));

    std::vector<Rule> rules;
    for (int i = 0; i < 250; ++i)
        rules.push_back (rule ("artist", 19, text (i % 2 == 0 ? "artist" : "rtist")));
    auto list = makeList (rules);
    list->limitEnabled = false;
    // What the list costs: its selection, run here as the evaluation runs it.
    int selected = 0;
    const double blockingMs = millisecondsOf ([&] { selected = query (database->getConnection(), "SELECT id FROM Music" + list->buildSelection()).size(); });
    ASSERT_EQ (selected, trackCount);
    // A machine so fast that the list is quick everywhere shows nothing here.
    ASSERT_GT (blockingMs, 500.0) << "the list is too quick to show a freeze";
    // Made on the message thread, the list would hold it for its whole cost; half of that, at
    // least 250 ms and measured on the same machine under the same load, leaves room for a loaded
    // machine's scheduling and for a sanitizer's slowing of everything.
    const double allowedBlockMs = blockingMs / 2.0;
    // A loaded machine can take longer than the program's 10 s for these 250 rules, which would
    // stop the evaluations and tell the user; the bound itself is tried below with 100 ms.
    struct RestoredLimit
    {
        ~RestoredLimit() { tracks_db::SmartPlaylistModel::setEvaluationLimit (programMs); }
        const int programMs = tracks_db::SmartPlaylistModel::getEvaluationLimit();
    } restoredLimit;
    tracks_db::SmartPlaylistModel::setEvaluationLimit (600000);

    tracks_db::SmartPlaylistModel::evaluateFirstInBackground (true);
    {
        UpdatingCount first;
        list->addListener (&first);
        Heartbeat heartbeat;
        const double shownMs = millisecondsOf ([&] { list->createRows (tree.get()); });
        EXPECT_TRUE (list->isUpdating());
        EXPECT_EQ (list->getTracks()->getSize(), 0) << "shown empty until the answer is in";
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { heartbeat.beat(); return ! list->isUpdating(); }, 60000));
        // Under ThreadSanitizer the run checks races, not the message thread's times.
#if ! defined(__SANITIZE_THREAD__)
        EXPECT_LT (std::max (shownMs, heartbeat.longestMs), allowedBlockMs)
            << "the first display took " << shownMs << " ms, the longest block " << heartbeat.longestMs << " ms";
#endif
        EXPECT_EQ (list->getTracks()->getSize(), trackCount);
        EXPECT_EQ (first.log, juce::StringArray ({ "began", "ended" }));
        list->removeListener (&first);
    }
    tracks_db::SmartPlaylistModel::evaluateFirstInBackground (false);

    UpdatingCount updating;
    list->addListener (&updating);
    list->rules.back() = rule ("artist", 19, text ("artist 5"));
    {
        Heartbeat heartbeat;
        const double callMs = millisecondsOf ([&] { list->rebuildView(); });
        EXPECT_TRUE (list->isUpdating());
        EXPECT_EQ (list->getTracks()->getSize(), trackCount) << "the rows change only when the answer is in";
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { heartbeat.beat(); return ! list->isUpdating(); }, 60000));
        // Under ThreadSanitizer the run checks races, not times.
#if ! defined(__SANITIZE_THREAD__)
        EXPECT_LT (std::max (callMs, heartbeat.longestMs), allowedBlockMs)
            << "the call took " << callMs << " ms, the longest block " << heartbeat.longestMs << " ms; the same list took "
            << blockingMs << " ms on the message thread";
#endif
    }
    EXPECT_EQ (updating.log, juce::StringArray ({ "began", "ended" }));
    // "Artist 5" and "Artist 50" to "Artist 59": 11 of every 97 tracks.
    const int expected = juce::StringArray (namesOf (*list)).size();
    EXPECT_GT (expected, 2000);
    EXPECT_EQ (list->getTracks()->getSize(), expected);

    // A newer evaluation replaces one still running: only its answer reaches the rows.
    updating.log.clear();
    list->rules.back() = rule ("artist", 19, text ("artist 96"));
    list->rebuildView();
    list->rules.back() = rule ("artist", 19, text ("artist 95"));
    list->rebuildView();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! list->isUpdating(); }, 60000));
    zindo::test::runMessageLoopFor (100);
    EXPECT_EQ (updating.log, juce::StringArray ({ "began", "ended" }));
    EXPECT_EQ (juce::String (list->getTracks()->getSize()),
               query (database->getConnection(), "SELECT count(*) FROM Music WHERE artist = 'Artist 95'")[0]);

    // Past the bound the evaluation is stopped, the list shows nothing and the user hears why,
    // once.
    {
        std::vector<stuff::Notice> told;
        stuff::setNoticeTeller ([&told] (const stuff::Notice& notice) { told.push_back (notice); });
        tracks_db::SmartPlaylistModel::setEvaluationLimit (100);
        list->rules.back() = rule ("artist", 19, text ("artist"));
        Heartbeat heartbeat;
        list->rebuildView();
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { heartbeat.beat(); return ! list->isUpdating(); }, 60000));
        EXPECT_LT (heartbeat.longestMs, allowedBlockMs);
        EXPECT_EQ (list->getTracks()->getSize(), 0);
        EXPECT_TRUE (list->getEvaluationProblem().contains ("takes more than 0.1 s to evaluate its 250 rules"))
            << list->getEvaluationProblem();
        ASSERT_EQ (told.size(), 1u);
        EXPECT_EQ (told[0].text, list->getEvaluationProblem());
        tracks_db::SmartPlaylistModel::setEvaluationLimit (600000);
        stuff::setNoticeTeller ({});
    }

    // A list that goes while it is made again waits for its statement, and its answer reaches
    // nobody.
    updating.log.clear();
    list->rebuildView();
    list->removeListener (&updating);
    root->removeChild (list.get());
    list = nullptr;
    root = nullptr;
    tree = nullptr;
    zindo::test::runMessageLoopFor (100);
    EXPECT_TRUE (updating.log.size() == 1 && updating.log[0] == "began") << updating.log.joinIntoString (",");
}
