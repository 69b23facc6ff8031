#include "remote_media/AuthTokens.h"

#include "core/DesktopLauncher.h"
#include "core/OutsideText.h"
#include "core/OutsideXml.h"
#include "remote_media/WebRequests.h"

#include <juce_events/juce_events.h>

#include <sys/random.h>

#include <charconv>
#include <map>
#include <cmath>

namespace remote_media
{

namespace
{
std::atomic<OAuthToken::Clock> tokenClock { nullptr };

std::int64_t now()
{
    const auto clock = tokenClock.load();
    return clock != nullptr ? clock() : juce::Time::currentTimeMillis();
}

// The login a service has open, shared by every token of that service: the code may come back
// to another instance than the one whose form opened the page (a prototype, or YouTube's fresh
// token).
struct PendingLogin
{
    juce::String nonce, redirectUri;
    std::int64_t openedAt = 0;
};

std::mutex pendingLock;
std::map<juce::String, PendingLogin> pendingLogins;

PendingLogin pendingLoginOf (const juce::String& service)
{
    const std::lock_guard guard (pendingLock);
    const auto found = pendingLogins.find (service);
    return found != pendingLogins.end() ? found->second : PendingLogin();
}

juce::String text (const juce::var& value)
{
    return value.isVoid() || value.isUndefined() ? juce::String() : value.toString();
}

juce::var post (const juce::URL& url)
{
    return parseJsonAnswer (readUrl (url, true));
}

// Nine significant digits, whatever the process locale says about decimal points.
juce::String formatGenerationTime (std::int64_t milliseconds)
{
    char buffer[40] {};
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer) - 1, (double) milliseconds, std::chars_format::general, 9);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

std::int64_t readGenerationTime (const juce::String& value)
{
    const auto number = core::doubleFromText (value);

    if (! std::isfinite (number))
        return 0;

    return (std::int64_t) std::llround (juce::jlimit (-9.0e15, 9.0e15, number));
}

// 128 bits from the kernel's generator: a page that forges a login must not guess it.
juce::String newNonce()
{
    std::uint8_t bytes[16] {};
    std::size_t got = 0;

    while (got < sizeof (bytes))
    {
        const auto count = getrandom (bytes + got, sizeof (bytes) - got, 0);

        if (count <= 0)
            break;

        got += (std::size_t) count;
    }

    // Without the kernel's bytes, JUCE's generator seeded from the clock is the fallback.
    if (got < sizeof (bytes))
    {
        juce::Random random;
        random.setSeedRandomly();

        for (auto& byte : bytes)
            byte = (std::uint8_t) random.nextInt (256);
    }

    return juce::String::toHexString (bytes, (int) sizeof (bytes), 0);
}

// The characters a token document can hold: every one but the control characters other than
// tab and the line ends, which XML has no way to write.
juce::String withoutControlCharacters (const juce::String& value)
{
    juce::String kept;

    for (auto c : value)
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
            kept << juce::String::charToString (c);

    return kept;
}

juce::String escapedAttribute (const juce::String& value)
{
    juce::String escaped;

    for (auto c : value)
    {
        switch (c)
        {
            case '&': escaped << "&amp;"; break;
            case '<': escaped << "&lt;"; break;
            case '>': escaped << "&gt;"; break;
            case '"': escaped << "&quot;"; break;
            case '\'': escaped << "&apos;"; break;
            case '\t': escaped << "&#9;"; break;
            case '\n': escaped << "&#10;"; break;
            case '\r': escaped << "&#13;"; break;
            default:
                // Other control characters have no place in XML at all: the reader would refuse
                // the whole document, and the user would be logged out at the next start.
                if (c < 0x20)
                    break;
                else
                    escaped << juce::String::charToString (c);
        }
    }

    return escaped;
}

// The stored document, or a bare run of VALUE elements read as the content of a block. A
// document type or an entity declaration is refused outright: the text is ours, and either one
// means it was tampered with.
std::unique_ptr<juce::XmlElement> readTokenDocument (const juce::String& text)
{
    if (text.contains ("<!DOCTYPE") || text.contains ("<!ENTITY"))
        return {};

    if (text.trimStart().startsWith ("<?xml"))
        return core::readXml (text).root;

    return core::readXml ("<block>" + text + "</block>").root;
}

const char* rootName (OAuthToken::Kind kind)
{
    switch (kind)
    {
        case OAuthToken::Kind::soundcloud: return "SoundcloudAuth";
        case OAuthToken::Kind::mixcloud: return "MixcloudAuth";
        case OAuthToken::Kind::google: return "GoogleAuth";
        case OAuthToken::Kind::dailymotion: return "DailymotionAuth";
    }

    return "Auth";
}
} // namespace

class OAuthToken::RestoreJob : public juce::ThreadPoolJob
{
public:
    explicit RestoreJob (OAuthToken& t) : juce::ThreadPoolJob ("Restore login"), token (t) {}

    JobStatus runJob() override
    {
        token.afterRestore();
        return jobHasFinished;
    }

private:
    OAuthToken& token;
};

void OAuthToken::setClock (Clock clock) { tokenClock = clock; }

OAuthToken::OAuthToken (Kind k, const OAuthServiceInfos& i, const juce::String& storedText, juce::ThreadPool* p)
    : kind (k), infos (i), pool (p)
{
    if (storedText.isEmpty())
        return;

    const auto reading = readTokenDocument (storedText);

    if (reading == nullptr)
        return;

    restoreFields (*reading);

    if (pool != nullptr)
    {
        restoreJob = std::make_unique<RestoreJob> (*this);
        pool->addJob (restoreJob.get(), false);
    }
    else
    {
        afterRestore();
    }
}

OAuthToken::~OAuthToken()
{
    if (restoreJob != nullptr && pool != nullptr)
        // The job uses this token until its last request ends; told to stop, a request on a
        // dead network ends at once instead of at its stall bound.
        pool->removeJob (restoreJob.get(), true, -1);

    alive->store (false);
}

juce::String OAuthToken::getUserName() const
{
    const std::lock_guard guard (lock);
    return user != nullptr ? user->userName : juce::String();
}

juce::String OAuthToken::getUserId() const
{
    const std::lock_guard guard (lock);
    return user != nullptr ? user->userId : juce::String();
}

juce::String OAuthToken::getAvatarUrl() const
{
    const std::lock_guard guard (lock);
    return user != nullptr ? user->avatarUrl : juce::String();
}

juce::String OAuthToken::getUserProperty (const juce::String& name) const
{
    const std::lock_guard guard (lock);
    return user != nullptr && name.isNotEmpty() ? user->properties[juce::Identifier (name)].toString() : juce::String();
}

void OAuthToken::changed()
{
    // Without a message loop there is no view to protect (a command-line tool, a test).
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread())
    {
        notifyListeners();
        return;
    }

    juce::MessageManager::callAsync ([this, stillHere = alive]
                                     {
                                         if (stillHere->load())
                                             notifyListeners();
                                     });
}

void OAuthToken::replaceUserInfo()
{
    auto fetched = infos.fetchUserInfo (*this);
    const std::lock_guard guard (lock);
    user = std::move (fetched);
}

void OAuthToken::setExpiresIn (const juce::String& value)
{
    expiresIn = value;
    expiresInSeconds = core::intFromText (value);
}

void OAuthToken::setAccessToken (const juce::String& token, bool fetchUserInfo)
{
    {
        const std::lock_guard guard (lock);
        accessToken = token;
    }

    if (fetchUserInfo)
        replaceUserInfo();

    changed();
}

bool OAuthToken::isLoggedOut() const
{
    const std::lock_guard guard (lock);
    return accessToken.isEmpty();
}

juce::String OAuthToken::getAccessToken (bool refreshIfNeeded)
{
    if (refreshIfNeeded && hasExpiry() && getRefreshToken().isNotEmpty())
        refreshIfExpired();

    const std::lock_guard guard (lock);
    return accessToken;
}

juce::String OAuthToken::getTokenType() const { const std::lock_guard guard (lock); return tokenType; }
juce::String OAuthToken::getExpiresIn() const { const std::lock_guard guard (lock); return expiresIn; }
juce::String OAuthToken::getRefreshToken() const { const std::lock_guard guard (lock); return refreshToken; }
int OAuthToken::getExpiresInSeconds() const { const std::lock_guard guard (lock); return expiresInSeconds; }
std::int64_t OAuthToken::getGenerationTime() const { const std::lock_guard guard (lock); return generationTime; }

bool OAuthToken::canLogIn() const
{
    if (! infos.isConfigured())
        return false;

    for (const auto* address : { &infos.authorizeUrl, &infos.tokenUrl, &infos.redirectUri })
        if (! isSafeLoginAddress (*address))
            return false;

    return true;
}

bool OAuthToken::isLoginPending() const
{
    const auto login = pendingLoginOf (infos.name);
    return login.nonce.isNotEmpty() && now() - login.openedAt <= pendingLoginMs;
}

juce::String OAuthToken::getAuthorisationAddress() const
{
    const std::lock_guard guard (lock);
    return authorisationAddress;
}

juce::String OAuthToken::currentRedirectUri() const
{
    const auto login = pendingLoginOf (infos.name);
    return login.redirectUri.isNotEmpty() ? login.redirectUri : infos.redirectUri;
}

void OAuthToken::openAuthorisationPage()
{
    if (! canLogIn())
        return;

    const auto nonce = newNonce();
    const auto stateWithNonce = infos.state + "&nonce=" + nonce;
    auto redirect = infos.redirectUri;
    juce::URL url (infos.authorizeUrl);

    switch (kind)
    {
        case Kind::soundcloud:
        case Kind::dailymotion:
            url = url.withParameter ("client_id", infos.clientId).withParameter ("redirect_uri", redirect)
                     .withParameter ("response_type", "code").withParameter ("scope", infos.scope)
                     .withParameter ("state", stateWithNonce);
            break;

        case Kind::mixcloud:
            // Mixcloud hands back only its redirect address: the state and the nonce ride in it.
            redirect << "&nonce=" << nonce;
            url = url.withParameter ("client_id", infos.clientId).withParameter ("redirect_uri", redirect);
            break;

        case Kind::google:
            url = url.withParameter ("client_id", infos.clientId).withParameter ("redirect_uri", redirect)
                     .withParameter ("response_type", "code").withParameter ("state", stateWithNonce)
                     .withParameter ("scope", infos.scope).withParameter ("access_type", "offline")
                     .withParameter ("approval_prompt ", "force ");
            break;
    }

    {
        const std::lock_guard guard (lock);
        authorisationAddress = url.toString (true);
    }

    {
        const std::lock_guard guard (pendingLock);
        pendingLogins[infos.name] = { nonce, redirect, now() };
    }

    core::openWebAddress (url.toString (true));
}

bool OAuthToken::matchesPendingState (const juce::String& state) const
{
    if (! isLoginPending())
        return false;

    if (state.isEmpty())
        return true;

    const auto sent = state.fromLastOccurrenceOf ("nonce=", false, false).upToFirstOccurrenceOf ("&", false, false);
    return state.contains ("nonce=") && sent == pendingLoginOf (infos.name).nonce;
}

bool OAuthToken::takeIncomingCode (const juce::String& code, const juce::String& state)
{
    if (code.isEmpty() || ! matchesPendingState (state))
        return false;

    exchangeCode (code);
    return ! isLoggedOut();
}

void OAuthToken::exchangeCode (const juce::String& code)
{
    if (! canLogIn() || code.isEmpty())
        return;

    const auto url = juce::URL (infos.tokenUrl).withParameter ("code", code).withParameter ("client_id", infos.clientId)
                         .withParameter ("client_secret", infos.clientSecret).withParameter ("redirect_uri", currentRedirectUri())
                         .withParameter ("grant_type", "authorization_code");
    const auto answer = post (url);
    const auto newToken = text (answer["access_token"]);

    // A refused code or no answer at all: a logged-in user stays logged in as before.
    if (! answer.isObject() || newToken.isEmpty())
        return;

    {
        const std::lock_guard guard (pendingLock);
        pendingLogins.erase (infos.name);
    }

    if (hasExpiry())
    {
        setTokens (newToken, kind == Kind::google ? text (answer["token_type"]) : juce::String(), text (answer["expires_in"]),
                   text (answer["refresh_token"]));
        return;
    }

    setAccessToken (newToken, false);
    replaceUserInfo();
    changed();
}

void OAuthToken::setTokens (const juce::String& newAccessToken, const juce::String& newTokenType, const juce::String& newExpiresIn,
                            const juce::String& newRefreshToken)
{
    {
        const std::lock_guard guard (lock);
        generationTime = now();
    }

    setAccessToken (newAccessToken, false);

    {
        const std::lock_guard guard (lock);

        if (kind == Kind::google)
            tokenType = newTokenType;

        setExpiresIn (newExpiresIn);
        refreshToken = newRefreshToken;
    }

    getAccessToken (true);
    replaceUserInfo();
    changed();
}

void OAuthToken::refreshIfExpired()
{
    bool expired;

    {
        const std::lock_guard guard (lock);
        const auto elapsed = (double) (now() - generationTime) / 1000.0;
        expired = (double) expiresInSeconds < elapsed;
    }

    if (expired)
        refresh();
}

void OAuthToken::refresh()
{
    if (! hasExpiry() || ! isSafeLoginAddress (infos.tokenUrl))
        return;

    const auto url = juce::URL (infos.tokenUrl).withParameter ("client_id", infos.clientId)
                         .withParameter ("client_secret", infos.clientSecret).withParameter ("refresh_token", getRefreshToken())
                         .withParameter ("grant_type", "refresh_token");
    const auto answer = post (url);

    if (text (answer["error"]).isNotEmpty())
    {
        clear();
        changed();
        return;
    }

    const auto newToken = text (answer["access_token"]);

    // No answer (the network is down): the tokens and their times stay, so the user is not
    // logged out for an hour; the next use tries again.
    if (! answer.isObject() || newToken.isEmpty())
        return;

    {
        const std::lock_guard guard (lock);
        generationTime = now();
        accessToken = newToken;
        setExpiresIn (text (answer["expires_in"]));

        if (kind == Kind::dailymotion)
            refreshToken = text (answer["refresh_token"]);
    }

    replaceUserInfo();
    changed();
}

void OAuthToken::revoke()
{
    if (! hasExpiry())
        return;

    const auto token = getAccessToken (false);

    if (isSafeLoginAddress (infos.revokeUrl))
    {
        const auto url = juce::URL (infos.revokeUrl).withParameter (kind == Kind::google ? "token" : "access_token", token);

        // Nothing waits for the service's answer: a logout on the message thread hands the
        // request to the pool, so that the window never waits on the network.
        if (pool != nullptr && juce::MessageManager::existsAndIsCurrentThread())
            pool->addJob ([url] { readUrl (url, false); });
        else
            readUrl (url, false);
    }

    {
        const std::lock_guard guard (lock);
        generationTime = now();
    }

    setAccessToken ({}, true);

    {
        const std::lock_guard guard (lock);
        setExpiresIn ({});
    }

    changed();
}

void OAuthToken::clear()
{
    if (! hasExpiry())
    {
        setAccessToken ({}, true);
        return;
    }

    revoke();

    {
        const std::lock_guard guard (lock);
        tokenType.clear();
        refreshToken.clear();
        expiresInSeconds = 0;
    }

    changed();
}

juce::String OAuthToken::toText() const
{
    juce::String document;
    document << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<" << rootName (kind) << ">\r\n";
    const auto add = [&document] (const char* name, const juce::String& value)
    {
        document << "  <VALUE name=\"" << name << "\" val=\"" << escapedAttribute (value) << "\"/>\r\n";
    };

    const std::lock_guard guard (lock);
    add ("access_token", accessToken);

    if (kind == Kind::google)
        add ("token_type", tokenType);

    if (hasExpiry())
    {
        add ("expires_in", expiresIn);
        add ("refresh_token", refreshToken);
        add ("generationTime", formatGenerationTime (generationTime));
    }

    return document + "</" + rootName (kind) + ">\r\n";
}

void OAuthToken::restoreFields (const juce::XmlElement& block)
{
    juce::StringPairArray values;

    for (const auto* child : block.getChildWithTagNameIterator ("VALUE"))
        if (child->hasAttribute ("name") && ! values.containsKey (child->getStringAttribute ("name")))
            values.set (child->getStringAttribute ("name"), withoutControlCharacters (child->getStringAttribute ("val")));

    const auto value = [&values] (const char* name)
    {
        // StringPairArray ignores case by default; the document's names are exact.
        for (int i = 0; i < values.size(); ++i)
            if (values.getAllKeys()[i] == name)
                return values.getAllValues()[i];

        return juce::String();
    };

    const std::lock_guard guard (lock);
    accessToken = value ("access_token");

    if (kind == Kind::google)
        tokenType = value ("token_type");

    if (hasExpiry())
    {
        setExpiresIn (value ("expires_in"));
        refreshToken = value ("refresh_token");
        generationTime = readGenerationTime (value ("generationTime"));
    }
}

void OAuthToken::afterRestore()
{
    if (hasExpiry())
        refreshIfExpired();

    replaceUserInfo();
    changed();
}

void OAuthToken::fromText (const juce::String& storedText)
{
    const auto root = readTokenDocument (storedText);

    if (root == nullptr)
        return;

    restoreFields (*root);
    afterRestore();
}

bool takeAuthAddress (OAuthToken& token, const juce::String& address)
{
    if (! address.startsWith ("zindo://auth/"))
        return false;

    const juce::URL url (address);
    const auto service = address.fromFirstOccurrenceOf ("zindo://auth/", false, false).upToFirstOccurrenceOf ("/", false, false)
                             .upToFirstOccurrenceOf ("?", false, false);

    if (! service.equalsIgnoreCase (token.getInfos().name))
        return false;

    const auto& names = url.getParameterNames();
    const auto& values = url.getParameterValues();
    const auto code = names.contains ("code") ? values[names.indexOf ("code")] : juce::String();
    const auto state = names.contains ("state") ? values[names.indexOf ("state")] : juce::String();

    return code.isNotEmpty() && token.takeIncomingCode (code, state);
}

} // namespace remote_media
