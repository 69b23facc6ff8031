#pragma once

namespace velqa
{

/** Linear interpolation of a float source at a fixed step: destination[i] for i = 1 .. m - 1 is
    the source at i x step, between its neighbours; destination[0] is left as it is, and values
    within +-1e-8 become 0. Where a position falls on or past the last source value, the last
    value stands in for the one after it, so nothing is read past n values. */
void interpolateLinear (const float* source, int n, float* destination, int m, double step) noexcept;

} // namespace velqa
