#pragma once

namespace vsp
{

/** Digital Butterworth low-pass or high-pass of order 1 to 12: the analog prototype's poles at
    the prewarped corner, mapped through the bilinear transform and expanded to a direct form
    b0..bN, a0..aN (a0 = 1, 2N + 2 coefficients written), with unity gain at DC (low-pass) or at
    the Nyquist frequency (high-pass).

    relativeFrequency is the corner over the sample rate, strictly between 0 and 0.5. Outside
    that range, or for another order, nothing is written and the result is false. Nor is
    anything written for a design whose rounded direct form would be unstable (order 6 and up
    at low corners): such a filter is refused rather than left to emit infinities; a cascade of
    second-order sections has no such limit. */
bool designButterworth (bool highPass, double relativeFrequency, int order, double* coefficients) noexcept;

} // namespace vsp
