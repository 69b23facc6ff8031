#pragma once

namespace velqa
{

/** The meter position of a linear level (1.0 full scale), in single precision: silence (0 or
    less, or below -70 dB) reads 0; above it the level in dB maps piecewise linearly, finer at
    the top, so that 0 dB reads 0.85. Not clamped: a level above 0 dB reads more than 0.85
    (about +7.06 dB reads 1), and callers clamp where they need to. The segmented meters, the
    mixer's published meter values and the deck views all read levels through it. Any thread. */
float gainToMeterPosition (float gain) noexcept;

} // namespace velqa
