#include "vmod/Player.h"

#include <algorithm>

namespace vmod
{

Player::Player (int code) : ownerCode (code) {}

Player::~Player() = default;

void Player::setState (int code, bool notify)
{
    state = code;

    if (notify)
        callListeners ([&] (PlayerListener& l) { l.stateChanged (this, code); });
}

juce::String Player::getErrorText (int code) const
{
    switch (code)
    {
        case 0: return {};
        case missingTrackState: return "File not found";
        case busyState: return "Check your audio settings";
        default: return "Error " + juce::String (code);
    }
}

void Player::resync() { ++resyncs; }

void Player::addController (PlayerController* controller)
{
    if (controller != nullptr && std::find (controllers.begin(), controllers.end(), controller) == controllers.end())
        controllers.push_back (controller);
}

void Player::removeController (PlayerController* controller) { std::erase (controllers, controller); }

void Player::addPlayerListener (PlayerListener* listener)
{
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void Player::removePlayerListener (PlayerListener* listener) { std::erase (listeners, listener); }

template <typename Call>
void Player::callListeners (Call&& call)
{
    for (auto* l : std::vector<PlayerListener*> (listeners))
        if (std::find (listeners.begin(), listeners.end(), l) != listeners.end())
            call (*l);
}

void Player::sendLoaded (PlayerController* requester, tracks::Track* track)
{
    callListeners ([&] (PlayerListener& l) { l.trackLoaded (this, requester, track); });
    callListeners ([&] (PlayerListener& l) { l.trackReady (this, requester, track); });
}

void Player::sendUnloaded (PlayerController* requester, tracks::Track* track)
{
    callListeners ([&] (PlayerListener& l) { l.trackUnloaded (this, requester, track); });
}

void Player::sendLoadFailed (PlayerController* requester)
{
    callListeners ([&] (PlayerListener& l) { l.trackLoadFailed (this, requester); });
}

void Player::sendStartedPlaying (PlayerController* requester, tracks::Track* track)
{
    callListeners ([&] (PlayerListener& l) { l.startedPlaying (this, requester, track, 0); });
}

void Player::sendEndReached (PlayerController* sender)
{
    callListeners ([&] (PlayerListener& l) { l.endReached (this, sender); });
}

AutoPlayController& AutoPlayController::getInstance()
{
    static AutoPlayController instance;
    return instance;
}

void AutoPlayController::addListener (tracks_db::AutoPlaylistControllerListener* listener)
{
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void AutoPlayController::removeListener (tracks_db::AutoPlaylistControllerListener* listener)
{
    std::erase (listeners, listener);
}

void HistoryPlayerListener::setPlayedTime (const settings::PropertyValue& value)
{
    playedTimeSeconds = value.getInt();
}

} // namespace vmod
