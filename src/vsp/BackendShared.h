#pragma once

// Pieces that both back ends implement the same way. Internal to the two back-end sources: the
// unnamed namespace gives each of them its own copy, compiled with that source's own flags.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace vsp
{
namespace
{

template <typename T>
void copyElements (T* dst, const T* src, int count)
{
    // Overlap-safe for both copy and move: callers of copy have been seen to pass overlapping
    // halves of one buffer.
    if (count > 0)
        std::memmove (dst, src, static_cast<std::size_t> (count) * sizeof (T));
}

template <typename T>
void zeroElements (T* dst, int count)
{
    if (count > 0)
        std::memset (dst, 0, static_cast<std::size_t> (count) * sizeof (T));
}

template <typename T>
void setElements (T* dst, T value, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = value;
}

// One pass from the first element; only a strictly smaller (larger) element replaces the choice,
// so the first of equal extremes wins (visible with -0.0 and +0.0). Unsigned types compare as
// unsigned. Nothing to return for an empty source: 0.
template <typename T>
T minOf (const T* src, int count)
{
    if (count <= 0)
        return T {};
    T m = src[0];
    for (int i = 1; i < count; ++i)
        if (src[i] < m)
            m = src[i];
    return m;
}

template <typename T>
T maxOf (const T* src, int count)
{
    if (count <= 0)
        return T {};
    T m = src[0];
    for (int i = 1; i < count; ++i)
        if (src[i] > m)
            m = src[i];
    return m;
}

template <typename T>
void minMaxOf (const T* src, int count, T* min, T* max)
{
    if (count <= 0)
        return;
    T lo = src[0], hi = src[0];
    for (int i = 1; i < count; ++i)
    {
        if (src[i] < lo)
            lo = src[i];
        if (src[i] > hi)
            hi = src[i];
    }
    if (min != nullptr)
        *min = lo;
    if (max != nullptr)
        *max = hi;
}

/** The largest magnitude of the block's numbers: the sign bits cleared, the largest bit
    pattern that is not a NaN's (for IEEE floats the order of the patterns is the order of the
    magnitudes), so that the result is that sample's magnitude exactly whatever the order the
    samples are compared in. */
inline float peakMagnitudeOf (const float* src, int count)
{
    // Signed patterns: without the sign bit every one is positive, and a plain maximum, which
    // the vectoriser takes in whole registers.
    constexpr std::int32_t infinity = 0x7f800000;
    std::int32_t largest = 0;
    for (int i = 0; i < count; ++i)
    {
        const std::int32_t bits = std::bit_cast<std::int32_t> (src[i]) & 0x7fffffff;
        largest = std::max (largest, bits > infinity ? 0 : bits);
    }
    return std::bit_cast<float> (largest);
}

template <typename T>
void flipElements (T* buf, int count)
{
    for (int i = 0, j = count - 1; i < j; ++i, --j)
    {
        const T t = buf[i];
        buf[i] = buf[j];
        buf[j] = t;
    }
}

inline void swapBytes16 (std::uint16_t* buf, int count)
{
    for (int i = 0; i < count; ++i)
        buf[i] = static_cast<std::uint16_t> ((buf[i] << 8) | (buf[i] >> 8));
}

inline void swapBytes24 (std::uint8_t* buf, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const std::uint8_t t = buf[3 * i];
        buf[3 * i] = buf[3 * i + 2];
        buf[3 * i + 2] = t;
    }
}

inline void swapBytes32 (std::uint32_t* buf, int count)
{
    for (int i = 0; i < count; ++i)
        buf[i] = __builtin_bswap32 (buf[i]);
}

inline void swapBytes64 (std::uint64_t* buf, int count)
{
    for (int i = 0; i < count; ++i)
        buf[i] = __builtin_bswap64 (buf[i]);
}

// Shifts on the unsigned pattern of T, so that left shifts of negative values are defined.
template <typename T>
void shiftLeft (T* buf, int shift, int count)
{
    using U = std::make_unsigned_t<T>;
    constexpr int width = static_cast<int> (sizeof (T) * 8);
    if (shift < 0)
        return;
    if (shift >= width)
    {
        zeroElements (buf, count);
        return;
    }
    for (int i = 0; i < count; ++i)
        buf[i] = static_cast<T> (static_cast<U> (static_cast<U> (buf[i]) << shift));
}

// Logical for unsigned T, arithmetic (sign-filling) for signed T.
template <typename T>
void shiftRight (T* buf, int shift, int count)
{
    constexpr int width = static_cast<int> (sizeof (T) * 8);
    if (shift < 0)
        return;
    if (shift >= width)
    {
        if constexpr (std::is_signed_v<T>)
            shift = width - 1;
        else
        {
            zeroElements (buf, count);
            return;
        }
    }
    for (int i = 0; i < count; ++i)
        buf[i] = static_cast<T> (buf[i] >> shift);
}

inline std::int32_t read24 (const std::uint8_t* p)
{
    const std::uint32_t u = static_cast<std::uint32_t> (p[0]) | (static_cast<std::uint32_t> (p[1]) << 8)
                          | (static_cast<std::uint32_t> (p[2]) << 16);
    return static_cast<std::int32_t> (u << 8) >> 8; // sign-extend bit 23
}

inline void write24 (std::uint8_t* p, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t> (v);
    p[0] = static_cast<std::uint8_t> (u);
    p[1] = static_cast<std::uint8_t> (u >> 8);
    p[2] = static_cast<std::uint8_t> (u >> 16);
}

// Round to nearest, ties to even, without a library call (valid for |v| < 2^51), so that the
// conversion loops stay vectorisable.
inline double roundNearestEven (double v)
{
    constexpr double magic = 6755399441055744.0; // 1.5 x 2^52
    return (v + magic) - magic;
}

// NaN becomes 0, everything else is clamped to [lo, hi].
inline double clampOrZero (double v, double lo, double hi)
{
    v = v == v ? v : 0.0;
    v = v < lo ? lo : v;
    return v > hi ? hi : v;
}

template <typename T>
int countChannels (const T* const* list)
{
    int n = 0;
    if (list != nullptr)
        while (list[n] != nullptr)
            ++n;
    return n;
}

inline void* allocateAligned (long long bytes, std::size_t alignment)
{
    if (bytes <= 0 || bytes > std::numeric_limits<std::int32_t>::max() * 8LL)
        return nullptr;
    const auto size = (static_cast<std::size_t> (bytes) + alignment - 1) / alignment * alignment;
    return std::aligned_alloc (alignment, size);
}

// Deinterleaves with a per-sample conversion, routing channels to however many destinations
// the null-terminated list holds:
// - one source channel: the same samples go to every destination;
// - one destination and several channels: the mean of the channels (a mono downmix);
// - otherwise channel c goes to destination c, and destinations beyond the last channel get
//   a copy of the last channel.
template <typename D, typename S, typename Convert, typename Mix>
void deinterleaveRouted (D* const* list, const S* src, int channels, int frames, Convert convert, Mix mix)
{
    const int destinations = countChannels (list);
    if (destinations == 0 || channels <= 0 || frames <= 0)
        return;

    if (channels == 1)
    {
        for (int i = 0; i < frames; ++i)
            list[0][i] = convert (src[i]);
        for (int d = 1; d < destinations; ++d)
            std::memcpy (list[d], list[0], static_cast<std::size_t> (frames) * sizeof (D));
        return;
    }

    if (destinations == 1)
    {
        for (int i = 0; i < frames; ++i)
            list[0][i] = mix (src + static_cast<std::ptrdiff_t> (i) * channels, channels);
        return;
    }

    const int direct = destinations < channels ? destinations : channels;
    for (int c = 0; c < direct; ++c)
        for (int i = 0; i < frames; ++i)
            list[c][i] = convert (src[static_cast<std::ptrdiff_t> (i) * channels + c]);
    for (int d = direct; d < destinations; ++d)
        std::memcpy (list[d], list[direct - 1], static_cast<std::size_t> (frames) * sizeof (D));
}

} // namespace
} // namespace vsp
