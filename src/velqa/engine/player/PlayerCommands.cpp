// Queries, commands, state re-sending, cue points, locators and loop commands of the deck
// controller.

#include "velqa/engine/player/Player.h"
#include "vmod/AutoPlayController.h"

#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "tracks/BeatGridBase.h"
#include "tracks/EmptyBeatGrid.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/core/audio/BeatClock.h"
#include "tracks/MusicalKeys.h"
#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/media/SampleMemory.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/krelix/Module.h"

#include <cmath>

namespace velqa
{

namespace
{

using P = PlayerAudioProcessor;
namespace Ids = tracks::TrackPropertyIds;

constexpr int activeLoopIndex = 0;
constexpr int mainCueIndex = 8;
constexpr int firstLocatorIndex = 9;
constexpr int locatorCount = 8;

enum TimerId
{
    stutterTimer = 0,
    smartSeekTimer = 2,
    pitchStepTimer = 3,
    smartSeekEndTimer = 4,
    loopAdjustTimer = 5
};

constexpr double pitchRanges[] = { 0.04, 0.06, 0.08, 0.1, 0.16, 0.32, 1.0 };

} // namespace

//==============================================================================
// Queries.

bool Player::isPlaying() { return processor != nullptr && processor->isPlaying(); }

bool Player::isCueing() { return processor != nullptr && choice (P::cueStateParam, 3) == 1; }

double Player::getPosition() { return hasMedia() ? processor->getPosition() : 0.0; }

double Player::getLength() { return processor != nullptr ? processor->getTrackLength() : 0.0; }

double Player::getPositionRatio()
{
    const double length = getLength();
    return length > 0.0 ? getPosition() / length : 0.0;
}

double Player::getBpm()
{
    if (processor == nullptr || ! hasMedia())
        return 0.0;

    const double speed = processor->isPlaying() ? processor->getAbsoluteSpeed() : processor->getAbsoluteUnbentSpeed();
    return juce::jlimit (0.0, P::maxTempo, gridTempoAt (getPosition()) * speed);
}

void Player::setDeckBeatGrid (std::unique_ptr<tracks::BeatGridBase> newGrid)
{
    if (newGrid == nullptr)
        newGrid = std::make_unique<tracks::EmptyBeatGrid>();

    if (processor != nullptr)
        processor->setBeatGrid (newGrid->clone());

    grid = std::move (newGrid);
}

double Player::gridTempoAt (double ms) const
{
    return grid != nullptr && ! grid->isEmpty() ? grid->getBpm (ms) : 0.0;
}

double Player::timeToNearestBeat (int unit)
{
    if (grid == nullptr || grid->isEmpty())
        return 0.0;

    const double position = getPosition();
    return grid->getNearestBeat (position, static_cast<std::uint8_t> (unit), 0.0) - position;
}

int Player::getCueState() { return processor != nullptr ? choice (P::cueStateParam, 3) : 0; }
int Player::getPitchMode() { return choice (P::pitchModeParam, 3); }
int Player::getPitchRange() { return choice (P::pitchRangeParam, pitchRangeCount); }

double Player::getCuePosition()
{
    if (! loaded || ! hasMedia())
        return -1.0;

    return get (P::cuePointParam) * getLength();
}

int Player::getKey (bool& exact)
{
    if (processor == nullptr)
    {
        exact = true;
        return 0;
    }

    return processor->getKeyShift (exact);
}

bool Player::isIdle()
{
    log ("isIdle");

    if (busy)
        return false;

    if (processor == nullptr)
        return true;

    return ! isPlaying() && ! isCueing() && ! processor->isHeld()
           && ! (deckIndex < 2 && vmod::AutoPlayController::isActive());
}

int Player::getExternalControlMode() { return processor != nullptr ? processor->getExternalControlMode() : 1; }
bool Player::isExternallyControlled()
{
    return processor != nullptr ? processor->isExternallyControlled() : externallyControlledWithoutEngine;
}
bool Player::isReversed() { return processor != nullptr && processor->isReversed(); }
bool Player::isKeylock() { return processor != nullptr && get (P::keylockParam) >= 0.5f; }
bool Player::isSlipOn() { return processor != nullptr && get (P::slipModeParam) >= 0.5f; }
bool Player::isSlipRunning() { return processor != nullptr && get (P::slipIsRunningParam) >= 0.5f; }
bool Player::isPioneerRestricted() { return processor != nullptr && get (P::pioneerRestrictionsParam) >= 0.5f; }

bool Player::isSafelyBreakable()
{
    return processor == nullptr || (! processor->isPlaying() && choice (P::cueStateParam, 3) != 1);
}

double Player::getPlaybackSpeed() const
{
    if (processor == nullptr)
        return 1.0;

    return std::round (std::abs (processor->getSpeedRatio()) * 100000.0) / 100000.0;
}

double Player::getDisplayPosition()
{
    const double position = getPosition();
    return isVirtualTrack ? juce::jlimit (0.0, segmentLength, position) + segmentStart : position;
}

double Player::getDisplayLength() { return isVirtualTrack ? getLength() + segmentEnd : getLength(); }

double Player::getVideoBpmRatio()
{
    if (isVirtualTrack)
        return bpmRatio;

    if (hasSeparateVideoTrack())
    {
        const double audioTempo = loadedTrack->getValue (Ids::bpm).toString().getDoubleValue();
        const double videoTempo = videoTrack->getValue (Ids::bpm).toString().getDoubleValue();

        if (audioTempo > 0.0 && videoTempo > 0.0)
            return videoTempo / audioTempo;
    }

    return 1.0;
}

double Player::getVideoOffset (int beat, double speedRatio)
{
    juce::ignoreUnused (beat, speedRatio);

    // The video track's own beat grid comes with the video plug-in host.
    return isVirtualTrack ? beatDiffStartOffset : 0.0;
}

juce::String Player::getKeyText (bool withResultantKey)
{
    if (! withResultantKey || loadedTrack == nullptr || processor == nullptr)
        return keyText;

    bool exact = true;
    const int shift = processor->getKeyShift (exact);
    return tracks::transposeKey (keyText, shift);
}

void Player::matchKeyWith (Player& other)
{
    if (processor == nullptr)
        return;

    const int target = tracks::keyIndexAfterTranspose (other.getKeyText (true), 0);

    if (target < 0 || tracks::keyIndexAfterTranspose (keyText, 0) < 0)
        return;

    // The nearest shift that lands on the other key.
    for (int distance = 0; distance <= 12; ++distance)
        for (int sign : { 1, -1 })
            if (tracks::keyIndexAfterTranspose (keyText, sign * distance) == target)
            {
                processor->setKeyShift (juce::jlimit (-12, 12, sign * distance));
                return;
            }
}

LoopController::Region Player::getCaptureRegion (int step, int mode, int& outValue)
{
    static constexpr int majorUp[] = { 0, 2, 4, 5, 7, 9, 11, 12 }, majorDown[] = { -1, -3, -5, -7, -8, -10, -12 };
    static constexpr int minorUp[] = { 0, 2, 3, 5, 7, 8, 10, 12 }, minorDown[] = { -2, -4, -5, -7, -9, -10, -12 };
    outValue = 0;

    if (step == 0)
    {
        const auto current = getCurrentLoop();

        if (current.isDefined() && current.isActive())
            lastCaptureRegion = { current.getStart(), current.getLength() };
        else
        {
            const double start = getPosition() + (snapMode != 8 ? snapStep() : 0.0);
            const double bpm = gridTempoAt (start);
            const double length = 4.0 * 60000.0 / (bpm > 0.0 ? bpm : 120.0);
            lastCaptureRegion = { isReversed() ? start - length : start, length };
        }

        return lastCaptureRegion;
    }

    const auto scale = [step] (const int* up, const int* down) { return step > 0 ? up[juce::jmin (step, 7)] : down[juce::jmin (-step, 7) - 1]; };

    switch (mode)
    {
        case 1: lastCaptureRegion.start += step * lastCaptureRegion.length; break;
        case 2: lastCaptureRegion.length *= std::pow (2.0, step); break;
        case 3: outValue = scale (majorUp, majorDown); break;
        case 4: outValue = scale (minorUp, minorDown); break;
        case 5: outValue = step; break;
        default: break;
    }

    return lastCaptureRegion;
}

juce::AudioFormatReader* Player::createCaptureReader (int step, int mode)
{
    int outValue = 0;
    const auto region = getCaptureRegion (step, mode, outValue);

    if (media == nullptr || ! LoopController::regionsOverlap (region, { 0.0, getLength() }))
        return nullptr;

    auto* manager = MediaFormatManager::getInstance();
    auto* reader = media->getReader();

    if (manager == nullptr || reader == nullptr)
        return nullptr;

    const double rate = reader->sampleRate;
    const auto start = static_cast<std::int64_t> (std::max (0.0, region.start) * rate / 1000.0);
    const auto count = static_cast<std::int64_t> (region.length * rate / 1000.0);
    return manager->createSampleMemory (reader, start, count, 0.0, 0.0);
}

//==============================================================================
// Helpers.

double Player::snapStep()
{
    return snapMode != 8 && processor != nullptr ? timeToNearestBeat (snapMode) : 0.0;
}

double Player::clampToPlayable (double ms)
{
    double leadIn = 0.0, leadOut = 0.0;
    getLeadInOut (leadIn, leadOut);
    return juce::jlimit (-leadIn, getLength() + leadOut, ms);
}

void Player::endStutter()
{
    if (processor != nullptr)
        processor->stopStutter();
    stutterLength = 0.0;
    stopTimer (stutterTimer);
}

void Player::releaseHold()
{
    if (processor != nullptr)
        processor->endHold();
}

void Player::storeCueLoopsInTrack()
{
    if (loadedTrack != nullptr)
        loadedTrack->setCueLoops (cueLoops);
}

void Player::sendDeckData (int what, int locatorIndex)
{
    if (deckIndex > 1)
        return;

    auto* module = krelix::Module::getInstance();

    if (module == nullptr)
        return;

    const auto deck = deckIndex;

    switch (what)
    {
        case 0:
            if (loadedTrack != nullptr)
                module->setTrackText (loadedTrack->getValue (Ids::artist).toString(), loadedTrack->getValue (Ids::name).toString(),
                                      loadedTrack->getValue (Ids::duration).toString(), deck);
            else
                module->setTrackText ({}, {}, {}, deck);

            module->setTotalTime (static_cast<float> (getLength()), deck);
            break;
        case 1: module->setElapsedTime (static_cast<float> (getPosition()), deck); break;
        case 2: module->setPitch (static_cast<float> ((getPlaybackSpeed() - 1.0) * 100.0), deck); break;
        case 3: module->setBpm (static_cast<float> (getBpm()), deck); break;
        case 4:
        {
            const auto cue = getCuePosition();
            module->setLocatorTime (static_cast<float> (cue), 0, deck, cue >= 0.0);
            break;
        }
        case 5:
        {
            const auto locator = getLocator (locatorIndex);
            const bool exists = cueLoops.has (firstLocatorIndex + locatorIndex);
            module->setLocatorTime (static_cast<float> (locator.getIn()), locatorIndex, deck, exists);
            module->setLocatorLength (static_cast<float> (locator.getOut() - locator.getIn()), locatorIndex, deck);
            break;
        }
        default: break;
    }
}

//==============================================================================
// Commands.

void Player::play()
{
    log ("play");
    play (false);
}

void Player::play (bool prepare)
{
    juce::ignoreUnused (prepare);

    if (processor == nullptr)
        return;

    // A synchronised start waits for the engine's sync; until then the deck starts at once.
    endStutter();

    // With quantize on, a deck with a beat grid that another deck's playing master clock leads
    // starts on the master's next boundary of the quantize length, from where it stands (the
    // engine's quantized jump and start): its beats then fall on the master's, as a well-timed
    // press would have them.
    if (auto* master = processor->getMasterClock(); quantizeMode != 8 && master != nullptr && master != processor->getBeatClock()
                                                    && master->isRunning() && ! isPlaying() && ! isCueing()
                                                    && ! isExternallyControlled() && gridTempoAt (getPosition()) > 0.0)
    {
        processor->seekQuantized (getPosition(), quantizeMode, master);
        return;
    }

    set (P::playbackStateParam, 0.0f);
}

void Player::pause (bool prepare)
{
    juce::ignoreUnused (prepare);

    if (processor != nullptr)
        set (P::playbackStateParam, 0.5f);
}

void Player::playPause()
{
    if (isPlaying())
        pause (false);
    else
        play (false);
}

void Player::cue()
{
    endStutter();
    set (P::cueStateParam, 0.5f);
}

void Player::cuePlay()
{
    endStutter();
    set (P::cueStateParam, 0.5f);
    set (P::playbackStateParam, 0.0f);
    set (P::cueStateParam, 0.0f);
}

void Player::cueButton()
{
    if (processor != nullptr && processor->isHeld() && ! isExternallyControlled())
    {
        setCuePoint (snapMode != 8, getPosition(), true);
        set (P::cueStateParam, 1.0f);
        return;
    }

    endStutter();
    set (P::cueStateParam, 0.0f);
}

void Player::setCueState (int state) { set (P::cueStateParam, static_cast<float> (state) / 2.0f); }

void Player::setExternalControlMode (int mode) { set (P::externalControlModeParam, static_cast<float> (mode) / 3.0f); }

void Player::seek (double positionMs) { seek (positionMs, false, false, false, false); }

void Player::seek (double ms, bool quantise, bool wrapIntoLoop, bool armCue, bool keepCue)
{
    juce::ignoreUnused (keepCue);

    if (processor == nullptr || ! hasMedia())
        return;

    double target = clampToPlayable (ms);

    if (wrapIntoLoop)
    {
        const auto current = getCurrentLoop();
        const double length = current.getLength();
        const double start = current.getStart();

        if (current.isDefined() && current.isActive() && length > 0.0 && current.contains (getPosition(), 0.0))
        {
            if (target >= start + length || target < start)
                target = start + std::fmod (std::fmod (target - start, length) + length, length);
        }
    }

    // The engine's seekQuantized also starts playing; a seek leaves the play state alone, so it
    // goes through the plain seek, or the quantized jump when asked to quantise.
    if (quantise && quantizeMode != 8)
        processor->jumpTo (target, quantizeMode, false);
    else
        processor->seek (target);

    if (stutterLength > 0.0)
        startTimer (stutterTimer, static_cast<int> (stutterLength));

    if (armCue && ! isCueing() && ! isExternallyControlled())
        set (P::cueStateParam, 1.0f);
}

bool Player::canScrub()
{
    return loaded && isPlaying() && ! isExternallyControlled();
}

bool Player::startSearch()
{
    searchActive = loaded;
    return searchActive;
}

void Player::endSearchIfScrubbing() noexcept
{
    if (scrubSource != nullptr)
        searchActive = false;
}

void Player::seekRelative (double ms, bool keep, bool armCue)
{
    seek (getPosition() + ms, false, false, armCue, keep);
}

void Player::seekToRatio (bool snap, double ratio, bool armCue, bool keepCue)
{
    const double length = getLength();
    double target = juce::jlimit (0.0, length, length * ratio);

    if (snap && snapMode != 8 && processor != nullptr)
    {
        if (grid != nullptr && ! grid->isEmpty())
            target = grid->getNearestBeat (target, static_cast<std::uint8_t> (snapMode), 0.0);
    }

    seek (target, quantizeMode != 8, false, armCue, keepCue);
}

bool Player::setPitchRange (int index)
{
    if (processor == nullptr)
    {
        if (index >= 0 && index < pitchRangeCount)
            set (P::pitchRangeParam, static_cast<float> (index) / 6.0f);

        return index >= 0 && index < pitchRangeCount;
    }

    const int current = getPitchRange();
    const int allowed = index >= 0 && index < pitchRangeCount ? processor->nextAllowedPitchRange (index) : -1;

    if (allowed < 0 || allowed == current)
    {
        forward (Kind::pitchRangeChanged);
        return false;
    }

    set (P::pitchRangeParam, VelqaAudioProcessor::choiceToValue (allowed, pitchRangeCount));
    return true;
}

void Player::setPitchMode (int mode)
{
    if (processor == nullptr)
    {
        if (mode >= 0 && mode <= 2)
            set (P::pitchModeParam, static_cast<float> (mode) / 2.0f);

        return;
    }

    const int allowed = mode >= 0 && mode <= 2 ? processor->nextAllowedPitchMode (mode) : getPitchMode();

    if (allowed == getPitchMode())
        forward (Kind::pitchModeChanged);
    else
        set (P::pitchModeParam, static_cast<float> (allowed) / 2.0f);
}

void Player::setPitchRatio (double ratio, bool relative)
{
    if (processor == nullptr)
        return;

    processor->setPitchValue (juce::jlimit (0.0, 1.0, relative ? processor->getPitchValue() + ratio : ratio));
}

bool Player::matchBpm (double target, bool allowRangeChange, bool allowHalving)
{
    if (processor == nullptr)
        return false;

    const double base = gridTempoAt (getPosition());

    if (base <= 0.0)
        return false;

    const auto spanOf = [base] (std::pair<double, double> limits) { return std::pair (base * limits.first, base * limits.second); };
    auto span = spanOf (processor->getPitchLimits());
    const auto inside = [] (double bpm, std::pair<double, double> s) { return bpm >= s.first && bpm <= s.second; };

    if (! inside (target, span) && allowRangeChange)
    {
        int best = processor->findRangeForRatio (target / base);

        if (best < 0 && allowHalving)
        {
            target /= 2.0;
            best = processor->findRangeForRatio (target / base);
        }
        else if (best < 0)
            return false;

        if (best >= 0)
        {
            const auto bestSpan = spanOf (P::pitchLimitsForRange (best));

            if (inside (target, bestSpan))
            {
                setPitchRange (best);
                span = bestSpan;
            }
        }
    }

    if (! inside (target, span) || span.second <= span.first)
        return false;

    processor->setPitchValue (juce::jlimit (0.0, 1.0, 1.0 - (target - span.first) / (span.second - span.first)));
    return true;
}

void Player::setKeyText (const juce::String& text)
{
    if (text == keyText)
        return;

    keyText = text;
    forward (Kind::keyChanged);
}

void Player::setVinylMode (int mode, bool force)
{
    if (processor != nullptr && mode == 1 && processor->isHeld())
    {
        if (! force)
            return;

        processor->endHold();
    }

    set (P::vinylModeParam, mode != 0 ? 1.0f : 0.0f);
}

void Player::pitchStep (bool up, int size)
{
    const int clamped = juce::jlimit (0, 2, size);
    pendingPitchState = 1 + 2 * clamped + (up ? 0 : 1);
    pitchStepPending = true;
    pitchStepHeld = true;
    startTimer (pitchStepTimer, 250);
}

void Player::pitchStepReleased()
{
    stopTimer (pitchStepTimer);
    pitchStepHeld = false;

    if (pitchStepPending)
        set (P::pitchStateParam, static_cast<float> (pendingPitchState) / 7.0f);

    set (P::pitchStateParam, 0.0f);
    pitchStepPending = false;
    pendingPitchState = 0;
}

void Player::pitchReset() { set (P::pitchStateParam, 1.0f); }

void Player::bend (bool on, bool up) { set (P::bendStateParam, on ? (up ? 0.5f : 1.0f) : 0.0f); }

bool Player::stutter (double lengthMs)
{
    if (processor == nullptr || ! processor->startStutter (false))
        return false;
    stutterLength = lengthMs;
    if (lengthMs != 0.0)
        startTimer (stutterTimer, 100);
    return true;
}

bool Player::setLoopAdjustMode (int mode)
{
    if (processor == nullptr)
        return false;

    processor->setLoopAdjustMode (mode);
    const bool taken = processor->getLoopAdjustMode() == mode;

    if (taken && mode != 0)
        startTimer (loopAdjustTimer, 10000);

    return taken;
}

int Player::getLoopAdjustMode() { return processor != nullptr ? processor->getLoopAdjustMode() : 0; }

void Player::setSmartSeekLength (int index)
{
    smartSeekLength = index;

    if (settingsStore != nullptr)
    {
        const auto name = "Smart Seek Length " + getDeckName();
        int found = 0;
        settingsStore->forEachDescriptor ([&] (const settings::SettingDescriptor& descriptor) {
            if (descriptor.getName() == name)
                found = descriptor.getKey();
        });

        if (found != 0 && settingsStore->getProperty (found).getInt() != index)
            settingsStore->setProperty (found, settings::PropertyValue (index));
    }

    Arguments a;
    a.integers[0] = index;
    forward (Kind::smartSeekLengthChanged, a);
}

void Player::smartSeekStep()
{
    const double bpm = processor != nullptr ? std::max (gridTempoAt (getPosition()), 0.0) : 0.0;
    const double step = LoopController::getSmartSeekLength (smartSeekLength, bpm > 0.0 ? bpm : 120.0)
                        * std::min (5, static_cast<int> (smartSeekState.multiplier));
    seekRelative (smartSeekState.backward ? -step : step, false, false);

    if (smartSeekState.repeatPending && ! smartSeekState.held)
    {
        stopTimer (smartSeekTimer);
        startTimer (smartSeekEndTimer, 100);
    }
    else if (smartSeekState.held)
        startTimer (smartSeekTimer, 1);

    if (smartSeekState.multiplier < 5.0)
        smartSeekState.multiplier = std::min (5.0, smartSeekState.multiplier + 0.1);
}

void Player::smartSeek (bool backward, bool held, double multiplier)
{
    if (processor == nullptr)
        return;

    Arguments a;

    if (held)
    {
        smartSeekState.backward = backward;
        smartSeekState.held = true;
        smartSeekState.repeatPending = true;
        smartSeekState.multiplier = multiplier;
        a.flags[0] = backward;
        a.flags[1] = ! backward;
        forward (Kind::smartSeekStateChanged, a);
        smartSeekStep();
    }
    else
    {
        a.flags[0] = backward;
        a.flags[1] = ! backward;
        forward (Kind::smartSeekStateChanged, a);
        const double bpm = std::max (gridTempoAt (getPosition()), 0.0);
        const double step = LoopController::getSmartSeekLength (smartSeekLength, bpm > 0.0 ? bpm : 120.0) * multiplier;
        seekRelative (backward ? -step : step, false, false);
        startTimer (smartSeekEndTimer, 100);
    }

    if (! isCueing() && ! isExternallyControlled())
        set (P::cueStateParam, 1.0f);
}

void Player::smartSeekReleased()
{
    stopTimer (smartSeekTimer);
    smartSeekState.held = false;

    if (smartSeekState.repeatPending)
    {
        smartSeekState.repeatPending = false;
        smartSeekStep();
    }

    startTimer (smartSeekEndTimer, 100);
}

void Player::setGain (double db, bool storeInTrack)
{
    if (std::isnan (db))
        db = 0.0;

    if (processor != nullptr)
    {
        processor->setGainDb (db);

        if (storeInTrack && loadedTrack != nullptr)
        {
            const juce::ScopedValueSetter<bool> storing (storingGain, true);
            loadedTrack->setValue (Ids::gainDb, lube::Value (db));
        }

        return;
    }

    set (P::gainParam, P::gainDbToValue (juce::jlimit (-12.0, 12.0, db)));
}

void Player::tempoValidated (TempoTapper*, double bpm)
{
    const double speed = processor != nullptr ? processor->getAbsoluteSpeed() : 1.0;

    if (speed <= 0.0)
        return;

    const double trackTempo = bpm / speed;

    if (media != nullptr)
        media->setTempo (static_cast<float> (trackTempo));

    if (loadedTrack != nullptr)
        loadedTrack->setValue (Ids::bpm, lube::Value (trackTempo));
}

void Player::returnToCue()
{
    const double cuePosition = getCuePosition();

    if (cuePosition >= 0.0)
        seek (cuePosition, quantizeMode != 8, false, true, false);
}

void Player::resetDeckState (bool clearCues, bool restoreExternalMode, bool resetLoop, bool resetBeatGrid, bool resetPitch,
                             bool resetKey)
{
    if (processor == nullptr)
        return;

    if (resetBeatGrid)
        setDeckBeatGrid (nullptr);

    endStutter();
    processor->endHold();
    processor->resetDeck (clearCues, restoreExternalMode, resetPitch, resetKey);

    if (clearCues)
    {
        for (int i = 0; i < locatorCount; ++i)
        {
            const bool had = cueLoops.remove (firstLocatorIndex + i);
            juce::ignoreUnused (had);
            Arguments a;
            a.integers[0] = i;
            forward (Kind::cueLoopChanged, a);
        }

        cueLoops.remove (mainCueIndex);
        cueLoops.remove (activeLoopIndex);
    }

    if (resetLoop)
    {
        loop = Loop();
        savedLoopIndex = -1;
    }
}

void Player::timerCallback (int timerId)
{
    switch (timerId)
    {
        case stutterTimer:
            endStutter();
            break;
        case smartSeekTimer:
            smartSeekStep();
            break;
        case pitchStepTimer:
            if (pitchStepPending)
            {
                set (P::pitchStateParam, static_cast<float> (pendingPitchState) / 7.0f);
                pitchStepPending = ! pitchStepHeld;
            }

            if (pitchStepHeld)
                startTimer (pitchStepTimer, 1);
            else
            {
                stopTimer (pitchStepTimer);
                set (P::pitchStateParam, 0.0f);
            }
            break;
        case smartSeekEndTimer:
        {
            stopTimer (smartSeekEndTimer);
            Arguments a;
            forward (Kind::smartSeekStateChanged, a);
            break;
        }
        case loopAdjustTimer:
            stopTimer (loopAdjustTimer);
            setLoopAdjustMode (0);
            break;
        default: break;
    }
}

//==============================================================================
// Re-sending the whole state.

void Player::sendStateTo (PlayerListener* listener)
{
    if (listener == nullptr || std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        return;

    auto& l = *listener;
    const bool withProcessor = processor != nullptr;
    l.trackModified (this);
    l.positionChanged (this, getPosition());
    l.directionChanged (this, ! isReversed());
    l.playbackStateChanged (this, withProcessor ? choice (P::playbackStateParam, 3) : 1, hasMedia());

    if (withProcessor)
    {
        const double ratio = processor->getAbsoluteSpeed();
        l.pitchChanged (this, processor->getPitchValue(), ratio, ratio >= 0.9999 && ratio < 1.0001 && ! processor->isHeld());
    }
    else
        l.pitchChanged (this, 1.0, 1.0, true);

    l.pitchModeChanged (this, withProcessor ? getPitchMode() : 2);
    l.pitchRangeChanged (this, withProcessor ? getPitchRange() : 6);
    l.vinylModeChanged (this, withProcessor ? (get (P::vinylModeParam) >= 0.5f ? 1 : 0) : 1);
    l.cueStateChanged (this, getCueState());
    l.keylockChanged (this, isKeylock());

    bool exact = true;
    const int key = getKey (exact);
    l.keyChanged (this, key, exact);

    if (getLength() > 0.0)
    {
        const double cuePosition = getCuePosition();
        l.cuePointChanged (this, cuePosition, cuePosition >= 0.0);
    }

    for (int i = 0; i < locatorCount; ++i)
        l.cueLoopChanged (this, i, withProcessor ? getLocator (i) : tracks::CueLoop(), withProcessor && cueLoops.has (firstLocatorIndex + i));

    l.bpmChanged (this, getBpm());
    const int bendState = choice (P::bendStateParam, 3);
    l.bendStateChanged (this, bendState == 1, bendState == 2);
    l.endOfTrackAlarmChanged (this, alarmOn);
    l.externalControlModesChanged (this, getExternalControlMode(), get (P::relativeModeOutOfSyncParam) >= 0.5f,
                                   get (P::relativeModeWithPosTrackingParam) >= 0.5f);
    l.externallyControlledChanged (this, isExternallyControlled());
    l.leadInOutChanged (this, get (P::leadInParam) * 60000.0, get (P::leadOutParam) * 60000.0);
    l.playbackSettingsChanged (this, get (P::audioPlaybackSettingsParam), 0);
    l.smartSeekLengthChanged (this, smartSeekLength);
    l.smartSeekStateChanged (this, false, false);
    l.loadingStateChanged (this, loading, hasMedia());
    l.waitQuantizeChanged (this, get (P::waitQuantizeParam) >= 0.5f);
}

//==============================================================================
// Loop controller hooks.

bool Player::applyLoopRequest (const LoopRequest& request)
{
    if (processor != nullptr && request.loop.isDefined())
    {
        processor->setLoopCommand (request.toCommand());
        return true;
    }

    Arguments a;
    a.loop = getCurrentLoop();
    forward (Kind::activeLoopChanged, a);
    return false;
}

bool Player::isLoopEngaged() { return processor != nullptr && processor->hasTrack() && get (P::loopingModeParam) >= 0.5f; }

void Player::getLeadInOut (double& leadInMs, double& leadOutMs)
{
    leadInMs = processor != nullptr ? get (P::leadInParam) * 60000.0 : 0.0;
    leadOutMs = processor != nullptr ? get (P::leadOutParam) * 60000.0 : 0.0;
}

//==============================================================================
// Cue points and locators.

void Player::setCuePoint (double position, bool store) { setCuePoint (snapMode != 8, position, store); }

void Player::setCuePoint (bool snap, double position, bool store)
{
    if (processor == nullptr || ! hasMedia())
        return;

    releaseHold();
    const double length = getLength();
    double target = position < 0.0 ? getPosition() : position;

    if (snap)
        target += snapStep();

    target = juce::jlimit (0.0, length, target);
    set (P::cuePointParam, length > 0.0 ? static_cast<float> (target / length) : 0.0f);

    const bool loopInIsCue = get (P::loopInIsCuePointParam) >= 0.5f;
    auto current = getCurrentLoop();

    if (loopInIsCue && current.isDefined() && current.contains (target, 0.0))
    {
        setLoopActive (false, true);
        loop = Loop();
        current = loop;
    }

    if (! current.isDefined() || (loopInIsCue && ! current.contains (getPosition(), 0.0)))
    {
        if (target >= 0.0)
            setLoopIn (target);
    }
    else
        set (P::loopInIsCuePointParam, 0.0f);

    endStutter();

    if (store)
    {
        cueLoops.setCue (mainCueIndex, target);
        storeCueLoopsInTrack();
    }
}

void Player::applyMainCue (const tracks::CueLoops& cues)
{
    tracks::CueLoops::Entry entry;

    if (! cues.get (mainCueIndex, entry))
        return;

    const double length = getLength();
    const double position = entry.inMs < 0.0 || entry.inMs > length ? 0.0 : entry.inMs;
    setCuePoint (false, position, false);

    if (! isExternallyControlled())
        seek (position, false, false, false, false);
}

tracks::CueLoop Player::getLocator (int index)
{
    tracks::CueLoops::Entry entry;

    if (! loaded || ! cueLoops.get (firstLocatorIndex + index, entry))
        return tracks::CueLoop (-1.0, -1.0);

    return tracks::CueLoop (entry.inMs, entry.outMs);
}

juce::String Player::getLocatorName (int index) { return cueLoops.getName (firstLocatorIndex + index); }

void Player::storeLocator (int index)
{
    juce::ignoreUnused (index);
    storeCueLoopsInTrack();
}

void Player::setLocator (int index, bool snap, const tracks::CueLoop& value, bool takeActiveLoop, bool store)
{
    if (processor == nullptr || ! hasMedia() || index < 0 || index >= locatorCount)
        return;

    releaseHold();
    const double position = getPosition();
    double in = position, out = position;

    if (value.getIn() != -1.0 && value.getOut() != -1.0)
    {
        in = value.getIn();
        out = value.getOut();
    }

    if (takeActiveLoop)
    {
        const auto current = getCurrentLoop();
        bool heldElsewhere = false;

        for (int i = 0; i < locatorCount; ++i)
        {
            tracks::CueLoops::Entry entry;

            if (i != index && cueLoops.get (firstLocatorIndex + i, entry) && current.isDefined()
                && entry.inMs == current.getIn() && entry.outMs == current.getOut())
                heldElsewhere = true;
        }

        if (heldElsewhere || ! current.isDefined())
            in = out = position + (snap ? snapStep() : 0.0);
        else
        {
            in = current.getIn();
            out = current.getOut();

            if (in != out)
                savedLoopIndex = index;
        }
    }
    else if (snap)
        in = out = position + snapStep();

    const double length = getLength();
    in = juce::jlimit (0.0, length, in);
    out = juce::jlimit (0.0, length, out);

    if (cueLoops.set (firstLocatorIndex + index, in, out))
    {
        Arguments a;
        a.integers[0] = index;
        forward (Kind::cueLoopChanged, a);

        if (store)
            storeLocator (index);
    }

    endStutter();
}

void Player::setLocatorAndSeek (int index, const tracks::CueLoop& value)
{
    setLocator (index, snapMode != 8, value, false, true);

    const auto locator = getLocator (index);

    if (! isPlaying() && ! (isExternallyControlled() && getExternalControlMode() == 0) && ! locator.isLoop())
        seekLocator (index);
}

void Player::triggerLocator (int index)
{
    if (processor == nullptr || ! hasMedia())
        return;

    endStutter();
    const auto locator = getLocator (index);

    if (locator.getIn() < 0.0)
        return;

    if (! locator.isLoop())
        seek (locator.getIn(), quantizeMode != 8, false, true, false);
    else
    {
        set (P::loopInIsCuePointParam, 0.0f);
        Loop target;
        target.setIn (locator.getIn());
        target.setOut (locator.getOut());
        replaceLoop (target, false, index);
        engageLoopQuantized (quantizeMode != 8 ? quantizeMode : LoopCommand::notQuantized, false);
    }

    if (isExternallyControlled() && getExternalControlMode() == 3)
    {
        set (P::externalControlModeParam, 2.0f / 3.0f);
        movedToMode2ByTrigger = true;
    }
    else if (! isExternallyControlled())
    {
        endStutter();
        set (P::playbackStateParam, 0.0f);
    }
}

void Player::seekLocator (int index)
{
    if (processor == nullptr || ! hasMedia())
        return;

    const auto locator = getLocator (index);

    if (locator.getIn() < 0.0)
        return;

    if (! locator.isLoop())
        seek (locator.getIn(), quantizeMode != 8, false, false, false);
    else
    {
        Loop target;
        target.setIn (locator.getIn());
        target.setOut (locator.getOut());
        replaceLoop (target, true, index);
        engageLoopQuantized (quantizeMode != 8 ? quantizeMode : LoopCommand::notQuantized, false);
    }

    if (movedToMode2ByTrigger)
    {
        movedToMode2ByTrigger = false;
        set (P::externalControlModeParam, 1.0f);
    }
}

void Player::clearLocator (int index)
{
    if (savedLoopIndex == index)
        savedLoopIndex = -1;

    cueLoops.remove (firstLocatorIndex + index);
    Arguments a;
    a.integers[0] = index;
    forward (Kind::cueLoopChanged, a);
    storeLocator (index);
}

void Player::swapLocators (int first, int second)
{
    tracks::CueLoops::Entry a, b;
    const bool hasA = cueLoops.get (firstLocatorIndex + first, a);
    const bool hasB = cueLoops.get (firstLocatorIndex + second, b);

    const auto put = [this] (int index, bool present, const tracks::CueLoops::Entry& entry) {
        cueLoops.remove (firstLocatorIndex + index);

        if (present)
        {
            cueLoops.set (firstLocatorIndex + index, entry.inMs, entry.outMs);
            cueLoops.setName (firstLocatorIndex + index, entry.name);
        }

        Arguments args;
        args.integers[0] = index;
        forward (Kind::cueLoopChanged, args);
    };

    put (first, hasB, b);
    put (second, hasA, a);
    storeCueLoopsInTrack();
}

void Player::setLocatorName (int index, const juce::String& text)
{
    if (! loaded || ! cueLoops.has (firstLocatorIndex + index))
        return;

    if (cueLoops.setName (firstLocatorIndex + index, text))
    {
        Arguments a;
        a.integers[0] = index;
        forward (Kind::cueLoopChanged, a);
        storeLocator (index);
    }
}

void Player::applyTrackCueLoops (const tracks::CueLoops& cues)
{
    tracks::CueLoops::Entry entry;

    if (cues.get (activeLoopIndex, entry) && media != nullptr)
    {
        Loop stored;

        if (entry.inMs >= 0.0)
            stored.setIn (entry.inMs);

        if (entry.outMs >= 0.0 && entry.outMs > entry.inMs)
            stored.setOut (entry.outMs);

        replaceLoop (stored, true, -1);
    }

    applyMainCue (cues);

    // The deck's copy starts empty for the locators: each is taken from the track.
    for (int i = 0; i < locatorCount; ++i)
        cueLoops.remove (firstLocatorIndex + i);

    for (int i = 0; i < locatorCount; ++i)
        syncLocatorFromTrack (cues, i);
}

void Player::syncLocatorFromTrack (const tracks::CueLoops& cues, int index)
{
    const int at = firstLocatorIndex + index;
    tracks::CueLoops::Entry theirs, mine;
    const bool inTrack = cues.get (at, theirs);
    const bool inDeck = cueLoops.get (at, mine);

    if (inTrack == inDeck && (! inTrack || (theirs.inMs == mine.inMs && theirs.outMs == mine.outMs && theirs.name == mine.name)))
        return;

    Arguments a;
    a.integers[0] = index;

    if (inTrack)
    {
        const double length = getLength();
        const double in = juce::jlimit (0.0, length, theirs.inMs);
        const double out = theirs.outMs <= theirs.inMs ? in : juce::jlimit (0.0, length, theirs.outMs);

        if (cueLoops.set (at, in, out) || ! inDeck)
        {
            const auto current = getCurrentLoop();

            if (out > in && current.isDefined() && current.getIn() == in && current.getOut() == out)
                savedLoopIndex = index;

            forward (Kind::cueLoopChanged, a);
        }

        if (cueLoops.setName (at, theirs.name))
            forward (Kind::cueLoopChanged, a);

        return;
    }

    if (savedLoopIndex == index)
        savedLoopIndex = -1;

    cueLoops.remove (at);
    forward (Kind::cueLoopChanged, a);
    storeLocator (index);
}

void Player::setLoopInIsCuePoint (bool on) { set (P::loopInIsCuePointParam, on ? 1.0f : 0.0f); }
void Player::setPioneerRestrictions (bool on) { set (P::pioneerRestrictionsParam, on ? 1.0f : 0.0f); }

//==============================================================================
// Loop commands.

void Player::loopIn (bool snap)
{
    if (processor == nullptr || ! hasMedia())
        return;

    const double target = getPosition() + (snap ? snapStep() : 0.0);
    setLoopIn (target);
    const bool absoluteControl = isExternallyControlled() && getExternalControlMode() == 0;

    if (! isPlaying() && ! absoluteControl && getCurrentLoop().isInSet() && getCurrentLoop().getIn() == target)
        seek (target, false, false, false, false);

    if (get (P::loopInIsCuePointParam) >= 0.5f)
    {
        setCuePoint (false, target, true);
        set (P::loopInIsCuePointParam, 1.0f);

        if (! isPlaying() && ! absoluteControl)
            cueButton();
    }
    else
        set (P::loopInIsCuePointParam, 0.0f);
}

void Player::loopOut (bool snap, double beats)
{
    if (processor == nullptr || ! hasMedia() || ! getCurrentLoop().isInSet())
        return;

    const double in = getCurrentLoop().getIn();
    const bool reversed = isReversed();
    double target = getPosition() + (snap ? snapStep() : 0.0);
    double gap = 0.0;

    if (target == in)
    {
        double step = snapMode != 8 ? BeatClock::unitLengthAt (gridTempoAt (in), snapMode) : 0.0;

        if (step <= 0.0)
            step = Loop::minimumLength;

        target = in + (reversed ? -step : step);
    }

    if ((reversed && target > in) || (! reversed && target < in))
        gap = target - in;

    if (beats > 0.0)
    {
        const double bpmAtIn = gridTempoAt (in);
        const double beatMs = 60000.0 / (bpmAtIn > 0.0 ? bpmAtIn : 120.0);
        target = in + (reversed ? -1.0 : 1.0) * beats * beatMs;
    }

    target = clampToPlayable (target);

    if (closeAndEngageLoop (target, beats, gap) && ! isPlaying() && ! (isExternallyControlled() && getExternalControlMode() == 0))
        seek (getCurrentLoop().getIn(), false, false, true, false);
}

void Player::reloop (bool engage)
{
    if (! hasMedia() || ! getCurrentLoop().isDefined())
        return;

    if (engage)
        engageLoopQuantized (quantizeMode != 8 ? quantizeMode : LoopCommand::notQuantized, false);
    else
        setLoopActive (false, true);
}

void Player::loopHalve (bool fromEnd) { resizeLoop (fromEnd, 0.5); }

void Player::loopDouble (bool fromEnd) { resizeLoop (fromEnd, 2.0); }

void Player::resizeLoop (bool fromEnd, double factor)
{
    auto current = getCurrentLoop();

    if (! hasMedia() || ! current.isDefined())
        return;

    const double end = current.getStart() + current.getLength();
    const double length = current.getLength() * factor;
    Loop next = current;
    next.set (fromEnd ? end - length : current.getStart(), length);

    double leadIn = 0.0, leadOut = 0.0;
    getLeadInOut (leadIn, leadOut);

    if (next.getStart() < -leadIn || next.getStart() + next.getLength() > getLength() + leadOut)
        return;

    clampLoop (next);
    loop = next;
    auto request = makeRequest (current.isActive());
    request.loop = next;
    // A shorter loop can leave the play position outside it: the deck then jumps to its in point.
    if (factor < 1.0)
    {
        request.jump = current.isActive() && ! next.contains (getPosition(), 0.0);
        request.jumpPosition = next.getIn();
    }
    applyLoopRequest (request);
}

void Player::setDeckLoopActive (bool activate, bool apply)
{
    if (! hasMedia())
        return;

    const bool answer = setLoopActive (activate, apply);

    if (activate && apply && ! answer)
        forward (Kind::loopActivated);
    else if (! activate)
        forward (Kind::loopDeactivated);
}

void Player::sendActiveLoop()
{
    Arguments a;
    a.loop = getCurrentLoop();
    forward (Kind::activeLoopChanged, a);
}

double Player::getLoopAdjustPosition()
{
    const int mode = processor != nullptr ? processor->getLoopAdjustMode() : 0;
    const auto current = getCurrentLoop();

    if (mode == 1)
        return current.getIn();

    if (mode == 2)
        return current.getOut();

    return getPosition();
}

//==============================================================================
void CueListener::cuePointChanged (Player*, double positionMs, bool valid)
{
    if (std::abs (positionMs - positions[0]) > 2.2e-16)
        positions[0] = positionMs;

    cueMarkerChanged (positions[0], reversed, valid);
}

void CueListener::directionChanged (Player*, bool forward)
{
    if (reversed == ! forward)
        return;

    reversed = ! forward;
    cueMarkerChanged (positions[0], reversed, positions[0] >= 0.0);

    for (std::size_t i = 1; i < positions.size(); ++i)
        locatorMarkerChanged (positions[i], static_cast<int> (i) - 1, setBits[i], reversed, positions[i] >= 0.0);
}

void CueListener::cueLoopChanged (Player*, int locator, tracks::CueLoop cueLoop, bool exists)
{
    if (locator < 0)
        return;

    const auto needed = static_cast<std::size_t> (locator) + 2;

    if (positions.size() < needed)
    {
        positions.resize (needed, -1.0);
        setBits.resize (needed, false);
    }

    auto& position = positions[static_cast<std::size_t> (locator) + 1];

    if (std::abs (cueLoop.getIn() - position) > 2.2e-16)
        position = cueLoop.getIn();

    setBits[static_cast<std::size_t> (locator) + 1] = exists;
    locatorMarkerChanged (position, locator, exists, reversed, exists);
}

void PlayerListenerList::setPlayer (Player* player)
{
    if (player == current)
        return;

    if (current != nullptr)
        for (auto* l : members)
            current->removeListener (l);

    current = player;

    if (current != nullptr)
        for (auto* l : members)
            current->addListener (l);
}

} // namespace velqa
