#include "velqa/core/audio/VuMeterAudioProcessor.h"

#include "vsp/Vsp.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace velqa
{

VuMeterAudioProcessor::VuMeterAudioProcessor (int channels, double decayHalfLife, double peakHold, double clipHold)
    : VelqaAudioProcessor ("VuMeter", channels, 0),
      channelCount (std::max (channels, 0)),
      halfLife (decayHalfLife),
      peakHoldSeconds (peakHold),
      clipHoldSeconds (clipHold),
      states (std::make_unique<ChannelState[]> (static_cast<std::size_t> (channelCount)))
{
}

VuMeterAudioProcessor::~VuMeterAudioProcessor()
{
    setView (nullptr);
}

float VuMeterAudioProcessor::getLevel (int channel) const noexcept
{
    if (channel == -1)
    {
        if (channelCount == 0)
            return 0.0f;
        float sum = 0.0f;
        for (int c = 0; c < channelCount; ++c)
            sum += states[static_cast<std::size_t> (c)].level.load (std::memory_order_relaxed);
        return sum / static_cast<float> (channelCount);
    }
    return channel >= 0 && channel < channelCount ? states[static_cast<std::size_t> (channel)].level.load (std::memory_order_relaxed) : 0.0f;
}

float VuMeterAudioProcessor::getPeak (int channel) const noexcept
{
    return channel >= 0 && channel < channelCount ? states[static_cast<std::size_t> (channel)].peak.load (std::memory_order_relaxed) : 0.0f;
}

bool VuMeterAudioProcessor::isClipping (int channel) const noexcept
{
    if (channel == -1)
    {
        for (int c = 0; c < channelCount; ++c)
            if (states[static_cast<std::size_t> (c)].clip.load (std::memory_order_relaxed))
                return true;
        return false;
    }
    return channel >= 0 && channel < channelCount && states[static_cast<std::size_t> (channel)].clip.load (std::memory_order_relaxed);
}

void VuMeterAudioProcessor::setView (VuMeterView* newView)
{
    // Paired with tellView: once the new pointer is in and no call is under way, the audio
    // thread can no longer reach the former view.
    view.store (newView, std::memory_order_seq_cst);
    while (callingView.load (std::memory_order_seq_cst))
        std::this_thread::yield();
}

void VuMeterAudioProcessor::tellView() noexcept
{
    callingView.store (true, std::memory_order_seq_cst);
    if (auto* v = view.load (std::memory_order_seq_cst); v != nullptr && v->isMeterVisible())
    {
        for (int c = 0; c < channelCount; ++c)
        {
            const auto& s = states[static_cast<std::size_t> (c)];
            const float remaining = peakHoldSamples > 0 ? static_cast<float> (s.peakHold) / static_cast<float> (peakHoldSamples) : 0.0f;
            v->meterChanged (c, s.level.load (std::memory_order_relaxed), s.peak.load (std::memory_order_relaxed), remaining,
                             s.clip.load (std::memory_order_relaxed));
        }
    }
    callingView.store (false, std::memory_order_seq_cst);
}

void VuMeterAudioProcessor::prepareToPlay (double rate, int)
{
    if (rate <= 0.0)
        return;

    if (sampleRate > 0.0)
        for (int c = 0; c < channelCount; ++c)
        {
            auto& s = states[static_cast<std::size_t> (c)];
            s.peakHold = static_cast<int> (std::lround (s.peakHold * rate / sampleRate));
        }

    sampleRate = rate;
    decay = std::pow (0.5, 1.0 / (sampleRate * halfLife));
    decayPerChunk = static_cast<float> (std::pow (decay, chunkLength));
    peakHoldSamples = static_cast<int> (std::lround (peakHoldSeconds * sampleRate));
    clipHoldSamples = static_cast<int> (std::lround (sampleRate * clipHoldSeconds));
    elapsedMs = lastUpdateMs = 0.0;
}

void VuMeterAudioProcessor::releaseResources()
{
    elapsedMs = lastUpdateMs = 0.0;
    for (int c = 0; c < channelCount; ++c)
    {
        auto& s = states[static_cast<std::size_t> (c)];
        s.level.store (0.0f, std::memory_order_relaxed);
        s.peak.store (0.0f, std::memory_order_relaxed);
        s.clip.store (false, std::memory_order_relaxed);
        s.peakHold = s.clipHold = 0;
    }
    tellView();
}

void VuMeterAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME
{
    const int frames = buffer.getNumSamples();
    if (sampleRate <= 0.0 || frames <= 0)
        return;

    elapsedMs += frames / (sampleRate / 1000.0);
    const bool updateDue = elapsedMs - lastUpdateMs >= 10.0;

    const int channels = std::min (channelCount, buffer.getNumChannels());
    for (int c = 0; c < channels; ++c)
    {
        auto& s = states[static_cast<std::size_t> (c)];
        const float* data = buffer.getReadPointer (c);
        float level = s.level.load (std::memory_order_relaxed);
        float peak = s.peak.load (std::memory_order_relaxed);
        bool clip = s.clip.load (std::memory_order_relaxed);
        int peakOffset = -1;
        int clipOffset = -1;

        for (int offset = 0; offset < frames; offset += chunkLength)
        {
            const int length = std::min (chunkLength, frames - offset);
            float m = vsp::peakMagnitude_32f (data + offset, length);
            if (m < silence)
                m = 0.0f;

            if (level < m)
            {
                level = m;
            }
            else
            {
                level *= length == chunkLength ? decayPerChunk : static_cast<float> (std::pow (decay, length));
                if (level < silence)
                    level = 0.0f;
            }

            if (peak < m)
            {
                peak = m;
                peakOffset = offset;
            }

            if (m >= 1.0f)
            {
                clip = true;
                clipOffset = offset;
            }
        }

        // A hold caught in this block counts from its chunk; an older one just runs down.
        if (peakOffset >= 0)
            s.peakHold = std::max (0, peakOffset + peakHoldSamples - frames);
        else
            s.peakHold = std::max (0, s.peakHold - frames);
        if (s.peakHold == 0)
            peak = level;

        if (clipOffset >= 0)
            s.clipHold = std::max (0, clipOffset + clipHoldSamples - frames);
        else
            s.clipHold = std::max (0, s.clipHold - frames);
        if (s.clipHold == 0)
            clip = false;

        s.level.store (level, std::memory_order_relaxed);
        s.peak.store (peak, std::memory_order_relaxed);
        s.clip.store (clip, std::memory_order_relaxed);
    }

    if (updateDue)
    {
        lastUpdateMs = elapsedMs;
        tellView();
    }
}

} // namespace velqa
