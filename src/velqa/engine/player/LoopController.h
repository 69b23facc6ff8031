#pragma once

#include "velqa/engine/player/Loop.h"
#include "velqa/engine/player/LoopCommand.h"

#include <juce_core/juce_core.h>

namespace velqa
{

/** A loop controller's request to its deck engine: the loop, whether to engage or release it on
    the media source, and an optional jump once it is applied. Unless an operation says
    otherwise a request has no jump, keeps no phase and is not quantized. A plain value. */
struct LoopRequest
{
    Loop loop;
    bool activate = false;
    bool jump = false;
    double jumpPosition = 0.0;   // ms
    bool keepPhase = false;
    double phaseLength = 0.0;    // ms
    int resolution = LoopCommand::notQuantized;
    bool slipJump = false;

    /** The record the deck engine takes: the loop's region with the request's fields; the loop's
        own flags stay behind. */
    LoopCommand toCommand() const noexcept;
};

/** Builds and edits one deck's loop: sets its in and out points, engages and releases it, keeps
    it inside the playable part of the track and above a minimum length that follows the tempo,
    takes over a loop the engine changed, and turns every change into a LoopRequest for the deck
    engine.

    A base class: the deck controller derives from it and answers the five hooks from its deck
    engine. Every operation first refreshes the loop's direction and engaged flags from the
    hooks, so a stale engaged flag is never trusted.

    Message thread only. Not copyable. */
class LoopController
{
public:
    /** A stretch of the track's time line, ms. */
    struct Region
    {
        double start = 0.0;
        double length = 0.0;
    };

    /** One CD frame, 1/75 s: the shortest smart-seek step, whatever the tempo. */
    static constexpr double cdFrameMs = 1000.0 / 75.0;
    static constexpr int smartSeekLengthCount = 10;

    LoopController();
    virtual ~LoopController() = default;

    //==============================================================================
    // Hooks the deck controller answers from its engine.

    /** Hands the request to the deck engine when its loop is defined and there is an engine, and
        answers true. Otherwise refreshes the loop (getCurrentLoop), tells the deck's listeners
        the refreshed loop and answers false. */
    virtual bool applyLoopRequest (const LoopRequest& request) = 0;
    /** The deck plays backwards. */
    virtual bool isReversed() = 0;
    /** The deck's media source loops right now (false without one). */
    virtual bool isLoopEngaged() = 0;
    /** The deck's play position, ms (0 without an engine). */
    virtual double getPosition() = 0;
    /** How far the deck may play before the track's start and after its end, ms (0 and 0
        without an engine). */
    virtual void getLeadInOut (double& leadInMs, double& leadOutMs) = 0;

    //==============================================================================
    /** The loop, refreshed: anchored at its out point while the deck plays backwards, and
        engaged when it is defined and the media source loops. */
    Loop getCurrentLoop();
    bool isInSet();
    bool isOutSet();

    /** Keeps a defined loop inside the playable range (the track with its lead times) and no
        shorter than the minimum length; other loops are left alone. */
    void clampLoop (Loop& loop);

    /** Releasing (activate false) sends a release request when apply is set and answers false.
        Engaging answers true without apply and sends nothing; with apply it sends an engage
        request and answers as the engine does. */
    bool setLoopActive (bool activate, bool apply);

    /** Engages the loop and jumps to its in point, on the grid point of the resolution
        (LoopCommand::notQuantized for at once); with slipJump the jump is a slip jump. */
    bool engageLoopQuantized (int resolution, bool slipJump);

    /** Takes the loop over (a saved loop of the track, say; index is its place among them, -1
        for none), clamped, and sends it with its own engaged flag when apply is set. */
    void replaceLoop (const Loop& newLoop, bool apply, int index);

    /** Sets the in point. A loop that already has its out point is released and forgotten
        first: a new in point always starts a new loop. True when the in point landed on the
        position. */
    bool setLoopIn (double positionMs);

    /** Sets the out point; refused (false, nothing changes) at exactly the in point. True when
        the out point landed on the position; only then, and with apply, the loop is sent. */
    bool setLoopOut (double positionMs, bool apply);

    /** Sets the out point and engages the loop. beats 0: jumps to the in point + offset; beats
        below 0: engages without a jump; beats above 0: a deck already past the loop jumps back
        into it keeping its phase in units of that many beats. False when the out point was
        refused or the loop is incomplete. */
    bool closeAndEngageLoop (double outPositionMs, double beats, double offsetMs);

    /** Takes over a loop that the engine changed; a different region is no longer a saved loop. */
    void takeEngineLoop (const Loop& engineLoop);

    /** Works out the minimum length for the current tempo and lengthens a defined loop that has
        become too short, sending it to the engine. */
    void updateMinimumLength();

    //==============================================================================
    /** The loop as it stands. */
    const Loop& getLoop() const noexcept { return loop; }

    /** The saved loop the current loop came from; -1 when edited by hand or taken from the engine. */
    int getSavedLoopIndex() const noexcept { return savedLoopIndex; }

    void setTrackLength (double ms) noexcept { trackLength = ms; }
    double getTrackLength() const noexcept { return trackLength; }

    /** The tempo at the play position; 0 or below counts as 120 BPM. A change (by more than
        rounding noise) updates the minimum length. */
    void setTempo (double bpm);
    double getTempo() const noexcept { return tempo; }

    double getMinimumLength() const noexcept { return minimumLength; }

    //==============================================================================
    /** The shortest beat fraction beat / 2^k longer than 10 ms; two beats when a beat lasts
        10 ms or less. 15.625 ms (a 32nd of a beat) at 120 BPM. */
    static double minimumLengthForTempo (double bpm) noexcept;

    /** Smart-seek steps 0 to 9: "CD", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16", "32"
        (beats); any other index has an empty label and length 0. */
    static juce::String getSmartSeekLabel (int index);
    static double getSmartSeekLength (int index, double bpm) noexcept;

    /** Regions that only touch overlap. */
    static bool regionsOverlap (Region a, Region b) noexcept;

protected:
    /** The request every operation starts from: the current loop, engaged or released. */
    LoopRequest makeRequest (bool activate) const noexcept;

    int savedLoopIndex = -1;
    Loop loop;
    double trackLength = 0.0;
    double tempo = 0.0;
    double minimumLength;

private:
    static double beatLength (double bpm) noexcept;

    JUCE_DECLARE_NON_COPYABLE (LoopController)
};

} // namespace velqa
