#include "velqa/engine/main/EqualizerAudioProcessor.h"

#include "velqa/core/audio/SampleOps.h"

#include "vsp/IIRFilterFactory.h"

#include <algorithm>

namespace velqa
{

EqualizerAudioProcessor::FilterBank::FilterBank (int channels, int bands) : bandCount (bands)
{
    for (int i = 0; i < channels * bands; ++i)
        filters.push_back (vsp::createIIRFilter (nullptr));
}

EqualizerAudioProcessor::FilterBank::~FilterBank()
{
    for (auto*& filter : filters)
        vsp::deleteIIRFilter (&filter);
}

//==============================================================================
EqualizerAudioProcessor::EqualizerAudioProcessor (int channels, int bandsToUse, EQAudioProcessorPreset* preset)
    : VelqaAudioProcessor ("Equalizer", channels, channels),
      channelCount (std::max (channels, 0)),
      bandCount (std::clamp (bandsToUse, 0, EQAudioProcessorPreset::bandCount)),
      currentPreset (preset),
      filterBanks (std::make_unique<FilterBank> (channelCount, bandCount)),
      bands (static_cast<std::size_t> (bandCount)),
      bandBuffers (static_cast<std::size_t> (bandCount))
{
}

void EqualizerAudioProcessor::setBand (const vsp::IIRFilterDesc& desc, float gain, int band) ZINDO_REALTIME
{
    if (band < 0 || band >= bandCount)
        return;

    if (auto* bank = filterBanks.current())
        for (int c = 0; c < channelCount; ++c)
            bank->get (band, c)->setDesc (desc);

    auto& state = bands[static_cast<std::size_t> (band)];
    state.previousGain = state.gain;
    state.gain = gain;
    state.changed = true;
}

void EqualizerAudioProcessor::rebuildFilters()
{
    filterBanks.publish (std::make_unique<FilterBank> (channelCount, bandCount));
}

bool EqualizerAudioProcessor::adoptFilters() ZINDO_REALTIME
{
    return filterBanks.adopt();
}

void EqualizerAudioProcessor::prepareToPlay (double, int blockSize)
{
    for (auto& buffer : bandBuffers)
        buffer.allocate (channelCount, 2 * std::max (blockSize, 1));
    if (auto* bank = filterBanks.current())
        for (int b = 0; b < bandCount; ++b)
            for (int c = 0; c < channelCount; ++c)
                bank->get (b, c)->reset();
}

void EqualizerAudioProcessor::releaseResources()
{
    for (auto& buffer : bandBuffers)
        buffer.release();
}

void EqualizerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    auto* bank = filterBanks.current();
    if (bank == nullptr || currentPreset == nullptr)
        return;

    const int frames = buffer.getNumSamples();
    const int channels = std::min (channelCount, buffer.getNumChannels());

    if (! currentPreset->isParallel())
    {
        for (int c = 0; c < channels; ++c)
            for (int b = 0; b < bandCount; ++b)
                bank->get (b, c)->process (buffer.getWritePointer (c), frames);
        return;
    }

    const int capacity = bandBuffers.empty() ? 0 : bandBuffers.front().getFrames();
    if (capacity <= 0)
        return;
    for (int offset = 0; offset < frames; offset += capacity)
        processParallel (buffer, offset, std::min (capacity, frames - offset));
}

void EqualizerAudioProcessor::processParallel (juce::AudioBuffer<float>& buffer, int offset, int count) noexcept
{
    auto* bank = filterBanks.current();
    const int channels = std::min (channelCount, buffer.getNumChannels());

    for (int c = 0; c < channels; ++c)
    {
        float* channel = buffer.getWritePointer (c, offset);
        for (auto& bandBuffer : bandBuffers)
            samples::copy (bandBuffer.getChannel (c), channel, count);
        samples::clear (channel, count);
    }

    for (int b = 0; b < bandCount; ++b)
    {
        auto& state = bands[static_cast<std::size_t> (b)];
        const bool killChanged = currentPreset->isKillChanged (b);
        const bool killed = currentPreset->isKilled (b);

        if (! killed || killChanged)
        {
            float from = state.gain;
            float to = state.gain;
            if (killChanged)
            {
                from = killed ? state.previousGain : 0.0f;
                to = killed ? 0.0f : state.gain;
            }
            else if (state.changed)
            {
                from = state.previousGain;
            }

            for (int c = 0; c < channels; ++c)
            {
                float* band = bandBuffers[static_cast<std::size_t> (b)].getChannel (c);
                bank->get (b, c)->process (band, count);
                samples::addWithRamp (buffer.getWritePointer (c, offset), band, count, from, to);
            }
        }

        state.changed = false;
        if (killChanged)
            currentPreset->clearKillChanged (b);
    }
}

//==============================================================================
EQKillAudioProcessor::EQKillAudioProcessor (int channels, int bandsToUse, EQAudioProcessorPreset* preset)
    : VelqaAudioProcessor ("Equalizer", channels, channels),
      channelCount (std::max (channels, 0)),
      bandCount (std::clamp (bandsToUse, 0, EQAudioProcessorPreset::bandCount)),
      currentPreset (preset),
      bandBuffers (static_cast<std::size_t> (bandCount))
{
    for (int i = 0; i < channelCount * bandCount; ++i)
        filters.push_back (vsp::createIIRFilter (nullptr));
    design (44100.0);
}

EQKillAudioProcessor::~EQKillAudioProcessor()
{
    for (auto*& filter : filters)
        vsp::deleteIIRFilter (&filter);
}

void EQKillAudioProcessor::design (double sampleRate)
{
    DJM2000ISOPreset isolator;
    isolator.setSampleRate (sampleRate);
    for (int b = 0; b < bandCount; ++b)
    {
        auto* desc = isolator.getFilterDesc (b);
        vsp::designIIRFilter (*desc);
        for (int c = 0; c < channelCount; ++c)
        {
            auto* filter = filters[static_cast<std::size_t> (b + c * bandCount)];
            filter->reset();
            filter->setDesc (*desc);
        }
    }
    designedRate = sampleRate;
}

void EQKillAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    if (sampleRate > 0.0 && sampleRate != designedRate)
        design (sampleRate);
    for (auto& buffer : bandBuffers)
        buffer.allocate (channelCount, 2 * std::max (blockSize, 1));
}

void EQKillAudioProcessor::releaseResources()
{
    for (auto& buffer : bandBuffers)
        buffer.release();
}

void EQKillAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    const int capacity = bandBuffers.empty() ? 0 : bandBuffers.front().getFrames();
    if (currentPreset == nullptr || capacity <= 0)
        return;

    const int frames = buffer.getNumSamples();
    const int channels = std::min (channelCount, buffer.getNumChannels());
    for (int offset = 0; offset < frames; offset += capacity)
    {
        const int count = std::min (capacity, frames - offset);
        for (int c = 0; c < channels; ++c)
        {
            float* channel = buffer.getWritePointer (c, offset);
            for (auto& bandBuffer : bandBuffers)
                samples::copy (bandBuffer.getChannel (c), channel, count);
            samples::clear (channel, count);
        }

        for (int b = 0; b < bandCount; ++b)
        {
            const bool killChanged = currentPreset->isKillChanged (b);
            const bool killed = currentPreset->isKilled (b);
            if (killed && ! killChanged)
                continue;

            const float from = killChanged ? (killed ? 1.0f : 0.0f) : 1.0f;
            const float to = killChanged ? (killed ? 0.0f : 1.0f) : 1.0f;
            for (int c = 0; c < channels; ++c)
            {
                float* band = bandBuffers[static_cast<std::size_t> (b)].getChannel (c);
                filters[static_cast<std::size_t> (b + c * bandCount)]->process (band, count);
                samples::addWithRamp (buffer.getWritePointer (c, offset), band, count, from, to);
            }
            if (killChanged)
                currentPreset->clearKillChanged (b);
        }
    }
}

} // namespace velqa
