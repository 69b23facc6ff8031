#include "velqa/engine/external_control/VinylPositionCode.h"

namespace velqa
{

const VinylPositionCode& VinylPositionCode::get()
{
    static const VinylPositionCode code;
    return code;
}

VinylPositionCode::VinylPositionCode()
    : words (static_cast<std::size_t> ((bitCount + 31) / 32), 0u),
      inverse (static_cast<std::size_t> (1) << windowBits, -1)
{
    // s[n] = s[n-17] xor s[n-20] (x^20 + x^17 + 1), from s[0] = s[17] = 1. The last 20 bits
    // ride along in a shift register whose bit k is s[n - 20 + k], so it is also the window
    // that starts at n - 20.
    std::uint32_t reg = (1u << 0) | (1u << 17);
    for (int n = 0; n < windowBits; ++n)
        if ((reg >> n) & 1u)
            words[static_cast<std::size_t> (n >> 5)] |= 1u << (n & 31);

    inverse[reg] = 0;
    for (int n = windowBits; n < bitCount; ++n)
    {
        const std::uint32_t next = ((reg >> 3) ^ reg) & 1u;   // s[n-17] is bit 3, s[n-20] bit 0
        reg = (reg >> 1) | (next << (windowBits - 1));
        if (next)
            words[static_cast<std::size_t> (n >> 5)] |= 1u << (n & 31);
        inverse[reg] = n - windowBits + 1;
    }
}

std::uint32_t VinylPositionCode::bits32 (int p) const noexcept
{
    std::uint32_t out = 0;
    for (int k = 0; k < 32; ++k)
        if (p + k < bitCount && bit (p + k))
            out |= 1u << k;
    return out;
}

std::uint32_t VinylPositionCode::syncWord (int k) noexcept
{
    const int j = k < 22 ? k : k + 1;
    return 0xffffffu & ~(1u << j) & ~(1u << ((j + 6) % 24));
}

bool VinylPositionCode::isSyncWord (std::uint32_t word24) noexcept
{
    for (int k = 0; k < syncWordCount; ++k)
        if (syncWord (k) == (word24 & 0xffffffu))
            return true;
    return false;
}

} // namespace velqa
