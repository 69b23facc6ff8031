// A 200 MB upload through SoundCloud's upload task against `curl -F file=@…` on the same
// route of the same receiving server (bench/remote_media/sink_server.py, which reads and drops
// every body). The task should reach at least 0.8 x curl's throughput, and the process's
// resident memory should grow by less than 32 MB while it sends (the file is streamed from
// disk, never held): the counter is the growth of the peak resident size over the run.

#include "BenchSmoke.h"

#include "remote_media/UploadTasks.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace
{
std::size_t uploadSize() { return bench_support::isSmokeRun() ? (std::size_t (1) << 20) : (std::size_t (200) << 20); }

struct RunningTask : task::Task
{
    RunningTask() : task::Task ("Upload") {}
    bool launch() override { return true; }
};

// The file to send (written in blocks, never held whole) and the receiving server.
struct Fixture
{
    Fixture()
    {
        file = juce::File::createTempFile (".mp3");
        {
            juce::FileOutputStream out (file);
            std::mt19937 random (11);
            std::vector<char> block (1 << 20);
            for (std::size_t written = 0; written < uploadSize(); written += block.size())
            {
                for (auto& byte : block)
                    byte = (char) (random() & 0xff);
                out.write (block.data(), block.size());
            }
        }

        int pipeEnds[2];
        if (pipe (pipeEnds) != 0)
            return;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);
        const char* arguments[] = { "python3", ZINDO_SINK_SERVER, nullptr };
        posix_spawnp (&server, "python3", &actions, nullptr, const_cast<char**> (arguments), environ);
        posix_spawn_file_actions_destroy (&actions);
        close (pipeEnds[1]);

        char line[32] = {};
        if (auto* reader = fdopen (pipeEnds[0], "r"))
        {
            if (fgets (line, sizeof (line), reader) != nullptr)
                port = std::atoi (line);
            fclose (reader);
        }
    }

    ~Fixture()
    {
        if (server > 0)
        {
            kill (server, SIGTERM);
            waitpid (server, nullptr, 0);
        }
        file.deleteFile();
    }

    juce::String host() const { return "http://127.0.0.1:" + juce::String (port) + "/"; }

    juce::File file;
    pid_t server = 0;
    int port = 0;
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

double peakMiB()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_maxrss / 1024.0;
}

void BM_UploadTaskMultipart (benchmark::State& state)
{
    auto& f = fixture();
    remote_media::ServiceConfiguration config;
    config.soundcloudApiHost = f.host();
    remote_media::SoundcloudServiceInfos infos (config);
    remote_media::SoundcloudAuthToken token (infos, {}, nullptr);
    token.setAccessToken ("bench-token", false);

    remote_media::SoundcloudUploadDetails details;
    details.sourcePath = details.uploadPath = f.file.getFullPathName();
    details.title = "Benchmark";
    details.postTrackList = false;

    const auto before = peakMiB();

    for (auto _ : state)
    {
        RunningTask running;
        remote_media::SoundcloudUploadTask upload (infos, token);
        if (upload.upload (details, &running).error != 0)
            state.SkipWithError ("upload failed");
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) uploadSize());
    state.counters["peak_growth_MiB"] = peakMiB() - before;
}

void BM_CurlMultipart (benchmark::State& state)
{
    auto& f = fixture();
    const auto address = (f.host() + "tracks.json").toStdString();
    const auto form = "file=@" + f.file.getFullPathName().toStdString();

    for (auto _ : state)
    {
        const char* argv[] = { "curl", "-s", "-o", "/dev/null", "-F", form.c_str(), address.c_str(), nullptr };
        pid_t child = 0;
        int status = 0;
        if (posix_spawnp (&child, "curl", nullptr, nullptr, const_cast<char**> (argv), environ) != 0
            || waitpid (child, &status, 0) < 0 || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
            state.SkipWithError ("curl failed");
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) uploadSize());
}
} // namespace

BENCHMARK (BM_UploadTaskMultipart)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (5));
BENCHMARK (BM_CurlMultipart)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (5));
