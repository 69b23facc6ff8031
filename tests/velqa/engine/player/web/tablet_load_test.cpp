// The tablet's web server under bounded load, with its real accept pacing (one connection per
// 500 ms): wrk paging for 20 s, and a flood of connections from another address than the
// tablet's. The flood runs in a network namespace the test's wrapper makes, where 127.0.0.2 is
// the tablet and 127.0.0.3 the other host, and the server listens on every address there.

#include "support/FakeKrelix.h"
#include "support/JuceShutdownAtEnd.h"
#include "support/MessageLoop.h"
#include "velqa/engine/player/ui/WebCollection.h"

#include "lube/IdRegistry.h"
#include "sqlite_wrapper/Database.h"
#include "sqlite_wrapper/Statement.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace
{
int freePort (const char* address)
{
    juce::StreamingSocket probe;
    return probe.createListener (0, address) ? probe.getBoundPort() : 0;
}

juce::String run (const juce::StringArray& command, int timeoutMs = 60000)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return "<not started>";
    auto out = process.readAllProcessOutput();
    process.waitForProcessToFinish (timeoutMs);
    return out;
}

/** A field of /proc/self/status ("Threads:", "VmRSS:"), as a number. */
long long status (const char* field)
{
    std::ifstream in ("/proc/self/status");
    std::string line;
    while (std::getline (in, line))
        if (line.rfind (field, 0) == 0)
            return std::atoll (line.c_str() + std::strlen (field));
    return -1;
}

juce::String percentEncoded (const juce::String& document) { return juce::URL::addEscapeChars (document, true); }

struct TabletLoad : ::testing::Test
{
    void start (const char* tabletAddress, const char* bindAddress)
    {
        juce::MessageManager::getInstance();
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        module = krelix::Module::getInstance();

        folder.createDirectory();
        const auto file = folder.getChildFile ("main.zindodb");
        {
            tracks_db::CollectionDatabase database (file);
            bool firstRun = false;
            ASSERT_TRUE (database.openCollection (firstRun));
            ASSERT_TRUE (database.exec ("INSERT INTO Music (name, artist, fullpath, bpm, duration) WITH RECURSIVE n(x) AS (SELECT 1 UNION "
                                        "ALL SELECT x + 1 FROM n LIMIT 5000) SELECT 'Track ' || x, 'Artist ' || (x % 9), '/music/' || x "
                                        "|| '.mp3', 120, 180 FROM n"));
        }
        collection = tracks_db::Collection::create (file);
        ASSERT_NE (collection, nullptr);
        programCollection.setValue (collection);

        port = freePort (bindAddress);
        web = std::make_unique<velqa::WebCollection>();
        web->setServerPort (port);
        web->setServerBindAddress (bindAddress);
        web->setDataFolder (folder);
        web->setItunesLibraryFile (folder.getChildFile ("none.xml").getFullPathName());
        ASSERT_TRUE (web->collectionInput.connectTo (programCollection, true));
        tablet = std::make_unique<zindo::test::TabletSession> (*module, false, tabletAddress);
        ASSERT_NE (web->getServer(), nullptr);
        ASSERT_TRUE (web->getServer()->isRunning());
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return web->getServer()->isCollectionUsable(); }, 5000));
    }

    void TearDown() override
    {
        tablet.reset();
        web.reset();
        programCollection.setValue (nullptr);
        collection = nullptr;
        if (module != nullptr)
            krelix::Module::resetInstanceForTesting();
        folder.deleteRecursively();
    }

    int workTables()
    {
        auto& database = collection->getCollectionRepository()->getDatabase();
        sqlite_wrapper::Statement count (database, "SELECT COUNT(*) FROM sqlite_temp_master WHERE name LIKE 'KRELIXTable%'");
        return database.prepare (count) && count.step() && count.hasRow() ? count.getInt() : -1;
    }

    juce::File folder = juce::File::createTempFile ("tablet-load");
    core::Ref<tracks_db::Collection> collection;
    pipes::RefConnectionPort<core::Ref<tracks_db::Collection>> programCollection;
    krelix::Module* module = nullptr;
    int port = 0;
    std::unique_ptr<velqa::WebCollection> web;
    std::unique_ptr<zindo::test::TabletSession> tablet;
};

TEST_F (TabletLoad, WrkPagingIsPacedAndLeavesNothingBehind)
{
    if (! juce::File ("/usr/bin/wrk").existsAsFile())
        GTEST_SKIP() << "wrk is not installed";
    start ("127.0.0.1", "127.0.0.1");

    // The list the pages come from, built with curl first.
    const auto list = run ({ "curl", "-s", "-m", "10", "--data-binary",
                             percentEncoded ("<KRELIX_Collection><Query_type>full</Query_type><Tab>collection</Tab><Search></Search>"
                                             "</KRELIX_Collection>"),
                             "http://127.0.0.1:" + juce::String (port) + "/" });
    ASSERT_TRUE (list.contains ("<total>5000</total>")) << list;

    const auto script = folder.getChildFile ("page.lua");
    script.replaceWithText ("wrk.method = \"POST\"\n"
                            "wrk.body = \"" + percentEncoded ("<KRELIX_Collection><Request_ID>1</Request_ID><Query_type>offset</Query_type>"
                                                               "<File_Size>30</File_Size><Offset type='tracks'>0</Offset></KRELIX_Collection>")
                            + "\"\n"
                              "local threads = {}\n"
                              "function setup (thread) table.insert (threads, thread) end\n"
                              "function init (args) answers = 0; others = 0 end\n"
                              "function response (status, headers, body)\n"
                              "  answers = answers + 1\n"
                              "  if status ~= 202 then others = others + 1 end\n"
                              "  if answers >= 100 then wrk.thread:stop() end\n"
                              "end\n"
                              "function done (summary, latency, requests)\n"
                              "  local o = 0\n"
                              "  for _, t in ipairs (threads) do o = o + t:get (\"others\") end\n"
                              "  local e = summary.errors\n"
                              "  io.write (string.format (\"ZINDO others=%d requests=%d duration_us=%d socket_errors=%d\\n\", o, summary.requests,\n"
                              "    summary.duration, e.connect + e.read + e.write + e.timeout))\n"
                              "end\n");

    const auto threadsBefore = status ("Threads:");
    const auto residentBefore = status ("VmRSS:");
    const auto out = run ({ "wrk", "-t1", "-c2", "-d20s", "--timeout", "5s", "-s", script.getFullPathName(),
                            "http://127.0.0.1:" + juce::String (port) + "/" });
    const auto line = out.fromFirstOccurrenceOf ("ZINDO ", false, false).upToFirstOccurrenceOf ("\n", false, false);
    ASSERT_TRUE (line.isNotEmpty()) << out;
    const auto value = [&] (const char* name)
    { return line.fromFirstOccurrenceOf (juce::String (name) + "=", false, false).upToFirstOccurrenceOf (" ", false, false).getLargeIntValue(); };

    const auto requests = value ("requests");
    const double rate = (double) requests / ((double) value ("duration_us") / 1.0e6);
    std::cout << "[ figure ] wrk: " << line << ", " << juce::String (rate, 2) << " requests per second\n";
    EXPECT_GT (requests, 0);
    EXPECT_EQ (value ("others"), 0) << out;
    EXPECT_EQ (value ("socket_errors"), 0) << out;
    EXPECT_GE (rate, 1.8) << out;
    EXPECT_LE (rate, 2.1) << out;

    // Within 3 s the jobs are gone, little memory stays, and one work table is left.
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return status ("Threads:") <= threadsBefore; }, 3000))
        << status ("Threads:") << " threads, " << threadsBefore << " before";
    const auto grownKb = status ("VmRSS:") - residentBefore;
    std::cout << "[ figure ] resident growth: " << grownKb << " kB\n";
    EXPECT_LT (grownKb, 10 * 1024);
    EXPECT_EQ (workTables(), 1);
}

/** Posts a request document from loopback and answers everything read until the server closes. */
juce::String post (int port, const juce::String& document)
{
    juce::StreamingSocket client;
    if (! client.connect ("127.0.0.1", port, 5000))
        return "<no connection>";
    const auto body = percentEncoded (document);
    const auto request = "POST / HTTP/1.1\r\nHost: tablet\r\nContent-Length: " + juce::String (body.getNumBytesAsUTF8()) + "\r\n\r\n" + body;
    client.write (request.toRawUTF8(), (int) request.getNumBytesAsUTF8());
    juce::MemoryBlock reply;
    char buffer[4096];
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (client.waitUntilReady (true, 50) != 1)
            continue;
        const int read = client.read (buffer, sizeof (buffer), false);
        if (read <= 0)
            break;
        reply.append (buffer, static_cast<size_t> (read));
    }
    return reply.toString();
}

TEST_F (TabletLoad, RequestsFromSeveralThreadsWhileTheMessageThreadWritesTheCollection)
{
    start ("127.0.0.1", "127.0.0.1");

    // Three tablet requests at a time (lists, searches and pages, each building or reading the
    // work table on the collection's connection) while the message thread writes the play
    // counts through the same connection, a transaction per round.
    constexpr int clients = 3, requestsEach = 3;
    std::atomic<int> finished { 0 };
    std::vector<juce::StringArray> answers (clients);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back ([&, c]
        {
            for (int r = 0; r < requestsEach; ++r)
            {
                const auto search = (c + r) % 2 == 0 ? juce::String() : juce::String ("1234");
                answers[(size_t) c].add (post (port, "<KRELIX_Collection><Query_type>full</Query_type><Tab>collection</Tab><Search>" + search
                                                         + "</Search></KRELIX_Collection>"));
            }
            ++finished;
        });

    auto& database = collection->getCollectionRepository()->getDatabase();
    int rounds = 0;
    while (finished.load() < clients)
    {
        ++rounds;
        ASSERT_TRUE (database.beginOwnTransaction (false, nullptr));
        sqlite_wrapper::Statement update (database, "UPDATE Music SET counter = ? WHERE id <= 50");
        ASSERT_TRUE (database.prepare (update));
        update.bindInt (rounds);
        EXPECT_TRUE (update.step());
        EXPECT_TRUE (database.commitTransaction());
        zindo::test::runMessageLoopFor (20);
    }
    for (auto& thread : threads)
        thread.join();

    // Each answer is its own request's: every list its 5000 tracks, every search one same total.
    juce::StringArray searchTotals;
    for (int c = 0; c < clients; ++c)
        for (int r = 0; r < answers[(size_t) c].size(); ++r)
        {
            const auto& answer = answers[(size_t) c][r];
            EXPECT_TRUE (answer.startsWith ("HTTP/1.1 202")) << answer.substring (0, 200);
            const auto total = answer.fromFirstOccurrenceOf ("<total>", false, false).upToFirstOccurrenceOf ("</total>", false, false);
            if ((c + r) % 2 == 0)
                EXPECT_EQ (total, "5000") << answer.substring (0, 400);
            else
                searchTotals.addIfNotAlreadyThere (total);
        }
    ASSERT_EQ (searchTotals.size(), 1) << searchTotals.joinIntoString (", ");
    EXPECT_GT (searchTotals[0].getIntValue(), 0);
    EXPECT_LT (searchTotals[0].getIntValue(), 5000);
    EXPECT_GT (rounds, 1);
    EXPECT_EQ (database.getTransactionDepth(), 0);
    sqlite_wrapper::Statement counters (database, "SELECT COUNT(*) FROM Music WHERE counter = ?");
    ASSERT_TRUE (database.prepare (counters));
    counters.bindInt (rounds);
    ASSERT_TRUE (counters.step() && counters.hasRow());
    EXPECT_EQ (counters.getInt(), 50) << "every round's writes are committed";
    EXPECT_EQ (workTables(), 1);
}

TEST_F (TabletLoad, AFloodFromAnotherHostDoesNotDelayTheTablet)
{
    if (std::getenv ("ZINDO_IN_NAMESPACE") == nullptr)
        GTEST_SKIP() << "runs in a network namespace of its own (the test velqa_tablet_flood)";
    start ("127.0.0.2", "");

    // The other host opens 200 connections within 10 s while the tablet pages; the tablet
    // prints the time of each of its requests.
    const auto flood = folder.getChildFile ("flood.py");
    flood.replaceWithText (R"(import socket, sys, threading, time, urllib.parse
port = int(sys.argv[1])
body = urllib.parse.quote("<KRELIX_Collection><Query_type>offset</Query_type><File_Size>10</File_Size><Offset type='tracks'>0</Offset></KRELIX_Collection>").encode()
request = b"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: %d\r\n\r\n%s" % (len(body), body)
refused = []
def flood():
    for i in range(200):
        s = socket.socket()
        s.bind(("127.0.0.3", 0))
        s.settimeout(2)
        try:
            s.connect(("127.0.0.3", port))
            s.sendall(request)
            refused.append(s.recv(100) == b"")
        except OSError:
            refused.append(True)
        s.close()
        time.sleep(0.04)
worker = threading.Thread(target=flood)
worker.start()
times = []
for i in range(12):
    s = socket.socket()
    s.bind(("127.0.0.2", 0))
    s.settimeout(5)
    start = time.monotonic()
    s.connect(("127.0.0.2", port))
    s.sendall(request)
    answer = b""
    while True:
        chunk = s.recv(65536)
        if not chunk:
            break
        answer += chunk
    times.append(time.monotonic() - start)
    s.close()
    if not answer.startswith(b"HTTP/1.1 202"):
        print("tablet answer", answer[:40])
worker.join()
print("refused %d of %d" % (sum(refused), len(refused)))
print("longest %.3f" % max(times))
)");
    const auto out = run ({ "python3", flood.getFullPathName(), juce::String (port) }, 120000);
    std::cout << "[ figure ] " << out.replace ("\n", "; ") << "\n";
    EXPECT_FALSE (out.contains ("tablet answer")) << out;
    EXPECT_TRUE (out.contains ("refused 200 of 200")) << out;
    // One turn of the accept pacing (500 ms) at most beyond the tablet's own, with room for a
    // busy machine.
    const auto longest = out.fromFirstOccurrenceOf ("longest ", false, false).getDoubleValue();
    EXPECT_LT (longest, 1.5) << out;
    EXPECT_GE (web->getServer()->getRefusedConnections(), 200);
}

} // namespace
