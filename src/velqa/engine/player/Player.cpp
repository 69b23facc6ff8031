#include "velqa/engine/player/Player.h"

#include "velqa/engine/player/CallLog.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"

#include <cmath>

#include <algorithm>

namespace velqa
{

Player::Player (int index) : deckIndex (index)
{
    trackPort.addListener (this);
}

Player::~Player()
{
    trackPort.removeListener (this);
}

juce::String Player::getDeckName() const
{
    return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + deckIndex));
}

bool Player::isIdle() const
{
    log ("isIdle");
    return ! busy;
}

void Player::play()
{
    log ("play");

    if (loadedTrack == nullptr)
        return;

    busy = true;

    for (auto* l : std::vector<PlayerListener*> (listeners))
        l->playbackStateChanged (this, 0, true);
}

void Player::unloadTrack()
{
    log ("unloadTrack");
    busy = false;
    trackPort.setValue (nullptr);
}

double Player::getPlaybackSpeed() const
{
    if (processor == nullptr)
        return 1.0;

    return std::round (std::abs (processor->getSpeedRatio()) * 100000.0) / 100000.0;
}

void Player::addListener (PlayerListener* listener)
{
    listeners.push_back (listener);
}

void Player::removeListener (PlayerListener* listener)
{
    std::erase (listeners, listener);
}

void Player::portChanged (pipes::ConnectionPortBase*)
{
    auto track = trackPort.getValue();

    if (track == loadedTrack)
        return;

    loadedTrack = track;

    juce::String name;

    if (track != nullptr)
        track->getDisplayText (name);

    log (track != nullptr ? "load " + name : juce::String ("unloaded"));

    for (auto* l : std::vector<PlayerListener*> (listeners))
        l->trackChanged (this);
}

void Player::log (const juce::String& call) const
{
    getStandInCallLog().add ("Player " + getDeckName() + ": " + call);
}

} // namespace velqa
