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

    bool load (vmod::PlayerController* requester, const core::Ref<tracks::Track>& track, bool, bool) override
    {
        item = track;
        sendLoaded (requester, track.get());
        return true;
    }

    bool unload (vmod::PlayerController* requester) override
    {
        auto old = item;
        item = nullptr;
        sendUnloaded (requester, old.get());
        return true;
    }

    void play() override {}
    bool isPlaying() override { return false; }
    void seek (double) override {}
    double getPlayPosition() override { return 0.0; }
    double getTrackLength() override { return 0.0; }
    bool mayBeInterrupted() override { return true; }
    bool mayBeReplaced() override { return true; }
    int getExternalControlState() override { return 0; }
    core::Ref<tracks::Track> getCurrentItem() override { return item; }

    core::Ref<tracks::Track> item;
};

} // namespace zindo::test
