#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace remote_media
{

/** What a service knows of its logged-in user: ids, name, picture and further properties
    (follower and track counts, say). */
struct UserInfo
{
    juce::String userId;
    juce::String userName;
    juce::String avatarUrl;
    juce::NamedValueSet properties;
};

/** The login of one service: its token and, once fetched, the user's information. Each
    service's token class derives from it and calls notifyListeners after every change of token
    or user info. Listeners are called on the message thread; the OAuth tokens' own header says
    which of their calls other threads may make. */
class AuthInfo
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The token or the user info changed (or, on registration, is reported once). */
        virtual void authInfoChanged (AuthInfo* info) = 0;
    };

    virtual ~AuthInfo();

    /** Empty without user info. */
    virtual juce::String getUserName() const;
    virtual juce::String getUserId() const;
    virtual juce::String getAvatarUrl() const;
    /** The named further property as text. */
    virtual juce::String getUserProperty (const juce::String& name) const;

    /** Forgets the token and the user info. */
    virtual void clear() = 0;
    /** The token as storable text, and back. */
    virtual juce::String toText() const = 0;
    virtual void fromText (const juce::String& text) = 0;
    /** Shows the service's login page in the user's browser. */
    virtual void openAuthorisationPage() = 0;
    /** Trades the code of an incoming authorisation address for a token. Blocks. */
    virtual void exchangeCode (const juce::String& code) = 0;
    virtual juce::String getAccessToken (bool refreshIfNeeded) = 0;
    virtual void setAccessToken (const juce::String& token, bool fetchUserInfo) = 0;
    virtual bool isLoggedOut() const = 0;

    /** Appends the listener and tells it the current state at once. */
    void addListener (Listener* listener);
    /** A listener that goes away (a view) leaves here first, so that it is never called
        again; the token itself may live on in a kept service. */
    void removeListener (Listener* listener);
    void notifyListeners();

    const UserInfo* getUserInfo() const noexcept { return userInfo.get(); }
    void setUserInfo (std::unique_ptr<UserInfo> info);

private:
    std::vector<Listener*> listeners;
    std::unique_ptr<UserInfo> userInfo;
};

} // namespace remote_media
