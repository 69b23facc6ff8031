#pragma once

#include "velqa/core/audio/VelqaAudioProcessor.h"
#include "velqa/engine/sampler/SamplerBeatClock.h"

#include <atomic>

namespace velqa
{

/** The engine of one sample pad: plays its sample in a loop while it plays, into a stereo
    output, and keeps a beat clock at the sample's tempo that runs while the pad plays.

    So far the least the sampler engine needs: the sample is given whole (setSample) while the
    pad is not prepared or stopped; the pad follows the sampler's clock only as far as keeping
    it and the locked flag (no time-stretching yet).

    play, stop and setSample run on the message thread; setClock, setLocked, processBlock, idle
    and endOfBlock on the audio thread. Not copyable. */
class SamplePlayerAudioProcessor : public VelqaAudioProcessor
{
public:
    explicit SamplePlayerAudioProcessor (int ownerId = BeatClock::firstSamplerOwner);
    ~SamplePlayerAudioProcessor() override;

    /** The sample (up to two channels) and its tempo. Message thread, while stopped. */
    void setSample (const juce::AudioBuffer<float>& sample, double bpm);

    void play();
    void stop();
    bool isPlaying() const noexcept ZINDO_REALTIME { return playing.load (std::memory_order_relaxed); }

    void setClock (BeatClock* clock) noexcept ZINDO_REALTIME { followedClock.store (clock, std::memory_order_relaxed); }
    BeatClock* getClock() const noexcept ZINDO_REALTIME { return followedClock.load (std::memory_order_relaxed); }
    void setLocked (bool locked) noexcept ZINDO_REALTIME { lockedFlag.store (locked, std::memory_order_relaxed); }
    bool isLocked() const noexcept ZINDO_REALTIME { return lockedFlag.load (std::memory_order_relaxed); }

    /** The pad's own clock: the sample's tempo and its beat phase. */
    SamplerBeatClock& getBeatClock() noexcept { return padClock; }
    double getBpm() const noexcept ZINDO_REALTIME { return padClock.getBpm (false); }
    double getBeatPhase() const noexcept ZINDO_REALTIME { return padClock.getPositionMs(); }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;
    /** Takes over pending work without producing audio: nothing so far. */
    void idle() ZINDO_REALTIME {}
    /** After the sampler mixed the block: the pad's clock moves over what was rendered. */
    void endOfBlock() ZINDO_REALTIME;

private:
    juce::AudioBuffer<float> sample;
    int readPosition = 0;
    int lastBlockLength = 0;
    SamplerBeatClock padClock;
    std::atomic<bool> playing{false};
    std::atomic<bool> lockedFlag{false};
    std::atomic<BeatClock*> followedClock{nullptr};
};

} // namespace velqa
