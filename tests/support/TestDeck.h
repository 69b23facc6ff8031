#pragma once

// A deck engine for tests: a beat device with a fixed-tempo clock that plays on a plain
// position, and the deck parameters the session reads. Header only, so that only the tests
// that use it link the engine.

#include "velqa/core/audio/BeatClock.h"
#include "velqa/core/audio/BeatDeviceAudioProcessor.h"
#include "velqa/core/audio/MasterDeviceManager.h"

#include <atomic>
#include <cmath>

namespace zindo::test
{

/** The deck's clock: grid tempo `bpm`, playing tempo bpm x pitch, position in ms of track time.
    syncTo keeps the contract every deck keeps: nothing unless the reference is a sync source;
    the playing tempo becomes the reference's; with phase, the deck starts when the reference
    runs, and when both run or both stand it jumps to the reference's phase within the unit,
    folded into plus or minus half a unit. */
class TestDeckClock : public velqa::BeatClock
{
public:
    explicit TestDeckClock (double gridBpm) : bpm (gridBpm) {}

    double getPreviousGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override
    {
        const double length = unitLengthAt (bpm.load(), unit);
        if (length <= 0.0)
            return 0.0;
        double within = std::fmod (position.load() + offsetMs, length);
        if (within < 0.0)
            within += length;
        return -within;
    }

    double getNextGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override
    {
        const double length = unitLengthAt (bpm.load(), unit);
        return length > 0.0 ? length + getPreviousGridDistance (unit, offsetMs) : 0.0;
    }

    double getNearestGridDistance (int unit, double offsetMs) const ZINDO_REALTIME override
    {
        const double previous = getPreviousGridDistance (unit, offsetMs), next = getNextGridDistance (unit, offsetMs);
        return std::abs (next) < std::abs (previous) ? next : previous;
    }

    double getBpm (bool playing) const ZINDO_REALTIME override
    {
        return playing ? bpm.load() * pitch.load() : bpm.load();
    }
    bool isRunning() const ZINDO_REALTIME override { return running.load(); }
    bool isSyncSource() const ZINDO_REALTIME override { return syncSource.load(); }

    bool syncTo (velqa::BeatClock* reference, bool tempoOnly, int unit, bool, bool withPhase) ZINDO_REALTIME override
    {
        ++syncCalls;
        if (reference == nullptr || !reference->isSyncSource())
            return false;
        const double target = reference->getBpm (true);
        if (target > 0.0 && bpm.load() > 0.0)
            pitch.store (target / bpm.load());
        if (tempoOnly || !withPhase)
            return true;
        if (reference->isRunning() && !isRunning())
            running.store (true);
        if (reference->isRunning() == isRunning())
        {
            const double length = unitLengthAt (bpm.load(), unit);
            double offset = getPreviousGridDistance (unit, 0.0) - reference->getPreviousGridDistance (unit, 0.0);
            if (offset > length / 2.0)
                offset -= length;
            else if (offset < -length / 2.0)
                offset += length;
            position.store (position.load() + offset);
        }
        return true;
    }

    std::atomic<double> bpm;
    std::atomic<double> pitch{1.0};
    std::atomic<double> position{0.0};
    std::atomic<bool> running{false};
    std::atomic<bool> syncSource{true};
    std::atomic<int> syncCalls{0};
};

/** A deck engine registered with the master device manager while it lives. "Playback State":
    0 playing, 0.5 stopped. */
class TestDeck : public velqa::BeatDeviceAudioProcessor
{
public:
    explicit TestDeck (double bpm = 120.0) : BeatDeviceAudioProcessor ("TestDeck", 0, 2), clock (bpm)
    {
        playbackState = addParameter ("Playback State", 0.5f);
        externallyControlled = addParameter ("Externally Controlled", 0.0f);
        addParameter ("Pitch Mode", 0.0f);
        addParameter ("External Control Mode", 0.0f);
        addParameter ("Lead In", 0.0f);
        velqa::MasterDeviceManager::getInstance()->addDevice (this);
    }

    ~TestDeck() override { velqa::MasterDeviceManager::getInstance()->removeDevice (this); }

    void play()
    {
        setParameter (playbackState, 0.0f);
        clock.running.store (true);
        notifyActiveChanged (true);
    }

    void stop()
    {
        setParameter (playbackState, 0.5f);
        clock.running.store (false);
        notifyActiveChanged (false);
    }

    velqa::BeatClock* getBeatClock() ZINDO_REALTIME override { return &clock; }
    bool isActive() const ZINDO_REALTIME override { return clock.running.load(); }
    bool isSyncEnabled() const override { return syncFlag; }
    void setSyncEnabled (bool on) override { syncFlag = on; }
    void setMasterClock (velqa::BeatClock* master) ZINDO_REALTIME override { masterClock.store (master); }
    velqa::BeatClock* getExportedClock() ZINDO_REALTIME override { return nullptr; }

    void prepareToPlay (double rate, int) override { sampleRate = rate; }
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME override
    {
        buffer.clear();
        if (clock.running.load())
            clock.position.store (clock.position.load() +
                                  buffer.getNumSamples() * 1000.0 / sampleRate * clock.pitch.load());
    }

    TestDeckClock clock;
    std::atomic<velqa::BeatClock*> masterClock{nullptr};
    bool syncFlag = false;
    double sampleRate = 44100.0;
    int playbackState = 0;
    int externallyControlled = 0;
};

} // namespace zindo::test
