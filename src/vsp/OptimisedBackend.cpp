// The optimised back end: plain loops written so that the compiler vectorises them (this file is
// built with -O3), with an AVX2 clone of the hot entries picked at load time where the processor
// has it. Conventions: 16-bit and 32-bit output scaled by 2^15 and 2^31, rounded and saturated;
// 8-bit input as the byte value 0 to 255; 16-bit additions saturate; denormal protection by
// raising tiny magnitudes to 1e-6.

#include "vsp/BackendShared.h"
#include "vsp/Vsp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__x86_64__) && defined(__has_attribute)
 #if __has_attribute(target_clones)
  #define ZINDO_VSP_HOT __attribute__ ((target_clones ("avx2", "default")))
 #endif
#endif
#ifndef ZINDO_VSP_HOT
 #define ZINDO_VSP_HOT
#endif

namespace vsp
{
namespace
{

constexpr std::size_t blockAlignment = 32;

// Always 32-byte aligned whatever the caller asks for; the size is rounded up to a whole number
// of 32-byte blocks so that vector loops may read a full block at the end.
void* optimisedMalloc (int countBytes, int)
{
    return allocateAligned (countBytes, blockAlignment);
}

void optimisedFree (void* pointer)
{
    std::free (pointer);
}

template <typename T>
T* optimisedAllocate (int count, int)
{
    return static_cast<T*> (allocateAligned (static_cast<long long> (count) * static_cast<long long> (sizeof (T)),
                                             blockAlignment));
}

// --- reductions ---------------------------------------------------------------------------

ZINDO_VSP_HOT float peakMagnitudeF (const float* src, int count)
{
    return peakMagnitudeOf (src, count);
}

// --- element-wise ------------------------------------------------------------------------

ZINDO_VSP_HOT void setF (float* dst, float value, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = value;
}

ZINDO_VSP_HOT void absF (float* dst, const float* src, int count)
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

ZINDO_VSP_HOT void sqrF (float* dst, const float* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src[i] * src[i];
}

void sqrtF (float* dst, const float* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = std::sqrt (src[i]);
}

ZINDO_VSP_HOT void mulConstInPlaceF (float* buf, float constant, int count)
{
    for (int i = 0; i < count; ++i)
        buf[i] *= constant;
}

void addConstInPlaceF (float* buf, float constant, int count)
{
    for (int i = 0; i < count; ++i)
        buf[i] += constant;
}

ZINDO_VSP_HOT void addProductConstF (float* dst, const float* src, float constant, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] += constant * src[i];
}

ZINDO_VSP_HOT void mulF (float* dst, const float* src1, const float* src2, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src1[i] * src2[i];
}

ZINDO_VSP_HOT void addProductF (float* dst, const float* src1, const float* src2, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] += src1[i] * src2[i];
}

// --- sums and means ------------------------------------------------------------------------

// Accurate: a double accumulator. Fast: eight float accumulators, which the compiler keeps in
// one vector register.
float sumAccurateF (const float* src, int count)
{
    double s = 0.0;
    for (int i = 0; i < count; ++i)
        s += src[i];
    return static_cast<float> (s);
}

ZINDO_VSP_HOT float sumFastF (const float* src, int count)
{
    float lanes[8] = {};
    int i = 0;
    for (; i + 8 <= count; i += 8)
        for (int k = 0; k < 8; ++k)
            lanes[k] += src[i + k];
    float s = ((lanes[0] + lanes[4]) + (lanes[1] + lanes[5])) + ((lanes[2] + lanes[6]) + (lanes[3] + lanes[7]));
    for (; i < count; ++i)
        s += src[i];
    return s;
}

float meanAccurateF (const float* src, int count)
{
    if (count <= 0)
        return 0.0f;
    double s = 0.0;
    for (int i = 0; i < count; ++i)
        s += src[i];
    return static_cast<float> (s / count);
}

float meanFastF (const float* src, int count)
{
    return count > 0 ? sumFastF (src, count) / static_cast<float> (count) : 0.0f;
}

// Compensated (Neumaier) summation for the accurate double sums.
double sumAccurateD (const double* src, int count)
{
    double s = 0.0, c = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double t = s + src[i];
        c += std::fabs (s) >= std::fabs (src[i]) ? (s - t) + src[i] : (src[i] - t) + s;
        s = t;
    }
    return s + c;
}

double sumFastD (const double* src, int count)
{
    double lanes[4] = {};
    int i = 0;
    for (; i + 4 <= count; i += 4)
        for (int k = 0; k < 4; ++k)
            lanes[k] += src[i + k];
    double s = (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
    for (; i < count; ++i)
        s += src[i];
    return s;
}

double meanAccurateD (const double* src, int count)
{
    return count > 0 ? sumAccurateD (src, count) / count : 0.0;
}

double meanFastD (const double* src, int count)
{
    return count > 0 ? sumFastD (src, count) / count : 0.0;
}

// --- additions -----------------------------------------------------------------------------

std::int16_t saturate16 (int v)
{
    return static_cast<std::int16_t> (v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

void addInPlace16s (std::int16_t* dst, const std::int16_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = saturate16 (dst[i] + src[i]);
}

void add16s (std::int16_t* dst, const std::int16_t* src1, const std::int16_t* src2, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = saturate16 (src1[i] + src2[i]);
}

ZINDO_VSP_HOT void addInPlaceF (float* dst, const float* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] += src[i];
}

ZINDO_VSP_HOT void addF (float* dst, const float* src1, const float* src2, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src1[i] + src2[i];
}

void addInPlaceD (double* dst, const double* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] += src[i];
}

void addD (double* dst, const double* src1, const double* src2, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = src1[i] + src2[i];
}

// --- conversions ---------------------------------------------------------------------------

// x scaled, rounded half away from zero and saturated: adding +-0.5 and clamping before the
// truncating conversion gives the same result as rounding first, keeps the conversion in range,
// and has no branch, so the loops vectorise. NaN gives 0.
inline double halfAwayClamped (double v, double lo, double hi)
{
    v = v + (v < 0.0 ? -0.5 : 0.5);
    return clampOrZero (v, lo, hi);
}

std::int16_t roundTo16 (float x)
{
    return static_cast<std::int16_t> (
        static_cast<std::int32_t> (halfAwayClamped (static_cast<double> (x) * 32768.0, -32768.0, 32767.0)));
}

// x times 32768, rounded to nearest (ties to even), saturated.
std::int16_t nearestTo16 (float x)
{
    return static_cast<std::int16_t> (
        clampOrZero (roundNearestEven (static_cast<double> (x) * 32768.0), -32768.0, 32767.0));
}

ZINDO_VSP_HOT void convert32f16s (std::int16_t* dst, const float* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = roundTo16 (src[i]);
}

ZINDO_VSP_HOT void convert16s32f (float* dst, const std::int16_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<float> (src[i]) * (1.0f / 32768.0f);
}

ZINDO_VSP_HOT void convert32f32s (std::int32_t* dst, const float* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<std::int32_t> (
            halfAwayClamped (static_cast<double> (src[i]) * 2147483648.0, -2147483648.0, 2147483647.0));
}

ZINDO_VSP_HOT void convert32s32f (float* dst, const std::int32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<float> (src[i]) * (1.0f / 2147483648.0f);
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
        double v = src[i];
        v = v > top ? top : v;
        v = v < -top ? -top : v;
        dst[i] = static_cast<float> (v);
    }
}

void convert8u32f (float* dst, const std::uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<float> (src[i]);
}

void convert32s16s (std::int16_t* dst, const std::int32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<std::int16_t> (
            clampOrZero (roundNearestEven (static_cast<double> (src[i]) * (1.0 / 65536.0)), -32768.0, 32767.0));
}

ZINDO_VSP_HOT void convert24s32f (float* dst, const std::uint8_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        dst[i] = static_cast<float> (read24 (src + 3 * i)) * (1.0f / 8388608.0f);
}

ZINDO_VSP_HOT void convert32f24s (std::uint8_t* dst, const float* src, int count)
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

// Scaled up by 2^7 and saturated to 24 bits.
void convert32s24s (std::uint8_t* dst, const std::int32_t* src, int count)
{
    for (int i = 0; i < count; ++i)
        write24 (dst + 3 * i, static_cast<std::int32_t> (
                                  clampOrZero (static_cast<double> (src[i]) * 128.0, -8388608.0, 8388607.0)));
}

// --- channel layout ------------------------------------------------------------------------

// Channels missing from the list (fewer pointers than channelCount) read as silence.
ZINDO_VSP_HOT void interleaveF (float* dst, const float* const* list, int channels, int frames)
{
    const int available = countChannels (list);
    if (channels == 2 && available >= 2)
    {
        const float* l = list[0];
        const float* r = list[1];
        for (int i = 0; i < frames; ++i)
        {
            dst[2 * i] = l[i];
            dst[2 * i + 1] = r[i];
        }
        return;
    }
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            dst[static_cast<std::ptrdiff_t> (i) * channels + c] = c < available ? list[c][i] : 0.0f;
}

// Channels beyond the end of the list are not written.
ZINDO_VSP_HOT void deinterleaveF (float* const* list, const float* src, int channels, int frames)
{
    const int available = countChannels (list);
    if (channels == 2 && available >= 2)
    {
        float* l = list[0];
        float* r = list[1];
        for (int i = 0; i < frames; ++i)
        {
            l[i] = src[2 * i];
            r[i] = src[2 * i + 1];
        }
        return;
    }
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

float from16 (std::int16_t v)
{
    return static_cast<float> (v) * (1.0f / 32768.0f);
}

void deinterleave16s32f (float* const* list, const std::int16_t* src, int channels, int frames)
{
    if (channels == 2 && countChannels (list) == 2)
    {
        float* l = list[0];
        float* r = list[1];
        for (int i = 0; i < frames; ++i)
        {
            l[i] = from16 (src[2 * i]);
            r[i] = from16 (src[2 * i + 1]);
        }
        return;
    }
    deinterleaveRouted (list, src, channels, frames, from16, [] (const std::int16_t* frame, int n) {
        float s = 0.0f;
        for (int c = 0; c < n; ++c)
            s += from16 (frame[c]);
        return n == 2 ? s * 0.5f : s / static_cast<float> (n);
    });
}

// Channel c reads list entry c, or the last entry when the list is shorter.
void interleave32f16s (std::int16_t* dst, const float* const* list, int channels, int frames)
{
    const int available = countChannels (list);
    if (available == 0)
        return;
    for (int c = 0; c < channels; ++c)
    {
        const float* channel = list[c < available ? c : available - 1];
        for (int i = 0; i < frames; ++i)
            dst[static_cast<std::ptrdiff_t> (i) * channels + c] = nearestTo16 (channel[i]);
    }
}

void deinterleave32f16s (std::int16_t* const* list, const float* src, int channels, int frames)
{
    deinterleaveRouted (list, src, channels, frames, nearestTo16, [] (const float* frame, int n) {
        float s = 0.0f;
        for (int c = 0; c < n; ++c)
            s += frame[c];
        return nearestTo16 (n == 2 ? s * 0.5f : s / static_cast<float> (n));
    });
}

// Every magnitude below 1e-6 becomes 1e-6 with the sample's sign (+1e-6 for zero).
ZINDO_VSP_HOT void preventDenormalsF (float* buf, int channels, int frames)
{
    const long long n = static_cast<long long> (channels) * frames;
    constexpr float level = 1e-6f;
    for (long long i = 0; i < n; ++i)
    {
        const float x = buf[i];
        const float raised = x >= 0.0f ? level : -level;
        buf[i] = std::fabs (x) < level ? raised : x;
    }
}

Operations makeOptimisedTable()
{
    Operations t {};
    t.malloc = optimisedMalloc;
    t.free = optimisedFree;

#define ZINDO_VSP_BLOCK(suffix, T)                 \
    t.malloc_##suffix = optimisedAllocate<T>;      \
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
    t.set_32f = setF;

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

    t.sumAccurate_32f = sumAccurateF;
    t.sum_32f = sumFastF;
    t.meanAccurate_32f = meanAccurateF;
    t.mean_32f = meanFastF;
    t.sumAccurate_64f = sumAccurateD;
    t.sum_64f = sumFastD;
    t.meanAccurate_64f = meanAccurateD;
    t.mean_64f = meanFastD;

    t.addInPlace_16s = addInPlace16s;
    t.add_16s = add16s;
    t.addInPlace_32f = addInPlaceF;
    t.add_32f = addF;
    t.addInPlace_64f = addInPlaceD;
    t.add_64f = addD;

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
    t.peakMagnitude_32f = peakMagnitudeF;
    return t;
}

} // namespace

const Operations& optimisedOperations()
{
    static const Operations table = makeOptimisedTable();
    return table;
}

bool installIppBackend()
{
    // Denormal arithmetic costs a hundred times a normal operation; recursive filters and
    // reverbs decaying into silence would otherwise hit it. This covers the calling thread
    // only.
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (true);
    operations = optimisedOperations();
    return true;
}

} // namespace vsp
