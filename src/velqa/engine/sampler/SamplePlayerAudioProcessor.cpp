#include "velqa/engine/sampler/SamplePlayerAudioProcessor.h"

namespace velqa
{

SamplePlayerAudioProcessor::SamplePlayerAudioProcessor (int ownerId)
    : VelqaAudioProcessor ("SamplePlayer", 0, 2), padClock (ownerId)
{
}

SamplePlayerAudioProcessor::~SamplePlayerAudioProcessor() = default;

void SamplePlayerAudioProcessor::setSample (const juce::AudioBuffer<float>& newSample, double bpm)
{
    jassert (!isPlaying());
    sample.makeCopyOf (newSample);
    readPosition = 0;
    padClock.stop();
    padClock.setTempo (bpm, false);
}

void SamplePlayerAudioProcessor::play()
{
    playing.store (sample.getNumSamples() > 0, std::memory_order_relaxed);
    if (isPlaying())
        padClock.start (padClock.getPositionMs());
}

void SamplePlayerAudioProcessor::stop()
{
    playing.store (false, std::memory_order_relaxed);
    padClock.stop();
}

void SamplePlayerAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    juce::ignoreUnused (maximumExpectedSamplesPerBlock);
    padClock.setSampleRate (sampleRate);
}

void SamplePlayerAudioProcessor::releaseResources() {}

void SamplePlayerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    const int n = buffer.getNumSamples();
    lastBlockLength = n;
    buffer.clear();
    const int length = sample.getNumSamples();
    if (!isPlaying() || length == 0)
        return;

    const int sourceChannels = sample.getNumChannels();
    for (int done = 0; done < n;)
    {
        const int chunk = juce::jmin (n - done, length - readPosition);
        for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
            buffer.copyFrom (ch, done, sample, juce::jmin (ch, sourceChannels - 1), readPosition, chunk);
        done += chunk;
        readPosition = (readPosition + chunk) % length;
    }
}

void SamplePlayerAudioProcessor::endOfBlock() ZINDO_REALTIME
{
    padClock.advance (lastBlockLength);
}

} // namespace velqa
