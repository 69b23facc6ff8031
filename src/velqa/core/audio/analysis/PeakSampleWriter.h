#pragma once

#include "velqa/engine/external_control/EnvFollowerRms.h"

#include <vector>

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
    are written than the buffer holds.

    On request (start's keepLevels) the writer also keeps every written sample's level and rise
    x 255 as floats, before the clamping: the peak analyser scales the whole track to its
    loudest entry once it is read, and a decoder may go past full scale. Those rows are sized by
    start, so process allocates nothing. Used on the analysing thread only. Not copyable. */
class PeakSampleWriter
{
public:
    PeakSampleWriter() = default;

    /** Prepares a run over the buffer (not owned), clearing every channel of it, and with
        keepLevels the float rows of peakCount entries. Returns false, changing nothing,
        without a buffer. */
    bool start (int peakCount, double sampleRate, AudioPeakSampleBuffer* buffer, int samplesPerPeak, bool keepLevels = false);

    /** Feeds n mono samples; returns n. Samples after the last buffer sample change nothing. */
    int process (const float* samples, int n);

    /** For a stream that ended before its announced length: writes the block fed since the
        last buffer sample as the next one, if any sample was fed since and buffer samples
        remain. A stream that reached its peak count has nothing left to write. */
    void flush() noexcept;

    bool isActive() const noexcept { return active; }
    int getNumWritten() const noexcept { return written; }
    const EnvFollowerRms<float>& getFollower() const noexcept { return follower; }

    /** The kept rows (empty without keepLevels): one entry per buffer sample up to the peak
        count, the block's highest sample x 255 and its envelope rise x 255, unclamped; 0 for
        samples not written yet. */
    const std::vector<float>& getLevels() const noexcept { return levels; }
    const std::vector<float>& getRises() const noexcept { return rises; }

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
    bool blockPending = false; // a sample was fed since the last buffer sample was written
    std::vector<float> levels, rises;

    PeakSampleWriter (const PeakSampleWriter&) = delete;
    PeakSampleWriter& operator= (const PeakSampleWriter&) = delete;
};

} // namespace velqa
