#include "TimecodeRun.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

using namespace velqa;
using namespace velqa::signals;

// The signal as a tester plays it: written as a 16-bit WAV file, resampled by sox from 44.1 to
// 48 kHz (as a sound card at another rate would), read back and decoded.
namespace
{
struct Track
{
    std::vector<float> left, right;
    std::vector<Truth> truth;
};

bool writeWav (const juce::File& file, TimecodeSignal& signal, int frames, std::vector<Truth>& truth)
{
    juce::AudioBuffer<float> buffer (2, frames);
    truth.resize (static_cast<size_t> (frames));
    signal.render (buffer.getWritePointer (0), buffer.getWritePointer (1), frames, truth.data());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

bool readWav (const juce::File& file, Track& track, double& rate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return false;
    rate = reader->sampleRate;
    const int frames = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> buffer (2, frames);
    reader->read (&buffer, 0, frames, 0, true, true);
    track.left.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + frames);
    track.right.assign (buffer.getReadPointer (1), buffer.getReadPointer (1) + frames);
    return true;
}
} // namespace

TEST (TimecodeOutsider, SoxResampledFilesDecode)
{
    for (int mode : { int (TimecodeDecoder::vinylMode), int (TimecodeDecoder::cdMode) })
    {
        juce::TemporaryFile source (".wav"), resampled (".wav");
        std::unique_ptr<TimecodeSignal> signal;
        if (mode == TimecodeDecoder::vinylMode)
            signal = std::make_unique<VinylSignal> (44100.0, Motion::constant (1.0, 3.0), Impairments {}, 30000.0);
        else
            signal = std::make_unique<CdSignal> (44100.0, Motion::constant (1.0, 3.0), Impairments {}, 30000.0);
        std::vector<Truth> truth;
        ASSERT_TRUE (writeWav (source.getFile(), *signal, 3 * 44100, truth));

        juce::ChildProcess sox;
        ASSERT_TRUE (sox.start ({ "sox", "-q", source.getFile().getFullPathName(), "-r", "48000",
                                  resampled.getFile().getFullPathName() }));
        sox.waitForProcessToFinish (30000);
        ASSERT_EQ (sox.getExitCode(), 0u);

        Track track;
        double rate = 0.0;
        ASSERT_TRUE (readWav (resampled.getFile(), track, rate));
        ASSERT_EQ (rate, 48000.0);

        TimecodeDecoder decoder (mode);
        decoder.prepare (rate, 256);
        double errorSum = 0.0, speedSum = 0.0;
        int n = 0;
        for (int at = 0; at + 256 <= static_cast<int> (track.left.size()); at += 256)
        {
            const float* channels[2] = { track.left.data(), track.right.data() };
            decoder.process (channels, at, 256);
            const double seconds = at / rate;
            if (seconds < 0.2 || seconds > 2.9)
                continue;
            errorSum += std::abs (decoder.getOutputPosition() - (30000.0 + seconds * 1000.0));
            speedSum += decoder.getSpeed();
            ++n;
        }
        EXPECT_LE (errorSum / n, 3.0) << mode;
        EXPECT_NEAR (speedSum / n, 1.0, 0.002) << mode;
    }
}
