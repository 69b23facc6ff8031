// The seekable web stream against curl on the same loopback resource: a sequential read of
// 100 MB (the stream should reach at least 0.8 x curl's throughput), and one seek plus a 64 KB
// read (at most 2 x `curl -r N-M` for the same range). Each runs against the tests' loopback
// stub and against python3's http.server (bench/remote_media/range_server.py) serving the same
// bytes from a file; the peer is the curl program, run once per iteration (its start-up time
// counts on its side).

#include "BenchSmoke.h"

#include "remote_media/SeekableWebInputStream.h"
#include "remote_media/WebRequests.h"
#include "support/LoopbackHttpStub.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace
{

constexpr std::size_t resourceBytes = std::size_t (100) << 20;
constexpr int rangeBytes = 64 << 10;

std::size_t resourceSize() { return bench_support::isSmokeRun() ? (std::size_t (1) << 20) : resourceBytes; }

const std::string& resource()
{
    static const std::string bytes = []
    {
        std::string made (resourceSize(), '\0');
        std::mt19937 random (7);
        for (auto& byte : made)
            byte = (char) (random() & 0xff);
        return made;
    }();
    return bytes;
}

// The two servers of one run: the stub in this process, the python twin as a child.
struct Servers
{
    Servers()
    {
        zindo::test::LoopbackHttpStub::Route route;
        route.body = resource();
        route.ranges = true;
        stub.setRoute ("/resource", route);

        file = juce::File::createTempFile (".bin");
        file.replaceWithData (resource().data(), resource().size());

        int pipeEnds[2];
        if (pipe (pipeEnds) != 0)
            return;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);
        const auto path = file.getFullPathName().toStdString();
        const char* arguments[] = { "python3", ZINDO_RANGE_SERVER, path.c_str(), nullptr };
        posix_spawnp (&python, "python3", &actions, nullptr, const_cast<char**> (arguments), environ);
        posix_spawn_file_actions_destroy (&actions);
        close (pipeEnds[1]);

        char line[32] = {};
        if (auto* reader = fdopen (pipeEnds[0], "r"))
        {
            if (fgets (line, sizeof (line), reader) != nullptr)
                pythonPort = std::atoi (line);
            fclose (reader);
        }
    }

    ~Servers()
    {
        if (python > 0)
        {
            kill (python, SIGTERM);
            waitpid (python, nullptr, 0);
        }
        file.deleteFile();
    }

    std::string address (bool twin) const
    {
        return "http://127.0.0.1:" + std::to_string (twin ? pythonPort : stub.getPort()) + "/resource";
    }

    zindo::test::LoopbackHttpStub stub;
    juce::File file;
    pid_t python = 0;
    int pythonPort = 0;
};

Servers& servers()
{
    static Servers both;
    return both;
}

bool runCurl (const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);

    pid_t child = 0;
    if (posix_spawnp (&child, "curl", nullptr, nullptr, argv.data(), environ) != 0)
        return false;

    int status = 0;
    waitpid (child, &status, 0);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

juce::int64 offsetFor (std::mt19937& random)
{
    return (juce::int64) (random() % (resourceSize() - (std::size_t) rangeBytes));
}

//==============================================================================
void BM_SeekableStreamSequentialRead (benchmark::State& state)
{
    const auto address = servers().address (state.range (0) != 0);
    std::vector<char> buffer (rangeBytes);

    for (auto _ : state)
    {
        remote_media::SeekableWebInputStream stream (juce::URL (address), {}, nullptr, 1);
        std::size_t total = 0;

        for (int read; (read = stream.read (buffer.data(), (int) buffer.size())) > 0;)
            total += (std::size_t) read;

        if (total != resourceSize())
            state.SkipWithError ("short read");
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) resourceSize());
}

void BM_CurlSequentialRead (benchmark::State& state)
{
    const auto address = servers().address (state.range (0) != 0);

    for (auto _ : state)
        if (! runCurl ({ "curl", "-s", "-o", "/dev/null", address }))
            state.SkipWithError ("curl failed");

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) resourceSize());
}

void BM_SeekableStreamSeekAndRead64K (benchmark::State& state)
{
    const auto address = servers().address (state.range (0) != 0);
    remote_media::SeekableWebInputStream stream (juce::URL (address), {}, nullptr, 1);
    std::vector<char> buffer (rangeBytes);
    std::mt19937 random (11);

    for (auto _ : state)
    {
        if (! stream.setPosition (offsetFor (random)) || stream.read (buffer.data(), rangeBytes) != rangeBytes)
            state.SkipWithError ("seek or read failed");
    }
}

void BM_CurlRange64K (benchmark::State& state)
{
    const auto address = servers().address (state.range (0) != 0);
    std::mt19937 random (11);

    for (auto _ : state)
    {
        const auto from = offsetFor (random);
        const auto range = std::to_string (from) + "-" + std::to_string (from + rangeBytes - 1);

        if (! runCurl ({ "curl", "-s", "-o", "/dev/null", "-r", range, address }))
            state.SkipWithError ("curl failed");
    }
}

// An answer far over the 8 MiB bound of JSON answers, read again and again: every read fails,
// and the process's peak memory grows by no more than about one bound's worth, however large
// the answer (the counter is the growth of the peak resident size over the run, in MiB).
void BM_OversizedJsonAnswer (benchmark::State& state)
{
    static zindo::test::LoopbackHttpStub stub;
    zindo::test::LoopbackHttpStub::Route route;
    route.body = "[" + std::string ((std::size_t) state.range (0) << 20, ' ') + "]";
    stub.setRoute ("/huge.json", route);
    const juce::URL address (stub.getAddress() + "/huge.json");

    const auto peakKiB = []
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_maxrss;
    };

    const auto before = peakKiB();
    int failures = 0;

    for (auto _ : state)
        failures += remote_media::readJson (address, {}, {}, false, false).isVoid() ? 1 : 0;

    if (failures != (int) state.iterations())
        state.SkipWithError ("an oversized answer was read");

    state.counters["peak_growth_MiB"] = (peakKiB() - before) / 1024.0;
}

} // namespace

// Argument 0: the loopback stub; 1: python3's http.server.
BENCHMARK (BM_SeekableStreamSequentialRead)->ArgName ("twin")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (5));
BENCHMARK (BM_CurlSequentialRead)->ArgName ("twin")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (5));
BENCHMARK (BM_SeekableStreamSeekAndRead64K)->ArgName ("twin")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (50));
BENCHMARK (BM_CurlRange64K)->ArgName ("twin")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (50));
// Argument: the answer's size in MiB.
BENCHMARK (BM_OversizedJsonAnswer)->ArgName ("MiB")->Arg (64)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (20));
