#include "remote_media/AuthInfo.h"

namespace remote_media
{

void AuthInfo::set (const juce::String& newToken, const juce::String& newUserName)
{
    token = newToken;
    userName = newUserName;
    listeners.call ([this] (Listener& l) { l.loginStateChanged (this); });
}

void AuthInfo::clear()
{
    token.clear();
    userName.clear();
    listeners.call ([this] (Listener& l) { l.loginStateChanged (this); });
}

void AuthInfo::addListener (Listener* listener)
{
    listeners.add (listener);
    listener->loginStateChanged (this);
}

} // namespace remote_media
