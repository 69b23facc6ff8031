#include "velqa/engine/external_control/QuadratureRotation.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace velqa
{

namespace
{
constexpr int atanEntries = 20000;
} // namespace

const float* QuadratureRotation::table()
{
    static const std::array<float, atanEntries> table = []
    {
        std::array<float, atanEntries> t {};
        for (int k = 0; k < atanEntries; ++k)
            t[static_cast<std::size_t> (k)] = static_cast<float> (std::atan (k / 1000.0));
        return t;
    }();
    return table.data();
}

double QuadratureRotation::angle (double l, double r) noexcept
{
    if (l == 0.0)
        return std::numbers::pi / 2.0;

    const double ratio = r / l;
    const double magnitude = std::abs (ratio);
    double a = std::numbers::pi / 2.0;
    if (magnitude < 20.0)
        a = table()[static_cast<int> (magnitude * 1000.0 + 0.5) >= atanEntries ? atanEntries - 1
                                                                                 : static_cast<int> (magnitude * 1000.0 + 0.5)];
    return ratio < 0.0 ? -a : a;
}

} // namespace velqa
