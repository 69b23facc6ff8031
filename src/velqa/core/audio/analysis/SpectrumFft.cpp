#include "velqa/core/audio/analysis/SpectrumFft.h"

#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace velqa {

std::mutex& fftwPlannerLock()
{
    static std::mutex lock;
    return lock;
}

namespace {

constexpr int squareRootEntries = 200000;
float* squareRoots = nullptr;

void plainMagnitudes (const float* packed, float* dest, int count)
{
    for (int k = 0; k < count; ++k)
        dest[k] = std::sqrt (packed[2 * k] * packed[2 * k] + packed[2 * k + 1] * packed[2 * k + 1]);
}

void tableMagnitudes (const float* packed, float* dest, int count)
{
    for (int k = 0; k < count; ++k)
    {
        const float p = packed[2 * k] * packed[2 * k] + packed[2 * k + 1] * packed[2 * k + 1];
        dest[k] = p < 50.0f ? squareRoots[static_cast<int> (p * 4000.0f)] : std::sqrt (p);
    }
}

// Times 100 rounds of 256 magnitudes each way; the plain loop wins ties.
bool plainIsFaster()
{
    float values[512];
    for (auto& v : values)
        v = static_cast<float> (std::rand() % 5000) / 1000.0f;
    float dest[256];
    volatile float sink = 0.0f;

    using clock = std::chrono::steady_clock;
    auto start = clock::now();
    for (int round = 0; round < 100; ++round)
    {
        plainMagnitudes (values, dest, 256);
        sink = sink + dest[round % 256];
    }
    const auto plain = clock::now() - start;
    start = clock::now();
    for (int round = 0; round < 100; ++round)
    {
        tableMagnitudes (values, dest, 256);
        sink = sink + dest[round % 256];
    }
    const auto table = clock::now() - start;
    return ! (table < plain);
}

} // namespace

void buildSquareRootTable()
{
    if (squareRoots != nullptr)
        return;
    squareRoots = new float[squareRootEntries];
    for (int i = 0; i < squareRootEntries; ++i)
        squareRoots[i] = std::sqrt (static_cast<float> (i) / 4000.0f);
}

void releaseSquareRootTable()
{
    delete[] squareRoots;
    squareRoots = nullptr;
}

bool hasSquareRootTable() { return squareRoots != nullptr; }

SpectrumFft::SpectrumFft (int fftOrder) : order (fftOrder), n (1 << fftOrder)
{
    in = fftwf_alloc_real (static_cast<size_t> (n));
    out = fftwf_alloc_real (static_cast<size_t> (n + 2));
    {
        std::lock_guard<std::mutex> guard (fftwPlannerLock());
        plan = fftwf_plan_dft_r2c_1d (n, in, reinterpret_cast<fftwf_complex*> (out), FFTW_ESTIMATE);
    }
    useKitMagnitude = squareRoots == nullptr || plainIsFaster();
}

SpectrumFft::~SpectrumFft()
{
    {
        std::lock_guard<std::mutex> guard (fftwPlannerLock());
        fftwf_destroy_plan (static_cast<fftwf_plan> (plan));
    }
    fftwf_free (in);
    fftwf_free (out);
}

void SpectrumFft::perform() { fftwf_execute (static_cast<fftwf_plan> (plan)); }

void SpectrumFft::magnitudes (float* dest, int count) const
{
    if (useKitMagnitude || squareRoots == nullptr)
        plainMagnitudes (out, dest, count);
    else
        tableMagnitudes (out, dest, count);
}

} // namespace velqa
