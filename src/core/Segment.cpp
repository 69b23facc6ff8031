#include "core/Segment.h"

#include <bit>

namespace core
{

namespace
{
    // The fraction of the span at x, computed in float as the callers' figures expect.
    float fractionOf (const Segment& s, double x) noexcept
    {
        const auto offset = static_cast<float> (x - s.start);
        const auto span = static_cast<float> ((s.start + s.length) - s.start);
        return offset / span;
    }

    // Rounds to the nearest integer with halves to even, independent of the FPU's rounding
    // mode: adding 1.5 * 2^52 pushes the fraction out of the mantissa, whose low 32 bits are
    // then the rounded value in two's complement.
    std::int32_t roundHalfEven (double value) noexcept
    {
        const auto bits = std::bit_cast<std::uint64_t> (value + 6755399441055744.0);
        return static_cast<std::int32_t> (static_cast<std::uint32_t> (bits));
    }
} // namespace

std::int32_t Segment::mapToInt (IntSegment d, double x) const noexcept
{
    const auto t = fractionOf (*this, x);
    return d.start + roundHalfEven (static_cast<double> (t) * static_cast<double> (d.length));
}

float Segment::mapToFloat (IntSegment d, double x) const noexcept
{
    const auto t = fractionOf (*this, x);
    const auto a = static_cast<float> (d.start);
    const auto e = a + static_cast<float> (d.length);
    return static_cast<float> (static_cast<double> (a) + static_cast<double> (t) * static_cast<double> (e - a));
}

} // namespace core
