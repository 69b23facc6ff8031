#include "vsp/ButterworthDesign.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace vsp
{

namespace
{
// Schur-Cohn step-down: the polynomial 1 + a1 z^-1 + ... + aN z^-N has every root strictly
// inside the unit circle when each reflection coefficient has a magnitude below 1. The margin
// keeps out designs whose poles sit so close to the circle that rounding decides.
bool hasStablePoles (const double* denominator, int order) noexcept
{
    double a[13] = {};
    for (int i = 0; i <= order; ++i)
        a[i] = denominator[i] / denominator[0];

    for (int m = order; m >= 1; --m)
    {
        const double k = a[m];
        if (! std::isfinite (k) || ! (std::abs (k) < 1.0 - 1.0e-9))
            return false;

        double next[13] = {};
        const double scale = 1.0 - k * k;
        for (int i = 0; i < m; ++i)
            next[i] = (a[i] - k * a[m - i]) / scale;
        for (int i = 0; i < m; ++i)
            a[i] = next[i];
    }

    return true;
}
} // namespace

bool designButterworth (bool highPass, double relativeFrequency, int order, double* coefficients) noexcept
{
    if (! (relativeFrequency > 0.0 && relativeFrequency < 0.5) || order < 1 || order > 12 || coefficients == nullptr)
        return false;

    using Complex = std::complex<double>;
    const int n = order;
    const double warped = std::tan (std::numbers::pi * relativeFrequency);

    // Denominator: product of (1 - z_k z^-1) over the digital poles, expanded in powers of z^-1.
    Complex a[13] = { Complex (1.0) };
    for (int k = 0; k < n; ++k)
    {
        const double theta = std::numbers::pi * (2.0 * k + 1.0 + n) / (2.0 * n);
        const Complex unitPole = std::polar (1.0, theta); // left half-plane, on the unit circle
        const Complex analog = highPass ? warped / unitPole : warped * unitPole;
        const Complex digital = (1.0 + analog) / (1.0 - analog);
        for (int i = k + 1; i >= 1; --i)
            a[i] -= digital * a[i - 1];
    }

    // Numerator: all zeros at z = -1 (low-pass) or z = +1 (high-pass), so binomial coefficients.
    double b[13] = { 1.0 };
    for (int k = 0; k < n; ++k)
        for (int i = k + 1; i >= 1; --i)
            b[i] += (highPass ? -1.0 : 1.0) * b[i - 1];

    // Unity gain in the pass band (z = 1 for the low-pass, z = -1 for the high-pass), measured on
    // the expanded coefficients, so that the filter as it runs has exactly 0 dB there.
    double numeratorAtReference = 0.0, denominatorAtReference = 0.0;
    for (int i = 0; i <= n; ++i)
    {
        const double sign = highPass && (i % 2 == 1) ? -1.0 : 1.0;
        numeratorAtReference += sign * b[i];
        denominatorAtReference += sign * a[i].real();
    }
    const double gain = denominatorAtReference / numeratorAtReference;

    // High orders at low corners put the poles of the expanded form so near z = 1 that the
    // rounded coefficients describe an unstable filter, which would emit infinities for good:
    // refused, like any other design that cannot run.
    double denominator[13] = {};
    for (int i = 0; i <= n; ++i)
        denominator[i] = i == 0 ? 1.0 : a[i].real();

    if (! std::isfinite (gain) || ! hasStablePoles (denominator, n))
        return false;

    for (int i = 0; i <= n; ++i)
    {
        coefficients[i] = gain * b[i];
        coefficients[n + 1 + i] = denominator[i];
    }
    return true;
}

} // namespace vsp
