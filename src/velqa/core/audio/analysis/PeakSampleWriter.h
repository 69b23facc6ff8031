#pragma once

#include "velqa/engine/external_control/EnvFollowerRms.h"

namespace velqa
{

class AudioPeakSampleBuffer;

/** Fills the two 8-bit channels of a peak buffer while a track is decoded: channel 0 the peak
    of each block of samplesPerPeak mono samples, channel 1 the rise of a smoothed loudness
    envelope (attack 1 ms, release 250 ms) over that block, both x 255.

    The timing is the overview's contract: buffer sample 0 is written before any sample is
    seen (so it holds 0), and buffer sample k (k >= 1) holds the block [(k - 1) x
    samplesPerPeak, k x samplesPerPeak). The last buffer sample is forced out at the sample
    after the one before it was written. Values are clamped to 0..255, and never more samples
    are written than the buffer holds. Used on the analysing thread only. Not copyable. */
class PeakSampleWriter
{
public:
    PeakSampleWriter() = default;

    /** Prepares a run over the buffer (not owned), clearing every channel of it. Returns false,
        changing nothing, without a buffer. */
    bool start (int peakCount, double sampleRate, AudioPeakSampleBuffer* buffer, int samplesPerPeak);

    /** Feeds n mono samples; returns n. Samples after the last buffer sample change nothing. */
    int process (const float* samples, int n);

    bool isActive() const noexcept { return active; }
    int getNumWritten() const noexcept { return written; }
    const EnvFollowerRms<float>& getFollower() const noexcept { return follower; }

private:
    void writeSample() noexcept;

    bool active = false;
    float blockMax = 0.0f;
    float envelopeNow = 0.0f;
    AudioPeakSampleBuffer* buffer = nullptr;
    int samplesSeen = 0;
    int samplesPerPeak = 1;
    int peakCount = 0;
    float previousEnvelope = 0.0f;
    int written = 0;
    EnvFollowerRms<float> follower;

    PeakSampleWriter (const PeakSampleWriter&) = delete;
    PeakSampleWriter& operator= (const PeakSampleWriter&) = delete;
};

} // namespace velqa
