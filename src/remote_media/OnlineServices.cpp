#include "remote_media/OnlineServices.h"

#include "remote_media/CodeExchange.h"
#include "remote_media/LoginForm.h"
#include "remote_media/RemoteSettings.h"
#include "remote_media/ServiceManager.h"
#include "remote_media/ServiceTask.h"
#include "remote_media/UploadResultDialog.h"
#include "remote_media/WebRequests.h"

#include <mutex>

namespace remote_media
{

namespace
{
std::mutex configurationLock;

ServiceConfiguration& configuration()
{
    static ServiceConfiguration value;
    return value;
}

const juce::StringArray audioFormats { "ogg", "mp2", "mp3", "aac", "amr", "wma", "mp4", "m4a" };
const juce::StringArray videoFormats { "vob", "mov", "m4v", "mp4", "mpeg4", "avi", "wmv", "mpegps", "mpeg", "mpg", "flv", "3gpp", "3gp", "webm" };
} // namespace

void setServiceConfiguration (const ServiceConfiguration& newConfiguration)
{
    const std::lock_guard guard (configurationLock);
    configuration() = newConfiguration;
}

ServiceConfiguration getServiceConfiguration()
{
    const std::lock_guard guard (configurationLock);
    return configuration();
}

juce::ThreadPool& OAuthService::getLoginPool()
{
    // Never destroyed: a restore may still wait for its answer while the program ends.
    static auto* pool = new juce::ThreadPool (2);
    return *pool;
}

OAuthService::OAuthService (std::unique_ptr<OAuthServiceInfos> i, int key, const juce::String& p, int kinds,
                            const juce::StringArray& formats)
    : infos (std::move (i)), settingKey (key), path (p), mediaKinds (kinds)
{
    acceptedFormats = formats;
}

OAuthService::~OAuthService()
{
    // The exchange of an incoming code uses the token, which holds a reference to the
    // descriptor: they go first, in that order.
    incomingExchange.reset();
    token.reset();
}

juce::String OAuthService::readStoredToken() const
{
    auto* settings = RemoteSettings::getInstance();
    return settings != nullptr ? settings->getToken (settingKey) : juce::String();
}

void OAuthService::storeToken (const OAuthToken& login) const
{
    if (auto* settings = RemoteSettings::getInstance())
        settings->setToken (settingKey, login.isLoggedOut() ? juce::String() : login.toText());
}

int OAuthService::runLoginForm (bool connectAtOnce)
{
    LoginForm form (*infos, getOAuthToken());
    return form.runModal (connectAtOnce);
}

bool OAuthService::login (bool store, bool connectAtOnce)
{
    auto& login = getOAuthToken();

    while (login.isLoggedOut())
    {
        // An unconfigured service (or one whose addresses are not https) has no login to show:
        // the user is told why nothing opens.
        if (! login.canLogIn())
        {
            tellUser (getName(), getInfos().isConfigured()
                                     ? juce::translate ("NAME cannot log in: its login addresses are not secure (https). Check the service's settings.")
                                           .replace ("NAME", getName())
                                     : describeNotConfigured (getName()));
            return false;
        }

        if (runLoginForm (connectAtOnce) < 1)
            return false;

        if (refreshesAfterLogin())
            login.getAccessToken (true);
    }

    if (store)
        storeToken (login);

    return true;
}

void OAuthService::logout()
{
    auto& login = getOAuthToken();
    login.clear();
    storeToken (login);
}

bool OAuthService::handleUrl (const juce::String& address)
{
    const auto afterScheme = address.fromFirstOccurrenceOf ("://", false, false);
    const auto host = afterScheme.upToFirstOccurrenceOf ("/", false, false);
    const auto subPath = afterScheme.fromFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("?", false, false);

    if (host != "auth" || subPath != path)
        return false;

    const juce::URL url ("zindo://auth/" + afterScheme.fromFirstOccurrenceOf ("/", false, false));
    const auto& names = url.getParameterNames();
    const auto code = names.contains ("code") ? url.getParameterValues()[names.indexOf ("code")] : juce::String();
    const auto state = names.contains ("state") ? url.getParameterValues()[names.indexOf ("state")] : juce::String();

    if (code.isEmpty())
        return false;

    if (auto* form = LoginForm::getFrontForm (infos->name))
    {
        // A page of an older login (another nonce) does not fill the form of this one.
        if (state.isEmpty() || getOAuthToken().matchesPendingState (state))
            form->receiveCode (code);

        return true;
    }

    // A code of no pending login (or of another page) is taken, and never sent anywhere.
    if (! getOAuthToken().matchesPendingState (state))
        return true;

    // The exchange waits on the service: it runs on a thread, and the token is stored once it
    // is over, or the user told why there is none. A later code replaces one still traded.
    std::shared_ptr<OAuthToken> fresh;
    if (exchangesWithFreshToken())
        fresh = makeToken ({}, nullptr);

    incomingExchange.reset();
    incomingExchange = std::make_unique<CodeExchange> (getName(),
                                                       [fresh, &login = getOAuthToken(), code, state]
                                                       { return (fresh != nullptr ? *fresh : login).takeIncomingCode (code, state); },
                                                       [this, fresh] (bool traded)
                                                       {
                                                           if (traded)
                                                               storeToken (fresh != nullptr ? *fresh : getOAuthToken());
                                                           incomingExchange.reset();
                                                       });
    incomingExchange->start();
    return true;
}

UploadResult OAuthService::share (const UploadDetails& shared)
{
    // One upload per instance: the pool may be sending this one's details right now.
    if (hasUploadTask())
        return {};

    takeDetails (shared);

    if (! login (true, false))
        return {};

    for (;;)
    {
        storeToken (getOAuthToken());
        const auto answer = runDetailsForm();

        if (answer == -2)
        {
            logout();

            if (! login (true, false))
                return {};

            continue;
        }

        if (answer >= 1)
        {
            makeUploadTask();
            startUpload (core::Ref<Service> (this));
        }

        return {};
    }
}

void OAuthService::performUpload (ServiceTask* task)
{
    runningUpload = task;
    lastResult = runUploadTask (task);
    completion.triggerAsyncUpdate();
}

void OAuthService::uploadEnded()
{
    if (lastResult == nullptr)
        return;

    auto dialog = std::make_unique<UploadResultDialog> (core::Ref<Service> (this), *infos, *lastResult);
    dialog->setLookAndFeel (infos->accentLookAndFeel.get());

    if (auto* manager = ServiceManager::getInstance())
        manager->setResultComponent (runningUpload, std::move (dialog));

    runningUpload = nullptr;
    deleteUploadTask();
}

void SoundcloudService::takeDetails (const UploadDetails& shared)
{
    if (uploads.keepTypedFor (shared))
        return;

    uploads.editing = SoundcloudUploadDetails (shared);
    uploads.editing.fixedTags.add ("soundcloud:source=brelvox");
}

void MixcloudService::takeDetails (const UploadDetails& shared)
{
    if (uploads.keepTypedFor (shared))
        return;

    uploads.editing = MixcloudUploadDetails (shared);
    uploads.editing.maxTags = 5;
}

void YoutubeService::takeDetails (const UploadDetails& shared)
{
    if (uploads.keepTypedFor (shared))
        return;

    uploads.editing = YoutubeUploadDetails (shared);
    uploads.editing.categoryId = 10;
}

void DailymotionService::takeDetails (const UploadDetails& shared)
{
    if (uploads.keepTypedFor (shared))
        return;

    uploads.editing = DailymotionUploadDetails (shared);
    uploads.editing.channel = "music";
}

SoundcloudService::SoundcloudService()
    : OAuthService (std::make_unique<SoundcloudServiceInfos> (getServiceConfiguration()), RemoteSettings::soundcloudToken,
                    "soundcloud/", audioKind, audioFormats)
{
    token = makeToken (readStoredToken(), &getLoginPool());
}

std::unique_ptr<OAuthToken> SoundcloudService::makeToken (const juce::String& text, juce::ThreadPool* pool) const
{
    return std::make_unique<SoundcloudAuthToken> (static_cast<const SoundcloudServiceInfos&> (*infos), text, pool);
}

MixcloudService::MixcloudService()
    : OAuthService (std::make_unique<MixcloudServiceInfos> (getServiceConfiguration()), RemoteSettings::mixcloudToken, "mixcloud/",
                    audioKind, { "ogg", "mp3" })
{
    token = makeToken (readStoredToken(), &getLoginPool());
}

std::unique_ptr<OAuthToken> MixcloudService::makeToken (const juce::String& text, juce::ThreadPool* pool) const
{
    return std::make_unique<MixcloudAuthToken> (static_cast<const MixcloudServiceInfos&> (*infos), text, pool);
}

YoutubeService::YoutubeService()
    : OAuthService (std::make_unique<YoutubeServiceInfos> (getServiceConfiguration()), RemoteSettings::youtubeToken, "youtube/",
                    videoKind, videoFormats)
{
    token = makeToken (readStoredToken(), &getLoginPool());
}

std::unique_ptr<OAuthToken> YoutubeService::makeToken (const juce::String& text, juce::ThreadPool* pool) const
{
    return std::make_unique<GoogleAuthToken> (static_cast<const YoutubeServiceInfos&> (*infos), text, pool);
}

DailymotionService::DailymotionService()
    : OAuthService (std::make_unique<DailymotionServiceInfos> (getServiceConfiguration()), RemoteSettings::dailymotionToken,
                    "dailymotion/", videoKind, videoFormats)
{
    token = makeToken (readStoredToken(), &getLoginPool());
}

std::unique_ptr<OAuthToken> DailymotionService::makeToken (const juce::String& text, juce::ThreadPool* pool) const
{
    return std::make_unique<DailymotionAuthToken> (static_cast<const DailymotionServiceInfos&> (*infos), text, pool);
}

std::vector<std::unique_ptr<ServicePlugin>> makeOnlineServicePlugins()
{
    std::vector<std::unique_ptr<ServicePlugin>> plugins;
    plugins.push_back (std::make_unique<ServicePluginImplementation<SoundcloudService>>());
    plugins.push_back (std::make_unique<ServicePluginImplementation<MixcloudService>>());
    plugins.push_back (std::make_unique<ServicePluginImplementation<YoutubeService>>());
    plugins.push_back (std::make_unique<ServicePluginImplementation<DailymotionService>>());
    return plugins;
}

} // namespace remote_media
