#pragma once

#include "velqa/core/audio/BeatDeviceAudioProcessor.h"
#include "velqa/core/audio/MacFriendlyAsyncUpdater.h"
#include "velqa/engine/sampler/SamplePlayerAudioProcessor.h"
#include "velqa/engine/sampler/SamplerBeatClock.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace velqa
{

class SamplerAudioProcessor;

/** Hears a sampler's sync state on the message thread: synced (state not 0) and the state (0
    not synced, 1 synced but out of phase, 2 synced and in phase, 3 synced while the master
    does not run). */
class SamplerSyncListener
{
public:
    virtual ~SamplerSyncListener() = default;
    virtual void samplerSyncChanged (SamplerAudioProcessor* sampler, bool synced, int state) = 0;
};

/** One sampler of the session ("Sampler", no inputs, two outputs): eight sample pads mixed
    into one stereo output, driven by the sampler's own beat clock, which can follow the master
    clock. It is a beat device registered with the master device manager.

    setLeadingPad, resetClock and setSyncEnabled run on the message thread and only raise
    requests that the next block takes; processBlock, idle and the beat-device calls of the
    session run on the audio thread. Sync-state changes found by the audio thread reach the
    listeners from a message-thread poll (an atomic flag taken from 1 to 0), never through a
    posted message. Constructed and destroyed on the message thread. Not copyable. */
class SamplerAudioProcessor : public BeatDeviceAudioProcessor, private MacFriendlyAsyncUpdater
{
public:
    static constexpr int padCount = 8;
    static constexpr double phaseTolerance = 15.0;

    enum SyncState
    {
        notSynced = 0,
        outOfPhase = 1,
        inPhase = 2,
        masterStopped = 3
    };

    /** ownerId is the clock's owner id (16 or 32). */
    explicit SamplerAudioProcessor (int ownerId = BeatClock::firstSamplerOwner);
    ~SamplerAudioProcessor() override;

    SamplePlayerAudioProcessor* getSamplePlayer (int index) const noexcept;
    bool anyPadPlaying() const noexcept;
    SamplerBeatClock& getClock() noexcept { return *clock; }
    int getSyncState() const noexcept { return syncState.load (std::memory_order_relaxed); }
    int getLeadingPad() const noexcept { return leadingPad.load (std::memory_order_relaxed); }

    /** Message thread: the clock takes the pad's tempo and phase at the next block (none, or a
        pad that is not one of the eight, gives phase 0). */
    void setLeadingPad (const SamplePlayerAudioProcessor* pad);
    /** Message thread: the clock is reset at the next block. */
    void resetClock();
    /** Keeps the pads' phase at the next block (the clock's with-phase sync). */
    void setKeepPhase (bool keep) noexcept { keepPhase.store (keep, std::memory_order_relaxed); }

    void addSyncListener (SamplerSyncListener* listener);
    void removeSyncListener (SamplerSyncListener* listener);

    // BeatDevice
    BeatClock* getBeatClock() ZINDO_REALTIME override { return clock.get(); }
    bool isActive() const ZINDO_REALTIME override { return clock->isRunning(); }
    bool isSyncEnabled() const override { return getSyncState() != notSynced; }
    /** Message thread: asks for sync on or off and tells the sync listeners at once. */
    void setSyncEnabled (bool on) override;
    void setMasterClock (BeatClock* masterClock) ZINDO_REALTIME override
    {
        master.store (masterClock, std::memory_order_relaxed);
    }

    // BeatDeviceAudioProcessor
    void idle() ZINDO_REALTIME override;
    BeatClock* getExportedClock() ZINDO_REALTIME override { return nullptr; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& output, juce::MidiBuffer& midi) ZINDO_REALTIME override;

private:
    void handleAsyncUpdate() override;
    void tellSyncListeners();
    /** Follows the master for one block; answers the locked flag. */
    bool followMaster() ZINDO_REALTIME;
    void setSyncStateFromAudio (int state) ZINDO_REALTIME;

    std::unique_ptr<SamplerBeatClock> clock;
    std::array<std::unique_ptr<SamplePlayerAudioProcessor>, padCount> pads;
    juce::AudioBuffer<float> work;
    juce::MidiBuffer noMidi;

    std::atomic<BeatClock*> master{nullptr};
    std::atomic<int> syncState{notSynced};
    std::atomic<bool> phaseRequest{false};
    std::atomic<bool> releaseRequest{false};
    std::atomic<int> leadingPad{-1};
    std::atomic<bool> leaderChanged{false};
    std::atomic<bool> resetRequested{false};
    std::atomic<bool> keepPhase{false};
    bool previousSynced = false;

    std::vector<SamplerSyncListener*> syncListeners;
};

} // namespace velqa
