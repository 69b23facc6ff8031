#pragma once

#include <array>
#include <cstdint>

namespace velqa
{

/** The frame format of the program's control CD, shared by the decoder and the signal
    generator. signals/CdTimecodeFormat.md describes the signal as a whole.

    A frame is 34 symbols in media order: symbols 0..17 the frame number XOR the whitening
    word, symbols 18..33 the check; then 12 fixed pairs of positions are swapped. */
namespace CdTimecodeFormat
{
    constexpr int dataSymbols = 34;
    constexpr int payloadBits = 18;
    constexpr int checkBits = 16;
    /** Symbol-channel half cycles per frame: the data and four marker half cycles. */
    constexpr int frameHalfCycles = 38;
    /** Crossings of both channels per frame. */
    constexpr int frameCrossings = 2 * frameHalfCycles;
    constexpr double carrierHz = 3000.0;
    constexpr double frameMs = 1000.0 * 38.0 * 2.0 / 12000.0;   // 6.333... ms
    constexpr int firstFrame = 53;                              // frame k starts at (k - 53) frames
    constexpr double stepRatio = 0.84292;                       // a symbol 1 steps down by this

    constexpr std::uint32_t whiteningWord = 0x2D5B;   // 15 bits
    constexpr std::array<std::array<int, 2>, 12> swapPairs { {
        { 1, 17 }, { 2, 28 }, { 3, 20 }, { 4, 23 }, { 6, 26 }, { 7, 18 },
        { 9, 29 }, { 10, 32 }, { 12, 21 }, { 13, 25 }, { 14, 31 }, { 15, 19 } } };

    /** Reflected CRC-16 (polynomial 0x1021 reversed to 0x8408, least significant bit first),
        initial 0xFFFF, final XOR 0x38AD, over the payload as 4 bytes, least significant first:
        table-driven, and bitwise as its reference. */
    std::uint16_t crc (std::uint32_t payload) noexcept;
    std::uint16_t crcBitwise (std::uint32_t payload) noexcept;

    /** Swaps the fixed pairs in place (it is its own inverse). */
    void swapSymbols (std::array<int, dataSymbols>& symbols) noexcept;

    /** The 34 symbols of frame number k, in media order, as they go on the disc. */
    std::array<int, dataSymbols> encode (std::uint32_t frameNumber) noexcept;

    /** Frame number of 34 symbols in media order, or -4 when the check does not match (a
        symbol 2, "unchanged", never matches). */
    int decode (const std::array<int, dataSymbols>& symbols) noexcept;

    /** Media ms of a decoded frame number: its end moving forward, its start moving backward. */
    inline double positionMs (int frameNumber, bool backward) noexcept
    {
        return (frameNumber - firstFrame - (backward ? 1 : 0)) * frameMs;
    }
}

} // namespace velqa
