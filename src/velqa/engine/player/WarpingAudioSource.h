#pragma once

#include "core/Realtime.h"
#include "velqa/engine/player/AudioCursor.h"
#include "velqa/engine/player/AudioSourceConnector.h"
#include "velqa/engine/player/ElastiqueAudioSource.h"
#include "velqa/engine/player/ParabolicGlide.h"
#include "velqa/engine/player/ScratchAudioSource.h"
#include "velqa/engine/player/WarpingFunction.h"

namespace velqa
{

/** A deck's speed and direction engine. It reads the media source through a reversible
    connector and turns one signed speed per block into a resampling ratio for the scratch
    resampler and a stretch ratio for the time-stretcher, split by the warping function of the
    warp mode (0 resampling, 1 stretching, 2 hybrid). Seeks and direction changes take effect at
    the next block start; the stretcher is reset whenever the chain is repositioned, so that its
    latency never carries audio over a jump. Forwards at the track's own key, a take-over by the
    stretcher and a seek while it plays are bridged: the plain path resamples at the block's speed
    for a few blocks while the stretcher is fed its start-up a slice per block, so that no block
    pays it whole. Motor starts and brakes are rendered in short
    sub-steps that follow a parabolic speed curve.

    Positions are device-rate samples and name what is heard: the stretcher reads ahead of its
    output, so in the stretching modes the position follows the output, not the input taken.

    prepareToPlay, releaseResources and setSource run while the source does not play; everything
    else on the audio thread or from the owning processor's parameter handling, which it
    serialises with its blocks. Not copyable. */
class WarpingAudioSource : public ReversibleAudioSource
{
public:
    static constexpr double defaultRampMs = 50.0;

    /** How a glide block of n samples is cut up. */
    struct GlidePlan
    {
        int glideSamples = 0;
        int glideSteps = 0;
        /** Samples per table step and per sub-step (the last sub-step of a block also takes
            what is left of it). */
        int stepLength = 0;
        int subSteps = 0;
    };

    WarpingAudioSource();
    ~WarpingAudioSource() override;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    /** Makes the stretcher a prepareToPlay with this block and rate will ask for, ahead of it
        and on any thread that no other call to this source runs on: it is the slow part of a
        preparation. */
    void prepareStretcherAhead (int samplesPerBlockExpected, double sampleRate);
    /** With defer on, preparing only takes the stretcher's format, and makeStretcher() makes it
        (a deck or pad makes it when media is handed to it): nothing is made for a source that
        never plays. Set before the first preparation. */
    void setDeferStretcher (bool defer) noexcept { stretchSource.setDeferStretcher (defer); }
    /** Makes the deferred stretcher when none was made, off the audio thread (which may run);
        the audio thread uses it from its next block. */
    void makeStretcher() { stretchSource.makeStretcher(); }
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME override;

    /** Applied at the next block; a later seek before it replaces this one. */
    void setNextReadPosition (juce::int64 position) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override { return connector.getTotalLength(); }
    bool isLooping() const override { return connector.isLooping(); }
    void setLooping (bool) override {}
    bool isReversed() const override { return connector.isReversed(); }
    /** A change of direction negates the target speed. */
    void setReversed (bool shouldPlayBackwards) override;

    /** The media source (not owned); resets the resampler and the stretcher. */
    void setSource (ReversibleAudioSource* source, bool prepareNow);
    ReversibleAudioSource* getSource() const noexcept { return input; }
    /** Null detaches it; the position then follows the output heard. */
    void setCursor (AudioCursor* c) noexcept { cursor = c; }
    void reset() noexcept ZINDO_REALTIME;

    void setWarpMode (int mode) noexcept { warpMode = mode; }
    int getWarpMode() const noexcept { return warpMode; }
    void setPlaying (bool shouldPlay) noexcept { playing = shouldPlay; }
    void setSpeed (double speed) noexcept { targetSpeed = speed; }
    void setSpeedInDirection (double speed) noexcept { targetSpeed = reversed ? -speed : speed; }
    double getTargetSpeed() const noexcept { return targetSpeed; }
    float getAppliedSpeed() const noexcept { return appliedSpeed; }
    float getEffectiveSpeed() const noexcept { return warpMode == 0 ? effectiveSpeed : appliedSpeed; }
    void setKeyRatio (double ratio) noexcept { keyRatio = ratio; }
    double getKeyRatio() const noexcept { return keyRatio; }
    void setLowSpeedFade (bool fade) noexcept { lowSpeedFade = fade; }
    void setForceReseek() noexcept { forceReseek = true; }

    void setRampTimeMs (double ms) noexcept;
    /** The next block changes speed at once; the one after ramps over 50 ms again. */
    void setInstantSpeedOnce() noexcept;
    void startGlide (bool enable, bool fromStandstill) noexcept;
    void endGlide (bool instantNext) noexcept;
    bool isGlideIdle() const noexcept { return glideIndex == 1; }

    double getPositionMs() const noexcept;
    void setPositionMs (double ms) noexcept;

    bool isPureStretch() const noexcept { return pureStretch; }
    bool isKeyExact() const noexcept { return keyExact; }

    /** Input consumed, signed, summed while accumulating. */
    void setAccumulateConsumed (bool accumulate) noexcept { accumulateConsumed = accumulate; }
    double getConsumedAccumulator() const noexcept { return consumedAccumulator; }
    void clearConsumedAccumulator() noexcept { consumedAccumulator = 0.0; }

    /** Whether a warp mode plays this speed by stretching alone. */
    static bool appliesKeyLock (int mode, double speed) noexcept ZINDO_REALTIME;
    /** Whether key lock can hold a pitch at this speed in this mode. */
    static bool canKeyLock (double pitch, int mode, double speed) noexcept ZINDO_REALTIME;

    static GlidePlan planGlide (double sampleRate, double rampMs, int blockSamples) noexcept ZINDO_REALTIME;

    ScratchAudioSource& getScratchSource() noexcept { return scratchSource; }
    ElastiqueAudioSource& getStretchSource() noexcept { return stretchSource; }

private:
    void applyRamp() noexcept;
    /** The mode the block is played in: the plain path (0) when the warp mode would stretch at
        the track's own speed and key, forwards; the warp mode otherwise. */
    int pathMode() const noexcept ZINDO_REALTIME;
    void applyWarp (int mode, double speed) noexcept ZINDO_REALTIME;
    /** Resets the stretcher to play from position on, primed with the audio before it when the
        block plays forwards, so that it takes over from the plain path at full level. */
    void primeStretcher (juce::int64 position) noexcept ZINDO_REALTIME;
    /** Where the plain path best takes over from the stretcher's continuation near position:
        a steady tone stretched for a while has its own phase, which the track at the nominal
        position need not share; cross-fading the two out of phase would dip the level. */
    juce::int64 alignPlainStart (juce::int64 position) noexcept ZINDO_REALTIME;
    void seekChain (juce::int64 position) noexcept ZINDO_REALTIME;
    /** Applies a pending seek or a reposition forced by a change of path or a start; returns
        whether the chain was repositioned, and the position the block starts from in p. */
    bool handleSeeks (int oldMode, bool justStarted, bool justStopped, juce::int64& p, bool& rampZeroed) noexcept
        ZINDO_REALTIME;
    juce::int64 advancePosition (bool reversedNow, juce::int64 p) noexcept ZINDO_REALTIME;
    void renderGlide (const juce::AudioSourceChannelInfo& info, int oldMode, bool justRequested, bool justStarted,
                      bool justStopped) noexcept ZINDO_REALTIME;
    void renderPart (const juce::AudioSourceChannelInfo& info, int start, int length) noexcept ZINDO_REALTIME;
    void finishBlock() noexcept ZINDO_REALTIME;
    bool jumpsThisBlock (int oldMode, int newMode) const noexcept ZINDO_REALTIME;
    /** The mode this block plays in: pathMode(), or the plain path at the track's own speed
        while the stretcher is being brought up to speed for a take-over or a seek. */
    int chooseMode (int oldMode, int blockFrames, bool justStarted) noexcept ZINDO_REALTIME;
    /** The stretcher's output frames that the plain path played since the bridge began. */
    int bridgePlayed() noexcept ZINDO_REALTIME;
    /** Resets the stretcher primed at position, to be fed ahead while the plain path plays. */
    void startBridge (juce::int64 position) noexcept ZINDO_REALTIME;
    /** Feeds the stretcher its next frames from where its reading stopped. */
    void feedBridge (int frames) noexcept ZINDO_REALTIME;
    void renderJumpTail() noexcept ZINDO_REALTIME;
    void mixJumpTail (const juce::AudioSourceChannelInfo& info) noexcept ZINDO_REALTIME;

    AudioCursor* cursor = nullptr;
    double keyRatio = 1.0;
    double consumedAccumulator = 0.0;
    bool accumulateConsumed = false;
    bool forceReseek = false;
    int appliedMode = 2;
    float appliedSpeed = 1.0f;
    double rampMsQuantized = 0.0;
    int glideIndex = 1;
    ParabolicGlide glide;
    ReversibleAudioSourceConnector connector;
    ElastiqueAudioSource stretchSource;
    ScratchAudioSource scratchSource;
    float effectiveSpeed = 1.0f;
    double rampMs = defaultRampMs;
    bool instantOnce = false;
    ReversibleAudioSource* input = nullptr;
    WarpingParameters parameters;
    bool reversed = false;
    double targetSpeed = 1.0;
    int warpMode = 2;
    double sampleRate = 0.0;
    bool glideRequested = false, glideActive = false;
    bool glideEnabled = false;
    bool playing = false, playingLatched = false;
    bool lowSpeedFade = false;
    juce::int64 pendingPosition = 0, currentPosition = 0;
    bool positionPending = false;
    MultiWarpingFunction warpFunction;
    bool pureStretch = false;
    bool keyExact = false;
    /** The old path's continuation at a jump, faded out under the new one. */
    juce::AudioBuffer<float> jumpTail;
    int jumpFade = 1;
    int jumpTailLength = 0;
    int jumpTailDone = 0;
    /** Output samples after the jump that still carry the old place's read-ahead. */
    int jumpSkip = 0;
    /** The track around a plain path's take-over, searched for the stretcher's continuation. */
    juce::AudioBuffer<float> alignBuffer;
    int alignReach = 0;
    /** The bridge into the stretcher: while it runs the plain path plays on at the track's own
        speed and the stretcher, primed where the bridge began, is fed a bounded slice per block
        (the work of a cold start spread out) until it holds what the plain path played and a
        block beyond; the next block takes over from it with a cross-fade. */
    bool bridging = false;
    bool bridgeStarts = false;
    /** The bridge starts because the speed crossed 1 (the plain path then meets the stretcher's
        phase, as at 1 itself). */
    bool crossingBridge = false;
    /** The side of 1 of the stretched speed in the last block: -1 below, 1 above, 0 at 1 or off
        the stretcher. */
    int stretchSide = 0;
    bool bridgeReady = false;
    int bridgeBlocks = 0;
    int bridgeSkip = 0;
    int bridgeFed = 0;
    double bridgeHeard = 0.0;
    int bridgeMarginAtStart = 0;
    juce::int64 bridgeReadPosition = 0;
    double lastPlainConsumed = 0.0;
    /** The part of a sample heard but not yet counted in the position (no cursor). */
    double heardFraction = 0.0;

    JUCE_DECLARE_NON_COPYABLE (WarpingAudioSource)
};

} // namespace velqa
