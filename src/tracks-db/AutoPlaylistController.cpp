#include "tracks-db/AutoPlaylistController.h"

#include "stuff/NodeRows.h"
#include "stuff/RowsCommands.h"
#include "stuff/Uri.h"
#include "tracks/Track.h"

#include <cmath>

namespace tracks_db
{

AutoPlaylistController::AutoPlaylistController() : sortFilter (new stuff::RowsSortByColumnFilter())
{
    sortFilter->columnInput.setValue ("trackNo");
    sortFilter->columnInput.notifyChanged();
    readyInput.setValue (false);
    readyInput.notifyChanged();
    sortFilter->rowsInput.connectTo (rowsInput, true);
}

AutoPlaylistController::~AutoPlaylistController()
{
    sortFilter->rowsInput.disconnect();
}

void AutoPlaylistController::setFadeTime (double seconds)
{
    const auto clamped = seconds < minimumFadeTime ? minimumFadeTime : (seconds > maximumFadeTime ? maximumFadeTime : seconds);
    if (std::isnan (clamped) || clamped == fadeTime)
        return;
    fadeTime = clamped;
    mixDurationChanged();
}

int AutoPlaylistController::getFadeTimeMs() const
{
    return (int) std::nearbyint (fadeTime * 1000.0);
}

tracks::Track* AutoPlaylistController::getTrackAt (int position)
{
    // Entries added, removed or moved leave the rows port as it was: the order is taken anew.
    sortFilter->invalidate();
    sortFilter->update();
    tracks::Track* track = nullptr;
    {
        const auto rows = sortFilter->rowsOutput.getValue();
        if (rows != nullptr)
            track = dynamic_cast<tracks::Track*> (rows->getRow (position - 1));
    }
    return track;
}

int AutoPlaylistController::getNumTracks()
{
    sortFilter->invalidate();
    sortFilter->update();
    const auto rows = sortFilter->rowsOutput.getValue();
    return rows != nullptr ? rows->getSize() : 0;
}

int AutoPlaylistController::getPositionOf (const tracks::Track* track)
{
    if (track == nullptr)
        return 0;

    sortFilter->invalidate();
    sortFilter->update();
    const auto rows = sortFilter->rowsOutput.getValue();

    if (rows != nullptr)
        for (int i = 0; i < rows->getSize(); ++i)
            if (rows->getRow (i) == static_cast<const stuff::Row*> (track))
                return i + 1;

    return 0;
}

void AutoPlaylistController::shuffle()
{
    const auto rows = rowsInput.getValue();
    if (rows == nullptr)
        return;

    // Brings a derived view up to date before its root is asked for.
    rows->getSize();
    auto* root = rows->getRootRows();
    if (root == nullptr)
        return;

    stuff::Uri uri;
    root->getUri (uri);
    stuff::ShuffleRowsCommand (uri).execute();
}

void AutoPlaylistController::notifyActiveChanged (bool running)
{
    listeners.notify (this, core::UnaryNotification<AutoPlaylistController, AutoPlaylistControllerListener, bool,
                                                    &AutoPlaylistControllerListener::activeChanged> (running));
}

void AutoPlaylistController::notifySyncRequested (int deck)
{
    listeners.notify (this, core::UnaryNotification<AutoPlaylistController, AutoPlaylistControllerListener, int,
                                                    &AutoPlaylistControllerListener::syncRequested> (deck));
}

} // namespace tracks_db
