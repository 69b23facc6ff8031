#include "velqa/engine/main/PhonoPreampAudioProcessor.h"

#include "vsp/IIRFilterFactory.h"

#include <algorithm>

namespace velqa
{

PhonoPreampAudioProcessor::PhonoPreampAudioProcessor (int channels)
    : VelqaAudioProcessor ("PhonoPreampAudioProcessor", channels, channels), padding (channels, padDecibels, true)
{
    for (int c = 0; c < channels; ++c)
        filters.push_back (vsp::createIIRFilter (nullptr));
}

PhonoPreampAudioProcessor::~PhonoPreampAudioProcessor()
{
    for (auto*& filter : filters)
        vsp::deleteIIRFilter (&filter);
}

void PhonoPreampAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    if (sampleRate == designedRate)
    {
        for (auto* filter : filters)
            filter->reset();
    }
    else
    {
        designedRate = sampleRate;
        // Variant 1 is the playback (de-emphasis) curve.
        vsp::RiaaFilterDesc desc (vsp::riaaCurve, sampleRate, 1);
        desc.order = 2;
        desc.cascade = true;
        vsp::designIIRFilter (desc);
        for (auto* filter : filters)
        {
            filter->reset();
            filter->setDesc (desc);
        }
    }
    padding.prepareToPlay (sampleRate, blockSize);
}

void PhonoPreampAudioProcessor::releaseResources()
{
    padding.releaseResources();
}

void PhonoPreampAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) ZINDO_REALTIME
{
    padding.processBlock (buffer, midi);
    if (! isEnabled())
        return;

    const int channels = std::min (static_cast<int> (filters.size()), buffer.getNumChannels());
    for (int c = 0; c < channels; ++c)
        filters[static_cast<std::size_t> (c)]->process (buffer.getWritePointer (c), buffer.getNumSamples());
}

} // namespace velqa
