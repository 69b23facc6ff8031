#pragma once

#include <cstdint>

namespace core
{

/** One 32-bit word of flag bits. A plain value: no locking. */
class Flags
{
public:
    constexpr Flags() noexcept = default;
    constexpr explicit Flags (std::uint32_t initialBits) noexcept : bits (initialBits) {}

    constexpr bool operator== (std::uint32_t value) const noexcept { return bits == value; }
    constexpr bool operator!= (std::uint32_t value) const noexcept { return bits != value; }

    /** ORs the given bits in. */
    constexpr void set (std::uint32_t mask) noexcept { bits |= mask; }

    /** Clears the given bits; true when all of them were set before. */
    constexpr bool clear (std::uint32_t mask) noexcept
    {
        const bool allWereSet = (bits & mask) == mask;
        bits &= ~mask;
        return allWereSet;
    }

    /** True when any of the given bits is set. */
    constexpr bool test (std::uint32_t mask) const noexcept { return (bits & mask) != 0; }

    constexpr std::uint32_t getBits() const noexcept { return bits; }

private:
    std::uint32_t bits = 0;
};

} // namespace core
