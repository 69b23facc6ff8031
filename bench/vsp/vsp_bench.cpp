// The vector entries the program uses, on the optimised and the plain back end and as a naive
// loop written in place, at block sizes from one small audio buffer to a decoded chunk; and the
// per-sample cost of the optimised back end's IIR filter in the structures the program runs.

#include "vsp/IIRFilterFactory.h"
#include "vsp/IIRFilterGeneric.h"
#include "vsp/IIRFilterIpp.h"
#include "vsp/Vsp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int maxCount = 65536;

// Aligned work buffers, filled with ordinary audio-range values.
struct Buffers
{
    float* a = vsp::optimisedOperations().malloc_32f (2 * maxCount, 32);
    float* b = vsp::optimisedOperations().malloc_32f (2 * maxCount, 32);
    float* out = vsp::optimisedOperations().malloc_32f (2 * maxCount, 32);
    std::int16_t* s16 = vsp::optimisedOperations().malloc_16s (maxCount, 32);
    std::int32_t* s32 = vsp::optimisedOperations().malloc_32s (maxCount, 32);
    std::uint8_t* s24 = vsp::optimisedOperations().malloc_8u (3 * maxCount, 32);
    float* left = vsp::optimisedOperations().malloc_32f (maxCount, 32);
    float* right = vsp::optimisedOperations().malloc_32f (maxCount, 32);

    Buffers()
    {
        for (int i = 0; i < 2 * maxCount; ++i)
        {
            a[i] = 0.5f * std::sin (0.01f * static_cast<float> (i));
            b[i] = 0.25f * std::cos (0.013f * static_cast<float> (i));
            out[i] = 0.0f;
        }
        for (int i = 0; i < maxCount; ++i)
        {
            s16[i] = static_cast<std::int16_t> (i * 7);
            s32[i] = (i - maxCount / 2) * 65536;
            left[i] = a[i];
            right[i] = b[i];
        }
        vsp::optimisedOperations().convert_32f24s (s24, a, maxCount);
    }
};

Buffers& buffers()
{
    static Buffers instance;
    return instance;
}

using Body = std::function<void (const vsp::Operations&, int)>;
using Naive = std::function<void (int)>;

void registerEntry (const std::string& name, const Body& body, const Naive& naive)
{
    for (int n : { 64, 256, 4096, 65536 })
    {
        benchmark::RegisterBenchmark ((name + "/optimised/" + std::to_string (n)).c_str(), [=] (benchmark::State& state) {
            for (auto _ : state)
            {
                body (vsp::optimisedOperations(), n);
                benchmark::ClobberMemory();
            }
            state.SetItemsProcessed (state.iterations() * n);
        });
        benchmark::RegisterBenchmark ((name + "/plain/" + std::to_string (n)).c_str(), [=] (benchmark::State& state) {
            for (auto _ : state)
            {
                body (vsp::plainOperations(), n);
                benchmark::ClobberMemory();
            }
            state.SetItemsProcessed (state.iterations() * n);
        });
        benchmark::RegisterBenchmark ((name + "/naive/" + std::to_string (n)).c_str(), [=] (benchmark::State& state) {
            for (auto _ : state)
            {
                naive (n);
                benchmark::ClobberMemory();
            }
            state.SetItemsProcessed (state.iterations() * n);
        });
    }
}

const bool vectorEntries = [] {
    auto& B = buffers();
    float* a = B.a;
    float* b = B.b;
    float* o = B.out;
    using O = const vsp::Operations&;

    registerEntry ("copy_32f", [=] (O t, int n) { t.copy_32f (o, a, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) o[i] = a[i]; });
    registerEntry ("move_32f", [=] (O t, int n) { t.move_32f (o + 1, o, n); },
                   [=] (int n) { for (int i = n; i > 0; --i) o[i] = o[i - 1]; });
    registerEntry ("set_32f", [=] (O t, int n) { t.set_32f (o, 0.5f, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) o[i] = 0.5f; });
    registerEntry ("zero_32f", [=] (O t, int n) { t.zero_32f (o, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) o[i] = 0.0f; });
    registerEntry ("add_32f", [=] (O t, int n) { t.add_32f (o, a, b, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) o[i] = a[i] + b[i]; });
    registerEntry ("addInPlace_32f", [=] (O t, int n) { t.addInPlace_32f (o, a, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) o[i] += a[i]; });
    registerEntry ("mulConstInPlace_32f", [=] (O t, int n) { t.mulConstInPlace_32f (o, 0.999f, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) o[i] *= 0.999f; });
    registerEntry ("addProductConst_32f", [=] (O t, int n) { t.addProductConst_32f (o, a, 0.5f, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) o[i] += 0.5f * a[i]; });
    registerEntry ("addProduct_32f", [=] (O t, int n) { t.addProduct_32f (o, a, b, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) o[i] += a[i] * b[i]; });
    registerEntry ("mul_32f", [=] (O t, int n) { t.mul_32f (o, a, b, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) o[i] = a[i] * b[i]; });
    registerEntry ("abs_32f", [=] (O t, int n) { t.abs_32f (o, a, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) o[i] = std::fabs (a[i]); });
    registerEntry ("sqr_32f", [=] (O t, int n) { t.sqr_32f (o, a, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) o[i] = a[i] * a[i]; });

    std::int16_t* s16 = B.s16;
    std::int32_t* s32 = B.s32;
    std::uint8_t* s24 = B.s24;
    registerEntry ("convert_16s32f", [=] (O t, int n) { t.convert_16s32f (o, s16, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) o[i] = s16[i] / 32768.0f; });
    registerEntry ("convert_32f16s", [=] (O t, int n) { t.convert_32f16s (s16, a, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) s16[i] = static_cast<std::int16_t> (std::lround (std::clamp (a[i] * 32768.0f, -32768.0f, 32767.0f))); });
    registerEntry ("convert_32s32f", [=] (O t, int n) { t.convert_32s32f (o, s32, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) o[i] = static_cast<float> (s32[i]) / 2147483648.0f; });
    registerEntry ("convert_32f32s", [=] (O t, int n) { t.convert_32f32s (s32, a, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) s32[i] = static_cast<std::int32_t> (std::llround (std::clamp (a[i] * 2147483648.0, -2147483648.0, 2147483647.0))); });
    registerEntry ("convert_24s32f", [=] (O t, int n) { t.convert_24s32f (o, s24, n); },
                   [=] (int n) {
                       for (int i = 0; i < n; ++i)
                       {
                           const std::int32_t v = static_cast<std::int32_t> ((static_cast<std::uint32_t> (s24[3 * i]) << 8)
                                                                             | (static_cast<std::uint32_t> (s24[3 * i + 1]) << 16)
                                                                             | (static_cast<std::uint32_t> (s24[3 * i + 2]) << 24)) >> 8;
                           o[i] = static_cast<float> (v) / 8388608.0f;
                       }
                   });
    registerEntry ("convert_32f24s", [=] (O t, int n) { t.convert_32f24s (s24, a, n); },
                   [=] (int n) {
                       for (int i = 0; i < n; ++i)
                       {
                           const auto v = static_cast<std::int32_t> (std::lrint (std::clamp (a[i] * 8388608.0f, -8388608.0f, 8388607.0f)));
                           s24[3 * i] = static_cast<std::uint8_t> (v);
                           s24[3 * i + 1] = static_cast<std::uint8_t> (v >> 8);
                           s24[3 * i + 2] = static_cast<std::uint8_t> (v >> 16);
                       }
                   });

    float* l = B.left;
    float* r = B.right;
    registerEntry ("interleave_32f/2ch", [=] (O t, int n) { const float* list[] = { l, r, nullptr }; t.interleave_32f (o, list, 2, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) { o[2 * i] = l[i]; o[2 * i + 1] = r[i]; } });
    registerEntry ("deinterleave_32f/2ch", [=] (O t, int n) { float* list[] = { l, r, nullptr }; t.deinterleave_32f (list, a, 2, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) { l[i] = a[2 * i]; r[i] = a[2 * i + 1]; } });
    registerEntry ("preventDenormals_32f", [=] (O t, int n) { t.preventDenormals_32f (o, 1, n); },
                   [=] (int n) { for (int i = 0; i < n; ++i) if (std::fabs (o[i]) < 1e-6f) o[i] = o[i] >= 0.0f ? 1e-6f : -1e-6f; });
    return true;
}();

// --- IIR filters ---------------------------------------------------------------------------------

constexpr int iirSamples = 44100;

void runFilter (benchmark::State& state, vsp::IIRFilter& filter, vsp::IIRFilterDesc& desc)
{
    filter.setDesc (desc);
    std::vector<float> signal (iirSamples);
    for (int i = 0; i < iirSamples; ++i)
        signal[static_cast<std::size_t> (i)] = 0.5f * std::sin (0.05f * static_cast<float> (i));
    for (auto _ : state)
    {
        filter.process (signal.data(), iirSamples);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * iirSamples);
}

void iirBiquad (benchmark::State& state)
{
    vsp::IIRResoFilterDesc d (vsp::resonantLowPass, 44100.0, 1000.0, 0.7);
    vsp::getContext()->getIIRFilterFactory().designIIRFilter (d);
    vsp::IIRFilterIpp filter;
    runFilter (state, filter, d);
}
BENCHMARK (iirBiquad);

void iirBiquadPlain (benchmark::State& state)
{
    vsp::IIRResoFilterDesc d (vsp::resonantLowPass, 44100.0, 1000.0, 0.7);
    vsp::getContext()->getIIRFilterFactory().designIIRFilter (d);
    vsp::IIRFilterGeneric filter;
    runFilter (state, filter, d);
}
BENCHMARK (iirBiquadPlain);

void iirCascadeOfFive (benchmark::State& state)
{
    vsp::IIRBandPassDesc d (44100.0, 1000.0, 2.0, 10, true);
    vsp::getContext()->getIIRFilterFactory().designIIRFilter (d);
    vsp::IIRFilterIpp filter;
    runFilter (state, filter, d);
}
BENCHMARK (iirCascadeOfFive);

void iirDirectFormOrderTen (benchmark::State& state)
{
    vsp::RiaaFilterDesc d (vsp::equalLoudnessYuleWalk, 44100.0);
    vsp::getContext()->getIIRFilterFactory().designIIRFilter (d);
    vsp::IIRFilterIpp filter;
    runFilter (state, filter, d);
}
BENCHMARK (iirDirectFormOrderTen);

// The idle mixer's channel filters: a resonant high-pass (50 Hz, Q 3.16) on the floor of 1e-25
// that the equaliser ahead of it leaves of silence, in the engine's blocks of 256 once it has
// settled. Its rounding never comes to one resting state but goes round a cycle of 80 states,
// which the filter replays (before: the whole recursion every block).
void iirHighPassOnSilence (benchmark::State& state)
{
    vsp::IIRResoFilterDesc d (vsp::resonantHighPass, 48000.0, 50.0, 3.1622777);
    vsp::getContext()->getIIRFilterFactory().designIIRFilter (d);
    vsp::IIRFilterIpp filter;
    filter.setDesc (d);
    std::vector<float> block (256);
    for (int settle = 0; settle < 400; ++settle)
    {
        std::fill (block.begin(), block.end(), 1e-25f);
        filter.process (block.data(), 256);
    }
    for (auto _ : state)
    {
        std::fill (block.begin(), block.end(), 1e-25f);
        filter.process (block.data(), 256);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * 256);
}
BENCHMARK (iirHighPassOnSilence);

} // namespace
