#pragma once

// Collection-side players without an engine, with scripted lengths and positions, and a mixer
// that keeps what was written to it.

#include "vmod/Mixer.h"
#include "vmod/Player.h"

#include <map>
#include <vector>

namespace players_test
{

class FakePlayer : public vmod::Player
{
public:
    explicit FakePlayer (int mask) : vmod::Player (mask) {}

    bool loadTrack (vmod::PlayerController* requester, const core::Ref<tracks::Track>& track, bool force, bool) override
    {
        ++loads;
        if (refuse || (securityMode && playing && ! force))
            return false;

        if (failLoads)
        {
            setState (vmod::Player::missingTrackState, false);
            notifyTrackLoaded (requester, nullptr);
            return true;
        }

        if (item != nullptr)
            unloadTrack (requester);

        item = track;
        position = 0.0;
        const auto it = lengths.find (track.get());
        length = it != lengths.end() ? it->second : 60000.0;
        notifyTrackLoaded (requester, track.get());
        return true;
    }

    bool unloadTrack (vmod::PlayerController* requester) override
    {
        if (item == nullptr)
            return false;
        auto old = item;
        item = nullptr;
        playing = false;
        notifyTrackUnloaded (requester, old.get());
        return true;
    }

    void play (vmod::PlayerController*) override { playing = item != nullptr; }
    bool isPlaying() override { return playing; }
    void setPosition (vmod::PlayerController*, double ms) override { position = ms; }
    double getPosition() override { return position; }
    double getLength() override { return length; }
    void setTrackLength (vmod::PlayerController* requester, double ms) override
    {
        length = ms;
        notifyTrackLengthChanged (requester);
    }
    bool canLoad() override { return ! playing; }
    bool isFree() override { return ! playing; }
    int getExternalControlState() override { return external; }
    const core::Ref<tracks::Track>& getLoadedTrack() const override { return item; }
    juce::String getErrorText (int code) const override { return vmod::Player::getErrorText (code); }

    /** The deck's periodic update after its position moved. */
    void moveTo (double ms)
    {
        position = ms;
        notifyPositionChanged (this_controller);
    }

    using vmod::Player::notifyPositionChanged;
    using vmod::Player::notifyTrackLengthChanged;
    using vmod::Player::notifyTrackEnded;
    using vmod::Player::notifyTrackLoaded;
    using vmod::Player::notifyTrackUnloaded;

    core::Ref<tracks::Track> item;
    std::map<const tracks::Track*, double> lengths;
    double position = 0.0, length = 0.0;
    bool playing = false, refuse = false, securityMode = false, failLoads = false;
    int external = 0;
    int loads = 0;
    vmod::PlayerController* this_controller = nullptr;
};

class FakeMixer : public vmod::Mixer
{
public:
    double getCrossfader() const override { return crossfader; }
    void setCrossfader (double p) override
    {
        crossfader = p;
        writes.push_back (p);
        notifyMixerListeners();
    }
    void sendCrossfaderToPlugins (double p) override { video.push_back (p); }

    double crossfader = 0.5;
    std::vector<double> writes, video;
};

} // namespace players_test
