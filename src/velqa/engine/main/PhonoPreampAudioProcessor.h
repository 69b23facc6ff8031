#pragma once

#include "velqa/core/audio/GainStageAudioProcessor.h"

#include "vsp/IIRFilter.h"

#include <vector>

namespace velqa
{

/** The phono preamplifier of a line input ("PhonoPreampAudioProcessor"): an optional make-up
    gain of 41.42 dB followed by RIAA playback equalisation, one filter per channel.
    The flags are set from any thread and take effect at the next block; preparing and
    processing run on the audio thread. Not copyable. */
class PhonoPreampAudioProcessor : public VelqaAudioProcessor
{
public:
    static constexpr float padDecibels = 41.42f;

    explicit PhonoPreampAudioProcessor (int channels);
    ~PhonoPreampAudioProcessor() override;

    void setPaddingEnabled (bool on) noexcept { padding.setEnabled (on); }
    bool isPaddingEnabled() const noexcept { return padding.isEnabled(); }
    /** Whether the RIAA filters run. */
    void setEnabled (bool on) noexcept { enabled.store (on, std::memory_order_relaxed); }
    bool isEnabled() const noexcept { return enabled.load (std::memory_order_relaxed); }

    /** At the rate the filters were designed for, only clears their state; at a new rate
        designs the RIAA filter for it. */
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

private:
    PaddingAudioProcessor padding;
    std::vector<vsp::IIRFilter*> filters;
    double designedRate = 0.0;
    std::atomic<bool> enabled { true };
};

} // namespace velqa
