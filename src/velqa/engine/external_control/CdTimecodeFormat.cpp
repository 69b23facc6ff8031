#include "velqa/engine/external_control/CdTimecodeFormat.h"

namespace velqa::CdTimecodeFormat
{

namespace
{
constexpr std::uint16_t polynomial = 0x8408;

constexpr std::array<std::uint16_t, 256> makeTable() noexcept
{
    std::array<std::uint16_t, 256> t {};
    for (unsigned b = 0; b < 256; ++b)
    {
        std::uint16_t c = static_cast<std::uint16_t> (b);
        for (int k = 0; k < 8; ++k)
            c = static_cast<std::uint16_t> (c & 1u ? (c >> 1) ^ polynomial : c >> 1);
        t[b] = c;
    }
    return t;
}

constexpr auto table = makeTable();
} // namespace

std::uint16_t crc (std::uint32_t payload) noexcept
{
    std::uint16_t c = 0xFFFF;
    for (int i = 0; i < 4; ++i)
        c = static_cast<std::uint16_t> ((c >> 8) ^ table[(c ^ (payload >> (8 * i))) & 0xffu]);
    return static_cast<std::uint16_t> (c ^ 0x38AD);
}

std::uint16_t crcBitwise (std::uint32_t payload) noexcept
{
    std::uint16_t c = 0xFFFF;
    for (int i = 0; i < 32; ++i)
    {
        const unsigned bit = ((payload >> i) ^ c) & 1u;
        c = static_cast<std::uint16_t> (c >> 1);
        if (bit)
            c ^= polynomial;
    }
    return static_cast<std::uint16_t> (c ^ 0x38AD);
}

void swapSymbols (std::array<int, dataSymbols>& symbols) noexcept
{
    for (const auto& pair : swapPairs)
    {
        const int a = symbols[static_cast<std::size_t> (pair[0])];
        symbols[static_cast<std::size_t> (pair[0])] = symbols[static_cast<std::size_t> (pair[1])];
        symbols[static_cast<std::size_t> (pair[1])] = a;
    }
}

std::array<int, dataSymbols> encode (std::uint32_t frameNumber) noexcept
{
    std::array<int, dataSymbols> s {};
    const std::uint32_t payload = frameNumber & ((1u << payloadBits) - 1u);
    const std::uint32_t whitened = payload ^ whiteningWord;
    const std::uint16_t check = crc (payload);
    for (int k = 0; k < payloadBits; ++k)
        s[static_cast<std::size_t> (k)] = static_cast<int> ((whitened >> k) & 1u);
    for (int k = 0; k < checkBits; ++k)
        s[static_cast<std::size_t> (payloadBits + k)] = (check >> k) & 1;
    swapSymbols (s);
    return s;
}

int decode (const std::array<int, dataSymbols>& symbols) noexcept
{
    auto s = symbols;
    swapSymbols (s);
    std::uint32_t payload = 0;
    std::uint32_t check = 0;
    for (int k = 0; k < payloadBits; ++k)
    {
        const int v = s[static_cast<std::size_t> (k)];
        if (v > 1 || v < 0)
            return -4;
        payload |= static_cast<std::uint32_t> (v) << k;
    }
    for (int k = 0; k < checkBits; ++k)
    {
        const int v = s[static_cast<std::size_t> (payloadBits + k)];
        if (v > 1 || v < 0)
            return -4;
        check |= static_cast<std::uint32_t> (v) << k;
    }
    payload ^= whiteningWord;
    return crc (payload) == check ? static_cast<int> (payload) : -4;
}

} // namespace velqa::CdTimecodeFormat
