#pragma once

// A float audio reader over a buffer the test or benchmark generated: a sample held in memory,
// as a hot sample or a bank's file plays it, without a file. Header only, JUCE only.

#include <juce_audio_formats/juce_audio_formats.h>

namespace zindo::test
{

/** A float reader of a buffer (one or two channels); zeros outside it. Raises `deleted`, when
    given, as it goes. */
class BufferReader : public juce::AudioFormatReader
{
public:
    ~BufferReader() override
    {
        if (deleted != nullptr)
            *deleted = true;
    }

    BufferReader (const juce::AudioBuffer<float>& audio, double rate) : juce::AudioFormatReader (nullptr, "Buffer")
    {
        samples.makeCopyOf (audio);
        sampleRate = rate;
        bitsPerSample = 32;
        lengthInSamples = audio.getNumSamples();
        numChannels = static_cast<unsigned> (audio.getNumChannels());
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destinations, int numDestinations, int destinationOffset, juce::int64 start,
                      int count) override
    {
        for (int c = 0; c < numDestinations; ++c)
        {
            if (destinations[c] == nullptr)
                continue;
            auto* out = reinterpret_cast<float*> (destinations[c]) + destinationOffset;
            const int channel = juce::jmin (c, samples.getNumChannels() - 1);
            for (int i = 0; i < count; ++i)
            {
                const auto n = start + i;
                out[i] = n >= 0 && n < lengthInSamples ? samples.getSample (channel, static_cast<int> (n)) : 0.0f;
            }
        }
        return true;
    }

    bool* deleted = nullptr;

private:
    juce::AudioBuffer<float> samples;
};

} // namespace zindo::test
