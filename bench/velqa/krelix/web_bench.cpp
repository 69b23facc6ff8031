// The tablet's web API, against peers run from the same program:
// - work tables on a 100,000-track collection (zindo-make-collection): each build at most 1.3 x
//   the same statements (from the statement log) run by the sqlite3 shell with `.timer on` on a
//   copy of the file: level 1 on genre, the level-2 table and its values, a search of two words,
//   a 5,000-track playlist sorted by name;
// - the longest wait of the message thread's SQL while a build runs: at most 150 ms;
// - the iTunes copy of a 20,000-track, 300-playlist library (without artwork): at most 1.0 x
//   peer_itunes_copy.py (plistlib and sqlite3, one transaction), and a peak resident growth of
//   at most 0.5 x the file's size; a 100,000-track library of 200 MB or more, the same way;
// - the artwork pass on 2,000 MP3s with 500 x 500 JPEG covers: thumbnails per second at least
//   those of `ffmpeg -i x.mp3 -an -vf scale=100:100 x.png` run over the same files in one loop.
// Every figure is printed as a counter; the peers' figures beside ours. The work tables take the
// best of five builds and of five peer runs, and the longest wait of the five.

#include "BenchSmoke.h"
#include "ProcessMemory.h"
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
#include "velqa/krelix/web/ITunesParser.h"
#include "velqa/krelix/web/VelqaHttpServer.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <iostream>
#include <thread>

namespace
{

juce::String runForOutput (const juce::StringArray& command, int timeoutMs = 3'600'000)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return {};
    const auto out = process.readAllProcessOutput();
    process.waitForProcessToFinish (timeoutMs);
    return out;
}

double seconds (double startMs) { return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0; }

/** The SQL text with its "?" replaced by the values in order, as quoted literals: every
    statement of a build binds the same values from the first (a build read in parts binds them
    once a part). */
juce::String withValues (const juce::String& sql, const juce::StringArray& values)
{
    int next = 0;
    juce::String out;
    for (auto c : sql)
    {
        if (c == '?' && next < values.size())
            out << "'" << values[next++].replace ("'", "''") << "'";
        else
            out << juce::String::charToString (c);
    }
    return out;
}

//==============================================================================
struct CollectionFixture
{
    explicit CollectionFixture (int tracks)
    {
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        runForOutput ({ ZINDO_MAKE_COLLECTION_TOOL, file.getFullPathName(), juce::String (tracks) });
        {
            // One track in twenty: 5,000 of 100,000, in a playlist.
            tracks_db::CollectionDatabase database (file);
            bool firstRun = false;
            database.openCollection (firstRun);
            database.exec ("INSERT INTO Playlists (id, name) VALUES (1, 'Every twentieth')");
            database.exec ("INSERT INTO PlaylistsTracks (trackID, playlistID, trackNo) SELECT id, 1, id / 20 FROM Music "
                           "WHERE id % 20 = 0");
        }
        // The peer's copy: the collection is opened with exclusive locking.
        file.copyFileTo (peerFile);
        collection = tracks_db::Collection::create (file);
        server.setCollection (collection);
        server.openCollection();
    }

    ~CollectionFixture()
    {
        server.setCollection (nullptr);
        server.openCollection();
        collection = nullptr;
    }

    /** Builds the request's table; answers the seconds it took and leaves the statements run.
        The statement log is started before: starting it hooks every open connection, and
        waits meanwhile for any of them in the middle of a step (the collection's full check at
        opening has one of its own), holding the log's lock that every statement logged takes. */
    double build (juce::StringArray& statements)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        server.buildWorkTable();
        const auto taken = seconds (start);
        sqlite_wrapper::StatementLog::stop();
        statements = sqlite_wrapper::StatementLog::statementsOn (file);
        return taken;
    }

    /** The same statements by the sqlite3 shell on the copy: the sum of its "Run Time: real". */
    double peer (const juce::StringArray& statements, const juce::StringArray& values)
    {
        juce::String script (".timer off\n");
        for (int n = 1; n <= 10; ++n)
            script << "DROP TABLE IF EXISTS KRELIXTable" << n << ";\n";
        script << ".timer on\n";
        for (const auto& text : statements)
            if (! text.startsWith ("-- "))
                script << withValues (text, values) << ";\n";
        const auto scriptFile = scratch.file ("peer.sql");
        scriptFile.replaceWithText (script);
        const auto out = runForOutput ({ "sh", "-c", "sqlite3 '" + peerFile.getFullPathName() + "' < '" + scriptFile.getFullPathName() + "'" });
        double total = 0;
        for (const auto& line : juce::StringArray::fromLines (out))
            if (line.startsWith ("Run Time: real "))
                total += line.fromFirstOccurrenceOf ("real ", false, false).getDoubleValue();
        return total;
    }

    bench_support::ScratchFolder scratch { "krelix-web-bench" };
    juce::File file = scratch.file ("main.zindodb");
    juce::File peerFile = scratch.file ("peer.zindodb");
    core::Ref<tracks_db::Collection> collection;
    velqa::VelqaHttpServer server;
};

// Made at its first use and deleted in main: as a static it was deleted at exit, after JUCE's
// own statics, and stopping the collection's update thread then crashed the process.
CollectionFixture* sharedFixture = nullptr;

CollectionFixture& collectionFixture()
{
    if (sharedFixture == nullptr)
        sharedFixture = new CollectionFixture ((int) bench_support::argument (100'000, 2'000));
    return *sharedFixture;
}

enum Case
{
    genreLevel1,
    level2,
    twoWordSearch,
    sortedPlaylist
};

void workTables (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto& f = collectionFixture();
    const auto which = static_cast<Case> (state.range (0));
    auto& r = f.server.getRequest();
    juce::StringArray values;

    const auto ask = [&]
    {
        r = {};
        r.listType = which == sortedPlaylist ? "collection_playlist_tracks" : "collection";
        r.c1 = "genre";
        r.c2 = "artist";
        switch (which)
        {
            case genreLevel1: r.level = 1; break;
            case level2: r.level = 2; r.valueLevel2 = "Techno"; values = { "Techno" }; break;
            case twoWordSearch:
                r.searchGiven = true;
                r.searchWords = { "artist 99", "album 1" };
                values.clear();
                for (const auto* word : { "artist 99", "album 1" })
                    for (int c = 0; c < 6; ++c)
                        values.add ("%" + juce::String (word) + "%");
                break;
            case sortedPlaylist:
                r.playlistName = "Every twentieth";
                r.sortGiven = true;
                r.sortColumn = "name";
                values = { "Every twentieth" };
                break;
        }
    };

    // The best of five builds and of five runs of the peer, on a machine that others share;
    // the longest wait of all five builds.
    const int runs = bench_support::isSmokeRun() ? 1 : 5;
    double ours = 0, theirs = 0, stall = 0;
    int total = 0, statementCount = 0;
    for (auto _ : state)
    {
        ours = theirs = 1.0e9;
        stall = 0;
        for (int run = 0; run < runs; ++run)
        {
            ask();
            sqlite_wrapper::StatementLog::start();
            // The message thread's reads meanwhile: the longest wait of one.
            std::atomic<bool> building { true };
            double longest = 0;
            std::thread reader ([&]
            {
                sqlite_wrapper::Statement read (*f.server.getCollectionDatabase(), "SELECT name FROM Music WHERE id = 7");
                while (building)
                {
                    const auto start = juce::Time::getMillisecondCounterHiRes();
                    // A read of the message thread, to its end: a statement left in the middle of
                    // its rows would hold the build's DROP TABLE (SQLITE_LOCKED) until it is reset.
                    if (f.server.getCollectionDatabase()->prepare (read))
                    {
                        read.step();
                        read.reset();
                    }
                    longest = std::max (longest, juce::Time::getMillisecondCounterHiRes() - start);
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }
            });
            juce::StringArray statements;
            ours = std::min (ours, f.build (statements));
            building = false;
            reader.join();
            stall = std::max (stall, longest);
            total = f.server.getTotal();
            statementCount = statements.size();
            state.PauseTiming();
            theirs = std::min (theirs, f.peer (statements, values));
            state.ResumeTiming();
        }
    }
    state.counters["ours_s"] = ours;
    state.counters["sqlite3_s"] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["longest_message_thread_wait_ms"] = stall;
    state.counters["rows"] = total;
    state.counters["statements"] = statementCount;
}
BENCHMARK (workTables)->ArgName ("case")->DenseRange (genreLevel1, sortedPlaylist)->Iterations (1)->Unit (benchmark::kMillisecond);

//==============================================================================
juce::File makeLibrary (const bench_support::ScratchFolder& scratch, const juce::StringArray& arguments)
{
    const auto file = scratch.file ("library.xml");
    juce::StringArray command { "python3", ZINDO_ITUNES_LIBRARY_SCRIPT, file.getFullPathName() };
    command.addArray (arguments);
    runForOutput (command);
    return file;
}

struct CopyRun
{
    double seconds = 0;
    std::int64_t peakGrowthKb = 0;
    int rows = 0;
};

/** A full parse until the copy is ready (the artwork pass then runs over files that are not
    there, and is not timed). */
CopyRun copyLibrary (const bench_support::ScratchFolder& scratch, const juce::File& library)
{
    velqa::VelqaHttpServer server;
    const auto copy = scratch.file ("iTunesKRELIX.db");
    sqlite_wrapper::Database database (copy);
    velqa::ITunesParser parser;
    parser.setLibraryFile (library.getFullPathName());
    parser.setDatabaseFile (copy.getFullPathName());
    parser.setDatabase (&database);
    parser.setServer (&server);

    bench_support::resetPeak();
    const auto before = bench_support::statusKb ("VmRSS:");
    const auto start = juce::Time::getMillisecondCounterHiRes();
    parser.startThread();
    while (! server.isItunesReady() && ! server.isItunesEmpty())
        juce::Thread::sleep (1);
    CopyRun run;
    run.seconds = seconds (start);
    run.peakGrowthKb = bench_support::statusKb ("VmHWM:") - before;
    parser.stopThread (60000);
    sqlite_wrapper::Statement count (database, "SELECT COUNT(*) FROM Music");
    if (database.prepare (count) && count.step())
        run.rows = count.getInt();
    return run;
}

void itunesCopy (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    bench_support::ScratchFolder scratch ("krelix-itunes-bench");
    const bool huge = state.range (0) == 1;
    const auto tracks = huge ? bench_support::argument (100'000, 200) : bench_support::argument (20'000, 200);
    const auto library = makeLibrary (scratch, { "large", juce::String (tracks), juce::String (huge ? 600 : 300),
                                                 juce::String (huge ? 1400 : 0) });
    CopyRun ours;
    double theirs = 0;
    for (auto _ : state)
    {
        ours = copyLibrary (scratch, library);
        state.PauseTiming();
        scratch.file ("peer.db").deleteFile();
        theirs = runForOutput ({ "python3", ZINDO_ITUNES_PEER_SCRIPT, library.getFullPathName(),
                                 scratch.file ("peer.db").getFullPathName() }).trim().getDoubleValue();
        state.ResumeTiming();
    }
    const auto fileKb = (double) library.getSize() / 1024.0;
    state.counters["file_MB"] = fileKb / 1024.0;
    state.counters["ours_s"] = ours.seconds;
    state.counters["python_s"] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours.seconds / theirs : 0;
    state.counters["peak_growth_per_file_size"] = (double) ours.peakGrowthKb / fileKb;
    state.counters["rows"] = ours.rows;
}
BENCHMARK (itunesCopy)->ArgName ("large")->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);

//==============================================================================
void artworkPass (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    bench_support::ScratchFolder scratch ("krelix-artwork-bench");
    const auto count = (int) bench_support::argument (2'000, 4);
    const auto cover = scratch.file ("cover.mp3");
    runForOutput ({ "ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=1", "-f", "lavfi", "-i",
                    "color=c=red:s=500x500:d=1", "-frames:v", "1", "-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame",
                    "-c:v", "mjpeg", "-disposition:v", "attached_pic", cover.getFullPathName() });
    const auto files = scratch.file ("mp3");
    files.createDirectory();
    juce::StringArray arguments { "covers" };
    for (int i = 0; i < count; ++i)
    {
        const auto link = files.getChildFile (juce::String (i) + ".mp3");
        cover.createSymbolicLink (link, true);
        arguments.add (link.getFullPathName());
    }
    const auto library = makeLibrary (scratch, arguments);

    double ours = 0, theirs = 0;
    for (auto _ : state)
    {
        velqa::VelqaHttpServer server;
        const auto copy = scratch.file ("iTunesKRELIX.db");
        sqlite_wrapper::Database database (copy);
        velqa::ITunesParser parser;
        parser.setLibraryFile (library.getFullPathName());
        parser.setDatabaseFile (copy.getFullPathName());
        parser.setDatabase (&database);
        parser.setServer (&server);
        parser.startThread();
        while (! server.isItunesReady())
            juce::Thread::sleep (1);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        parser.waitForThreadToExit (-1);
        ours = count / seconds (start);

        state.PauseTiming();
        const auto out = scratch.file ("png");
        out.createDirectory();
        const auto begun = juce::Time::getMillisecondCounterHiRes();
        runForOutput ({ "sh", "-c", "for f in '" + files.getFullPathName() + "'/*.mp3; do ffmpeg -nostdin -v error -y -i \"$f\" "
                                    "-an -vf scale=100:100 '" + out.getFullPathName() + "'/$(basename \"$f\").png; done" });
        theirs = count / seconds (begun);
        state.ResumeTiming();
    }
    state.counters["ours_per_s"] = ours;
    state.counters["ffmpeg_per_s"] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK (artworkPass)->Iterations (1)->Unit (benchmark::kMillisecond);

} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    delete sharedFixture;
    sharedFixture = nullptr;
    benchmark::Shutdown();
    return 0;
}
