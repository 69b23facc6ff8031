// The MIDI road from a device thread to the message thread.
// - Latency: a message played on a device thread reaches the queue's output on an idle message
//   loop; p99 should stay under 2 ms.
// - Load: four devices at 2500 events/s each for 10 s; nothing is lost or reordered within a
//   device, and the device thread's callback (event, pairing, routing, queue) stays under 20 us
//   at p99.

#include "midi/FakeMidiDeviceLayer.h"
#include "midi/MidiEventQueue.h"

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>

// JUCE's own message loop step (what runDispatchLoop repeats): waits in poll for the next
// event and dispatches it. runDispatchLoopUntil would sleep 1 ms whenever nothing is pending,
// which is not what the program's idle loop does.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{

using zindo::test::FakeMidiDeviceLayer;

double ticksToMs (juce::int64 ticks)
{
    return 1000.0 * (double) ticks / (double) juce::Time::getHighResolutionTicksPerSecond();
}

double percentile (std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    return values[std::min (values.size() - 1, (size_t) (p * (double) values.size()))];
}

struct Delivered final : mapping::ChipPinListener
{
    void chipPinChanged (mapping::ChipPin* pin) override
    {
        const auto& event = static_cast<midi::MidiEventPin*> (pin)->getEvent();
        events.push_back ({ juce::Time::getHighResolutionTicks(), event.getMessage() });
    }
    struct Entry
    {
        juce::int64 at;
        juce::MidiMessage message;
    };
    std::vector<Entry> events;
};

void BM_DeviceToMessageThreadLatency (benchmark::State& state)
{
    juce::MessageManager::getInstance();
    FakeMidiDeviceLayer layer;
    layer.addInput ("Ctl", "20-0");
    auto* inputs = midi::MidiInputs::getInstance();
    inputs->scanDevices();

    core::Ref<midi::MidiEventQueue> queue (new midi::MidiEventQueue());
    Delivered delivered;
    queue->getOutputPin().addListener (&delivered);
    queue->getMidiInputPin().setValue ("Ctl");

    std::vector<double> latencies;

    for (auto _ : state)
    {
        std::atomic<juce::int64> sentAt { 0 };
        const auto before = delivered.events.size();
        std::thread device ([&] {
            sentAt = juce::Time::getHighResolutionTicks();
            layer.play ("20-0", { juce::MidiMessage (0x90, 0x3c, 0x7f) });
        });

        while (delivered.events.size() == before)
            juce::dispatchNextMessageOnSystemQueue (false);

        device.join();
        latencies.push_back (ticksToMs (delivered.events.back().at - sentAt.load()));
    }

    state.counters["p50_ms"] = percentile (latencies, 0.50);
    state.counters["p99_ms"] = percentile (latencies, 0.99);
    state.counters["max_ms"] = percentile (latencies, 1.0);

    queue->getOutputPin().removeListener (&delivered);
    queue = nullptr;
    layer.clear();
    inputs->scanDevices();
}
BENCHMARK (BM_DeviceToMessageThreadLatency)->Iterations (bench_support::iterations (2000))->Unit (benchmark::kMillisecond);

void BM_FourDevicesUnderLoad (benchmark::State& state)
{
    constexpr int devices = 4;
    constexpr int eventsPerSecond = 2500;
    const int seconds = (int) state.range (0);

    juce::MessageManager::getInstance();
    FakeMidiDeviceLayer layer;
    auto* inputs = midi::MidiInputs::getInstance();

    for (int d = 0; d < devices; ++d)
        layer.addInput ("Ctl " + juce::String (d), juce::String (20 + d) + "-0");
    inputs->scanDevices();

    std::vector<core::Ref<midi::MidiEventQueue>> queues;
    std::vector<std::unique_ptr<Delivered>> delivered;

    for (int d = 0; d < devices; ++d)
    {
        queues.emplace_back (new midi::MidiEventQueue());
        delivered.push_back (std::make_unique<Delivered>());
        queues.back()->getOutputPin().addListener (delivered.back().get());
        queues.back()->getMidiInputPin().setValue ("Ctl " + juce::String (d));
        queues.back()->getHiResPin().setValue (true);
    }

    const int perDevice = eventsPerSecond * seconds;
    std::vector<std::vector<double>> callbackUs ((size_t) devices);

    for (auto _ : state)
    {
        std::atomic<int> running { devices };
        std::vector<std::thread> threads;

        for (int d = 0; d < devices; ++d)
            threads.emplace_back ([&, d] {
                const auto identifier = juce::String (20 + d) + "-0";
                auto& times = callbackUs[(size_t) d];
                times.reserve ((size_t) perDevice);
                const auto start = juce::Time::getMillisecondCounterHiRes();

                for (int i = 0; i < perDevice; ++i)
                {
                    // The sequence number rides in a pitch-wheel position (14 bits).
                    const juce::MidiMessage message = juce::MidiMessage::pitchWheel (1 + d, i & 0x3fff);
                    layer.play (identifier, { message });
                    times.push_back (1000.0 * ticksToMs (FakeMidiDeviceLayer::lastCallbackTicks()));

                    const auto due = start + (i + 1) * 1000.0 / eventsPerSecond;
                    while (juce::Time::getMillisecondCounterHiRes() < due)
                        std::this_thread::sleep_for (std::chrono::microseconds (50));
                }

                --running;
            });

        while (running.load() > 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        for (auto& t : threads)
            t.join();

        const auto end = juce::Time::getMillisecondCounter() + 2000;
        auto all = [&] {
            return std::all_of (delivered.begin(), delivered.end(), [&] (const auto& e) { return (int) e->events.size() >= perDevice; });
        };
        while (! all() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    int lost = 0, reordered = 0;
    std::vector<double> allTimes;

    for (int d = 0; d < devices; ++d)
    {
        const auto& events = delivered[(size_t) d]->events;
        lost += perDevice - (int) events.size();

        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].message.getPitchWheelValue() != (int) (i & 0x3fff))
                ++reordered;

        allTimes.insert (allTimes.end(), callbackUs[(size_t) d].begin(), callbackUs[(size_t) d].end());
    }

    state.counters["events"] = (double) (devices * perDevice);
    state.counters["lost"] = lost;
    state.counters["reordered"] = reordered;
    state.counters["callback_p50_us"] = percentile (allTimes, 0.50);
    state.counters["callback_p99_us"] = percentile (allTimes, 0.99);

    for (int d = 0; d < devices; ++d)
        queues[(size_t) d]->getOutputPin().removeListener (delivered[(size_t) d].get());
    queues.clear();
    layer.clear();
    inputs->scanDevices();
}
BENCHMARK (BM_FourDevicesUnderLoad)->Arg (10)->Iterations (bench_support::iterations (1))->Unit (benchmark::kSecond);

} // namespace
