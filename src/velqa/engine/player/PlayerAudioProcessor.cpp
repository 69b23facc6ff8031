#include "velqa/engine/player/PlayerAudioProcessor.h"

#include "velqa/core/audio/EngineRest.h"
#include "velqa/core/audio/MasterDeviceManager.h"
#include "velqa/engine/media/MediaSource.h"
#include "tracks/EmptyBeatGrid.h"

#include <cmath>
#include <tuple>
#include <utility>

namespace velqa
{

namespace
{
std::atomic<bool> automaticModeSwitching { false };
std::atomic<bool> scratchInMasterTempo { true };

// Half ranges r: the speed ratio runs from 1 - r to 1 + r.
constexpr std::array<double, PlayerAudioProcessor::pitchRangeCount> halfRanges { 0.04, 0.06, 0.08, 0.10, 0.16, 0.32, 1.00 };

// Pioneer CDJ players offer +-6, 10, 16 and 100 % and no hybrid mode.
constexpr std::array<bool, PlayerAudioProcessor::pitchRangeCount> restrictedRanges { false, true, false, true, true, false, true };
constexpr std::array<bool, PlayerAudioProcessor::pitchModeCount> restrictedModes { true, true, false };

double roundTo5Decimals (double x) noexcept
{
    return std::round (x * 100000.0) / 100000.0;
}

const double semitone = std::pow (2.0, 1.0 / 12.0);

// Stands in the pending media slot for "unload the track" (null there means nothing pending).
char unloadTag;
MediaSource* unloadMarker() noexcept
{
    return reinterpret_cast<MediaSource*> (&unloadTag);
}

// How far outside a loop a position may lie and still count as in it.
constexpr double loopTolerance = 0.00001;

// Searches from the current value towards the wanted one for an allowed value; past the top it
// restarts with the first allowed value, below 0 with the last.
template <std::size_t N>
int nextAllowed (const std::array<bool, N>& allowed, bool restricted, int current, int wanted) noexcept
{
    const int count = static_cast<int> (N);
    if (wanted == current || ! restricted || (wanted >= 0 && wanted < count && allowed[static_cast<std::size_t> (wanted)]))
        return wanted;

    const int step = wanted > current ? 1 : -1;
    for (int n = wanted; n >= 0 && n < count; n += step)
        if (allowed[static_cast<std::size_t> (n)])
            return n;

    if (step > 0)
    {
        for (int n = 0; n < count; ++n)
            if (allowed[static_cast<std::size_t> (n)])
                return n;
    }
    else
    {
        for (int n = count - 1; n >= 0; --n)
            if (allowed[static_cast<std::size_t> (n)])
                return n;
    }
    return wanted;
}
} // namespace

//==============================================================================
PlayerAudioProcessor::PlayerAudioProcessor (int deck)
    : BeatDeviceAudioProcessor ("player", 0, 2), deckIndex (deck)
{
    // The stretcher is made when media is handed over (setMedia), not for a deck at rest.
    warping.setDeferStretcher (true);
    // Declaration order is the index order of the Parameter enumeration.
    addParameter ("Pitch Mode", 0.5f);
    addParameter ("Pitch Range", 0.0f);
    addParameter ("Pitch Value", 0.5f);
    addParameter ("Vinyl Mode", 0.0f);
    addParameter ("Slip Mode", 1.0f);
    addParameter ("Slip Is Running", 0.0f);
    addParameter ("BPM", 0.0f);
    addParameter ("Cue State", 0.0f);
    addParameter ("Playback State", 0.5f);
    addParameter ("Bend State", 0.0f);
    addParameter ("Cue Point", 0.0f);
    addParameter ("Pitch State", 0.0f);
    addParameter ("Pitch Bend", 0.5f);
    addParameter ("Resultant Pitch", 0.5f);
    addParameter ("Reverse Mode", 0.0f);
    addParameter ("External Control Mode", choiceToValue (1, 4));
    addParameter ("Relative Mode Out Of Sync", 0.0f);
    addParameter ("Keylock", 0.0f);
    addParameter ("Lead In", 0.0f);
    addParameter ("Lead Out", 0.0f);
    addParameter ("Looping Mode", 0.0f);
    addParameter ("Externally Controlled", 0.0f);
    addParameter ("Key Value", 0.5f);
    addParameter ("Gain", gainDbToValue (0.0));
    addParameter ("Audio Playback Settings", 0.0f);
    addParameter ("Relative Mode With Pos Tracking", 0.0f);
    addParameter ("Loop Changed", 0.0f);
    addParameter ("Wait Quantize", 0.0f);
    addParameter ("Loop Adjust Mode", 0.0f);
    addParameter ("Pioneer Restrictions", 0.0f);
    addParameter ("Loop In Is Cue Point", 0.0f);
    addParameter ("Loop Adjusting", 0.0f);
    addParameter ("Key Exact", 0.0f);
    jassert (getNumParameters() == parameterCount);

    // The deck starts with an empty grid, held like any other until it is replaced.
    currentGrid = new tracks::EmptyBeatGrid();
    currentGrid->acquire();
    gridTrasher.add (currentGrid);
    warping.setWarpMode (getEffectivePitchMode());

    // The manager is absent while it is being built and after shutdown.
    if (auto* manager = MasterDeviceManager::getInstance())
        manager->addDevice (this);
}

PlayerAudioProcessor::~PlayerAudioProcessor()
{
    if (auto* manager = MasterDeviceManager::getInstance())
        manager->removeDevice (this);

    warping.setCursor (nullptr);
    warping.setSource (nullptr, false);
    cursor.setSource (nullptr);
    delete currentMedia;
    if (auto* pending = pendingMedia.exchange (nullptr); pending != nullptr && pending != unloadMarker())
        delete pending;
    collectRetiredMedia();

    // The trasher, going next, deletes every grid nobody uses any more.
    currentGrid->release();
    if (auto* pending = pendingGrid.exchange (nullptr))
        pending->release();
}

//==============================================================================
int PlayerAudioProcessor::choiceOf (int index, int count) noexcept ZINDO_REALTIME
{
    return valueToChoice (getParameter (index), count);
}

void PlayerAudioProcessor::setAndNotify (int index, float value) ZINDO_REALTIME
{
    VelqaAudioProcessor::setParameter (index, value);
    sendParamChangeMessageToListeners (index, value);
}

void PlayerAudioProcessor::storeAndNotifyUnlessUnchanged (int index, float value) ZINDO_REALTIME
{
    // The fader is a number of its own and the resultant pitch is computed, never commanded.
    if (index == pitchValueParam || index == resultantPitchParam || getParameter (index) == value)
        return;
    setAndNotify (index, value);
}

void PlayerAudioProcessor::setParameter (int index, float value) ZINDO_REALTIME
{
    switch (index)
    {
        case bpmParam:
            // The tempo is read through the beat clock; this only asks listeners to re-read it.
            signalChange (bpmParam);
            return;

        case pitchRangeParam:
            VelqaAudioProcessor::setParameter (index, value);
            applyPitchRange();
            return;

        case cueStateParam:
        {
            const int wanted = valueToChoice (value, 3);
            const int old = choiceOf (cueStateParam, 3);
            if (wanted == 0)
            {
                if (old != 0 || isPlaying() || isHeld() || jogScratching.load())
                    raise (requestCueRelease);
            }
            else if (wanted == 1)
            {
                if (old != 1)
                {
                    setAndNotify (cueStateParam, choiceToValue (1, 3));
                    raise (requestCuePress);
                }
            }
            else if (wanted == 2)
            {
                raise (requestCueArm);
            }
            return;
        }

        case pitchModeParam:
            VelqaAudioProcessor::setParameter (index, value);
            sendParamChangeMessageToListeners (index, getParameter (index));
            return;

        case bendStateParam:
        {
            const int state = valueToChoice (value, 3);
            if (state == 0)
            {
                endBend();
                return;
            }
            if (state == 1)
                bend (bendStep);
            else if (state == 2)
                bend (-bendStep);
            if (getExternalControlMode() == 0)
                recordAutomaticSwitch();
            return;
        }

        case pitchBendParam:
        {
            const double amount = static_cast<double> (value) * 2.0 - 1.0;
            if (amount == 0.0)
            {
                endBend();
                return;
            }
            bend (amount);
            if (getExternalControlMode() == 0)
                recordAutomaticSwitch();
            return;
        }

        case cuePointParam:
            if (getParameter (index) != value)
            {
                VelqaAudioProcessor::setParameter (index, value);
                raise (requestCuePoint);
            }
            return;

        case playbackStateParam:
        {
            const int wanted = valueToChoice (value, 3);
            const int old = choiceOf (playbackStateParam, 3);
            if (wanted == 0)
            {
                // A cue press waiting for the next block will pause the deck there: a play
                // asked after it (cue-play on a playing deck) must still start it.
                const bool pressWaits = (commandRequests.load() & requestCuePress) != 0;
                if (old != 0 || pressWaits)
                    raise (requestStart | (startImmediately.load() ? requestStartImmediately : 0u));
                startImmediately.store (false);
            }
            else if (wanted == 1)
            {
                if (old == 0 || old == 2)
                    raise (requestPause | requestCueArm | (stopImmediately.load() ? requestPauseImmediately : 0u));
                else if (old == 1)
                    pendingActionControl.store (PendingActionControl::performJumpOnly);
                stopImmediately.store (false);
            }
            return;
        }

        case loopAdjustModeParam:
            setLoopAdjustMode (valueToChoice (value, 3));
            return;

        case pitchStateParam:
        {
            const int state = valueToChoice (value, 8);
            if (state == 0)
            {
                if (getParameter (index) != value)
                    setAndNotify (index, value);
            }
            else if (state <= 6)
            {
                nudge (state);
                if (getExternalControlMode() == 0)
                    recordAutomaticSwitch();
            }
            else if (state == 7)
            {
                resetPitch();
            }
            return;
        }

        case leadInParam:
        case leadOutParam:
            VelqaAudioProcessor::setParameter (index, value);
            raise (requestLeadTimes);
            sendParamChangeMessageToListeners (index, value);
            return;

        case reverseModeParam:
        {
            const bool switchesOn = value >= 0.5f && getParameter (index) < 0.5f;
            const bool absolute = getExternalControlMode() == 0;
            if (switchesOn && absolute && isExternallyControlled() && ! isAutomaticSwitchAllowed())
                return;
            setAndNotify (index, value);
            if (switchesOn && absolute)
                recordAutomaticSwitch();
            storeAndNotifyUnlessUnchanged (index, value);
            return;
        }

        case slipModeParam:
            setAndNotify (index, value);
            if (value < 0.5f)
                raise (requestAbandonSlip);
            storeAndNotifyUnlessUnchanged (index, value);
            return;

        case externalControlModeParam:
            requestExternalMode (value);
            return;

        case pioneerRestrictionsParam:
            if (getParameter (index) != value)
            {
                VelqaAudioProcessor::setParameter (index, value);
                applyPitchRange();
                sendParamChangeMessageToListeners (resultantPitchParam, getParameter (resultantPitchParam));
                sendParamChangeMessageToListeners (pitchRangeParam, getParameter (pitchRangeParam));
                sendParamChangeMessageToListeners (pitchModeParam, getParameter (pitchModeParam));
            }
            storeAndNotifyUnlessUnchanged (index, value);
            return;

        default:
            storeAndNotifyUnlessUnchanged (index, value);
            return;
    }
}

void PlayerAudioProcessor::restoreParameters (const std::vector<std::pair<juce::String, float>>& namesAndValues)
{
    // Every parameter is a normalised value: a stored value outside 0 to 1 is taken at the
    // nearest end, and one that is no number leaves the parameter as it is.
    for (const auto& [name, value] : namesAndValues)
    {
        const int index = getParameterIndex (name);
        if (index >= 0 && std::isfinite (value))
            setParameter (index, juce::jlimit (0.0f, 1.0f, value));
    }
}

std::uint32_t PlayerAudioProcessor::takeCommandRequests() noexcept ZINDO_REALTIME
{
    return commandRequests.exchange (0);
}

PlayerAudioProcessor::PendingActionControl PlayerAudioProcessor::takePendingActionControl() noexcept ZINDO_REALTIME
{
    return pendingActionControl.exchange (PendingActionControl::none);
}

//==============================================================================
bool PlayerAudioProcessor::isAutomaticSwitchAllowed() const noexcept ZINDO_REALTIME
{
    return isAutomaticModeSwitching() && ! automaticSwitchSuppressed.load();
}

void PlayerAudioProcessor::recordAutomaticSwitch() noexcept ZINDO_REALTIME
{
    if (isAutomaticSwitchAllowed())
        relativeSwitchRecorded.store (true);
}

int PlayerAudioProcessor::getPitchRangeIndex() const noexcept
{
    auto* self = const_cast<PlayerAudioProcessor*> (this);
    return juce::jlimit (0, pitchRangeCount - 1, self->choiceOf (pitchRangeParam, pitchRangeCount));
}


void PlayerAudioProcessor::applyPitchRange() noexcept ZINDO_REALTIME
{
    int index = getPitchRangeIndex();
    if (isOn (pioneerRestrictionsParam) && ! isPitchRangeAllowed (index))
    {
        // Up to the next allowed range, the first one past the top.
        int allowed = index;
        for (int n = index + 1; n <= index + pitchRangeCount; ++n)
            if (restrictedRanges[static_cast<std::size_t> (n % pitchRangeCount)])
            {
                allowed = n % pitchRangeCount;
                break;
            }
        index = allowed;
        VelqaAudioProcessor::setParameter (pitchRangeParam, choiceToValue (index, pitchRangeCount));
    }

    const double newHalfRange = halfRanges[static_cast<std::size_t> (index)];
    const double oldHalfRange = halfRange.exchange (newHalfRange);
    if (oldHalfRange == newHalfRange)
        return;

    sendParamChangeMessageToListeners (pitchRangeParam, getParameter (pitchRangeParam));
    // The fader keeps the speed it gave: the same distance from the centre in ratio.
    pitchValue.store (0.5 + (pitchValue.load() - 0.5) * oldHalfRange / newHalfRange);
}

std::pair<double, double> PlayerAudioProcessor::pitchLimitsForRange (int rangeIndex) noexcept
{
    const double r = halfRanges[static_cast<std::size_t> (juce::jlimit (0, pitchRangeCount - 1, rangeIndex))];
    return { 1.0 - r, 1.0 + r };
}

std::pair<double, double> PlayerAudioProcessor::getPitchLimits() const noexcept
{
    const double r = halfRange.load();
    return { 1.0 - r, 1.0 + r };
}

bool PlayerAudioProcessor::isPitchRangeAllowed (int rangeIndex) const noexcept
{
    if (rangeIndex < 0 || rangeIndex >= pitchRangeCount)
        return false;
    auto* self = const_cast<PlayerAudioProcessor*> (this);
    return ! self->isOn (pioneerRestrictionsParam) || restrictedRanges[static_cast<std::size_t> (rangeIndex)];
}

bool PlayerAudioProcessor::isPitchModeAllowed (int mode) const noexcept
{
    if (mode < 0 || mode >= pitchModeCount)
        return false;
    auto* self = const_cast<PlayerAudioProcessor*> (this);
    return ! self->isOn (pioneerRestrictionsParam) || restrictedModes[static_cast<std::size_t> (mode)];
}

int PlayerAudioProcessor::findRangeForRatio (double ratio) const noexcept
{
    for (int index = 0; index < pitchRangeCount; ++index)
    {
        if (! isPitchRangeAllowed (index))
            continue;
        const auto [low, high] = pitchLimitsForRange (index);
        if (ratio >= low && ratio <= high)
            return index;
    }
    return -1;
}

bool PlayerAudioProcessor::isRatioInRange (int rangeIndex) const noexcept
{
    if (! isPitchRangeAllowed (rangeIndex))
        return false;
    const auto [low, high] = pitchLimitsForRange (rangeIndex);
    const double ratio = getUnbentRatio();
    return ratio >= low && ratio <= high;
}

int PlayerAudioProcessor::nextAllowedPitchRange (int wanted) const noexcept
{
    auto* self = const_cast<PlayerAudioProcessor*> (this);
    return nextAllowed (restrictedRanges, self->isOn (pioneerRestrictionsParam), getPitchRangeIndex(), wanted);
}

int PlayerAudioProcessor::nextAllowedPitchMode (int wanted) const noexcept
{
    auto* self = const_cast<PlayerAudioProcessor*> (this);
    const int current = self->choiceOf (pitchModeParam, pitchModeCount);
    return nextAllowed (restrictedModes, self->isOn (pioneerRestrictionsParam), current, wanted);
}

int PlayerAudioProcessor::getEffectivePitchMode() const noexcept
{
    auto* self = const_cast<PlayerAudioProcessor*> (this);
    int mode = juce::jlimit (0, pitchModeCount - 1, self->choiceOf (pitchModeParam, pitchModeCount));
    if (self->isOn (pioneerRestrictionsParam))
        while (! restrictedModes[static_cast<std::size_t> (mode)])
            mode = (mode + 1) % pitchModeCount;
    return mode;
}

int PlayerAudioProcessor::requestPitchMode (int mode) const noexcept ZINDO_REALTIME
{
    auto* self = const_cast<PlayerAudioProcessor*> (this);
    int answer = juce::jlimit (0, pitchModeCount - 1, mode);
    if (self->isOn (pioneerRestrictionsParam))
        while (! restrictedModes[static_cast<std::size_t> (answer)])
            answer = (answer + 1) % pitchModeCount;
    return answer;
}

double PlayerAudioProcessor::getUnbentRatio() const noexcept
{
    const auto [low, high] = getPitchLimits();
    return low + (1.0 - pitchValue.load()) * (high - low);
}

void PlayerAudioProcessor::setPitchValue (double value) noexcept ZINDO_REALTIME
{
    if (value != pitchValue.load() && getExternalControlMode() == 0)
        recordAutomaticSwitch();
    pitchValue.store (value);
    int idle = 0;
    tempoChanged.compare_exchange_strong (idle, 1);
}

bool PlayerAudioProcessor::takeTempoChanged() noexcept ZINDO_REALTIME
{
    int raised = 1;
    return tempoChanged.compare_exchange_strong (raised, 0);
}

void PlayerAudioProcessor::endBend() noexcept ZINDO_REALTIME
{
    VelqaAudioProcessor::setParameter (bendStateParam, 0.0f);
    VelqaAudioProcessor::setParameter (pitchBendParam, 0.5f);
    sendParamChangeMessageToListeners (bendStateParam, 0.0f);
    sendParamChangeMessageToListeners (pitchBendParam, 0.5f);
}

void PlayerAudioProcessor::bend (double amount) noexcept ZINDO_REALTIME
{
    const bool faster = amount > 0.0;
    const double size = std::abs (amount);
    setAndNotify (bendStateParam, choiceToValue (faster ? 1 : 2, 3));
    setAndNotify (pitchBendParam, static_cast<float> (faster ? (size + 1.0) / 2.0 : (1.0 - size) / 2.0));
}

void PlayerAudioProcessor::nudge (int state) noexcept ZINDO_REALTIME
{
    const float stored = choiceToValue (state, 8);
    if (getParameter (pitchStateParam) != stored)
        setAndNotify (pitchStateParam, stored);

    const double step = state <= 2 ? 0.0001 : (state <= 4 ? 0.00001 : 0.01);
    const auto [low, high] = getPitchLimits();
    double ratio = getUnbentRatio();
    if (state % 2 == 1)
        ratio = std::min (ratio + step, high);
    else
        ratio = juce::jlimit (low, high, std::max (ratio - step, 0.0));
    setPitchValue (1.0 - (ratio - low) / (high - low));
}

void PlayerAudioProcessor::resetPitch() noexcept ZINDO_REALTIME
{
    setAndNotify (pitchStateParam, 1.0f);
    setPitchValue (0.5);
    setAndNotify (pitchStateParam, 0.0f);
    resultantPitch.store (0.5);
    signalChange (resultantPitchParam);
}

void PlayerAudioProcessor::setKeyShift (int semitones) noexcept
{
    const double ratio = semitones == 0 ? 1.0 : (semitones > 0 ? std::pow (semitone, semitones) : 1.0 / std::pow (semitone, -semitones));
    if (keyRatio.exchange (ratio) != ratio)
        keyChanged.store (true);
}

int PlayerAudioProcessor::getKeyShift (bool& exact) const noexcept
{
    const double ratio = keyRatio.load();
    if (ratio == 1.0 || ! (ratio > 0.0))
    {
        exact = ratio == 1.0;
        return 0;
    }
    const double semitones = std::log (ratio > 1.0 ? ratio : 1.0 / ratio) / std::log (semitone);
    const int n = static_cast<int> (std::round (semitones));
    exact = n * 100 == static_cast<int> (std::round (100.0 * semitones));
    return ratio > 1.0 ? n : -n;
}

double PlayerAudioProcessor::getAbsoluteSpeed() const noexcept
{
    return roundTo5Decimals (std::abs (speedRatio.load()));
}

double PlayerAudioProcessor::getAbsoluteUnbentSpeed() const noexcept
{
    return roundTo5Decimals (std::abs (unbentSpeedRatio.load()));
}

//==============================================================================
float PlayerAudioProcessor::gainDbToValue (double db) noexcept
{
    return static_cast<float> ((db + 12.0) / 100.0);
}

void PlayerAudioProcessor::setGainDb (double db) ZINDO_REALTIME
{
    const float value = gainDbToValue (juce::jlimit (-12.0, 12.0, db));
    if (getParameter (gainParam) != value)
        setAndNotify (gainParam, value);
}

double PlayerAudioProcessor::getGainDb() noexcept
{
    // In float, as stored: 0.12f then reads back as exactly 0 dB.
    return static_cast<double> (getParameter (gainParam) * 100.0f - 12.0f);
}

//==============================================================================
double PlayerAudioProcessor::getPosition() const noexcept ZINDO_REALTIME
{
    if (isMediaPending())
        return 0.0;
    if (stuttering.load (std::memory_order_relaxed))
        return stutterPositionMs.load (std::memory_order_relaxed);
    return positionMs.load (std::memory_order_relaxed);
}

double PlayerAudioProcessor::getLeadInMs() noexcept
{
    return static_cast<double> (getParameter (leadInParam)) * 60000.0;
}

double PlayerAudioProcessor::getLeadOutMs() noexcept
{
    return static_cast<double> (getParameter (leadOutParam)) * 60000.0;
}

double PlayerAudioProcessor::getPositionWithLeadIn() noexcept ZINDO_REALTIME
{
    return getLeadInMs() + getPosition();
}

double PlayerAudioProcessor::getRelativePosition (bool withLeadTimes) noexcept ZINDO_REALTIME
{
    const double length = trackLengthMs.load (std::memory_order_relaxed);
    if (length == 0.0)
        return 0.0;
    if (! withLeadTimes)
        return getPosition() / length;
    const double leadIn = getLeadInMs();
    return (getPosition() + leadIn) / (leadIn + length + getLeadOutMs());
}

void PlayerAudioProcessor::seekTo (double newPositionMs, int, bool) ZINDO_REALTIME
{
    discardQueuedMoves();
    positionMs.store (newPositionMs, std::memory_order_relaxed);
    requestedSeekMs.store (newPositionMs, std::memory_order_relaxed);
    seekRequested.store (true, std::memory_order_release);
}

void PlayerAudioProcessor::seek (double targetMs, bool noAutomaticSwitch, bool defer, bool jumpSlip) noexcept
{
    if (! hasTrack() && ! isMediaPending())
        return;
    seekRequests.write ({ targetMs, defer, jumpSlip });
    if (! noAutomaticSwitch && getExternalControlMode() == 0)
        recordAutomaticSwitch();
    discardQueuedMoves();
}

void PlayerAudioProcessor::discardQueuedMoves() noexcept ZINDO_REALTIME
{
    MoveQueue* queue = nullptr;
    while ((queue = writeQueue.exchange (nullptr, std::memory_order_acquire)) == nullptr)
        while (writeQueue.load (std::memory_order_relaxed) == nullptr) {}
    queue->count = 0;
    writeQueue.store (queue, std::memory_order_release);
}

//==============================================================================
void PlayerAudioProcessor::pushMove (double ms, bool inLoop, bool wrap) noexcept ZINDO_REALTIME
{
    // Taking the write queue out of its slot makes it ours: the audio thread will not swap it
    // away while we append, and a second writer waits until it is back.
    // The wait is a spin, not a yield: a writer on the audio thread must not make a system call,
    // and the other writer holds the queue for a few instructions only.
    MoveQueue* queue = nullptr;
    while ((queue = writeQueue.exchange (nullptr, std::memory_order_acquire)) == nullptr)
        while (writeQueue.load (std::memory_order_relaxed) == nullptr) {}

    auto sameKind = [&] (int i) { return queue->moves[static_cast<std::size_t> (i)].inLoop == inLoop && queue->moves[static_cast<std::size_t> (i)].wrap == wrap; };
    if (queue->count > 0 && sameKind (queue->count - 1))
    {
        queue->moves[static_cast<std::size_t> (queue->count - 1)].ms += ms;
    }
    else if (queue->count < maxQueuedMoves)
    {
        queue->moves[static_cast<std::size_t> (queue->count++)] = { ms, inLoop, wrap };
    }
    else
    {
        // A full queue holds every kind of move: the distance joins the last one of its kind
        // rather than being lost.
        for (int i = queue->count - 1; i >= 0; --i)
            if (sameKind (i))
            {
                queue->moves[static_cast<std::size_t> (i)].ms += ms;
                break;
            }
    }
    const bool queued = queue->count > 0;
    writeQueue.store (queue, std::memory_order_release);

    if (queued && getExternalControlMode() == 0)
        recordAutomaticSwitch();
}

int PlayerAudioProcessor::takeMoves (const Move*& moves) noexcept ZINDO_REALTIME
{
    // The read queue was used up by the previous block: empty it before handing it back.
    readQueue->count = 0;
    MoveQueue* written = writeQueue.load (std::memory_order_acquire);
    if (written == nullptr || ! writeQueue.compare_exchange_strong (written, readQueue, std::memory_order_acq_rel))
    {
        moves = readQueue->moves.data();
        return 0;
    }
    readQueue = written;
    moves = readQueue->moves.data();
    return readQueue->count;
}

//==============================================================================
bool PlayerAudioProcessor::isPlaying() noexcept ZINDO_REALTIME
{
    const int state = choiceOf (playbackStateParam, 3);
    return state == 0 || state == 2;
}

bool PlayerAudioProcessor::isReversed() noexcept ZINDO_REALTIME
{
    return isOn (reverseModeParam);
}

bool PlayerAudioProcessor::isExternallyControlled() noexcept ZINDO_REALTIME
{
    return isOn (externallyControlledParam);
}

int PlayerAudioProcessor::getExternalControlMode() noexcept ZINDO_REALTIME
{
    return choiceOf (externalControlModeParam, 4);
}

int PlayerAudioProcessor::getLoopAdjustMode() noexcept ZINDO_REALTIME
{
    return choiceOf (loopAdjustModeParam, 3);
}

bool PlayerAudioProcessor::isActive() const ZINDO_REALTIME
{
    return const_cast<PlayerAudioProcessor*> (this)->isPlaying();
}

//==============================================================================
void PlayerAudioProcessor::copyStateFrom (PlayerAudioProcessor& other) ZINDO_REALTIME
{
    const bool mine = isExternallyControlled();
    const bool theirs = other.isExternallyControlled();
    int state = other.choiceOf (playbackStateParam, 3);

    auto copyPitch = [&] {
        setParameter (pitchRangeParam, other.getParameter (pitchRangeParam));
        pitchValue.store (other.getPitchValue());
        if (getParameter (reverseModeParam) != other.getParameter (reverseModeParam))
            setAndNotify (reverseModeParam, other.getParameter (reverseModeParam));
    };

    if (theirs && ! mine)
    {
        // The other deck follows a record: this one takes over the speed it plays at.
        const double speed = other.getAbsoluteSpeed();
        const int otherMode = other.getExternalControlMode();
        state = otherMode == 3 || speed == 0.0 ? 1 : 0;
        setParameter (pitchRangeParam, other.getParameter (pitchRangeParam));
        if (speed == 0.0 || otherMode == 2 || otherMode == 3)
        {
            copyPitch();
        }
        else
        {
            auto [low, high] = getPitchLimits();
            if (speed < low || speed > high)
                if (const int range = findRangeForRatio (speed); range >= 0)
                {
                    setParameter (pitchRangeParam, choiceToValue (range, pitchRangeCount));
                    std::tie (low, high) = getPitchLimits();
                }
            const double ratio = juce::jlimit (low, high, speed);
            pitchValue.store (1.0 - (ratio - low) / (high - low));
            const float reverse = other.getSpeedRatio() < 0.0 ? 1.0f : 0.0f;
            if (getParameter (reverseModeParam) != reverse)
                setAndNotify (reverseModeParam, reverse);
        }
    }
    else
    {
        if (mine && ! theirs)
        {
            const int myMode = getExternalControlMode();
            if (myMode == 2 || myMode == 3)
                setAndNotify (externalControlModeParam, choiceToValue (state == 1 ? 3 : 2, 4));
        }
        else if (getParameter (externalControlModeParam) != other.getParameter (externalControlModeParam))
        {
            setAndNotify (externalControlModeParam, other.getParameter (externalControlModeParam));
        }
        copyPitch();
    }
    int idle = 0;
    tempoChanged.compare_exchange_strong (idle, 1);

    if (const double ratio = other.getKeyRatio(); keyRatio.exchange (ratio) != ratio)
        keyChanged.store (true);

    const bool absoluteLocked = mine && getExternalControlMode() == 0 && ! isAutomaticSwitchAllowed();
    if (! absoluteLocked && currentMedia != nullptr)
        seekInBlock (other.getPosition(), false);

    for (int index : { pitchModeParam, vinylModeParam })
        if (getParameter (index) != other.getParameter (index))
            setAndNotify (index, other.getParameter (index));

    if (state == 1)
        pause (true, false, false);
    else
        play (true);
}

void PlayerAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    deckSampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    deckBlockSize = blockSize > 0 ? blockSize : 128;
    setRateAndBufferSizeDetails (deckSampleRate, deckBlockSize);

    // No audio runs now: the sources the deck holds follow the new rate.
    if (currentMedia != nullptr)
        currentMedia->prepareToPlay (deckBlockSize, deckSampleRate);
    if (auto* pending = pendingMedia.load(); pending != nullptr && pending != unloadMarker())
        pending->prepareToPlay (deckBlockSize, deckSampleRate);
    transport.prepareToPlay (deckBlockSize, deckSampleRate);
    speedSmoother.configure (deckSampleRate, deckBlockSize);
    countdown.setSampleRate (deckSampleRate);
    signalChange (audioPlaybackSettingsParam);
}

void PlayerAudioProcessor::releaseResources()
{
    transport.releaseResources();
}

//==============================================================================
void PlayerAudioProcessor::setMedia (std::unique_ptr<MediaSource> media)
{
    // The audio thread takes it over at its next block: the engine must not rest through it.
    EngineRest::noteControlChange();
    collectRetiredMedia();
    MediaSource* next = media.release();
    if (next != nullptr)
    {
        next->prepareToPlay (deckBlockSize, deckSampleRate);
        // Ready before the audio thread takes the media: a key-locked deck stretches from its
        // first block.
        warping.makeStretcher();
        trackLengthMs.store (next->getLengthMs());
    }
    else
    {
        trackLengthMs.store (0.0);
    }

    // Whoever takes a source out of the slot owns it: a source still here was never played.
    MediaSource* replaced = pendingMedia.exchange (next != nullptr ? next : unloadMarker(), std::memory_order_acq_rel);
    mediaHandedOver.fetch_add (1, std::memory_order_acq_rel);
    if (replaced != nullptr && replaced != unloadMarker())
        delete replaced;
}

void PlayerAudioProcessor::clearPendingMedia()
{
    MediaSource* replaced = pendingMedia.exchange (nullptr, std::memory_order_acq_rel);
    mediaTaken.store (mediaHandedOver.load (std::memory_order_acquire), std::memory_order_release);
    if (replaced != nullptr && replaced != unloadMarker())
        delete replaced;
    trackLengthMs.store (0.0);
}

void PlayerAudioProcessor::collectRetiredMedia()
{
    for (auto& slot : retiredMedia)
        delete slot.exchange (nullptr, std::memory_order_acq_rel);
}

void PlayerAudioProcessor::retire (MediaSource* media) noexcept ZINDO_REALTIME
{
    for (auto& slot : retiredMedia)
    {
        MediaSource* empty = nullptr;
        if (slot.compare_exchange_strong (empty, media, std::memory_order_acq_rel))
            return;
    }
    // Every slot is taken (the message thread has not collected for many loads): the source is
    // left alone rather than freed on the audio thread.
}

void PlayerAudioProcessor::takeOverPendingMedia() noexcept ZINDO_REALTIME
{
    const auto handed = mediaHandedOver.load (std::memory_order_acquire);
    MediaSource* next = pendingMedia.exchange (nullptr, std::memory_order_acq_rel);
    if (next != nullptr)
    {
        MediaSource* media = next == unloadMarker() ? nullptr : next;
        if (media != currentMedia)
        {
            MediaSource* old = currentMedia;
            currentMedia = media;
            cursor.setSource (media);
            warping.setSource (media, false);
            warping.setForceReseek();
            transport.setNextReadPosition (0);
            positionMs.store (0.0, std::memory_order_relaxed);
            trackLoaded.store (media != nullptr, std::memory_order_relaxed);
            deferredSeek = false;
            countdown.cancel();
            actionQueue.clear();
            applyLeadTimes();
            if (old != nullptr)
                retire (old);
        }
    }
    mediaTaken.store (handed, std::memory_order_release);
}

void PlayerAudioProcessor::setBeatGrid (std::unique_ptr<tracks::BeatGridBase> grid)
{
    // The audio thread takes it over at its next block: the engine must not rest through it.
    EngineRest::noteControlChange();
    if (grid == nullptr)
        return;
    auto* raw = grid.release();
    raw->acquire(); // the deck's use, until it replaces the grid
    gridTrasher.add (raw);
    if (auto* replaced = pendingGrid.exchange (raw, std::memory_order_acq_rel))
        replaced->release();
}

void PlayerAudioProcessor::takeOverPendingBeatGrid() ZINDO_REALTIME
{
    auto* next = pendingGrid.exchange (nullptr, std::memory_order_acq_rel);
    if (next == nullptr)
        return;
    if (next == currentGrid)
    {
        next->release();
        return;
    }
    auto* old = currentGrid;
    currentGrid = next;
    // The trasher deletes it on the message thread once nobody uses it.
    old->release();
}

void PlayerAudioProcessor::idle() ZINDO_REALTIME
{
    takeOverPendingMedia();
    takeOverPendingBeatGrid();
}

void PlayerAudioProcessor::seekQuantized (double timeMs, int beatKind, BeatClock* reference) noexcept
{
    pendingActionControl.store (PendingActionControl::none);
    quantizedSeekRequests.write ({ timeMs, beatKind, reference });
}

void PlayerAudioProcessor::jumpTo (double position, int beatKind, bool slip) noexcept
{
    if (isExternallyControlled() && getExternalControlMode() == 0 && ! isAutomaticSwitchAllowed())
        return;
    jumpRequests.write ({ position, beatKind, slip });
}

void PlayerAudioProcessor::setReverseQuantized (bool on, int beatKind) noexcept
{
    if (isExternallyControlled() && getExternalControlMode() == 0 && ! isAutomaticSwitchAllowed())
        return;
    reverseRequests.write ({ on, beatKind });
}

double PlayerAudioProcessor::currentSpeedForOffsets() const noexcept ZINDO_REALTIME
{
    const double speed = std::abs (speedRatio.load (std::memory_order_relaxed));
    return speed > 0.0 ? speed : 1.0;
}

void PlayerAudioProcessor::takePositionRequests() noexcept ZINDO_REALTIME
{
    if (seekRequests.update() && currentMedia != nullptr)
    {
        const auto& r = seekRequests.read();
        takeSeekSlip (r.jumpSlip);
        seekInBlock (r.targetMs, r.defer);
    }

    const bool grid = currentGrid != nullptr && ! currentGrid->isEmpty();
    const double position = transport.getPositionMs();

    if (quantizedSeekRequests.update())
    {
        const auto r = quantizedSeekRequests.read();
        BeatClock* clock = r.reference != nullptr ? r.reference : getBeatClock();
        if (currentMedia != nullptr && r.beatKind != QuantizedActionQueue::idle && clock != nullptr && clock->isRunning())
        {
            // Off the grid by as much as the time lies off its nearest beat.
            const double beat = grid ? currentGrid->getNearestBeat (r.timeMs, static_cast<std::uint8_t> (r.beatKind), 0.0) : r.timeMs;
            // Another deck's clock (the master's, which the session renders first) has played
            // this block already: from this block's start its boundaries lie that much later.
            const double ahead = r.reference != nullptr && r.reference != getBeatClock() ? blockLengthMs : 0.0;
            actionClock = r.reference;
            if (actionQueue.requestJumpAndStart (r.beatKind, r.timeMs, (beat - r.timeMs) / currentSpeedForOffsets() - ahead, clock))
                countdown.cancel();
        }
        else if (currentMedia != nullptr)
        {
            seekInBlock (r.timeMs, false);
            play (true);
        }
    }

    if (jumpRequests.update() && currentMedia != nullptr)
    {
        const auto r = jumpRequests.read();
        const bool tempo = grid && currentGrid->getBpm (position) > 0.0;
        if (r.beatKind != QuantizedActionQueue::idle && isPlaying() && speedRatio.load (std::memory_order_relaxed) > 0.0 && tempo)
        {
            const double beat = currentGrid->getNearestBeat (r.positionMs, static_cast<std::uint8_t> (r.beatKind), 0.0);
            actionClock = nullptr;
            if (actionQueue.requestJump (r.beatKind, r.positionMs, (beat - r.positionMs) / currentSpeedForOffsets(), getBeatClock()))
                countdown.cancel();
            pendingJumpSlip = r.slip && isPlaying() && ! slipExitThisBlock;
        }
        else
        {
            if (r.slip)
                slipLoopReentry = false;
            takeSeekSlip (r.slip);
            seekInBlock (r.positionMs, false);
        }
    }

    if (reverseRequests.update() && currentMedia != nullptr)
    {
        const auto r = reverseRequests.read();
        if (r.beatKind != QuantizedActionQueue::idle && isPlaying())
        {
            const bool waiting = actionQueue.isPendingReverse();
            const bool current = waiting ? actionQueue.getPending() == QuantizedActionQueue::Kind::reverseOn : isReversed();
            if (r.on != current)
            {
                if (waiting)
                {
                    // Asked back before the beat: the reverse never happens.
                    countdown.cancel();
                    actionQueue.clear();
                }
                else if (grid && currentGrid->getBpm (position) > 0.0)
                {
                    actionClock = nullptr;
                    const bool changed = r.on ? actionQueue.requestReverseOn (r.beatKind, position, 0.0, getBeatClock())
                                              : actionQueue.requestReverseOff (r.beatKind, position, 0.0, getBeatClock());
                    if (changed)
                        countdown.cancel();
                }
                else
                {
                    setReverse (r.on);
                }
            }
        }
        else if (r.on != isReversed())
        {
            setReverse (r.on);
        }
    }
}

bool PlayerAudioProcessor::getMediaLoop (double& startMs, double& lengthMs) const noexcept ZINDO_REALTIME
{
    startMs = lengthMs = 0.0;
    if (currentMedia == nullptr)
        return false;
    const auto loopLength = currentMedia->getLoopLengthSample();
    const double rate = currentMedia->getSampleRate();
    if (loopLength <= 0 || rate <= 0.0)
        return false;
    startMs = static_cast<double> (currentMedia->getLoopStartSample()) * 1000.0 / rate;
    lengthMs = static_cast<double> (loopLength) * 1000.0 / rate;
    return true;
}

void PlayerAudioProcessor::setMediaLoop (double startMs, double lengthMs) noexcept ZINDO_REALTIME
{
    if (currentMedia != nullptr && currentMedia->setLoopRegion (startMs, lengthMs))
    {
        warping.setForceReseek();
        signalChange (loopChangedParam);
    }
}

void PlayerAudioProcessor::applyMoves() noexcept ZINDO_REALTIME
{
    const Move* moves = nullptr;
    const int moveCount = takeMoves (moves);
    if (moveCount <= 0 || currentMedia == nullptr)
        return;

    const double start = deferredSeek ? deferredSeekMs : transport.getPositionMs();
    const double lowest = -leadInMs;
    const double highest = trackLengthMs.load (std::memory_order_relaxed) + leadOutMs;
    double loopStart = 0.0, loopLength = 0.0;
    getMediaLoop (loopStart, loopLength);
    const double loopStartBefore = loopStart;
    auto inside = [&] (double at) {
        return loopLength > 0.0 && at >= loopStart - loopTolerance && at <= loopStart + loopLength + loopTolerance;
    };

    double target = start;
    for (int i = 0; i < moveCount; ++i)
    {
        const Move& move = moves[i];
        const double moved = target + move.ms;
        if (moved < lowest || moved > highest)
            continue;

        const bool wasInside = inside (target);
        if (move.inLoop && wasInside)
        {
            // The loop travels with the position, as long as it stays on the track.
            if (loopStart + move.ms >= lowest && loopStart + loopLength + move.ms <= highest)
                loopStart += move.ms;
            if (! inside (target))
                target = moved;
        }
        else
        {
            target = moved;
        }

        if (move.wrap && wasInside)
        {
            const double loopEnd = loopStart + loopLength;
            if (target > loopEnd)
                target = loopStart + std::fmod (target - loopEnd, loopLength);
            else if (target < loopStart)
                target = loopEnd - std::fmod (loopStart - target, loopLength);
        }
    }

    if (target != start)
        seekInBlock (target, false);
    if (loopStart != loopStartBefore)
        setMediaLoop (loopStart, loopLength);
}

void PlayerAudioProcessor::applyPendingLoop (double timeMs, double latenessMs) ZINDO_REALTIME
{
    if (! loopPending)
        return;
    loopPending = false;
    LoopCommand applied = pendingLoop;
    applied.jumpPosition = timeMs + std::abs (blockSpeed) * latenessMs;
    applied.resolution = LoopCommand::notQuantized;
    applyLoopCommand (applied);
}

void PlayerAudioProcessor::applyLoopCommand (LoopCommand command) noexcept ZINDO_REALTIME
{
    if (currentMedia == nullptr)
    {
        releaseLoop();
        return;
    }

    const bool wasLooping = currentMedia->isLooping();
    const double position = deferredSeek ? deferredSeekMs : transport.getPositionMs();
    double oldStart = 0.0, oldLength = 0.0;
    const bool hadRegion = getMediaLoop (oldStart, oldLength);
    const bool wasInside = wasLooping && hadRegion && position >= oldStart - loopTolerance
                           && position <= oldStart + oldLength + loopTolerance;

    if (command.activate)
        applyLoop();
    else
        releaseLoop();
    // A slip jump into a loop that comes as a slip ends is the loop's exit racing its entry.
    if (command.slipJump && slipEndedThisBlock)
        return;

    const bool regionChanged = currentMedia->setLoopRegion (command.start, command.length);
    if (regionChanged)
        warping.setForceReseek();
    if (regionChanged || (command.activate && ! wasLooping))
        command.keepPhaseFrom (position, isReversed());
    if (command.activate && ! command.slipJump && ! wasInside)
        startLoopSlip (command, wasInside);

    if (command.jump && ! deferredSeek)
    {
        if (command.slipJump)
        {
            startSlip (slipJump);
            slipLoopReentry = true;
        }
        seekInBlock (command.jumpPosition, false);
    }
}

void PlayerAudioProcessor::applyLoop() noexcept ZINDO_REALTIME
{
    if (currentMedia == nullptr)
        return;
    const bool absoluteLocked = isExternallyControlled() && getExternalControlMode() == 0 && ! isAutomaticSwitchAllowed();
    const bool wasLooping = currentMedia->isLooping();
    if (! absoluteLocked)
        currentMedia->enableLoop();
    if (currentMedia->isLooping() && ! wasLooping)
        scratchResync = true;
    if (! isOn (loopingModeParam))
        setAndNotify (loopingModeParam, 1.0f);
    if (isExternallyControlled() && getExternalControlMode() == 0)
        recordAutomaticSwitch();
}

void PlayerAudioProcessor::releaseLoop() noexcept ZINDO_REALTIME
{
    if (currentMedia == nullptr)
    {
        VelqaAudioProcessor::setParameter (loopingModeParam, 0.0f);
        return;
    }
    currentMedia->disableLoop();
    if (isOn (loopingModeParam))
        setAndNotify (loopingModeParam, 0.0f);
    endSlip (slipLoop);
    endLoopAdjust();
}

void PlayerAudioProcessor::setLoopAdjustMode (int mode) noexcept ZINDO_REALTIME
{
    mode = juce::jlimit (0, 2, mode);
    // Adjusting a loop the deck plays outside of would throw it back in: not started.
    if (mode != 0 && isPlaying() && ! isInsideLoop())
        mode = 0;
    const float value = choiceToValue (mode, 3);
    if (getParameter (loopAdjustModeParam) != value)
        setAndNotify (loopAdjustModeParam, value);
}

void PlayerAudioProcessor::endLoopAdjust() noexcept ZINDO_REALTIME
{
    if (getParameter (loopAdjustModeParam) != 0.0f)
        setAndNotify (loopAdjustModeParam, 0.0f);
}

void PlayerAudioProcessor::runLoopAdjustment() noexcept ZINDO_REALTIME
{
    const int mode = getLoopAdjustMode();
    if (mode == 0 || currentMedia == nullptr)
        return;
    const double distance = getLoopAdjustDistance();
    if (distance == 0.0)
        return;
    signalChange (loopAdjustingParam);
    adjustLoop (distance, mode);
}

void PlayerAudioProcessor::adjustLoop (double distanceMs, int end) noexcept ZINDO_REALTIME
{
    double start = 0.0, length = 0.0;
    if (! getMediaLoop (start, length))
        return;
    double loopEnd = start + length;
    const bool reversed = isReversed();
    // The in point is the start playing forward and the end in reverse.
    const bool moveStart = (end == 1) != reversed;
    if (moveStart)
        start = std::min (start + distanceMs, loopEnd - minimumLoopMs);
    else
        loopEnd = std::max (loopEnd + distanceMs, start + minimumLoopMs);
    length = loopEnd - start;

    double position = deferredSeek ? deferredSeekMs : transport.getPositionMs();
    const double before = position;
    if (position > loopEnd)
        position = start + std::fmod (position - loopEnd, length);
    else if (position < start)
        position = loopEnd - std::fmod (start - position, length);

    const double trackLength = trackLengthMs.load (std::memory_order_relaxed);
    if (isOn (loopInIsCuePointParam) && trackLength > 0.0)
        setAndNotify (cuePointParam, static_cast<float> ((reversed ? loopEnd : start) / trackLength));
    setMediaLoop (start, length);
    if (position != before)
        seekInBlock (position, false);
}

double PlayerAudioProcessor::getBaseTempo (double position, bool scaled) const noexcept ZINDO_REALTIME
{
    // Without beats the track's own tempo (none without a track).
    const bool grid = currentGrid != nullptr && ! currentGrid->isEmpty();
    const double bpm = grid ? currentGrid->getBpm (position) : currentMedia != nullptr ? static_cast<double> (currentMedia->getTempo()) : 0.0;
    return scaled ? bpm * getAbsoluteUnbentSpeed() : bpm;
}

double PlayerAudioProcessor::getTrackTimeToBeat (int which, int beatKind) const noexcept ZINDO_REALTIME
{
    if (currentGrid == nullptr || currentGrid->isEmpty())
        return 0.0;
    const double position = getPosition();
    const auto unit = static_cast<std::uint8_t> (beatKind);
    const double beat = which < 0 ? currentGrid->getPreviousBeat (position, unit, 0.0)
                      : which > 0 ? currentGrid->getNextBeat (position, unit, 0.0)
                                  : currentGrid->getNearestBeat (position, unit, 0.0);
    return beat - position;
}

double PlayerAudioProcessor::getBeatUnitLength (int beatKind) const noexcept ZINDO_REALTIME
{
    return BeatClock::unitLengthAt (getBaseTempo (getPosition(), false), beatKind);
}

//==============================================================================
double PlayerAudioProcessor::DeckClock::distance (int which, int unit, double offsetMs) const noexcept ZINDO_REALTIME
{
    const double speed = std::abs (deck.speedRatio.load (std::memory_order_relaxed));
    auto* grid = deck.currentGrid;
    if (speed == 0.0 || grid == nullptr || grid->isEmpty())
        return 0.0;
    const double position = deck.getPosition();
    const auto u = static_cast<std::uint8_t> (unit);
    // The offset is in real time: scaled to track time, it moves the lattice earlier.
    const double hint = offsetMs * speed;
    const double beat = which < 0 ? grid->getPreviousBeat (position, u, hint)
                      : which > 0 ? grid->getNextBeat (position, u, hint)
                                  : grid->getNearestBeat (position, u, hint);
    return (beat - position) / speed;
}

double PlayerAudioProcessor::DeckClock::getPreviousGridDistance (int unit, double offsetMs) const ZINDO_REALTIME
{
    return distance (-1, unit, offsetMs);
}

double PlayerAudioProcessor::DeckClock::getNextGridDistance (int unit, double offsetMs) const ZINDO_REALTIME
{
    return distance (1, unit, offsetMs);
}

double PlayerAudioProcessor::DeckClock::getNearestGridDistance (int unit, double offsetMs) const ZINDO_REALTIME
{
    return distance (0, unit, offsetMs);
}

double PlayerAudioProcessor::DeckClock::getBpm (bool playing) const ZINDO_REALTIME
{
    return deck.getPublishedTempo (! playing);
}

bool PlayerAudioProcessor::DeckClock::isRunning() const ZINDO_REALTIME
{
    return deck.choiceOf (playbackStateParam, 3) != 1 || deck.isExternallyControlled();
}

bool PlayerAudioProcessor::DeckClock::isSyncSource() const ZINDO_REALTIME
{
    return isRunning() && getBpm (false) > 0.0;
}

bool PlayerAudioProcessor::DeckClock::isReversed() const ZINDO_REALTIME
{
    return deck.isReversed();
}

//==============================================================================
void PlayerAudioProcessor::seekInBlock (double targetMs, bool defer) noexcept ZINDO_REALTIME
{
    if (defer)
    {
        deferredSeek = true;
        deferredSeekMs = targetMs;
        return;
    }
    deferredSeek = false;
    transport.setPositionMs (targetMs);
    positionMs.store (targetMs, std::memory_order_relaxed);
    stutterPositionMs.store (targetMs, std::memory_order_relaxed);

    // A jump out of an engaged loop ends its adjustment.
    double loopStart = 0.0, loopLength = 0.0;
    if (getLoopAdjustMode() != 0 && currentMedia != nullptr && currentMedia->isLooping() && getMediaLoop (loopStart, loopLength)
        && (targetMs < loopStart - loopTolerance || targetMs > loopStart + loopLength + loopTolerance))
        endLoopAdjust();
}

void PlayerAudioProcessor::jumpTo (double target, double latenessMs) ZINDO_REALTIME
{
    // The action runs late by latenessMs: the deck lands where the beat has moved on to.
    takeSeekSlip (std::exchange (pendingJumpSlip, false));
    seekInBlock (target + std::abs (blockSpeed) * latenessMs, false);
}

void PlayerAudioProcessor::start() ZINDO_REALTIME
{
    play (true);
}

void PlayerAudioProcessor::setReverse (bool on) ZINDO_REALTIME
{
    setAndNotify (reverseModeParam, on ? 1.0f : 0.0f);
    warping.setReversed (on);
}

void PlayerAudioProcessor::play (bool immediate) noexcept ZINDO_REALTIME
{
    if (isHeld())
    {
        playRequestedWhileHeld = true;
    }
    else if (jogScratching.load (std::memory_order_relaxed))
    {
        playRequestedWhileScratching = true;
    }
    else if (immediate || getStartRampLength() < 1)
    {
        releaseGlideActive = startAfterGlide = false;
        brakeActive = false;
        pendingVinylStop = false;
        rampSpeed.store (1.0, std::memory_order_relaxed);
        transport.start (true);
        warping.setPlaying (true);
    }
    else
    {
        releaseGlideActive = startAfterGlide = false;
        pendingVinylStop = false;
        pendingVinylStart = true;
    }
    const bool cueHeld = choiceOf (cueStateParam, 3) == 1;
    const float state = cueHeld ? 1.0f : 0.0f;
    if (getParameter (playbackStateParam) != state)
        setAndNotify (playbackStateParam, state);
    if (choiceOf (cueStateParam, 3) == 2)
        clearCueArm();
}

void PlayerAudioProcessor::pause (bool immediate, bool withFade, bool armWhenStopped) noexcept ZINDO_REALTIME
{
    // A waiting action runs at the next block (a jump and start only jumps), unless it was
    // dropped already.
    if (actionQueue.isPending())
    {
        auto none = PendingActionControl::none;
        pendingActionControl.compare_exchange_strong (none, PendingActionControl::performJumpOnly);
    }
    endLoopAdjust();
    armAfterwards = armAfterwards || armWhenStopped;

    bool arm = false;
    if (isHeld())
    {
        playRequestedWhileHeld = false;
    }
    else if (jogScratching.load (std::memory_order_relaxed))
    {
        playRequestedWhileScratching = false;
    }
    else if (immediate || getBrakeRampLength() < 1 || ! transport.isPlaying())
    {
        releaseGlideActive = startAfterGlide = false;
        pendingVinylStart = false;
        pendingVinylStop = false;
        startRampActive = false;
        brakeActive = false;
        rampSpeed.store (1.0, std::memory_order_relaxed);
        transport.stop (withFade);
        warping.setPlaying (false);
        arm = std::exchange (armAfterwards, false);
    }
    else
    {
        // The brake runs over the next blocks; its end stops the transport (and arms).
        releaseGlideActive = startAfterGlide = false;
        pendingVinylStart = false;
        pendingVinylStop = true;
    }

    clearSlip();
    const float paused = choiceToValue (1, 3);
    if (getParameter (playbackStateParam) != paused)
        setAndNotify (playbackStateParam, paused);
    if (arm)
        cueArm();
}

std::int64_t PlayerAudioProcessor::rampLength (double ms) const noexcept
{
    return ms > 0.0 ? static_cast<std::int64_t> (std::llround (deckSampleRate * 2.0 * ms / 1000.0)) : 0;
}

double PlayerAudioProcessor::advanceRamps (int n) noexcept ZINDO_REALTIME
{
    constexpr double step = 2.0; // speed change over a whole ramp length
    const double current = rampSpeed.load (std::memory_order_relaxed);
    if (pendingVinylStart)
    {
        pendingVinylStart = false;
        // From standstill when stopped; from the brake's speed when it was braking.
        startFrom = transport.isPlaying() ? (brakeActive ? current : 1.0) : 0.0;
        brakeActive = false;
        startRampActive = startFrom < 1.0;
        startRampPosition = 0;
        if (! transport.isPlaying())
        {
            transport.start (false);
            warping.setPlaying (true);
        }
    }
    if (pendingVinylStop)
    {
        pendingVinylStop = false;
        brakeFrom = startRampActive ? current : 1.0;
        startRampActive = false;
        brakeActive = true;
        brakePosition = 0;
    }

    double factor = 1.0;
    if (startRampActive)
    {
        const auto length = static_cast<double> (std::max<std::int64_t> (1, getStartRampLength()));
        // The speed in the middle of these samples: a linear ramp covers the distance exactly.
        factor = std::min (1.0, startFrom + step * (static_cast<double> (startRampPosition) + n * 0.5) / length);
        startRampPosition += n;
        if (startFrom + step * static_cast<double> (startRampPosition) / length >= 1.0)
            startRampActive = false;
    }
    else if (brakeActive)
    {
        const auto length = static_cast<double> (std::max<std::int64_t> (1, getBrakeRampLength()));
        factor = std::max (0.0, brakeFrom - step * (static_cast<double> (brakePosition) + n * 0.5) / length);
        brakePosition += n;
        if (brakeFrom - step * static_cast<double> (brakePosition) / length <= 0.0
            || static_cast<double> (brakePosition) >= length)
        {
            brakeActive = false;
            brakeEnded = true;
        }
    }
    rampSpeed.store (startRampActive || brakeActive || brakeEnded ? factor : 1.0, std::memory_order_relaxed);
    return factor;
}

void PlayerAudioProcessor::setCueArmingAllowed (bool allowed) noexcept
{
    cueArmingAllowed.store (allowed);
    if (! allowed && choiceOf (cueStateParam, 3) == 2)
        setAndNotify (cueStateParam, 0.0f);
}

void PlayerAudioProcessor::resetDeck (bool clearCuePoint, bool restoreExternalMode, bool resetPitchToo, bool resetKey) noexcept
{
    setAutomaticSwitchSuppressed (true);
    if (resetPitchToo)
        resetPitch();
    if (resetKey)
        setKeyShift (0);
    if (getParameter (reverseModeParam) != 0.0f)
        setAndNotify (reverseModeParam, 0.0f);
    // The pause without arming, then the loop let go of, at the next block. A quantized
    // action still waiting is dropped: a deck put to rest does not jump or turn round later.
    pendingActionControl.store (PendingActionControl::drop);
    raise (requestReleaseLoop | requestPause | requestPauseImmediately);
    if (clearCuePoint)
        setParameter (cuePointParam, 0.0f);
    if (getParameter (cueStateParam) > 0.0f && choiceOf (cueStateParam, 3) != 1)
        setAndNotify (cueStateParam, 0.0f);
    setAutomaticSwitchSuppressed (false);
    externalTransition.store (0);
    if (restoreExternalMode)
        setAndNotify (externalControlModeParam, choiceToValue (defaultExternalMode.load(), 4));
}

void PlayerAudioProcessor::cueRelease() noexcept ZINDO_REALTIME
{
    if (choiceOf (playbackStateParam, 3) == 2)
    {
        setAndNotify (playbackStateParam, 0.0f);
        clearCueArm();
        return;
    }
    pause (true, true, false);
    jumpToCue (true);
    clearCueArm();
}

void PlayerAudioProcessor::cueArm() noexcept ZINDO_REALTIME
{
    if (cueArmingAllowed.load (std::memory_order_relaxed) && currentMedia != nullptr && choiceOf (playbackStateParam, 3) == 1)
    {
        if (choiceOf (cueStateParam, 3) != 2)
            setAndNotify (cueStateParam, 1.0f);
        return;
    }
    clearCueArm();
}

void PlayerAudioProcessor::clearCueArm() noexcept ZINDO_REALTIME
{
    if (getParameter (cueStateParam) > 0.0f)
        setAndNotify (cueStateParam, 0.0f);
}

void PlayerAudioProcessor::jumpToCue (bool defer) noexcept ZINDO_REALTIME
{
    const double length = trackLengthMs.load (std::memory_order_relaxed);
    if (length > 0.0)
        seekInBlock (static_cast<double> (static_cast<float> (length) * getParameter (cuePointParam)), defer);
}

void PlayerAudioProcessor::applyLeadTimes() noexcept ZINDO_REALTIME
{
    leadInMs = static_cast<double> (getParameter (leadInParam) * 60000.0f);
    leadOutMs = static_cast<double> (getParameter (leadOutParam) * 60000.0f);
    if (currentMedia == nullptr)
        return;
    const double end = trackLengthMs.load (std::memory_order_relaxed) + leadOutMs;
    const double position = transport.getPositionMs();
    if (position < -leadInMs || position > end)
        seekInBlock (juce::jlimit (-leadInMs, end, position), false);
}

void PlayerAudioProcessor::carryOutCommands (std::uint32_t requests) noexcept ZINDO_REALTIME
{
    const bool pressed = (requests & requestCuePress) != 0 && currentMedia != nullptr;
    // A play asked while the press waited belongs to the held cue (Playback State 2), so that
    // a release in the same block keeps the deck playing from the cue.
    const bool startsWithPress = pressed && (requests & requestStart) != 0;
    if (pressed)
    {
        // Preview from the cue point while the button is held; the deck still reads paused.
        jumpToCue (false);
        pendingVinylStart = pendingVinylStop = startRampActive = brakeActive = false;
        rampSpeed.store (1.0, std::memory_order_relaxed);
        transport.start (true);
        warping.setPlaying (true);
        const float paused = choiceToValue (1, 3);
        if (getParameter (playbackStateParam) != paused)
            setAndNotify (playbackStateParam, paused);
    }
    if (startsWithPress)
        play ((requests & requestStartImmediately) != 0);
    if ((requests & requestCueRelease) != 0)
        cueRelease();
    if ((requests & requestStart) != 0 && ! startsWithPress)
        play ((requests & requestStartImmediately) != 0);
    if ((requests & requestPause) != 0)
        pause ((requests & requestPauseImmediately) != 0, true, (requests & requestCueArm) != 0);
    else if ((requests & requestCueArm) != 0)
        cueArm();
    if ((requests & requestReleaseLoop) != 0)
        releaseLoop();
    if ((requests & requestAbandonSlip) != 0)
        abandonSlipPending = true;
    if ((requests & requestLeadTimes) != 0)
        applyLeadTimes();
    if ((requests & requestCuePoint) != 0)
    {
        // A negative cue point means "here".
        const double length = trackLengthMs.load (std::memory_order_relaxed);
        const float value = getParameter (cuePointParam);
        if (value < 0.0f && length > 0.0)
            setAndNotify (cuePointParam, static_cast<float> (transport.getPositionMs() / length));
        else
            sendParamChangeMessageToListeners (cuePointParam, value);
        if (choiceOf (cueStateParam, 3) == 2)
            clearCueArm();
    }
}

void PlayerAudioProcessor::applyActionControl() noexcept ZINDO_REALTIME
{
    switch (takePendingActionControl())
    {
        case PendingActionControl::performNow:
            countdown.cancel();
            actionQueue.performNow();
            break;
        case PendingActionControl::performJumpOnly:
            countdown.cancel();
            if (actionQueue.isPendingJumpAndStart())
            {
                const double at = actionQueue.getPosition();
                const double late = actionQueue.getLateness();
                actionQueue.clear();
                jumpTo (at, late);
            }
            else
            {
                actionQueue.performNow();
            }
            break;
        case PendingActionControl::drop:
            countdown.cancel();
            actionQueue.clear();
            break;
        case PendingActionControl::none:
            break;
    }
}

void PlayerAudioProcessor::updateWaitQuantize() noexcept ZINDO_REALTIME
{
    const float waiting = actionQueue.isPending() ? 1.0f : 0.0f;
    if (getParameter (waitQuantizeParam) != waiting)
        setAndNotify (waitQuantizeParam, waiting);
}

void PlayerAudioProcessor::render (juce::AudioBuffer<float>& buffer, int start, int length) noexcept ZINDO_REALTIME
{
    if (length <= 0)
        return;
    transport.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, start, length));
}

void PlayerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    endOfTrack = false;
    const int n = buffer.getNumSamples();
    blockLengthMs = deckSampleRate > 0.0 ? n * 1000.0 / deckSampleRate : 0.0;

    // The deck's own view of the caller's first two channels (a fixed array of channel
    // pointers inside the buffer object: no allocation); the rest stay silent.
    const int channels = std::min (2, buffer.getNumChannels());
    for (int c = channels; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, n);
    juce::AudioBuffer<float> out (buffer.getArrayOfWritePointers(), channels, n);

    takeOverPendingMedia();
    takeOverPendingBeatGrid();
    followSyncClock();

    // The loop command: at once, or waiting for the beat its jump lands on.
    if (LoopCommand command; takeLoopCommand (command))
    {
        if (command.jump && command.resolution != LoopCommand::notQuantized && currentMedia != nullptr)
        {
            const double raw = command.jumpPosition;
            if (currentGrid != nullptr && ! currentGrid->isEmpty())
                command.jumpPosition = currentGrid->getNearestBeat (raw, static_cast<std::uint8_t> (command.resolution), 0.0);
            pendingLoop = command;
            loopPending = true;
            pendingActionControl.store (PendingActionControl::none);
            actionClock = nullptr;
            if (actionQueue.requestLoop (command.resolution, command.jumpPosition,
                                         (command.jumpPosition - raw) / currentSpeedForOffsets(), getBeatClock()))
                countdown.cancel();
        }
        else
        {
            applyLoopCommand (command);
        }
    }
    beginSlipBlock();

    carryOutCommands (takeCommandRequests());
    if (seekRequested.exchange (false, std::memory_order_acquire))
        seekInBlock (requestedSeekMs.load (std::memory_order_relaxed), false);
    takePositionRequests();
    // A command asked before a seek taken just now (a pause, then the return to a held cue)
    // may have come after the commands were taken: it is carried out in this block too, so
    // that the deck does not play a block from the new place first.
    carryOutCommands (takeCommandRequests());
    // Relative moves, within minus the lead in to the length plus the lead out.
    applyMoves();

    warping.setCursor (&cursor);
    const bool resync = std::exchange (scratchResync, false);

    // Speed, direction and pitch of this block; the vinyl start or brake scales the speed.
    blockWarpMode = getEffectivePitchMode();
    warping.setWarpMode (blockWarpMode);
    warping.setReversed (isReversed());
    const double ratio = updateOwnSpeed();
    const double ramp = advanceRamps (n);
    // The ramp is the speed curve itself: no smoothing of the warping source on top of it.
    if (startRampActive || brakeActive || brakeEnded)
        warping.setInstantSpeedOnce();
    warping.setSpeedInDirection (ratio * ramp);
    if (releaseGlideActive && externalActive)
        releaseGlideActive = startAfterGlide = false;
    if (releaseGlideActive)
    {
        // The platter's own speed curve, resampled like the scratch it follows.
        blockWarpMode = 0;
        warping.setWarpMode (0);
        warping.setInstantSpeedOnce();
        warping.setSpeed (advanceReleaseGlide (n));
    }
    const bool keyChangedNow = takeKeyChanged();
    if (keyChangedNow)
        warping.setKeyRatio (getKeyRatio());

    // Gain: 0 dB ("Gain" 0.12, exactly 0 dB in single precision) is a gain of exactly 1.
    const auto linear = static_cast<float> (std::pow (10.0, getGainDb() / 20.0));
    if (linear != transport.getGain())
        transport.setGain (linear);

    leadInMs = getLeadInMs();
    leadOutMs = getLeadOutMs();

    // Quantized actions.
    applyActionControl();
    runLoopAdjustment();
    if (! countdown.isRunning())
    {
        actionQueue.schedule (actionClock != nullptr ? actionClock : getBeatClock(), countdown);
        if (! actionQueue.isPending())
            actionClock = nullptr;
    }
    updateWaitQuantize();

    runPerformanceInputs (n);

    // Render, split where a waiting action falls due: its effect starts at that sample.
    blockSpeed = transport.isPlaying() ? warping.getTargetSpeed() : 0.0;
    resyncAnchors = resync;
    int done = renderExternally (out, n);
    resyncAnchors = false;
    // On its own pitch the warping source starts again from the position, inside the loop.
    if (resync && done == 0)
        warping.setForceReseek();
    if (done < n && countdown.isRunning())
    {
        double offsetMs = n * 1000.0 / deckSampleRate;
        if (countdown.consume (offsetMs))
        {
            const int due = juce::jlimit (0, n, static_cast<int> (std::lround (offsetMs * deckSampleRate / 1000.0)));
            render (out, 0, due);
            actionQueue.performNow();
            updateWaitQuantize();
            done = due;
        }
    }
    render (out, done, n - done);

    if (deferredSeek)
        seekInBlock (deferredSeekMs, false);
    if (brakeEnded)
    {
        // Standing still: the transport stops without a fade, and a paused deck arms its cue.
        brakeEnded = false;
        rampSpeed.store (1.0, std::memory_order_relaxed);
        pause (true, false, false);
    }
    finishSlipBlock (n);

    // Published state.
    const int mode = blockWarpMode;
    const bool running = transport.isPlaying();
    const double signedRatio = std::max (0.0, ratio) * (isReversed() ? -1.0 : 1.0);
    const float keylock = (running ? warping.isPureStretch() : WarpingAudioSource::appliesKeyLock (mode, signedRatio)) ? 1.0f : 0.0f;
    if (getParameter (keylockParam) != keylock)
        setAndNotify (keylockParam, keylock);
    if (keyChangedNow)
        signalChange (keyValueParam);
    // Where the deck stands, is held, or goes where the hand or the record puts it, the speed
    // changes too often for the stretcher's last answer: the test at the speed of now is asked.
    const bool followsRecord = follower.isFollowing (0, 0);
    const bool standing = ! running || isHeld() || jogScratching.load (std::memory_order_relaxed) || followsRecord;
    const double testedSpeed = followsRecord ? std::abs (warping.getTargetSpeed()) : std::abs (signedRatio);
    const float keyExact = (standing ? WarpingAudioSource::canKeyLock (getKeyRatio(), mode, testedSpeed)
                                     : warping.isKeyExact())
                               ? 1.0f
                               : 0.0f;
    if (getParameter (keyExactParam) != keyExact)
        setAndNotify (keyExactParam, keyExact);

    publishState();
    finishExternalBlock();

    warping.setCursor (nullptr);
}

void PlayerAudioProcessor::publishState() noexcept ZINDO_REALTIME
{
    const int stored = choiceOf (playbackStateParam, 3);
    int next = stored;

    if (currentMedia != nullptr)
    {
        const double position = deferredSeek ? deferredSeekMs : transport.getPositionMs();
        positionMs.store (position, std::memory_order_relaxed);

        const auto loopLength = currentMedia->getLoopLengthSample();
        const double rate = currentMedia->getSampleRate();
        if (currentMedia->isLooping() && loopLength > 0 && rate > 0.0)
        {
            const double loopStart = static_cast<double> (currentMedia->getLoopStartSample()) * 1000.0 / rate;
            const double loopEnd = loopStart + static_cast<double> (loopLength) * 1000.0 / rate;
            insideLoop.store (position >= loopStart - loopTolerance && position <= loopEnd + loopTolerance);
        }
        else
        {
            insideLoop.store (false);
        }

        const bool reversed = isReversed();
        const bool atEnd = reversed ? position <= -leadInMs
                                    : position >= trackLengthMs.load (std::memory_order_relaxed) + leadOutMs;
        const bool cueHeld = choiceOf (cueStateParam, 3) == 1;
        const bool free = ! isHeld() && ! isStuttering() && ! jogScratching.load (std::memory_order_relaxed);
        if (atEnd && (isPlaying() || cueHeld) && free && ! isExternallyControlled())
        {
            if (cueHeld)
            {
                cueRelease();
                insideLoop.store (false);
            }
            else
            {
                next = 1;
                endOfTrack = true;
            }
            if (actionQueue.isPending())
                pendingActionControl.store (PendingActionControl::performJumpOnly);
            // After the fade-out the next block plays, so that it fades what was heard last.
            seekInBlock (0.0, true);
            positionMs.store (0.0, std::memory_order_relaxed);
        }
        else if (free && ! cueHeld && ! isExternallyControlled())
        {
            // A gliding platter keeps the state it was let go in.
            next = releaseGlideActive ? stored
                 : startRampActive    ? 0
                 : (brakeActive || pendingVinylStop || ! transport.isPlaying()) ? 1 : 0;
        }
        else if (free && ! cueHeld)
        {
            next = externalPlaybackState();
        }
    }
    else
    {
        if (getParameter (cueStateParam) != 0.0f)
            setAndNotify (cueStateParam, 0.0f);
        positionMs.store (0.0, std::memory_order_relaxed);
        insideLoop.store (false);
        next = 1;
    }

    // Speed and tempo: listeners re-read them on the "BPM" signal.
    const double speed = transport.isPlaying() ? static_cast<double> (warping.getEffectiveSpeed()) : 0.0;
    speedRatio.store (speed, std::memory_order_relaxed);
    unbentSpeedRatio.store (getUnbentRatio() * (isReversed() ? -1.0 : 1.0), std::memory_order_relaxed);
    publishTempo();

    if (next != stored)
    {
        if (next == 1)
            pause (true, true, endOfTrack);
        else
            setParameter (playbackStateParam, choiceToValue (next, 3));
    }
}

void setAutomaticModeSwitching (bool on) noexcept { automaticModeSwitching.store (on); }
bool isAutomaticModeSwitching() noexcept { return automaticModeSwitching.load(); }
void setScratchInMasterTempo (bool on) noexcept { scratchInMasterTempo.store (on); }
bool isScratchInMasterTempo() noexcept { return scratchInMasterTempo.load(); }

} // namespace velqa
