// The tablet's web API over 127.0.0.1 on a 100,000-track collection whose tracks carry 12 KB
// covers (zindo-make-collection --artwork), the accept pacing at 0 ms; each request timed from
// its first byte sent to its answer's last byte received:
// - a tracks page of 30 rows without artwork: p50 at most 10 ms, p99 at most 25 ms;
// - a tracks page of 30 rows with thumbnails: p50 at most 40 ms;
// - the artwork answer for those 30 slots: p50 at most 10 ms;
// - marking 30 rows of the 100,000-row work table by ROWID: at least 10 x faster than by id;
// - the SQL of a page (its SELECT ... LIMIT ... OFFSET and its UPDATE statements, from the
//   statement log): at most 1.5 x the sqlite3 shell running the same texts with `.timer on`
//   on a copy of the file.
// Every figure is printed as a counter, the peers' beside ours.

#include "AfterBenchmarks.h"
#include "BenchSmoke.h"
#include "ScratchFolder.h"

#include "lube/IdRegistry.h"
#include "sqlite_wrapper/Database.h"
#include "sqlite_wrapper/Statement.h"
#include "sqlite_wrapper/StatementLog.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"
#include "velqa/krelix/web/VelqaHttpServer.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
juce::String runForOutput (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return {};
    const auto out = process.readAllProcessOutput();
    process.waitForProcessToFinish (3'600'000);
    return out;
}

double percentile (std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort (values.begin(), values.end());
    return values[(std::size_t) std::min<double> ((double) values.size() - 1, p * (double) (values.size() - 1) + 0.5)];
}

struct Fixture
{
    Fixture()
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        tracks = (int) bench_support::argument (100'000, 2'000);
        runForOutput ({ ZINDO_MAKE_COLLECTION_TOOL, "--artwork", file.getFullPathName(), juce::String (tracks) });
        {
            // Every other track without its cover, in a playlist of its own.
            tracks_db::CollectionDatabase database (file);
            bool firstRun = false;
            database.openCollection (firstRun);
            database.exec ("UPDATE Music SET artwork = NULL WHERE id % 2 = 0");
            database.exec ("INSERT INTO Playlists (id, name) VALUES (1, 'No covers')");
            database.exec ("INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) SELECT id, 1, id / 2 FROM Music WHERE id % 2 = 0");
        }
        file.copyFileTo (peerFile);

        collection = tracks_db::Collection::create (file);
        server.setCollection (collection);
        server.openCollection();
        server.setPort (port());
        server.setBindAddress ("127.0.0.1");
        server.setAllowedPeer ("127.0.0.1");
        server.setAcceptPacingMs (0);
        server.start();
    }

    ~Fixture()
    {
        server.stop();
        server.setCollection (nullptr);
        server.openCollection();
        collection = nullptr;
    }

    static int port()
    {
        juce::StreamingSocket probe;
        return probe.createListener (0, "127.0.0.1") ? probe.getBoundPort() : 0;
    }

    /** Posts the document; the milliseconds from the first byte sent to the last one read. */
    double post (const juce::String& document, juce::String* answer = nullptr)
    {
        const auto body = juce::URL::addEscapeChars (document, true);
        const auto text = "POST / HTTP/1.1\r\nHost: tablet\r\nContent-Type: text/xml\r\nContent-Length: " + juce::String (body.length())
                          + "\r\n\r\n" + body;
        juce::StreamingSocket socket;
        if (! socket.connect ("127.0.0.1", server.getPort(), 2000))
            return 1.0e9;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        socket.write (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
        juce::MemoryBlock reply;
        char buffer[65536];
        for (;;)
        {
            if (socket.waitUntilReady (true, 5000) != 1)
                break;
            const int read = socket.read (buffer, sizeof (buffer), false);
            if (read <= 0)
                break;
            reply.append (buffer, (std::size_t) read);
        }
        const auto taken = juce::Time::getMillisecondCounterHiRes() - start;
        if (answer != nullptr)
            *answer = reply.toString();
        return taken;
    }

    juce::String page (int offset)
    {
        return "<KRELIX_Collection><Request_ID>1</Request_ID><Query_type>offset</Query_type><File_Size>30</File_Size>"
               "<Offset type='tracks'>" + juce::String (offset) + "</Offset></KRELIX_Collection>";
    }

    // The framework stays up until the server and the collection have gone: the fixture lives
    // to the process's end, past every benchmark's own initialiser, and ending them without it
    // crashed now and then as the process ended.
    juce::ScopedJuceInitialiser_GUI gui;
    bench_support::ScratchFolder scratch { "krelix-web-api-bench" };
    juce::File file = scratch.file ("main.zindodb");
    juce::File peerFile = scratch.file ("peer.zindodb");
    int tracks = 0;
    core::Ref<tracks_db::Collection> collection;
    velqa::VelqaHttpServer server;
};

Fixture& fixture()
{
    // Ended once the benchmarks have run, while the framework is up (bench_support::afterBenchmarks).
    static std::unique_ptr<Fixture> f;
    if (f == nullptr)
    {
        f = std::make_unique<Fixture>();
        bench_support::afterBenchmarks().push_back ([] { f.reset(); });
    }
    return *f;
}

void list (Fixture& f, const char* inner)
{
    f.post (juce::String ("<KRELIX_Collection><Query_type>full</Query_type>") + inner + "</KRELIX_Collection>");
}

/** 0: pages without artwork; 1: pages with thumbnails; 2: the artwork answers of those pages. */
void pages (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto& f = fixture();
    const int which = (int) state.range (0);
    if (which == 0)
        list (f, "<Tab>collection_playlist_tracks</Tab><Playlist>No covers</Playlist>");
    else
        list (f, "<Tab>collection</Tab><Search></Search><Sort order='asc'>id</Sort>");

    const int samples = (int) bench_support::argument (300, 5);
    std::vector<double> times;
    int rows = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < samples; ++i)
        {
            // Fresh rows each time: odd rows carry a cover, so a page of 30 has 15 thumbnails; the
            // pages of the playlist have none.
            const int offset = 15 + 30 * i;
            juce::String answer;
            const double taken = f.post (f.page (offset), &answer);
            if (which == 2)
            {
                juce::String slots;
                slots << "<Artwork_Slot>" << (offset - 15) << "</Artwork_Slot><Artwork_Slot>" << (offset + 14) << "</Artwork_Slot>";
                times.push_back (f.post ("<KRELIX_Collection><Query_type>artwork</Query_type>" + slots + "</KRELIX_Collection>", &answer));
                rows += answer.contains ("<data>") ? 1 : 0;
            }
            else
            {
                times.push_back (taken);
                rows += answer.contains ("<slot>") ? 1 : 0;
            }
        }
    }
    state.counters["p50_ms"] = percentile (times, 0.5);
    state.counters["p99_ms"] = percentile (times, 0.99);
    state.counters["answers_with_rows"] = rows;
    state.counters["samples"] = (double) times.size();
}
BENCHMARK (pages)->ArgName ("kind")->DenseRange (0, 2)->Iterations (1)->Unit (benchmark::kMillisecond);

/** 30 marks in one transaction on the work table of the whole collection. */
void marking (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto& f = fixture();
    list (f, "<Tab>collection</Tab><Search></Search>");
    auto& database = *f.server.getCollectionDatabase();
    const auto table = f.server.getCurrentTableName();

    const auto mark = [&] (const char* column, int first)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        database.exec ("BEGIN;");
        for (int i = 0; i < 30; ++i)
            database.exec ("UPDATE " + table + " SET sent=1 WHERE " + column + "=" + juce::String (first + i));
        database.exec ("COMMIT;");
        return juce::Time::getMillisecondCounterHiRes() - start;
    };

    double byRowId = 1.0e9, byId = 1.0e9;
    for (auto _ : state)
        for (int run = 0; run < 5; ++run)
        {
            byRowId = std::min (byRowId, mark ("ROWID", 1000 + run * 100));
            byId = std::min (byId, mark ("id", 1000 + run * 100));
        }
    state.counters["rowid_ms"] = byRowId;
    state.counters["id_ms"] = byId;
    state.counters["speed_up"] = byRowId > 0 ? byId / byRowId : 0;
}
BENCHMARK (marking)->Iterations (1)->Unit (benchmark::kMillisecond);

/** The statements of one page read, ours through the wrapper against the sqlite3 shell. */
void pageSql (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto& f = fixture();
    sqlite_wrapper::StatementLog::start();
    list (f, "<Tab>collection_playlist_tracks</Tab><Playlist>No covers</Playlist>");
    const auto build = sqlite_wrapper::StatementLog::statementsOn (f.file);
    sqlite_wrapper::StatementLog::stop();
    sqlite_wrapper::StatementLog::start();
    f.post (f.page (45));
    const auto pageStatements = sqlite_wrapper::StatementLog::statementsOn (f.file);
    sqlite_wrapper::StatementLog::stop();

    juce::StringArray read;
    for (const auto& text : pageStatements)
        if (text.startsWith ("SELECT id,name") || text.startsWith ("UPDATE ") || text == "BEGIN;" || text == "COMMIT;")
            read.add (text);

    // The peer's copy gets the same work table first, untimed.
    juce::String build_script;
    for (const auto& text : build)
        if (! text.startsWith ("-- "))
            build_script << text.replace ("?", "'No covers'") << ";\n";
    const auto scriptFile = f.scratch.file ("page.sql");
    const auto shell = [&] (const juce::String& script)
    {
        scriptFile.replaceWithText (script);
        return runForOutput ({ "sh", "-c", "sqlite3 '" + f.peerFile.getFullPathName() + "' < '" + scriptFile.getFullPathName() + "'" });
    };
    shell (build_script);

    // The page's statements read the same rows and write the same marks each time they run, so
    // both sides run them 100 times over: the shell's timer counts whole milliseconds.
    constexpr int repeats = 100;
    juce::String line;
    for (int i = 0; i < repeats; ++i)
        line << read.joinIntoString ("; ") << "; ";

    double ours = 1.0e9, theirs = 1.0e9;
    auto& database = *f.server.getCollectionDatabase();
    for (auto _ : state)
        for (int run = 0; run < 5; ++run)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            for (int i = 0; i < repeats; ++i)
                for (const auto& text : read)
                {
                    sqlite_wrapper::Statement statement (database, text);
                    if (! database.prepare (statement))
                        continue;
                    while (statement.step() && statement.hasRow())
                        for (int c = 0; c < 11; ++c)
                        {
                            int length = 0;
                            statement.readUtf8 (length);
                        }
                }
            ours = std::min (ours, (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0 / repeats);

            const auto out = shell (".timer on\n" + line + "\n");
            double total = 0;
            for (const auto& l : juce::StringArray::fromLines (out))
                if (l.startsWith ("Run Time: real "))
                    total += l.fromFirstOccurrenceOf ("real ", false, false).getDoubleValue();
            if (total > 0)
                theirs = std::min (theirs, total / repeats);
        }
    state.counters["ours_s"] = ours;
    state.counters["sqlite3_s"] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["statements"] = read.size();
}
BENCHMARK (pageSql)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace
