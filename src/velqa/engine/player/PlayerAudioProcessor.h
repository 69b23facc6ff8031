#pragma once

#include "velqa/core/audio/BeatClock.h"
#include "velqa/core/audio/BeatDeviceAudioProcessor.h"
#include "velqa/core/audio/QuantizedActionTarget.h"
#include "velqa/core/audio/TripleBuffer.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/external_control/ControlMediaDecoder.h"
#include "velqa/engine/external_control/ExternalControlSegment.h"
#include "velqa/engine/player/BeatGridTrasher.h"
#include "velqa/engine/player/ExternalSpeedStabiliser.h"
#include "velqa/engine/player/IntervalTicker.h"
#include "velqa/engine/player/LoopCommand.h"
#include "velqa/engine/player/PlayerAudioCursor.h"
#include "velqa/engine/player/PositionFollower.h"
#include "velqa/engine/player/QuantizeCountdown.h"
#include "velqa/engine/player/QuantizedActionQueue.h"
#include "velqa/engine/player/ReversibleAudioTransportSource.h"
#include "velqa/engine/player/WarpingAudioSource.h"
#include "velqa/engine/player/WindowedAverage.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tracks
{
class BeatGridBase;
}

namespace velqa
{


/** The audio-thread engine of one deck: its published state as 33 normalised parameters, the
    command entry through setParameter, the direct operations the deck controller, views and
    controllers call, and the queue of position moves.

    Parameter values are normalised floats in 0..1. An n-way choice c is stored as c / (n - 1)
    and read back by truncation, so a value of exactly 1 is the highest choice and larger values
    are choices the commands ignore. A switch is on from 0.5. Some parameters are change signals:
    they are notified with 0 and listeners re-read the deck through its direct operations.

    To set and notify means: store through the base setParameter (which sends the coalesced
    change message) and then sendParamChangeMessageToListeners with the same value.

    Threads: setParameter runs on the message thread (controllers, views) and on the audio
    thread (the block publishing its state); it never allocates or locks, and it calls the
    parameter listeners on the calling thread, so listeners only hand work on. Commands that need
    the block processing (start, pause, the cue, lead times, abandoning a slip) are raised as
    request bits that the next block takes with takeCommandRequests. Requests of several fields
    (a seek with its defer and slip flags, a jump, a quantized reverse or seek, a loop command)
    go over whole through a one-writer, one-reader slot that the next block reads; the moves
    through two queues swapped atomically. Every other field the message thread writes and the
    audio thread reads is an atomic. Created and deleted on the message
    thread; registered with the master device manager while it lives. Not copyable.

    Each block the deck takes over the media source and beat grid the message thread handed
    over, carries out the requested commands, renders its source chain (the media source, the
    warping source with its stretcher and scratch resampler, the transport with gain and fades)
    into the caller's two channels, performs a quantized action at the sample where it falls
    due, and publishes its position and state. Playing into the end of the track (plus the lead
    out) pauses it and puts it back at 0. Without a track every block is silent, with the cue
    released and the deck paused. */
class PlayerAudioProcessor : public BeatDeviceAudioProcessor, public QuantizedActionTarget
{
public:
    /** Parameter indexes: the order of declaration. */
    enum Parameter
    {
        pitchModeParam,
        pitchRangeParam,
        pitchValueParam,
        vinylModeParam,
        slipModeParam,
        slipIsRunningParam,
        bpmParam,
        cueStateParam,
        playbackStateParam,
        bendStateParam,
        cuePointParam,
        pitchStateParam,
        pitchBendParam,
        resultantPitchParam,
        reverseModeParam,
        externalControlModeParam,
        relativeModeOutOfSyncParam,
        keylockParam,
        leadInParam,
        leadOutParam,
        loopingModeParam,
        externallyControlledParam,
        keyValueParam,
        gainParam,
        audioPlaybackSettingsParam,
        relativeModeWithPosTrackingParam,
        loopChangedParam,
        waitQuantizeParam,
        loopAdjustModeParam,
        pioneerRestrictionsParam,
        loopInIsCuePointParam,
        loopAdjustingParam,
        keyExactParam,
        parameterCount
    };

    /** Work that setParameter leaves to the next block, as bits of takeCommandRequests. */
    enum CommandRequest : std::uint32_t
    {
        requestStart = 1u << 0,
        requestStartImmediately = 1u << 1, // with requestStart: no ramp, no fade
        requestPause = 1u << 2,
        requestPauseImmediately = 1u << 3, // with requestPause
        requestCueRelease = 1u << 4,
        requestCuePress = 1u << 5,
        requestCueArm = 1u << 6,           // after a pause: runs after it
        requestCuePoint = 1u << 7,         // "Cue Point" holds a new value
        requestLeadTimes = 1u << 8,        // "Lead In" or "Lead Out" changed
        requestAbandonSlip = 1u << 9,      // end a running slip without the return jump
        requestReleaseLoop = 1u << 10      // let go of the media loop (a deck reset)
    };

    /** What the next block does with a quantized action that waits for its beat. */
    enum class PendingActionControl
    {
        none,
        performNow,
        performJumpOnly, // a jump-and-start performs only its jump
        drop
    };

    /** One queued relative move of the play position. */
    struct Move
    {
        double ms = 0.0;
        bool inLoop = false;
        bool wrap = false;
    };

    static constexpr int pitchRangeCount = 7;
    static constexpr int pitchModeCount = 3;
    static constexpr int maxQueuedMoves = 256;
    static constexpr double bendStep = 0.04;
    static constexpr double maxTempo = 999.99;

    /** deck 0 to 3 (A to D). */
    explicit PlayerAudioProcessor (int deck);
    ~PlayerAudioProcessor() override;

    int getDeckIndex() const noexcept { return deckIndex; }

    //==============================================================================
    /** The command entry: see the class comment and each parameter's rule in the source. */
    void setParameter (int index, float value) ZINDO_REALTIME override;

    /** Looks each name up among the parameters and sets it through setParameter; unknown names
        and values that are no number are skipped, and a value outside 0 to 1 is taken at the
        nearest end. Message thread. */
    void restoreParameters (const std::vector<std::pair<juce::String, float>>& namesAndValues);

    /** Audio thread: the requests raised since the last call (CommandRequest bits). */
    std::uint32_t takeCommandRequests() noexcept ZINDO_REALTIME;
    /** Audio thread: the pending action control, reset to none. */
    PendingActionControl takePendingActionControl() noexcept ZINDO_REALTIME;

    /** Raised by the deck controller before it sets "Playback State": the next start or pause
        runs without ramp or fade. Each is used up by the next play or pause command. */
    void setStartImmediately() noexcept { startImmediately.store (true); }
    void setStopImmediately() noexcept { stopImmediately.store (true); }

    //==============================================================================
    // Pitch.

    /** The pitch fader: 0.5 neutral, 0 the fastest end, 1 the slowest. */
    void setPitchValue (double value) noexcept ZINDO_REALTIME;
    double getPitchValue() const noexcept { return pitchValue.load (std::memory_order_relaxed); }
    /** Audio thread: true once after the fader value was set (compare-and-exchange). */
    bool takeTempoChanged() noexcept ZINDO_REALTIME;

    /** The speed ratio limits of the current range: (1 - r, 1 + r). */
    std::pair<double, double> getPitchLimits() const noexcept;
    static std::pair<double, double> pitchLimitsForRange (int rangeIndex) noexcept;
    /** The first range index (skipping disallowed ones under restrictions) whose limits hold
        the ratio; -1 when none does. */
    int findRangeForRatio (double ratio) const noexcept;
    /** The range is allowed and holds the current unbent ratio. */
    bool isRatioInRange (int rangeIndex) const noexcept;
    bool isPitchRangeAllowed (int rangeIndex) const noexcept;
    bool isPitchModeAllowed (int mode) const noexcept;
    /** The wanted value when allowed or already current; otherwise the next allowed one in the
        direction of the change, wrapping round at either end. */
    int nextAllowedPitchRange (int wanted) const noexcept;
    int nextAllowedPitchMode (int wanted) const noexcept;
    /** The mode the warping source plays in: "Pitch Mode", moved on to an allowed one under
        restrictions. */
    int getEffectivePitchMode() const noexcept;
    /** Asks for a pitch mode (0 resample, 1 stretch, 2 hybrid): the mode the deck would play
        it in, moved on to an allowed one under "Pioneer Restrictions" as the render step does.
        The caller stores the answer in "Pitch Mode". Audio thread. */
    int requestPitchMode (int mode) const noexcept ZINDO_REALTIME;
    int getPitchRangeIndex() const noexcept;

    /** minimum + (1 - fader) x (maximum - minimum). */
    double getUnbentRatio() const noexcept;

    /** Semitones of key shift; the key ratio is 2^(n/12). */
    void setKeyShift (int semitones) noexcept;
    /** The shift in semitones; exact when the ratio is a whole number of semitones. */
    int getKeyShift (bool& exact) const noexcept;
    double getKeyRatio() const noexcept { return keyRatio.load (std::memory_order_relaxed); }
    /** Audio thread: true once after the key ratio changed. */
    bool takeKeyChanged() noexcept ZINDO_REALTIME { return keyChanged.exchange (false); }

    /** The signed play speed; negative backwards. Set by the block processing. Any thread. */
    double getSpeedRatio() const noexcept { return speedRatio.load (std::memory_order_relaxed); }
    void setSpeedRatio (double ratio) noexcept { speedRatio.store (ratio, std::memory_order_relaxed); }
    void setUnbentSpeedRatio (double ratio) noexcept { unbentSpeedRatio.store (ratio, std::memory_order_relaxed); }
    /** |speed| and |unbent speed|, rounded to 5 decimals. */
    double getAbsoluteSpeed() const noexcept;
    double getAbsoluteUnbentSpeed() const noexcept;

    //==============================================================================
    // Gain: "Gain" holds (dB + 12) / 100 over -12..+12 dB.

    /** Clamped into -12..12 dB; set and notified when it differs. */
    void setGainDb (double db) ZINDO_REALTIME;
    double getGainDb() noexcept;
    static float gainDbToValue (double db) noexcept;

    //==============================================================================
    // Position, in ms.

    /** 0 while a new track waits to be taken over; the stutter position while stuttering;
        else the play position. */
    double getPosition() const noexcept ZINDO_REALTIME;
    /** "Lead In" in ms + getPosition. */
    double getPositionWithLeadIn() noexcept ZINDO_REALTIME;
    /** position / length, or with lead times (position + lead in) / (lead in + length + lead
        out); 0 without a length. */
    double getRelativePosition (bool withLeadTimes) noexcept ZINDO_REALTIME;
    double getTrackLength() const noexcept { return trackLengthMs.load (std::memory_order_relaxed); }
    double getLeadInMs() noexcept;
    double getLeadOutMs() noexcept;

    /** Moves the play position at the next block, with no other effect (mode and flag are
        not used: every such move is a jump without a fade). Any thread, one at a time; the
        moves still queued are dropped. */
    virtual void seekTo (double positionMs, int mode, bool flag) ZINDO_REALTIME;

    /** Seeks at the next block; with defer one render later. Moves still queued are dropped.
        Unless told not to, a seek in absolute external control records the automatic switch
        to relative mode. jumpSlip marks the seek as a slip jump. Message thread (one writer). */
    void seek (double targetMs, bool noAutomaticSwitch = false, bool defer = false, bool jumpSlip = false) noexcept;

    /** Vinyl-style start and brake ramp times; 0 is immediate. A ramp of t ms lasts
        rate x 2t / 1000 samples and changes the speed by 2 over that length, so that a deck
        reaches normal speed from standstill, or standstill from normal speed, in t ms. */
    void setStartTime (double ms) noexcept { startTimeMs.store (ms); }
    void setBrakeTime (double ms) noexcept { brakeTimeMs.store (ms); }
    double getStartTime() const noexcept { return startTimeMs.load(); }
    double getBrakeTime() const noexcept { return brakeTimeMs.load(); }
    /** The ramp lengths in samples at the prepared rate (0: immediate). */
    std::int64_t getStartRampLength() const noexcept { return rampLength (startTimeMs.load()); }
    std::int64_t getBrakeRampLength() const noexcept { return rampLength (brakeTimeMs.load()); }
    /** The factor the vinyl start or brake applies to the speed now: 1 without a ramp. */
    double getRampSpeed() const noexcept { return rampSpeed.load (std::memory_order_relaxed); }

    /** Puts the deck back to rest: reverse off, the media loop released, paused, the cue arm
        cleared; optionally also the cue point at 0, "External Control Mode" back to the
        deck's default, the pitch and the key reset. Message thread; takes effect at the next
        block (the pitch, key and reverse at once). */
    void resetDeck (bool clearCuePoint, bool restoreExternalMode, bool resetPitchToo, bool resetKey) noexcept;
    /** The external control mode resetDeck restores (0..3); 1 by default. */
    void setDefaultExternalMode (int mode) noexcept { defaultExternalMode.store (juce::jlimit (0, 3, mode)); }
    /** Whether a paused deck arms its cue; switching it off clears an armed cue. */
    void setCueArmingAllowed (bool allowed) noexcept;
    bool isCueArmingAllowed() const noexcept { return cueArmingAllowed.load(); }

    //==============================================================================
    // Moves.

    /** Queues a relative move. A move whose flags equal those of the last queued one joins it,
        so that a burst of moves between two blocks is one move. Message thread (or one other
        writer at a time: two writers wait briefly for each other, never on a lock). */
    void pushMove (double ms, bool inLoop, bool wrap) noexcept ZINDO_REALTIME;
    /** Audio thread: the moves queued since the last call, in order, valid until the next call.
        Answers the count; 0 also while a writer is busy (the moves wait for the next block). */
    int takeMoves (const Move*& moves) noexcept ZINDO_REALTIME;

    //==============================================================================
    // Hold and state queries.

    /** The jog holds the deck; only possible while "Vinyl Mode" is 0. */
    bool beginHold() noexcept;
    void endHold() noexcept { held.store (false); }
    bool isHeld() const noexcept { return held.load (std::memory_order_relaxed); }

    /** "Playback State" 0 or 2. */
    bool isPlaying() noexcept ZINDO_REALTIME;
    bool isReversed() noexcept ZINDO_REALTIME;
    bool isExternallyControlled() noexcept ZINDO_REALTIME;
    bool isStuttering() const noexcept { return stuttering.load (std::memory_order_relaxed); }
    bool isInsideLoop() const noexcept { return insideLoop.load (std::memory_order_relaxed); }
    double getSlipPosition() const noexcept { return slipPositionMs.load (std::memory_order_relaxed); }
    /** "External Control Mode" 0 absolute, 1 relative, 2 and 3 the others. */
    int getExternalControlMode() noexcept ZINDO_REALTIME;
    int getLoopAdjustMode() noexcept ZINDO_REALTIME;
    bool hasTrack() const noexcept ZINDO_REALTIME { return trackLoaded.load (std::memory_order_relaxed); }

    /** Audio thread: true once after a command asked for the automatic switch to relative
        external control mode (only recorded while the switch is allowed). */
    bool takeRelativeSwitchRequest() noexcept ZINDO_REALTIME { return relativeSwitchRecorded.exchange (false); }
    /** While set, no automatic switch to relative mode is recorded (a deck reset). */
    void setAutomaticSwitchSuppressed (bool suppressed) noexcept { automaticSwitchSuppressed.store (suppressed); }

    //==============================================================================
    // Quantized positions, the loop and its adjustment.

    /** Jumps to the position: on the nearest beat of the kind while the deck plays forward
        with a tempo (beat kind 8: at once), as a slip jump when slip is asked and the deck
        plays. Nothing happens in absolute external control without the automatic switch.
        Message thread; the next block carries it out. */
    void jumpTo (double positionMs, int beatKind, bool slip) noexcept;
    /** Reverse on or off on the next beat of the kind while the deck plays (kind 8 or paused:
        at once); asking back for the current state drops a waiting reverse. Message thread. */
    void setReverseQuantized (bool on, int beatKind) noexcept;

    /** "Loop Adjust Mode": 0 off, 1 the in point, 2 the out point. Starting while the deck
        plays outside its loop leaves it off. Any thread. */
    void setLoopAdjustMode (int mode) noexcept ZINDO_REALTIME;
    void endLoopAdjust() noexcept ZINDO_REALTIME;
    /** Audio thread: moves the adjusted end of the media loop by distanceMs (end 1 the in
        point, 2 the out point), keeping at least the minimum length, then wraps the position
        into the loop. */
    void adjustLoop (double distanceMs, int end) noexcept ZINDO_REALTIME;
    static constexpr double minimumLoopMs = 10.0;

    /** Time from the position to the previous, next or nearest beat of a kind, in track time
        (ms; the previous one 0 or negative); 0 without a grid. These grid queries and the
        beat clock read the grid in use: audio thread, or while no audio runs. */
    double getTrackTimeToBeat (int which, int beatKind) const noexcept ZINDO_REALTIME;
    /** The length of a beat unit in track time at the position; 0 without a tempo. */
    double getBeatUnitLength (int beatKind) const noexcept ZINDO_REALTIME;
    /** The grid tempo at a position, optionally scaled by the unbent speed. */
    double getBaseTempo (double positionMs, bool scaled) const noexcept ZINDO_REALTIME;

    /** The clock the deck follows while synced, or none for its own. */
    void setSyncClock (BeatClock* clock) noexcept { syncClock.store (clock, std::memory_order_relaxed); }
    BeatClock* getSyncClock() const noexcept { return syncClock.load (std::memory_order_relaxed); }

    //==============================================================================
    // The session's calls.

    /** Takes over the source deck's play state and position (the session then seeks there).
        Audio thread. */
    virtual void copyStateFrom (PlayerAudioProcessor& source) ZINDO_REALTIME;
    /** Adopts the beat grid handed over by the message thread (setBeatGrid); the grid it
        replaces is released to the trasher, which deletes it on the message thread. Audio
        thread, or while no audio runs. */
    virtual void takeOverPendingBeatGrid() ZINDO_REALTIME;
    /** While the deck is not processed: takes over a pending media source and beat grid. */
    void idle() ZINDO_REALTIME override;

    //==============================================================================
    // Track and beat grid hand-over (message thread).

    /** Prepares the media source at the deck's rate and hands it to the next block, which makes
        it current; null unloads the track. A source handed over earlier and not yet taken is
        replaced and deleted here. The source the next block replaces is kept until the message
        thread collects it (collectRetiredMedia, or the next setMedia). */
    void setMedia (std::unique_ptr<MediaSource> media);
    /** Drops a media source handed over and not yet taken (deleting it); the length becomes 0. */
    void clearPendingMedia();
    /** Deletes the media sources the audio thread has replaced. Message thread. */
    void collectRetiredMedia();
    /** A source was handed over and the audio thread has not taken it yet. */
    bool isMediaPending() const noexcept ZINDO_REALTIME
    {
        return mediaTaken.load (std::memory_order_acquire) != mediaHandedOver.load (std::memory_order_acquire);
    }
    /** The media source playing; audio thread (or while no audio runs). */
    MediaSource* getCurrentMedia() const noexcept ZINDO_REALTIME { return currentMedia; }

    /** Takes the grid (the deck holds one use of it) and hands it to the next block; the
        trasher owns it from now on. A grid handed over earlier and not yet taken is released. */
    void setBeatGrid (std::unique_ptr<tracks::BeatGridBase> grid);
    /** The grid in use; starts as an empty grid. Audio thread (or while no audio runs). */
    tracks::BeatGridBase* getCurrentBeatGrid() const noexcept ZINDO_REALTIME { return currentGrid; }

    /** Seeks to the time at the next beat of the kind (a beat resolution; 8 not quantized)
        of the reference clock, or of the deck's own clock without one, and plays from there.
        Message thread; the next block queues the jump. */
    void seekQuantized (double timeMs, int beatKind, BeatClock* reference) noexcept;

    // QuantizedActionTarget: audio thread.
    void jumpTo (double positionMs, double latenessMs) ZINDO_REALTIME override;
    void start() ZINDO_REALTIME override;
    void setReverse (bool on) ZINDO_REALTIME override;

    /** The chain's top and its speed stage, for tests and measurements. */
    ReversibleAudioTransportSource& getTransport() noexcept { return transport; }
    WarpingAudioSource& getWarpingSource() noexcept { return warping; }

    // BeatDevice
    BeatClock* getBeatClock() ZINDO_REALTIME override { return &ownClock; }
    bool isActive() const ZINDO_REALTIME override;
    bool isSyncEnabled() const override { return syncEnabled.load(); }
    void setSyncEnabled (bool on) override { syncEnabled.store (on); }
    void setMasterClock (BeatClock* master) ZINDO_REALTIME override { masterClock.store (master, std::memory_order_relaxed); }
    BeatClock* getExportedClock() ZINDO_REALTIME override { return nullptr; }
    BeatClock* getMasterClock() const noexcept { return masterClock.load (std::memory_order_relaxed); }

    /** Stores the rate and block size, prepares the source chain (and the media sources held)
        and sends the "Audio Playback Settings" signal. */
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    /** One block: see the class comment. MIDI is ignored. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

    /** Set and notify: the base store, then the listeners, with the same value. */
    void setAndNotify (int index, float value) ZINDO_REALTIME;
    /** A change signal: listeners hear the index with 0, nothing is stored. */
    void signalChange (int index) ZINDO_REALTIME { sendParamChangeMessageToListeners (index, 0.0f); }

protected:
    /** The deck's beat clock: its grid read from its position, in real time (track time
        divided by the speed; 0 while it stands still). Running unless paused under its own
        control. */
    class DeckClock : public BeatClock
    {
    public:
        explicit DeckClock (PlayerAudioProcessor& d) noexcept : deck (d) {}
        double getPreviousGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override;
        double getNextGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override;
        double getNearestGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override;
        double getBpm (bool playing) const ZINDO_REALTIME override;
        bool isRunning() const ZINDO_REALTIME override;
        bool isSyncSource() const ZINDO_REALTIME override;
        /** The deck's sync: see syncToClock. */
        bool syncTo (BeatClock* reference, bool tempoOnly, int unit, bool referenceTempo, bool) ZINDO_REALTIME override;
        bool isReversed() const ZINDO_REALTIME override;

    private:
        double distance (int which, int unit, double offsetMs) const noexcept ZINDO_REALTIME;
        PlayerAudioProcessor& deck;
    };

    int choiceOf (int index, int count) noexcept ZINDO_REALTIME;
    bool isOn (int index) noexcept ZINDO_REALTIME { return getParameter (index) >= 0.5f; }

    const int deckIndex;
    double deckSampleRate = 44100.0;
    int deckBlockSize = 128;

    // Written by the block processing (and the message thread's track hand-over).
    std::atomic<double> positionMs { 0.0 };
    std::atomic<double> trackLengthMs { 0.0 };
    std::atomic<bool> trackLoaded { false };
    std::atomic<bool> stuttering { false };
    std::atomic<double> stutterPositionMs { 0.0 };
    std::atomic<double> slipPositionMs { 0.0 };
    std::atomic<bool> insideLoop { false };
    std::atomic<bool> jogScratching { false };
    std::atomic<double> speedRatio { 1.0 };
    std::atomic<double> unbentSpeedRatio { 1.0 };

private:
    struct MoveQueue
    {
        std::array<Move, maxQueuedMoves> moves {};
        int count = 0;
    };

    void applyPitchRange() noexcept ZINDO_REALTIME;
    void endBend() noexcept ZINDO_REALTIME;
    void bend (double amount) noexcept ZINDO_REALTIME;
    void nudge (int state) noexcept ZINDO_REALTIME;
    void resetPitch() noexcept ZINDO_REALTIME;
    bool isAutomaticSwitchAllowed() const noexcept ZINDO_REALTIME;
    void recordAutomaticSwitch() noexcept ZINDO_REALTIME;
    void raise (std::uint32_t requests) noexcept ZINDO_REALTIME { commandRequests.fetch_or (requests); }
    /** Rule shared by the tail of several commands: store and notify unless nothing changes. */
    void storeAndNotifyUnlessUnchanged (int index, float value) ZINDO_REALTIME;

    DeckClock ownClock { *this };
    std::atomic<BeatClock*> masterClock { nullptr };
    std::atomic<BeatClock*> syncClock { nullptr };
    std::atomic<bool> syncEnabled { false };

    std::atomic<double> pitchValue { 0.5 };
    std::atomic<double> halfRange { 0.04 }; // of the current "Pitch Range"
    std::atomic<double> resultantPitch { 0.5 };
    std::atomic<double> keyRatio { 1.0 };
    std::atomic<bool> keyChanged { false };
    std::atomic<int> tempoChanged { 0 };
    std::atomic<double> startTimeMs { 0.0 }, brakeTimeMs { 0.0 };

    std::atomic<std::uint32_t> commandRequests { 0 };
    std::atomic<PendingActionControl> pendingActionControl { PendingActionControl::none };
    std::atomic<bool> startImmediately { false }, stopImmediately { false };
    std::atomic<bool> held { false };
    std::atomic<bool> relativeSwitchRecorded { false };
    std::atomic<bool> automaticSwitchSuppressed { false };

    std::array<MoveQueue, 2> moveQueues;
    std::atomic<MoveQueue*> writeQueue { &moveQueues[0] };
    MoveQueue* readQueue = &moveQueues[1];

    //==============================================================================
    // Block processing (audio thread).
    static constexpr int retiredMediaSlots = 4;

    void takeOverPendingMedia() noexcept ZINDO_REALTIME;
    void retire (MediaSource* media) noexcept ZINDO_REALTIME;
    void carryOutCommands (std::uint32_t requests) noexcept ZINDO_REALTIME;
    void play (bool immediate) noexcept ZINDO_REALTIME;
    void pause (bool immediate, bool withFade, bool armAfterwards) noexcept ZINDO_REALTIME;
    std::int64_t rampLength (double ms) const noexcept;
    /** The vinyl ramps' speed factor for the next n samples, moving them on. */
    double advanceRamps (int n) noexcept ZINDO_REALTIME;
    void clearSlip() noexcept ZINDO_REALTIME;
    void discardQueuedMoves() noexcept ZINDO_REALTIME;
    void applyMoves() noexcept ZINDO_REALTIME;
    void takePositionRequests() noexcept ZINDO_REALTIME;
    bool getMediaLoop (double& startMs, double& lengthMs) const noexcept ZINDO_REALTIME;
    void setMediaLoop (double startMs, double lengthMs) noexcept ZINDO_REALTIME;
    void applyLoopCommand (LoopCommand command) noexcept ZINDO_REALTIME;
    void applyLoop() noexcept ZINDO_REALTIME;
    void releaseLoop() noexcept ZINDO_REALTIME;
    void applyPendingLoop (double timeMs, double latenessMs) ZINDO_REALTIME override;
    void runLoopAdjustment() noexcept ZINDO_REALTIME;
    double currentSpeedForOffsets() const noexcept ZINDO_REALTIME;
    void cueRelease() noexcept ZINDO_REALTIME;
    void cueArm() noexcept ZINDO_REALTIME;
    void clearCueArm() noexcept ZINDO_REALTIME;
    void jumpToCue (bool defer) noexcept ZINDO_REALTIME;
    void applyLeadTimes() noexcept ZINDO_REALTIME;
    /** Moves the play position now, or after the next render when deferred. */
    void seekInBlock (double targetMs, bool defer) noexcept ZINDO_REALTIME;
    void applyActionControl() noexcept ZINDO_REALTIME;
    void updateWaitQuantize() noexcept ZINDO_REALTIME;
    void render (juce::AudioBuffer<float>& buffer, int start, int length) noexcept ZINDO_REALTIME;
    void publishState() noexcept ZINDO_REALTIME;

    WarpingAudioSource warping;
    ReversibleAudioTransportSource transport { &warping };
    PlayerAudioCursor cursor;
    QuantizedActionQueue actionQueue { *this };
    bool countdownStarted = false;
    QuantizeCountdown countdown { &countdownStarted };
    BeatGridTrasher gridTrasher;

    // Null: nothing pending; the unload marker: unload the track. A hand-over counts one up;
    // the block notes the count it has seen through.
    std::atomic<MediaSource*> pendingMedia { nullptr };
    std::atomic<std::uint32_t> mediaHandedOver { 0 }, mediaTaken { 0 };
    MediaSource* currentMedia = nullptr;
    std::array<std::atomic<MediaSource*>, retiredMediaSlots> retiredMedia {};

    std::atomic<tracks::BeatGridBase*> pendingGrid { nullptr };
    tracks::BeatGridBase* currentGrid = nullptr;

    // A seek asked for from the message thread, taken by the next block.
    std::atomic<double> requestedSeekMs { 0.0 };
    std::atomic<bool> seekRequested { false };
    // A quantized seek asked for from the message thread.
    struct QuantizedSeekRequest
    {
        double timeMs = 0.0;
        int beatKind = QuantizedActionQueue::idle;
        BeatClock* reference = nullptr;
    };
    TripleBuffer<QuantizedSeekRequest> quantizedSeekRequests;
    BeatClock* actionClock = nullptr;
    /** The length of the block being rendered, in ms. */
    double blockLengthMs = 0.0;

    struct SeekRequest
    {
        double targetMs = 0.0;
        bool defer = false;
        bool jumpSlip = false;
    };
    struct JumpRequest
    {
        double positionMs = 0.0;
        int beatKind = QuantizedActionQueue::idle;
        bool slip = false;
    };
    struct ReverseRequest
    {
        bool on = false;
        int beatKind = QuantizedActionQueue::idle;
    };
    // Records the message thread hands over whole; the next block takes the newest.
    TripleBuffer<SeekRequest> seekRequests;
    TripleBuffer<JumpRequest> jumpRequests;
    TripleBuffer<ReverseRequest> reverseRequests;
    std::atomic<bool> cueArmingAllowed { true };
    std::atomic<int> defaultExternalMode { 1 };

    // Vinyl start and brake (audio thread).
    bool pendingVinylStart = false, pendingVinylStop = false;
    bool startRampActive = false, brakeActive = false, brakeEnded = false;
    double startFrom = 0.0, brakeFrom = 1.0;
    std::int64_t startRampPosition = 0, brakePosition = 0;
    std::atomic<double> rampSpeed { 1.0 };
    // The platter let go while it still turns: the speed glides from the hand's to the deck's
    // at the ramps' rate (the start ramp's speeding up, the brake's slowing down), and where
    // the hand turned it against the deck's direction the start ramp follows from standstill.
    bool releaseGlideActive = false, startAfterGlide = false;
    double releaseGlideSpeed = 0.0, releaseGlideTarget = 0.0;
    bool playRequestedWhileHeld = false, playRequestedWhileScratching = false;
    bool armAfterwards = false;

    // Loop command waiting for its beat, and the jump slip a quantized jump carries.
    LoopCommand pendingLoop;
    bool loopPending = false;

    double deferredSeekMs = 0.0;
    bool deferredSeek = false;
    bool endOfTrack = false;
    double leadInMs = 0.0, leadOutMs = 0.0;
    int blockWarpMode = 2;
    double blockSpeed = 1.0;
    float lastLinearGain = 1.0f;
    double lastPublishedSpeed = 1.0;

public:
    //==============================================================================
    // The loop command.

    /** Message thread (the one writer): hands a loop command to the next block whole. A newer
        command replaces one that no block has taken yet. */
    void setLoopCommand (const LoopCommand& command) noexcept { pendingLoopCommand.write (command); }

    /** Audio thread (the one reader): the command handed over since the last call, if any. */
    bool takeLoopCommand (LoopCommand& command) noexcept ZINDO_REALTIME
    {
        if (! pendingLoopCommand.update())
            return false;
        command = pendingLoopCommand.read();
        return true;
    }

    //==============================================================================
    // Accessors the deck controller needs (added with the controller; keep them minimal).

    /** The last block paused the deck because it played into the end of the track. Read on
        the thread that hears the block's "Playback State" change (the audio thread). */
    bool isAtEndOfTrack() const noexcept ZINDO_REALTIME { return endOfTrack; }
    /** Commands raised for the next block that no block has taken yet. Any thread. */
    bool hasPendingCommandRequests() const noexcept { return commandRequests.load() != 0; }

private:
    TripleBuffer<LoopCommand> pendingLoopCommand;

public:
    //==============================================================================
    // Slip, stutter, hold, the jog and external control (PlayerAudioProcessorSlip.cpp,
    // PlayerAudioProcessorExternal.cpp).

    /** Why a slip runs; each reason is raised once at most. The deck raises the first four. */
    enum SlipReason
    {
        slipLoop,
        slipReverse,
        slipScratch,
        slipJump,
        slipOther,
        slipReasonCount
    };

    /** Audio thread. While the deck plays with "Slip Mode" on: raises the reason, and the first
        one starts the silent shadow position at the play position. */
    void startSlip (int reason) noexcept ZINDO_REALTIME;
    /** Audio thread. Lowers the reason; the last one sends the deck back to the shadow position. */
    void endSlip (int reason) noexcept ZINDO_REALTIME;
    /** Audio thread (or while no audio runs). */
    bool isSlipReasonRaised (int reason) const noexcept;
    int getSlipReasonCount() const noexcept { return slip.count; }

    /** Ends a jump slip at the next block; with "Slip Mode" on, a quantized jump or loop still
        waiting is dropped and a pending seek loses its slip. Message thread (one writer). */
    void requestSlipExit() noexcept;

    /** Asks the next block to repeat a short slice at the play position (keepPosition: without
        seeking there first, under external control). Answers whether the media source will
        stutter: false without a track, where stuttering is not allowed, and while the deck plays
        or previews the cue under its own control. Message thread. */
    bool startStutter (bool keepPosition) noexcept;
    /** Asks the next block to end a stutter and go back to where it began. Message thread. */
    void stopStutter() noexcept ZINDO_REALTIME;

    /** What the jog reports once per block. */
    struct JogRecord
    {
        enum Mode
        {
            followVinylMode,
            bendMode,
            scratchMode,
            noMode
        };

        double timeMs = 0.0;    // where the platter has taken the track, ms
        double velocity = 0.0;  // signed speed ratio
        bool scratch = false;
        bool touched = false;
        bool moving = false;
        double secondTimeMs = 0.0;
        int mode = followVinylMode;
        bool stutter = false;   // start a stutter that keeps the position
    };
    /** Fills the record and answers true when the jog has one for this block. Audio thread; it
        must not allocate or block. */
    using JogInputFunction = bool (*) (void* user, JogRecord& record);
    /** Registers the jog (null: none); taken over whole by the next block. Message thread. */
    void setJogInput (JogInputFunction function, void* user) noexcept;
    bool isJogScratching() const noexcept { return jogScratching.load (std::memory_order_relaxed); }

    static constexpr int maxExternalSegments = 32;
    /** Audio thread, before the block: the segments of the signal decoded for this block (at
        most maxExternalSegments are kept) and whether external control is on. */
    void setExternalControlSegments (const ExternalControlSegment* segments, int count, bool active) noexcept ZINDO_REALTIME;
    /** The relative tracking state of the timecode side that drives the deck, which the deck
        carries from block to block: the session restores it into the side in relative mode and
        overwrites it with what the side decoded. Audio thread. */
    TimecodeState& getTimecodeState() noexcept ZINDO_REALTIME { return timecodeState; }
    /** Whether the side that drove the deck in the last block was a vinyl one. Audio thread. */
    bool wasOnVinylSide() const noexcept ZINDO_REALTIME { return onVinylSide; }
    void setOnVinylSide (bool vinyl) noexcept ZINDO_REALTIME { onVinylSide = vinyl; }
    /** The transition code between two external control modes; 0 for none. */
    static int externalTransitionCode (int fromMode, int toMode) noexcept;
    /** The transition waiting for the next block; 0 for none. */
    int getPendingExternalTransition() const noexcept { return externalTransition.load (std::memory_order_relaxed); }
    /** The record reported a stop or the end of its medium (states 4 to 6), and has not played
        on since. Audio thread (or while no audio runs). */
    bool hasSignalLeftMedium() const noexcept { return signalLeftMedium; }

private:
    struct SlipState
    {
        double originMs = 0.0;
        double elapsedMs = 0.0;
        std::array<bool, slipReasonCount> reasons {};
        int count = 0;
    };
    struct SlipExitRequest
    {
        bool dropWaitingJump = false;   // a quantized jump or loop still waiting
        bool clearSeekSlip = false;     // a seek still pending loses its jump slip
    };
    struct JogInput
    {
        JogInputFunction function = nullptr;
        void* user = nullptr;
    };
    enum StutterCommand
    {
        noStutterCommand,
        stutterStart,
        stutterStartKeepingPosition,
        stutterStop
    };

    /** Audio thread: the block-start half (slip exit, stutter, jog registration). */
    void beginSlipBlock() noexcept ZINDO_REALTIME;
    /** Audio thread, before rendering: the reverse slip and the jog. */
    void runPerformanceInputs (int samples) noexcept ZINDO_REALTIME;
    /** Audio thread, after rendering: abandoning, advancing and publishing the slip. */
    void finishSlipBlock (int samples) noexcept ZINDO_REALTIME;
    /** Audio thread: a seek taken from the message thread with its jump-slip flag. */
    void takeSeekSlip (bool jumpSlip) noexcept ZINDO_REALTIME;
    /** Audio thread: engaging a loop the deck did not play inside starts the loop slip; with a
        jump, only when the jump lands in the loop. */
    void startLoopSlip (const LoopCommand& command, bool wasInside) noexcept ZINDO_REALTIME;
    void startStutterInBlock (bool keepPosition) noexcept ZINDO_REALTIME;
    void stopStutterInBlock() noexcept ZINDO_REALTIME;
    bool isStutterAllowedNow() noexcept ZINDO_REALTIME;
    void processJog (const JogRecord& record, int samples) noexcept ZINDO_REALTIME;
    void beginScratch (const JogRecord& record) noexcept ZINDO_REALTIME;
    void scratchStep (const JogRecord& record, int samples) noexcept ZINDO_REALTIME;
    /** releaseVelocity: the platter's speed as the hand let go (0 when it stood still). */
    void endScratch (double releaseVelocity = 0.0, int samples = 0) noexcept ZINDO_REALTIME;
    /** The glide's speed over the next n samples, moving it on; the end of a glide to a
        standstill on a paused deck stops the transport after the block. */
    double advanceReleaseGlide (int n) noexcept ZINDO_REALTIME;

    /** "External Control Mode" from setParameter. */
    void requestExternalMode (float value) noexcept ZINDO_REALTIME;
    /** Audio thread: renders the whole block segment by segment; 0 when it is not the deck's
        to render that way (no external control, or no segments). */
    int renderExternally (juce::AudioBuffer<float>& out, int n) noexcept ZINDO_REALTIME;
    void applyExternalSegment (const ExternalControlSegment& segment, int samples) noexcept ZINDO_REALTIME;
    void applyExternalTransition (const ExternalControlSegment& segment) noexcept ZINDO_REALTIME;
    void storeExternalMode (int mode) noexcept ZINDO_REALTIME;
    /** After a quantized action under the record: "Loop Adjust Mode" set again from where the
        deck now is. */
    void reapplyLoopAdjustMode() noexcept ZINDO_REALTIME;
    void takeRelativeAnchors (const ExternalControlSegment& segment) noexcept ZINDO_REALTIME;
    void enterInternalMode (int fromMode) noexcept ZINDO_REALTIME;
    void resetForAbsoluteMode() noexcept ZINDO_REALTIME;
    void returnToDefaultExternalMode (const ExternalControlSegment& segment) noexcept ZINDO_REALTIME;
    void setOwnRatio (double signedRatio) noexcept ZINDO_REALTIME;
    /** Audio thread, after the block: "Externally Controlled" and what it publishes. */
    void finishExternalBlock() noexcept ZINDO_REALTIME;
    /** The next playback state under external control. */
    int externalPlaybackState() noexcept ZINDO_REALTIME;

    // Slip (audio thread).
    SlipState slip;
    bool slipLoopReentry = false;
    bool slipEndedThisBlock = false;
    bool slipExitThisBlock = false;
    bool abandonSlipPending = false;
    bool lastBlockReversed = false;
    bool pendingJumpSlip = false;     // the waiting quantized jump is a slip jump
    TripleBuffer<SlipExitRequest> slipExitRequests;

    // Stutter: the command is the newest asked for; the block takes it.
    std::atomic<int> stutterCommand { noStutterCommand };
    std::atomic<bool> stutterAllowed { true };

    // Jog (audio thread, but for the registration).
    TripleBuffer<JogInput> jogInputs;
    JogInput jogInput;
    double jogAnchorMs = 0.0, trackerAnchorMs = 0.0;
    double scratchBrakeSpeed = 0.0;   // signed; 0 while no brake runs under the hand

    // External control (audio thread, but for the transition code any thread may set).
    std::array<ExternalControlSegment, maxExternalSegments> externalSegments {};
    TimecodeState timecodeState = TimecodeState::getDefault();
    bool onVinylSide = false;
    int externalSegmentCount = 0;
    bool externalActive = false;
    std::atomic<int> externalTransition { 0 };
    double relativeAnchorDeckMs = 0.0, relativeAnchorSignalMs = 0.0;
    double externalSpeed = 0.0;
    // A loop the media source did not play before now loops: raised by the loop's engaging,
    // taken by the next block's start, which resyncs the warping source (on the deck's own
    // pitch) or the record's anchors (under the record).
    bool scratchResync = false;
    bool resyncAnchors = false;
    double lastExternalSpeed = 0.0;   // before the deck went its own way
    ExternalSpeedStabiliser speedStabiliser, secondSpeedStabiliser;
    bool externalStopMark = false;
    bool externalStoppedDeck = false;
    bool externalReentry = false;
    bool signalLeftMedium = false;
    bool externalTracking = false;
    bool relativeFromInternal = false;
    bool absoluteAnchored = false;
    bool externalNewTrack = false;      // a track loaded under control, until the signal plays
    MediaSource* externalMedia = nullptr;   // the track the anchors belong to
    double ownBlockSpeed = 1.0;
    PositionFollower follower;
    IntervalTicker reentryTicker { 1000.0 };

    //==============================================================================
    // The speed the pitch controls give, the published tempo and the sync to another clock
    // (PlayerAudioProcessorPitch.cpp).
public:
    /** "Pitch Bend" as a bend of -1..1, added to the speed ratio. */
    double getBend() noexcept ZINDO_REALTIME;
    /** The unbent ratio plus the bend. */
    double getBentRatio() noexcept ZINDO_REALTIME;
    /** The signed speed of the deck's own pitch: max (0, bent ratio), negative in reverse. */
    double getPitchSpeed() noexcept ZINDO_REALTIME;
    /** 1 - clamp ((ratio - minimum) / (maximum - minimum), 0, 1) in the current limits: 0.5 at
        ratio 1, 0 at the fast end. */
    double resultantPitchOf (double ratio) const noexcept ZINDO_REALTIME;
    /** The resultant pitch of the bent and of the unbent ratio, as the last block found them. */
    double getResultantPitch() const noexcept { return resultantPitch.load (std::memory_order_relaxed); }
    double getUnbentResultantPitch() const noexcept { return unbentResultantPitch.load (std::memory_order_relaxed); }
    /** The tempo the last block published: the base tempo at the position times |speed|, or
        times |unbent speed|, to 5 decimals. 0 without a tempo. Any thread. */
    double getPublishedTempo (bool unbent) const noexcept
    {
        return (unbent ? publishedUnbentTempo : publishedTempo).load (std::memory_order_relaxed);
    }
    /** The jog's bend: value / 20, clamped to -1..1, while touched; letting go ends a bend the
        jog started. Audio thread (the jog input of the block). */
    void bendFromJog (bool touched, double value) noexcept ZINDO_REALTIME;
    bool isJogBending() const noexcept { return jogBending; }

    /** Matches this deck's tempo to the reference (switching to a pitch range that holds the
        ratio, or playing at half tempo when none does) and, unless tempoOnly, starts a paused
        deck with a playing reference and queues the move that puts it in the reference's phase
        of the unit (3 a beat, 5 a bar, 6 sixteen beats). Nothing happens while the reference
        stands still. referenceTempo picks the reference's tempo (BeatClock::getBpm). Answers
        whether a move was queued. Audio thread. */
    bool syncToClock (BeatClock* reference, bool tempoOnly, int unit, bool referenceTempo) noexcept ZINDO_REALTIME;

private:
    /** The render step's speed under the deck's own pitch: stores the smoothed speeds,
        recomputes the resultant pitches (signalling a change) and answers |speed|. */
    double updateOwnSpeed() noexcept ZINDO_REALTIME;
    /** Stores both resultant pitches, sending "Resultant Pitch" when either changed or when
        told to. */
    void updateResultantPitches (double pitch, double unbentPitch, bool signalAnyway) noexcept ZINDO_REALTIME;
    /** Under the record (absolute or relative): the smoothed speeds from the record's speed
        over these samples (unfed while it is scratched) and the resultant pitches. */
    void smoothExternalSpeed (double signalSpeed, int samples, bool fed, bool relative) noexcept ZINDO_REALTIME;
    /** Publishes the tempo, sending "BPM" when it changed; clears the tempo-changed flag. */
    void publishTempo() noexcept ZINDO_REALTIME;
    /** While sync is on: the tempo-only sync to the sync clock (or the master clock handed
        over by the session when no sync clock is set). */
    void followSyncClock() noexcept ZINDO_REALTIME;
    bool movePhaseTo (BeatClock& reference, int unit, double ownTempo, bool halfTempo) noexcept ZINDO_REALTIME;

    // What the tempo and the beat clock follow: the speeds themselves under the deck's own
    // pitch, the smoothed external speed under external control.
    std::atomic<double> smoothedSpeed { 1.0 }, smoothedUnbentSpeed { 1.0 };
    // The record's speed over the last 1.8 s: what the tempo shows while the record rules the
    // speed, steady through the jitter of the decoding. Empty while the deck is on its own.
    WindowedAverage speedSmoother { 1800 };
    std::atomic<double> unbentResultantPitch { 0.5 };
    std::atomic<double> publishedTempo { 0.0 }, publishedUnbentTempo { 0.0 };
    bool jogBending = false;
    // A full sync moves the phase for the new speed: the block plays it at once, unramped.
    bool instantSpeedAfterSync = false;
};

/** The automatic-mode-switching and scratch-in-master-tempo switches the decks read. Any thread. */
void setAutomaticModeSwitching (bool on) noexcept;
bool isAutomaticModeSwitching() noexcept;
void setScratchInMasterTempo (bool on) noexcept;
bool isScratchInMasterTempo() noexcept;

} // namespace velqa
