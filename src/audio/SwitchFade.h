#pragma once

#include "core/Realtime.h"

namespace audio
{

/** The short linear blend with which a time effect switches between the live input and its own
    output: a jump from one to the other mid-waveform would click. */
struct SwitchFade
{
    /** Samples of a whole blend (2.9 ms at 44.1 kHz). */
    static constexpr int length = 128;

    /** into[i] becomes from[i] x (1 - w) + into[i] x w with w = (done + i + 1) / length, for
        frames samples of each channel: the part of a blend that starts done samples in. */
    static void blend (float* const* into, const float* const* from, int channels, int frames, int done) noexcept ZINDO_REALTIME
    {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
            {
                const float w = static_cast<float> (done + i + 1) / static_cast<float> (length);
                into[c][i] = from[c][i] + w * (into[c][i] - from[c][i]);
            }
    }
};

} // namespace audio
