#pragma once

#include "remote_media/AuthTokens.h"
#include "remote_media/Service.h"
#include "remote_media/ServiceInfos.h"
#include "remote_media/UploadDetailsForms.h"
#include "remote_media/UploadTasks.h"

#include <juce_core/juce_core.h>

#include <atomic>

#include <memory>
#include <type_traits>

namespace remote_media
{

class CodeExchange;

/** The program's service configuration (client credentials and hosts), read from its settings
    at start-up before the first service is made. Any thread. */
void setServiceConfiguration (const ServiceConfiguration& configuration);
ServiceConfiguration getServiceConfiguration();

/** The one family of online service adapters: a descriptor, its OAuth token restored from the
    setting of the service's key, and the login, logout and incoming-address logic they share.

    Message thread. A service's restore (refresh, user) runs on a login pool of the module's
    own, so that making the manager's four prototypes at start-up does not hold the window. */
class OAuthService : public Service
{
public:
    ~OAuthService() override;

    juce::String getName() const override { return infos->name; }
    int getMediaKinds() const override { return mediaKinds; }
    bool canBrowse() const override { return false; }
    bool canUpload() const override { return true; }
    bool acceptsTrackList() const override { return true; }

    /** While logged out, shows the login form (none when the service cannot log in: then
        false at once, without a form); a form closed or cancelled ends it with false. Stores the
        token when asked. */
    bool login (bool storeToken, bool connectAtOnce) override;

    /** Clears the token (Google revokes it, Dailymotion sends its logout) and deletes the
        stored one. */
    void logout() override;

    /** "<any scheme>://auth/<path>?code=…" for this service: the code goes to the service's
        login form when it is the front modal window, else it is exchanged (for a login still
        pending, with its nonce) on a thread, and the token stored on the message thread once
        the service answered, or the user told why the login failed. Answers at once. */
    bool handleUrl (const juce::String& url) override;

    juce::Image getLogo() const override { return infos->logo; }
    juce::Image getIcon() const override { return infos->icon; }
    juce::Image getSecondIcon() const override { return infos->secondIcon; }

    /** Logs in when needed, then shows the details form until it is confirmed (an upload task
        then starts on the manager's pool), cancelled or closed; Logout logs out and shows the
        login form again. The answer is always the default result: the outcome reaches the user
        in the result window the uploads list shows. */
    UploadResult share (const UploadDetails& details) override;

    /** Runs the upload task made by share with the confirmed details and keeps its result;
        the result window is made on the message thread once it is done. Pool thread. */
    void performUpload (ServiceTask* task) override;

    /** The last upload's result; null before one ended. Message thread. */
    const UploadResult* getLastResult() const noexcept { return lastResult.get(); }

    OAuthToken& getOAuthToken() const { return static_cast<OAuthToken&> (*token); }
    const OAuthServiceInfos& getInfos() const noexcept { return *infos; }
    int getSettingKey() const noexcept { return settingKey; }

    /** The pool of the restores; it lives until the program ends. */
    static juce::ThreadPool& getLoginPool();

protected:
    OAuthService (std::unique_ptr<OAuthServiceInfos> infos, int settingKey, const juce::String& path, int mediaKinds,
                  const juce::StringArray& formats);

    /** The stored token text of the service's key; empty without settings. */
    juce::String readStoredToken() const;
    /** Keeps the token's text under the service's key (an empty value when logged out). */
    void storeToken (const OAuthToken& login) const;

    /** A new token of the service's class for the stored text (null pool: restored here). */
    virtual std::unique_ptr<OAuthToken> makeToken (const juce::String& storedText, juce::ThreadPool* pool) const = 0;
    /** The login form of the service's class. */
    virtual int runLoginForm (bool connectAtOnce);
    /** The share's own copy of the details, with the service's fields. */
    virtual void takeDetails (const UploadDetails& details) = 0;
    /** The details form over that copy; its answer. */
    virtual int runDetailsForm() = 0;
    /** The confirmed copy becomes the upload's details, with a new upload task. */
    virtual void makeUploadTask() = 0;
    /** The upload task's upload; a copy of its result. Pool thread. */
    virtual std::unique_ptr<UploadResult> runUploadTask (task::Task* task) = 0;
    virtual void deleteUploadTask() = 0;
    /** An upload task exists: made by a share, not yet ended. */
    virtual bool hasUploadTask() const = 0;

    /** YouTube exchanges an incoming code with a fresh token, leaving its own unchanged. */
    virtual bool exchangesWithFreshToken() const { return false; }
    /** YouTube and Dailymotion ask for a refreshed token after every confirmed form. */
    virtual bool refreshesAfterLogin() const { return false; }

    std::unique_ptr<OAuthServiceInfos> infos;

private:
    void uploadEnded();

    struct Completion : juce::AsyncUpdater
    {
        explicit Completion (OAuthService& s) : service (s) {}
        void handleAsyncUpdate() override { service.uploadEnded(); }
        OAuthService& service;
    };

    const int settingKey;
    const juce::String path;
    const int mediaKinds;
    std::unique_ptr<UploadResult> lastResult;
    ServiceTask* runningUpload = nullptr;
    Completion completion { *this };
    std::unique_ptr<CodeExchange> incomingExchange;
};

/** What a service keeps of one share: its copy of the details in the service's record, the
    copy confirmed for the running upload and the upload task. After a failed upload the
    confirmed details (what the user typed) are offered again when the same file is shared. */
template <class Details, class Form, class Task, class Infos>
struct ServiceUploads
{
    Details editing, confirmed;
    std::unique_ptr<Task> task;
    std::atomic<bool> lastFailed { false };

    /** True when the last upload of this file failed: editing becomes the details it sent, with
        the new share's file. Message thread. */
    bool keepTypedFor (const UploadDetails& shared)
    {
        if (! lastFailed.load() || confirmed.sourcePath != shared.sourcePath)
            return false;

        editing = confirmed;
        editing.uploadPath = shared.uploadPath;
        return true;
    }

    int runForm (const Infos& infos, AuthInfo& token)
    {
        Form form (infos, editing, token);
        return form.runModal();
    }

    void start (const Infos& infos, OAuthToken& token)
    {
        confirmed = editing;
        task = std::make_unique<Task> (infos, token);
    }

    std::unique_ptr<UploadResult> run (task::Task* running)
    {
        using Result = std::decay_t<decltype (task->result)>;
        auto result = std::make_unique<Result> (task->upload (confirmed, running));
        lastFailed = result->error != 0;
        return result;
    }
};

/** SoundCloud is also the one service whose tracks are browsed and streamed: browse lists the
    folders and tracks under a "remote-track://SoundCloud/" address and getStreamUrl turns a
    listed track's download address back into the address of its audio. */
class SoundcloudService : public OAuthService
{
public:
    SoundcloudService();

    bool canBrowse() const override { return true; }

    /** The user's own folders (tracks, streams, sets, favorites) need a login: the form is
        shown while logged out. Message thread. */
    bool authorizeBrowse (const juce::String& path) override;

    /** Blocks for the listing's requests (5 s connection time-out each); any thread. Folders
        of the user list nothing while logged out, and then send no request. */
    ListResult browse (const juce::String& path, bool withFolders, bool withTracks, const juce::String& query, int offset,
                       int limit, ListingProgressCallback progressCallback, void* context) override;

    /** The audio address of a download address. The client id (and, for a private track of a
        logged-in user, the token) is added only when the address is one of the configured
        SoundCloud hosts over https. Any thread. */
    juce::URL getStreamUrl (const juce::String& uri, juce::String& extraHeaders) override;

    const SoundcloudServiceInfos& getSoundcloudInfos() const;

private:
    void takeDetails (const UploadDetails& details) override;
    int runDetailsForm() override { return uploads.runForm (descriptor(), *token); }
    void makeUploadTask() override
    {
        uploadDetails = uploads.editing;
        uploads.start (descriptor(), getOAuthToken());
    }
    std::unique_ptr<UploadResult> runUploadTask (task::Task* running) override { return uploads.run (running); }
    void deleteUploadTask() override { uploads.task.reset(); }
    bool hasUploadTask() const override { return uploads.task != nullptr; }
    const SoundcloudServiceInfos& descriptor() const { return static_cast<const SoundcloudServiceInfos&> (*infos); }

    ServiceUploads<SoundcloudUploadDetails, SoundcloudUploadDetailsForm, SoundcloudUploadTask, SoundcloudServiceInfos> uploads;
    /** The access token when logged in and the API host may receive it; else empty. */
    juce::String getSendableToken() const;

    std::unique_ptr<OAuthToken> makeToken (const juce::String& storedText, juce::ThreadPool* pool) const override;
};

class MixcloudService : public OAuthService
{
public:
    MixcloudService();

private:
    void takeDetails (const UploadDetails& details) override;
    int runDetailsForm() override { return uploads.runForm (descriptor(), *token); }
    void makeUploadTask() override
    {
        uploadDetails = uploads.editing;
        uploads.start (descriptor(), getOAuthToken());
    }
    std::unique_ptr<UploadResult> runUploadTask (task::Task* running) override { return uploads.run (running); }
    void deleteUploadTask() override { uploads.task.reset(); }
    bool hasUploadTask() const override { return uploads.task != nullptr; }
    const MixcloudServiceInfos& descriptor() const { return static_cast<const MixcloudServiceInfos&> (*infos); }

    ServiceUploads<MixcloudUploadDetails, MixcloudUploadDetailsForm, MixcloudUploadTask, MixcloudServiceInfos> uploads;
    std::unique_ptr<OAuthToken> makeToken (const juce::String& storedText, juce::ThreadPool* pool) const override;
};

class YoutubeService : public OAuthService
{
public:
    YoutubeService();

private:
    void takeDetails (const UploadDetails& details) override;
    int runDetailsForm() override { return uploads.runForm (descriptor(), *token); }
    void makeUploadTask() override
    {
        uploadDetails = uploads.editing;
        uploads.start (descriptor(), getOAuthToken());
    }
    std::unique_ptr<UploadResult> runUploadTask (task::Task* running) override { return uploads.run (running); }
    void deleteUploadTask() override { uploads.task.reset(); }
    bool hasUploadTask() const override { return uploads.task != nullptr; }
    const YoutubeServiceInfos& descriptor() const { return static_cast<const YoutubeServiceInfos&> (*infos); }

    ServiceUploads<YoutubeUploadDetails, YoutubeUploadDetailsForm, YoutubeUploadTask, YoutubeServiceInfos> uploads;
    std::unique_ptr<OAuthToken> makeToken (const juce::String& storedText, juce::ThreadPool* pool) const override;
    bool exchangesWithFreshToken() const override { return true; }
    bool refreshesAfterLogin() const override { return true; }
};

class DailymotionService : public OAuthService
{
public:
    DailymotionService();

private:
    void takeDetails (const UploadDetails& details) override;
    int runDetailsForm() override { return uploads.runForm (descriptor(), *token); }
    void makeUploadTask() override
    {
        uploadDetails = uploads.editing;
        uploads.start (descriptor(), getOAuthToken());
    }
    std::unique_ptr<UploadResult> runUploadTask (task::Task* running) override { return uploads.run (running); }
    void deleteUploadTask() override { uploads.task.reset(); }
    bool hasUploadTask() const override { return uploads.task != nullptr; }
    const DailymotionServiceInfos& descriptor() const { return static_cast<const DailymotionServiceInfos&> (*infos); }

    ServiceUploads<DailymotionUploadDetails, DailymotionUploadDetailsForm, DailymotionUploadTask, DailymotionServiceInfos> uploads;
    std::unique_ptr<OAuthToken> makeToken (const juce::String& storedText, juce::ThreadPool* pool) const override;
    bool refreshesAfterLogin() const override { return true; }
};

/** The four services' plug-ins, in the order SoundCloud, Mixcloud, YouTube, Dailymotion. */
std::vector<std::unique_ptr<ServicePlugin>> makeOnlineServicePlugins();

} // namespace remote_media
