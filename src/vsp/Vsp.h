#pragma once

#include "core/Realtime.h"
#include "vsp/IIRFilterFactory.h"
#include "vsp/Operations.h"

#include <cstdint>

namespace vsp
{

/** Back-end ids of the operation table. */
enum BackendId : std::int32_t
{
    noBackend = -1,
    plainBackend = 0,     // portable loops, kept as the reference of the optimised one
    optimisedBackend = 1  // vectorised loops, the back end the program runs on
};

/** The process-wide state of the vector-operation layer: which back end is installed and the
    stateless factories whose operations callers reach through it.

    Created on first access (thread-safe), but meant to be first touched by the single-threaded
    start-up; initialise, selectBackend and shutdown run on the thread that starts and ends the
    program. Reading the back-end id is safe from any thread once start-up is done. */
class Context
{
public:
    Context (const Context&) = delete;
    Context& operator= (const Context&) = delete;

    BackendId getBackendId() const noexcept { return backendId; }

    IIRFilterFactory& getIIRFilterFactory() noexcept { return iirFilterFactory; }

private:
    Context() = default;

    BackendId backendId = noBackend;
    IIRFilterFactory iirFilterFactory;

    friend Context* getContext();
    friend bool selectBackend (Context*, int);
    friend void shutdown();
};

/** The context; never null on this platform. After shutdown the next call starts a fresh
    context with no back end chosen (the operation table keeps its entries). */
Context* getContext();

/** Installs the optimised back end, or the plain one should that fail. Also switches the calling
    thread to flush denormals to zero (FTZ and DAZ); the audio device thread must do the same
    for itself. */
void initialise();

/** Installs back end 0 (plain) or 1 (optimised) and records the id in the context. Any other id
    fails and changes neither the table nor the context. */
bool selectBackend (Context* context, int id);

/** Forgets the context. The table keeps its entries so that the rest of the teardown can still
    use the operations. */
void shutdown();

/** Fill every entry of the table. Exposed for the reference tests and benchmarks that compare
    the two back ends; the program uses selectBackend. */
bool installPlainBackend();
bool installIppBackend();

/** The two back ends as complete tables, without touching the installed one. */
const Operations& plainOperations();
const Operations& optimisedOperations();

// Forwarding functions: one jump through the installed entry. The allocation entries and free
// may block; all others are real-time safe.
inline void* malloc (int countBytes, int alignment) { return operations.malloc (countBytes, alignment); }
inline void free (void* pointer) { operations.free (pointer); }
inline std::int8_t* malloc_8s (int count, int alignment) { return operations.malloc_8s (count, alignment); }
inline void copy_8s (std::int8_t* dst, const std::int8_t* src, int count) ZINDO_REALTIME { operations.copy_8s (dst, src, count); }
inline void move_8s (std::int8_t* dst, const std::int8_t* src, int count) ZINDO_REALTIME { operations.move_8s (dst, src, count); }
inline void set_8s (std::int8_t* dst, std::int8_t value, int count) ZINDO_REALTIME { operations.set_8s (dst, value, count); }
inline void zero_8s (std::int8_t* dst, int count) ZINDO_REALTIME { operations.zero_8s (dst, count); }
inline std::uint8_t* malloc_8u (int count, int alignment) { return operations.malloc_8u (count, alignment); }
inline void copy_8u (std::uint8_t* dst, const std::uint8_t* src, int count) ZINDO_REALTIME { operations.copy_8u (dst, src, count); }
inline void move_8u (std::uint8_t* dst, const std::uint8_t* src, int count) ZINDO_REALTIME { operations.move_8u (dst, src, count); }
inline void set_8u (std::uint8_t* dst, std::uint8_t value, int count) ZINDO_REALTIME { operations.set_8u (dst, value, count); }
inline void zero_8u (std::uint8_t* dst, int count) ZINDO_REALTIME { operations.zero_8u (dst, count); }
inline std::int16_t* malloc_16s (int count, int alignment) { return operations.malloc_16s (count, alignment); }
inline void copy_16s (std::int16_t* dst, const std::int16_t* src, int count) ZINDO_REALTIME { operations.copy_16s (dst, src, count); }
inline void move_16s (std::int16_t* dst, const std::int16_t* src, int count) ZINDO_REALTIME { operations.move_16s (dst, src, count); }
inline void set_16s (std::int16_t* dst, std::int16_t value, int count) ZINDO_REALTIME { operations.set_16s (dst, value, count); }
inline void zero_16s (std::int16_t* dst, int count) ZINDO_REALTIME { operations.zero_16s (dst, count); }
inline std::uint16_t* malloc_16u (int count, int alignment) { return operations.malloc_16u (count, alignment); }
inline void copy_16u (std::uint16_t* dst, const std::uint16_t* src, int count) ZINDO_REALTIME { operations.copy_16u (dst, src, count); }
inline void move_16u (std::uint16_t* dst, const std::uint16_t* src, int count) ZINDO_REALTIME { operations.move_16u (dst, src, count); }
inline void set_16u (std::uint16_t* dst, std::uint16_t value, int count) ZINDO_REALTIME { operations.set_16u (dst, value, count); }
inline void zero_16u (std::uint16_t* dst, int count) ZINDO_REALTIME { operations.zero_16u (dst, count); }
inline std::int32_t* malloc_32s (int count, int alignment) { return operations.malloc_32s (count, alignment); }
inline void copy_32s (std::int32_t* dst, const std::int32_t* src, int count) ZINDO_REALTIME { operations.copy_32s (dst, src, count); }
inline void move_32s (std::int32_t* dst, const std::int32_t* src, int count) ZINDO_REALTIME { operations.move_32s (dst, src, count); }
inline void set_32s (std::int32_t* dst, std::int32_t value, int count) ZINDO_REALTIME { operations.set_32s (dst, value, count); }
inline void zero_32s (std::int32_t* dst, int count) ZINDO_REALTIME { operations.zero_32s (dst, count); }
inline std::uint32_t* malloc_32u (int count, int alignment) { return operations.malloc_32u (count, alignment); }
inline void copy_32u (std::uint32_t* dst, const std::uint32_t* src, int count) ZINDO_REALTIME { operations.copy_32u (dst, src, count); }
inline void move_32u (std::uint32_t* dst, const std::uint32_t* src, int count) ZINDO_REALTIME { operations.move_32u (dst, src, count); }
inline void set_32u (std::uint32_t* dst, std::uint32_t value, int count) ZINDO_REALTIME { operations.set_32u (dst, value, count); }
inline void zero_32u (std::uint32_t* dst, int count) ZINDO_REALTIME { operations.zero_32u (dst, count); }
inline std::int64_t* malloc_64s (int count, int alignment) { return operations.malloc_64s (count, alignment); }
inline void copy_64s (std::int64_t* dst, const std::int64_t* src, int count) ZINDO_REALTIME { operations.copy_64s (dst, src, count); }
inline void move_64s (std::int64_t* dst, const std::int64_t* src, int count) ZINDO_REALTIME { operations.move_64s (dst, src, count); }
inline void set_64s (std::int64_t* dst, std::int64_t value, int count) ZINDO_REALTIME { operations.set_64s (dst, value, count); }
inline void zero_64s (std::int64_t* dst, int count) ZINDO_REALTIME { operations.zero_64s (dst, count); }
inline std::uint64_t* malloc_64u (int count, int alignment) { return operations.malloc_64u (count, alignment); }
inline void copy_64u (std::uint64_t* dst, const std::uint64_t* src, int count) ZINDO_REALTIME { operations.copy_64u (dst, src, count); }
inline void move_64u (std::uint64_t* dst, const std::uint64_t* src, int count) ZINDO_REALTIME { operations.move_64u (dst, src, count); }
inline void set_64u (std::uint64_t* dst, std::uint64_t value, int count) ZINDO_REALTIME { operations.set_64u (dst, value, count); }
inline void zero_64u (std::uint64_t* dst, int count) ZINDO_REALTIME { operations.zero_64u (dst, count); }
inline float* malloc_32f (int count, int alignment) { return operations.malloc_32f (count, alignment); }
inline void copy_32f (float* dst, const float* src, int count) ZINDO_REALTIME { operations.copy_32f (dst, src, count); }
inline void move_32f (float* dst, const float* src, int count) ZINDO_REALTIME { operations.move_32f (dst, src, count); }
inline void set_32f (float* dst, float value, int count) ZINDO_REALTIME { operations.set_32f (dst, value, count); }
inline void zero_32f (float* dst, int count) ZINDO_REALTIME { operations.zero_32f (dst, count); }
inline double* malloc_64f (int count, int alignment) { return operations.malloc_64f (count, alignment); }
inline void copy_64f (double* dst, const double* src, int count) ZINDO_REALTIME { operations.copy_64f (dst, src, count); }
inline void move_64f (double* dst, const double* src, int count) ZINDO_REALTIME { operations.move_64f (dst, src, count); }
inline void set_64f (double* dst, double value, int count) ZINDO_REALTIME { operations.set_64f (dst, value, count); }
inline void zero_64f (double* dst, int count) ZINDO_REALTIME { operations.zero_64f (dst, count); }
inline std::int16_t min_16s (const std::int16_t* src, int count) ZINDO_REALTIME { return operations.min_16s (src, count); }
inline std::int16_t max_16s (const std::int16_t* src, int count) ZINDO_REALTIME { return operations.max_16s (src, count); }
inline std::uint16_t min_16u (const std::uint16_t* src, int count) ZINDO_REALTIME { return operations.min_16u (src, count); }
inline std::uint16_t max_16u (const std::uint16_t* src, int count) ZINDO_REALTIME { return operations.max_16u (src, count); }
inline std::int32_t min_32s (const std::int32_t* src, int count) ZINDO_REALTIME { return operations.min_32s (src, count); }
inline std::int32_t max_32s (const std::int32_t* src, int count) ZINDO_REALTIME { return operations.max_32s (src, count); }
inline std::uint32_t min_32u (const std::uint32_t* src, int count) ZINDO_REALTIME { return operations.min_32u (src, count); }
inline std::uint32_t max_32u (const std::uint32_t* src, int count) ZINDO_REALTIME { return operations.max_32u (src, count); }
inline float min_32f (const float* src, int count) ZINDO_REALTIME { return operations.min_32f (src, count); }
inline float max_32f (const float* src, int count) ZINDO_REALTIME { return operations.max_32f (src, count); }
inline double min_64f (const double* src, int count) ZINDO_REALTIME { return operations.min_64f (src, count); }
inline double max_64f (const double* src, int count) ZINDO_REALTIME { return operations.max_64f (src, count); }
inline void minMax_8u (const std::uint8_t* src, int count, std::uint8_t* min, std::uint8_t* max) ZINDO_REALTIME { operations.minMax_8u (src, count, min, max); }
inline void minMax_16s (const std::int16_t* src, int count, std::int16_t* min, std::int16_t* max) ZINDO_REALTIME { operations.minMax_16s (src, count, min, max); }
inline void minMax_16u (const std::uint16_t* src, int count, std::uint16_t* min, std::uint16_t* max) ZINDO_REALTIME { operations.minMax_16u (src, count, min, max); }
inline void minMax_32s (const std::int32_t* src, int count, std::int32_t* min, std::int32_t* max) ZINDO_REALTIME { operations.minMax_32s (src, count, min, max); }
inline void minMax_32u (const std::uint32_t* src, int count, std::uint32_t* min, std::uint32_t* max) ZINDO_REALTIME { operations.minMax_32u (src, count, min, max); }
inline void minMax_32f (const float* src, int count, float* min, float* max) ZINDO_REALTIME { operations.minMax_32f (src, count, min, max); }
inline void minMax_64f (const double* src, int count, double* min, double* max) ZINDO_REALTIME { operations.minMax_64f (src, count, min, max); }
inline void abs_32f (float* dst, const float* src, int count) ZINDO_REALTIME { operations.abs_32f (dst, src, count); }
inline void negativePart_32f (float* dst, const float* src, int count) ZINDO_REALTIME { operations.negativePart_32f (dst, src, count); }
inline void positivePart_32f (float* dst, const float* src, int count) ZINDO_REALTIME { operations.positivePart_32f (dst, src, count); }
inline void sqr_32f (float* dst, const float* src, int count) ZINDO_REALTIME { operations.sqr_32f (dst, src, count); }
inline void sqrt_32f (float* dst, const float* src, int count) ZINDO_REALTIME { operations.sqrt_32f (dst, src, count); }
inline void mulConstInPlace_32f (float* buf, float constant, int count) ZINDO_REALTIME { operations.mulConstInPlace_32f (buf, constant, count); }
inline void addConstInPlace_32f (float* buf, float constant, int count) ZINDO_REALTIME { operations.addConstInPlace_32f (buf, constant, count); }
inline void addProductConst_32f (float* dst, const float* src, float constant, int count) ZINDO_REALTIME { operations.addProductConst_32f (dst, src, constant, count); }
inline void mul_32f (float* dst, const float* src1, const float* src2, int count) ZINDO_REALTIME { operations.mul_32f (dst, src1, src2, count); }
inline void addProduct_32f (float* dst, const float* src1, const float* src2, int count) ZINDO_REALTIME { operations.addProduct_32f (dst, src1, src2, count); }
inline float sumAccurate_32f (const float* src, int count) ZINDO_REALTIME { return operations.sumAccurate_32f (src, count); }
inline float sum_32f (const float* src, int count) ZINDO_REALTIME { return operations.sum_32f (src, count); }
inline float meanAccurate_32f (const float* src, int count) ZINDO_REALTIME { return operations.meanAccurate_32f (src, count); }
inline float mean_32f (const float* src, int count) ZINDO_REALTIME { return operations.mean_32f (src, count); }
inline double sumAccurate_64f (const double* src, int count) ZINDO_REALTIME { return operations.sumAccurate_64f (src, count); }
inline double sum_64f (const double* src, int count) ZINDO_REALTIME { return operations.sum_64f (src, count); }
inline double meanAccurate_64f (const double* src, int count) ZINDO_REALTIME { return operations.meanAccurate_64f (src, count); }
inline double mean_64f (const double* src, int count) ZINDO_REALTIME { return operations.mean_64f (src, count); }
inline void addInPlace_16s (std::int16_t* dst, const std::int16_t* src, int count) ZINDO_REALTIME { operations.addInPlace_16s (dst, src, count); }
inline void add_16s (std::int16_t* dst, const std::int16_t* src1, const std::int16_t* src2, int count) ZINDO_REALTIME { operations.add_16s (dst, src1, src2, count); }
inline void addInPlace_32f (float* dst, const float* src, int count) ZINDO_REALTIME { operations.addInPlace_32f (dst, src, count); }
inline void add_32f (float* dst, const float* src1, const float* src2, int count) ZINDO_REALTIME { operations.add_32f (dst, src1, src2, count); }
inline void addInPlace_64f (double* dst, const double* src, int count) ZINDO_REALTIME { operations.addInPlace_64f (dst, src, count); }
inline void add_64f (double* dst, const double* src1, const double* src2, int count) ZINDO_REALTIME { operations.add_64f (dst, src1, src2, count); }
inline void flip_8u (std::uint8_t* buf, int count) ZINDO_REALTIME { operations.flip_8u (buf, count); }
inline void flip_16u (std::uint16_t* buf, int count) ZINDO_REALTIME { operations.flip_16u (buf, count); }
inline void flip_32f (float* buf, int count) ZINDO_REALTIME { operations.flip_32f (buf, count); }
inline void flip_64f (double* buf, int count) ZINDO_REALTIME { operations.flip_64f (buf, count); }
inline void swapBytes_16u (std::uint16_t* buf, int count) ZINDO_REALTIME { operations.swapBytes_16u (buf, count); }
inline void swapBytes_24u (std::uint8_t* buf, int count) ZINDO_REALTIME { operations.swapBytes_24u (buf, count); }
inline void swapBytes_32u (std::uint32_t* buf, int count) ZINDO_REALTIME { operations.swapBytes_32u (buf, count); }
inline void swapBytes_64u (std::uint64_t* buf, int count) ZINDO_REALTIME { operations.swapBytes_64u (buf, count); }
inline void leftShift_8u (std::uint8_t* buf, int shift, int count) ZINDO_REALTIME { operations.leftShift_8u (buf, shift, count); }
inline void rightShift_8u (std::uint8_t* buf, int shift, int count) ZINDO_REALTIME { operations.rightShift_8u (buf, shift, count); }
inline void leftShift_16s (std::int16_t* buf, int shift, int count) ZINDO_REALTIME { operations.leftShift_16s (buf, shift, count); }
inline void rightShift_16s (std::int16_t* buf, int shift, int count) ZINDO_REALTIME { operations.rightShift_16s (buf, shift, count); }
inline void leftShift_16u (std::uint16_t* buf, int shift, int count) ZINDO_REALTIME { operations.leftShift_16u (buf, shift, count); }
inline void rightShift_16u (std::uint16_t* buf, int shift, int count) ZINDO_REALTIME { operations.rightShift_16u (buf, shift, count); }
inline void leftShift_32s (std::int32_t* buf, int shift, int count) ZINDO_REALTIME { operations.leftShift_32s (buf, shift, count); }
inline void rightShift_32s (std::int32_t* buf, int shift, int count) ZINDO_REALTIME { operations.rightShift_32s (buf, shift, count); }
inline void convert_32f16s (std::int16_t* dst, const float* src, int count) ZINDO_REALTIME { operations.convert_32f16s (dst, src, count); }
inline void convert_16s32f (float* dst, const std::int16_t* src, int count) ZINDO_REALTIME { operations.convert_16s32f (dst, src, count); }
inline void convert_32f32s (std::int32_t* dst, const float* src, int count) ZINDO_REALTIME { operations.convert_32f32s (dst, src, count); }
inline void convert_32s32f (float* dst, const std::int32_t* src, int count) ZINDO_REALTIME { operations.convert_32s32f (dst, src, count); }
inline void convert_32f64f (double* dst, const float* src, int count) ZINDO_REALTIME { operations.convert_32f64f (dst, src, count); }
inline void convert_64f32f (float* dst, const double* src, int count) ZINDO_REALTIME { operations.convert_64f32f (dst, src, count); }
inline void convert_8u32f (float* dst, const std::uint8_t* src, int count) ZINDO_REALTIME { operations.convert_8u32f (dst, src, count); }
inline void convert_32s16s (std::int16_t* dst, const std::int32_t* src, int count) ZINDO_REALTIME { operations.convert_32s16s (dst, src, count); }
inline void convert_24s32f (float* dst, const std::uint8_t* src, int count) ZINDO_REALTIME { operations.convert_24s32f (dst, src, count); }
inline void convert_32f24s (std::uint8_t* dst, const float* src, int count) ZINDO_REALTIME { operations.convert_32f24s (dst, src, count); }
inline void convert_24s32s (std::int32_t* dst, const std::uint8_t* src, int count) ZINDO_REALTIME { operations.convert_24s32s (dst, src, count); }
inline void convert_32s24s (std::uint8_t* dst, const std::int32_t* src, int count) ZINDO_REALTIME { operations.convert_32s24s (dst, src, count); }
inline void interleave_32f (float* dst, const float* const* channels, int channelCount, int frames) ZINDO_REALTIME { operations.interleave_32f (dst, channels, channelCount, frames); }
inline void deinterleave_32f (float* const* channels, const float* src, int channelCount, int frames) ZINDO_REALTIME { operations.deinterleave_32f (channels, src, channelCount, frames); }
inline void interleave_16s32f (float* dst, const std::int16_t* const* channels, int channelCount, int frames) ZINDO_REALTIME { operations.interleave_16s32f (dst, channels, channelCount, frames); }
inline void deinterleave_16s32f (float* const* channels, const std::int16_t* src, int channelCount, int frames) ZINDO_REALTIME { operations.deinterleave_16s32f (channels, src, channelCount, frames); }
inline void interleave_32f16s (std::int16_t* dst, const float* const* channels, int channelCount, int frames) ZINDO_REALTIME { operations.interleave_32f16s (dst, channels, channelCount, frames); }
inline void deinterleave_32f16s (std::int16_t* const* channels, const float* src, int channelCount, int frames) ZINDO_REALTIME { operations.deinterleave_32f16s (channels, src, channelCount, frames); }
inline void preventDenormals_32f (float* buf, int channelCount, int frames) ZINDO_REALTIME { operations.preventDenormals_32f (buf, channelCount, frames); }
inline float peakMagnitude_32f (const float* src, int count) ZINDO_REALTIME { return operations.peakMagnitude_32f (src, count); }

} // namespace vsp
