#include "velqa/engine/player/ElastiqueAudioSource.h"

#include <algorithm>

namespace velqa
{

ElastiqueAudioSource::ElastiqueAudioSource()
{
    inputBuffer.clear();
}

ElastiqueAudioSource::~ElastiqueAudioSource()
{
    if (ownsInput)
        delete input;
}

void ElastiqueAudioSource::setInput (juce::AudioSource* source, bool owns)
{
    if (source == input)
    {
        ownsInput = owns;
        return;
    }

    if (ownsInput)
        delete input;
    input = source;
    ownsInput = owns;
    stretcher.reset();
}

void ElastiqueAudioSource::prepareStretcher (double sampleRate, int blockSize)
{
    if (deferStretcher)
        stretcher.prepareDeferred (sampleRate, blockSize);
    else
        stretcher.prepare (sampleRate, blockSize);
}

void ElastiqueAudioSource::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    prepareStretcher (sampleRate, samplesPerBlockExpected);
    const int frames = std::max (1, stretcher.getMaxInputFrames());
    inputBuffer.setSize (2, frames, false, true, true);
    if (input != nullptr)
        input->prepareToPlay (frames, sampleRate);
    prepared = true;
}

void ElastiqueAudioSource::releaseResources()
{
    prepared = false;
    if (input != nullptr)
        input->releaseResources();
}

void ElastiqueAudioSource::resetFromInput (int leadFrames) noexcept
{
    stretcher.setSpeed (wantedSpeed.load (std::memory_order_relaxed));
    stretcher.setPitch (wantedPitch.load (std::memory_order_relaxed));
    const int n = std::min ({ leadFrames, getPreferredLead(), inputBuffer.getNumSamples() });
    if (! prepared || input == nullptr || n <= 0)
    {
        stretcher.reset();
        return;
    }
    input->getNextAudioBlock (juce::AudioSourceChannelInfo (&inputBuffer, 0, n));
    stretcher.resetWithLead (inputBuffer.getArrayOfReadPointers(), n);
}

void ElastiqueAudioSource::feedAheadFromInput (int frames) noexcept
{
    stretcher.setSpeed (wantedSpeed.load (std::memory_order_relaxed));
    stretcher.setPitch (wantedPitch.load (std::memory_order_relaxed));
    const int n = std::min (frames, inputBuffer.getNumSamples());
    if (! prepared || input == nullptr || n <= 0)
        return;
    input->getNextAudioBlock (juce::AudioSourceChannelInfo (&inputBuffer, 0, n));
    stretcher.feedAhead (inputBuffer.getArrayOfReadPointers(), n);
}

void ElastiqueAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    if (! prepared || input == nullptr || info.buffer->getNumChannels() < 2)
    {
        info.clearActiveBufferRegion();
        return;
    }

    stretcher.setSpeed (wantedSpeed.load (std::memory_order_relaxed));
    stretcher.setPitch (wantedPitch.load (std::memory_order_relaxed));

    const int needed = std::min (stretcher.framesNeeded (info.numSamples), inputBuffer.getNumSamples());
    if (needed > 0)
        input->getNextAudioBlock (juce::AudioSourceChannelInfo (&inputBuffer, 0, needed));

    float* out[2] = { info.buffer->getWritePointer (0, info.startSample),
                      info.buffer->getWritePointer (1, info.startSample) };
    stretcher.process (inputBuffer.getArrayOfWritePointers(), std::max (0, needed), out, info.numSamples);
}

} // namespace velqa
