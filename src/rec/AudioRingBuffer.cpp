#include "rec/AudioRingBuffer.h"

#include "core/ResidentMemory.h"

#include <cstring>

namespace rec
{

void AudioRingBuffer::setSize (int numChannels, int newCapacity)
{
    capacity = juce::jmax (0, newCapacity);
    length = capacity + 1;
    storage.setSize (juce::jmax (0, numChannels), length);
    channelData.clear();

    // A large ring is mapped fresh and none of its pages exists yet: the audio thread would
    // fault on each one as it first writes there, seconds into a recording.
    for (int ch = 0; ch < storage.getNumChannels(); ++ch)
    {
        channelData.push_back (storage.getWritePointer (ch));
        core::makeResident (channelData.back(), sizeof (float) * static_cast<size_t> (length));
    }

    reset();
}

void AudioRingBuffer::reset() noexcept
{
    writePosition = 0;
    readPosition = 0;
    available.store (0, std::memory_order_release);
}

bool AudioRingBuffer::write (const float* const* channels, int numChannels, int numSamples) noexcept ZINDO_REALTIME
{
    if (numSamples <= 0)
        return true;

    if (available.load (std::memory_order_acquire) + numSamples > capacity)
        return false;

    const int first = juce::jmin (numSamples, length - writePosition);
    const int second = numSamples - first;

    for (int ch = 0; ch < static_cast<int> (channelData.size()); ++ch)
    {
        auto* dest = channelData[static_cast<size_t> (ch)];
        const float* src = ch < numChannels ? channels[ch] : nullptr;

        if (src != nullptr)
        {
            std::memcpy (dest + writePosition, src, sizeof (float) * static_cast<size_t> (first));
            std::memcpy (dest, src + first, sizeof (float) * static_cast<size_t> (second));
        }
        else
        {
            std::memset (dest + writePosition, 0, sizeof (float) * static_cast<size_t> (first));
            std::memset (dest, 0, sizeof (float) * static_cast<size_t> (second));
        }
    }

    writePosition = (writePosition + numSamples) % length;
    available.fetch_add (numSamples, std::memory_order_acq_rel);
    return true;
}

bool AudioRingBuffer::read (juce::AudioBuffer<float>& dest, int numSamples) noexcept
{
    if (numSamples <= 0 || available.load (std::memory_order_acquire) < numSamples)
        return false;

    jassert (dest.getNumSamples() >= numSamples && dest.getNumChannels() >= storage.getNumChannels());

    const int first = juce::jmin (numSamples, length - readPosition);
    const int second = numSamples - first;

    for (int ch = 0; ch < static_cast<int> (channelData.size()); ++ch)
    {
        const auto* src = channelData[static_cast<size_t> (ch)];
        auto* out = dest.getWritePointer (ch);
        std::memcpy (out, src + readPosition, sizeof (float) * static_cast<size_t> (first));
        std::memcpy (out + first, src, sizeof (float) * static_cast<size_t> (second));
    }

    readPosition = (readPosition + numSamples) % length;
    available.fetch_sub (numSamples, std::memory_order_acq_rel);
    return true;
}

void AudioRingBuffer::discard() noexcept
{
    const int waiting = available.load (std::memory_order_acquire);
    readPosition = (readPosition + waiting) % length;
    available.fetch_sub (waiting, std::memory_order_acq_rel);
}

} // namespace rec
