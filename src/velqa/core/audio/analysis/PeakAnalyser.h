#pragma once

#include "velqa/core/audio/AudioPeakSampleBuffer.h"
#include "velqa/core/audio/analysis/AmplitudePeakWriter.h"
#include "velqa/core/audio/analysis/EqualLoudnessFilterBank.h"
#include "velqa/core/audio/analysis/OfflineAudioProcess.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace velqa
{

/** The waveform overview of a track: five bytes per window of resolutionMs (5 ms in the
    analysis): amplitude peak, loudness rise, and the low, middle and high share of the
    loudness-weighted signal. Each entry describes its own window, the last one the track's
    final, possibly partial window. Channels 2 to 4 are final as soon as their entry is
    written; channels 0 and 1 are scaled to the track's loudest entry by finish. */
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

    /** Completes the last entry if the track ended early, and normalises channels 0 and 1. */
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
    AmplitudePeakWriter amplitude;
    EqualLoudnessFilterBank loudness { 1 };
    std::array<Band, 3> bands; // in processing order: low, high, middle
    int entry = 0;
    int counter = 0;
    std::int64_t consumed = 0;
};

} // namespace velqa
