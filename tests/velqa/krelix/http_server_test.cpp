// The tablet remote's HTTP server: reading requests from memory, and answers on loopback checked
// with curl and raw sockets.

#include "velqa/krelix/HttpServer.h"

#include "support/MessageLoop.h"

#include <juce_events/juce_events.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include <iostream>

namespace
{

using velqa::HttpRequestReading;
using velqa::HttpServerRequest;

/** The request's bytes from memory; its end stands for a time-out. */
struct MemorySource : velqa::HttpByteSource
{
    explicit MemorySource (std::string b) : bytes (std::move (b)) {}
    int readByte (int) override { return position < bytes.size() ? static_cast<unsigned char> (bytes[position++]) : -1; }
    std::string bytes;
    std::size_t position = 0;
};

TEST (HttpRequestReading, ReadsTheRequestWithinItsBounds)
{
    const std::string longLine = "GET /" + std::string (5000, 'a') + " HTTP/1.1\r\n\r\n";
    std::string manyLines = "GET / HTTP/1.1\r\n";

    for (int i = 0; i < 300; ++i)
        manyLines += "X-Line: " + std::to_string (i) + "\r\n";

    struct Case
    {
        const char* what;
        std::string bytes;
        std::function<void (const HttpServerRequest&, const MemorySource&)> check;
        HttpRequestReading::Outcome outcome = HttpRequestReading::Outcome::read;
    };

    const std::string refusedBody = "0123456789";
    const Case cases[] = {
        { "query", "GET /x?a=1&b=x%20y HTTP/1.1\r\nHost: pad\r\n\r\n",
          [] (auto& r, auto&) {
              EXPECT_EQ (r.target, "/x?a=1&b=x%20y");
              EXPECT_EQ (r.path, "/x");
              EXPECT_EQ (r.queryParameters["a"], "1");
              EXPECT_EQ (r.queryParameters["b"], "x y");
              EXPECT_EQ (r.host, "pad");
              EXPECT_FALSE (r.isPost);
              EXPECT_EQ (r.contentLength, -1);
              EXPECT_EQ (r.headers, "GET /x?a=1&b=x%20y HTTP/1.1\nHost: pad\n\n");
          } },
        { "lower-case post", "post / HTTP/1.1\r\n\r\n", [] (auto& r, auto&) { EXPECT_TRUE (r.isPost); EXPECT_EQ (r.contentLength, 0); } },
        { "length 5 with more bytes", "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello world",
          [] (auto& r, auto& s) {
              EXPECT_EQ (r.body, "hello");
              EXPECT_EQ (r.contentLength, 5);
              EXPECT_EQ (s.bytes.size() - s.position, 6u) << "nothing read past the body";
          } },
        { "form", "POST / HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\na=1",
          [] (auto& r, auto&) {
              EXPECT_EQ (r.postParameters["a"], "1");
              EXPECT_EQ (r.body, "a=1");
          } },
        { "form with a character set", "POST / HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded; charset=UTF-8\r\nContent-Length: 3\r\n\r\na=1",
          [] (auto& r, auto&) {
              EXPECT_EQ (r.postParameters.size(), 0);
              EXPECT_EQ (r.body, "a=1");
          } },
        { "a line of 5000 bytes", longLine,
          [] (auto& r, auto&) { EXPECT_EQ (r.headers.upToFirstOccurrenceOf ("\n", false, false).length(), 4096); } },
        { "300 header lines", manyLines,
          [] (auto& r, auto& s) {
              EXPECT_EQ (juce::StringArray::fromLines (r.headers.trimEnd()).size(), 256);
              EXPECT_LT (s.position, s.bytes.size()) << "the rest is not read";
          } },
        { "negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n" + refusedBody,
          [&] (auto&, auto& s) { EXPECT_EQ (s.bytes.size() - s.position, refusedBody.size() + 2); }, HttpRequestReading::Outcome::refused },
        { "huge length", "POST / HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n" + refusedBody,
          [&] (auto&, auto& s) { EXPECT_EQ (s.bytes.size() - s.position, refusedBody.size() + 2); }, HttpRequestReading::Outcome::refused },
        { "length beyond the bound", "POST / HTTP/1.1\r\nContent-Length: 16380\r\n\r\n" + refusedBody,
          [&] (auto&, auto& s) { EXPECT_EQ (s.bytes.size() - s.position, refusedBody.size() + 2); }, HttpRequestReading::Outcome::refused },
        { "length with letters", "POST / HTTP/1.1\r\nContent-Length: 5x\r\n\r\nhello", [] (auto&, auto&) {}, HttpRequestReading::Outcome::refused },
        { "nothing at all", "", [] (auto&, auto&) {}, HttpRequestReading::Outcome::refused },
        { "no UTF-8", "GET /\xff HTTP/1.1\r\n\r\n", [] (auto&, auto&) {}, HttpRequestReading::Outcome::notText },
        { "an overlong NUL", "GET /\xc0\x80 HTTP/1.1\r\n\r\n", [] (auto&, auto&) {}, HttpRequestReading::Outcome::notText },
        { "UTF-8", "GET /caf\xc3\xa9 HTTP/1.1\r\n\r\n", [] (auto& r, auto&) { EXPECT_EQ (r.path, juce::String (juce::CharPointer_UTF8 ("/caf\xc3\xa9"))); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MemorySource source (c.bytes);
        HttpServerRequest request;
        EXPECT_EQ (HttpRequestReading::read (source, request, velqa::HttpServer::maximumRequestBytes), c.outcome);
        c.check (request, source);
    }
}

TEST (HttpResponseWriting, DatesAreEnglishWhateverTheLocale)
{
    EXPECT_EQ (velqa::HttpResponseWriting::formatDate (784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
    const std::string previous = std::setlocale (LC_ALL, nullptr);

    if (std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr)
    {
        EXPECT_EQ (velqa::HttpResponseWriting::formatDate (784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
        EXPECT_EQ (velqa::HttpResponseWriting::formatDate (1735603200), "Tue, 31 Dec 2024 00:00:00 GMT");
    }

    std::setlocale (LC_ALL, previous.c_str());
}

//==================================================================================================
// On loopback.

int freeLoopbackPort()
{
    juce::StreamingSocket probe;

    if (! probe.createListener (0, "127.0.0.1"))
        return -1;

    return probe.getBoundPort();
}

/** A server whose answers the test gives. */
struct TestServer : velqa::HttpServer
{
    ~TestServer() override { stop(); }
    void handleRequest (HttpServerRequest& request) override
    {
        ++handled;

        if (handler)
            handler (request);
    }
    std::function<void (HttpServerRequest&)> handler;
    std::atomic<int> handled { 0 };
};

struct Curl
{
    int exitCode = -1;
    juce::String output;
    double ms = 0;
};

Curl curl (const juce::StringArray& arguments, bool withHeaders = true)
{
    juce::ChildProcess process;
    juce::StringArray command { "curl", "-s", "--max-time", "20" };

    if (withHeaders)
        command.add ("-i");

    command.addArray (arguments);
    Curl result;
    const auto start = juce::Time::getMillisecondCounterHiRes();

    if (! process.start (command))
        return result;

    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (30000);
    result.exitCode = static_cast<int> (process.getExitCode());
    result.ms = juce::Time::getMillisecondCounterHiRes() - start;
    return result;
}

juce::String headerOf (const juce::String& response) { return response.upToFirstOccurrenceOf ("\n\n", false, false); }
juce::String bodyOf (const juce::String& response) { return response.fromFirstOccurrenceOf ("\n\n", false, false); }

struct HttpServing : ::testing::Test
{
    HttpServing()
    {
        port = freeLoopbackPort();
        server.setPort (port);
        server.setBindAddress ("127.0.0.1");
        server.setAllowedPeer ("127.0.0.1");
        server.setAcceptPacingMs (0);
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("http-server-" + juce::String (static_cast<int> (getpid())), "");
        folder.createDirectory();
    }

    ~HttpServing() override
    {
        server.stop();
        folder.deleteRecursively();
    }

    juce::String url (const juce::String& path = "/") const { return "http://127.0.0.1:" + juce::String (port) + path; }

    juce::ScopedJuceInitialiser_GUI juce;
    TestServer server;
    int port = 0;
    juce::File folder;
};

TEST_F (HttpServing, ATextAnswerCarriesItsUtf8BytesAndTheHeaderLines)
{
    server.handler = [] (HttpServerRequest& r) { r.answer = juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")); };
    ASSERT_TRUE (server.start());

    for (const char* locale : { "C", "de_DE.UTF-8" })
    {
        SCOPED_TRACE (locale);
        std::setlocale (LC_ALL, locale);
        const auto reply = curl ({ url ("/x") });
        ASSERT_EQ (reply.exitCode, 0);
        EXPECT_FALSE (reply.output.containsChar ('\r')) << "header lines end with a line feed only";
        const auto lines = juce::StringArray::fromLines (headerOf (reply.output));
        ASSERT_EQ (lines.size(), 6);
        EXPECT_EQ (lines[0], "HTTP/1.1 202 OK");
        EXPECT_TRUE (std::regex_match (lines[1].toStdString(),
                                       std::regex ("^Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-9]{2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                   "[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} GMT$")))
            << lines[1];
        EXPECT_EQ (lines[2], "Server: test");
        EXPECT_EQ (lines[3], "Connection: close");
        EXPECT_EQ (lines[4], "Content-Type: text/html; charset=ISO-8859-1");
        EXPECT_EQ (lines[5], "Content-Length: 5") << "é is two bytes";
        EXPECT_EQ (bodyOf (reply.output), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
    }

    std::setlocale (LC_ALL, "C");
}

TEST_F (HttpServing, AFileAnswerSendsARegularFileAndNothingElse)
{
    const auto mp3 = folder.getChildFile ("song.mp3");
    juce::MemoryBlock data;

    for (int i = 0; i < 100000; ++i)
        data.append (&i, 1);

    ASSERT_TRUE (mp3.replaceWithData (data.getData(), data.getSize()));
    ASSERT_TRUE (mp3.copyFileTo (folder.getChildFile ("SONG.MP3")));
    const auto fifo = folder.getChildFile ("pipe.mp3");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    server.handler = [this] (HttpServerRequest& r) {
        r.isFile = true;
        r.answer = folder.getChildFile (r.path.substring (1)).getFullPathName();
    };
    ASSERT_TRUE (server.start());

    const auto out = folder.getChildFile ("out.bin");
    auto reply = curl ({ "-D", "-", "-o", out.getFullPathName(), url ("/song.mp3") }, false);
    ASSERT_EQ (reply.exitCode, 0);
    auto lines = juce::StringArray::fromLines (headerOf (reply.output));
    EXPECT_EQ (lines[0], "HTTP/1.1 202 Accepted");
    EXPECT_TRUE (lines.contains ("X-Pad: avoid browser bug"));
    EXPECT_TRUE (lines.contains ("Content-Type: audio/mpeg"));
    EXPECT_TRUE (lines.contains ("Content-Length: 100000"));
    juce::ChildProcess cmp;
    ASSERT_TRUE (cmp.start (juce::StringArray { "cmp", mp3.getFullPathName(), out.getFullPathName() }));
    cmp.waitForProcessToFinish (10000);
    EXPECT_EQ (cmp.getExitCode(), 0u) << "the body is the file";

    reply = curl ({ url ("/SONG.MP3") });
    lines = juce::StringArray::fromLines (headerOf (reply.output));
    EXPECT_EQ (lines[0], "HTTP/1.1 202 Accepted");
    EXPECT_FALSE (headerOf (reply.output).contains ("Content-Type")) << "the ending is compared with case";

    for (const char* path : { "/missing.mp3", "/", "/pipe.mp3" })
    {
        SCOPED_TRACE (path);
        reply = curl ({ url (path) });
        lines = juce::StringArray::fromLines (headerOf (reply.output));
        EXPECT_EQ (lines[0], "HTTP/1.1 404 Not Found");
        EXPECT_TRUE (lines.contains ("Content-Length: 14"));
        EXPECT_EQ (bodyOf (reply.output), "File not found");
        // A FIFO opened for reading would hold the answer until curl gives up after 20 s; a
        // loaded machine's scheduling of curl and the job takes a few hundred ms at most.
        EXPECT_LT (reply.ms, 5000.0) << "at once";
    }
}

TEST_F (HttpServing, SilentAndSlowClientsAreCutOffAndStopIsQuick)
{
    ASSERT_TRUE (server.start());

    // A client that says nothing, and one that sends a byte every 900 ms.
    for (const int gapMs : { 0, 900 })
    {
        SCOPED_TRACE (gapMs);
        juce::StreamingSocket client;
        ASSERT_TRUE (client.connect ("127.0.0.1", port, 1000));
        const auto start = juce::Time::getMillisecondCounterHiRes();
        char byte = 'G';
        bool closed = false;

        while (! closed && juce::Time::getMillisecondCounterHiRes() - start < 6000)
        {
            // The test's own writes must not raise SIGPIPE either once the server has closed.
            if (gapMs > 0)
                ::send (client.getRawSocketHandle(), &byte, 1, MSG_NOSIGNAL);

            if (client.waitUntilReady (true, gapMs > 0 ? gapMs : 6000) == 1)
            {
                char reply[64];
                closed = client.read (reply, sizeof (reply), false) <= 0;
            }
        }

        const auto took = juce::Time::getMillisecondCounterHiRes() - start;
        EXPECT_TRUE (closed);
        EXPECT_GT (took, 1800.0);
        EXPECT_LT (took, 3200.0);
    }

    EXPECT_EQ (server.handled.load(), 0) << "closed without an answer";
    const auto start = juce::Time::getMillisecondCounterHiRes();
    server.stop();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 4000.0);
    EXPECT_FALSE (server.isRunning());
}

TEST_F (HttpServing, ATakenPortIsAFailedStart)
{
    juce::StreamingSocket holder;
    ASSERT_TRUE (holder.createListener (port, "127.0.0.1"));
    EXPECT_FALSE (server.start());
    EXPECT_FALSE (server.isRunning());
}

TEST_F (HttpServing, OnlyTheAllowedPeerIsServedAndOthersTakeNoTurn)
{
    // A turn taken by the refused connection would hold the allowed one for the whole pacing,
    // twice the bound below, which a loaded machine's scheduling of curl stays within.
    server.setAcceptPacingMs (4000);
    ASSERT_TRUE (server.start());

    // Another loopback address is another peer: no byte, no job, no turn.
    const auto other = curl ({ "--interface", "127.0.0.2", url() });
    EXPECT_EQ (other.exitCode, 52);
    EXPECT_EQ (server.getStartedJobs(), 0);
    EXPECT_EQ (server.getRefusedConnections(), 1);

    const auto allowed = curl ({ url() });
    EXPECT_EQ (allowed.exitCode, 0);
    EXPECT_TRUE (allowed.output.startsWith ("HTTP/1.1 202 OK"));
    EXPECT_LT (allowed.ms, 2000.0) << "the refused connection took no turn";

    // The allowed peer is another loopback address: it alone is served.
    server.setAllowedPeer ("127.0.0.2");
    juce::Thread::sleep (4100); // the turn of the last accepted connection
    EXPECT_EQ (curl ({ "--interface", "127.0.0.2", url() }).exitCode, 0);
    EXPECT_EQ (curl ({ "--interface", "127.0.0.3", url() }).exitCode, 52);
    EXPECT_EQ (server.getStartedJobs(), 2);

    // Without a known address nobody is served.
    server.setAllowedPeer ({});
    EXPECT_EQ (curl ({ url() }).exitCode, 52);
    EXPECT_EQ (server.getStartedJobs(), 2);
}

TEST_F (HttpServing, AtMostFourJobsRunAndAFifthConnectionIsClosedAtOnce)
{
    juce::WaitableEvent release { true };
    server.handler = [&] (HttpServerRequest&) { release.wait (10000); };
    ASSERT_TRUE (server.start());

    std::vector<std::unique_ptr<juce::StreamingSocket>> clients;
    const char request[] = "GET / HTTP/1.1\r\n\r\n";

    for (int i = 0; i < 4; ++i)
    {
        clients.push_back (std::make_unique<juce::StreamingSocket>());
        ASSERT_TRUE (clients.back()->connect ("127.0.0.1", port, 1000));
        clients.back()->write (request, static_cast<int> (sizeof (request) - 1));
    }

    zindo::test::waitUntil ([&] { return server.handled.load() >= 4; }, 5000);

    ASSERT_EQ (server.handled.load(), 4);
    juce::StreamingSocket fifth;
    ASSERT_TRUE (fifth.connect ("127.0.0.1", port, 1000));
    const auto start = juce::Time::getMillisecondCounterHiRes();
    char reply[16];
    ASSERT_EQ (fifth.waitUntilReady (true, 3000), 1);
    EXPECT_LE (fifth.read (reply, sizeof (reply), false), 0) << "closed";
    // Kept waiting instead, the silent fifth would be closed only at the first byte's bound of
    // 2000 ms after its accept.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1500.0);
    EXPECT_EQ (server.getBusyConnections(), 1);

    release.signal();

    for (auto& client : clients)
    {
        ASSERT_EQ (client->waitUntilReady (true, 3000), 1);
        EXPECT_GT (client->read (reply, sizeof (reply), false), 0) << "answered once let go";
    }
}

// Twenty connections from the tablet's own address that never send a request take no job and
// no turn: a real request beside them is answered at once, with the program's pacing. The
// silent ones are closed at the first byte's bound, and of too many the oldest go first.
TEST_F (HttpServing, IdleConnectionsFromTheTabletDoNotHoldUpItsRequests)
{
    server.setAcceptPacingMs (velqa::HttpServer::defaultAcceptPacingMs);
    ASSERT_TRUE (server.start());

    std::vector<std::unique_ptr<juce::StreamingSocket>> idle;

    for (int i = 0; i < 20; ++i)
    {
        idle.push_back (std::make_unique<juce::StreamingSocket>());
        ASSERT_TRUE (idle.back()->connect ("127.0.0.1", port, 1000));
    }

    const auto answered = curl ({ url() });
    std::cout << "a request beside 20 idle connections: " << (int) answered.ms << " ms" << std::endl;
    EXPECT_EQ (answered.exitCode, 0);
    EXPECT_TRUE (answered.output.startsWith ("HTTP/1.1 202 OK"));
    // Held up by the idle ones, it would wait at least for their first byte's bound of 2000 ms
    // (or for their turns of 500 ms each).
    EXPECT_LT (answered.ms, 1500.0);
    EXPECT_EQ (server.getStartedJobs(), 1) << "an idle connection got a job";

    // All twenty are let go without an answer: four at once (more than sixteen waited), the
    // rest at their bound.
    for (auto& client : idle)
    {
        char reply[16];
        ASSERT_EQ (client->waitUntilReady (true, 5000), 1);
        EXPECT_LE (client->read (reply, sizeof (reply), false), 0);
    }

    EXPECT_EQ (server.getIdleConnections(), 20);
    EXPECT_EQ (server.handled.load(), 1);
}

TEST_F (HttpServing, AClientThatLeavesDuringALargeFileLeavesTheServerServing)
{
    const auto big = folder.getChildFile ("big.mp3");
    ASSERT_TRUE (big.create());
    ASSERT_EQ (::truncate (big.getFullPathName().toRawUTF8(), 200ll * 1024 * 1024), 0);
    server.handler = [&] (HttpServerRequest& r) {
        r.isFile = r.path == "/big.mp3";
        r.answer = r.isFile ? big.getFullPathName() : juce::String ("fine");
    };
    ASSERT_TRUE (server.start());

    {
        juce::StreamingSocket client;
        ASSERT_TRUE (client.connect ("127.0.0.1", port, 1000));
        const char request[] = "GET /big.mp3 HTTP/1.1\r\n\r\n";
        client.write (request, static_cast<int> (sizeof (request) - 1));
        char some[4096];
        ASSERT_EQ (client.waitUntilReady (true, 3000), 1);
        EXPECT_GT (client.read (some, sizeof (some), false), 0);
    } // closed while the file is on its way

    juce::Thread::sleep (200);
    const auto reply = curl ({ url ("/after") });
    EXPECT_EQ (reply.exitCode, 0);
    EXPECT_EQ (bodyOf (reply.output), "fine");
}

/** The ids of this process's threads as they are now. */
std::set<juce::String> threadIdsOfThisProcess()
{
    std::set<juce::String> ids;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        ids.insert (entry.getFile().getFileName());

    return ids;
}

/** How many of this process's threads are not among those given: threads of earlier tests
    that end meanwhile do not count. */
int threadsStartedSince (const std::set<juce::String>& before)
{
    int count = 0;

    for (const auto& id : threadIdsOfThisProcess())
        count += before.count (id) == 0 ? 1 : 0;

    return count;
}

TEST_F (HttpServing, DeletingAServerWithConnectionsInProgressReturnsQuicklyAndEndsItsThreads)
{
    // A sparse file: far more than the sockets buffer, without using the disk.
    const auto big = folder.getChildFile ("big.mp3");
    ASSERT_TRUE (big.create());
    ASSERT_EQ (::truncate (big.getFullPathName().toRawUTF8(), 200ll * 1024 * 1024), 0);
    const auto threadsBefore = threadIdsOfThisProcess();

    auto doomed = std::make_unique<TestServer>();
    const int doomedPort = freeLoopbackPort();
    doomed->setPort (doomedPort);
    doomed->setBindAddress ("127.0.0.1");
    doomed->setAllowedPeer ("127.0.0.1");
    doomed->setAcceptPacingMs (0);
    doomed->handler = [&] (HttpServerRequest& r) {
        r.isFile = true;
        r.answer = big.getFullPathName();
    };
    ASSERT_TRUE (doomed->start());

    // One client reads a little of the file and then nothing (its job waits for the socket to
    // take more); another has connected and sent half a request (its job waits for the rest).
    juce::StreamingSocket reader, talker;
    ASSERT_TRUE (reader.connect ("127.0.0.1", doomedPort, 1000));
    const char request[] = "GET /big.mp3 HTTP/1.1\r\n\r\n";
    ASSERT_EQ (reader.write (request, static_cast<int> (sizeof (request) - 1)), static_cast<int> (sizeof (request) - 1));
    char some[4096];
    ASSERT_EQ (reader.waitUntilReady (true, 3000), 1);
    ASSERT_GT (reader.read (some, sizeof (some), false), 0);
    ASSERT_TRUE (talker.connect ("127.0.0.1", doomedPort, 1000));
    ASSERT_EQ (talker.write ("GET /big", 8), 8);

    zindo::test::waitUntil ([&] { return doomed->getStartedJobs() >= 2; }, 3000);

    ASSERT_EQ (doomed->getStartedJobs(), 2);

    ASSERT_EQ (threadsStartedSince (threadsBefore), 3) << "the server's thread and two jobs";

    // Deleted on the message thread, well before either job's own time-outs (2000 ms for the
    // request, 5000 ms for a block of the file) could have ended it.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    doomed.reset();
    const auto took = juce::Time::getMillisecondCounterHiRes() - start;
    // Waiting for the jobs instead would take at least the request's 2000 ms; a loaded machine's
    // scheduling of the joins takes a few hundred ms at most.
    EXPECT_LT (took, 1500.0) << "the message thread is back at once";
    // Every thread was joined; a joined thread's entry leaves the process's task list a moment
    // later (the kernel wakes the joiner before it removes the task), which a busy machine makes
    // longer. A thread still running would stay.
    zindo::test::waitUntil ([&] { return threadsStartedSince (threadsBefore) <= 0; }, 2000);

    EXPECT_EQ (threadsStartedSince (threadsBefore), 0) << "no thread of the server is left";

    // Both connections were closed, and the port is free again. A connection ends with the end
    // of its stream, or with a reset where the server closed it with bytes of the request still
    // unread (the half request may not have been read yet when the server went); only a
    // connection still open after the bytes on their way are read is a fault.
    for (auto* client : { &reader, &talker })
    {
        bool ended = false;

        for (int i = 0; i < 100000 && ! ended; ++i)
        {
            const int ready = client->waitUntilReady (true, 2000);

            if (ready == 0)
                break; // nothing within 2 s: still open

            ended = ready < 0 || client->read (some, sizeof (some), false) <= 0;
        }

        EXPECT_TRUE (ended) << (client == &reader ? "the reader's" : "the talker's") << " connection ended";
    }

    juce::StreamingSocket listener;
    EXPECT_TRUE (listener.createListener (doomedPort, "127.0.0.1"));
}

TEST_F (HttpServing, ConnectionsAreAcceptedOncePerTurn)
{
    server.setAcceptPacingMs (500);
    ASSERT_TRUE (server.start());
    const auto start = juce::Time::getMillisecondCounterHiRes();
    std::vector<std::unique_ptr<juce::ChildProcess>> runs;

    for (int i = 0; i < 3; ++i)
    {
        runs.push_back (std::make_unique<juce::ChildProcess>());
        ASSERT_TRUE (runs.back()->start (juce::StringArray { "curl", "-s", "--max-time", "10", url() }));
    }

    for (auto& run : runs)
        run->waitForProcessToFinish (15000);

    // The third connection waits for two turns.
    EXPECT_GT (juce::Time::getMillisecondCounterHiRes() - start, 950.0);
    EXPECT_EQ (server.handled.load(), 3);
}

} // namespace
