// Start-up with four stored logins while the services do not answer: the tokens are read on
// the message thread and their refresh and user requests go to the remote pool, so the window
// is not held. The figure is the message thread's time to build the four tokens; the stub
// keeps every answer back for three seconds, so a token that asked on the calling thread would
// show it.
#include "BenchSmoke.h"

#include "remote_media/AuthTokens.h"
#include "support/LoopbackHttpStub.h"

#include <benchmark/benchmark.h>

#include <memory>

#include <stdlib.h>

namespace
{

void BM_StartUpWithFourStoredTokensAndNoAnswer (benchmark::State& state)
{
    zindo::test::LoopbackHttpStub stub;
    zindo::test::LoopbackHttpStub::Route late;
    late.body = "{}";
    late.contentType = "application/json";
    late.stallAfter = 0;
    late.stallMs = 3000;
    stub.setAnswer (200, "{}", "application/json");

    for (const auto* path : { "/api/me.json", "/api/me/", "/acc/o/oauth2/token", "/api/youtube/v3/channels", "/api/oauth/token", "/api/user/me" })
        stub.setRoute (path, late);

    remote_media::ServiceConfiguration config;
    const auto root = stub.getAddress();
    config.serviceRoot = root + "/auth/";
    config.soundcloud = config.mixcloud = config.google = config.dailymotion = { "id", "secret" };
    config.soundcloudWebHost = config.soundcloudApiHost = config.mixcloudWebHost = config.mixcloudApiHost = root + "/api/";
    config.googleApiHost = config.dailymotionApiHost = root + "/api/";
    config.googleAccountsHost = root + "/acc/";

    const remote_media::SoundcloudServiceInfos soundcloud (config);
    const remote_media::MixcloudServiceInfos mixcloud (config);
    const remote_media::YoutubeServiceInfos youtube (config);
    const remote_media::DailymotionServiceInfos dailymotion (config);

    // Google and Dailymotion tokens an hour and a half old: both refresh before they ask for the user.
    const auto old = juce::String ((double) (juce::Time::currentTimeMillis() - 5400 * 1000));
    const auto stored = [&] (const char* root) {
        return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<") + root + ">\r\n"
               "  <VALUE name=\"access_token\" val=\"t\"/>\r\n  <VALUE name=\"token_type\" val=\"Bearer\"/>\r\n"
               "  <VALUE name=\"expires_in\" val=\"3600\"/>\r\n  <VALUE name=\"refresh_token\" val=\"r\"/>\r\n"
               "  <VALUE name=\"generationTime\" val=\"" + old + "\"/>\r\n</" + root + ">\r\n";
    };

    for (auto _ : state)
    {
        juce::ThreadPool pool (4);
        std::unique_ptr<remote_media::OAuthToken> tokens[4];
        const auto started = juce::Time::getMillisecondCounterHiRes();
        tokens[0] = std::make_unique<remote_media::SoundcloudAuthToken> (soundcloud, stored ("SoundcloudAuth"), &pool);
        tokens[1] = std::make_unique<remote_media::MixcloudAuthToken> (mixcloud, stored ("MixcloudAuth"), &pool);
        tokens[2] = std::make_unique<remote_media::GoogleAuthToken> (youtube, stored ("GoogleAuth"), &pool);
        tokens[3] = std::make_unique<remote_media::DailymotionAuthToken> (dailymotion, stored ("DailymotionAuth"), &pool);
        state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - started) / 1000.0);

        // The late answers end the pool's work; that is not the window's time.
        for (auto& token : tokens)
            token.reset();
    }

    state.counters["requests"] = (double) stub.getRequestCount() / (double) state.iterations();
}

// Incoming codes that are not the pending login's: none with no login open, then one with a
// nonce of its own while a login is open. The counter is the requests they cost (none is right).
void BM_ForeignCodesCostNoRequest (benchmark::State& state)
{
    zindo::test::LoopbackHttpStub stub;
    stub.setAnswer (200, R"({"access_token": "t"})", "application/json");

    remote_media::ServiceConfiguration config;
    config.serviceRoot = stub.getAddress() + "/auth/";
    config.soundcloud = { "id", "secret" };
    config.soundcloudWebHost = config.soundcloudApiHost = stub.getAddress() + "/api/";
    const remote_media::SoundcloudServiceInfos infos (config);
    remote_media::SoundcloudAuthToken token (infos, {});
    bool refused = true;

    for (auto _ : state)
        refused = refused && ! remote_media::takeAuthAddress (token, "zindo://auth/soundcloud/?code=forged");

    // A login opened (the page goes to a recording opener that never starts a browser)...
    char folder[] = "/tmp/zindo-bench-opener-XXXXXX";

    if (mkdtemp (folder) == nullptr)
    {
        state.SkipWithError ("no private folder for the opener");
        return;
    }

    const juce::File path (folder);
    path.getChildFile ("xdg-open").replaceWithText ("#!/bin/sh\nexit 0\n");
    path.getChildFile ("xdg-open").setExecutePermission (true);
    const auto previous = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    setenv ("PATH", (path.getFullPathName() + ":" + previous).toRawUTF8(), 1);
    token.openAuthorisationPage();
    setenv ("PATH", previous.toRawUTF8(), 1);

    // ...does not take a code whose state carries another nonce.
    refused = refused && ! remote_media::takeAuthAddress (token, "zindo://auth/soundcloud/?code=forged&state=applicationID%3Dx%26nonce%3Dother");
    juce::Thread::sleep (200);
    path.deleteRecursively();

    state.counters["requests"] = (double) stub.getRequestCount();
    state.counters["refused"] = refused ? 1.0 : 0.0;
}

} // namespace

BENCHMARK (BM_ForeignCodesCostNoRequest)->Unit (benchmark::kMicrosecond)->Iterations (bench_support::iterations (1000));
BENCHMARK (BM_StartUpWithFourStoredTokensAndNoAnswer)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (bench_support::iterations (3));
