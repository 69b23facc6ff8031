// How a deck follows a timecode record or CD: the segments of decoded signal it is handed each
// block, its four external control modes (absolute, relative, internal, internal and paused),
// the transitions between them and what it publishes about them.
#include "velqa/engine/player/PlayerAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace velqa
{

namespace
{
enum ExternalMode
{
    absoluteMode,
    relativeMode,
    internalMode,
    internalPausedMode
};

// The mode each transition code leaves.
int sourceModeOf (int code) noexcept
{
    switch (code)
    {
        case 1: case 2: return absoluteMode;
        case 3: case 4: case 7: return internalMode;
        case 5: case 6: case 8: return internalPausedMode;
        case 9: case 10: return relativeMode;
        default: return -1;
    }
}

// In absolute mode the deck stays on the record's position: farther off than this (a needle
// drop, the stretcher's slack after a speed change) it goes back to it.
constexpr double absoluteResyncMs = 100.0;
// Where the deck is too far from the record to take absolute control back.
constexpr double reentryDistanceMs = 100.0, trackingReentryDistanceMs = 80.0;

bool signalHasLeftMedium (int state) noexcept
{
    return state == 4 || state == 5 || state == 6;
}
} // namespace

int PlayerAudioProcessor::externalTransitionCode (int fromMode, int toMode) noexcept
{
    static constexpr int codes[4][4] = {
        // to:  0  1   2  3
        { 0, 2, 1, 0 },   // from absolute
        { 9, 0, 10, 0 },  // from relative
        { 3, 4, 0, 7 },   // from internal
        { 5, 6, 8, 0 },   // from internal, paused
    };
    if (fromMode < 0 || fromMode > 3 || toMode < 0 || toMode > 3)
        return 0;
    return codes[fromMode][toMode];
}

void PlayerAudioProcessor::requestExternalMode (float value) noexcept ZINDO_REALTIME
{
    const int wanted = valueToChoice (value, 4);
    if (wanted < 0 || wanted > 3)
        return;

    // Without a signal there is nothing to go over from: the mode is the one the deck will
    // start from.
    if (! isExternallyControlled())
    {
        const float stored = choiceToValue (wanted, 4);
        if (getParameter (externalControlModeParam) != stored)
            setAndNotify (externalControlModeParam, stored);
        return;
    }

    // A transition still waiting is replaced: the new one leaves the same mode.
    int pending = externalTransition.load (std::memory_order_relaxed);
    for (;;)
    {
        const int from = pending != 0 ? sourceModeOf (pending) : getExternalControlMode();
        if (externalTransition.compare_exchange_weak (pending, externalTransitionCode (from, wanted)))
            return;
    }
}

void PlayerAudioProcessor::setExternalControlSegments (const ExternalControlSegment* segments, int count, bool active) noexcept
    ZINDO_REALTIME
{
    externalActive = active;
    externalSegmentCount = segments != nullptr ? juce::jlimit (0, maxExternalSegments, count) : 0;
    std::copy (segments, segments + externalSegmentCount, externalSegments.begin());
}

void PlayerAudioProcessor::storeExternalMode (int mode) noexcept ZINDO_REALTIME
{
    setAndNotify (externalControlModeParam, choiceToValue (mode, 4));
}

void PlayerAudioProcessor::takeRelativeAnchors (const ExternalControlSegment& segment) noexcept ZINDO_REALTIME
{
    relativeAnchorDeckMs = transport.getPositionMs();
    relativeAnchorSignalMs = segment.speed >= 0.0 ? segment.positionMs : 0.0;
}

void PlayerAudioProcessor::setOwnRatio (double signedRatio) noexcept ZINDO_REALTIME
{
    const double size = std::abs (signedRatio);
    auto [low, high] = getPitchLimits();
    if (size < low || size > high)
        if (const int range = findRangeForRatio (size); range >= 0)
        {
            setParameter (pitchRangeParam, choiceToValue (range, pitchRangeCount));
            std::tie (low, high) = getPitchLimits();
        }
    const double ratio = juce::jlimit (low, high, size);
    setPitchValue (1.0 - (ratio - low) / (high - low));

    const float reverse = signedRatio < 0.0 ? 1.0f : 0.0f;
    if (getParameter (reverseModeParam) != reverse)
        setAndNotify (reverseModeParam, reverse);
    // The record turned the deck round, not the user: no reverse slip.
    lastBlockReversed = reverse >= 0.5f;
}

void PlayerAudioProcessor::resetForAbsoluteMode() noexcept ZINDO_REALTIME
{
    // Before the mode is stored: in absolute mode these resets would ask for relative mode.
    resetPitch();
    if (getParameter (reverseModeParam) != 0.0f)
        setAndNotify (reverseModeParam, 0.0f);
    lastBlockReversed = false;
    releaseLoop();
    storeExternalMode (absoluteMode);
    takeRelativeSwitchRequest();
    absoluteAnchored = false;
}

void PlayerAudioProcessor::enterInternalMode (int fromMode) noexcept ZINDO_REALTIME
{
    storeExternalMode (internalMode);
    if (fromMode != absoluteMode && fromMode != relativeMode)
        return;
    // The deck carries on at the speed the record gave it (steadied as the tempo showed it),
    // on its own pitch.
    const double speed = smoothedSpeed.load (std::memory_order_relaxed);
    if (speed == 0.0)
    {
        storeExternalMode (internalPausedMode);
        return;
    }
    setOwnRatio (speed);
    // The rest of this block already plays on the new pitch.
    ownBlockSpeed = speed;
}

void PlayerAudioProcessor::returnToDefaultExternalMode (const ExternalControlSegment& segment) noexcept ZINDO_REALTIME
{
    setOwnRatio (1.0);
    const int mode = defaultExternalMode.load (std::memory_order_relaxed);
    if (mode == absoluteMode)
    {
        resetForAbsoluteMode();
    }
    else
    {
        storeExternalMode (mode);
        takeRelativeAnchors (segment);
    }
    relativeFromInternal = false;
}

void PlayerAudioProcessor::applyExternalTransition (const ExternalControlSegment& segment) noexcept ZINDO_REALTIME
{
    const int code = externalTransition.exchange (0);
    const int from = getExternalControlMode();
    switch (code)
    {
        case 1:
        case 10:
            enterInternalMode (from);
            break;
        case 8:
            storeExternalMode (internalMode);
            break;
        case 2:
        case 4:
        case 6:
            relativeFromInternal = code == 4;
            storeExternalMode (relativeMode);
            takeRelativeAnchors (segment);
            break;
        case 3:
        case 5:
        case 9:
            resetForAbsoluteMode();
            break;
        case 7:
            storeExternalMode (internalPausedMode);
            break;
        default:
            break;
    }
}

void PlayerAudioProcessor::reapplyLoopAdjustMode() noexcept ZINDO_REALTIME
{
    // The action may have taken the deck out of the loop it adjusts: the mode is set again as
    // if asked for now, from where the deck is now.
    const int mode = getLoopAdjustMode();
    if (mode == 0 || ! isPlaying())
        return;
    double start = 0.0, length = 0.0;
    const double position = deferredSeek ? deferredSeekMs : transport.getPositionMs();
    const bool inside = currentMedia != nullptr && currentMedia->isLooping() && getMediaLoop (start, length)
                        && position >= start - 0.00001 && position <= start + length + 0.00001;
    insideLoop.store (inside, std::memory_order_relaxed);
    setLoopAdjustMode (mode);
}

int PlayerAudioProcessor::renderExternally (juce::AudioBuffer<float>& out, int n) noexcept ZINDO_REALTIME
{
    if (! externalActive || currentMedia == nullptr || externalSegmentCount == 0)
        return 0;

    // What the deck's own pitch, direction and ramps make of this block: modes 2 and 3 play it.
    ownBlockSpeed = warping.getTargetSpeed();
    const auto& first = externalSegments[0];

    const bool firstBlock = ! isExternallyControlled();
    const bool newTrack = externalMedia != currentMedia;
    if (firstBlock || newTrack)
    {
        speedStabiliser.clear();
        secondSpeedStabiliser.clear();
        externalStopMark = externalReentry = false;
        absoluteAnchored = false;
        follower.stop();
        if (newTrack && ! firstBlock && getExternalControlMode() <= relativeMode)
            seekInBlock (first.positionMs - leadInMs, false);
        takeRelativeAnchors (first);
        signalLeftMedium = false;
        externalNewTrack = newTrack && ! firstBlock;
        externalMedia = currentMedia;
    }
    // Every start of external control is in relative mode.
    if (firstBlock && getExternalControlMode() != relativeMode)
        storeExternalMode (relativeMode);

    // The user took over in absolute mode (pitch, bend, reverse, loop, moves, seeks).
    if (takeRelativeSwitchRequest() && getExternalControlMode() == absoluteMode)
    {
        int none = 0;
        externalTransition.compare_exchange_strong (none, externalTransitionCode (absoluteMode, relativeMode));
    }

    int done = 0;
    for (int i = 0; i < externalSegmentCount && done < n; ++i)
    {
        const auto& segment = externalSegments[static_cast<std::size_t> (i)];
        // The last segment covers what the others left of the block.
        int length = i == externalSegmentCount - 1 ? n - done : std::min (segment.sampleCount, n - done);
        if (length <= 0)
            continue;
        applyExternalSegment (segment, length);

        if (countdown.isRunning())
        {
            double offsetMs = length * 1000.0 / deckSampleRate;
            if (countdown.consume (offsetMs))
            {
                const int due = juce::jlimit (0, length, static_cast<int> (std::lround (offsetMs * deckSampleRate / 1000.0)));
                render (out, done, due);
                actionQueue.performNow();
                updateWaitQuantize();
                reapplyLoopAdjustMode();
                done += due;
                length -= due;
            }
        }
        render (out, done, length);
        done += length;
        // A loop newly engaged: the record's anchors start again where the deck and the
        // record are now.
        if (resyncAnchors)
        {
            relativeAnchorDeckMs = transport.getPositionMs();
            relativeAnchorSignalMs = segment.positionMs;
        }
    }
    return done;
}

void PlayerAudioProcessor::applyExternalSegment (const ExternalControlSegment& segment, int samples) noexcept ZINDO_REALTIME
{
    // 1. The speed: steadied for the stretching modes, as it comes while scratching.
    const int pitchMode = getEffectivePitchMode();
    const bool scratching = segment.scratching && (pitchMode == 0 || isScratchInMasterTempo());
    const double steady = speedStabiliser.stabilise (segment.speed);
    secondSpeedStabiliser.stabilise (segment.secondSpeed);
    externalSpeed = pitchMode != 0 && ! scratching ? steady : segment.speed;
    double speed = externalSpeed;

    // 2. A transition asked for since the last segment.
    applyExternalTransition (segment);
    int mode = getExternalControlMode();

    // 4. The record stands still.
    if (segment.state == 3 || segment.state == 6 || externalStopMark)
    {
        if (speed >= 0.0)
        {
            if (mode == internalMode || mode == internalPausedMode)
            {
                returnToDefaultExternalMode (segment);
                mode = getExternalControlMode();
            }
            else if (mode == relativeMode)
            {
                relativeAnchorDeckMs = transport.getPositionMs();
                relativeAnchorSignalMs = segment.positionMs <= std::max (5000.0, leadInMs) ? -leadInMs : segment.positionMs - leadInMs;
            }
            externalStopMark = false;
        }
        else
        {
            speed = 0.0;
            externalStopMark = true;
        }
    }

    // 5. After an interruption the deck playing on its own goes back to the record, once the
    // signal has been clean for a second.
    if (mode == internalMode)
    {
        if (segment.interrupted)
        {
            externalReentry = true;
            reentryTicker = IntervalTicker (1000.0);
            reentryTicker.setSampleRate (deckSampleRate);
        }
        else if (externalReentry && reentryTicker.tick (samples))
        {
            externalReentry = false;
            int target = defaultExternalMode.load (std::memory_order_relaxed);
            const double off = std::abs (transport.getPositionMs() - (segment.positionMs - leadInMs));
            if (target == absoluteMode && off > (externalTracking ? trackingReentryDistanceMs : reentryDistanceMs))
                target = relativeMode;
            externalTransition.store (externalTransitionCode (internalMode, target));
            applyExternalTransition (segment);
            mode = getExternalControlMode();
        }
    }

    // 6. Past the end of the control medium the deck goes on by itself.
    if ((mode == absoluteMode || mode == relativeMode) && (segment.state == 4 || (segment.state == 2 && speed > 0.0)))
    {
        externalTransition.store (externalTransitionCode (mode, internalMode));
        applyExternalTransition (segment);
        mode = getExternalControlMode();
    }
    if (segment.state == 5)
        speed = 0.0;

    const double lowest = -leadInMs;
    const double highest = trackLengthMs.load (std::memory_order_relaxed) + leadOutMs;
    const double position = deferredSeek ? deferredSeekMs : transport.getPositionMs();
    const int playMode = scratching ? 0 : pitchMode;

    auto run = [this] (double signedSpeed) {
        warping.setSpeed (signedSpeed);
        if (! transport.isPlaying())
            transport.start (false);
        warping.setPlaying (true);
    };
    auto halt = [this] {
        warping.setSpeed (0.0);
        if (transport.isPlaying())
            transport.stop (false);
        warping.setPlaying (false);
    };

    // What the tempo's smoother takes from this segment: the record's speed, 0 where the deck
    // stands because the record left its medium.
    double smootherSpeed = speed;
    switch (mode)
    {
        case absoluteMode:
        {
            // 7. The record is the track.
            const double signalMs = segment.positionMs - leadInMs;
            const bool inRange = (position >= lowest && position <= highest) || (signalMs >= lowest && signalMs <= highest);
            if (inRange)
            {
                if (! absoluteAnchored || segment.jump || std::abs (position - signalMs) > absoluteResyncMs)
                {
                    seekInBlock (juce::jlimit (lowest, highest, signalMs), false);
                    follower.start (signalMs, 0, 0);
                    absoluteAnchored = true;
                }
                follower.setTarget (signalMs);
                warping.setWarpMode (playMode);
                blockWarpMode = playMode;
                run (speed);
                externalStoppedDeck = speed == 0.0;
            }
            else
            {
                halt();
                externalStoppedDeck = true;
            }
            lastExternalSpeed = speed;
            break;
        }

        case relativeMode:
        {
            // 8. The record gives the speed, the deck keeps its own position and pitch.
            if (signalHasLeftMedium (segment.state) && ! externalNewTrack)
            {
                halt();
                externalStoppedDeck = true;
                lastExternalSpeed = 0.0;
                smootherSpeed = 0.0;
                break;
            }
            if (std::exchange (relativeFromInternal, false) && speed != 0.0)
                setOwnRatio (lastExternalSpeed / speed);
            const double signedSpeed = speed * getPitchSpeed();
            if (position < lowest || position > highest)
                seekInBlock (juce::jlimit (lowest, highest, position), false);
            warping.setWarpMode (playMode);
            blockWarpMode = playMode;
            if (signedSpeed != 0.0)
                run (signedSpeed);
            else
                halt();
            externalStoppedDeck = signedSpeed == 0.0;
            lastExternalSpeed = signedSpeed;
            break;
        }

        case internalMode:
        {
            // 9. The deck's own pitch; the track's edges stop it.
            const bool atEdge = ownBlockSpeed >= 0.0 ? position >= highest : position <= lowest;
            warping.setReversed (isReversed());
            if (atEdge)
            {
                halt();
                storeExternalMode (internalPausedMode);
                externalStoppedDeck = true;
            }
            else
            {
                run (ownBlockSpeed);
                externalStoppedDeck = false;
            }
            lastExternalSpeed = ownBlockSpeed;
            break;
        }

        default:
            // 10. Paused on its own, unless a stutter plays.
            warping.setSpeed (ownBlockSpeed);
            if (! isStuttering())
                halt();
            externalStoppedDeck = true;
            break;
    }

    // Under the record (absolute or relative) the tempo and the beat clock follow the record's
    // speed, steadied over the last 1.8 s (a scratch leaves it as it was). On its own pitch the
    // deck shows the pitch's speed.
    if (mode == absoluteMode || mode == relativeMode)
    {
        smoothExternalSpeed (smootherSpeed, samples, ! scratching, mode == relativeMode);
    }
    else
    {
        speedSmoother.clear();
        smoothedSpeed.store (getPitchSpeed(), std::memory_order_relaxed);
        smoothedUnbentSpeed.store (getUnbentRatio() * (isReversed() ? -1.0 : 1.0), std::memory_order_relaxed);
    }

    // 11. Whether the record has left its medium.
    if (signalHasLeftMedium (segment.state))
    {
        signalLeftMedium = true;
    }
    else
    {
        externalNewTrack = false;
        if (segment.positionMs > 0.0)
            signalLeftMedium = false;
    }
}

int PlayerAudioProcessor::externalPlaybackState() noexcept ZINDO_REALTIME
{
    if (! externalStoppedDeck && transport.isPlaying())
        return 0;
    if (actionQueue.isPending())
        pendingActionControl.store (PendingActionControl::performJumpOnly);
    return 1;
}

void PlayerAudioProcessor::finishExternalBlock() noexcept ZINDO_REALTIME
{
    const bool wasControlled = isExternallyControlled();
    if (wasControlled != externalActive)
        setAndNotify (externallyControlledParam, externalActive ? 1.0f : 0.0f);

    if (! externalActive)
    {
        // What was asked of the deck while the record ruled it takes over.
        if (wasControlled && currentMedia != nullptr)
        {
            if (isPlaying())
            {
                transport.start (false);
                warping.setPlaying (true);
            }
            else
            {
                transport.stop (false);
                warping.setPlaying (false);
            }
        }
        takeRelativeSwitchRequest();
        externalMedia = nullptr;
        externalStoppedDeck = externalReentry = externalStopMark = false;
        externalTracking = false;
    }

    const float tracking = externalTracking ? 1.0f : 0.0f;
    if (getParameter (relativeModeWithPosTrackingParam) != tracking)
        setAndNotify (relativeModeWithPosTrackingParam, tracking);

    if (externalActive)
    {
        const double ratio = std::round (getUnbentRatio() * 1000.0) / 1000.0;
        const float outOfSync = ratio != 1.0 || isReversed() ? 1.0f : 0.0f;
        if (getParameter (relativeModeOutOfSyncParam) != outOfSync)
            setAndNotify (relativeModeOutOfSyncParam, outOfSync);
    }
}

} // namespace velqa
