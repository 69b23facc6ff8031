#pragma once

#include "velqa/core/audio/VelqaAudioProcessor.h"

namespace velqa
{

/** Mixes a left and a right stereo bus with one gain each ("CrossFader"), on top of a through
    bus when built with one. With the through pair the block holds through (0, 1), left (2, 3)
    and right (4, 5), and channels 0 and 1 become through + left x left gain + right x right
    gain; without it the block holds left (0, 1) and right (2, 3), and channels 0 and 1 become
    left x left gain + right x right gain. Gain changes ramp over one block.

    The gains are set on the message thread and read at the next block; a change broadcasts. */
class CrossFaderMixerAudioProcessor : public VelqaAudioProcessor
{
public:
    explicit CrossFaderMixerAudioProcessor (bool withThroughPair);

    /** Each gain is taken when it lies in 0..1 and differs from the current one; when neither
        was taken nothing else happens, otherwise the position is stored and the change
        broadcast. True when something was taken. */
    bool setGains (float leftGain, float rightGain, float position);

    void getGains (float& leftGain, float& rightGain) const noexcept;
    float getPosition() const noexcept { return position.load (std::memory_order_relaxed); }
    bool hasThroughPair() const noexcept { return through; }

    double getLastSampleRate() const noexcept { return lastSampleRate; }
    int getLastBlockSize() const noexcept { return lastBlockSize; }

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

private:
    const bool through;
    std::atomic<float> left { 1.0f };
    std::atomic<float> right { 1.0f };
    std::atomic<float> position { 0.0f };
    float previousLeft = 1.0f;   // audio thread
    float previousRight = 1.0f;  // audio thread
    double lastSampleRate = 44100.0;
    int lastBlockSize = 2048;
};

/** Adds a channel to a bus when enabled ("Cueing"): the block holds the bus in its first n
    channels and the channel in the next n. The flag is set on the message thread. */
class CueingAudioProcessor : public VelqaAudioProcessor
{
public:
    explicit CueingAudioProcessor (int channels);

    /** Broadcasts when it changes. */
    void setEnabled (bool on) ZINDO_REALTIME;
    bool isEnabled() const noexcept { return enabled.load (std::memory_order_relaxed); }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

private:
    const int channelCount;
    std::atomic<bool> enabled { false };
};

/** Negates every sample ("PhaseInversionAudioProcessor", 2 in and out). */
class PhaseInversionAudioProcessor : public VelqaAudioProcessor
{
public:
    PhaseInversionAudioProcessor();

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;
};

/** Left and right gains for a stereo pair ("Balance"), each ramped over one block when it is or
    was not unity. Its owner (the timecode input conditioning) sets the gains from the message
    thread. */
class BalanceAudioProcessor : public VelqaAudioProcessor
{
public:
    BalanceAudioProcessor();

    /** Broadcasts when something changed. */
    void setGains (float leftGain, float rightGain, float balancePosition);
    /** The gains of a balance position (0 full left, 0.5 centre, 1 full right) by the Mix
        crossfader law; the stored position again changes and broadcasts nothing. */
    void setBalance (float balancePosition);
    void getGains (float& leftGain, float& rightGain) const noexcept;
    float getPosition() const noexcept { return position.load (std::memory_order_relaxed); }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

private:
    std::atomic<float> left { 1.0f };
    std::atomic<float> right { 1.0f };
    std::atomic<float> position { 0.5f };
    float previousLeft = 1.0f;   // audio thread
    float previousRight = 1.0f;  // audio thread
};

/** The balance position (0..1) that an amplitude ratio between the sides stands for: 1 gives
    the centre; towards the right side (forRight) a ratio of 0 gives 1, below 1 gives 1 - x / 2
    and above 1 gives 0.5 / x; otherwise 0, x / 2 and 1 - 0.5 / x. */
double getBalancePosition (double ratio, bool forRight) noexcept;

} // namespace velqa
