#pragma once

#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/core/audio/analysis/EqualLoudnessFilterBank.h"
#include "velqa/core/audio/analysis/OfflineAudioProcess.h"
#include "velqa/core/audio/analysis/PeakSampleWriter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace velqa
{

/** The waveform overview of a track: five bytes per window of resolutionMs (5 ms in the
    analysis), ceil(length / window) entries: amplitude peak, loudness rise, and the low,
    middle and high share of the loudness-weighted signal.

    Channels 2 to 4: each entry describes its own window, the last one the track's final,
    possibly partial window; they are final as soon as their entry is written. Channels 0 and
    1 come from the peak sampler and keep its timing, which the overview draws by: entry 0 is
    written before any sample (0), entry k holds window k - 1, and the last entry, forced out
    one sample after the entry before it, holds that single sample. finish scales them to the
    track's loudest entry. */
class PeakAnalyser : public OfflineAudioProcess
{
public:
    PeakAnalyser (std::int64_t lengthInSamples, double sampleRate, double resolutionMs);
    ~PeakAnalyser() override;

    int process (const juce::AudioSourceChannelInfo& info) override;
    /** The same, with the block's two channels already through the loudness weighting (the
        gain analysis weights them too): their mean is the weighted mono, which the overview
        then need not filter again. */
    int process (const juce::AudioSourceChannelInfo& info, const float* weightedLeft, const float* weightedRight);

    /** Completes the pending entries if the track ended early, and normalises channels 0 and
        1. */
    void finish();

    const AudioPeakSampleBuffer& getPeaks() const noexcept { return *peaks; }
    int getEntryCount() const noexcept { return entryCount; }
    int getWindowSamples() const noexcept { return window; }
    double getResolutionMs() const noexcept { return resolutionMs; }
    int getEntriesPerSecond() const noexcept { return entriesPerSecond; }

private:
    struct Band
    {
        vsp::IIRFilterHolder filter;
        int channel = 0;
        double excess = 0.0;
        double reference = 0.0;
    };

    int sampleRate;
    int entriesPerSecond;
    double resolutionMs;
    std::int64_t length;
    int window;
    int entryCount;
    std::unique_ptr<AudioPeakSampleBuffer> peaks;
    std::vector<float> mono, weighted;
    std::array<std::vector<float>, 3> banded; // one per band
    PeakSampleWriter sampler; // channels 0 and 1
    EqualLoudnessFilterBank loudness { 1 };
    std::array<Band, 3> bands; // in processing order: low, high, middle
    int entry = 0;
    int counter = 0;
    std::int64_t consumed = 0;
};

} // namespace velqa
