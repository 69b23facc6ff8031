#pragma once

#include <compare>
#include <cstdint>

namespace lube
{

/** A position in a list or table. The invalid index is -1. */
class Index
{
public:
    static constexpr std::int64_t invalid = -1;

    constexpr Index() noexcept = default;
    constexpr Index (std::int64_t position) noexcept : value (position) {}

    constexpr std::int64_t getValue() const noexcept { return value; }
    constexpr bool isValid() const noexcept { return value != invalid; }
    constexpr bool isInvalid() const noexcept { return value == invalid; }

    constexpr Index& operator--() noexcept
    {
        --value;
        return *this;
    }

    constexpr Index& operator+= (Index other) noexcept
    {
        value += other.value;
        return *this;
    }

    constexpr Index& operator-= (Index other) noexcept
    {
        value -= other.value;
        return *this;
    }

    friend constexpr Index operator+ (Index a, Index b) noexcept { return Index (a.value + b.value); }
    friend constexpr Index operator- (Index a, Index b) noexcept { return Index (a.value - b.value); }

    constexpr bool operator== (const Index&) const noexcept = default;
    constexpr auto operator<=> (const Index&) const noexcept = default;

    /** Moves the index into [minimum, end): below minimum it becomes minimum, otherwise above
        end - 1 it becomes end - 1. With end <= minimum an index below minimum still becomes
        minimum. */
    constexpr Index& clamp (Index minimum, Index end) noexcept
    {
        if (value < minimum.value)
            value = minimum.value;
        else if (value > end.value - 1)
            value = end.value - 1;

        return *this;
    }

    /** A clamped copy; this index stays as it is. */
    constexpr Index clamped (Index minimum, Index end) const noexcept
    {
        Index copy (*this);
        return copy.clamp (minimum, end);
    }

private:
    std::int64_t value = invalid;
};

} // namespace lube
