#pragma once

#include "remote_media/AuthInfo.h"
#include "remote_media/ServiceInfos.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>
#include <mutex>

namespace remote_media
{

/** One service's OAuth 2 login: the authorisation-code flow, the access token and, for Google
    and Dailymotion, the refresh token and its expiry; the token document kept in the settings.

    Thread use: the fields are guarded by a mutex of the token, so the message thread may read
    them while an upload on the remote pool asks for a refreshed token. No lock is held during a
    request. Listeners are told on the message thread: a change made on another thread is
    posted there.

    Requests block (up to 5 s each): the login form trades its code on a thread of its own; an
    incoming address without a form trades it where it arrives; the network half of restoring a stored token (refresh, user) runs on the
    pool given to the constructor when there is one. */
class OAuthToken : public AuthInfo
{
public:
    enum class Kind
    {
        soundcloud,
        mixcloud,
        google,
        dailymotion
    };

    /** How long an opened login waits for its code. */
    static constexpr std::int64_t pendingLoginMs = 10 * 60 * 1000;

    ~OAuthToken() override;

    juce::String getUserName() const override;
    juce::String getUserId() const override;
    juce::String getAvatarUrl() const override;
    juce::String getUserProperty (const juce::String& name) const override;

    /** Logs out: Google revokes the token, Dailymotion sends its logout (on the pool when
        called on the message thread with a pool given, nobody waiting for the answer); then
        the tokens are emptied and the listeners told. */
    void clear() override;
    juce::String toText() const override;
    /** Restores the fields from a token document, then (Google, Dailymotion) refreshes an
        expired token and asks for the user. Text that does not read as the project's safe XML,
        or that carries a document type or entity declaration, changes nothing. Blocks. */
    void fromText (const juce::String& text) override;
    /** Opens the service's authorisation page in the browser, with a fresh nonce in its state,
        and makes the login pending. Does nothing when the service cannot log in (canLogIn). */
    void openAuthorisationPage() override;
    /** Trades the code for tokens (nothing when the service cannot log in); a success ends the
        service's pending login. A refused or unanswered exchange leaves the token as it was.
        Blocks. */
    void exchangeCode (const juce::String& code) override;
    /** Google and Dailymotion refresh first when asked, when they have a refresh token and the
        access token has expired. Any thread. */
    juce::String getAccessToken (bool refreshIfNeeded) override;
    void setAccessToken (const juce::String& token, bool fetchUserInfo) override;
    bool isLoggedOut() const override;

    /** The service has a client id and every login address is https (or http to a loopback
        host); otherwise its login sends nothing. */
    bool canLogIn() const;

    /** A login of this service (by any of its tokens) was opened in the last ten minutes and has
        not got its code yet. */
    bool isLoginPending() const;

    /** A login is pending and the state (when not empty) carries its nonce. */
    bool matchesPendingState (const juce::String& state) const;

    /** The code of an incoming address: exchanged only while a login is pending, and, when the
        address carries a state, only when its nonce is the pending login's. Answers whether it
        was exchanged. Blocks. */
    bool takeIncomingCode (const juce::String& code, const juce::String& state);

    /** The authorisation address the last openAuthorisationPage opened (for the login form). */
    juce::String getAuthorisationAddress() const;

    // Google and Dailymotion.
    void setTokens (const juce::String& accessToken, const juce::String& tokenType, const juce::String& expiresIn,
                    const juce::String& refreshToken);
    void refresh();
    void refreshIfExpired();
    void revoke();

    juce::String getTokenType() const;
    juce::String getExpiresIn() const;
    juce::String getRefreshToken() const;
    int getExpiresInSeconds() const;
    std::int64_t getGenerationTime() const;

    Kind getKind() const noexcept { return kind; }
    const OAuthServiceInfos& getInfos() const noexcept { return infos; }

    /** The clock of expiry and pending logins, milliseconds since 1970 (null: the real one).
        Tests only; set it while no token is in use. */
    using Clock = std::int64_t (*)();
    static void setClock (Clock clock);

protected:
    /** The descriptor must outlive the token. When storedText is not empty it is read; the
        network half then runs on the pool when one is given (the pool must outlive the token),
        or here. */
    OAuthToken (Kind kind, const OAuthServiceInfos& infos, const juce::String& storedText, juce::ThreadPool* pool);

private:
    class RestoreJob;

    bool hasExpiry() const noexcept { return kind == Kind::google || kind == Kind::dailymotion; }
    void changed();
    void replaceUserInfo();
    void setExpiresIn (const juce::String& text);
    void afterRestore();
    void restoreFields (const juce::XmlElement& block);
    juce::String currentRedirectUri() const;

    const Kind kind;
    const OAuthServiceInfos& infos;
    juce::ThreadPool* pool = nullptr;
    std::unique_ptr<RestoreJob> restoreJob;

    mutable std::mutex lock;
    juce::String accessToken, tokenType, expiresIn, refreshToken;
    int expiresInSeconds = 0;
    std::int64_t generationTime = 0;
    std::unique_ptr<UserInfo> user;

    juce::String authorisationAddress;

    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};

class SoundcloudAuthToken : public OAuthToken
{
public:
    SoundcloudAuthToken (const SoundcloudServiceInfos& infos, const juce::String& storedText, juce::ThreadPool* pool = nullptr)
        : OAuthToken (Kind::soundcloud, infos, storedText, pool) {}
};

class MixcloudAuthToken : public OAuthToken
{
public:
    MixcloudAuthToken (const MixcloudServiceInfos& infos, const juce::String& storedText, juce::ThreadPool* pool = nullptr)
        : OAuthToken (Kind::mixcloud, infos, storedText, pool) {}
};

class GoogleAuthToken : public OAuthToken
{
public:
    GoogleAuthToken (const GoogleServiceInfos& infos, const juce::String& storedText, juce::ThreadPool* pool = nullptr)
        : OAuthToken (Kind::google, infos, storedText, pool) {}
};

class DailymotionAuthToken : public OAuthToken
{
public:
    DailymotionAuthToken (const DailymotionServiceInfos& infos, const juce::String& storedText, juce::ThreadPool* pool = nullptr)
        : OAuthToken (Kind::dailymotion, infos, storedText, pool) {}
};

/** Hands an incoming "zindo://auth/<service>/?code=…" address to the token of the named
    service (compared without case, "soundcloud"): refused unless the host is exactly "auth",
    the service matches and a code is present; then OAuthToken::takeIncomingCode decides. */
bool takeAuthAddress (OAuthToken& token, const juce::String& address);

} // namespace remote_media
