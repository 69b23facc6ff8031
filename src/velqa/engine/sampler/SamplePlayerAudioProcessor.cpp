#include "velqa/engine/sampler/SamplePlayerAudioProcessor.h"

#include "tracks-db/CollectionTrack.h"
#include "tracks/EmptyBeatGrid.h"
#include "velqa/core/audio/EngineRest.h"
#include "velqa/engine/media/MediaSource.h"
#include "velqa/engine/player/SilentAudioSources.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

namespace
{
constexpr double tolerance = 2.2e-16;
constexpr int notQuantized = QuantizedActionQueue::idle;
constexpr int cycleResolution = 6;

std::atomic<double> bendAmount { 0.01 };

double wrapInto (double target, double start, double loopLength) noexcept ZINDO_REALTIME
{
    if (loopLength <= 0.0)
        return target;
    if (target < start)
        return start + loopLength - std::fmod (start - target, loopLength);
    if (target >= start + loopLength)
        return start + std::fmod (target - (start + loopLength), loopLength);
    return target;
}
} // namespace

SamplePlayerAudioProcessor::SamplePlayerAudioProcessor() : VelqaAudioProcessor ("Sample", 0, 2)
{
    // The stretcher is made when media is handed over (setMediaSource), not for a pad at rest.
    warping.setDeferStretcher (true);
    addParameter ("Pitch Mode", 1.0f);
    addParameter ("Pitch Value", 0.0f);
    addParameter ("Gain", 0.12f);
    addParameter ("Playback State", 0.5f);
    addParameter ("BPM", 0.0f);
    addParameter ("Bend State", 0.0f);
    addParameter ("Pitch Bend", 0.5f);
    addParameter ("Looping Mode", 0.0f);
    addParameter ("Volume", 1.0f);
    addParameter ("Mute", 0.0f);
    addParameter ("Sync", 1.0f);
    addParameter ("Audio Playback Settings", 0.0f);
    addParameter ("Resultant Pitch", 0.0f);
    addParameter ("LoopChanged", 0.0f);
    addParameter ("Key Value", 0.5f);
    addParameter ("Key Exact", 0.0f);

    // The silent stand-in of the chain is made here, not on the device thread.
    SilentReversibleAudioSource::getInstance();

    auto* empty = new tracks::EmptyBeatGrid();
    empty->acquire();
    trasher.add (empty);
    beatGrid.store (empty, std::memory_order_release);

    warping.setCursor (nullptr);
    warping.setWarpMode (1);
}

SamplePlayerAudioProcessor::~SamplePlayerAudioProcessor()
{
    warping.setCursor (nullptr);
    warping.setSource (nullptr, false);
    cursor.setSource (nullptr);
    delete currentSource.exchange (nullptr);
    delete pendingSource.exchange (nullptr);
    collectRetired();

    if (auto* pending = pendingBeatGrid.exchange (nullptr))
        pending->release();
    if (auto* current = beatGrid.exchange (nullptr))
        current->release();
    // The trasher deletes the unused grids as it goes.
}

void SamplePlayerAudioProcessor::setBendAmount (double amount) noexcept
{
    bendAmount.store (juce::jlimit (0.01, 0.5, amount), std::memory_order_relaxed);
}

double SamplePlayerAudioProcessor::getBendAmount() noexcept
{
    return bendAmount.load (std::memory_order_relaxed);
}

//==============================================================================
// Parameters.

float SamplePlayerAudioProcessor::param (int index) const noexcept ZINDO_REALTIME
{
    return const_cast<SamplePlayerAudioProcessor*> (this)->getParameter (index);
}

int SamplePlayerAudioProcessor::stateOf (int parameter) const noexcept ZINDO_REALTIME
{
    return static_cast<int> (param (parameter) * 2.0f);
}

void SamplePlayerAudioProcessor::store (int index, float value) noexcept ZINDO_REALTIME
{
    VelqaAudioProcessor::setParameter (index, value);
}

void SamplePlayerAudioProcessor::write (int index, float value) noexcept ZINDO_REALTIME
{
    if (param (index) == value)
        return;
    VelqaAudioProcessor::setParameter (index, value);
    sendParamChangeMessageToListeners (index, value);
}

void SamplePlayerAudioProcessor::setParameter (int index, float value) ZINDO_REALTIME
{
    switch (index)
    {
        case pitchValueParam:
            store (index, value);
            return;

        case bpmParam:
            sendParamChangeMessageToListeners (index, param (index));
            return;

        case pitchModeParam:
            store (index, value);
            sendParamChangeMessageToListeners (index, param (index));
            return;

        case bendStateParam:
            switch (static_cast<int> (value * 2.0f))
            {
                case 0: stopBend(); break;
                case 1: bendForward (getBendAmount()); break;
                case 2: bendBackward (getBendAmount()); break;
                default: break;
            }
            return;

        case pitchBendParam:
        {
            const double x = value * 2.0 - 1.0;
            if (x == 0.0)
                stopBend();
            else if (x > 0.0)
                bendForward (x);
            else
                bendBackward (-x);
            return;
        }

        case playbackStateParam:
        {
            const int requested = static_cast<int> (value * 2.0f);
            const int current = stateOf (playbackStateParam);
            if (requested == 0 && current == 1)
                startNow();
            else if (requested == 1 && current == 0)
                stopNow();
            else if (requested == 1 && current == 2)
            {
                cancelPendingStart();
                stopNow();
            }
            return;
        }

        default:
            write (index, value);
            return;
    }
}

void SamplePlayerAudioProcessor::setVolume (float volume)
{
    write (volumeParam, volume);
}

void SamplePlayerAudioProcessor::setMute (bool mute)
{
    write (muteParam, mute ? 1.0f : 0.0f);
}

void SamplePlayerAudioProcessor::setSync (bool sync)
{
    write (syncParam, sync ? 1.0f : 0.0f);
}

void SamplePlayerAudioProcessor::setGainDb (double db)
{
    write (gainParam, static_cast<float> ((juce::jlimit (-12.0, 12.0, db) + 12.0) / 100.0));
}

void SamplePlayerAudioProcessor::startNow() noexcept ZINDO_REALTIME
{
    transport.start (true);
    store (playbackStateParam, 0.0f);
    sendParamChangeMessageToListeners (playbackStateParam, 0.0f);
}

void SamplePlayerAudioProcessor::stopNow() noexcept ZINDO_REALTIME
{
    transport.stop (true);
    store (playbackStateParam, 0.5f);
    sendParamChangeMessageToListeners (playbackStateParam, 0.5f);
}

void SamplePlayerAudioProcessor::bendForward (double amount) noexcept ZINDO_REALTIME
{
    store (bendStateParam, 0.5f);
    sendParamChangeMessageToListeners (bendStateParam, 0.5f);
    const auto bend = static_cast<float> ((amount + 1.0) / 2.0);
    store (pitchBendParam, bend);
    sendParamChangeMessageToListeners (pitchBendParam, bend);
}

void SamplePlayerAudioProcessor::bendBackward (double amount) noexcept ZINDO_REALTIME
{
    store (bendStateParam, 1.0f);
    sendParamChangeMessageToListeners (bendStateParam, 1.0f);
    const auto bend = static_cast<float> ((1.0 - amount) / 2.0);
    store (pitchBendParam, bend);
    sendParamChangeMessageToListeners (pitchBendParam, bend);
}

void SamplePlayerAudioProcessor::stopBend() noexcept ZINDO_REALTIME
{
    store (bendStateParam, 0.0f);
    sendParamChangeMessageToListeners (bendStateParam, 0.0f);
    store (pitchBendParam, 0.5f);
    sendParamChangeMessageToListeners (pitchBendParam, 0.5f);
}

void SamplePlayerAudioProcessor::resetPitch() noexcept ZINDO_REALTIME
{
    store (pitchValueParam, 0.5f);
    if (param (resultantPitchParam) != 0.5f)
    {
        store (resultantPitchParam, 0.5f);
        sendParamChangeMessageToListeners (resultantPitchParam, 0.5f);
    }
}

void SamplePlayerAudioProcessor::updateSpeed (bool applyToWarping) noexcept ZINDO_REALTIME
{
    const double newSpeed = std::max (0.0, (2.0 * param (pitchBendParam) - 1.0) + (1.0 - param (pitchValueParam)) * 2.0);
    speed.store (newSpeed, std::memory_order_relaxed);
    if (applyToWarping)
        warping.setSpeed (newSpeed);

    const auto resultant = static_cast<float> (1.0 - juce::jlimit (0.0, 1.0, newSpeed / 2.0));
    bool tell = std::abs (newSpeed) != std::abs (lastSpeed);
    if (param (resultantPitchParam) != resultant)
    {
        store (resultantPitchParam, resultant);
        tell = true;
    }
    lastSpeed = newSpeed;
    if (tell)
        sendParamChangeMessageToListeners (resultantPitchParam, resultant);
}

void SamplePlayerAudioProcessor::applyPitchMode() noexcept ZINDO_REALTIME
{
    const int mode = static_cast<int> (param (pitchModeParam));
    if (mode == 0 || mode == 1)
        warping.setWarpMode (mode);
}

//==============================================================================
// Message thread.

void SamplePlayerAudioProcessor::collectRetired()
{
    for (auto& slot : retired)
        delete slot.exchange (nullptr, std::memory_order_acq_rel);
}

void SamplePlayerAudioProcessor::setMediaSource (std::unique_ptr<MediaSource> source)
{
    // The audio thread takes it over at its next block: the engine must not rest through it.
    EngineRest::noteControlChange();
    collectRetired();
    if (source != nullptr)
    {
        if (prepared)
            source->prepareToPlay (getBlockSize(), getSampleRate());
        source->setLoopRegion (0.0, source->getLengthMs());
        // Ready before the audio thread takes the source: a key-locked pad stretches from its
        // first block.
        warping.makeStretcher();
        store (loopingModeParam, source->isLooping() ? 1.0f : 0.0f);
    }
    length.store (source != nullptr ? source->getLengthMs() : 0.0, std::memory_order_relaxed);
    // A source not yet taken over goes; one the block took over meanwhile is its own.
    delete pendingSource.exchange (source.release(), std::memory_order_acq_rel);
    sourcePending.store (true, std::memory_order_release);
}

void SamplePlayerAudioProcessor::clearPendingSource()
{
    sourcePending.store (false, std::memory_order_release);
    length.store (0.0, std::memory_order_relaxed);
    delete pendingSource.exchange (nullptr, std::memory_order_acq_rel);
    collectRetired();
}

void SamplePlayerAudioProcessor::setBeatGridFromTrack (tracks::Track& track)
{
    std::unique_ptr<tracks::BeatGridBase> trackGrid;
    if (auto* collectionTrack = dynamic_cast<tracks_db::CollectionTrack*> (&track))
        trackGrid = collectionTrack->getBeatGrid (true);
    setBeatGrid (std::move (trackGrid));
}

void SamplePlayerAudioProcessor::setBeatGrid (std::unique_ptr<tracks::BeatGridBase> newGrid)
{
    // The audio thread takes it over at its next block: the engine must not rest through it.
    EngineRest::noteControlChange();
    if (auto* stillPending = pendingBeatGrid.exchange (nullptr, std::memory_order_acq_rel))
        stillPending->release();
    tracks::BeatGridBase* g = newGrid != nullptr ? newGrid.release() : new tracks::EmptyBeatGrid();
    g->acquire();
    trasher.add (g);
    pendingBeatGrid.store (g, std::memory_order_release);
}

tracks::BeatGridBase* SamplePlayerAudioProcessor::acquireBeatGrid() const noexcept
{
    auto* g = grid();
    if (g != nullptr)
        g->acquire();
    return g;
}

void SamplePlayerAudioProcessor::releaseBeatGrid (tracks::BeatGridBase* g) noexcept
{
    if (g != nullptr)
        g->release();
}

void SamplePlayerAudioProcessor::setRegion (Region region) noexcept
{
    regionStart.store (region.startMs, std::memory_order_relaxed);
    regionLength.store (region.lengthMs, std::memory_order_relaxed);
    regionPending.store (true, std::memory_order_release);
}

void SamplePlayerAudioProcessor::requestPosition (double ms, bool deferred) noexcept ZINDO_REALTIME
{
    if (getMediaSource() == nullptr)
        return;
    seekPosition.store (ms, std::memory_order_relaxed);
    seekDeferred.store (deferred, std::memory_order_relaxed);
    seekPending.store (true, std::memory_order_release);
}

void SamplePlayerAudioProcessor::playFrom (double ms, int resolution) noexcept
{
    if (resolution == notQuantized)
    {
        requestPosition (ms, false);
        setParameter (playbackStateParam, 0.0f);
        return;
    }
    // Whether the sampler clock runs is known on the device thread: the block decides.
    startRequestMs.store (ms, std::memory_order_relaxed);
    startRequestResolution.store (resolution, std::memory_order_relaxed);
    cancelRequested.store (false, std::memory_order_relaxed);
    startRequested.store (true, std::memory_order_release);
}

bool SamplePlayerAudioProcessor::hasPendingStart() const noexcept
{
    return startRequested.load (std::memory_order_acquire) || startWaiting.load (std::memory_order_acquire);
}

void SamplePlayerAudioProcessor::cancelPendingStart() noexcept ZINDO_REALTIME
{
    // A block running now leaves the countdown alone; the next one drops it before it could fire.
    startRequested.store (false, std::memory_order_relaxed);
    cancelRequested.store (true, std::memory_order_release);
    int idleFlag = 0;
    if (inBlock.compare_exchange_strong (idleFlag, 0, std::memory_order_acq_rel))
        startWaiting.store (false, std::memory_order_release);
}

void SamplePlayerAudioProcessor::reset()
{
    collectRetired();
    resetPitch();
    stopNow();
    requestPosition (0.0, true);
    position.store (0.0, std::memory_order_relaxed);
}

//==============================================================================
// Read-outs.

double SamplePlayerAudioProcessor::getPosition() const noexcept ZINDO_REALTIME
{
    return sourcePending.load (std::memory_order_acquire) ? 0.0 : position.load (std::memory_order_relaxed);
}

SamplePlayerAudioProcessor::Region SamplePlayerAudioProcessor::getLoopRegion() const noexcept
{
    return { regionStart.load (std::memory_order_relaxed), regionLength.load (std::memory_order_relaxed) };
}

SamplePlayerAudioProcessor::PlayableRange SamplePlayerAudioProcessor::getPlayableRange() const noexcept
{
    return { playableLead.load (std::memory_order_relaxed), playableTail.load (std::memory_order_relaxed) };
}

double SamplePlayerAudioProcessor::getTempoAt (double ms) const noexcept ZINDO_REALTIME
{
    auto* g = grid();
    if (g == nullptr || g->isEmpty())
    {
        auto* source = getMediaSource();
        return source != nullptr ? static_cast<double> (source->getTempo()) : 0.0;
    }
    return g->getBpm (ms);
}

int SamplePlayerAudioProcessor::getKeyShiftSemitones (bool& exact) const noexcept
{
    if (keyRatio == 1.0)
    {
        exact = true;
        return 0;
    }
    const double semitone = std::log (std::pow (2.0, 1.0 / 12.0));
    const double x = keyRatio > 1.0 ? std::log (keyRatio) / semitone : -std::log (1.0 / keyRatio) / semitone;
    const auto whole = std::lround (x);
    exact = whole * 100 == std::lround (x * 100.0);
    return static_cast<int> (whole);
}

juce::Range<double> SamplePlayerAudioProcessor::getLoadState (bool& complete) const
{
    if (auto* source = getMediaSource())
        return source->getLoadedRange (complete);
    complete = true;
    return {};
}

//==============================================================================
// Beat clock face.

double SamplePlayerAudioProcessor::getPreviousGridDistance (int resolution, double offsetMs) const ZINDO_REALTIME
{
    auto* g = grid();
    if (g == nullptr || g->isEmpty())
        return 0.0;
    const double p = getPosition();
    return g->getPreviousBeat (p, static_cast<std::uint8_t> (resolution), offsetMs) - p;
}

double SamplePlayerAudioProcessor::getNextGridDistance (int resolution, double offsetMs) const ZINDO_REALTIME
{
    auto* g = grid();
    if (g == nullptr || g->isEmpty())
        return 0.0;
    const double p = getPosition();
    return g->getNextBeat (p, static_cast<std::uint8_t> (resolution), offsetMs) - p;
}

double SamplePlayerAudioProcessor::getNearestGridDistance (int resolution, double offsetMs) const ZINDO_REALTIME
{
    const double previous = getPreviousGridDistance (resolution, offsetMs);
    const double next = getNextGridDistance (resolution, offsetMs);
    return std::abs (previous) < std::abs (next) ? previous : next;
}

void SamplePlayerAudioProcessor::jumpTo (double positionMs, double elapsedMs) ZINDO_REALTIME
{
    requestPosition (positionMs + getSpeed() * elapsedMs, false);
}

//==============================================================================
// Device thread.

void SamplePlayerAudioProcessor::prepareToPlay (double rate, int maximumExpectedSamplesPerBlock)
{
    sampleRate.store (rate, std::memory_order_relaxed);
    blockSize.store (maximumExpectedSamplesPerBlock, std::memory_order_relaxed);
    transport.prepareToPlay (maximumExpectedSamplesPerBlock, rate);
    if (auto* pending = pendingSource.load (std::memory_order_acquire))
        pending->prepareToPlay (maximumExpectedSamplesPerBlock, rate);
    countdown.setSampleRate (rate);
    prepared = true;
    sendParamChangeMessageToListeners (audioPlaybackSettingsParam, param (audioPlaybackSettingsParam));
}

void SamplePlayerAudioProcessor::releaseResources()
{
    transport.releaseResources();
    prepared = false;
}

void SamplePlayerAudioProcessor::takeOverSource() noexcept ZINDO_REALTIME
{
    if (! sourcePending.load (std::memory_order_acquire))
        return;
    auto* incoming = pendingSource.exchange (nullptr, std::memory_order_acq_rel);
    sourcePending.store (false, std::memory_order_release);
    auto* old = currentSource.load (std::memory_order_relaxed);
    if (incoming == old)
        return;

    cursor.setSource (incoming);
    warping.setSource (incoming, false);
    currentSource.store (incoming, std::memory_order_release);
    if (old != nullptr)
    {
        bool parked = false;
        for (auto& slot : retired)
        {
            MediaSource* empty = nullptr;
            if (slot.compare_exchange_strong (empty, old, std::memory_order_acq_rel))
            {
                parked = true;
                break;
            }
        }
        // Four unloads without the message thread collecting once: the oldest is let go of
        // rather than freed here.
        jassert (parked);
        juce::ignoreUnused (parked);
    }
    transport.setPositionMs (0.0);
    position.store (0.0, std::memory_order_relaxed);
    applyPlayableRange();
}

void SamplePlayerAudioProcessor::takeOverGrid() noexcept ZINDO_REALTIME
{
    auto* incoming = pendingBeatGrid.exchange (nullptr, std::memory_order_acq_rel);
    if (incoming == nullptr)
        return;
    auto* old = beatGrid.exchange (incoming, std::memory_order_acq_rel);
    if (old == incoming)
    {
        incoming->release();
        return;
    }
    if (old != nullptr)
        old->release();
    playableLead.store (0.0, std::memory_order_relaxed);
    playableTail.store (defaultTailMs, std::memory_order_relaxed);
}

void SamplePlayerAudioProcessor::processIdle() noexcept ZINDO_REALTIME
{
    takeOverSource();
    takeOverGrid();
}

void SamplePlayerAudioProcessor::applyLoopingWanted() noexcept ZINDO_REALTIME
{
    auto* source = getMediaSource();
    if (source == nullptr)
        return;
    if (loopingWanted.load (std::memory_order_relaxed))
    {
        source->enableLoop();
        if (param (loopingModeParam) < 0.5f)
            write (loopingModeParam, 1.0f);
    }
    else
    {
        source->disableLoop();
        if (param (loopingModeParam) >= 0.5f)
            write (loopingModeParam, 0.0f);
    }
}

void SamplePlayerAudioProcessor::applyPlayableRange() noexcept ZINDO_REALTIME
{
    if (getMediaSource() == nullptr)
        return;
    const double lead = playableLead.load (std::memory_order_relaxed);
    const double tail = playableTail.load (std::memory_order_relaxed);
    const double lowest = -lead;
    const double span = getLength() + tail + lead;
    const double p = position.load (std::memory_order_relaxed);
    if (p < lowest - tolerance)
        requestPosition (lowest, false);
    else if (p > lowest + span + tolerance)
        requestPosition (lowest + span, false);
}

void SamplePlayerAudioProcessor::takeStartRequests() noexcept ZINDO_REALTIME
{
    if (cancelRequested.exchange (false, std::memory_order_acq_rel))
    {
        countdown.cancel();
        actions.clear();
    }
    if (! startRequested.exchange (false, std::memory_order_acq_rel))
        return;

    const double ms = startRequestMs.load (std::memory_order_relaxed);
    const int resolution = startRequestResolution.load (std::memory_order_relaxed);
    if (samplerClock == nullptr || ! samplerClock->isRunning())
    {
        requestPosition (ms, false);
        setParameter (playbackStateParam, 0.0f);
        return;
    }

    double offset = 0.0;
    if (auto* g = grid(); g != nullptr && ! g->isEmpty())
    {
        const double nearest = g->getNearestBeat (ms, static_cast<std::uint8_t> (resolution), 0.0);
        const double s = getSpeed() != 0.0 ? getSpeed() : 1.0;
        offset = (nearest - ms) / s;
    }
    if (actions.requestJumpAndStart (resolution, ms, offset, samplerClock))
        countdown.cancel();
}

bool SamplePlayerAudioProcessor::clockPhase (double clockTempo, double& phase) const noexcept ZINDO_REALTIME
{
    if (samplerClock == nullptr || clockTempo <= 0.0)
        return false;
    const double cycle = 60000.0 / clockTempo * 16.0;
    if (cycle == 0.0)
        return false;
    phase = -samplerClock->getPreviousGridDistance (cycleResolution, 0.0) / cycle;
    return true;
}

void SamplePlayerAudioProcessor::followClock() noexcept ZINDO_REALTIME
{
    auto* source = getMediaSource();
    const bool sync = param (syncParam) >= 0.5f;
    if (source == nullptr || samplerClock == nullptr || ! sync || ! samplerClock->isRunning())
    {
        phaseOffset = noPhaseOffset;
        if (! sync)
            resetPitch();
        return;
    }

    const double p = position.load (std::memory_order_relaxed);
    const double tempo = getTempoAt (p);
    if (tempo == 0.0)
    {
        phaseOffset = noPhaseOffset;
        return;
    }

    const double clockTempo = samplerClock->getBpm (false);
    store (pitchValueParam, static_cast<float> (1.0 - juce::jlimit (0.0, 1.0, clockTempo / tempo / 2.0)));

    if (phaseAlignRequested && clockTempo > 0.0)
    {
        auto* g = grid();
        const double cycleStart = g != nullptr ? g->getPreviousBeat (p, cycleResolution, 0.0) : 0.0;
        double phi = 0.0;
        clockPhase (clockTempo, phi);
        if (phaseOffset >= -1.0 && phaseOffset <= 1.0)
            phi -= phaseOffset;
        if (phi < 0.0)
            phi += 1.0;
        else if (phi > 1.0)
            phi -= 1.0;

        const double cycle = 60000.0 / tempo * 16.0;
        double d = (cycleStart - p) + phi * cycle;
        if (d > cycle / 2.0)
            d -= cycle;
        else if (d < -cycle / 2.0)
            d += cycle;

        if (source->isLooping())
        {
            const double start = source->getLoopStartSample() * 1000.0 / std::max (1.0, source->getSampleRate());
            const double loopLength = source->getLoopLengthSample() * 1000.0 / std::max (1.0, source->getSampleRate());
            requestPosition (wrapInto (p + d, start, loopLength), false);
        }
    }
    phaseMeasureRequested = true;
}

void SamplePlayerAudioProcessor::measurePhaseOffset() noexcept ZINDO_REALTIME
{
    const double p = position.load (std::memory_order_relaxed);
    const double tempo = getTempoAt (p);
    if (tempo == 0.0)
    {
        phaseMeasureRequested = false;
        phaseOffset = noPhaseOffset;
        return;
    }

    phaseOffset = noPhaseOffset;
    if (samplerClock != nullptr && phaseMeasureRequested)
    {
        double phi = 0.0;
        if (clockPhase (samplerClock->getBpm (false), phi) && phi != 0.0)
        {
            if (phi < 0.0)
                phi += 1.0;
            else if (phi > 1.0)
                phi -= 1.0;
            auto* g = grid();
            const double cycleStart = g != nullptr ? g->getPreviousBeat (p, cycleResolution, 0.0) : 0.0;
            phaseOffset = phi - (p - cycleStart) / (60000.0 / tempo * 16.0);
        }
    }
    phaseMeasureRequested = false;
}

void SamplePlayerAudioProcessor::renderSlice (juce::AudioBuffer<float>& buffer, int start, int samples) noexcept ZINDO_REALTIME
{
    if (samples <= 0)
        return;

    auto* source = getMediaSource();
    if (source == nullptr || ! sourceActive.load (std::memory_order_relaxed))
    {
        seekPending.store (false, std::memory_order_relaxed);
        applyPitchMode();
        updateSpeed (true);
    }
    else
    {
        if (regionPending.exchange (false, std::memory_order_acq_rel))
        {
            const double start = regionStart.load (std::memory_order_relaxed);
            const double len = regionLength.load (std::memory_order_relaxed);
            if (source->setLoopRegion (start, len))
            {
                warping.setForceReseek();
                sendParamChangeMessageToListeners (loopChangedParam, param (loopChangedParam));
                const double p = position.load (std::memory_order_relaxed);
                if (len > 0.0 && start + len <= p)
                    requestPosition (start + std::fmod (p - (start + len), len), false);
            }
        }

        const bool pending = seekPending.load (std::memory_order_acquire);
        const bool deferred = seekDeferred.load (std::memory_order_relaxed);
        if (pending && ! deferred)
            transport.setPositionMs (seekPosition.load (std::memory_order_relaxed));
        position.store (transport.getPositionMs(), std::memory_order_relaxed);

        updateSpeed (true);
        applyPitchMode();

        keyChanged = keyChanged || warping.getKeyRatio() != keyRatio;
        warping.setKeyRatio (keyRatio);

        if (pending && deferred)
            seekDeferred.store (false, std::memory_order_relaxed);
        else if (pending)
            seekPending.store (false, std::memory_order_relaxed);
    }

    warping.setPlaying (transport.isPlaying());
    transport.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, start, samples));
}

void SamplePlayerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    const int n = buffer.getNumSamples();
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, n);

    takeOverSource();
    takeOverGrid();
    applyLoopingWanted();
    warping.setCursor (&cursor);

    const float gain = param (muteParam) >= 0.5f
                           ? 0.0f
                           : static_cast<float> (std::pow (10.0, (param (gainParam) * 100.0 - 12.0) / 20.0) * param (volumeParam));
    if (gain != transport.getGain())
        transport.setGain (gain);

    followClock();

    int idleFlag = 0;
    inBlock.compare_exchange_strong (idleFlag, 1, std::memory_order_acq_rel);
    takeStartRequests();

    if (! countdown.isRunning())
    {
        BeatClock* reference = samplerClock != nullptr && samplerClock->isRunning() ? samplerClock : this;
        actions.schedule (reference, countdown);
    }
    if (countdown.isRunning() && param (playbackStateParam) != 1.0f)
        write (playbackStateParam, 1.0f);

    const double rate = getSampleRate();
    double blockMs = n * 1000.0 / rate;
    int done = 0;
    if (countdown.consume (blockMs))
    {
        done = juce::jlimit (0, n, static_cast<int> (std::lround (rate * blockMs / 1000.0)));
        renderSlice (buffer, 0, done);
        actions.performNow();
    }
    startWaiting.store (countdown.isRunning() || actions.isPending(), std::memory_order_release);
    inBlock.store (0, std::memory_order_release);

    renderSlice (buffer, done, n - done);

    if (keyChanged)
    {
        sendParamChangeMessageToListeners (keyValueParam, param (keyValueParam));
        keyChanged = false;
    }

    const int mode = static_cast<int> (param (pitchModeParam));
    const bool exact = transport.isPlaying() ? warping.isKeyExact()
                       : (mode == 0 || mode == 1) && WarpingAudioSource::canKeyLock (warping.getKeyRatio(), mode, getSpeed());
    if (exact != (param (keyExactParam) >= 0.5f))
        write (keyExactParam, exact ? 1.0f : 0.0f);

    const int state = stateOf (playbackStateParam);
    int newState = 1;
    auto* source = getMediaSource();
    if (source == nullptr)
        position.store (0.0, std::memory_order_relaxed);
    else
    {
        const double p = transport.getPositionMs();
        position.store (p, std::memory_order_relaxed);
        if (! source->isLooping() && getLength() <= p)
        {
            if (state == 0 || state == 2)
            {
                countdown.cancel();
                actions.clear();
                startWaiting.store (false, std::memory_order_release);
                newState = 1;
                requestPosition (0.0, false);
            }
            else
                newState = transport.isPlaying() ? 0 : 1;
        }
        else if (state == 2)
            newState = 2;
        else
            newState = transport.isPlaying() ? 0 : 1;
    }

    const double resultantTempo = getTempoAt (position.load (std::memory_order_relaxed)) * getSpeed();
    if (std::abs (resultantTempo - lastResultantTempo) > tolerance)
    {
        lastResultantTempo = resultantTempo;
        sendParamChangeMessageToListeners (bpmParam, param (bpmParam));
    }

    if (newState != state)
        setParameter (playbackStateParam, static_cast<float> (newState) / 2.0f);

    warping.setCursor (nullptr);
}

} // namespace velqa
