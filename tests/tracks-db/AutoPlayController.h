#pragma once

#include "pipes/Ports.h"
#include "tracks/Track.h"
#include "tracks-db/AutoPlaylistController.h"

#include <juce_core/juce_core.h>

namespace vmod
{

// The automatic playback as the collection modules will give it, reduced to what the tests
// watch: it records each of its operations and tells the listeners when it starts (the deck too,
// while synchronised transitions are on) and stops.
class AutoPlayController : public tracks_db::AutoPlaylistController
{
public:
    void play (tracks::Track* first, int deck) override
    {
        juce::String text;
        if (first != nullptr)
            first->getDisplayText (text);
        log.add ("start " + (first != nullptr ? juce::String ((int) first->getId().getValue()) : juce::String ("none")) + " on "
                 + juce::String (deck));
        playing = true;
        notifyActiveChanged (true);
        if (isSyncTransitions())
            notifySyncRequested (deck);
    }

    void stop() override
    {
        log.add ("stop");
        playing = false;
        notifyActiveChanged (false);
    }

    void previous() override { log.add ("previous"); }
    void next() override { log.add ("next"); }
    void mixDurationChanged() override { log.add ("fade " + juce::String (getFadeTime())); }
    bool isPlaying() const override { return playing; }
    pipes::Input<pipes::IntPort>& getMixDurationPort() override { return mixDuration; }

    juce::StringArray log;
    bool playing = false;
    pipes::Input<pipes::IntPort> mixDuration;
};

} // namespace vmod
