#pragma once

#include "velqa/engine/player/PlayerListener.h"
#include "velqa/engine/player/ui/BeatGridController.h"

namespace velqa
{

class Player;

/** A deck controller seen as the deck a beat grid controller edits: answers the controller's
    questions from the deck and hands the deck's track and position notifications on to it.

    Made before the controller (which needs it) and attached to it afterwards; it listens to the
    deck for as long as it lives. Message thread only. */
class PlayerBeatGridDeck : public BeatGridDeck,
                           private PlayerListener
{
public:
    explicit PlayerBeatGridDeck (Player& deck);
    ~PlayerBeatGridDeck() override;

    /** The controller that hears the deck's notifications; null detaches it. */
    void setController (BeatGridController* controller) noexcept { beatGridController = controller; }

    core::Ref<tracks::Track> getLoadedTrack() const override;
    double getPositionMs() const override;
    double getTrackLengthMs() const override;
    /** The engine's base tempo there: the grid's, or the media's own without a grid. */
    double getTempoAt (double positionMs) const override;

private:
    void trackAboutToChange (Player*) override;
    void trackChanged (Player*) override;
    void positionChanged (Player*, double positionMs) override;
    void directionChanged (Player*, bool) override {}
    void playbackStateChanged (Player*, int, bool) override {}
    void pitchChanged (Player*, double, double, bool) override {}
    void pitchModeChanged (Player*, int) override {}
    void vinylModeChanged (Player*, int) override {}
    void loopActivated (Player*) override {}
    void loopDeactivated (Player*) override {}
    void activeLoopChanged (Player*, Loop) override {}
    void bpmChanged (Player*, double) override {}

    Player& player;
    BeatGridController* beatGridController = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PlayerBeatGridDeck)
};

} // namespace velqa
