#include "core/Notifier.h"
#include "core/Ref.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

namespace
{

struct Payload : core::RefCounted
{
};

// Taking and dropping a reference is what every notification and port read pays.
void refCopy (benchmark::State& state)
{
    core::Ref<Payload> ref (new Payload);
    for (auto _ : state)
    {
        core::Ref<Payload> copy = ref;
        benchmark::DoNotOptimize (copy.get());
    }
}
BENCHMARK (refCopy);

// Copy and release of one shared object from several threads at once: the cost of contention on
// a single count, as when the audio thread and the message thread hold the same track.
void refCopySharedObject (benchmark::State& state)
{
    static core::Ref<Payload> shared;
    if (state.thread_index() == 0)
        shared = new Payload;

    for (auto _ : state)
    {
        core::Ref<Payload> copy = shared;
        benchmark::DoNotOptimize (copy.get());
    }

    if (state.thread_index() == 0)
        state.SetItemsProcessed (state.iterations() * state.threads());
}
BENCHMARK (refCopySharedObject)->Threads (1)->Threads (8)->Iterations (bench_support::iterations (10'000'000))->UseRealTime();

struct Source;
struct Listener
{
    virtual ~Listener() = default;
    virtual void valueChanged (Source*, int) = 0;
};
struct Source : core::Notifier<Source, Listener>
{
    void send (int v) { notify (this, core::UnaryNotification<Source, Listener, int, &Listener::valueChanged> (v)); }
};
struct Counter : Listener
{
    void valueChanged (Source*, int v) override { total += v; }
    long total = 0;
};

void notifyListeners (benchmark::State& state)
{
    Source source;
    std::vector<Counter> counters (static_cast<size_t> (state.range (0)));
    for (auto& c : counters)
        source.addListener (&c);
    for (auto _ : state)
        source.send (1);
    state.SetItemsProcessed (state.iterations() * state.range (0));
}
BENCHMARK (notifyListeners)->Arg (1)->Arg (8)->Arg (64);

} // namespace
