// What the audio device thread pays to hand a turntable its decoded timecode state: a changed
// record (compare, copy under the sequence counter, mark the view) and an unchanged one (the
// compare alone). Both must stay within 1 us a call and allocate nothing.

#include "velqa/ui/player/TurntableViews.h"

#include "BenchSmoke.h"
#include "settings/SettingsManager.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> allocations { 0 };
} // namespace

void* operator new (std::size_t size)
{
    allocations.fetch_add (1, std::memory_order_relaxed);

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
void BM_Turntable_SetTimecodeState (benchmark::State& state)
{
    const bool changing = state.range (0) != 0;
    juce::ScopedJuceInitialiser_GUI gui;
    settings::SettingsManager store;
    velqa::DeckComponent turntable (false, store);
    velqa::DeckComponent::TimecodeState record { 0.0f, 1.0f, true, 0.5f, false };
    const long before = allocations.load();

    for (auto _ : state)
    {
        if (changing)
            record.angle = record.angle > 359.0f ? 0.0f : record.angle + 0.25f;

        turntable.setTimecodeState (record);
        benchmark::ClobberMemory();
    }

    state.counters["allocations"] = (double) (allocations.load() - before);
}
BENCHMARK (BM_Turntable_SetTimecodeState)->Arg (1)->Arg (0)->MinTime (bench_support::minTime (0.5));
} // namespace
