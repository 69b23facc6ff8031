#pragma once

#include "core/Realtime.h"
#include "vsp/Vsp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <bit>
#include <cstdint>
#include <initializer_list>

namespace velqa::samples
{

// Small sample loops shared by the engine processors. Ramps follow JUCE's convention: the first
// sample gets the start gain and each next one a step of (end - start) / count more, so a ramp
// from 1 to 0 ends one step above silence and the next block starts at 0. Real-time safe.

inline void applyRamp (float* data, int count, float from, float to) ZINDO_REALTIME
{
    if (count <= 0)
        return;
    if (from == to)
    {
        if (from != 1.0f)
            vsp::mulConstInPlace_32f (data, from, count);
        return;
    }
    const float step = (to - from) / static_cast<float> (count);
    float gain = from;
    for (int i = 0; i < count; ++i)
    {
        data[i] *= gain;
        gain += step;
    }
}

inline void addWithRamp (float* destination, const float* source, int count, float from, float to) ZINDO_REALTIME
{
    if (count <= 0)
        return;
    if (from == to)
    {
        if (from == 1.0f)
            vsp::addInPlace_32f (destination, source, count);
        else if (from != 0.0f)
            vsp::addProductConst_32f (destination, source, from, count);
        return;
    }
    const float step = (to - from) / static_cast<float> (count);
    float gain = from;
    for (int i = 0; i < count; ++i)
    {
        destination[i] += source[i] * gain;
        gain += step;
    }
}

inline void copy (float* destination, const float* source, int count) ZINDO_REALTIME
{
    if (count > 0 && destination != source)
        vsp::copy_32f (destination, source, count);
}

inline void clear (float* destination, int count) ZINDO_REALTIME
{
    if (count > 0)
        vsp::zero_32f (destination, count);
}

/** True when every sample is +0.0 to the bit (a -0.0 or a denormal is not nothing). */
inline bool isAllZero (const float* data, int count) ZINDO_REALTIME
{
    std::uint32_t bits = 0;
    for (int i = 0; i < count; ++i)
        bits |= std::bit_cast<std::uint32_t> (data[i]);
    return bits == 0;
}

/** A buffer that refers to some channels of another, from an offset, without copying or
    allocating (at most 31 channels). Missing channels of the source are left out. */
inline juce::AudioBuffer<float> view (juce::AudioBuffer<float>& source, std::initializer_list<int> channels, int offset,
                                      int count) ZINDO_REALTIME
{
    float* pointers[31] {};
    int used = 0;
    for (int channel : channels)
        if (channel >= 0 && channel < source.getNumChannels() && used < 31)
            pointers[used++] = source.getWritePointer (channel, offset);
    return juce::AudioBuffer<float> (pointers, used, count);
}

/** A buffer that refers to channelCount consecutive channels of another from firstChannel, from
    an offset (at most 31 channels). */
inline juce::AudioBuffer<float> viewRange (juce::AudioBuffer<float>& source, int firstChannel, int channelCount, int offset,
                                           int count) ZINDO_REALTIME
{
    float* pointers[31] {};
    int used = 0;
    for (int channel = firstChannel; channel < firstChannel + channelCount && channel < source.getNumChannels() && used < 31; ++channel)
        pointers[used++] = source.getWritePointer (channel, offset);
    return juce::AudioBuffer<float> (pointers, used, count);
}

/** A buffer over count samples of channel pointers from an offset (at most 31 channels). */
inline juce::AudioBuffer<float> view (float* const* channels, int channelCount, int offset, int count) ZINDO_REALTIME
{
    float* pointers[31] {};
    const int used = channelCount < 31 ? channelCount : 31;
    for (int c = 0; c < used; ++c)
        pointers[c] = channels[c] + offset;
    return juce::AudioBuffer<float> (pointers, used, count);
}

} // namespace velqa::samples
