// The deck's performance features that take the sound away from the track's normal course for a
// while: slip (a silent shadow position the deck returns to), the reverse slip, stutter, the jog
// hold and the jog's scratch and bend.
#include "velqa/engine/player/PlayerAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace velqa
{

namespace
{
// How far outside a loop a position may lie and still count as in it.
constexpr double loopTolerance = 0.00001;
// Jog speeds: the platter's reach, and what counts as standing still.
constexpr double maxJogSpeed = 20.0;
constexpr double jogStandstill = 0.001;
// The drift between the platter and the track that changes the scratch speed by 1, ms.
constexpr double scratchDriftPerSpeed = 150.0;

double clampJogSpeed (double v) noexcept
{
    v = juce::jlimit (-maxJogSpeed, maxJogSpeed, v);
    return std::abs (v) < jogStandstill ? 0.0 : v;
}
} // namespace

//==============================================================================
// Slip.

bool PlayerAudioProcessor::isSlipReasonRaised (int reason) const noexcept
{
    return reason >= 0 && reason < slipReasonCount && slip.reasons[static_cast<std::size_t> (reason)];
}

void PlayerAudioProcessor::startSlip (int reason) noexcept ZINDO_REALTIME
{
    if (reason < 0 || reason >= slipReasonCount || currentMedia == nullptr || ! isPlaying() || ! isOn (slipModeParam))
        return;
    if (slip.count == 0)
    {
        slip.originMs = deferredSeek ? deferredSeekMs : transport.getPositionMs();
        slip.elapsedMs = 0.0;
    }
    auto& raised = slip.reasons[static_cast<std::size_t> (reason)];
    if (! raised)
    {
        raised = true;
        ++slip.count;
    }
    slipPositionMs.store (slip.originMs + slip.elapsedMs, std::memory_order_relaxed);
    if (getParameter (slipIsRunningParam) < 0.5f)
        setAndNotify (slipIsRunningParam, 1.0f);
}

void PlayerAudioProcessor::endSlip (int reason) noexcept ZINDO_REALTIME
{
    if (reason < 0 || reason >= slipReasonCount)
        return;
    const bool raised = std::exchange (slip.reasons[static_cast<std::size_t> (reason)], false);
    if (slip.count <= 0 || ! raised || --slip.count > 0)
        return;

    if (getParameter (slipIsRunningParam) >= 0.5f)
    {
        // Back to where the track would have been had the effect never happened. After a
        // scratch this is a plain jump; any other return is a seek, which also drops the moves
        // queued against the position being left.
        const double shadow = slip.originMs + slip.elapsedMs;
        if (reason != slipScratch)
            discardQueuedMoves();
        seekInBlock (shadow, false);
        slipEndedThisBlock = true;
        setAndNotify (slipIsRunningParam, 0.0f);
    }
    slip.originMs = slip.elapsedMs = 0.0;
}

void PlayerAudioProcessor::clearSlip() noexcept ZINDO_REALTIME
{
    slip = SlipState {};
    if (getParameter (slipIsRunningParam) != 0.0f)
        setAndNotify (slipIsRunningParam, 0.0f);
}

void PlayerAudioProcessor::requestSlipExit() noexcept
{
    if (isOn (slipModeParam))
        slipExitRequests.write ({ true, true });
}

void PlayerAudioProcessor::takeSeekSlip (bool jumpSlip) noexcept ZINDO_REALTIME
{
    if (jumpSlip && ! slipExitThisBlock)
        startSlip (slipJump);
    else if (! jumpSlip && ! pendingJumpSlip)
        clearSlip();
}

void PlayerAudioProcessor::startLoopSlip (const LoopCommand& command, bool wasInside) noexcept ZINDO_REALTIME
{
    if (wasInside)
        return;
    // A loop whose jump lands outside it is not where the deck plays: nothing to slip from.
    if (command.jump
        && (command.length <= 0.0 || command.jumpPosition < command.start - loopTolerance
            || command.jumpPosition > command.getEnd() + loopTolerance))
        return;
    startSlip (slipLoop);
}

void PlayerAudioProcessor::beginSlipBlock() noexcept ZINDO_REALTIME
{
    slipExitThisBlock = false;
    // The jump that carried a slip may have gone from the queue (dropped, replaced, reset).
    if (! actionQueue.isPendingJump())
        pendingJumpSlip = false;

    if (slipExitRequests.update())
    {
        const auto request = slipExitRequests.read();
        if (request.dropWaitingJump && (actionQueue.isPendingJump() || actionQueue.isPendingLoop() || loopPending))
        {
            countdown.cancel();
            actionQueue.clear();
            loopPending = false;
        }
        if (request.clearSeekSlip)
        {
            slipExitThisBlock = true;
            pendingJumpSlip = false;
        }
        endSlip (slipJump);
        // A loop that a slip jump went into goes with the slip.
        if (std::exchange (slipLoopReentry, false) && isOn (slipModeParam))
            releaseLoop();
    }

    if (jogInputs.update())
        jogInput = jogInputs.read();

    stutterAllowed.store (isStutterAllowedNow(), std::memory_order_relaxed);
    switch (stutterCommand.exchange (noStutterCommand))
    {
        case stutterStart: startStutterInBlock (false); break;
        case stutterStartKeepingPosition: startStutterInBlock (true); break;
        case stutterStop: stopStutterInBlock(); break;
        default: break;
    }
}

void PlayerAudioProcessor::runPerformanceInputs (int samples) noexcept ZINDO_REALTIME
{
    // Turning round with slip mode on is a slip of its own: the shadow keeps running forward.
    const bool reversed = isReversed();
    if (reversed != lastBlockReversed)
    {
        lastBlockReversed = reversed;
        if (reversed)
            startSlip (slipReverse);
        else
            endSlip (slipReverse);
    }

    // A held deck does not listen to the jog.
    if (jogInput.function != nullptr && currentMedia != nullptr && ! isHeld())
    {
        JogRecord record;
        if (jogInput.function (jogInput.user, record))
            processJog (record, samples);
    }
}

void PlayerAudioProcessor::finishSlipBlock (int samples) noexcept ZINDO_REALTIME
{
    if (std::exchange (abandonSlipPending, false))
        clearSlip();

    if (currentMedia != nullptr && slip.count > 0 && getParameter (slipIsRunningParam) >= 0.5f)
    {
        // A reverse that started the slip runs the shadow forward: it is the track's course.
        const bool backward = isReversed() && ! slip.reasons[slipReverse];
        // Under the platter the track moves with the hand; the shadow moves at the deck's own
        // speed. Otherwise it moves as far as the deck played.
        double speed = 0.0;
        if (slip.reasons[slipScratch])
            speed = isPlaying() ? std::abs (getUnbentRatio()) : 0.0;
        else if (transport.isPlaying())
            speed = std::abs (static_cast<double> (warping.getEffectiveSpeed()));
        const double step = speed * 1000.0 * samples / deckSampleRate;

        const double before = slip.originMs + slip.elapsedMs;
        slip.elapsedMs += backward ? -step : step;
        double shadow = slip.originMs + slip.elapsedMs;

        // A shadow inside an engaged loop that is not the slip's own goes round the loop too.
        double loopStart = 0.0, loopLength = 0.0;
        if (! slip.reasons[slipLoop] && currentMedia->isLooping() && getMediaLoop (loopStart, loopLength)
            && before >= loopStart - loopTolerance && before <= loopStart + loopLength + loopTolerance)
        {
            const double loopEnd = loopStart + loopLength;
            if (! backward && shadow >= loopEnd)
                shadow = loopStart + std::fmod (shadow - loopEnd, loopLength);
            else if (backward && shadow < loopStart)
                shadow = loopEnd - std::fmod (loopStart - shadow, loopLength);
            slip.elapsedMs = shadow - slip.originMs;
        }

        // Nothing to go back to past the end of the track.
        if (shadow >= trackLengthMs.load (std::memory_order_relaxed))
            clearSlip();
        else
            slipPositionMs.store (shadow, std::memory_order_relaxed);
    }

    stuttering.store (currentMedia != nullptr && currentMedia->isStutterOn(), std::memory_order_relaxed);
    // Cleared here rather than at the next block's start: the loop command that block takes
    // first must not see a slip that ended in this one.
    slipEndedThisBlock = false;
}

//==============================================================================
// Stutter.

bool PlayerAudioProcessor::isStutterAllowedNow() noexcept ZINDO_REALTIME
{
    const int mode = getExternalControlMode();
    return (! isExternallyControlled() && mode != 2) || mode == 3 || ! transport.isPlaying();
}

bool PlayerAudioProcessor::startStutter (bool keepPosition) noexcept
{
    if (! hasTrack() || ! stutterAllowed.load (std::memory_order_relaxed))
        return false;
    if (isStuttering())
        return true;
    if (! isExternallyControlled() && (isPlaying() || choiceOf (cueStateParam, 3) == 1))
        return false;
    stutterCommand.store (keepPosition ? stutterStartKeepingPosition : stutterStart);
    return true;
}

void PlayerAudioProcessor::stopStutter() noexcept ZINDO_REALTIME
{
    stutterCommand.store (stutterStop);
}

void PlayerAudioProcessor::startStutterInBlock (bool keepPosition) noexcept ZINDO_REALTIME
{
    if (currentMedia == nullptr || ! isStutterAllowedNow() || currentMedia->isStutterOn())
        return;

    const double position = deferredSeek ? deferredSeekMs : transport.getPositionMs();
    if (! isExternallyControlled())
    {
        // The state may have moved on since the message thread asked.
        if (isPlaying() || choiceOf (cueStateParam, 3) == 1)
            return;
        stutterPositionMs.store (position, std::memory_order_relaxed);
        seekInBlock (position, false);
        currentMedia->setStutter (true);
        if (! transport.isPlaying())
            transport.start (true);
        warping.setPlaying (true);
        cueArm();
    }
    else
    {
        stutterPositionMs.store (position, std::memory_order_relaxed);
        if (! keepPosition)
            seekInBlock (position, false);
        currentMedia->setStutter (true);
        if (getExternalControlMode() == 3)
        {
            transport.start (true);
            warping.setPlaying (true);
        }
    }
    stuttering.store (true, std::memory_order_relaxed);
}

void PlayerAudioProcessor::stopStutterInBlock() noexcept ZINDO_REALTIME
{
    if (currentMedia == nullptr || ! currentMedia->isStutterOn())
        return;
    if (! isExternallyControlled() || getExternalControlMode() == 3)
    {
        transport.stop (true);
        warping.setPlaying (false);
    }
    currentMedia->setStutter (false);
    stuttering.store (false, std::memory_order_relaxed);
    // Back to where the stutter began, which the stutter reported all along.
    seekInBlock (stutterPositionMs.load (std::memory_order_relaxed), false);
    cueArm();
}

//==============================================================================
// Hold and the jog.

bool PlayerAudioProcessor::beginHold() noexcept
{
    if (choiceOf (vinylModeParam, 2) != 0 || isExternallyControlled() || jogScratching.load())
        return false;
    bool free = false;
    return held.compare_exchange_strong (free, true);
}

void PlayerAudioProcessor::setJogInput (JogInputFunction function, void* user) noexcept
{
    jogInputs.write ({ function, user });
}

void PlayerAudioProcessor::processJog (const JogRecord& record, int samples) noexcept ZINDO_REALTIME
{
    if (record.stutter)
        startStutterInBlock (true);

    const bool vinyl = choiceOf (vinylModeParam, 2) == 1;
    const bool scratches = record.mode == JogRecord::scratchMode || (record.mode == JogRecord::followVinylMode && vinyl);
    const bool bends = record.mode == JogRecord::bendMode || (record.mode == JogRecord::followVinylMode && ! vinyl);

    if (scratches)
    {
        if (! vinyl)
            setAndNotify (vinylModeParam, 1.0f);
        if (record.touched)
        {
            if (! jogScratching.load (std::memory_order_relaxed))
                beginScratch (record);
            scratchStep (record, samples);
        }
        else if (jogScratching.load (std::memory_order_relaxed))
        {
            endScratch (record.moving ? clampJogSpeed (record.velocity) : 0.0, samples);
        }
        return;
    }

    if (jogScratching.load (std::memory_order_relaxed))
        endScratch();
    if (bends)
        bendFromJog (record.touched, record.velocity);
}

void PlayerAudioProcessor::beginScratch (const JogRecord& record) noexcept ZINDO_REALTIME
{
    // The hand catches a platter that still glides.
    releaseGlideActive = startAfterGlide = false;
    jogAnchorMs = record.timeMs;
    trackerAnchorMs = transport.getPositionMs();
    follower.start (trackerAnchorMs, 0, 1);
    jogScratching.store (true, std::memory_order_relaxed);
    // A scratch takes over from the play state: a play or pause meanwhile is only recorded.
    playRequestedWhileScratching = isPlaying();
    cueArm();
    if (! slip.reasons[slipScratch])
        startSlip (slipScratch);

    // A hand laid on a still platter stops the track the way a held record slows down, over
    // the brake time; without one at once.
    scratchBrakeSpeed = 0.0;
    if ((! record.moving || std::abs (record.velocity) <= jogStandstill) && getBrakeRampLength() > 0 && transport.isPlaying())
        scratchBrakeSpeed = static_cast<double> (warping.getEffectiveSpeed());
}

void PlayerAudioProcessor::scratchStep (const JogRecord& record, int samples) noexcept ZINDO_REALTIME
{
    double velocity = clampJogSpeed (record.velocity);
    double position = transport.getPositionMs();

    // The brake goes on while the hand keeps the platter still; moving it takes over.
    if (scratchBrakeSpeed != 0.0)
    {
        if (record.moving && velocity != 0.0)
        {
            scratchBrakeSpeed = 0.0;
        }
        else
        {
            // The same ramp as the deck's brake: the speed falls by 2 over its length.
            const double fall = 2.0 * samples / static_cast<double> (std::max<std::int64_t> (1, getBrakeRampLength()));
            const double size = std::max (0.0, std::abs (scratchBrakeSpeed) - fall);
            // The speed in the middle of these samples, as the deck's brake takes it.
            velocity = (scratchBrakeSpeed < 0.0 ? -1.0 : 1.0) * std::max (0.0, std::abs (scratchBrakeSpeed) - fall * 0.5);
            scratchBrakeSpeed = scratchBrakeSpeed < 0.0 ? -size : size;
        }
    }

    // The platter says where the track should be: a track behind it speeds up, one ahead of it
    // slows down.
    else if (record.scratch && record.touched && velocity != 0.0)
    {
        const double drift = (position - trackerAnchorMs) - (record.timeMs - jogAnchorMs);
        velocity = clampJogSpeed (velocity * (1.0 - drift / (scratchDriftPerSpeed * velocity)));
    }
    follower.setTarget (trackerAnchorMs + record.timeMs - jogAnchorMs);

    const double lowest = -leadInMs;
    const double highest = trackLengthMs.load (std::memory_order_relaxed) + leadOutMs;
    const bool pastEdge = (velocity > 0.0 && position >= highest) || (velocity < 0.0 && position <= lowest);

    warping.setWarpMode (0);
    blockWarpMode = 0;
    warping.setInstantSpeedOnce();
    if (pastEdge)
    {
        position = juce::jlimit (lowest, highest, position);
        seekInBlock (position, false);
        warping.setSpeed (0.0);
        transport.stop (false);
        warping.setPlaying (false);
    }
    else
    {
        warping.setSpeed (velocity);
        if (! transport.isPlaying())
            transport.start (false);
        warping.setPlaying (true);
    }

    if (std::abs (velocity) <= jogStandstill)
        cueArm();
    else
        clearCueArm();
}

void PlayerAudioProcessor::endScratch (double releaseVelocity, int samples) noexcept ZINDO_REALTIME
{
    scratchBrakeSpeed = 0.0;
    follower.stop();
    jogScratching.store (false, std::memory_order_relaxed);

    // A platter let go while it turns glides to the deck's speed, unless the slip of the
    // scratch sends the deck back to its shadow: there it plays on as it would have.
    const bool slipReturns = slip.reasons[slipScratch] && slip.count == 1;
    if (releaseVelocity != 0.0 && ! slipReturns)
    {
        const double own = isPlaying() ? getPitchSpeed() : 0.0;
        const bool withDirection = own != 0.0 && (releaseVelocity > 0.0) == (own > 0.0);
        releaseGlideActive = true;
        releaseGlideSpeed = releaseVelocity;
        releaseGlideTarget = withDirection ? own : 0.0;
        startAfterGlide = own != 0.0 && ! withDirection;
        playRequestedWhileScratching = false;
        if (! transport.isPlaying())
            transport.start (false);
        warping.setPlaying (true);
        // This block already glides: the jog came after the block's speed was set.
        warping.setWarpMode (0);
        blockWarpMode = 0;
        warping.setInstantSpeedOnce();
        warping.setSpeed (advanceReleaseGlide (samples));
        endSlip (slipScratch);
        return;
    }

    warping.setWarpMode (getEffectivePitchMode());
    blockWarpMode = getEffectivePitchMode();
    warping.setReversed (isReversed());
    warping.setSpeedInDirection (getUnbentRatio());

    // The transport takes the play state asked for while the hand was on the platter.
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
    playRequestedWhileScratching = false;
    cueArm();
    endSlip (slipScratch);
}

double PlayerAudioProcessor::advanceReleaseGlide (int n) noexcept ZINDO_REALTIME
{
    const double from = releaseGlideSpeed, target = releaseGlideTarget;
    // The ramps change the speed by 2 over their length: the start ramp's when the glide
    // speeds up, the brake's when it slows down; without one the glide is over at once.
    const bool slowing = std::abs (target) < std::abs (from) || (target > 0.0) != (from > 0.0);
    const auto length = slowing ? getBrakeRampLength() : getStartRampLength();
    const double distance = std::abs (target - from);
    const double change = length > 0 ? 2.0 * n / static_cast<double> (length) : distance;
    const double direction = target > from ? 1.0 : -1.0;

    if (change < distance)
    {
        releaseGlideSpeed = from + direction * change;
        // The speed in the middle of these samples, as the ramps take it.
        return from + direction * change * 0.5;
    }

    // The glide arrives within these samples and holds the target for the rest of them.
    const double part = change > 0.0 ? distance / change : 1.0;
    const double speed = part * (from + target) * 0.5 + (1.0 - part) * target;
    releaseGlideActive = false;
    releaseGlideSpeed = target;
    if (std::exchange (startAfterGlide, false))
    {
        // From standstill the motor takes the deck up to its speed.
        startRampActive = getStartRampLength() > 0;
        startFrom = 0.0;
        startRampPosition = 0;
    }
    else if (target == 0.0 && ! isPlaying())
    {
        // A paused deck comes to rest: the transport stops after this block.
        brakeEnded = true;
    }
    return speed;
}

} // namespace velqa
