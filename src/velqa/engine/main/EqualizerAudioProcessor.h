#pragma once

#include "velqa/core/audio/ObjectHandover.h"
#include "velqa/core/audio/VelqaAudioProcessor.h"
#include "velqa/engine/main/EQAudioProcessorPreset.h"

#include "audio/ChannelsBuffer.h"
#include "vsp/IIRFilter.h"
#include "vsp/IIRFilterIpp.h"
#include "xfx/LinearRamp.h"

#include <array>
#include <cstdint>
#include <vector>

namespace velqa
{

/** b x n IIR filters of one preset ("Equalizer", n channels, b bands): run one after the other
    on each channel (band gains inside the coefficients), or, for a parallel preset, run on
    copies of the input whose outputs are summed with a gain per band. A parallel band's gain
    (0 while killed) moves to a new value over bandRampMilliseconds, whatever the block size, and
    its filters keep running while it is silent, so that no gain change or revival clicks.

    The preset is not owned. setPreset, setBand, adoptFilters and processBlock run on the audio
    thread (or before audio starts); rebuildFilters on the message thread. Not copyable. */
class EqualizerAudioProcessor : public VelqaAudioProcessor
{
public:
    /** How long a parallel band's gain and a kill take to reach a new value. */
    static constexpr float bandRampMilliseconds = 5.0f;

    /** One filter per band and channel, band i of channel j at i + j x b. */
    class FilterBank
    {
    public:
        FilterBank (int channels, int bands);
        ~FilterBank();
        FilterBank (const FilterBank&) = delete;
        FilterBank& operator= (const FilterBank&) = delete;

        vsp::IIRFilter* get (int band, int channel) const noexcept
        {
            return filters[static_cast<std::size_t> (band + channel * bandCount)];
        }

        /** Whether channel c's filters would give what the first channel's give for the same
            samples, band by band (see vsp::IIRFilterIpp::isTwinOf). */
        bool isTwinOfTheFirst (int channel) const noexcept ZINDO_REALTIME;
        /** Channel c's filters take the state the first channel's reached. */
        void followTheFirst (int channel) noexcept ZINDO_REALTIME;

    private:
        const int bandCount;
        std::vector<vsp::IIRFilter*> filters;
        // The same filters where they are the optimised engine's (which can tell a twin), or null.
        std::vector<vsp::IIRFilterIpp*> engineFilters;
    };

    EqualizerAudioProcessor (int channels, int bands, EQAudioProcessorPreset* preset);

    /** The preset the processing reads from now on. */
    void setPreset (EQAudioProcessorPreset* preset) ZINDO_REALTIME { currentPreset = preset; }
    EQAudioProcessorPreset* getPreset() const noexcept { return currentPreset; }

    /** Hands the descriptor to the band's filter of every channel; a parallel band's gain ramps
        from where it is to this one. */
    void setBand (const vsp::IIRFilterDesc& desc, float gain, int band) ZINDO_REALTIME;

    /** Message thread: a complete new set of unconfigured filters, which the audio thread takes
        with adoptFilters; the set it replaces is freed back on the message thread. */
    void rebuildFilters();
    /** Audio thread: takes the newest set of filters. True when it changed. */
    bool adoptFilters() ZINDO_REALTIME;

    int getNumBands() const noexcept { return bandCount; }

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

private:
    void processParallel (juce::AudioBuffer<float>& buffer, int offset, int count) noexcept ZINDO_REALTIME;

    const int channelCount;
    const int bandCount;
    EQAudioProcessorPreset* currentPreset;
    /** Marks in twins the channels (after the first, up to 64) that hold the first's samples
        through filters in the first's state: they take its filtered samples and state. */
    void findTwins (const FilterBank& bank, const juce::AudioBuffer<float>& buffer, int channels, int offset, int count) noexcept
        ZINDO_REALTIME;
    bool isTwin (int channel) const noexcept { return channel > 0 && channel < 64 && ((twins >> channel) & 1u) != 0; }

    ObjectHandover<FilterBank> filterBanks;
    std::uint64_t twins = 0;
    std::array<float, EQAudioProcessorPreset::bandCount> bandGains {}; // as last set
    std::array<xfx::LinearRamp, EQAudioProcessorPreset::bandCount> bandRamps {};
    std::vector<audio::ChannelsBuffer<float>> bandBuffers;
};

/** The isolator kills that follow the "DJM EQ + ISO KILLS" equaliser ("Equalizer", n channels,
    b bands): the signal is split into the three isolator bands (designed from an isolator
    preset, whatever preset is set) and summed back without the killed ones, a kill fading its
    band out (and a revival in) over the equaliser's bandRampMilliseconds; the band filters keep
    running while their band is silent. The preset, which says which bands are killed, is not owned.
    Audio thread, like the equaliser. */
class EQKillAudioProcessor : public VelqaAudioProcessor
{
public:
    EQKillAudioProcessor (int channels, int bands, EQAudioProcessorPreset* preset);
    ~EQKillAudioProcessor() override;

    void setPreset (EQAudioProcessorPreset* preset) ZINDO_REALTIME { currentPreset = preset; }

    /** Designs the isolator bands for the rate when it changed. */
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME override;

private:
    void design (double sampleRate);

    const int channelCount;
    const int bandCount;
    EQAudioProcessorPreset* currentPreset;
    std::array<xfx::LinearRamp, EQAudioProcessorPreset::bandCount> bandRamps {};
    std::vector<vsp::IIRFilter*> filters; // band i of channel j at i + j x b
    std::vector<audio::ChannelsBuffer<float>> bandBuffers;
    double designedRate = 0.0;
};

} // namespace velqa
