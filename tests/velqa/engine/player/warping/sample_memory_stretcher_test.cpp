#include "velqa/engine/media/ExtendedAudioFormatReader.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/media/SampleMemory.h"
#include "velqa/engine/player/SampleMemoryStretcher.h"
#include "vsp/Vsp.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

/** A 4 s stereo 440 Hz sine at 48 kHz, as floats. */
class SineReader : public juce::AudioFormatReader
{
public:
    SineReader() : juce::AudioFormatReader (nullptr, "WAV file")
    {
        sampleRate = 48000.0;
        lengthInSamples = 192000;
        numChannels = 2;
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* destinations, int numDestinations, int offset, juce::int64 start, int count) override
    {
        for (int c = 0; c < numDestinations; ++c)
            if (destinations[c] != nullptr)
                for (int i = 0; i < count; ++i)
                    reinterpret_cast<float*> (destinations[c] + offset)[i] =
                        0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 440.0
                                                             * static_cast<double> (start + i) / 48000.0));
        return true;
    }
};

/** Frequency from the rising zero crossings of the samples. */
double measureFrequency (const std::vector<float>& samples, double rate)
{
    int first = -1, last = -1, crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            if (first < 0)
                first = static_cast<int> (i);
            last = static_cast<int> (i);
            ++crossings;
        }
    if (crossings < 2)
        return 0.0;
    return (crossings - 1) * rate / (last - first);
}

TEST (SampleMemoryStretcher, AKeyShiftedCapturePlaysHigherAndAsLongAsTheRegion)
{
    vsp::initialise();
    velqa::SampleMemoryStretcher::install();
    auto* manager = velqa::MediaFormatManager::getInstance();
    ASSERT_NE (manager, nullptr);
    auto* deck = new velqa::ExtendedStreamedAudioFormatReader (new SineReader());

    // 2 s from 1 s on, 2 semitones up.
    auto* sample = manager->createSampleMemory (deck, 48000, 96000, 44100.0, 2.0);
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->lengthInSamples, 88200);
    auto& memory = dynamic_cast<velqa::SampleMemoryReadWriterFromReader&> (sample->getSampleMemory());
    zindo::test::waitUntil ([&] { return memory.getLoadedCount() >= 88200; }, 20000);
    ASSERT_EQ (memory.getLoadedCount(), 88200);

    std::vector<float> left (44100), right (44100);
    int* rows[] = { reinterpret_cast<int*> (left.data()), reinterpret_cast<int*> (right.data()) };
    ASSERT_TRUE (sample->readSamples (rows, 2, 0, 22050, 44100));
    EXPECT_NEAR (measureFrequency (left, 44100.0), 440.0 * std::pow (2.0, 2.0 / 12.0), 1.0);

    manager->releaseReader (sample);
    manager->releaseReader (deck);
    velqa::SampleMemoryReadWriterFromReader::setPitchShifterFactory (nullptr);
}

} // namespace
