#include "VspTesting.h"

#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

using zindo::test::ScopedBackend;

const void* entryAt (const vsp::Operations& table, int index)
{
    const void* entry = nullptr;
    std::memcpy (&entry, reinterpret_cast<const char*> (&table) + index * sizeof (void (*)()), sizeof (entry));
    return entry;
}

class VspLayer : public ::testing::Test
{
protected:
    void SetUp() override { vsp::initialise(); }
};

// --- installation ----------------------------------------------------------------------------

TEST_F (VspLayer, InitialiseInstallsTheOptimisedBackEndWithEveryEntryFilled)
{
    EXPECT_EQ (vsp::getContext()->getBackendId(), vsp::optimisedBackend);
    EXPECT_EQ (std::memcmp (&vsp::operations, &vsp::optimisedOperations(), sizeof (vsp::Operations)), 0);

    for (const auto* table : { &vsp::plainOperations(), &vsp::optimisedOperations() })
        for (int i = 0; i < vsp::operationCount; ++i)
            EXPECT_NE (entryAt (*table, i), nullptr) << "entry " << i;
}

TEST_F (VspLayer, AnUnknownBackEndChangesNothing)
{
    const vsp::Operations before = vsp::operations;
    for (int id : { -1, 2, 5 })
    {
        EXPECT_FALSE (vsp::selectBackend (vsp::getContext(), id));
        EXPECT_EQ (std::memcmp (&before, &vsp::operations, sizeof (vsp::Operations)), 0);
        EXPECT_EQ (vsp::getContext()->getBackendId(), vsp::optimisedBackend);
    }
    EXPECT_FALSE (vsp::selectBackend (nullptr, 0));
}

TEST_F (VspLayer, SelectingThePlainBackEndSwitchesTableAndId)
{
    ScopedBackend plain (vsp::plainBackend);
    EXPECT_EQ (vsp::getContext()->getBackendId(), vsp::plainBackend);
    EXPECT_EQ (std::memcmp (&vsp::operations, &vsp::plainOperations(), sizeof (vsp::Operations)), 0);
}

TEST_F (VspLayer, AfterShutdownTheEntriesStillWork)
{
    vsp::shutdown();
    EXPECT_EQ (vsp::getContext()->getBackendId(), vsp::noBackend);

    float a[3] = { 1, 2, 3 }, b[3] = { 10, 20, 30 }, sum[3] = {};
    vsp::add_32f (sum, a, b, 3);
    EXPECT_EQ (sum[2], 33.0f);
    float* block = vsp::malloc_32f (16, 32);
    EXPECT_NE (block, nullptr);
    vsp::free (block);
}

TEST_F (VspLayer, AllocationEntriesAlignTo32AndRefuseEmptyCounts)
{
    for (const auto* table : { &vsp::plainOperations(), &vsp::optimisedOperations() })
    {
        const std::vector<std::function<void* (int)>> allocators = {
            [&] (int n) { return table->malloc (n, 32); },
            [&] (int n) { return static_cast<void*> (table->malloc_8s (n, 32)); },
            [&] (int n) { return static_cast<void*> (table->malloc_8u (n, 32)); },
            [&] (int n) { return static_cast<void*> (table->malloc_16s (n, 32)); },
            [&] (int n) { return static_cast<void*> (table->malloc_16u (n, 32)); },
            [&] (int n) { return static_cast<void*> (table->malloc_32s (n, 32)); },
            [&] (int n) { return static_cast<void*> (table->malloc_32u (n, 32)); },
            [&] (int n) { return static_cast<void*> (table->malloc_64s (n, 32)); },
            [&] (int n) { return static_cast<void*> (table->malloc_64u (n, 32)); },
            [&] (int n) { return static_cast<void*> (table->malloc_32f (n, 32)); },
            [&] (int n) { return static_cast<void*> (table->malloc_64f (n, 32)); },
        };
        for (std::size_t a = 0; a < allocators.size(); ++a)
        {
            for (int count : { 1, 3, 33, 4096 })
            {
                void* p = allocators[a] (count);
                ASSERT_NE (p, nullptr) << "allocator " << a << ", count " << count;
                EXPECT_EQ (reinterpret_cast<std::uintptr_t> (p) % 32, 0u) << "allocator " << a;
                std::memset (p, 0x5a, static_cast<std::size_t> (count)); // the whole block is usable
                table->free (p);
            }
            EXPECT_EQ (allocators[a] (0), nullptr) << "allocator " << a;
            EXPECT_EQ (allocators[a] (-4), nullptr) << "allocator " << a;
        }
        table->free (nullptr);
    }
}

// --- conversions ------------------------------------------------------------------------------

TEST_F (VspLayer, FloatTo16BitRoundsAndSaturates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float in; std::int16_t optimised, plain; };
    const Case cases[] = {
        { 1.0f, 32767, 32767 },           // 32768 saturated / 32767 scale
        { -1.0f, -32768, -32767 },
        { 1.5f, 32767, 32767 },           // saturated, never wrapped
        { -1.5f, -32768, -32768 },
        { 0.5f, 16384, 16383 },           // 16383.5 truncated on the plain side
        { 1.0f / 65536.0f, 1, 0 },        // half a step: away from zero / truncated
        { -1.0f / 65536.0f, -1, 0 },
        { 3.0f / 65536.0f, 2, 1 },
        { nan, 0, 0 },
    };
    for (const auto& c : cases)
    {
        std::int16_t out = 99;
        vsp::optimisedOperations().convert_32f16s (&out, &c.in, 1);
        EXPECT_EQ (out, c.optimised) << "in " << c.in;
        vsp::plainOperations().convert_32f16s (&out, &c.in, 1);
        EXPECT_EQ (out, c.plain) << "in " << c.in;
    }
}

TEST_F (VspLayer, IntegerToFloatScales)
{
    const std::int16_t in16[] = { -32768, 16384, 0, 32767 };
    float out[4] = {};
    vsp::convert_16s32f (out, in16, 4);
    EXPECT_EQ (out[0], -1.0f);
    EXPECT_EQ (out[1], 0.5f);
    EXPECT_EQ (out[2], 0.0f);
    EXPECT_EQ (out[3], 32767.0f / 32768.0f);

    const std::int32_t in32[] = { std::numeric_limits<std::int32_t>::min(), 1 << 30 };
    vsp::convert_32s32f (out, in32, 2);
    EXPECT_EQ (out[0], -1.0f);
    EXPECT_EQ (out[1], 0.5f);

    const std::uint8_t bytes[] = { 0, 128, 255 };
    vsp::convert_8u32f (out, bytes, 3);
    EXPECT_EQ (out[0], 0.0f); // byte values, the range the waveform resampler expects
    EXPECT_EQ (out[1], 128.0f);
    EXPECT_EQ (out[2], 255.0f);
    vsp::plainOperations().convert_8u32f (out, bytes, 3);
    EXPECT_EQ (out[0], -1.0f);
    EXPECT_EQ (out[1], 0.0f);
}

TEST_F (VspLayer, FloatTo32BitSaturatesOnBothBackEnds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float in; std::int32_t out; };
    const Case cases[] = {
        { 1.0f, std::numeric_limits<std::int32_t>::max() },
        { 3.0f, std::numeric_limits<std::int32_t>::max() },
        { -1.0f, std::numeric_limits<std::int32_t>::min() },
        { -1e30f, std::numeric_limits<std::int32_t>::min() },
        { 0.5f, 1 << 30 },
        { nan, 0 },
    };
    for (const auto* table : { &vsp::plainOperations(), &vsp::optimisedOperations() })
        for (const auto& c : cases)
        {
            std::int32_t out = 7;
            table->convert_32f32s (&out, &c.in, 1);
            EXPECT_EQ (out, c.out) << "in " << c.in;
        }
}

TEST_F (VspLayer, TwentyFourBitSamplesRoundTripAndSaturate)
{
    const float top = 1.0f - std::ldexp (1.0f, -23);
    const float in[] = { top, -top, 0.5f, -1.0f, 2.0f, -2.0f };
    std::uint8_t packed[3 * 6] = {};
    float back[6] = {};
    vsp::convert_32f24s (packed, in, 6);
    vsp::convert_24s32f (back, packed, 6);
    EXPECT_EQ (back[0], top);
    EXPECT_EQ (back[1], -top);
    EXPECT_EQ (back[2], 0.5f);
    EXPECT_EQ (back[3], -1.0f);
    EXPECT_EQ (back[4], top); // saturated at 2^23 - 1
    EXPECT_EQ (back[5], -1.0f);

    // little-endian, sign-extended
    EXPECT_EQ (packed[0], 0xff);
    EXPECT_EQ (packed[1], 0xff);
    EXPECT_EQ (packed[2], 0x7f);
    std::int32_t ints[2] = {};
    const std::uint8_t raw[] = { 0x00, 0x00, 0x80, 0xfe, 0xff, 0xff };
    vsp::convert_24s32s (ints, raw, 2);
    EXPECT_EQ (ints[0], -8388608);
    EXPECT_EQ (ints[1], -2);

    const std::int32_t wide[] = { 1, -1, 65536, -65537 };
    std::uint8_t narrow[12] = {};
    vsp::convert_32s24s (narrow, wide, 4); // scaled by 2^7, saturated
    vsp::convert_24s32s (ints, narrow, 2);
    EXPECT_EQ (ints[0], 128);
    EXPECT_EQ (ints[1], -128);
    vsp::convert_24s32s (ints, narrow + 6, 2);
    EXPECT_EQ (ints[0], 8388607);
    EXPECT_EQ (ints[1], -8388608);
}

TEST_F (VspLayer, OtherConversions)
{
    const std::int32_t wide[] = { 3 * 65536, 98304, 163840, -98304, std::numeric_limits<std::int32_t>::max(),
                                  std::numeric_limits<std::int32_t>::min() };
    std::int16_t upper[6] = {};
    vsp::convert_32s16s (upper, wide, 6); // upper half, nearest with ties to even, saturated
    EXPECT_EQ (upper[0], 3);
    EXPECT_EQ (upper[1], 2);
    EXPECT_EQ (upper[2], 2);
    EXPECT_EQ (upper[3], -2);
    EXPECT_EQ (upper[4], 32767);
    EXPECT_EQ (upper[5], -32768);

    const double doubles[] = { 1e300, -std::numeric_limits<double>::infinity(), 0.25 };
    float floats[3] = {};
    vsp::convert_64f32f (floats, doubles, 3);
    EXPECT_EQ (floats[0], std::numeric_limits<float>::max());
    EXPECT_EQ (floats[1], -std::numeric_limits<float>::max());
    EXPECT_EQ (floats[2], 0.25f);

    double widened[3] = {};
    vsp::convert_32f64f (widened, floats, 3);
    EXPECT_EQ (widened[2], 0.25);
}

// Every entry that writes a destination, run with a count of 0 and with 5 elements between guard
// bytes: nothing may be written for 0, nothing past the fifth element otherwise.
TEST_F (VspLayer, WritesStayInsideTheCount)
{
    struct Entry
    {
        std::string name;
        std::function<void (const vsp::Operations&, void* dst, int count)> run;
        int elementBytes;
    };

    static float f[64];
    static double d[64];
    static std::int16_t s16[64];
    static std::int32_t s32[64];
    static std::uint8_t u8[192];
    for (int i = 0; i < 64; ++i)
    {
        f[i] = 0.25f * static_cast<float> (i + 1);
        d[i] = f[i];
        s16[i] = static_cast<std::int16_t> (i * 100);
        s32[i] = i * 100000;
    }
    for (int i = 0; i < 192; ++i)
        u8[i] = static_cast<std::uint8_t> (i);

    using O = const vsp::Operations&;
    const std::vector<Entry> entries = {
        { "copy_32f", [] (O t, void* p, int n) { t.copy_32f (static_cast<float*> (p), f, n); }, 4 },
        { "move_32f", [] (O t, void* p, int n) { t.move_32f (static_cast<float*> (p), f, n); }, 4 },
        { "set_32f", [] (O t, void* p, int n) { t.set_32f (static_cast<float*> (p), 1.0f, n); }, 4 },
        { "zero_32f", [] (O t, void* p, int n) { t.zero_32f (static_cast<float*> (p), n); }, 4 },
        { "set_16s", [] (O t, void* p, int n) { t.set_16s (static_cast<std::int16_t*> (p), 3, n); }, 2 },
        { "set_64s", [] (O t, void* p, int n) { t.set_64s (static_cast<std::int64_t*> (p), -3, n); }, 8 },
        { "zero_8u", [] (O t, void* p, int n) { t.zero_8u (static_cast<std::uint8_t*> (p), n); }, 1 },
        { "abs_32f", [] (O t, void* p, int n) { t.abs_32f (static_cast<float*> (p), f, n); }, 4 },
        { "negativePart_32f", [] (O t, void* p, int n) { t.negativePart_32f (static_cast<float*> (p), f, n); }, 4 },
        { "positivePart_32f", [] (O t, void* p, int n) { t.positivePart_32f (static_cast<float*> (p), f, n); }, 4 },
        { "sqr_32f", [] (O t, void* p, int n) { t.sqr_32f (static_cast<float*> (p), f, n); }, 4 },
        { "sqrt_32f", [] (O t, void* p, int n) { t.sqrt_32f (static_cast<float*> (p), f, n); }, 4 },
        { "mulConstInPlace_32f", [] (O t, void* p, int n) { t.mulConstInPlace_32f (static_cast<float*> (p), 2.0f, n); }, 4 },
        { "addConstInPlace_32f", [] (O t, void* p, int n) { t.addConstInPlace_32f (static_cast<float*> (p), 2.0f, n); }, 4 },
        { "addProductConst_32f", [] (O t, void* p, int n) { t.addProductConst_32f (static_cast<float*> (p), f, 2.0f, n); }, 4 },
        { "mul_32f", [] (O t, void* p, int n) { t.mul_32f (static_cast<float*> (p), f, f, n); }, 4 },
        { "addProduct_32f", [] (O t, void* p, int n) { t.addProduct_32f (static_cast<float*> (p), f, f, n); }, 4 },
        { "add_32f", [] (O t, void* p, int n) { t.add_32f (static_cast<float*> (p), f, f, n); }, 4 },
        { "addInPlace_32f", [] (O t, void* p, int n) { t.addInPlace_32f (static_cast<float*> (p), f, n); }, 4 },
        { "add_16s", [] (O t, void* p, int n) { t.add_16s (static_cast<std::int16_t*> (p), s16, s16, n); }, 2 },
        { "add_64f", [] (O t, void* p, int n) { t.add_64f (static_cast<double*> (p), d, d, n); }, 8 },
        { "flip_32f", [] (O t, void* p, int n) { t.flip_32f (static_cast<float*> (p), n); }, 4 },
        { "swapBytes_24u", [] (O t, void* p, int n) { t.swapBytes_24u (static_cast<std::uint8_t*> (p), n); }, 3 },
        { "swapBytes_64u", [] (O t, void* p, int n) { t.swapBytes_64u (static_cast<std::uint64_t*> (p), n); }, 8 },
        { "leftShift_16s", [] (O t, void* p, int n) { t.leftShift_16s (static_cast<std::int16_t*> (p), 1, n); }, 2 },
        { "rightShift_32s", [] (O t, void* p, int n) { t.rightShift_32s (static_cast<std::int32_t*> (p), 40, n); }, 4 },
        { "convert_32f16s", [] (O t, void* p, int n) { t.convert_32f16s (static_cast<std::int16_t*> (p), f, n); }, 2 },
        { "convert_16s32f", [] (O t, void* p, int n) { t.convert_16s32f (static_cast<float*> (p), s16, n); }, 4 },
        { "convert_32f32s", [] (O t, void* p, int n) { t.convert_32f32s (static_cast<std::int32_t*> (p), f, n); }, 4 },
        { "convert_32s32f", [] (O t, void* p, int n) { t.convert_32s32f (static_cast<float*> (p), s32, n); }, 4 },
        { "convert_32f64f", [] (O t, void* p, int n) { t.convert_32f64f (static_cast<double*> (p), f, n); }, 8 },
        { "convert_64f32f", [] (O t, void* p, int n) { t.convert_64f32f (static_cast<float*> (p), d, n); }, 4 },
        { "convert_8u32f", [] (O t, void* p, int n) { t.convert_8u32f (static_cast<float*> (p), u8, n); }, 4 },
        { "convert_32s16s", [] (O t, void* p, int n) { t.convert_32s16s (static_cast<std::int16_t*> (p), s32, n); }, 2 },
        { "convert_24s32f", [] (O t, void* p, int n) { t.convert_24s32f (static_cast<float*> (p), u8, n); }, 4 },
        { "convert_32f24s", [] (O t, void* p, int n) { t.convert_32f24s (static_cast<std::uint8_t*> (p), f, n); }, 3 },
        { "convert_24s32s", [] (O t, void* p, int n) { t.convert_24s32s (static_cast<std::int32_t*> (p), u8, n); }, 4 },
        { "convert_32s24s", [] (O t, void* p, int n) { t.convert_32s24s (static_cast<std::uint8_t*> (p), s32, n); }, 3 },
        { "preventDenormals_32f", [] (O t, void* p, int n) { t.preventDenormals_32f (static_cast<float*> (p), 1, n); }, 4 },
    };

    constexpr std::uint8_t guard = 0xab;
    for (const auto* table : { &vsp::plainOperations(), &vsp::optimisedOperations() })
    {
        for (const auto& e : entries)
        {
            alignas (32) std::uint8_t buffer[16 + 5 * 8 + 16];
            std::memset (buffer, guard, sizeof (buffer));
            e.run (*table, buffer + 16, 0);
            for (std::size_t i = 0; i < sizeof (buffer); ++i)
                ASSERT_EQ (buffer[i], guard) << e.name << " wrote with a count of 0";

            e.run (*table, buffer + 16, 5);
            for (std::size_t i = 0; i < 16; ++i)
                ASSERT_EQ (buffer[i], guard) << e.name << " wrote before its destination";
            for (std::size_t i = 16 + 5 * static_cast<std::size_t> (e.elementBytes); i < sizeof (buffer); ++i)
                ASSERT_EQ (buffer[i], guard) << e.name << " wrote past its count";
        }
    }
}

// The entries whose result both back ends define alike must agree bit for bit, at lengths and
// offsets that exercise the vector loops' heads and tails.
TEST_F (VspLayer, BackEndsAgreeWhereTheirContractsMeet)
{
    std::mt19937 random (17);
    std::uniform_real_distribution<float> uniform (-1.5f, 1.5f);
    constexpr int size = 1031;
    std::vector<float> a (size + 8), b (size + 8), c (size + 8);
    for (int i = 0; i < size + 8; ++i)
    {
        a[static_cast<std::size_t> (i)] = uniform (random);
        b[static_cast<std::size_t> (i)] = uniform (random);
        c[static_cast<std::size_t> (i)] = std::fabs (uniform (random));
    }

    using O = const vsp::Operations&;
    const std::vector<std::pair<std::string, std::function<void (O, float*, int, int)>>> cases = {
        { "abs", [&] (O t, float* o, int off, int n) { t.abs_32f (o, a.data() + off, n); } },
        { "negativePart", [&] (O t, float* o, int off, int n) { t.negativePart_32f (o, a.data() + off, n); } },
        { "positivePart", [&] (O t, float* o, int off, int n) { t.positivePart_32f (o, a.data() + off, n); } },
        { "sqr", [&] (O t, float* o, int off, int n) { t.sqr_32f (o, a.data() + off, n); } },
        { "sqrt", [&] (O t, float* o, int off, int n) { t.sqrt_32f (o, c.data() + off, n); } },
        { "mul", [&] (O t, float* o, int off, int n) { t.mul_32f (o, a.data() + off, b.data(), n); } },
        { "add", [&] (O t, float* o, int off, int n) { t.add_32f (o, a.data() + off, b.data(), n); } },
        { "addInPlace", [&] (O t, float* o, int off, int n) { t.copy_32f (o, b.data(), n); t.addInPlace_32f (o, a.data() + off, n); } },
        { "addProduct", [&] (O t, float* o, int off, int n) { t.copy_32f (o, b.data(), n); t.addProduct_32f (o, a.data() + off, c.data(), n); } },
        { "addProductConst", [&] (O t, float* o, int off, int n) { t.copy_32f (o, b.data(), n); t.addProductConst_32f (o, a.data() + off, 0.7f, n); } },
        { "mulConstInPlace", [&] (O t, float* o, int off, int n) { t.copy_32f (o, a.data() + off, n); t.mulConstInPlace_32f (o, -0.3f, n); } },
        { "addConstInPlace", [&] (O t, float* o, int off, int n) { t.copy_32f (o, a.data() + off, n); t.addConstInPlace_32f (o, 0.1f, n); } },
        { "set", [&] (O t, float* o, int, int n) { t.set_32f (o, -2.5f, n); } },
        { "interleave+deinterleave", [&] (O t, float* o, int off, int n) {
              std::vector<float> inter (static_cast<std::size_t> (2 * n)), left (static_cast<std::size_t> (n));
              const float* list[] = { a.data() + off, b.data(), nullptr };
              t.interleave_32f (inter.data(), list, 2, n);
              float* outs[] = { left.data(), o, nullptr };
              t.deinterleave_32f (outs, inter.data(), 2, n);
              t.add_32f (o, o, left.data(), n);
          } },
    };

    for (const auto& [name, run] : cases)
        for (int offset : { 0, 1, 3 })
            for (int n : { 1, 7, 8, 9, 31, size })
            {
                std::vector<float> plain (static_cast<std::size_t> (n)), optimised (static_cast<std::size_t> (n));
                run (vsp::plainOperations(), plain.data(), offset, n);
                run (vsp::optimisedOperations(), optimised.data(), offset, n);
                ASSERT_EQ (std::memcmp (plain.data(), optimised.data(), plain.size() * sizeof (float)), 0)
                    << name << ", offset " << offset << ", count " << n;
            }
}

// The vectorised rounding loops against a scalar reference, on many values including the
// halfway points.
TEST_F (VspLayer, VectorisedRoundingMatchesAScalarReference)
{
    std::vector<float> in;
    for (int i = -70000; i <= 70000; i += 7)
        in.push_back (static_cast<float> (i) / 65536.0f);
    for (int i = -40; i <= 40; ++i)
        in.push_back ((static_cast<float> (i) + 0.5f) / 32768.0f);

    const int n = static_cast<int> (in.size());
    std::vector<std::int16_t> out16 (in.size());
    vsp::convert_32f16s (out16.data(), in.data(), n);
    std::vector<std::uint8_t> out24 (3 * in.size());
    vsp::convert_32f24s (out24.data(), in.data(), n);
    std::vector<std::int32_t> back24 (in.size());
    vsp::convert_24s32s (back24.data(), out24.data(), n);

    for (std::size_t i = 0; i < in.size(); ++i)
    {
        const double x = in[i];
        const double half = std::round (x * 32768.0); // std::round: half away from zero
        const double even = std::nearbyint (x * 8388608.0);
        EXPECT_EQ (out16[i], static_cast<std::int16_t> (std::clamp (half, -32768.0, 32767.0))) << x;
        EXPECT_EQ (back24[i], static_cast<std::int32_t> (std::clamp (even, -8388608.0, 8388607.0))) << x;
    }
}

// --- layout, reductions and the rest ----------------------------------------------------------

TEST_F (VspLayer, InterleaveRoundTripsForOneTwoAndEightChannels)
{
    for (const auto* table : { &vsp::plainOperations(), &vsp::optimisedOperations() })
        for (int channels : { 1, 2, 8 })
        {
            constexpr int frames = 37;
            std::vector<std::vector<float>> in (static_cast<std::size_t> (channels), std::vector<float> (frames));
            std::vector<std::vector<float>> out = in;
            std::vector<const float*> inList;
            std::vector<float*> outList;
            for (int c = 0; c < channels; ++c)
            {
                for (int i = 0; i < frames; ++i)
                    in[static_cast<std::size_t> (c)][static_cast<std::size_t> (i)] = static_cast<float> (100 * c + i);
                inList.push_back (in[static_cast<std::size_t> (c)].data());
                outList.push_back (out[static_cast<std::size_t> (c)].data());
            }
            inList.push_back (nullptr);
            outList.push_back (nullptr);

            std::vector<float> interleaved (static_cast<std::size_t> (channels * frames));
            table->interleave_32f (interleaved.data(), inList.data(), channels, frames);
            EXPECT_EQ (interleaved[static_cast<std::size_t> (5 * channels + channels - 1)], 100.0f * (channels - 1) + 5);
            table->deinterleave_32f (outList.data(), interleaved.data(), channels, frames);
            EXPECT_EQ (in, out) << channels << " channels";
        }
}

TEST_F (VspLayer, SixteenBitDeinterleaveServesFewerOrMoreDestinations)
{
    const std::int16_t stereo[] = { 16384, -16384, 8192, 8192, -32768, 0 };
    const std::int16_t mono[] = { 16384, -8192, 0 };

    for (const auto* table : { &vsp::plainOperations(), &vsp::optimisedOperations() })
    {
        // one destination, two channels: the left/right mean
        float only[3] = { 9, 9, 9 };
        float* one[] = { only, nullptr };
        table->deinterleave_16s32f (one, stereo, 2, 3);
        EXPECT_NEAR (only[0], 0.0f, 1e-4f);
        EXPECT_NEAR (only[1], 0.25f, 1e-4f);
        EXPECT_NEAR (only[2], -0.5f, 1e-4f);

        // two destinations, one channel: the same samples in both
        float l[3] = {}, r[3] = {};
        float* two[] = { l, r, nullptr };
        table->deinterleave_16s32f (two, mono, 1, 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (l[i], r[i]);
        EXPECT_NEAR (l[0], 0.5f, 1e-4f);
    }

    // The optimised scale is 2^-15 for every sample.
    float l[3] = {}, r[3] = {};
    float* two[] = { l, r, nullptr };
    vsp::deinterleave_16s32f (two, stereo, 2, 3);
    EXPECT_EQ (l[0], 0.5f);
    EXPECT_EQ (r[0], -0.5f);
    EXPECT_EQ (l[2], -1.0f);
}

TEST_F (VspLayer, SixteenBitInterleaveAndItsReverse)
{
    const std::int16_t left[] = { 16384, -32768 };
    const std::int16_t right[] = { -16384, 32767 };
    const std::int16_t* list16[] = { left, right, nullptr };
    float inter[4] = {};
    vsp::interleave_16s32f (inter, list16, 2, 2);
    EXPECT_EQ (inter[0], 0.5f);
    EXPECT_EQ (inter[1], -0.5f);
    EXPECT_EQ (inter[2], -1.0f);

    std::int16_t l[2] = {}, r[2] = {};
    std::int16_t* outs[] = { l, r, nullptr };
    vsp::deinterleave_32f16s (outs, inter, 2, 2);
    EXPECT_EQ (l[0], 16384);
    EXPECT_EQ (r[0], -16384);
    EXPECT_EQ (l[1], -32768);

    const float fl[] = { 1.0f, -1.0f };
    const float fr[] = { 0.0f, 0.5f };
    const float* pair[] = { fl, fr, nullptr };
    const float* single[] = { fl, nullptr };
    std::int16_t out[4] = { 7, 7, 7, 7 };
    vsp::interleave_32f16s (out, pair, 2, 2);
    EXPECT_EQ (out[0], 32767);
    EXPECT_EQ (out[1], 0);
    EXPECT_EQ (out[2], -32768);
    EXPECT_EQ (out[3], 16384);

    // The plain back end writes stereo only from exactly two channel pointers.
    std::int16_t untouched[4] = { 7, 7, 7, 7 };
    vsp::plainOperations().interleave_32f16s (untouched, single, 1, 2);
    EXPECT_EQ (untouched[0], 7);
    vsp::plainOperations().interleave_32f16s (out, pair, 2, 2);
    EXPECT_EQ (out[0], 32767);
    EXPECT_EQ (out[2], -32768);
}

TEST_F (VspLayer, FlipKeepsTheMiddleOfAnOddCount)
{
    float v[] = { 1, 2, 3, 4, 5 };
    vsp::flip_32f (v, 5);
    EXPECT_EQ (std::vector<float> (v, v + 5), (std::vector<float> { 5, 4, 3, 2, 1 }));
    std::uint8_t bytes[] = { 1, 2, 3, 4 };
    vsp::flip_8u (bytes, 4);
    EXPECT_EQ (bytes[0], 4);
    EXPECT_EQ (bytes[3], 1);
}

TEST_F (VspLayer, MinimumAndMaximumTakeTheFirstOfEqualExtremesAndCompareUnsignedAsUnsigned)
{
    for (const auto* table : { &vsp::plainOperations(), &vsp::optimisedOperations() })
    {
        const float zeros[] = { 0.0f, -0.0f, 1.0f };
        EXPECT_FALSE (std::signbit (table->min_32f (zeros, 3)));
        const float negativeFirst[] = { -0.0f, 0.0f, -1.0f };
        EXPECT_TRUE (std::signbit (table->max_32f (negativeFirst, 3)));
        float lo = 1, hi = 1;
        table->minMax_32f (zeros, 2, &lo, &hi);
        EXPECT_FALSE (std::signbit (lo));
        EXPECT_FALSE (std::signbit (hi));

        const std::uint16_t u16[] = { 1, 65535 };
        EXPECT_EQ (table->min_16u (u16, 2), 1);
        EXPECT_EQ (table->max_16u (u16, 2), 65535);
        const std::uint32_t u32[] = { 0xffffffffu, 2 };
        EXPECT_EQ (table->min_32u (u32, 2), 2u);
        std::uint32_t ulo = 0, uhi = 0;
        table->minMax_32u (u32, 2, &ulo, &uhi);
        EXPECT_EQ (uhi, 0xffffffffu);

        const std::uint8_t bytes[] = { 7, 200, 3, 250 };
        std::uint8_t blo = 0, bhi = 0;
        table->minMax_8u (bytes, 4, &blo, &bhi);
        EXPECT_EQ (blo, 3);
        EXPECT_EQ (bhi, 250);
    }
}

TEST_F (VspLayer, PeakMagnitudeIsTheLargestMagnitudeOfTheNumbersInTheBlock)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        std::vector<float> block;
        float peak;
    };
    const Case cases[] = {
        { {}, 0.0f },
        { { -0.0f }, 0.0f },
        { { 0.25f, -0.5f, 0.125f }, 0.5f },
        { { 1.0e-25f, 1.0e-25f }, 1.0e-25f },
        { { 1.0e-40f, -2.0e-40f }, 2.0e-40f }, // subnormals
        { { nan, 0.5f, -0.75f, nan }, 0.75f },
        { { nan }, 0.0f },
        { { 0.5f, -inf }, inf },
    };
    for (const auto* table : { &vsp::plainOperations(), &vsp::optimisedOperations() })
    {
        for (const auto& c : cases)
        {
            const float peak = table->peakMagnitude_32f (c.block.data(), static_cast<int> (c.block.size()));
            EXPECT_EQ (std::memcmp (&peak, &c.peak, sizeof (float)), 0) << testing::PrintToString (c.block) << " gave " << peak;
        }

        // The vector loop's head and tail: the peak anywhere in blocks of any length.
        std::mt19937 random (5);
        std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
        std::vector<float> block (300);
        for (int n : { 1, 7, 8, 9, 31, 256, 300 })
            for (int at : { 0, n / 2, n - 1 })
            {
                for (auto& v : block)
                    v = uniform (random);
                block[static_cast<std::size_t> (at)] = at % 2 == 0 ? -1.5f : 1.5f;
                EXPECT_EQ (table->peakMagnitude_32f (block.data(), n), 1.5f) << n << ", " << at;
            }
    }
}

TEST_F (VspLayer, SumsAndMeans)
{
    const float f[] = { 1, 2, 3, 4 };
    const double d[] = { 1e16, 1.0, -1e16, 1.0 };
    for (const auto* table : { &vsp::plainOperations(), &vsp::optimisedOperations() })
    {
        EXPECT_EQ (table->sum_32f (f, 4), 10.0f);
        EXPECT_EQ (table->sumAccurate_32f (f, 4), 10.0f);
        EXPECT_EQ (table->mean_32f (f, 4), 2.5f);
        EXPECT_EQ (table->meanAccurate_32f (f, 4), 2.5f);
        EXPECT_EQ (table->mean_64f (d + 1, 1), 1.0);
        EXPECT_EQ (table->meanAccurate_64f (d, 2), 5e15 + 0.5);
        for (int count : { 0, -1 })
        {
            EXPECT_EQ (table->sum_32f (f, count), 0.0f);
            EXPECT_EQ (table->mean_32f (f, count), 0.0f);
            EXPECT_EQ (table->mean_64f (d, count), 0.0);
        }
    }
    // The accurate double sum does not lose the small terms.
    EXPECT_EQ (vsp::sumAccurate_64f (d, 4), 2.0);
}

TEST_F (VspLayer, SixteenBitAdditionsSaturateOnTheOptimisedBackEndAndWrapOnThePlainOne)
{
    const std::int16_t a[] = { 30000, -30000, 5 };
    const std::int16_t b[] = { 30000, -30000, 6 };
    std::int16_t out[3] = {};
    vsp::add_16s (out, a, b, 3);
    EXPECT_EQ (out[0], 32767);
    EXPECT_EQ (out[1], -32768);
    EXPECT_EQ (out[2], 11);
    vsp::plainOperations().add_16s (out, a, b, 3);
    EXPECT_EQ (out[0], -5536);
    EXPECT_EQ (out[1], 5536);
}

TEST_F (VspLayer, ShiftsAndByteSwaps)
{
    for (const auto* table : { &vsp::plainOperations(), &vsp::optimisedOperations() })
    {
        std::int16_t s[] = { -32768, 0x4001 };
        table->rightShift_16s (s, 20, 2); // the sign
        EXPECT_EQ (s[0], -1);
        EXPECT_EQ (s[1], 0);
        std::int16_t t[] = { -3, 0x4001 };
        table->leftShift_16s (t, 1, 2); // bits shifted out are lost, the sign bit included
        EXPECT_EQ (t[0], -6);
        EXPECT_EQ (t[1], -32766);
        table->leftShift_16s (t, -1, 2); // a negative shift changes nothing
        EXPECT_EQ (t[0], -6);

        std::uint16_t u[] = { 0x8000 };
        table->rightShift_16u (u, 15, 1); // logical
        EXPECT_EQ (u[0], 1);
        std::uint8_t b[] = { 0xff };
        table->leftShift_8u (b, 8, 1);
        EXPECT_EQ (b[0], 0);
        std::int32_t w[] = { -256 };
        table->rightShift_32s (w, 4, 1);
        EXPECT_EQ (w[0], -16);
        table->leftShift_32s (w, 32, 1);
        EXPECT_EQ (w[0], 0);

        std::uint16_t h[] = { 0x1234 };
        table->swapBytes_16u (h, 1);
        EXPECT_EQ (h[0], 0x3412);
        std::uint8_t tri[] = { 1, 2, 3, 4, 5, 6 };
        table->swapBytes_24u (tri, 2);
        EXPECT_EQ (std::vector<std::uint8_t> (tri, tri + 6), (std::vector<std::uint8_t> { 3, 2, 1, 6, 5, 4 }));
        std::uint32_t q[] = { 0x11223344u };
        table->swapBytes_32u (q, 1);
        EXPECT_EQ (q[0], 0x44332211u);
        std::uint64_t o[] = { 0x0102030405060708ull };
        table->swapBytes_64u (o, 1);
        EXPECT_EQ (o[0], 0x0807060504030201ull);
    }
}

TEST_F (VspLayer, DenormalProtection)
{
    float silence[4] = { 0.0f, -0.0f, 1e-30f, -1e-7f };
    vsp::preventDenormals_32f (silence, 2, 2);
    EXPECT_EQ (silence[0], 1e-6f);
    EXPECT_EQ (silence[1], 1e-6f);
    EXPECT_EQ (silence[2], 1e-6f);
    EXPECT_EQ (silence[3], -1e-6f);

    float loud[] = { 0.5f, -2e-6f };
    vsp::preventDenormals_32f (loud, 1, 2);
    EXPECT_EQ (loud[0], 0.5f);
    EXPECT_EQ (loud[1], -2e-6f);

    // Plain: alternating +-1e-20, per sample for mono, per pair otherwise.
    float mono[4] = {}, stereo[4] = {};
    vsp::plainOperations().preventDenormals_32f (mono, 1, 4);
    vsp::plainOperations().preventDenormals_32f (stereo, 2, 2);
    EXPECT_EQ (std::vector<float> (mono, mono + 4), (std::vector<float> { 1e-20f, -1e-20f, 1e-20f, -1e-20f }));
    EXPECT_EQ (std::vector<float> (stereo, stereo + 4), (std::vector<float> { 1e-20f, 1e-20f, -1e-20f, -1e-20f }));
}

} // namespace
