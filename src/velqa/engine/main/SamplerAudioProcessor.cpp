#include "velqa/engine/main/SamplerAudioProcessor.h"

#include "velqa/core/audio/EngineRest.h"
#include "velqa/core/audio/MasterDeviceManager.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

SamplerAudioProcessor::SamplerAudioProcessor (int ownerId)
    : BeatDeviceAudioProcessor ("Sampler", 0, 2), clock (std::make_unique<SamplerBeatClock> (ownerId))
{
    for (auto& pad : pads)
        pad = std::make_unique<SamplePlayerAudioProcessor>();
    if (auto* manager = MasterDeviceManager::getInstance())
        manager->addDevice (this);
}

SamplerAudioProcessor::~SamplerAudioProcessor()
{
    if (auto* manager = MasterDeviceManager::getInstance())
        manager->removeDevice (this);
    for (auto& pad : pads)
        pad.reset();
    clock.reset();
}

SamplePlayerAudioProcessor* SamplerAudioProcessor::getSamplePlayer (int index) const noexcept
{
    return index >= 0 && index < padCount ? pads[static_cast<std::size_t> (index)].get() : nullptr;
}

bool SamplerAudioProcessor::anyPadPlaying() const noexcept
{
    return std::any_of (pads.begin(), pads.end(), [] (const auto& pad) { return pad->isPlaying(); });
}

void SamplerAudioProcessor::setLeadingPad (const SamplePlayerAudioProcessor* pad)
{
    EngineRest::noteControlChange();
    int index = -1;
    for (int i = 0; i < padCount; ++i)
        if (pads[static_cast<std::size_t> (i)].get() == pad && pad != nullptr)
            index = i;
    leadingPad.store (index, std::memory_order_relaxed);
    leaderChanged.store (true, std::memory_order_release);
    notifyActiveChanged (true);
}

void SamplerAudioProcessor::resetClock()
{
    EngineRest::noteControlChange();
    phaseRequest.store (false, std::memory_order_relaxed);
    leaderChanged.store (false, std::memory_order_relaxed);
    leadingPad.store (-1, std::memory_order_relaxed);
    resetRequested.store (true, std::memory_order_release);
    notifyActiveChanged (false);
}

void SamplerAudioProcessor::setSyncEnabled (bool on)
{
    EngineRest::noteControlChange();
    releaseRequest.store (!on && getSyncState() != notSynced, std::memory_order_relaxed);
    syncState.store (on ? inPhase : notSynced, std::memory_order_relaxed);
    phaseRequest.store (on, std::memory_order_release);
    cancelPendingUpdate();
    tellSyncListeners();
}

void SamplerAudioProcessor::addSyncListener (SamplerSyncListener* listener)
{
    if (listener != nullptr && std::find (syncListeners.begin(), syncListeners.end(), listener) == syncListeners.end())
        syncListeners.push_back (listener);
}

void SamplerAudioProcessor::removeSyncListener (SamplerSyncListener* listener)
{
    syncListeners.erase (std::remove (syncListeners.begin(), syncListeners.end(), listener), syncListeners.end());
}

void SamplerAudioProcessor::handleAsyncUpdate()
{
    tellSyncListeners();
}

void SamplerAudioProcessor::tellSyncListeners()
{
    const int state = getSyncState();
    // A listener may remove itself while being told.
    const auto listeners = syncListeners;
    for (auto* listener : listeners)
        if (std::find (syncListeners.begin(), syncListeners.end(), listener) != syncListeners.end())
            listener->samplerSyncChanged (this, state != notSynced, state);
}

void SamplerAudioProcessor::idle() ZINDO_REALTIME
{
    for (auto& pad : pads)
        pad->processIdle();
}

void SamplerAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    clock->setSampleRate (sampleRate);
    for (auto& pad : pads)
        pad->prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
    work.setSize (2, 2 * maximumExpectedSamplesPerBlock);
    noMidi.ensureSize (0);
}

void SamplerAudioProcessor::releaseResources()
{
    for (auto& pad : pads)
        pad->releaseResources();
}

void SamplerAudioProcessor::setSyncStateFromAudio (int state) ZINDO_REALTIME
{
    // Sync switched off on the message thread meanwhile wins over what this block found.
    int current = syncState.load (std::memory_order_relaxed);
    if (current == notSynced || current == state)
        return;
    if (syncState.compare_exchange_strong (current, state, std::memory_order_relaxed))
        triggerAsyncUpdate();
}

bool SamplerAudioProcessor::followMaster() ZINDO_REALTIME
{
    auto* masterClock = master.load (std::memory_order_relaxed);
    bool locked = false;
    bool changed = false;

    if (masterClock != nullptr && getSyncState() != notSynced)
    {
        releaseRequest.store (false, std::memory_order_relaxed);
        const bool wasRunning = clock->isRunning();
        bool synchronised = false;

        if (phaseRequest.load (std::memory_order_acquire) && masterClock->isRunning())
        {
            clock->syncTo (masterClock, false, BeatClock::cycleUnit, true, false);
            phaseRequest.store (false, std::memory_order_relaxed);
            synchronised = true;
        }
        else if (!masterClock->isRunning() && previousSynced && !phaseRequest.load (std::memory_order_relaxed))
        {
            // Align the phase as soon as the master runs again.
            phaseRequest.store (true, std::memory_order_relaxed);
            changed = true;
        }

        const bool keep = keepPhase.load (std::memory_order_relaxed);
        const bool restarted = clock->syncTo (masterClock, !keep, BeatClock::cycleUnit, true, keep);
        locked = restarted || synchronised;

        if (clock->getBpm (false) == masterClock->getBpm (false))
        {
            int state = masterStopped;
            if (masterClock->isRunning())
            {
                const double distance = std::abs (clock->getPreviousGridDistance (BeatClock::cycleUnit, 0.0) -
                                                  masterClock->getPreviousGridDistance (BeatClock::cycleUnit, 0.0));
                state = distance <= phaseTolerance ? inPhase : outOfPhase;
            }
            setSyncStateFromAudio (state);
        }

        changed = changed || wasRunning != clock->isRunning() || locked;
    }
    else
    {
        if (masterClock != nullptr && releaseRequest.load (std::memory_order_relaxed))
            clock->syncTo (masterClock, true, BeatClock::cycleUnit, true, false);
        else if (masterClock == nullptr && getSyncState() == notSynced &&
                 releaseRequest.load (std::memory_order_relaxed))
            clock->syncTo (nullptr, true, BeatClock::cycleUnit, true, false);

        releaseRequest.store (false, std::memory_order_relaxed);
        if (phaseRequest.exchange (false, std::memory_order_relaxed))
            changed = true;
    }

    previousSynced = getSyncState() != notSynced;
    if (changed)
        broadcastChange();
    return locked;
}

void SamplerAudioProcessor::processBlock (juce::AudioBuffer<float>& output, juce::MidiBuffer&) ZINDO_REALTIME
{
    const int n = output.getNumSamples();
    work.setSize (2, n, false, false, true);

    if (leaderChanged.exchange (false, std::memory_order_acquire))
    {
        const int index = leadingPad.load (std::memory_order_relaxed);
        if (index >= 0 && index < padCount)
        {
            // The slot answers for its own playback: its tempo and its place in its 16-beat cycle.
            auto& padClock = *pads[static_cast<std::size_t> (index)];
            clock->setTempo (padClock.getBpm (false), false);
            clock->start (std::abs (padClock.getPreviousGridDistance (BeatClock::cycleUnit, 0.0)));
        }
        else
        {
            clock->start (0.0);
        }
        broadcastChange();
    }

    if (resetRequested.exchange (false, std::memory_order_acquire))
    {
        clock->stop();
        if (getSyncState() != notSynced)
            phaseRequest.store (true, std::memory_order_relaxed);
        broadcastChange();
    }

    const bool locked = followMaster();
    BeatClock* padsClock = clock->isRunning() ? clock.get() : nullptr;

    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        output.clear (ch, 0, n);

    for (auto& pad : pads)
    {
        pad->setBeatClock (padsClock);
        pad->setPhaseAlignRequested (locked);
        pad->processBlock (work, noMidi);
        for (int ch = 0; ch < juce::jmin (2, output.getNumChannels()); ++ch)
            output.addFrom (ch, 0, work, ch, 0, n);
    }

    clock->advance (n);
    for (auto& pad : pads)
        pad->measurePhaseOffset();
    keepPhase.store (false, std::memory_order_relaxed);
}

} // namespace velqa
