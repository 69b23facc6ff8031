#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace velqa {

// The square roots of small powers, i / 4000 for i below 200000: on some machines a lookup beats
// sqrt for the many magnitudes the tempo engine takes. Built once before any analysis starts and
// only read afterwards.
void buildSquareRootTable();
void releaseSquareRootTable();
bool hasSquareRootTable();

// FFTW's planner is not thread-safe: every plan of the analysers is made and destroyed under this
// lock; transforms run without it.
std::mutex& fftwPlannerLock();

// A forward real FFT of one power-of-two length, without scaling, with the magnitudes of its
// bins. FFTW's planner is not thread-safe, so plans are made under one process-wide lock; the
// transform itself runs without it.
class SpectrumFft
{
public:
    explicit SpectrumFft (int order);
    ~SpectrumFft();
    SpectrumFft (const SpectrumFft&) = delete;
    SpectrumFft& operator= (const SpectrumFft&) = delete;

    int size() const { return n; }
    float* input() { return in; }

    // Transforms input(); the packed spectrum (re, im of bins 0..N/2) is then in output().
    void perform();
    const float* output() const { return out; }

    // Magnitudes of bins 0..count-1 of the last transform.
    void magnitudes (float* dest, int count) const;

    bool usesPlainMagnitude() const { return useKitMagnitude; }

private:
    int order = 0;
    int n = 0;
    bool useKitMagnitude = true;
    float* in = nullptr;
    float* out = nullptr;
    void* plan = nullptr;
};

} // namespace velqa
