#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velqa
{

/** The position code of the control vinyl: a maximal-length bit sequence (one bit per carrier
    cycle, 1300 cycles a second) in which every 20-bit window occurs once, its inverse table,
    and the 24-bit sync words of the zones outside the code. Decoder and signal generator share
    this one definition.

    Built once, on first use of get(), which the message thread triggers when it makes the
    first vinyl decoder: the audio thread only reads it. */
class VinylPositionCode
{
public:
    static constexpr int bitCount = 1008000;
    static constexpr int windowBits = 20;
    static constexpr int windowCount = bitCount - windowBits + 1;   // 1 007 981 valid windows
    static constexpr int syncWordBits = 24;
    static constexpr int syncWordCount = 23;
    static constexpr double cyclesPerSecond = 1300.0;

    static const VinylPositionCode& get();

    /** Bit n of the sequence (n in 0 .. bitCount-1). */
    int bit (int n) const noexcept { return static_cast<int> ((words[static_cast<std::size_t> (n >> 5)] >> (n & 31)) & 1u); }

    /** Start position of a 20-bit window (bit k = s[p + k]), or -1 for a window that does not
        occur in the stored bits. */
    int lookup (std::uint32_t window) const noexcept { return inverse[window & 0xfffffu]; }

    /** The 32 bits of the sequence from position p on (bit k = s[p + k]); bits past the end
        are 0. p must not be negative. */
    std::uint32_t bits32 (int p) const noexcept;

    /** The k-th word of the sync set (k in 0..22): all ones but bits j and (j + 6) mod 24, for
        j = 0..23 without 22. */
    static std::uint32_t syncWord (int k) noexcept;
    static bool isSyncWord (std::uint32_t word24) noexcept;

    const std::vector<std::int32_t>& inverseTable() const noexcept { return inverse; }

private:
    VinylPositionCode();

    std::vector<std::uint32_t> words;
    std::vector<std::int32_t> inverse;
};

} // namespace velqa
