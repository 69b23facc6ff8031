#pragma once

#include <cstdint>

namespace vsp
{

/** The table of vector operations, one function pointer per entry, in the order of their
    indexes (0 to 131). A back end fills it once at start-up (installPlainBackend,
    installIppBackend); callers go through the forwarding functions of "vsp/Vsp.h".

    Conventions of every entry: destination first, then sources, then scalars, then the element
    count (a signed 32-bit count of elements of the entry's type, never bytes). A count of 0 or
    less does nothing. 24s buffers hold signed 24-bit integers packed in three little-endian
    bytes. A channel list is an array of per-channel pointers ended by a null pointer.

    Apart from the allocation entries and free, every entry is real-time safe: no allocation,
    no lock, no system call. */
struct Operations
{
    // 0, 1
    void* (*malloc) (int countBytes, int alignment);
    void (*free) (void* pointer);

    // 2 to 51: per element type, allocate, copy, move (overlap allowed), set, zero
    std::int8_t* (*malloc_8s) (int count, int alignment);
    void (*copy_8s) (std::int8_t* dst, const std::int8_t* src, int count);
    void (*move_8s) (std::int8_t* dst, const std::int8_t* src, int count);
    void (*set_8s) (std::int8_t* dst, std::int8_t value, int count);
    void (*zero_8s) (std::int8_t* dst, int count);

    std::uint8_t* (*malloc_8u) (int count, int alignment);
    void (*copy_8u) (std::uint8_t* dst, const std::uint8_t* src, int count);
    void (*move_8u) (std::uint8_t* dst, const std::uint8_t* src, int count);
    void (*set_8u) (std::uint8_t* dst, std::uint8_t value, int count);
    void (*zero_8u) (std::uint8_t* dst, int count);

    std::int16_t* (*malloc_16s) (int count, int alignment);
    void (*copy_16s) (std::int16_t* dst, const std::int16_t* src, int count);
    void (*move_16s) (std::int16_t* dst, const std::int16_t* src, int count);
    void (*set_16s) (std::int16_t* dst, std::int16_t value, int count);
    void (*zero_16s) (std::int16_t* dst, int count);

    std::uint16_t* (*malloc_16u) (int count, int alignment);
    void (*copy_16u) (std::uint16_t* dst, const std::uint16_t* src, int count);
    void (*move_16u) (std::uint16_t* dst, const std::uint16_t* src, int count);
    void (*set_16u) (std::uint16_t* dst, std::uint16_t value, int count);
    void (*zero_16u) (std::uint16_t* dst, int count);

    std::int32_t* (*malloc_32s) (int count, int alignment);
    void (*copy_32s) (std::int32_t* dst, const std::int32_t* src, int count);
    void (*move_32s) (std::int32_t* dst, const std::int32_t* src, int count);
    void (*set_32s) (std::int32_t* dst, std::int32_t value, int count);
    void (*zero_32s) (std::int32_t* dst, int count);

    std::uint32_t* (*malloc_32u) (int count, int alignment);
    void (*copy_32u) (std::uint32_t* dst, const std::uint32_t* src, int count);
    void (*move_32u) (std::uint32_t* dst, const std::uint32_t* src, int count);
    void (*set_32u) (std::uint32_t* dst, std::uint32_t value, int count);
    void (*zero_32u) (std::uint32_t* dst, int count);

    std::int64_t* (*malloc_64s) (int count, int alignment);
    void (*copy_64s) (std::int64_t* dst, const std::int64_t* src, int count);
    void (*move_64s) (std::int64_t* dst, const std::int64_t* src, int count);
    void (*set_64s) (std::int64_t* dst, std::int64_t value, int count);
    void (*zero_64s) (std::int64_t* dst, int count);

    std::uint64_t* (*malloc_64u) (int count, int alignment);
    void (*copy_64u) (std::uint64_t* dst, const std::uint64_t* src, int count);
    void (*move_64u) (std::uint64_t* dst, const std::uint64_t* src, int count);
    void (*set_64u) (std::uint64_t* dst, std::uint64_t value, int count);
    void (*zero_64u) (std::uint64_t* dst, int count);

    float* (*malloc_32f) (int count, int alignment);
    void (*copy_32f) (float* dst, const float* src, int count);
    void (*move_32f) (float* dst, const float* src, int count);
    void (*set_32f) (float* dst, float value, int count);
    void (*zero_32f) (float* dst, int count);

    double* (*malloc_64f) (int count, int alignment);
    void (*copy_64f) (double* dst, const double* src, int count);
    void (*move_64f) (double* dst, const double* src, int count);
    void (*set_64f) (double* dst, double value, int count);
    void (*zero_64f) (double* dst, int count);

    // 52 to 63: the count must be at least 1; the first of equal extremes wins
    std::int16_t (*min_16s) (const std::int16_t* src, int count);
    std::int16_t (*max_16s) (const std::int16_t* src, int count);
    std::uint16_t (*min_16u) (const std::uint16_t* src, int count);
    std::uint16_t (*max_16u) (const std::uint16_t* src, int count);
    std::int32_t (*min_32s) (const std::int32_t* src, int count);
    std::int32_t (*max_32s) (const std::int32_t* src, int count);
    std::uint32_t (*min_32u) (const std::uint32_t* src, int count);
    std::uint32_t (*max_32u) (const std::uint32_t* src, int count);
    float (*min_32f) (const float* src, int count);
    float (*max_32f) (const float* src, int count);
    double (*min_64f) (const double* src, int count);
    double (*max_64f) (const double* src, int count);

    // 64 to 70
    void (*minMax_8u) (const std::uint8_t* src, int count, std::uint8_t* min, std::uint8_t* max);
    void (*minMax_16s) (const std::int16_t* src, int count, std::int16_t* min, std::int16_t* max);
    void (*minMax_16u) (const std::uint16_t* src, int count, std::uint16_t* min, std::uint16_t* max);
    void (*minMax_32s) (const std::int32_t* src, int count, std::int32_t* min, std::int32_t* max);
    void (*minMax_32u) (const std::uint32_t* src, int count, std::uint32_t* min, std::uint32_t* max);
    void (*minMax_32f) (const float* src, int count, float* min, float* max);
    void (*minMax_64f) (const double* src, int count, double* min, double* max);

    // 71 to 80
    void (*abs_32f) (float* dst, const float* src, int count);
    void (*negativePart_32f) (float* dst, const float* src, int count);
    void (*positivePart_32f) (float* dst, const float* src, int count);
    void (*sqr_32f) (float* dst, const float* src, int count);
    void (*sqrt_32f) (float* dst, const float* src, int count);
    void (*mulConstInPlace_32f) (float* buf, float constant, int count);
    void (*addConstInPlace_32f) (float* buf, float constant, int count);
    void (*addProductConst_32f) (float* dst, const float* src, float constant, int count);
    void (*mul_32f) (float* dst, const float* src1, const float* src2, int count);
    void (*addProduct_32f) (float* dst, const float* src1, const float* src2, int count);

    // 81 to 88: 0 for a count of 0 or less
    float (*sumAccurate_32f) (const float* src, int count);
    float (*sum_32f) (const float* src, int count);
    float (*meanAccurate_32f) (const float* src, int count);
    float (*mean_32f) (const float* src, int count);
    double (*sumAccurate_64f) (const double* src, int count);
    double (*sum_64f) (const double* src, int count);
    double (*meanAccurate_64f) (const double* src, int count);
    double (*mean_64f) (const double* src, int count);

    // 89 to 94
    void (*addInPlace_16s) (std::int16_t* dst, const std::int16_t* src, int count);
    void (*add_16s) (std::int16_t* dst, const std::int16_t* src1, const std::int16_t* src2, int count);
    void (*addInPlace_32f) (float* dst, const float* src, int count);
    void (*add_32f) (float* dst, const float* src1, const float* src2, int count);
    void (*addInPlace_64f) (double* dst, const double* src, int count);
    void (*add_64f) (double* dst, const double* src1, const double* src2, int count);

    // 95 to 98: reverse in place
    void (*flip_8u) (std::uint8_t* buf, int count);
    void (*flip_16u) (std::uint16_t* buf, int count);
    void (*flip_32f) (float* buf, int count);
    void (*flip_64f) (double* buf, int count);

    // 99 to 102: byte order, in place (24u: three-byte elements)
    void (*swapBytes_16u) (std::uint16_t* buf, int count);
    void (*swapBytes_24u) (std::uint8_t* buf, int count);
    void (*swapBytes_32u) (std::uint32_t* buf, int count);
    void (*swapBytes_64u) (std::uint64_t* buf, int count);

    // 103 to 110: a negative shift changes nothing; a shift of the element width or more leaves
    // 0, or the sign for the arithmetic right shifts of the signed types
    void (*leftShift_8u) (std::uint8_t* buf, int shift, int count);
    void (*rightShift_8u) (std::uint8_t* buf, int shift, int count);
    void (*leftShift_16s) (std::int16_t* buf, int shift, int count);
    void (*rightShift_16s) (std::int16_t* buf, int shift, int count);
    void (*leftShift_16u) (std::uint16_t* buf, int shift, int count);
    void (*rightShift_16u) (std::uint16_t* buf, int shift, int count);
    void (*leftShift_32s) (std::int32_t* buf, int shift, int count);
    void (*rightShift_32s) (std::int32_t* buf, int shift, int count);

    // 111 to 124: sample conversions
    void (*convert_32f16s) (std::int16_t* dst, const float* src, int count);
    void (*convert_16s32f) (float* dst, const std::int16_t* src, int count);
    void (*convert_32f32s) (std::int32_t* dst, const float* src, int count);
    void (*convert_32s32f) (float* dst, const std::int32_t* src, int count);
    void (*reserved115)();
    void (*reserved116)();
    void (*convert_32f64f) (double* dst, const float* src, int count);
    void (*convert_64f32f) (float* dst, const double* src, int count);
    void (*convert_8u32f) (float* dst, const std::uint8_t* src, int count);
    void (*convert_32s16s) (std::int16_t* dst, const std::int32_t* src, int count);
    void (*convert_24s32f) (float* dst, const std::uint8_t* src, int count);
    void (*convert_32f24s) (std::uint8_t* dst, const float* src, int count);
    void (*convert_24s32s) (std::int32_t* dst, const std::uint8_t* src, int count);
    void (*convert_32s24s) (std::uint8_t* dst, const std::int32_t* src, int count);

    // 125 to 130: channel layout; frames samples per channel
    void (*interleave_32f) (float* dst, const float* const* channels, int channelCount, int frames);
    void (*deinterleave_32f) (float* const* channels, const float* src, int channelCount, int frames);
    void (*interleave_16s32f) (float* dst, const std::int16_t* const* channels, int channelCount, int frames);
    void (*deinterleave_16s32f) (float* const* channels, const std::int16_t* src, int channelCount, int frames);
    void (*interleave_32f16s) (std::int16_t* dst, const float* const* channels, int channelCount, int frames);
    void (*deinterleave_32f16s) (std::int16_t* const* channels, const float* src, int channelCount, int frames);

    // 131: in place over channelCount x frames interleaved samples
    void (*preventDenormals_32f) (float* buf, int channelCount, int frames);

    // 132: the largest magnitude of the numbers in the block (a meter's peak), NaNs passed
    // over; +0 for an empty block
    float (*peakMagnitude_32f) (const float* src, int count);
};

inline constexpr int operationCount = 133;
static_assert (sizeof (Operations) == operationCount * sizeof (void (*)()),
               "one pointer per entry, no padding");

/** The process-wide table. All null until a back end is installed; the back end never changes
    while the program runs after start-up. */
extern Operations operations;

} // namespace vsp
