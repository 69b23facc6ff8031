#include "velqa/engine/external_control/QuadratureRotation.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace velqa
{

namespace
{
constexpr int atanEntries = QuadratureRotation::tableEntries;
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
    return angle (table(), l, r);
}

} // namespace velqa
