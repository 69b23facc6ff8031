#pragma once

// A collection-side player without an engine: it holds the track it is given and tells its
// listeners of loads and unloads. Header only; the test program links zindo::vmod.

#include "vmod/Player.h"

namespace zindo::test
{

class TestCollectionPlayer : public vmod::Player
{
public:
    TestCollectionPlayer() : vmod::Player (1) {}

    bool loadTrack (vmod::PlayerController* requester, const core::Ref<tracks::Track>& track, bool, bool) override
    {
        item = track;
        notifyTrackLoaded (requester, track.get());
        return true;
    }

    bool unloadTrack (vmod::PlayerController* requester) override
    {
        auto old = item;
        item = nullptr;
        notifyTrackUnloaded (requester, old.get());
        return true;
    }

    void play (vmod::PlayerController*) override {}
    bool isPlaying() override { return false; }
    void setPosition (vmod::PlayerController*, double) override {}
    double getPosition() override { return 0.0; }
    double getLength() override { return 0.0; }
    void setTrackLength (vmod::PlayerController* requester, double) override { notifyTrackLengthChanged (requester); }
    bool canLoad() override { return true; }
    bool isFree() override { return true; }
    int getExternalControlState() override { return 0; }
    const core::Ref<tracks::Track>& getLoadedTrack() const override { return item; }

    core::Ref<tracks::Track> item;
};

} // namespace zindo::test
