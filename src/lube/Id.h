#pragma once

#include <compare>
#include <cstdint>

namespace lube
{

/** Names a row, track, column or property. The invalid id is 0. */
class Id
{
public:
    static constexpr std::uint64_t invalid = 0;

    constexpr Id() noexcept = default;
    constexpr Id (std::uint64_t number) noexcept : value (number) {}

    constexpr std::uint64_t getValue() const noexcept { return value; }
    constexpr bool isValid() const noexcept { return value != invalid; }
    constexpr bool isInvalid() const noexcept { return value == invalid; }

    constexpr Id& operator++() noexcept
    {
        ++value;
        return *this;
    }

    constexpr bool operator== (const Id&) const noexcept = default;
    constexpr auto operator<=> (const Id&) const noexcept = default;

private:
    std::uint64_t value = invalid;
};

} // namespace lube
