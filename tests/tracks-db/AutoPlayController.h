#pragma once

#include "stuff/Row.h"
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
    void startPlayback (stuff::Row* first, int deck) override
    {
        juce::String text;
        if (first != nullptr)
            first->getDisplayText (text);
        log.add ("start " + (first != nullptr ? juce::String ((int) first->getId().getValue()) : juce::String ("none")) + " on "
                 + juce::String (deck));
        playing = true;
        notifyRunningChanged (true);
        if (isSyncTransitions())
            notifyDeckStarted (deck);
    }

    void stopPlayback() override
    {
        log.add ("stop");
        playing = false;
        notifyRunningChanged (false);
    }

    void playPreviousTrack() override { log.add ("previous"); }
    void playNextTrack() override { log.add ("next"); }
    void fadeTimeChanged() override { log.add ("fade " + juce::String (getFadeTime())); }
    bool isPlaying() const override { return playing; }

    juce::StringArray log;
    bool playing = false;
};

} // namespace vmod
