#include "velqa/core/audio/analysis/PeakSampleWriter.h"

#include "velqa/core/audio/AudioPeakSampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velqa
{

namespace
{
unsigned char truncatedByte (float scaled) noexcept
{
    // Decoders may go past full scale; a byte holds no more than 255.
    return static_cast<unsigned char> (std::clamp (std::trunc (scaled), 0.0f, 255.0f));
}
} // namespace

bool PeakSampleWriter::start (int count, double sampleRate, AudioPeakSampleBuffer* target, int perPeak, bool keepLevels)
{
    if (target == nullptr)
        return false;

    buffer = target;
    peakCount = std::clamp (count, 0, target->getNumSamples());
    samplesPerPeak = std::max (1, perPeak);

    for (int channel = 0; channel < target->getNumChannels(); ++channel)
        if (auto* row = target->getChannel (channel))
            std::memset (row, 0, static_cast<size_t> (target->getNumSamples()));

    follower.setSampleRate (sampleRate);
    follower.setAttack (0.001);
    follower.setRelease (0.25);

    samplesSeen = 0;
    written = 0;
    blockMax = 0.0f;
    envelopeNow = 0.0f;
    follower.value = 0.0f;
    previousEnvelope = 0.0f;
    blockPending = false;
    active = true;

    levels.assign (keepLevels ? static_cast<size_t> (peakCount) : 0u, 0.0f);
    rises.assign (levels.size(), 0.0f);
    return true;
}

void PeakSampleWriter::writeSample() noexcept
{
    const float level = blockMax * 255.0f;
    const float rise = std::max (0.0f, envelopeNow - previousEnvelope) * 255.0f;

    if (auto* row = buffer->getChannel (0))
        row[written] = truncatedByte (level);
    if (buffer->getNumChannels() > 1)
        if (auto* onset = buffer->getChannel (1))
            onset[written] = truncatedByte (rise);

    if (! levels.empty())
    {
        levels[static_cast<size_t> (written)] = level;
        rises[static_cast<size_t> (written)] = rise;
    }

    previousEnvelope = envelopeNow;
    ++written;
    blockMax = 0.0f;
    envelopeNow = 0.0f;
    blockPending = false;
}

int PeakSampleWriter::process (const float* samples, int n)
{
    if (! active || buffer == nullptr || samples == nullptr)
        return n;

    const float attack = static_cast<float> (follower.attackCoefficient);
    const float release = static_cast<float> (follower.releaseCoefficient);

    for (int i = 0; i < n; ++i)
    {
        // Nothing is left to write: the rest of the stream is not looked at.
        if (written >= peakCount)
            break;

        if (samplesSeen % samplesPerPeak == 0 || written == peakCount - 1)
            writeSample();

        const float s = samples[i];
        blockMax = std::max (blockMax, s);

        const float e = std::abs (s);
        const float c = e > follower.value ? attack : release;
        follower.value = follower.value * c + e * (1.0f - c);

        ++samplesSeen;
        envelopeNow = follower.value;
        blockPending = true;
    }

    return n;
}

void PeakSampleWriter::flush() noexcept
{
    if (active && buffer != nullptr && blockPending && written < peakCount)
        writeSample();
}

} // namespace velqa
