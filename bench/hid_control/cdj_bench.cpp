// CDJ players on the HID transport, on the scripted backend.
// - Coalescing: four players each get 100 Hz time updates plus a burst of 1000 lamp changes
//   while the writer is held for 50 ms. The pending queue of a device should never hold more
//   than one batch per kind (at most 7), and no report should go out twice in a row with the
//   same bytes. The counters report the largest queue and the repeats (both per run).
// - Interpretation: 1000 input reports (one second of a player at 1 kHz, the jog turning) read
//   and interpreted on the message thread: one iteration's time over one second is the share of
//   a core; the target is at most 1 % (10 ms per iteration).

#include "BenchSmoke.h"

#include "hid_control/FakeHidBackend.h"
#include "hid_control/HIDListenerRegistry.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDHard.h"
#include "velqa/ui/external_control/CDJ2000NexusInitStateMachine.h"
#include "velqa/ui/settings/PlayerSlots.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <thread>

using namespace velqa::cdj2000nexus;

namespace
{
struct Players
{
    explicit Players (int count)
    {
        for (int s = 0; s < velqa::PlayerSlots::numSlots; ++s)
            velqa::PlayerSlots::claim (s, nullptr);
        hid_control::HIDListenerRegistry::useBackend (std::make_unique<zindo::test::FakeHidBackend::Proxy> (fake));
        listener = std::make_unique<velqa::CDJ2000NexusHIDHard> (nullptr);
        hid_control::HIDListenerRegistry::getInstance().addListener (listener.get(), vendorId, productId);

        for (int i = 0; i < count; ++i)
        {
            const auto path = "/dev/hidraw" + juce::String (i);
            fake.plug (path, vendorId, productId);
            hid_control::HIDListenerRegistry::getInstance().scanDevices();
            devices.push_back (listener->findDevice (path));
            transports.push_back (hid_control::HIDListenerRegistry::getInstance().findDevice (path));
        }
    }

    ~Players()
    {
        fake.holdWrites (false);
        listener.reset();
        hid_control::HIDListenerRegistry::deleteInstance();
    }

    void deliver (velqa::CDJ2000Nexus_Device& d, const InputReport& r)
    {
        d.inputReceived (r.data(), inputLength);
        d.handleUpdateNowIfNeeded();
        d.getInitStateMachine().handleUpdateNowIfNeeded();
        d.getCommitter().handleUpdateNowIfNeeded();
    }

    /** Takes the player through the deck choice to the running state. */
    void assign (velqa::CDJ2000Nexus_Device& d)
    {
        InputReport r {};
        deliver (d, r);
        d.getInitStateMachine().timerCallback();
        applyInputField (r, "B23", 1);
        deliver (d, r);
        applyInputField (r, "A29", 1);
        deliver (d, r);
    }

    void waitUntilWritten()
    {
        for (auto* t : transports)
            while (t->getUnwrittenBatchCount() > 0)
                std::this_thread::yield();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    zindo::test::FakeHidBackend fake;
    std::unique_ptr<velqa::CDJ2000NexusHIDHard> listener;
    std::vector<velqa::CDJ2000Nexus_Device*> devices;
    std::vector<hid_control::HID::Device*> transports;
};

void BM_CoalescingWhileTheWriterIsHeld (benchmark::State& state)
{
    Players players (4);
    int largestQueue = 0, repeats = 0;
    double clock = 0;

    for (auto _ : state)
    {
        players.waitUntilWritten();
        players.fake.clearWrites();
        players.fake.holdWrites (true);

        // 50 ms: five time updates per player, and the burst of lamp changes among them.
        for (int tick = 0; tick < 5; ++tick)
        {
            clock += 10;
            for (auto* d : players.devices)
            {
                const auto t = splitTime (clock);
                d->setTimeA (t.minutes, t.seconds, t.hundredths);
                d->setTextLine (5, clock / 1000.0);
                d->getCommitter().handleUpdateNowIfNeeded();

                for (int change = 0; change < 200; ++change)
                {
                    d->setPlayLamp ((change & 1) != 0);
                    d->setHotCueLamp (change % 3, change & 3);
                    d->getCommitter().handleUpdateNowIfNeeded();
                }
            }

            for (auto* t : players.transports)
                largestQueue = std::max (largestQueue, t->getPendingBatchCount());
        }

        players.fake.holdWrites (false);
        players.waitUntilWritten();

        const auto writes = players.fake.writes();
        std::map<juce::String, std::vector<std::uint8_t>> last;
        for (const auto& w : writes)
        {
            auto& previous = last[w.path];
            repeats += previous == w.bytes ? 1 : 0;
            previous = w.bytes;
        }
    }

    state.counters["largest_queue"] = largestQueue;
    state.counters["repeated_reports"] = repeats;
}

void BM_InterpretingOneSecondOfInput (benchmark::State& state)
{
    Players players (1);
    auto& d = *players.devices[0];
    players.assign (d);
    InputReport r {};
    applyInputField (r, "B23", 1);
    applyInputField (r, "B31", 1);
    std::uint16_t jog = 0;

    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
        {
            applyInputField (r, "jog", jog += 7);
            applyInputField (r, "A6", (i / 50) & 1);
            players.deliver (d, r);
        }
    }

    state.SetItemsProcessed (state.iterations() * 1000);
}
} // namespace

BENCHMARK (BM_CoalescingWhileTheWriterIsHeld)->Iterations (bench_support::iterations (20))->Unit (benchmark::kMillisecond);
BENCHMARK (BM_InterpretingOneSecondOfInput)->MinTime (bench_support::minTime (1.0))->Unit (benchmark::kMillisecond);
