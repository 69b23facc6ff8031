#include "settings/IntPairPropertyValue.h"
#include "settings/SettingsManager.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace
{

// 300 settings of every kind, as the program declares a few hundred.
class ManySettings : public settings::SettingsProvider
{
public:
    static constexpr int count = 300;

    int getNumProperties() override { return count; }

    void getPropertyIds (juce::Array<int>& ids) override
    {
        for (int key = 0; key < count; ++key)
            ids.add (key);
    }

    int getProperty (int key, settings::SettingDescriptor& d) override
    {
        using settings::PropertyValue;
        const auto name = "setting" + juce::String (key);

        switch (key % 5)
        {
            case 0:  d.declareSimple (name, PropertyValue (key % 2 == 0)); break;
            case 1:  d.declareSimple (name, PropertyValue (key)); break;
            case 2:  d.declareSimple (name, PropertyValue (key * 0.5)); break;
            case 3:  d.declareSimple (name, PropertyValue ("text of " + name)); break;
            default: d.declareSimple (name, PropertyValue (settings::IntPairPropertyValue (key, -key))); break;
        }
        return 1;
    }
};

juce::MessageManager& messageThread()
{
    // The calling thread becomes the message thread.
    static juce::ScopedJuceInitialiser_GUI juce;
    return *juce::MessageManager::getInstance();
}

// Writing every value into the file's entries and reading them all back: what the write-back
// timer and the first load phase cost. Target: under 10 ms.
void storeAndLoad300Settings (benchmark::State& state)
{
    messageThread();
    settings::SettingsManager manager;
    ManySettings provider;
    manager.registerProvider (provider);

    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile entries (juce::File(), options);

    for (auto _ : state)
    {
        manager.storeTo (entries);
        manager.loadFrom (entries);
    }

    state.SetItemsProcessed (state.iterations() * ManySettings::count);
}
BENCHMARK (storeAndLoad300Settings)->Unit (benchmark::kMillisecond);

// A worker thread queues 10 000 sets spread over 10 keys; the message thread applies them all,
// in order, in the one turn that the queue asks for.
void apply10000WorkerSets (benchmark::State& state)
{
    messageThread();
    settings::SettingsManager manager;
    ManySettings provider;
    manager.registerProvider (provider);

    for (auto _ : state)
    {
        state.PauseTiming();
        std::thread worker ([&manager]
        {
            for (int i = 0; i < 10000; ++i)
                manager.setProperty (1 + 5 * (i % 10), settings::PropertyValue (i));
        });
        worker.join();
        state.ResumeTiming();

        manager.handleUpdateNowIfNeeded();
    }

    state.SetItemsProcessed (state.iterations() * 10000);
}
BENCHMARK (apply10000WorkerSets)->Unit (benchmark::kMillisecond);

// A set from the message thread that changes nothing: one comparison, nobody told.
void unchangedSet (benchmark::State& state)
{
    messageThread();
    settings::SettingsManager manager;
    ManySettings provider;
    manager.registerProvider (provider);
    const settings::PropertyValue same (manager.getProperty (151));

    for (auto _ : state)
        manager.setProperty (151, same);
}
BENCHMARK (unchangedSet);

} // namespace
