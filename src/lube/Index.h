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

    constexpr bool operator== (const Index&) const noexcept = default;
    constexpr auto operator<=> (const Index&) const noexcept = default;

private:
    std::int64_t value = invalid;
};

} // namespace lube
