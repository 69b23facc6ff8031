#pragma once

#include "velqa/engine/main/EqualizerAudioProcessor.h"

#include <cstdint>
#include <memory>

namespace velqa
{

/** The three-band equaliser of a mixer channel ("EQGain", n channels): knob positions and kill
    switches per band, a preset that turns them into filters (see EQAudioProcessorPreset), the
    equaliser that runs them and, for "DJM EQ + ISO KILLS", the isolator kills.

    Knobs and kills are set on any thread (usually the message thread) and only store a value
    and a flag; the audio thread takes a changed band at the start of its next block. A series
    preset's band then glides to its new gain over glideMilliseconds, its filters redesigned
    every designStepSamples: one jump of the coefficients rings audibly. A preset change builds the new preset and a fresh
    set of filters on the message thread and hands both to the audio thread; the replaced ones
    are freed on the message thread later. While audio runs, the audio thread fades the old
    preset out over presetFadeMilliseconds, takes the new one and fades it in over the same
    time, so that a preset change (the isolator's bands and the series filters sound nothing
    alike) never clicks. The filters are designed for the device's sample rate. Not copyable. */
class EQAudioProcessor : public VelqaAudioProcessor
{
public:
    /** Each half of a preset change's fade: out of the old preset, then into the new one. */
    static constexpr float presetFadeMilliseconds = 5.0f;
    /** The time a series band takes to glide to a new gain, redesigned every designStepSamples. */
    static constexpr float glideMilliseconds = 10.0f;
    static constexpr int designStepSamples = 4;

    explicit EQAudioProcessor (int channels);
    ~EQAudioProcessor() override;

    /** The band value is the preset's mapping of the position; a different value is stored,
        marks the band changed and broadcasts. */
    void setLowValue (float position) ZINDO_REALTIME { setValue (EQAudioProcessorPreset::lowBand, position); }
    void setMidValue (float position) ZINDO_REALTIME { setValue (EQAudioProcessorPreset::midBand, position); }
    void setHighValue (float position) ZINDO_REALTIME { setValue (EQAudioProcessorPreset::highBand, position); }
    void setLowKill (bool on) ZINDO_REALTIME { setKill (EQAudioProcessorPreset::lowBand, on); }
    void setMidKill (bool on) ZINDO_REALTIME { setKill (EQAudioProcessorPreset::midBand, on); }
    void setHighKill (bool on) ZINDO_REALTIME { setKill (EQAudioProcessorPreset::highBand, on); }

    /** Stored band values (mapped, not positions) and kills. */
    float getLowValue() const noexcept { return getValue (EQAudioProcessorPreset::lowBand); }
    float getMidValue() const noexcept { return getValue (EQAudioProcessorPreset::midBand); }
    float getHighValue() const noexcept { return getValue (EQAudioProcessorPreset::highBand); }
    bool getLowKill() const noexcept { return getKill (EQAudioProcessorPreset::lowBand); }
    bool getMidKill() const noexcept { return getKill (EQAudioProcessorPreset::midBand); }
    bool getHighKill() const noexcept { return getKill (EQAudioProcessorPreset::highBand); }

    /** The knob positions of the stored band values, through the mapping of the preset as last
        set: what a knob and a controller show. */
    float getLowPosition() const noexcept { return getPosition (EQAudioProcessorPreset::lowBand); }
    float getMidPosition() const noexcept { return getPosition (EQAudioProcessorPreset::midBand); }
    float getHighPosition() const noexcept { return getPosition (EQAudioProcessorPreset::highBand); }
    float getPosition (int band) const noexcept;

    void setValue (int band, float position) ZINDO_REALTIME;
    void setKill (int band, bool on) ZINDO_REALTIME;
    float getValue (int band) const noexcept;
    bool getKill (int band) const noexcept;

    /** Message thread: a new preset of that settings index (any other index gives the classic
        one). The stored band values are kept as they are, not re-mapped. Broadcasts. */
    void setPreset (int index);

    /** The preset as last set. Message thread; valid until the next setPreset. */
    const EQAudioProcessorPreset* getPreset() const noexcept { return latestPreset; }
    /** The settings index of the preset as last set. Any thread. */
    int getPresetIndex() const noexcept { return static_cast<int> (latestPresetTag.load (std::memory_order_relaxed) & 3u); }

    /** The preset that the audio thread runs. Audio thread. */
    const EQAudioProcessorPreset* getActivePreset() const noexcept { return activePreset(); }

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

private:
    static constexpr int bandCount = EQAudioProcessorPreset::bandCount;

    void takePendingPreset() ZINDO_REALTIME;
    void updateBand (int band) ZINDO_REALTIME;
    void designBand (int band, float value, bool kill) ZINDO_REALTIME;
    /** A band glides or has just changed. */
    bool isGliding() const noexcept ZINDO_REALTIME;
    void processPart (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int offset, int count) ZINDO_REALTIME;

    /** A preset with the number of the setPreset call that made it. */
    struct NumberedPreset
    {
        std::unique_ptr<EQAudioProcessorPreset> preset;
        std::uint32_t number = 0;
    };

    static std::unique_ptr<NumberedPreset> numbered (std::unique_ptr<EQAudioProcessorPreset> preset, std::uint32_t number);

    EQAudioProcessorPreset* activePreset() const noexcept { return presets.current()->preset.get(); }

    ObjectHandover<NumberedPreset> presets;
    const EQAudioProcessorPreset* latestPreset;
    // The preset as last set: its number times 4 plus its settings index, in one word, so that a
    // knob read on any thread maps with the index of the number it records.
    std::atomic<std::uint32_t> latestPresetTag { 0 };

    // Per band the value (low half) and the number of the preset whose mapping made it (high
    // half): while a preset change waits for the audio thread, the preset still running must
    // not take a value mapped for the next one.
    std::atomic<std::uint64_t> values[bandCount];
    std::atomic<bool> kills[bandCount] { false, false, false };
    std::atomic<bool> changed[bandCount] { true, true, true };
    std::atomic<double> sampleRate { 0.0 };

    EqualizerAudioProcessor equalizer;
    EQKillAudioProcessor killProcessor;
    xfx::LinearRamp presetFade; // audio thread: 1 in use, 0 faded out for a preset change

    // Audio thread: a series band's gain as designed now (the preset's band value, the kill
    // folded in), and the design steps left until it reaches its stored value.
    struct Glide
    {
        float designed = 1.0f;
        int stepsLeft = 0;
        bool snap = true;
        float value = 1.0f; // the band value this preset took last
        bool kill = false;  // the kill this preset took last
    };
    Glide glides[bandCount];
    int glideSteps = 1;
    // Audio thread: the Q each peaking band's filter was last designed with (0 before the first
    // design of a preset).
    double runningQ[bandCount] {};
};

} // namespace velqa
