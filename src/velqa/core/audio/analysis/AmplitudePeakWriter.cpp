#include "velqa/core/audio/analysis/AmplitudePeakWriter.h"

#include "velqa/core/audio/AudioPeakSampleBuffer.h"

#include <algorithm>
#include <cmath>

namespace velqa
{

namespace
{

float coefficient (double seconds, double sampleRate)
{
    return sampleRate > 0.0 ? static_cast<float> (std::exp (-1.0 / (seconds * sampleRate))) : 0.0f;
}

unsigned char toByte (float value)
{
    return static_cast<unsigned char> (std::nearbyint (std::clamp (value, 0.0f, 255.0f)));
}

} // namespace

AmplitudePeakWriter::AmplitudePeakWriter (double sampleRate, int windowSamples, int entryCount)
    : attack (coefficient (0.001, sampleRate)),
      release (coefficient (0.25, sampleRate)),
      window (std::max (1, windowSamples)),
      entries (std::max (0, entryCount)),
      amplitudes (static_cast<std::size_t> (entries), 0.0f),
      rises (static_cast<std::size_t> (entries), 0.0f)
{
}

void AmplitudePeakWriter::process (const float* mono, int count, AudioPeakSampleBuffer& peaks)
{
    for (int i = 0; i < count && entry < entries; ++i)
    {
        const float x = mono[i];
        const float magnitude = std::abs (x);
        if (! started)
        {
            envelope = storedEnvelope = magnitude;
            maximum = x;
            started = true;
        }
        const float c = magnitude > envelope ? attack : release;
        envelope = envelope * c + magnitude * (1.0f - c);
        maximum = counter == 0 ? x : std::max (maximum, x);

        if (++counter == window)
            store (peaks);
    }
}

void AmplitudePeakWriter::flush (AudioPeakSampleBuffer& peaks)
{
    if (counter > 0 && entry < entries)
        store (peaks);
}

void AmplitudePeakWriter::store (AudioPeakSampleBuffer& peaks)
{
    const auto index = static_cast<std::size_t> (entry);
    amplitudes[index] = std::max (0.0f, maximum) * 255.0f;
    rises[index] = std::max (0.0f, envelope - storedEnvelope) * 255.0f;
    storedEnvelope = envelope;

    if (entry < peaks.getNumSamples() && peaks.getNumChannels() >= 2)
    {
        peaks.getChannel (0)[entry] = toByte (amplitudes[index]);
        peaks.getChannel (1)[entry] = toByte (rises[index]);
    }
    ++entry;
    counter = 0;
}

} // namespace velqa
