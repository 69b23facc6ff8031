// Remote tracks against the tests' loopback stub standing for SoundCloud's API host:
// - a 200-track search answer (about 400 KB of JSON) parsed into entries and rows: target at most
//   2 x python3's json.loads of the same text (timed inside python, without its start-up);
// - a full listing from the stub (request, answer, entries, rows) beside the bare fetch of the
//   same answer: the difference is the time beyond the network, target under 50 ms;
// - a remote track opened through the manager, one seek and a 64 KB read: target at most
//   2 x `curl -r` for the same range (curl's start-up counts on its side);
// - download addresses naming other hosts, the stub under another name and plain http: the
//   stream addresses that carry the token (target 0).

#include "BenchSmoke.h"

#include "remote_media/OnlineServices.h"
#include "remote_media/ServiceManager.h"
#include "remote_media/SoundcloudBrowsing.h"
#include "remote_media/WebRequests.h"
#include "support/LoopbackHttpStub.h"
#include "tracks/list/Tracks.h"
#include "tracks/remote/RemoteTracks.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>

extern char** environ;

namespace
{

using zindo::test::LoopbackHttpStub;

std::string searchAnswer (int tracks)
{
    std::string json = "[";
    const std::string padding (1500, 'x');
    for (int i = 0; i < tracks; ++i)
    {
        const auto id = std::to_string (1000 + i);
        json += (i > 0 ? "," : "") + std::string ("{\"id\": ") + id + ", \"title\": \"Track " + id
                + "\", \"streamable\": true, \"downloadable\": false, \"sharing\": \"public\", \"stream_url\": "
                  "\"https://api.soundcloud.test/tracks/" + id + "/stream\", \"duration\": 312000, \"bpm\": 124, "
                  "\"genre\": \"House\", \"key_signature\": \"Am\", \"release_year\": 2012, \"label_name\": \"Label\", "
                  "\"created_at\": \"2013/05/07 21:14:03 +0000\", \"permalink_url\": \"https://soundcloud.test/dj/" + id
                + "\", \"artwork_url\": null, \"user\": {\"id\": 7, \"username\": \"dj\", \"avatar_url\": "
                  "\"https://i.soundcloud.test/avatar.jpg\"}, \"description\": \"" + padding + "\"}";
    }
    return json + "]";
}

const std::string& answer()
{
    static const std::string text = searchAnswer (200);
    return text;
}

struct Stub
{
    Stub()
    {
        LoopbackHttpStub::Route search;
        search.body = answer();
        search.contentType = "application/json";
        stub.setRoute ("/sc/tracks.json", search);

        LoopbackHttpStub::Route audio;
        audio.body.assign (16 << 20, '\0');
        for (std::size_t i = 0; i < audio.body.size(); ++i)
            audio.body[i] = (char) (i * 31);
        audio.ranges = true;
        stub.setRoute ("/sc/tracks/1/stream", audio);

        remote_media::ServiceConfiguration config;
        config.soundcloud = { "bench-id", "" };
        config.soundcloudApiHost = stub.getAddress() + "/sc/";
        remote_media::setServiceConfiguration (config);
        service = new remote_media::SoundcloudService();

        remote_media::ServiceManager::PluginList plugins;
        plugins.push_back (std::make_unique<remote_media::ServicePluginImplementation<remote_media::SoundcloudService>>());
        manager = std::make_unique<remote_media::ServiceManager> (std::move (plugins));
    }

    LoopbackHttpStub stub;
    core::Ref<remote_media::SoundcloudService> service;
    std::unique_ptr<remote_media::ServiceManager> manager;
};

Stub& stub()
{
    static Stub* made = new Stub();   // kept to the end of the process
    return *made;
}

void BM_ParseSearchAnswerAndBuildRows (benchmark::State& state)
{
    const juce::String text (answer());
    tracks::Tracks rows (nullptr);
    int made = 0;
    for (auto _ : state)
    {
        juce::Array<remote_media::RemoteEntry> entries;
        const auto document = core::JsonDocument::parse (text);
        remote_media::soundcloud::addAnswerEntries (remote_media::soundcloud::Answer::trackArray, document.getRoot(),
                                                    { stub().service.get(), "remote-track://SoundCloud/search", "", "" }, entries);
        std::vector<core::Ref<tracks::RemoteTrack>> tracks;
        for (const auto& entry : entries)
            tracks.emplace_back (new tracks::RemoteTrack (&rows, entry));
        made = (int) tracks.size();
    }
    state.counters["rows"] = made;
    state.counters["bytes"] = (double) answer().size();
}

// The same without the rows: the JSON parse and the entries alone.
void BM_ParseSearchAnswerIntoEntries (benchmark::State& state)
{
    const juce::String text (answer());
    for (auto _ : state)
    {
        juce::Array<remote_media::RemoteEntry> entries;
        const auto document = core::JsonDocument::parse (text);
        remote_media::soundcloud::addAnswerEntries (remote_media::soundcloud::Answer::trackArray, document.getRoot(),
                                                    { stub().service.get(), "remote-track://SoundCloud/search", "", "" }, entries);
        benchmark::DoNotOptimize (entries.size());
    }
}

// The bare JSON parses of the answer: the program's reader, and JUCE's parser behind the
// program's nesting and number check, which listings used before.
void BM_JsonReaderOfTheAnswer (benchmark::State& state)
{
    const juce::String text (answer());
    for (auto _ : state)
        benchmark::DoNotOptimize (core::JsonDocument::parse (text).getRoot().size());
}

void BM_JuceJsonOfTheAnswer (benchmark::State& state)
{
    const juce::String text (answer());
    for (auto _ : state)
        benchmark::DoNotOptimize (remote_media::parseJsonAnswer (text).size());
}

void BM_PythonJsonLoads (benchmark::State& state)
{
    const auto file = juce::File::createTempFile (".json");
    file.replaceWithText (juce::String (answer()));
    const int loops = (int) bench_support::iterations (50);

    for (auto _ : state)
    {
        juce::ChildProcess python;
        const juce::String script = "import json,time,sys\ntext=open(sys.argv[1]).read()\nt=time.perf_counter()\n"
                                    "for _ in range(" + juce::String (loops) + "): json.loads(text)\n"
                                    "print((time.perf_counter()-t)/" + juce::String (loops) + ")";
        if (! python.start ({ "python3", "-c", script, file.getFullPathName() }, juce::ChildProcess::wantStdOut))
        {
            state.SkipWithError ("python3 failed");
            break;
        }
        const auto seconds = python.readAllProcessOutput().trim().getDoubleValue();
        python.waitForProcessToFinish (60000);
        state.SetIterationTime (seconds);
    }
    file.deleteFile();
}

void BM_FullListingFromStub (benchmark::State& state)
{
    auto& s = stub();
    tracks::Tracks rows (nullptr);
    for (auto _ : state)
    {
        const auto result = s.service->browse ("remote-track://SoundCloud/search", false, true, "house", -1, -1, nullptr, nullptr);
        std::vector<core::Ref<tracks::RemoteTrack>> tracks;
        for (const auto& entry : result.entries)
            tracks.emplace_back (new tracks::RemoteTrack (&rows, entry));
        if (tracks.size() != 200)
            state.SkipWithError ("the listing lost tracks");
    }
}

void BM_BareFetchOfTheListing (benchmark::State& state)
{
    auto& s = stub();
    const juce::URL url (s.stub.getAddress() + "/sc/tracks.json?client_id=bench-id&q=house");
    for (auto _ : state)
        benchmark::DoNotOptimize (remote_media::readUrlWithVerb (url, nullptr, nullptr, {}, {}, "GET", false, false, nullptr).length());
}

void BM_RemoteTrackSeekAndRead64K (benchmark::State& state)
{
    auto& s = stub();
    const auto address = "remote-track://SoundCloud/" + s.stub.getAddress() + "/sc/tracks/1/stream";
    std::vector<char> block (65536);
    std::int64_t position = 1 << 20;
    for (auto _ : state)
    {
        auto stream = s.manager->openRemoteTrack (address, true, nullptr);
        if (stream == nullptr || ! stream->setPosition (position) || stream->read (block.data(), (int) block.size()) != (int) block.size())
        {
            state.SkipWithError ("no stream");
            break;
        }
        position = (position + (3 << 20)) % (12 << 20);
    }
}

void BM_CurlRange64K (benchmark::State& state)
{
    auto& s = stub();
    const auto address = (s.stub.getAddress() + "/sc/tracks/1/stream?client_id=bench-id").toStdString();
    std::int64_t position = 1 << 20;
    for (auto _ : state)
    {
        const auto range = std::to_string (position) + "-" + std::to_string (position + 65535);
        const char* argv[] = { "curl", "-s", "-o", "/dev/null", "-r", range.c_str(), address.c_str(), nullptr };
        pid_t child = 0;
        int status = 0;
        if (posix_spawnp (&child, "curl", nullptr, nullptr, const_cast<char**> (argv), environ) != 0 || waitpid (child, &status, 0) < 0)
        {
            state.SkipWithError ("curl failed");
            break;
        }
        position = (position + (3 << 20)) % (12 << 20);
    }
}

void BM_TokenOnlyToSoundcloudHosts (benchmark::State& state)
{
    auto& s = stub();
    s.service->getOAuthToken().setAccessToken ("bench-secret", false);
    const auto port = juce::String (s.stub.getPort());
    const juce::StringArray foreign { "https://other.example/a.mp3", "http://localhost:" + port + "/sc/tracks/1/stream",
                                      "http://api.soundcloud.example/tracks/1/stream", "https://127.0.0.1:" + port + "/sc/tracks/1/stream",
                                      "https://api.soundcloud.test.evil/1" };
    int carried = 0, sent = 0;
    for (auto _ : state)
        for (const auto& address : foreign)
        {
            juce::String headers;
            carried += s.service->getStreamUrl ("remote-track://private:7@SoundCloud/" + address, headers).toString (true).contains ("bench-secret") ? 1 : 0;
            ++sent;
        }
    juce::String headers;
    const bool own = s.service->getStreamUrl ("remote-track://private:7@SoundCloud/" + s.stub.getAddress() + "/sc/tracks/1/stream", headers)
                         .toString (true).contains ("bench-secret");
    state.counters["foreign_with_token"] = carried;
    state.counters["foreign_addresses"] = sent;
    state.counters["own_host_with_token"] = own ? 1 : 0;
    s.service->getOAuthToken().setAccessToken ({}, false);
}

} // namespace

BENCHMARK (BM_ParseSearchAnswerAndBuildRows)->Unit (benchmark::kMillisecond)->MinTime (bench_support::minTime (1.0));
BENCHMARK (BM_ParseSearchAnswerIntoEntries)->Unit (benchmark::kMillisecond)->MinTime (bench_support::minTime (1.0));
BENCHMARK (BM_JsonReaderOfTheAnswer)->Unit (benchmark::kMillisecond)->MinTime (bench_support::minTime (0.5));
BENCHMARK (BM_JuceJsonOfTheAnswer)->Unit (benchmark::kMillisecond)->MinTime (bench_support::minTime (0.5));
BENCHMARK (BM_PythonJsonLoads)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (bench_support::iterations (3));
BENCHMARK (BM_FullListingFromStub)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (bench_support::minTime (1.0));
BENCHMARK (BM_BareFetchOfTheListing)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (bench_support::minTime (1.0));
BENCHMARK (BM_RemoteTrackSeekAndRead64K)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (50));
BENCHMARK (BM_CurlRange64K)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (bench_support::iterations (50));
BENCHMARK (BM_TokenOnlyToSoundcloudHosts)->Unit (benchmark::kMicrosecond)->Iterations (bench_support::iterations (100));
