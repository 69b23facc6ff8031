#include "remote_media/AuthInfo.h"

#include <algorithm>

namespace remote_media
{

AuthInfo::~AuthInfo() = default;

juce::String AuthInfo::getUserName() const { return userInfo != nullptr ? userInfo->userName : juce::String(); }

juce::String AuthInfo::getUserId() const { return userInfo != nullptr ? userInfo->userId : juce::String(); }

juce::String AuthInfo::getAvatarUrl() const { return userInfo != nullptr ? userInfo->avatarUrl : juce::String(); }

juce::String AuthInfo::getUserProperty (const juce::String& name) const
{
    return userInfo != nullptr ? userInfo->properties[juce::Identifier (name.isEmpty() ? "-" : name)].toString() : juce::String();
}

void AuthInfo::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    listeners.push_back (listener);
    listener->authInfoChanged (this);
}

void AuthInfo::removeListener (Listener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void AuthInfo::notifyListeners()
{
    // A listener may leave during its call: the copy keeps the walk whole, the check skips it.
    const auto current = listeners;

    for (auto* listener : current)
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->authInfoChanged (this);
}

void AuthInfo::setUserInfo (std::unique_ptr<UserInfo> info)
{
    userInfo = std::move (info);
}

} // namespace remote_media
