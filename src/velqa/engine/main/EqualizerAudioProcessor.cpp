#include "velqa/engine/main/EqualizerAudioProcessor.h"

#include "velqa/core/audio/SampleOps.h"

#include "vsp/IIRFilterFactory.h"
#include "vsp/RestPaths.h"

#include <algorithm>
#include <cstring>

namespace velqa
{

namespace
{

void prepareRamp (xfx::LinearRamp& ramp, double sampleRate, float value) noexcept
{
    ramp.setSampleRate (sampleRate > 0.0 ? sampleRate : 44100.0);
    ramp.setRampTime (EqualizerAudioProcessor::bandRampMilliseconds);
    ramp.jumpTo (value);
}

/** Adds each channel's band signal to the output from offset on, times the ramp's gain, which
    advances by count samples (one gain per sample for every channel). */
void addBand (juce::AudioBuffer<float>& output, int offset, audio::ChannelsBuffer<float>& band, int channels, int count,
              xfx::LinearRamp& ramp) ZINDO_REALTIME
{
    if (ramp.getRemaining() <= 0)
    {
        const float gain = ramp.getCurrent();
        if (gain != 0.0f)
            for (int c = 0; c < channels; ++c)
                samples::addWithRamp (output.getWritePointer (c, offset), band.getChannel (c), count, gain, gain);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const float gain = ramp.next();
        for (int c = 0; c < channels; ++c)
            output.getWritePointer (c, offset)[i] += band.getChannel (c)[i] * gain;
    }
}

} // namespace

EqualizerAudioProcessor::FilterBank::FilterBank (int channels, int bands) : bandCount (bands)
{
    for (int i = 0; i < channels * bands; ++i)
    {
        filters.push_back (vsp::createIIRFilter (nullptr));
        engineFilters.push_back (dynamic_cast<vsp::IIRFilterIpp*> (filters.back()));
    }
}

bool EqualizerAudioProcessor::FilterBank::isTwinOfTheFirst (int channel) const noexcept ZINDO_REALTIME
{
    for (int b = 0; b < bandCount; ++b)
    {
        const auto* first = engineFilters[static_cast<std::size_t> (b)];
        const auto* other = engineFilters[static_cast<std::size_t> (b + channel * bandCount)];
        if (first == nullptr || other == nullptr || ! other->isTwinOf (*first))
            return false;
    }
    return true;
}

void EqualizerAudioProcessor::FilterBank::followTheFirst (int channel) noexcept ZINDO_REALTIME
{
    for (int b = 0; b < bandCount; ++b)
        engineFilters[static_cast<std::size_t> (b + channel * bandCount)]->followTwin (*engineFilters[static_cast<std::size_t> (b)]);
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

    bandGains[static_cast<std::size_t> (band)] = gain;
}

void EqualizerAudioProcessor::rebuildFilters()
{
    filterBanks.publish (std::make_unique<FilterBank> (channelCount, bandCount));
}

bool EqualizerAudioProcessor::adoptFilters() ZINDO_REALTIME
{
    return filterBanks.adopt();
}

void EqualizerAudioProcessor::prepareToPlay (double sampleRate, int blockSize)
{
    for (int b = 0; b < bandCount; ++b)
    {
        const bool killed = currentPreset != nullptr && currentPreset->isKilled (b);
        prepareRamp (bandRamps[static_cast<std::size_t> (b)], sampleRate, killed ? 0.0f : bandGains[static_cast<std::size_t> (b)]);
    }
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
        // A channel of the first's samples through filters in the first's state (the sides of
        // a stereo silence, a mono source) takes the first's result and state.
        findTwins (*bank, buffer, channels, 0, frames);
        for (int c = 0; c < channels; ++c)
        {
            if (isTwin (c))
            {
                samples::copy (buffer.getWritePointer (c), buffer.getReadPointer (0), frames);
                bank->followTheFirst (c);
                continue;
            }
            for (int b = 0; b < bandCount; ++b)
                bank->get (b, c)->process (buffer.getWritePointer (c), frames);
        }
        return;
    }

    const int capacity = bandBuffers.empty() ? 0 : bandBuffers.front().getFrames();
    if (capacity <= 0)
        return;
    for (int offset = 0; offset < frames; offset += capacity)
        processParallel (buffer, offset, std::min (capacity, frames - offset));
}

void EqualizerAudioProcessor::processParallel (juce::AudioBuffer<float>& buffer, int offset, int count) noexcept ZINDO_REALTIME
{
    auto* bank = filterBanks.current();
    const int channels = std::min (channelCount, buffer.getNumChannels());
    findTwins (*bank, buffer, channels, offset, count);

    for (int c = 0; c < channels; ++c)
    {
        float* channel = buffer.getWritePointer (c, offset);
        for (auto& bandBuffer : bandBuffers)
            samples::copy (bandBuffer.getChannel (c), channel, count);
        samples::clear (channel, count);
    }

    for (int b = 0; b < bandCount; ++b)
    {
        const auto index = static_cast<std::size_t> (b);
        auto& ramp = bandRamps[index];
        ramp.setTarget (currentPreset->isKilled (b) ? 0.0f : bandGains[index]);

        auto& band = bandBuffers[index];
        for (int c = 0; c < channels; ++c)
        {
            if (isTwin (c))
                samples::copy (band.getChannel (c), band.getChannel (0), count);
            else
                bank->get (b, c)->process (band.getChannel (c), count);
        }
        addBand (buffer, offset, band, channels, count, ramp);
    }
    for (int c = 1; c < channels; ++c)
        if (isTwin (c))
            bank->followTheFirst (c);
}

void EqualizerAudioProcessor::findTwins (const FilterBank& bank, const juce::AudioBuffer<float>& buffer, int channels, int offset,
                                         int count) noexcept ZINDO_REALTIME
{
    twins = 0;
    if (! vsp::restPathsEnabled())
        return;
    const float* first = buffer.getReadPointer (0, offset);
    for (int c = 1; c < std::min (channels, 64); ++c)
        if (std::memcmp (buffer.getReadPointer (c, offset), first, sizeof (float) * static_cast<std::size_t> (count)) == 0
            && bank.isTwinOfTheFirst (c))
            twins |= std::uint64_t { 1 } << c;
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
    for (int b = 0; b < bandCount; ++b)
        prepareRamp (bandRamps[static_cast<std::size_t> (b)], sampleRate,
                     currentPreset != nullptr && currentPreset->isKilled (b) ? 0.0f : 1.0f);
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
            const auto index = static_cast<std::size_t> (b);
            auto& ramp = bandRamps[index];
            ramp.setTarget (currentPreset->isKilled (b) ? 0.0f : 1.0f);

            auto& band = bandBuffers[index];
            for (int c = 0; c < channels; ++c)
                filters[static_cast<std::size_t> (b + c * bandCount)]->process (band.getChannel (c), count);
            addBand (buffer, offset, band, channels, count, ramp);
        }
    }
}

} // namespace velqa
