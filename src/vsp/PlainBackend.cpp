// The plain back end: straightforward portable loops. It is the reference the optimised back
// end is checked against, and differs from it where its own conventions say so: 16-bit output
// scaled by 32767 and truncated, 16-bit additions that wrap, 8-bit input centred on 128, and
// denormal protection by a tiny alternating offset.

#include "vsp/BackendShared.h"
#include "vsp/Vsp.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vsp
{
namespace
{

// aligned_alloc needs a power of two no smaller than a pointer; callers pass 32.
std::size_t usableAlignment (int alignment)
{
    const auto a = static_cast<std::size_t> (alignment > 0 ? alignment : 32);
    return (a & (a - 1)) == 0 && a >= sizeof (void*) ? a : 32;
}

void* plainMalloc (int countBytes, int alignment)
{
    return allocateAligned (countBytes, usableAlignment (alignment));
}

void plainFree (void* pointer)
{
    std::free (pointer);
}

template <typename T>
T* plainAllocate (int count, int alignment)
{
    return static_cast<T*> (allocateAligned (static_cast<long long> (count) * static_cast<long long> (sizeof (T)),
                                             usableAlignment (alignment)));
}

// --- element-wise ------------------------------------------------------------------------

void absF (float* dst, const float* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = std::fabs (src[i]);
}

void negativePartF (float* dst, const float* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src[i] > 0.0f ? 0.0f : src[i];
}

void positivePartF (float* dst, const float* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src[i] < 0.0f ? 0.0f : src[i];
}

void sqrF (float* dst, const float* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src[i] * src[i];
}

void sqrtF (float* dst, const float* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = std::sqrt (src[i]);
}

void mulConstInPlaceF (float* buf, float constant, int count)
{
    for (int i = 0; i < count; ++i)
        buf[i] *= constant;
}

void addConstInPlaceF (float* buf, float constant, int count)
{
    for (int i = 0; i < count; ++i)
        buf[i] += constant;
}

void addProductConstF (float* dst, const float* src, float constant, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] += constant * src[i];
}

void mulF (float* dst, const float* src1, const float* src2, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src1[i] * src2[i];
}

void addProductF (float* dst, const float* src1, const float* src2, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] += src1[i] * src2[i];
}

// --- sums and means ------------------------------------------------------------------------

float sumF (const float* src, int count)
{
    float s = 0.0f;
    for (int i = 0; i < count; ++i)
        s += src[i];
    return s;
}

float meanF (const float* src, int count)
{
    return count > 0 ? sumF (src, count) / static_cast<float> (count) : 0.0f;
}

double sumD (const double* src, int count)
{
    double s = 0.0;
    for (int i = 0; i < count; ++i)
        s += src[i];
    return s;
}

double meanD (const double* src, int count)
{
    return count > 0 ? sumD (src, count) / count : 0.0;
}

// --- additions -----------------------------------------------------------------------------

// 16-bit additions wrap around.
std::int16_t wrap16 (int v)
{
    return static_cast<std::int16_t> (static_cast<std::uint16_t> (v));
}

void addInPlace16s (std::int16_t* dst, const std::int16_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = wrap16 (dst[i] + src[i]);
}

void add16s (std::int16_t* dst, const std::int16_t* src1, const std::int16_t* src2, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = wrap16 (src1[i] + src2[i]);
}

template <typename T>
void addInPlace (T* dst, const T* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] += src[i];
}

template <typename T>
void add (T* dst, const T* src1, const T* src2, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src1[i] + src2[i];
}

// --- conversions ---------------------------------------------------------------------------

// x times 32767, truncated toward zero, saturated.
std::int16_t plainTo16 (float x)
{
    return static_cast<std::int16_t> (clampOrZero (static_cast<double> (x) * 32767.0, -32768.0, 32767.0));
}

// x times 32767 when not negative, times 32768 when negative, truncated, saturated.
std::int16_t plainTo16Asymmetric (float x)
{
    const double v = static_cast<double> (x) * (x < 0.0f ? 32768.0 : 32767.0);
    return static_cast<std::int16_t> (clampOrZero (v, -32768.0, 32767.0));
}

float plainFrom16Asymmetric (std::int16_t v)
{
    return v >= 0 ? static_cast<float> (v) / 32767.0f : static_cast<float> (v) * (1.0f / 32768.0f);
}

void convert32f16s (std::int16_t* dst, const float* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = plainTo16 (src[i]);
}

void convert16s32f (float* dst, const std::int16_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<float> (src[i]) * (1.0f / 32768.0f);
}

void convert32f32s (std::int32_t* dst, const float* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<std::int32_t> (
            clampOrZero (static_cast<double> (src[i]) * 2147483648.0, -2147483648.0, 2147483647.0));
}

void convert32s32f (float* dst, const std::int32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<float> (static_cast<double> (src[i]) * (1.0 / 2147483648.0));
}

void nothing() {}

void convert32f64f (double* dst, const float* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src[i];
}

void convert64f32f (float* dst, const double* src, int count)
{
    constexpr double top = std::numeric_limits<float>::max();
    for (int i = 0; i < count; ++i)
    {
        const double v = src[i];
        dst[i] = static_cast<float> (v > top ? top : (v < -top ? -top : v));
    }
}

void convert8u32f (float* dst, const std::uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<float> (static_cast<int> (src[i]) - 128) * (1.0f / 128.0f);
}

void convert32s16s (std::int16_t* dst, const std::int32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<std::int16_t> (
            clampOrZero (roundNearestEven (static_cast<double> (src[i]) * (1.0 / 65536.0)), -32768.0, 32767.0));
}

void convert24s32f (float* dst, const std::uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<float> (read24 (src + 3 * i)) * (1.0f / 8388608.0f);
}

void convert32f24s (std::uint8_t* dst, const float* src, int count)
{
    for (int i = 0; i < count; ++i)
        write24 (dst + 3 * i, static_cast<std::int32_t> (clampOrZero (
                                  roundNearestEven (static_cast<double> (src[i]) * 8388608.0), -8388608.0, 8388607.0)));
}

void convert24s32s (std::int32_t* dst, const std::uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = read24 (src + 3 * i);
}

void convert32s24s (std::uint8_t* dst, const std::int32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        write24 (dst + 3 * i, static_cast<std::int32_t> (
                                  clampOrZero (static_cast<double> (src[i]) * 128.0, -8388608.0, 8388607.0)));
}

// --- channel layout ------------------------------------------------------------------------

void interleaveF (float* dst, const float* const* list, int channels, int frames)
{
    const int available = countChannels (list);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            dst[static_cast<std::ptrdiff_t> (i) * channels + c] = c < available ? list[c][i] : 0.0f;
}

void deinterleaveF (float* const* list, const float* src, int channels, int frames)
{
    const int available = countChannels (list);
    for (int c = 0; c < channels && c < available; ++c)
        for (int i = 0; i < frames; ++i)
            list[c][i] = src[static_cast<std::ptrdiff_t> (i) * channels + c];
}

void interleave16s32f (float* dst, const std::int16_t* const* list, int channels, int frames)
{
    const int available = countChannels (list);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            dst[static_cast<std::ptrdiff_t> (i) * channels + c]
                = c < available ? static_cast<float> (list[c][i]) * (1.0f / 32768.0f) : 0.0f;
}

// One destination: the mean of a stereo pair, else the source sample of the same index. Two
// destinations: left and right of a stereo pair, else each source sample to both. More
// destinations are not served.
void deinterleave16s32f (float* const* list, const std::int16_t* src, int channels, int frames)
{
    const int destinations = countChannels (list);
    if (destinations == 1)
    {
        for (int i = 0; i < frames; ++i)
            list[0][i] = channels == 2 ? (plainFrom16Asymmetric (src[2 * i]) + plainFrom16Asymmetric (src[2 * i + 1])) * 0.5f
                                       : plainFrom16Asymmetric (src[i]);
    }
    else if (destinations == 2)
    {
        for (int i = 0; i < frames; ++i)
        {
            if (channels == 2)
            {
                list[0][i] = plainFrom16Asymmetric (src[2 * i]);
                list[1][i] = plainFrom16Asymmetric (src[2 * i + 1]);
            }
            else
            {
                list[0][i] = list[1][i] = plainFrom16Asymmetric (src[i]);
            }
        }
    }
}

// Exactly two channel pointers: a stereo pair, written as 16-bit stereo (the first channel
// twice when the source is not stereo).
void interleave32f16s (std::int16_t* dst, const float* const* list, int channels, int frames)
{
    if (countChannels (list) != 2)
        return;
    const float* second = channels == 2 ? list[1] : list[0];
    for (int i = 0; i < frames; ++i)
    {
        dst[2 * i] = plainTo16Asymmetric (list[0][i]);
        dst[2 * i + 1] = plainTo16Asymmetric (second[i]);
    }
}

std::int16_t nearestTo16 (float x)
{
    return static_cast<std::int16_t> (
        clampOrZero (roundNearestEven (static_cast<double> (x) * 32768.0), -32768.0, 32767.0));
}

void deinterleave32f16s (std::int16_t* const* list, const float* src, int channels, int frames)
{
    deinterleaveRouted (list, src, channels, frames, nearestTo16, [] (const float* frame, int n) {
        float s = 0.0f;
        for (int c = 0; c < n; ++c)
            s += frame[c];
        return nearestTo16 (s / static_cast<float> (n));
    });
}

// A tiny offset of alternating sign keeps recursive filters fed with silence out of the
// denormal range; stereo pairs get the same offset on both sides.
void preventDenormalsF (float* buf, int channels, int frames)
{
    const long long n = static_cast<long long> (channels) * frames;
    float offset = 1e-20f;
    if (channels == 1)
    {
        for (long long i = 0; i < n; ++i, offset = -offset)
            buf[i] += offset;
    }
    else
    {
        for (long long i = 0; i < n; i += 2, offset = -offset)
        {
            buf[i] += offset;
            if (i + 1 < n)
                buf[i + 1] += offset;
        }
    }
}

Operations makePlainTable()
{
    Operations t {};
    t.malloc = plainMalloc;
    t.free = plainFree;

#define ZINDO_VSP_BLOCK(suffix, T)                 \
    t.malloc_##suffix = plainAllocate<T>;          \
    t.copy_##suffix = copyElements<T>;             \
    t.move_##suffix = copyElements<T>;             \
    t.set_##suffix = setElements<T>;               \
    t.zero_##suffix = zeroElements<T>;
    ZINDO_VSP_BLOCK (8s, std::int8_t)
    ZINDO_VSP_BLOCK (8u, std::uint8_t)
    ZINDO_VSP_BLOCK (16s, std::int16_t)
    ZINDO_VSP_BLOCK (16u, std::uint16_t)
    ZINDO_VSP_BLOCK (32s, std::int32_t)
    ZINDO_VSP_BLOCK (32u, std::uint32_t)
    ZINDO_VSP_BLOCK (64s, std::int64_t)
    ZINDO_VSP_BLOCK (64u, std::uint64_t)
    ZINDO_VSP_BLOCK (32f, float)
    ZINDO_VSP_BLOCK (64f, double)
#undef ZINDO_VSP_BLOCK

    t.min_16s = minOf<std::int16_t>;
    t.max_16s = maxOf<std::int16_t>;
    t.min_16u = minOf<std::uint16_t>;
    t.max_16u = maxOf<std::uint16_t>;
    t.min_32s = minOf<std::int32_t>;
    t.max_32s = maxOf<std::int32_t>;
    t.min_32u = minOf<std::uint32_t>;
    t.max_32u = maxOf<std::uint32_t>;
    t.min_32f = minOf<float>;
    t.max_32f = maxOf<float>;
    t.min_64f = minOf<double>;
    t.max_64f = maxOf<double>;
    t.minMax_8u = minMaxOf<std::uint8_t>;
    t.minMax_16s = minMaxOf<std::int16_t>;
    t.minMax_16u = minMaxOf<std::uint16_t>;
    t.minMax_32s = minMaxOf<std::int32_t>;
    t.minMax_32u = minMaxOf<std::uint32_t>;
    t.minMax_32f = minMaxOf<float>;
    t.minMax_64f = minMaxOf<double>;

    t.abs_32f = absF;
    t.negativePart_32f = negativePartF;
    t.positivePart_32f = positivePartF;
    t.sqr_32f = sqrF;
    t.sqrt_32f = sqrtF;
    t.mulConstInPlace_32f = mulConstInPlaceF;
    t.addConstInPlace_32f = addConstInPlaceF;
    t.addProductConst_32f = addProductConstF;
    t.mul_32f = mulF;
    t.addProduct_32f = addProductF;

    t.sumAccurate_32f = sumF;
    t.sum_32f = sumF;
    t.meanAccurate_32f = meanF;
    t.mean_32f = meanF;
    t.sumAccurate_64f = sumD;
    t.sum_64f = sumD;
    t.meanAccurate_64f = meanD;
    t.mean_64f = meanD;

    t.addInPlace_16s = addInPlace16s;
    t.add_16s = add16s;
    t.addInPlace_32f = addInPlace<float>;
    t.add_32f = add<float>;
    t.addInPlace_64f = addInPlace<double>;
    t.add_64f = add<double>;

    t.flip_8u = flipElements<std::uint8_t>;
    t.flip_16u = flipElements<std::uint16_t>;
    t.flip_32f = flipElements<float>;
    t.flip_64f = flipElements<double>;

    t.swapBytes_16u = swapBytes16;
    t.swapBytes_24u = swapBytes24;
    t.swapBytes_32u = swapBytes32;
    t.swapBytes_64u = swapBytes64;

    t.leftShift_8u = shiftLeft<std::uint8_t>;
    t.rightShift_8u = shiftRight<std::uint8_t>;
    t.leftShift_16s = shiftLeft<std::int16_t>;
    t.rightShift_16s = shiftRight<std::int16_t>;
    t.leftShift_16u = shiftLeft<std::uint16_t>;
    t.rightShift_16u = shiftRight<std::uint16_t>;
    t.leftShift_32s = shiftLeft<std::int32_t>;
    t.rightShift_32s = shiftRight<std::int32_t>;

    t.convert_32f16s = convert32f16s;
    t.convert_16s32f = convert16s32f;
    t.convert_32f32s = convert32f32s;
    t.convert_32s32f = convert32s32f;
    t.reserved115 = nothing;
    t.reserved116 = nothing;
    t.convert_32f64f = convert32f64f;
    t.convert_64f32f = convert64f32f;
    t.convert_8u32f = convert8u32f;
    t.convert_32s16s = convert32s16s;
    t.convert_24s32f = convert24s32f;
    t.convert_32f24s = convert32f24s;
    t.convert_24s32s = convert24s32s;
    t.convert_32s24s = convert32s24s;

    t.interleave_32f = interleaveF;
    t.deinterleave_32f = deinterleaveF;
    t.interleave_16s32f = interleave16s32f;
    t.deinterleave_16s32f = deinterleave16s32f;
    t.interleave_32f16s = interleave32f16s;
    t.deinterleave_32f16s = deinterleave32f16s;

    t.preventDenormals_32f = preventDenormalsF;
    t.peakMagnitude_32f = peakMagnitudeOf;
    return t;
}

} // namespace

const Operations& plainOperations()
{
    static const Operations table = makePlainTable();
    return table;
}

bool installPlainBackend()
{
    operations = plainOperations();
    return true;
}

} // namespace vsp
