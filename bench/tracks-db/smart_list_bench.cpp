// A smart list over a large library (100,000 tracks): "genre contains House OR bpm >= 128",
// ordered by name. BM_SmartListUpdateView makes the view again and reads it into the list's
// rows (updateView and refresh); BM_SmartListPeer runs the view's query on a plain SQLite
// connection with Debian's sqlite3-pcre extension. Target: at most 1.5 times the peer.
// BM_DefaultSmartListsOnNewCollection: the eight default lists on a new collection, <= 3 s.
// BM_SmartListHundredTextRules: 100 text rules, any to match, under 0.5 s; made away from the
// message thread, as the program shows a list, the message thread held under 50 ms at a time.

#include "GeneratedCollectionFile.h"

#include "lube/IdRegistry.h"
#include "lube/types/StringTypes.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/TrackListRootModels.h"
#include "tracks/TempoTypes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "tracks/list/TrackListNode.h"

#include "BenchSmoke.h"

#include "PcrePeer.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{

constexpr int trackCount = 100000;

struct SmartFolder
{
    SmartFolder()
    {
        folder.createDirectory();
        juce::MessageManager::getInstance();
        tracks::registerTrackSourceSchemes();
        tracks_db::registerCollectionModule();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());

        file = folder.getChildFile ("smart.zindodb");
        generated_collection::writeCollectionFile (file, trackCount);
    }
    ~SmartFolder() { folder.deleteRecursively(); }
    juce::File folder = juce::File::createTempFile ("smart_list_bench");
    juce::File file;
};

SmartFolder& smartFolder()
{
    static SmartFolder instance;
    return instance;
}

/** Runs `sql` on the peer's connection and reads every row; the number of rows. */
int peerRows (sqlite3* connection, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2 (connection, sql, -1, &statement, nullptr);
    int rows = 0;
    while (sqlite3_step (statement) == SQLITE_ROW)
    {
        benchmark::DoNotOptimize (sqlite3_column_int64 (statement, 0));
        ++rows;
    }
    sqlite3_finalize (statement);
    return rows;
}

/** The list's row count as the benchmark's counter; an empty list is an error. */
void reportTracks (benchmark::State& state, tracks_db::SmartPlaylistModel& list)
{
    const int size = list.getTracks() != nullptr ? list.getTracks()->getSize() : 0;
    state.counters["tracks"] = size;
    if (size == 0)
        state.SkipWithError (("the list is empty: " + list.getEvaluationProblem()).toRawUTF8());
}

void BM_SmartListUpdateView (benchmark::State& state)
{
    const auto collection = tracks_db::Collection::create (smartFolder().file);
    if (collection == nullptr)
    {
        state.SkipWithError ("no collection");
        return;
    }
    auto* database = &dynamic_cast<tracks_db::CollectionRepository&> (*collection->getRepository()).getDatabase();
    core::Ref<tracks_db::SmartPlaylistRootModel> root (new tracks_db::SmartPlaylistRootModel (database, "Smartlists", lube::Id (0x70000000)));
    core::Ref<tracks::TrackListRootNode> tree (
        new tracks::TrackListRootNode (collection->getRepository().get(), core::Ref<tracks::TrackListModel> (root.get())));
    core::Ref<tracks_db::SmartPlaylistModel> list (dynamic_cast<tracks_db::SmartPlaylistModel*> (root->createChild ("House", 0, nullptr).get()));
    if (list == nullptr)
    {
        state.SkipWithError ("no list");
        return;
    }
    list->matchAny = true;
    list->rules = { { tracks::TrackPropertyIds::genre, 19, lube::Value (std::in_place_type<lube::StringType>, juce::String ("House")), {} },
                    { tracks::TrackPropertyIds::bpm, 14, lube::Value (std::in_place_type<tracks::TempoType>, 128.0), {} } };
    list->createRows (tree.get());

    for (auto _ : state)
        list->updateView();

    reportTracks (state, *list);
}

void BM_SmartListPeer (benchmark::State& state)
{
    const auto& file = smartFolder().file;
    sqlite3* connection = bench_support::openWithPcre (file, state);
    if (connection == nullptr)
        return;

    // The extension fails on a NULL subject (an empty genre): it is given the empty text.
    const char* sql = "SELECT id FROM Music WHERE (coalesce(genre, '') REGEXP '.*(House).*') OR (bpm >= 128.005) ORDER BY name ASC";
    int rows = 0;
    for (auto _ : state)
        rows = peerRows (connection, sql);
    state.counters["tracks"] = rows;
    sqlite3_close (connection);
}

/** A smart list with three REGEXP rules (genre contains "House", artist contains "7", title
    starts with "Track"), all to match, on the 100,000-track collection. */
struct ThreeRegexpList
{
    ThreeRegexpList()
    {
        collection = tracks_db::Collection::create (smartFolder().file);
        if (collection == nullptr)
            return;
        auto* database = &dynamic_cast<tracks_db::CollectionRepository&> (*collection->getRepository()).getDatabase();
        root = new tracks_db::SmartPlaylistRootModel (database, "Smartlists", lube::Id (0x70000000));
        tree = new tracks::TrackListRootNode (collection->getRepository().get(), core::Ref<tracks::TrackListModel> (root.get()));
        list = dynamic_cast<tracks_db::SmartPlaylistModel*> (root->createChild ("Three", 0, nullptr).get());
        if (list == nullptr)
            return;
        const auto text = [] (const char* t) { return lube::Value (std::in_place_type<lube::StringType>, juce::String (t)); };
        list->rules = { { tracks::TrackPropertyIds::genre, 19, text ("House"), {} },
                        { tracks::TrackPropertyIds::artist, 19, text ("7"), {} },
                        { tracks::TrackPropertyIds::name, 23, text ("Track"), {} } };
        list->createRows (tree.get());
    }

    core::Ref<tracks_db::Collection> collection;
    core::Ref<tracks_db::SmartPlaylistRootModel> root;
    core::Ref<tracks::TrackListRootNode> tree;
    core::Ref<tracks_db::SmartPlaylistModel> list;
};

/** The view made again and read into the rows. Target: at most 300 ms, and at most 1.5 times
    BM_SmartListThreeRegexpsPeer. */
void BM_SmartListThreeRegexps (benchmark::State& state)
{
    ThreeRegexpList fixture;
    if (fixture.list == nullptr)
    {
        state.SkipWithError ("no list");
        return;
    }

    for (auto _ : state)
        fixture.list->updateView();

    reportTracks (state, *fixture.list);
}

/** The same list's selection run by plain SQLite with Debian's sqlite3-pcre. */
void BM_SmartListThreeRegexpsPeer (benchmark::State& state)
{
    juce::String sql;
    {
        ThreeRegexpList fixture;
        if (fixture.list == nullptr)
        {
            state.SkipWithError ("no list");
            return;
        }
        sql = "SELECT id FROM Music" + fixture.list->buildSelection();
    }

    // The extension fails on a NULL subject (an empty genre): it is given the empty text.
    for (const auto* column : { "genre", "artist", "name" })
        sql = sql.replace ("(" + juce::String (column) + " REGEXP", "(coalesce(" + juce::String (column) + ", '') REGEXP");

    sqlite3* connection = bench_support::openWithPcre (smartFolder().file, state);
    if (connection == nullptr)
        return;

    int rows = 0;
    for (auto _ : state)
        rows = peerRows (connection, sql.toRawUTF8());
    state.counters["tracks"] = rows;
    if (rows == 0)
        state.SkipWithError ((juce::String (sqlite3_errmsg (connection)) + ": " + sql).toRawUTF8());
    sqlite3_close (connection);
}

/** 100 text rules ("contains", "starts with", "ends with", "does not contain" over names,
    artists, albums, genres, labels and comments), any to match: most tracks match none, so that
    every rule is evaluated on them; one rule matches a small share, so that the list is not
    empty. */
void setHundredTextRules (tracks_db::SmartPlaylistModel& list)
{
    const auto text = [] (const juce::String& t) { return lube::Value (std::in_place_type<lube::StringType>, t); };
    namespace ids = tracks::TrackPropertyIds;
    const lube::Id columns[] = { ids::name, ids::artist, ids::album, ids::genre, ids::label, ids::comments };
    const int operators[] = { 19, 19, 23, 24, 19 };
    list.rules.clear();
    for (int i = 0; i < 99; ++i)
        list.rules.push_back ({ columns[i % 6], operators[i % 5], text ("zq" + juce::String (i * 37 % 1000) + "x"), {} });
    list.rules.push_back ({ ids::artist, 24, text (" 42"), {} });
    list.matchAny = true;
}

/** A smart list of the 100 text rules on the 100,000-track collection, the view made again and
    read into the rows. Target: under 0.5 s. */
void BM_SmartListHundredTextRules (benchmark::State& state)
{
    ThreeRegexpList fixture;
    if (fixture.list == nullptr)
    {
        state.SkipWithError ("no list");
        return;
    }
    setHundredTextRules (*fixture.list);
    fixture.list->updateView();

    for (auto _ : state)
        fixture.list->updateView();

    reportTracks (state, *fixture.list);
}

/** The same 100 rules made again as the program shows them, away from the message thread:
    the message loop runs until the answer is in. longestBlockMs is the longest the message
    thread was held (the call itself, or one turn of the loop), the figure the input feels;
    messageThreadMs the same list made at once on the message thread. Target: under 50 ms. */
void BM_SmartListHundredTextRulesInBackground (benchmark::State& state)
{
    ThreeRegexpList fixture;
    if (fixture.list == nullptr)
    {
        state.SkipWithError ("no list");
        return;
    }
    setHundredTextRules (*fixture.list);

    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };
    const auto atOnce = now();
    fixture.list->updateView();
    const auto messageThreadMs = now() - atOnce;

    double longest = 0.0;
    for (auto _ : state)
    {
        auto start = now();
        fixture.list->rebuildView();
        longest = std::max (longest, now() - start);
        while (fixture.list->isUpdating())
        {
            start = now();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            // One millisecond of the turn is its own wait for messages.
            longest = std::max (longest, now() - start - 1.0);
        }
    }
    state.counters["longestBlockMs"] = longest;
    state.counters["messageThreadMs"] = messageThreadMs;
    state.counters["tracks"] = fixture.list->getTracks() != nullptr ? fixture.list->getTracks()->getSize() : 0;
}

/** The eight smart lists a new collection is given, created one after another on a new
    100,000-track collection and filled (view made and read). Target: at most 3 s in all. */
void BM_DefaultSmartListsOnNewCollection (benchmark::State& state)
{
    static const char* const defaults[][2] = {
        { "Top 50 Best Rated", "ALL;ON;ON;ratingDesc;ON;50;LTR;" },
        { "115-135 BPM", "ALL;ON;ON;bpmAsc;OFF;25;LTR;bpm,15,115,135;" },
        { "Low Quality", "ANY;ON;OFF;titleAsc;OFF;25;LTR;quality,9,BG,UN;quality,9,PO,UN;" },
        { "Top 50 Most Played", "ALL;ON;ON;playCountDesc;ON;50;LTR;" },
        { "Recently Played", "ALL;ON;ON;lastPlayedDesc;ON;50;LTR;" },
        { "Recently Added", "ALL;ON;ON;importDateDesc;ON;50;LTR;" },
        { "No Artwork", "ALL;ON;OFF;titleAsc;OFF;25;LTR;artwork,28,\"\",\"\";" },
        { "Not Analyzed", "ANY;ON;OFF;titleAsc;OFF;25;LTR;analysisStatus,9,MI,MI;analysisStatus,9,CR,MI;" },
    };

    int filled = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto file = smartFolder().folder.getChildFile ("new " + juce::String (filled) + ".zindodb");
        generated_collection::writeCollectionFile (file, trackCount);
        auto collection = tracks_db::Collection::create (file);
        if (collection == nullptr)
        {
            state.SkipWithError ("no collection");
            return;
        }
        auto* database = &dynamic_cast<tracks_db::CollectionRepository&> (*collection->getRepository()).getDatabase();
        core::Ref<tracks_db::SmartPlaylistRootModel> root (new tracks_db::SmartPlaylistRootModel (database, "Smartlists", lube::Id (0x70000000)));
        core::Ref<tracks::TrackListRootNode> tree (
            new tracks::TrackListRootNode (collection->getRepository().get(), core::Ref<tracks::TrackListModel> (root.get())));
        std::vector<core::Ref<tracks_db::SmartPlaylistModel>> lists;
        state.ResumeTiming();

        for (const auto& entry : defaults)
        {
            core::Ref<tracks_db::SmartPlaylistModel> list (dynamic_cast<tracks_db::SmartPlaylistModel*> (root->createChild (entry[0], 0, nullptr).get()));
            if (list == nullptr || ! list->parseRules (juce::String (entry[1])) || ! list->store())
            {
                state.SkipWithError ("a default list was not made");
                return;
            }
            list->createRows (tree.get());
            lists.push_back (list);
        }

        state.PauseTiming();
        filled = 0;
        for (auto& list : lists)
            filled += list->getTracks() != nullptr ? list->getTracks()->getSize() : 0;
        lists.clear();
        tree = nullptr;
        root = nullptr;
        collection = nullptr;
        file.deleteFile();
        state.ResumeTiming();
    }
    state.counters["tracks"] = filled;
}

} // namespace

BENCHMARK (BM_SmartListUpdateView)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SmartListPeer)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SmartListThreeRegexps)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SmartListThreeRegexpsPeer)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SmartListHundredTextRules)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SmartListHundredTextRulesInBackground)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DefaultSmartListsOnNewCollection)->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (2));
