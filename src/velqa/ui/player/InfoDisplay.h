#pragma once

#include "stuff/RowListener.h"
#include "tracks/Track.h"
#include "velqa/engine/player/PlayerListener.h"
#include "velqa/ui/mixer/ScrollingTextDisplay.h"
#include "velqa/ui/widgets/ExtendedComponent.h"

namespace velqa
{

class PlayerComponent;

/** The deck's two-line track caption: title on the first line, artist on the second. It
    follows the deck's track and the track's tags (an edit in the collection shows at once),
    and has the deck publish the texts as its "TrackFriendlyName" (the title, a blank when
    there is none), "TrackArtist" and "TrackTitle" controls. Without a track both lines are
    empty and the first is centred.

    Message thread; a tag change heard on another thread only asks for the refresh, which then
    runs whole (texts, publishing, repaint) on the message thread. Not copyable. */
class InfoDisplay : public ExtendedComponent<juce::Component>,
                    public PlayerListener,
                    public stuff::RowListener,
                    private juce::AsyncUpdater
{
public:
    InfoDisplay (juce::Colour textColour, bool leftSide);
    ~InfoDisplay() override;

    /** The deck view that publishes the texts and owns the drags (not owned; null for none). */
    void setDeckView (PlayerComponent* view) noexcept { deckView = view; }

    const ScrollingTextDisplay& getTitleLine() const noexcept { return titleLine; }
    const ScrollingTextDisplay& getArtistLine() const noexcept { return artistLine; }

    /** Shows the track (none: empty lines) and follows its tags; the deck's track change hands
        over the deck's loaded track. */
    void showTrack (const core::Ref<tracks::Track>& newTrack);

    /** Takes the texts from the track shown, or empties them. */
    void refresh();

    /** The three texts of a track (none: all empty): the friendly name (the title, a blank
        when there is none), the artist and the title. */
    struct Texts
    {
        juce::String friendlyName, artist, title;
    };
    static Texts textsOf (const tracks::Track* track);

    void resized() override;

    // PlayerListener
    void trackChanged (Player* player) override;
    void positionChanged (Player*, double) override {}
    void directionChanged (Player*, bool) override {}
    void playbackStateChanged (Player*, int, bool) override {}
    void pitchChanged (Player*, double, double, bool) override {}
    void pitchModeChanged (Player*, int) override {}
    void vinylModeChanged (Player*, int) override {}
    void loopActivated (Player*) override {}
    void loopDeactivated (Player*) override {}
    void activeLoopChanged (Player*, Loop) override {}
    void bpmChanged (Player*, double) override {}

    // RowListener: any thread.
    void rowPropertyChanged (stuff::Row*, lube::Id, const lube::Value&) override;

private:
    void handleAsyncUpdate() override { refresh(); }

    const bool leftSide;
    PlayerComponent* deckView = nullptr;
    core::Ref<tracks::Track> track;
    ScrollingTextDisplay titleLine, artistLine;

    JUCE_DECLARE_NON_COPYABLE (InfoDisplay)
};

} // namespace velqa
