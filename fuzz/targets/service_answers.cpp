// The bytes as every answer of a login: the code exchange, the user request, the refresh and
// the revocation of each of the four services, served by a loopback stub. Either the login
// completes with the access token the answer holds, or the token stays logged out; a refresh
// keeps its token unless the answer brings a new one or an error. Then the same bytes as the
// answers of the four uploads and as each service's final answer: every result is either an
// error, or a success whose every link is an http or https address.
#include "FuzzTarget.h"
#include "WorkFolder.h"

#include "core/DesktopLauncher.h"
#include "core/OutsideText.h"
#include "remote_media/AuthTokens.h"
#include "remote_media/UploadTasks.h"
#include "remote_media/WebRequests.h"
#include "support/LoopbackHttpStub.h"

#include <cstdlib>
#include <memory>

namespace
{
juce::String textOf (const juce::var& value) { return value.isVoid() || value.isUndefined() ? juce::String() : value.toString(); }

void check (bool holds)
{
    if (! holds)
        std::abort();
}

struct RunningTask : task::Task
{
    RunningTask() : task::Task ("Upload") {}
    bool launch() override { return true; }
};

void checkResult (const remote_media::UploadResult& result)
{
    check (result.error == 0 || result.error == 1);

    if (result.error == 0)
    {
        check (result.links.size() > 0);

        for (const auto& address : result.links.getAllValues())
            check (core::isWebAddress (address));
    }
}
} // namespace

ZINDO_FUZZ_TARGET
{
    static auto* stub = new zindo::test::LoopbackHttpStub();
    static const auto config = []
    {
        remote_media::ServiceConfiguration c;
        const auto root = stub->getAddress() + "/";
        c.serviceRoot = root;
        c.soundcloud = c.mixcloud = c.google = c.dailymotion = { "id", "secret" };
        c.soundcloudWebHost = c.soundcloudApiHost = c.mixcloudWebHost = c.mixcloudApiHost = root;
        c.googleAccountsHost = c.googleApiHost = c.dailymotionApiHost = root;
        return c;
    }();
    static const remote_media::SoundcloudServiceInfos soundcloud (config);
    static const remote_media::MixcloudServiceInfos mixcloud (config);
    static const remote_media::YoutubeServiceInfos youtube (config);
    static const remote_media::DailymotionServiceInfos dailymotion (config);

    const std::string body (reinterpret_cast<const char*> (data), size);
    stub->setAnswer (200, body, "application/json");
    stub->clearRequests();

    const auto answer = remote_media::parseJsonAnswer (core::strictUtf8Text (data, size).value_or (juce::String()));
    const auto offered = answer.isObject() ? textOf (answer["access_token"]) : juce::String();

    std::unique_ptr<remote_media::OAuthToken> tokens[] = {
        std::make_unique<remote_media::SoundcloudAuthToken> (soundcloud, juce::String()),
        std::make_unique<remote_media::MixcloudAuthToken> (mixcloud, juce::String()),
        std::make_unique<remote_media::GoogleAuthToken> (youtube, juce::String()),
        std::make_unique<remote_media::DailymotionAuthToken> (dailymotion, juce::String()),
    };

    for (auto& token : tokens)
    {
        token->exchangeCode ("code");
        check (token->isLoggedOut() == offered.isEmpty());
        check (token->getAccessToken (false) == offered);
        zindo::fuzz::keep (token->getUserName().length() + token->getUserId().length() + token->getAvatarUrl().length());

        if (token->getKind() == remote_media::OAuthToken::Kind::google || token->getKind() == remote_media::OAuthToken::Kind::dailymotion)
        {
            token->setTokens ("held", "Bearer", "3600", "r");
            token->refresh();
            const auto error = answer.isObject() ? textOf (answer["error"]) : juce::String();
            const auto expected = error.isNotEmpty() ? juce::String() : offered.isNotEmpty() ? offered : juce::String ("held");
            check (token->getAccessToken (false) == expected);
        }

        token->clear();
        check (token->isLoggedOut());
    }

    const auto text = core::strictUtf8Text (data, size).value_or (juce::String());
    remote_media::SoundcloudUploadResult soundcloudResult;
    remote_media::MixcloudUploadResult mixcloudResult ("https://mixcloud.example");
    remote_media::YoutubeUploadResult youtubeResult ("https://youtube.example/");
    remote_media::DailymotionUploadResult dailymotionResult;

    for (remote_media::UploadResult* result : std::initializer_list<remote_media::UploadResult*> { &soundcloudResult, &mixcloudResult, &youtubeResult, &dailymotionResult })
    {
        result->parse (text);
        checkResult (*result);
    }

    // The whole uploads, every request answered with the bytes.
    static const auto file = []
    {
        auto f = zindo::fuzz::workFolder ("service_answers").getChildFile ("mix.mp3");
        f.replaceWithText ("mix");
        return f;
    }();
    RunningTask running;
    tokens[0]->setAccessToken ("t", false);
    tokens[1]->setAccessToken ("t", false);
    tokens[2]->setAccessToken ("t", false);
    tokens[3]->setAccessToken ("t", false);

    remote_media::SoundcloudUploadDetails soundcloudDetails;
    soundcloudDetails.sourcePath = soundcloudDetails.uploadPath = file.getFullPathName();
    soundcloudDetails.trackList.add ({ "a", "t", 0, {} });
    remote_media::SoundcloudUploadTask soundcloudUpload (soundcloud, *tokens[0]);
    checkResult (soundcloudUpload.upload (soundcloudDetails, &running));

    remote_media::MixcloudUploadDetails mixcloudDetails;
    mixcloudDetails.sourcePath = mixcloudDetails.uploadPath = file.getFullPathName();
    remote_media::MixcloudUploadTask mixcloudUpload (mixcloud, *tokens[1]);
    checkResult (mixcloudUpload.upload (mixcloudDetails, &running));

    remote_media::YoutubeUploadDetails youtubeDetails;
    youtubeDetails.sourcePath = youtubeDetails.uploadPath = file.getFullPathName();
    remote_media::YoutubeUploadTask youtubeUpload (youtube, *tokens[2]);
    checkResult (youtubeUpload.upload (youtubeDetails, &running));

    remote_media::DailymotionUploadDetails dailymotionDetails;
    dailymotionDetails.sourcePath = dailymotionDetails.uploadPath = file.getFullPathName();
    remote_media::DailymotionUploadTask dailymotionUpload (dailymotion, *tokens[3]);
    checkResult (dailymotionUpload.upload (dailymotionDetails, &running));
    check (file.existsAsFile());

    // The stub's threads let go of the last requests before the next input is measured.
    stub->waitUntilIdle (2000);
    return 0;
}
