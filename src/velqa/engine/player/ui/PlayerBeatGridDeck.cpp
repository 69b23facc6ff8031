#include "velqa/engine/player/ui/PlayerBeatGridDeck.h"

#include "velqa/engine/player/Player.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"

namespace velqa
{

PlayerBeatGridDeck::PlayerBeatGridDeck (Player& deck) : player (deck)
{
    player.addListener (this);
}

PlayerBeatGridDeck::~PlayerBeatGridDeck()
{
    player.removeListener (this);
}

core::Ref<tracks::Track> PlayerBeatGridDeck::getLoadedTrack() const
{
    return player.getLoadedTrack();
}

double PlayerBeatGridDeck::getPositionMs() const
{
    return player.getPosition();
}

double PlayerBeatGridDeck::getTrackLengthMs() const
{
    return player.getLength();
}

double PlayerBeatGridDeck::getTempoAt (double positionMs) const
{
    // The deck's own copy of the grid (the engine's belongs to the audio thread); without beats
    // the track's stored tempo, as the engine falls back to the media's own.
    const auto& track = player.getLoadedTrack();
    if (track == nullptr)
        return 0.0;

    const double gridTempo = player.getGridTempoAt (positionMs);
    return gridTempo > 0.0 ? gridTempo : track->getValue (tracks::TrackPropertyIds::bpm).toString().getDoubleValue();
}

void PlayerBeatGridDeck::trackAboutToChange (Player*)
{
    if (beatGridController != nullptr)
        beatGridController->trackAboutToChange();
}

void PlayerBeatGridDeck::trackChanged (Player*)
{
    if (beatGridController != nullptr)
        beatGridController->trackChanged();
}

void PlayerBeatGridDeck::positionChanged (Player*, double positionMs)
{
    if (beatGridController != nullptr)
        beatGridController->positionChanged (positionMs);
}

} // namespace velqa
