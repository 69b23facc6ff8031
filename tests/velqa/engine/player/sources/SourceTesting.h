#pragma once

#include "velqa/engine/player/ReversibleAudioSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <vector>

namespace sourcetest
{

/** A positionable source whose every sample holds its own track position (channel 1 negated),
    noting each seek. Positions outside [0, length) read as 0. */
class PositionSource : public juce::PositionableAudioSource
{
public:
    // Room for the seeks noted, so that noting one never allocates inside a real-time call.
    explicit PositionSource (juce::int64 length = 1 << 30) : totalLength (length) { seeks.reserve (1 << 16); }

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}

    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        for (int i = 0; i < info.numSamples; ++i)
        {
            const auto at = position + i;
            const float v = at >= 0 && at < totalLength ? static_cast<float> (at) : 0.0f;
            for (int c = 0; c < info.buffer->getNumChannels(); ++c)
                info.buffer->setSample (c, info.startSample + i, c == 1 ? -v : v);
        }
        position += info.numSamples;
    }

    void setNextReadPosition (juce::int64 newPosition) override
    {
        seeks.push_back (newPosition);
        position = newPosition;
    }

    juce::int64 getNextReadPosition() const override { return position; }
    juce::int64 getTotalLength() const override { return totalLength; }
    bool isLooping() const override { return false; }
    void setLooping (bool) override {}

    juce::int64 totalLength;
    juce::int64 position = 0;
    std::vector<juce::int64> seeks;
};

/** A reader of `length` float samples in two channels, each sample the value `valueAt` gives
    (by default 1.0, so that gains can be read off directly). */
class FunctionReader : public juce::AudioFormatReader
{
public:
    explicit FunctionReader (juce::int64 length, double rate = 44100.0, bool ramp = false)
        : juce::AudioFormatReader (nullptr, "Function"), useRamp (ramp)
    {
        sampleRate = rate;
        bitsPerSample = 32;
        lengthInSamples = length;
        numChannels = 2;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destinations, int numDestinations, int offset, juce::int64 start, int count) override
    {
        reads.fetch_add (1);
        for (int c = 0; c < numDestinations; ++c)
        {
            if (destinations[c] == nullptr)
                continue;
            auto* out = reinterpret_cast<float*> (destinations[c]) + offset;
            for (int i = 0; i < count; ++i)
            {
                const auto at = start + i;
                out[i] = at >= 0 && at < lengthInSamples ? (useRamp ? static_cast<float> (at) : 1.0f) : 0.0f;
            }
        }
        return true;
    }

    bool useRamp;
    std::atomic<int> reads { 0 };
};

/** Channel 0 of the buffer as a vector. */
inline std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int c = 0, int start = 0, int n = -1)
{
    if (n < 0)
        n = buffer.getNumSamples() - start;
    return std::vector<float> (buffer.getReadPointer (c, start), buffer.getReadPointer (c, start) + n);
}

/** The values first, first - 1, ... (count of them), as floats. */
inline std::vector<float> countingDown (juce::int64 first, int count)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i)
        v.push_back (static_cast<float> (first - i));
    return v;
}

inline std::vector<float> countingUp (juce::int64 first, int count)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i)
        v.push_back (static_cast<float> (first + i));
    return v;
}

} // namespace sourcetest
