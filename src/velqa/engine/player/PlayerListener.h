#pragma once

#include "tracks/CueLoop.h"
#include "velqa/engine/player/Loop.h"

#include <vector>

namespace velqa
{

class Player;

/** Hears a deck's changes, always on the message thread; every call names the deck first.
    The operations without a body here are the ones every listener must answer.

    A listener knows the deck it listens to: addListener sets that back pointer and
    removeListener clears it. */
class PlayerListener
{
public:
    virtual ~PlayerListener() = default;

    /** A newly opened track is about to replace the deck's media. */
    virtual void trackAboutToChange (Player*) {}
    /** A track was loaded or unloaded. */
    virtual void trackChanged (Player* player) = 0;
    virtual void positionChanged (Player* player, double positionMs) = 0;
    /** forward is false while "Reverse Mode" is on. */
    virtual void directionChanged (Player* player, bool forward) = 0;
    /** state 0 and 2 are playing states, 1 paused. */
    virtual void playbackStateChanged (Player* player, int state, bool hasMedia) = 0;
    virtual void pitchChanged (Player* player, double pitchValue, double speedRatio, bool atZero) = 0;
    virtual void keyChanged (Player*, int /*key*/, bool /*exact*/) {}
    virtual void pitchModeChanged (Player* player, int mode) = 0;
    virtual void pitchRangeChanged (Player*, int /*rangeIndex*/) {}
    virtual void vinylModeChanged (Player* player, int mode) = 0;
    virtual void cueStateChanged (Player*, int /*state*/) {}
    virtual void cuePointChanged (Player*, double /*positionMs*/, bool /*valid*/) {}
    virtual void cueLoopChanged (Player*, int /*locator*/, tracks::CueLoop /*cueLoop*/, bool /*exists*/) {}
    virtual void loopActivated (Player* player) = 0;
    virtual void loopDeactivated (Player* player) = 0;
    virtual void activeLoopChanged (Player* player, Loop loop) = 0;
    virtual void bpmChanged (Player* player, double bpm) = 0;
    virtual void bendStateChanged (Player*, bool /*up*/, bool /*down*/) {}
    virtual void pitchStateChanged (Player*, bool /*stepUp*/, bool /*stepDown*/, bool /*reset*/) {}
    virtual void endOfTrackAlarmChanged (Player*, bool /*on*/) {}
    virtual void beatFlashChanged (Player*, bool /*on*/) {}
    virtual void trackModified (Player*) {}
    virtual void externallyControlledChanged (Player*, bool /*on*/) {}
    virtual void externalControlModesChanged (Player*, int /*mode*/, bool /*outOfSync*/, bool /*withPositionTracking*/) {}
    virtual void leadInOutChanged (Player*, double /*leadInMs*/, double /*leadOutMs*/) {}
    virtual void keylockChanged (Player*, bool /*on*/) {}
    virtual void gainChanged (Player*, float /*gainDb*/) {}
    /** start and length as fractions of the track. */
    virtual void availableRegionChanged (Player*, double /*start*/, double /*length*/, bool /*flag*/) {}
    virtual void playbackSettingsChanged (Player*, double, int) {}
    virtual void smartSeekLengthChanged (Player*, int /*index*/) {}
    virtual void smartSeekStateChanged (Player*, bool /*backward*/, bool /*forward*/) {}
    virtual void loadingStateChanged (Player*, bool /*loading*/, bool /*hasMedia*/) {}
    virtual void slipStateChanged (Player*, bool /*slipMode*/, bool /*slipRunning*/) {}
    virtual void slipPositionChanged (Player*, double /*positionMs*/) {}
    virtual void waitQuantizeChanged (Player*, bool /*waiting*/) {}
    virtual void loopAdjustModeChanged (Player*, int /*mode*/) {}
    virtual void cloneRequested (Player*, Player* /*source*/) {}
    virtual void cloneCompleted (Player*, Player* /*source*/) {}
    virtual void artworkChanged (Player*) {}
    virtual void peaksChanged (Player*) {}
    virtual void safelyBreakableChanged (Player*, bool /*breakable*/) {}

    /** The deck this listener was added to; null when none. */
    Player* getListenedPlayer() const noexcept { return listenedPlayer; }

private:
    friend class Player;
    Player* listenedPlayer = nullptr;
};

/** The listener base of the cue marker time lines: it keeps the main cue and the locator
    positions and turns the deck's cue notifications into marker changes. */
class CueListener : public PlayerListener
{
public:
    CueListener() = default;

    virtual void cueMarkerChanged (double /*positionMs*/, bool /*reversed*/, bool /*valid*/) {}
    virtual void locatorMarkerChanged (double /*positionMs*/, int /*locator*/, bool /*set*/, bool /*reversed*/, bool /*exists*/) {}

    void cuePointChanged (Player*, double positionMs, bool valid) override;
    void directionChanged (Player*, bool forward) override;
    void cueLoopChanged (Player*, int locator, tracks::CueLoop cueLoop, bool exists) override;

    bool isReversed() const noexcept { return reversed; }
    /** Entry 0 the main cue, 1 + i locator i; -1 where nothing is known. */
    const std::vector<double>& getMarkerPositions() const noexcept { return positions; }

private:
    bool reversed = false;
    std::vector<double> positions { -1.0 };
    std::vector<bool> setBits { false };
};

/** Listeners that follow one deck together (the waveform views): moving the group moves every
    member, in order. */
class PlayerListenerList
{
public:
    void add (PlayerListener* listener) { members.push_back (listener); }
    /** Nothing for the same deck; otherwise every member leaves the old deck and joins the new
        one (either may be null). */
    void setPlayer (Player* player);
    Player* getPlayer() const noexcept { return current; }

private:
    std::vector<PlayerListener*> members;
    Player* current = nullptr;
};

} // namespace velqa
