#pragma once

#include <cstdint>
#include <vector>

namespace vsp
{
class IIRFilter;
}

namespace velqa
{

/** Resamples a run of n peak bytes (0..255) to exactly m float values, r source values per
    output (r > 1 squeezes, r < 1 stretches): plain linear interpolation; with a threshold of 0
    or more, stretching that keeps each peak byte at or above threshold x 255 exact on the first
    output that falls on it; with keepMaxima, squeezing that keeps every group's maximum; and,
    filtered, either direction through the caller's anti-aliasing low-pass filter, configured
    here for the ratio. Output 0 starts as source value 0. Nothing is read past the source's n
    values: positions on or past its last value take that value. Allocation-free but for the
    filtered squeeze's float copy of the source. Any thread that owns the filter. */
void resamplePeaks (const std::uint8_t* source, int n, float* destination, int m, float r, vsp::IIRFilter* filter,
                    bool filtered, bool keepMaxima, float threshold);

/** The same into every element of the vector; nothing for an empty one. */
void resamplePeaksInto (const std::uint8_t* source, int n, std::vector<float>& destination, float r, vsp::IIRFilter* filter,
                        bool filtered, bool keepMaxima, float threshold);

} // namespace velqa
