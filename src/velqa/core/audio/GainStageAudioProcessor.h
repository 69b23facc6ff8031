#pragma once

#include "velqa/core/audio/VelqaAudioProcessor.h"

namespace velqa
{

/** A linear gain whose changes are spread over one block ("Gain", n inputs and outputs).
    Normalised values map onto minimum..maximum.

    processBlock ramps every channel from the gain of the previous block to the current one;
    unity on both sides costs nothing, and a gain that was and is 0 clears the block instead of
    multiplying. The gain is set on any thread (usually the message thread) and read at the next
    block; a different value sends a change message. Not copyable. */
class GainStageAudioProcessor : public VelqaAudioProcessor
{
public:
    GainStageAudioProcessor (int channels, float maximum, float minimum);

    void setGain (float value) ZINDO_REALTIME;
    float getGain() const noexcept { return gain.load (std::memory_order_relaxed); }

    /** gain = minimum + (maximum - minimum) x normalised. */
    void setNormalisedGain (float normalised) ZINDO_REALTIME;
    float getNormalisedGain() const noexcept;

    void getRange (float& minimumGain, float& maximumGain) const noexcept;

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

protected:
    /** Changes the range's top (the padding's pad). Constructors only. */
    void setMaximum (float value) noexcept { maximum = value; }
    float getMaximum() const noexcept { return maximum; }

private:
    std::atomic<float> gain { 1.0f };
    float lastGain = 1.0f; // audio thread
    float maximum;
    const float minimum;
};

/** A gain stage of a fixed pad ("Gain"): in every block the gain goes to the pad when enabled
    and back to unity when not, ramped over the block. The pad is given in decibels
    (10^(dB / 20)) or as a linear gain; the stage starts enabled at the pad. */
class PaddingAudioProcessor : public GainStageAudioProcessor
{
public:
    PaddingAudioProcessor (int channels, float pad, bool padInDecibels);

    /** Applied at the next block. Any thread. */
    void setEnabled (bool shouldBeEnabled) noexcept { enabled.store (shouldBeEnabled, std::memory_order_relaxed); }
    bool isEnabled() const noexcept { return enabled.load (std::memory_order_relaxed); }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

private:
    std::atomic<bool> enabled { true };
};

/** A gain stage of 0 to 2 ("Volume"): preparing, releasing and processing are those of its
    inner gain stage. A change made through setGain is broadcast by both. */
class VolumeStageAudioProcessor : public VelqaAudioProcessor
{
public:
    explicit VolumeStageAudioProcessor (int channels);

    void setGain (float value) ZINDO_REALTIME;
    float getGain() const noexcept { return stage.getGain(); }

    GainStageAudioProcessor& getGainStage() noexcept { return stage; }

    void prepareToPlay (double sampleRate, int blockSize) override { stage.prepareToPlay (sampleRate, blockSize); }
    void releaseResources() override { stage.releaseResources(); }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override
    {
        stage.processBlock (buffer, midi);
    }

protected:
    VolumeStageAudioProcessor (const juce::String& name, int channels);

private:
    GainStageAudioProcessor stage;
};

/** A volume stage that is open (1) or muted (0) ("Mute"); muting and unmuting ramp over one
    block. */
class MutingAudioProcessor : public VolumeStageAudioProcessor
{
public:
    explicit MutingAudioProcessor (int channels);

    bool isMuted() const noexcept { return getGain() == 0.0f; }
    /** A change message only when the state changes. Any thread. */
    void setMuted (bool muted) ZINDO_REALTIME;
};

} // namespace velqa
