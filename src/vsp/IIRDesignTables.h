#pragma once

namespace vsp
{

/** Fixed coefficient sets of the filters that are not computed from a formula. Each lookup
    writes nothing and returns false for a sample rate it has no row for. */

/** RIAA biquad (b0, b1, b2, a0, a1, a2) for the integer sample rate: the playback
    (de-emphasis) curve when deEmphasis is set, else the recording (emphasis) curve. Both are
    0 dB at 1 kHz at the row's own rate; 22050 Hz uses the 16000 Hz row. */
bool lookupRiaaCoefficients (int sampleRate, bool deEmphasis, double* coefficients) noexcept;

/** The loudness weighting's order-10 Yule-Walk filter: b0..b10 then a0..a10 (22 values). The
    rate must be exactly one of 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000,
    64000, 88200 or 96000 Hz. */
bool lookupEqualLoudnessYuleWalk (double sampleRate, double* coefficients) noexcept;

/** The loudness weighting's 150 Hz second-order high-pass as one biquad (b0, b1, b2, a0, a1,
    a2), for the same rates. */
bool lookupEqualLoudnessHighPass (double sampleRate, double* coefficients) noexcept;

} // namespace vsp
