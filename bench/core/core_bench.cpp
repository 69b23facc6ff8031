#include "core/Notifier.h"
#include "core/Ref.h"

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
