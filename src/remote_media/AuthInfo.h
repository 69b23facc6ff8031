#pragma once

#include <juce_core/juce_core.h>

namespace remote_media
{

/** The login state of one online service: the token it holds (empty while logged out) and the
    user's name, with listeners told of every change. Message thread only. */
class AuthInfo
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The state changed (or, on registration, is reported once); null when the service
            keeps none. */
        virtual void loginStateChanged (AuthInfo* info) = 0;
    };

    /** No token: logged out. */
    bool isEmpty() const noexcept { return token.isEmpty(); }
    const juce::String& getUserName() const noexcept { return userName; }

    /** Logged in with the token as the user; the listeners are told. */
    void set (const juce::String& newToken, const juce::String& newUserName);
    /** Logged out; the listeners are told. */
    void clear();

    /** Adds the listener and tells it the current state at once. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    juce::String token, userName;
    juce::ListenerList<Listener> listeners;
};

/** What the collection's views ask of an online service that users log in to: its name, its
    login state, the login (its form shown until the user logs in or cancels) and the logout.
    The services implement it; the tests script one. Message thread only. */
class LoginService
{
public:
    virtual ~LoginService() = default;

    virtual juce::String getName() const = 0;
    /** Null for a service without logins. */
    virtual AuthInfo* getAuthInfo() = 0;
    /** Answers whether the user is logged in afterwards. */
    virtual bool login (bool showForm, bool modal) = 0;
    virtual void logout() = 0;
};

} // namespace remote_media
