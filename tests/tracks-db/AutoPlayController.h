#pragma once

#include "pipes/Ports.h"
#include "tracks/Track.h"
#include "tracks-db/AutoPlaylistContentEditor.h"
#include "tracks-db/AutoPlaylistController.h"

#include <juce_core/juce_core.h>

namespace vmod
{

// The automatic playback as the collection modules will give it, reduced to what the tests
// watch: it records each of its operations and tells the listeners when it starts (the deck too,
// while synchronised transitions are on) and stops. Like the real one, it marks the list's entry
// it plays with the auto-playing status, and next and previous move that mark along the list.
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
        moveMarkTo (first != nullptr ? first : entryAt (0));
        notifyActiveChanged (true);
        if (isSyncTransitions())
            notifySyncRequested (deck);
    }

    void stop() override
    {
        log.add ("stop");
        playing = false;
        moveMarkTo (nullptr);
        notifyActiveChanged (false);
    }

    void previous() override
    {
        log.add ("previous");
        step (-1);
    }

    void next() override
    {
        log.add ("next");
        step (1);
    }

    void mixDurationChanged() override { log.add ("fade " + juce::String (getFadeTime())); }
    bool isPlaying() const override { return playing; }
    pipes::Input<pipes::IntPort>& getMixDurationPort() override { return mixDuration; }

    juce::StringArray log;
    bool playing = false;
    pipes::Input<pipes::IntPort> mixDuration;
    core::Ref<tracks::Track> marked;

private:
    tracks::Track* entryAt (int position)
    {
        const auto rows = rowsInput.getValue();
        return rows != nullptr && position >= 0 && position < rows->getSize() ? dynamic_cast<tracks::Track*> (rows->getRow (position)) : nullptr;
    }

    void moveMarkTo (tracks::Track* entry)
    {
        if (marked != nullptr)
            marked->setStatusValue (tracks_db::AutoPlaylistContentEditor::autoPlayingKind, 0.0f);

        marked = entry;

        if (marked != nullptr)
            marked->setStatusValue (tracks_db::AutoPlaylistContentEditor::autoPlayingKind, 1.0f);
    }

    // The list's entry before or after the marked one, in the list's own order.
    void step (int direction)
    {
        const auto rows = rowsInput.getValue();

        if (! playing || marked == nullptr || rows == nullptr)
            return;

        for (int i = 0; i < rows->getSize(); ++i)
            if (rows->getRow (i) == marked.get())
            {
                if (auto* entry = entryAt (i + direction))
                    moveMarkTo (entry);

                return;
            }
    }
};

} // namespace vmod
