#include "velqa/engine/external_control/Interpolation.h"

#include <cmath>

namespace velqa
{

void interpolateLinear (const float* source, int n, float* destination, int m, double step) noexcept
{
    if (n <= 0)
        return;

    for (int i = 1; i < m; ++i)
    {
        const double p = i * step;
        const int k = (int) p;
        const float a = source[k < n ? k : n - 1];
        const float b = source[k + 1 < n ? k + 1 : n - 1];
        const float value = a + (float) (p - k) * (b - a);
        destination[i] = std::abs (value) <= 1.0e-8f ? 0.0f : value;
    }
}

} // namespace velqa
