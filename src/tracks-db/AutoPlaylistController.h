#pragma once

#include "core/Notifier.h"

namespace tracks_db
{

class AutoPlaylistController;

/** Hears the automatic playback controller, on the message thread. */
class AutoPlaylistControllerListener
{
public:
    virtual ~AutoPlaylistControllerListener() = default;

    /** Playback is handed to deck `deck` (1 = deck A); sent only while the controller's sync
        option is on. */
    virtual void playbackHandedOver (AutoPlaylistController* controller, int deck) = 0;
    virtual void autoPlaylistStateChanged (AutoPlaylistController* controller, bool state) = 0;
};

/** The automatic playback controller as the engine sees it: a source of hand-over
    notifications. The collection modules implement the playback itself. Message thread. */
class AutoPlaylistController : public core::Notifier<AutoPlaylistController, AutoPlaylistControllerListener>
{
public:
    ~AutoPlaylistController() override = default;

protected:
    void notifyPlaybackHandedOver (int deck)
    {
        notify (this, core::UnaryNotification<AutoPlaylistController, AutoPlaylistControllerListener, int,
                                              &AutoPlaylistControllerListener::playbackHandedOver> (deck));
    }

    void notifyStateChanged (bool state)
    {
        notify (this, core::UnaryNotification<AutoPlaylistController, AutoPlaylistControllerListener, bool,
                                              &AutoPlaylistControllerListener::autoPlaylistStateChanged> (state));
    }
};

} // namespace tracks_db
