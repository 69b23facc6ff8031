#pragma once

#include "core/Notifier.h"
#include "core/Ref.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"
#include "stuff/RowsFilters.h"

namespace stuff
{
class Row;
}
namespace tracks
{
class Track;
}

namespace tracks_db
{

class AutoPlaylistController;

/** Hears the automatic playback, on the message thread. */
class AutoPlaylistControllerListener
{
public:
    virtual ~AutoPlaylistControllerListener() = default;

    /** Automatic playback started (true) or stopped (false). */
    virtual void activeChanged (AutoPlaylistController* controller, bool running) = 0;
    /** Playback started the deck (1 = deck A); sent only while synchronised transitions are
        on. */
    virtual void syncRequested (AutoPlaylistController*, int /*deck*/) {}
};

/** The collection side of the automatic playback ("Autoplay"): the auto-play list in position
    order, the choices of the auto-play bar (fade time, repeat, synchronised transitions), the
    shuffle of the list, and the notifications of playback starting, stopping and starting a
    deck. The playback itself (which deck, which track, the fades) is the subclass's, made by
    the collection modules.

    Message thread only. Not copyable. */
class AutoPlaylistController
{
public:
    static constexpr double minimumFadeTime = 0.0, maximumFadeTime = 80.0, defaultFadeTime = 7.0, fadeTimeStep = 1.0;

    AutoPlaylistController();
    virtual ~AutoPlaylistController();

    //==============================================================================
    // The playback, given by the subclass.

    /** Starts with the track (the first selected one of the list; null: the first entry) on
        the deck (mask 2 when the bar's target-player button is on, 1 otherwise); while it runs,
        queues the track next. */
    virtual void play (tracks::Track* track, int deckMask) = 0;
    virtual void stop() = 0;
    virtual void previous() = 0;
    virtual void next() = 0;
    /** Called after every change of the fade time. */
    virtual void mixDurationChanged() = 0;
    /** The fade duration input, milliseconds (for the views that show or edit it). */
    virtual pipes::Input<pipes::IntPort>& getMixDurationPort() = 0;
    virtual bool isPlaying() const = 0;

    //==============================================================================
    double getFadeTime() const noexcept { return fadeTime; }
    /** Clamped to 0 … 80 s; a value equal to the current one changes nothing and calls no hook. */
    void setFadeTime (double seconds);
    /** The fade time in whole milliseconds, halves to even. */
    int getFadeTimeMs() const;

    void setRepeat (bool shouldRepeat) noexcept { repeat = shouldRepeat; }
    bool isRepeat() const noexcept { return repeat; }
    void setSyncTransitions (bool shouldSync) noexcept { syncTransitions = shouldSync; }
    bool isSyncTransitions() const noexcept { return syncTransitions; }

    /** The track at the list position (from 1) in position order; null outside the list. */
    tracks::Track* getTrackAt (int position);
    /** The number of entries of the list (0 without one). */
    int getNumTracks();
    /** The list position (from 1) of the entry, or 0 when it is not in the list. */
    int getPositionOf (const tracks::Track* track);

    /** Gives the node of the auto-play list a random order ("shuffle"), also when the rows
        that came in are a filtered or sorted view of it. */
    void shuffle();

    //==============================================================================
    /** Listeners added during a notification join when it ends. */
    void addListener (AutoPlaylistControllerListener* listener) { listeners.addListener (listener); }
    void removeListener (AutoPlaylistControllerListener* listener) { listeners.removeListener (listener); }
    const std::vector<AutoPlaylistControllerListener*>& getListeners() const noexcept { return listeners.getListeners(); }

    /** Sent by the subclass when playback starts (true) and stops (false). */
    void notifyActiveChanged (bool running);
    /** Sent by the subclass, while synchronised transitions are on, for each deck it starts. */
    void notifySyncRequested (int deck);

    /** The playback's own switch, false at first; driven and read by the subclass, and the
        auto-play bar enables its track buttons only while it is true. */
    pipes::Input<pipes::BoolPort> readyInput;
    /** The auto-play list's rows. */
    pipes::Input<stuff::RowsPort> rowsInput;

protected:
    /** Kept for the subclass. */
    bool spareFlag = false;

private:
    core::Ref<stuff::RowsSortByColumnFilter> sortFilter;
    core::Notifier<AutoPlaylistController, AutoPlaylistControllerListener> listeners;

    double fadeTime = defaultFadeTime;
    bool repeat = false;
    bool syncTransitions = false;

    JUCE_DECLARE_NON_COPYABLE (AutoPlaylistController)
};

} // namespace tracks_db
