// Saving and restoring the state of a data source of 10,000 user items.
#include "maquillage/DataSource.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace maquillage;

void fill (DataSource& source)
{
    for (int i = 0; i < 10000; ++i)
    {
        juce::PropertySet item;
        item.setValue (DataSource::defaultProperty, "Item " + juce::String (i));
        item.setValue (DataSource::userEditableProperty, true);
        source.addItem (item, false);
    }

    source.setSelected (5000, true, false);
}

void saveTheStateOfTenThousandItems (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    DataSource source ("data://bench/save", 1, 0);
    fill (source);

    for (auto _ : state)
        benchmark::DoNotOptimize (source.saveState().length());
}
BENCHMARK (saveTheStateOfTenThousandItems)->Unit (benchmark::kMillisecond);

void restoreTheStateOfTenThousandItems (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    DataSource saved ("data://bench/restore", 1, 0);
    fill (saved);
    const auto text = saved.saveState();

    for (auto _ : state)
    {
        DataSource source ("data://bench/restore", 1, 0);
        source.restoreState (text);
        benchmark::DoNotOptimize (source.getNumItems());
    }
}
BENCHMARK (restoreTheStateOfTenThousandItems)->Unit (benchmark::kMillisecond);

} // namespace
