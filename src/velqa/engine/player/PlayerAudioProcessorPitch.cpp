// The deck's speed from its pitch fader, range, bend and reverse switch, the tempo it publishes,
// and its sync to another beat clock.
#include "velqa/engine/player/PlayerAudioProcessor.h"

#include "tracks/BeatGridBase.h"

#include <cmath>
#include <tuple>
#include <utility>

namespace velqa
{

namespace
{
// Smaller differences are rounding noise, not a change worth telling.
constexpr double changeThreshold = 0x1p-52;

// What the jog's bend value gives at full bend.
constexpr double jogBendScale = 20.0;

double roundToFiveDecimals (double x) noexcept ZINDO_REALTIME
{
    return std::round (x * 100000.0) / 100000.0;
}

bool differs (double a, double b) noexcept ZINDO_REALTIME
{
    return std::abs (a - b) > changeThreshold;
}
} // namespace

//==============================================================================
double PlayerAudioProcessor::getBend() noexcept ZINDO_REALTIME
{
    return static_cast<double> (getParameter (pitchBendParam)) * 2.0 - 1.0;
}

double PlayerAudioProcessor::getBentRatio() noexcept ZINDO_REALTIME
{
    return getUnbentRatio() + getBend();
}

double PlayerAudioProcessor::getPitchSpeed() noexcept ZINDO_REALTIME
{
    // A bend below a standstill stops the deck; it never plays it backwards.
    const double speed = std::max (0.0, getBentRatio());
    return isReversed() ? -speed : speed;
}

double PlayerAudioProcessor::resultantPitchOf (double ratio) const noexcept ZINDO_REALTIME
{
    const auto [low, high] = getPitchLimits();
    if (! (high > low))
        return 0.5;
    return 1.0 - juce::jlimit (0.0, 1.0, (ratio - low) / (high - low));
}

double PlayerAudioProcessor::updateOwnSpeed() noexcept ZINDO_REALTIME
{
    const double unbent = getUnbentRatio();
    const double bent = unbent + getBend();
    const double speed = std::max (0.0, bent);
    const double sign = isReversed() ? -1.0 : 1.0;

    if (std::exchange (instantSpeedAfterSync, false))
        warping.setInstantSpeedOnce();

    // Under the record the segments give the speeds and the pitches.
    if (externalActive && currentMedia != nullptr && externalSegmentCount > 0 && getExternalControlMode() <= 1)
        return speed;

    // Nothing smooths the deck's own pitch: the tempo follows the fader at once.
    speedSmoother.clear();
    smoothedSpeed.store (speed * sign, std::memory_order_relaxed);
    smoothedUnbentSpeed.store (unbent * sign, std::memory_order_relaxed);

    const bool speedChanged = speed != lastPublishedSpeed;
    lastPublishedSpeed = speed;
    updateResultantPitches (resultantPitchOf (bent), resultantPitchOf (unbent), speedChanged);
    return speed;
}

void PlayerAudioProcessor::updateResultantPitches (double pitch, double unbentPitch, bool signalAnyway) noexcept ZINDO_REALTIME
{
    const bool pitchChanged = differs (pitch, resultantPitch.exchange (pitch, std::memory_order_relaxed));
    const bool unbentChanged = differs (unbentPitch, unbentResultantPitch.exchange (unbentPitch, std::memory_order_relaxed));
    if (pitchChanged || unbentChanged || signalAnyway)
        signalChange (resultantPitchParam);
}

void PlayerAudioProcessor::smoothExternalSpeed (double signalSpeed, int samples, bool fed, bool relative) noexcept ZINDO_REALTIME
{
    const double smoothed = fed ? speedSmoother.push (signalSpeed, samples) : speedSmoother.mean();
    if (! relative)
    {
        // The record is the speed: the fader plays no part, its pitch shows neutral.
        smoothedSpeed.store (smoothed, std::memory_order_relaxed);
        smoothedUnbentSpeed.store (smoothed, std::memory_order_relaxed);
        updateResultantPitches (0.5, 0.5, getPitchValue() != 0.5);
        return;
    }
    const double unbent = getUnbentRatio();
    const double bent = unbent + getBend();
    const double sign = isReversed() ? -1.0 : 1.0;
    smoothedSpeed.store (smoothed * std::max (0.0, bent) * sign, std::memory_order_relaxed);
    smoothedUnbentSpeed.store (smoothed * unbent * sign, std::memory_order_relaxed);
    updateResultantPitches (resultantPitchOf (bent), resultantPitchOf (unbent), false);
}

void PlayerAudioProcessor::publishTempo() noexcept ZINDO_REALTIME
{
    const double base = getBaseTempo (getPosition(), false);
    const double tempo = roundToFiveDecimals (base * std::abs (smoothedSpeed.load (std::memory_order_relaxed)));
    const double unbent = roundToFiveDecimals (base * std::abs (smoothedUnbentSpeed.load (std::memory_order_relaxed)));

    bool changed = false;
    if (differs (tempo, publishedTempo.load (std::memory_order_relaxed)))
    {
        publishedTempo.store (tempo, std::memory_order_relaxed);
        changed = true;
    }
    if (differs (unbent, publishedUnbentTempo.load (std::memory_order_relaxed)))
    {
        publishedUnbentTempo.store (unbent, std::memory_order_relaxed);
        changed = true;
    }
    if (changed)
        signalChange (bpmParam);
    takeTempoChanged();
}

void PlayerAudioProcessor::bendFromJog (bool touched, double value) noexcept ZINDO_REALTIME
{
    if (! touched)
    {
        if (std::exchange (jogBending, false))
            endBend();
        return;
    }
    const double amount = juce::jlimit (-1.0, 1.0, value / jogBendScale);
    jogBending = amount != 0.0;
    if (amount == 0.0)
        endBend();
    else
        bend (amount);
}

//==============================================================================
bool PlayerAudioProcessor::DeckClock::syncTo (BeatClock* reference, bool tempoOnly, int unit, bool referenceTempo, bool) ZINDO_REALTIME
{
    return deck.syncToClock (reference, tempoOnly, unit, referenceTempo);
}

void PlayerAudioProcessor::followSyncClock() noexcept ZINDO_REALTIME
{
    BeatClock* clock = getSyncClock();
    if (clock == nullptr)
        clock = getMasterClock();
    if (clock == nullptr || clock == &ownClock || ! isSyncEnabled())
        return;
    // Tempo only: no phase moves, so the sync kind of the syncer's setting plays no part here
    // (and the syncer is not reached for on the audio thread, where its first use would
    // build it).
    syncToClock (clock, true, 3, true);
}

bool PlayerAudioProcessor::syncToClock (BeatClock* reference, bool tempoOnly, int unit, bool referenceTempo) noexcept ZINDO_REALTIME
{
    if (reference == nullptr || reference == &ownClock || ! reference->isRunning())
        return false;

    const double ownTempo = getBaseTempo (getPosition(), false);
    const double referenceBpm = reference->getBpm (referenceTempo);
    bool halfTempo = false;

    // Where the record gives the speed, the pitch only scales it: the deck's tempo at ratio 1
    // is the track's times the record's speed (none while the record stands still).
    double tempoAtRatioOne = ownTempo;
    if (isExternallyControlled() && getExternalControlMode() <= 1)
        tempoAtRatioOne *= std::abs (externalSpeed);

    // A reference without a tempo would give a ratio of 0 and stop the deck: it changes no
    // pitch, as a deck without a tempo of its own does not.
    if (tempoAtRatioOne > 0.0 && referenceBpm > 0.0 && std::isfinite (referenceBpm))
    {
        double target = referenceBpm / tempoAtRatioOne;
        auto [low, high] = getPitchLimits();
        if (target < low || target > high)
        {
            int range = findRangeForRatio (target);
            if (range < 0)
            {
                // Beyond every range: play at half tempo, a beat of this deck to two of the
                // reference.
                target *= 0.5;
                halfTempo = true;
                range = findRangeForRatio (target);
            }
            if (range >= 0 && range != getPitchRangeIndex())
                setParameter (pitchRangeParam, choiceToValue (range, pitchRangeCount));
            std::tie (low, high) = getPitchLimits();
        }
        setPitchValue (1.0 - juce::jlimit (0.0, 1.0, (target - low) / (high - low)));
    }

    if (tempoOnly)
        return false;

    // A playing reference starts a paused deck that is not synced already. The start is
    // carried out by the next block; the phase below is taken for the deck as it will play.
    bool starting = false;
    if (choiceOf (playbackStateParam, 3) == 1 && ! isSyncEnabled())
    {
        // A paused deck may be repeating a slice: it plays on from where the stutter began,
        // which is where the phase below is reckoned from.
        if (isStuttering())
            stopStutter();
        // The sync starts the deck in phase itself: a quantized start waiting for the master's
        // beat (a play pressed just before) is dropped, or it would jump the deck back there.
        // Only a start waits in that mailbox: a quantized seek of a deck goes as a jump.
        if (quantizedSeekRequests.update())
            quantizedSeekRequests.read();
        if (actionQueue.isPendingJumpAndStart())
        {
            countdown.cancel();
            actionQueue.clear();
        }
        setStartImmediately();
        setParameter (playbackStateParam, 0.0f);
        starting = true;
    }

    if (! (ownTempo > 0.0) || ! (referenceBpm > 0.0))
        return false;
    // The new speed is the one the phase is reckoned for: the block plays it from its start.
    instantSpeedAfterSync = true;

    const bool running = starting || ownClock.isRunning();
    if (running != reference->isRunning())
        return false;
    return movePhaseTo (*reference, unit, ownTempo, halfTempo);
}

bool PlayerAudioProcessor::movePhaseTo (BeatClock& reference, int unit, double ownTempo, bool halfTempo) noexcept ZINDO_REALTIME
{
    if (currentMedia == nullptr || currentGrid == nullptr || currentGrid->isEmpty())
        return false;

    // The unit's period in this deck's track time. At half tempo it spans two of the
    // reference's units.
    const double period = BeatClock::unitLengthAt (ownTempo, unit);
    if (! (period > 0.0))
        return false;
    const double referencePeriod = halfTempo ? period * 0.5 : period;

    // The reference's phase as a fraction of its unit, from its previous and next grid points
    // (on a grid point both distances are 0).
    const double previous = reference.getPreviousGridDistance (unit, 0.0);
    const double next = reference.getNextGridDistance (unit, 0.0);
    const double span = next - previous;
    const double phase = span > 0.0 ? juce::jlimit (0.0, 1.0, -previous / span) : 0.0;

    const double sinceOwnBeat = -getTrackTimeToBeat (-1, unit);
    double offset = phase * referencePeriod - sinceOwnBeat;
    // The nearest way there: within half a period either side.
    offset -= period * std::round (offset / period);

    // Whole periods more or less keep the phase and the deck on its track.
    const double position = getPosition();
    const double lowest = -leadInMs;
    const double highest = trackLengthMs.load (std::memory_order_relaxed) + leadOutMs;
    if (position + offset < lowest)
        offset += period * std::ceil ((lowest - position - offset) / period);
    else if (position + offset > highest)
        offset -= period * std::ceil ((position + offset - highest) / period);

    if (offset == 0.0)
        return false;
    pushMove (offset, false, true);
    return true;
}

} // namespace velqa
