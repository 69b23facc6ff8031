#pragma once

#include <cstdint>

namespace core
{

/** An integer span: a start and a length, for example the horizontal or vertical extent of a
    rectangle in pixels, or a run of samples. */
struct IntSegment
{
    std::int32_t start = 0;
    std::int32_t length = 0;

    constexpr IntSegment() noexcept = default;
    constexpr IntSegment (std::int32_t s, std::int32_t l) noexcept : start (s), length (l) {}

    /** The vertical span {y, height} of a rectangle when vertical, else its horizontal span {x, width}. */
    constexpr IntSegment (std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool vertical) noexcept
        : start (vertical ? y : x), length (vertical ? height : width)
    {
    }
};

/** A real span, mapped linearly onto integer spans (pixels, samples). */
struct Segment
{
    double start = 0.0;
    double length = 0.0;

    constexpr Segment() noexcept = default;
    constexpr Segment (double s, double l) noexcept : start (s), length (l) {}

    /** Maps x from this span onto d, rounding to the nearest integer (halves to even).
        The span must not be empty: a zero length divides by zero. */
    std::int32_t mapToInt (IntSegment d, double x) const noexcept;

    /** Maps x from this span onto d without rounding to an integer. */
    float mapToFloat (IntSegment d, double x) const noexcept;

    /** Whether x lies in [start - tolerance, start + length + tolerance]. */
    constexpr bool contains (double x, double tolerance = 0.0) const noexcept
    {
        return start - tolerance <= x && x <= start + length + tolerance;
    }

    constexpr double getEnd() const noexcept { return start + length; }

    /** Start and length both 0: in a time line's change notification, "everything changed". */
    constexpr bool isEmptyRange() const noexcept { return start == 0.0 && length == 0.0; }

    constexpr bool operator== (const Segment&) const noexcept = default;
};

/** x modulo n in the range 0 to n - 1 for a positive n, negative x included
    (-7 modulo 3 is 2). Used to wrap indices. */
constexpr std::int32_t positiveModulo (std::int32_t x, std::int32_t n) noexcept
{
    const auto r = x % n;
    return r < 0 ? r + n : r;
}

} // namespace core
