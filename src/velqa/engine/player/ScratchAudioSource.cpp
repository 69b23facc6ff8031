#include "velqa/engine/player/ScratchAudioSource.h"

#include <algorithm>

namespace velqa
{

ScratchAudioSource::ScratchAudioSource() = default;

ScratchAudioSource::~ScratchAudioSource()
{
    method.setInput (nullptr, false);
    if (ownsStretched)
        delete inputStretched;
    if (ownsDirect)
        delete inputDirect;
}

void ScratchAudioSource::prepareToPlay (int block, double rate)
{
    method.setRampSampleRate (static_cast<unsigned int> (rate));
    method.reset();
    if (getCapacityFor (block) > capacity)
    {
        capacity = getCapacityFor (block);
        interleaved.allocate (static_cast<size_t> (capacity), true);
    }
    if (inputStretched != nullptr)
        inputStretched->prepareToPlay (capacity, rate);
    if (inputDirect != nullptr)
        inputDirect->prepareToPlay (capacity, rate);
}

void ScratchAudioSource::releaseResources()
{
    if (inputStretched != nullptr)
        inputStretched->releaseResources();
}

void ScratchAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info) ZINDO_REALTIME
{
    method.setInput (useDirect ? inputDirect : inputStretched, false);
    if (info.numSamples <= 0)
        return;

    const int outputChannels = std::min (2, info.buffer->getNumChannels());
    // The work buffer holds two frames per prepared sample; a longer block is rendered in parts.
    const int partFrames = capacity / 2;
    if (method.getInput() == nullptr || partFrames <= 0)
    {
        info.clearActiveBufferRegion();
        return;
    }

    for (int done = 0; done < info.numSamples;)
    {
        const int n = std::min (partFrames, info.numSamples - done);
        if (method.process (interleaved.get(), n) != n)
        {
            info.buffer->clear (info.startSample + done, info.numSamples - done);
            return;
        }
        for (int ch = 0; ch < outputChannels; ++ch)
        {
            float* dest = info.buffer->getWritePointer (ch, info.startSample + done);
            for (int i = 0; i < n; ++i)
                dest[i] = interleaved[2 * i + ch];
        }
        done += n;
    }
}

void ScratchAudioSource::setInputStretched (juce::AudioSource* source, bool owns)
{
    if (source != inputStretched && ownsStretched)
        delete inputStretched;
    inputStretched = source;
    ownsStretched = owns;
    method.setInput (source, true);
}

void ScratchAudioSource::setInputDirect (juce::AudioSource* source, bool owns)
{
    if (source != inputDirect && ownsDirect)
        delete inputDirect;
    inputDirect = source;
    ownsDirect = owns;
    if (useDirect)
        method.setInput (source, false);
}

} // namespace velqa
