// The tablet remote's costs:
// - each deck-data setter on the message thread (cache, coalescing, queue): target 20 µs;
// - a resend of 52 + 8 items to a library whose sends return at once drains in 1.3 x 60 ms;
// - a tablet that stalls under 1 kHz tempo and position updates on both decks plus peaks at
//   25 Hz: the queue stays within its cap and resident memory flat;
// - a 512 MB file from a tmpfs folder to curl on loopback: at least the throughput of
//   `python3 -m http.server` serving the same file to the same curl (pairs of runs, each
//   pair back to back, the first of a pair alternating; the median of the pairs' ratios).
// The module binds the tests' scripted library (its calls return at once unless told to stall).

#include "BenchSmoke.h"
#include "support/FakeKrelix.h"
#include "velqa/krelix/HttpServer.h"
#include "velqa/krelix/Module.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace
{

struct Connected
{
    Connected() : session (module) { session.fake.clearLog(); }
    juce::ScopedJuceInitialiser_GUI gui;
    krelix::Module module;
    zindo::test::TabletSession session;
};

void setters (benchmark::State& state)
{
    Connected c;
    int i = 0;

    for (auto _ : state)
    {
        c.module.setBpm (120.0f + float (i % 10), i & 1);
        c.module.setElapsedTime (float (i), i & 1);
        c.module.setPitch (float (i % 7), i & 1);
        ++i;
    }

    // Three setters per iteration.
    state.SetItemsProcessed (state.iterations() * 3);
    c.session.drainedSends();
}
BENCHMARK (setters)->Unit (benchmark::kMicrosecond)->MinTime (bench_support::minTime (0.5));

void resendDrain (benchmark::State& state)
{
    Connected c;
    krelix::Module::NamedFlags fx;

    for (int i = 0; i < 7; ++i)
        fx.emplace_back ("Effect " + juce::String (i), true);

    c.module.setFxList (fx, 0);
    c.session.drainedSends();

    for (auto _ : state)
    {
        c.session.fake.clearLog();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        c.module.resendState();

        while (c.session.fake.getSends().size() < 60)
            juce::Thread::sleep (1);

        state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
    }
}
BENCHMARK (resendDrain)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (bench_support::iterations (10));

long residentKb()
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stol (line.substr (6));

    return 0;
}

void stalledTablet (benchmark::State& state)
{
    Connected c;
    const int stallMs = bench_support::isSmokeRun() ? 100 : 10000;
    std::vector<juce::uint8> peaks (220, 100);

    for (auto _ : state)
    {
        c.session.fake.setSendDelay (stallMs);
        c.module.setBpm (1.0f, 0); // the sending thread is inside the library from here
        zindo::test::runMessageLoopUntil ([&] { return c.session.fake.sendsInProgress() == 1; });
        const auto before = residentKb();
        int largestQueue = 0;
        const auto start = juce::Time::getMillisecondCounterHiRes();

        float latestBpm[2] {}, latestElapsedMs[2] {};

        for (int ms = 0; juce::Time::getMillisecondCounterHiRes() - start < stallMs; ++ms)
        {
            for (int deck = 0; deck < 2; ++deck)
            {
                latestBpm[deck] = 120.0f + float (ms % 100) / 100.0f;
                latestElapsedMs[deck] = float (ms);
                c.module.setBpm (latestBpm[deck], deck);
                c.module.setElapsedTime (latestElapsedMs[deck], deck);
            }

            if (ms % 40 == 0)
            {
                peaks[0] = juce::uint8 (ms & 0xff);
                c.module.setPeaks (peaks.data(), 220, ms / 40 % 2);
                // Texts, feedback and FX lists carry a sequence number, to see their order at the tablet.
                const int n = ms / 40;
                juce::MidiBuffer feedback;
                feedback.addEvent (juce::MidiMessage (0x90, (n >> 7) & 0x7f, n & 0x7f), 0);
                c.module.sendMidiBuffer (feedback);
                c.module.setTrackText ("Artist", juce::String (n), "1:00", n % 3);

                if (n % 5 == 0)
                    c.module.setFxList ({ { juce::String (n), true } }, n / 5 % 2);
            }

            largestQueue = std::max (largestQueue, c.module.getQueuedItems());
            juce::Thread::sleep (1);
        }

        state.counters["queued_items_max"] = largestQueue;
        state.counters["rss_growth_kb"] = double (residentKb() - before);
        c.session.fake.clearLog();
        c.session.fake.setSendDelay (0); // the tablet unblocks
        zindo::test::runMessageLoopUntil ([&] { return c.module.getQueuedItems() == 0 && c.session.fake.sendsInProgress() == 0; }, 30000);
        zindo::test::runMessageLoopFor (50);
        const auto sends = c.session.fake.getSends();
        state.counters["sent_after_unblocking"] = sends.size();
        // The latest values arrived: the last tempo and position of each deck (the fake writes
        // them with %g).
        auto shown = [] (float v) {
            char text[64];
            std::snprintf (text, sizeof (text), "%g", double (v));
            return juce::String (text);
        };
        bool latest = true;

        for (int deck = 0; deck < 2; ++deck)
            latest = latest && sends.contains ("sendMidiSysexBpm " + shown (latestBpm[deck]) + " " + juce::String (deck))
                     && sends.contains ("sendMidiSysexElapsedTime " + shown (latestElapsedMs[deck] / 1000.0f) + " " + juce::String (deck));

        state.counters["latest_values_sent"] = latest ? 1 : 0;
        // Kind-0, kind-7 and kind-9 items (texts, messages, FX lists) reach the tablet in the order they came.
        int lastSequence = -1, orderedItems = 0;
        bool inOrder = true;

        for (const auto& line : sends)
        {
            int n = -1;

            if (line.startsWith ("sendMidiSysexTitle"))
                n = line.fromFirstOccurrenceOf ("\\n ", false, false).upToFirstOccurrenceOf (" :", false, false).getIntValue();
            else if (line.startsWith ("sendMidiMessage 144"))
            {
                const auto bytes = juce::StringArray::fromTokens (line, " ", "");
                n = bytes[2].getIntValue() * 128 + bytes[3].getIntValue();
            }
            else if (line.startsWith ("sendMidiSysexFx [") && ! line.startsWith ("sendMidiSysexFx []"))
                n = line.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false).getIntValue();
            else
                continue;

            inOrder = inOrder && n >= lastSequence;
            lastSequence = n;
            ++orderedItems;
        }

        state.counters["ordered_items_sent"] = orderedItems;
        state.counters["kinds_0_7_9_in_order"] = inOrder && orderedItems > 0 ? 1 : 0;
    }
}
BENCHMARK (stalledTablet)->Unit (benchmark::kSecond)->Iterations (1);

//==================================================================================================

struct FileServer : velqa::HttpServer
{
    ~FileServer() override { stop(); }
    void handleRequest (velqa::HttpServerRequest& r) override
    {
        r.isFile = true;
        r.answer = file;
    }
    juce::String file;
};

int freePort()
{
    juce::StreamingSocket probe;
    return probe.createListener (0, "127.0.0.1") ? probe.getBoundPort() : -1;
}

/** curl's download speed in bytes per second (0 when nothing came). */
double curlSpeed (int port, const juce::String& path)
{
    juce::ChildProcess curl;
    curl.start (juce::StringArray { "curl", "-s", "-o", "/dev/null", "-w", "%{speed_download}",
                                    "http://127.0.0.1:" + juce::String (port) + path });
    const auto out = curl.readAllProcessOutput();
    curl.waitForProcessToFinish (120000);
    return out.getDoubleValue();
}

/** Waits until something listens on the loopback port (at most 30 s). */
bool waitForListener (int port)
{
    for (const auto end = juce::Time::getMillisecondCounter() + 30000; juce::Time::getMillisecondCounter() < end;)
    {
        juce::StreamingSocket probe;

        if (probe.connect ("127.0.0.1", port, 200))
            return true;

        juce::Thread::sleep (20);
    }

    return false;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Both servers are measured in the same way by the same client, in pairs run back to back so
// that the two of a pair share the machine's load, and which of them goes first alternates
// from pair to pair (neither always takes the quieter or the busier turn). Each pair gives a
// ratio; the figure is the pairs' median. The server runs without its pacing of job starts:
// that spaces requests' starts, not their bytes (acceptPacing measures it), and two of our
// requests come back to back where the order alternates.
void fileThroughput (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = juce::File ("/dev/shm").getNonexistentChildFile ("zindo-http-bench", "");
    folder.createDirectory();
    const auto file = folder.getChildFile ("big.mp3");
    const juce::int64 size = bench_support::isSmokeRun() ? (1 << 20) : (512ll << 20);
    {
        juce::FileOutputStream out (file);
        juce::HeapBlock<char> block (1 << 20, true);

        for (juce::int64 written = 0; written < size; written += 1 << 20)
            out.write (block, 1 << 20);
    }

    FileServer server;
    server.file = file.getFullPathName();
    const int port = freePort();
    server.setPort (port);
    server.setBindAddress ("127.0.0.1");
    server.setAllowedPeer ("127.0.0.1");
    server.setAcceptPacingMs (0);
    server.start();

    const int pythonPort = freePort();
    juce::ChildProcess python;
    python.start (juce::StringArray { "python3", "-m", "http.server", juce::String (pythonPort), "--bind", "127.0.0.1", "--directory",
                                      folder.getFullPathName() });

    if (! waitForListener (port) || ! waitForListener (pythonPort))
        state.SkipWithError ("a server does not listen");

    const auto rssBefore = residentKb();
    std::vector<double> ours, theirs, ratios;
    bool oursFirst = true;

    for (auto _ : state)
    {
        for (int pair = 0; pair < 2; ++pair, oursFirst = ! oursFirst)
        {
            double o = 0.0, t = 0.0;

            if (oursFirst)
            {
                o = curlSpeed (port, "/big.mp3");
                t = curlSpeed (pythonPort, "/big.mp3");
            }
            else
            {
                t = curlSpeed (pythonPort, "/big.mp3");
                o = curlSpeed (port, "/big.mp3");
            }

            ours.push_back (o);
            theirs.push_back (t);
            ratios.push_back (t > 0 ? o / t : 0.0);
        }
    }

    state.counters["pairs"] = double (ratios.size());
    state.counters["ours_MB_per_s"] = median (ours) / 1.0e6;
    state.counters["python_MB_per_s"] = median (theirs) / 1.0e6;
    state.counters["ratio"] = median (ratios);
    state.counters["ratio_lowest"] = ratios.empty() ? 0.0 : *std::min_element (ratios.begin(), ratios.end());
    state.counters["rss_growth_kb"] = double (residentKb() - rssBefore);
    python.kill();
    server.stop();
    folder.deleteRecursively();
}
BENCHMARK (fileThroughput)->Unit (benchmark::kSecond)->Iterations (bench_support::iterations (4));

struct TextServer : velqa::HttpServer
{
    ~TextServer() override { stop(); }
    void handleRequest (velqa::HttpServerRequest& r) override { r.answer = "<KRELIX_Collection/>"; }
};

/** wrk's requests per second against the server with the given pacing. */
void acceptPacing (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TextServer server;
    const int port = freePort();
    server.setPort (port);
    server.setBindAddress ("127.0.0.1");
    server.setAllowedPeer ("127.0.0.1");
    server.setAcceptPacingMs (static_cast<int> (state.range (0)));
    server.start();
    const juce::String seconds = bench_support::isSmokeRun() ? "1s" : "10s";

    for (auto _ : state)
    {
        juce::ChildProcess wrk;
        wrk.start (juce::StringArray { "wrk", "-t1", "-c2", "-d" + seconds, "--timeout", "5s", "http://127.0.0.1:" + juce::String (port) + "/" });
        const auto out = wrk.readAllProcessOutput();
        wrk.waitForProcessToFinish (60000);
        state.counters["requests_per_s"] = out.fromFirstOccurrenceOf ("Requests/sec:", false, false).trim().getDoubleValue();
    }
}
BENCHMARK (acceptPacing)->Arg (500)->Arg (0)->Unit (benchmark::kSecond)->Iterations (1);

} // namespace
