#pragma once

#include <cstdint>
#include <vector>

namespace velqa
{

class AudioPeakSampleBuffer;

/** Channels 0 and 1 of a waveform overview: per window of the track, the highest signed
    sample and the rise of the loudness envelope (attack 1 ms, release 250 ms), both × 255.

    Each entry describes its own window: it is written when the window is full, and the
    track's last, partial window when flush is called. The raw values are kept as floats
    (decoders may exceed full scale, which would not fit a byte); the peak buffer gets them
    limited to 0-255 as they come, so that a view can draw the overview while it grows. */
class AmplitudePeakWriter
{
public:
    AmplitudePeakWriter (double sampleRate, int windowSamples, int entryCount);

    /** Feeds mono samples; writes completed entries into channels 0 and 1 of peaks. Samples
        after the last entry are ignored. */
    void process (const float* mono, int count, AudioPeakSampleBuffer& peaks);

    /** Writes the pending partial window, if any samples were counted in it. */
    void flush (AudioPeakSampleBuffer& peaks);

    const std::vector<float>& getAmplitudes() const noexcept { return amplitudes; }
    const std::vector<float>& getRises() const noexcept { return rises; }
    int getEntryIndex() const noexcept { return entry; }

private:
    void store (AudioPeakSampleBuffer& peaks);

    float attack;
    float release;
    int window;
    int entries;
    std::vector<float> amplitudes;
    std::vector<float> rises;
    int entry = 0;
    int counter = 0;
    bool started = false;
    float envelope = 0.0f;
    float storedEnvelope = 0.0f;
    float maximum = 0.0f;
};

} // namespace velqa
