// CDJ players on the HID transport, on the scripted backend.
// - Coalescing: four players each get 100 Hz time updates plus a burst of 1000 lamp changes
//   while the writer is held for 50 ms. The pending queue of a device should never hold more
//   than one batch per kind (at most 7), and no report should go out twice in a row with the
//   same bytes. The counters report the largest queue and the repeats (both per run).
// - Interpretation: 1000 input reports (one second of a player at 1 kHz, the jog turning) read
//   and interpreted on the message thread: one iteration's time over one second is the share of
//   a core; the target is at most 1 % (10 ms per iteration).
// - Play-time tick: one run of the CDJ-2000nexus mapping's 10 ms timer (play time, slip mark,
//   previous and next of eight hot cues) on an assigned player; target at most 20 us per tick.
//   The same for the CDJ-2000 and CDJ-900nexus mappings, whose strips draw every mark.
// - Interpretation on the CDJ-2000 and the CDJ-900nexus: as for the CDJ-2000nexus, the target
//   is at most 1 % of a core (10 ms per iteration of one second of input).
// - The CDJ-900 and CDJ-850: the play-time tick of their paged mappings (at most 20 us) and one
//   second of input (at most 10 ms); the CDJ-850 also echoes the jog touch on every report.
// - The CDJ-400 and CDJ-350: the play-time tick of their compact mappings (at most 20 us) and one
//   second of input (at most 10 ms), through their devices' display hooks.

#include "BenchSmoke.h"

#include "hid_control/FakeHidBackend.h"
#include "hid_control/HIDListenerRegistry.h"
#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "support/TestAliases.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDHard.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDSoft.h"
#include "velqa/ui/external_control/CDJ2000HIDSoft.h"
#include "velqa/ui/external_control/CDJ2000_Device.h"
#include "velqa/ui/external_control/CDJ900NexusHIDSoft.h"
#include "velqa/ui/external_control/CDJ900Nexus_Device.h"
#include "velqa/ui/external_control/CDJ900HIDSoft.h"
#include "velqa/ui/external_control/CDJ900_Device.h"
#include "velqa/ui/external_control/CDJ850HIDSoft.h"
#include "velqa/ui/external_control/CDJ850_Device.h"
#include "velqa/ui/external_control/CDJ400HIDSoft.h"
#include "velqa/ui/external_control/CDJ400_Device.h"
#include "velqa/ui/external_control/CDJ350HIDSoft.h"
#include "velqa/ui/external_control/CDJ350_Device.h"
#include "velqa/ui/player/DeckAccessors.h"
#include "velqa/ui/external_control/CDJ2000NexusInitStateMachine.h"
#include "velqa/ui/settings/CdjDeckSlots.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <optional>
#include <thread>
#include <type_traits>

using namespace velqa::cdj2000nexus;

namespace
{
struct Players
{
    explicit Players (int count, std::uint16_t product = productId)
    {
        for (int s = 0; s < velqa::numCdjDeckSlots; ++s)
            velqa::setCdjDeckSlot (s, nullptr);
        hid_control::HIDListenerRegistry::useBackend (std::make_unique<zindo::test::FakeHidBackend::Proxy> (fake));
        if (product == velqa::cdj2000::productId)
            listener = std::make_unique<velqa::CDJ2000HIDHard> (nullptr);
        else if (product == velqa::cdj900nexus::productId)
            listener = std::make_unique<velqa::CDJ900NexusHIDHard> (nullptr);
        else if (product == velqa::cdj900::productId)
            listener = std::make_unique<velqa::CDJ900HIDHard> (nullptr);
        else if (product == velqa::cdj850::productId)
            listener = std::make_unique<velqa::CDJ850HIDHard> (nullptr);
        else if (product == velqa::cdj400::productId)
            listener = std::make_unique<velqa::CDJ400HIDHard> (nullptr);
        else if (product == velqa::cdj350::productId)
            listener = std::make_unique<velqa::CDJ350HIDHard> (nullptr);
        else
            listener = std::make_unique<velqa::CDJ2000NexusHIDHard> (nullptr);
        hid_control::HIDListenerRegistry::getInstance().addListener (listener.get(), vendorId, product);

        for (int i = 0; i < count; ++i)
        {
            const auto path = "/dev/hidraw" + juce::String (i);
            fake.plug (path, vendorId, product);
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

void BM_InterpretingOneSecondOfInput (benchmark::State& state, std::uint16_t product)
{
    Players players (1, product);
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
/** A deck that plays on, with eight hot cues spread over five minutes. */
struct PlayingDeck final : velqa::DeckAccessor
{
    double getPosition (std::uint8_t) override { return position += 10.0; }
    double getTrackLength (std::uint8_t) override { return 300000.0; }
    juce::String getTrackText (std::uint8_t, int) override { return {}; }
    double getTrackTempo (std::uint8_t) override { return 128.0; }
    double getCuePosition (std::uint8_t) override { return 1000.0; }
    double getLocatorPosition (int locator, std::uint8_t) override { return 10000.0 + 35000.0 * locator; }
    std::pair<double, double> getLoop (std::uint8_t) override { return { 0.0, 0.0 }; }
    double getSlipPosition (std::uint8_t) override { return position - 5000.0; }
    void getWaveformOverview (std::uint8_t, std::uint8_t*, int& length) override { length = 0; }

    double position = 0.0;
};

template <typename Mapping, typename Device>
void BM_MappingPlayTimeTick (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    control::ControlCenter centre;
    zindo::test::TestAliases aliases;
    centre.setAliasTranslator (&aliases);
    const control::ControlAddress slipState (control::ControlAddress::player, 1, 0, 136);
    aliases.registerAlias ("fam(Player)[0x1].SlipState", slipState);
    PlayingDeck deck;
    velqa::setDeckAccessor (&deck);

    Mapping* mapping = nullptr;
    const velqa::CDJ2000Nexus_Device::MappingFactory makeMapping = [&centre, &mapping] (velqa::CDJ2000Nexus_Device& d) {
        auto made = std::make_unique<Mapping> (static_cast<Device&> (d), centre);
        mapping = made.get();
        return made;
    };
    // The CDJ-850 has one display mode only.
    std::optional<Device> made;
    if constexpr (std::is_constructible_v<Device, juce::String, bool, velqa::CDJ2000Nexus_Device::MappingFactory>)
        made.emplace ("/dev/hidraw9", true, makeMapping);
    else
        made.emplace ("/dev/hidraw9", makeMapping);
    Device& device = *made;
    mapping->assignPlayer (0);
    device.setTimeB (5, 0, 0); // a five-minute track: the slip mark moves over the strip
    const std::vector<std::uint8_t> levels (400, 128);
    device.setWaveform (levels.data(), true, false);

    for (int locator = 1; locator <= 8; ++locator)
    {
        const control::ControlAddress kind (control::ControlAddress::player, 1, 0, static_cast<std::uint8_t> (140 + locator));
        aliases.registerAlias ("fam(Player)[0x1].Locator" + juce::String (locator) + "KindControl", kind);
    }
    mapping->rebuildMapping();
    for (int locator = 1; locator <= 8; ++locator)
        mapping->controlStateChanged (control::ControlState (
            control::ControlAddress (control::ControlAddress::player, 1, 0, static_cast<std::uint8_t> (140 + locator)),
            control::ControlValue::makeInteger (1)));
    mapping->controlStateChanged (control::ControlState (slipState, control::ControlValue::makeInteger (2)));

    for (auto _ : state)
    {
        mapping->timerCallback (0);
        if (deck.position > 290000.0)
            deck.position = 0.0;
    }

    state.counters["hot_cues_seen"] = mapping->getNextHotCue() >= 0 ? 1 : 0;
    device.getCommitter().cancelPendingUpdate();
    velqa::setDeckAccessor (nullptr);
}
} // namespace

BENCHMARK (BM_MappingPlayTimeTick<velqa::CDJ2000NexusHIDSoft, velqa::CDJ2000Nexus_Device>)
    ->Name ("BM_MappingPlayTimeTick")
    ->MinTime (bench_support::minTime (0.5))
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MappingPlayTimeTick<velqa::CDJ2000HIDSoft, velqa::CDJ2000_Device>)
    ->Name ("BM_Cdj2000MappingPlayTimeTick")
    ->MinTime (bench_support::minTime (0.5))
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MappingPlayTimeTick<velqa::CDJ900NexusHIDSoft, velqa::CDJ900Nexus_Device>)
    ->Name ("BM_Cdj900NexusMappingPlayTimeTick")
    ->MinTime (bench_support::minTime (0.5))
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MappingPlayTimeTick<velqa::CDJ900HIDSoft, velqa::CDJ900_Device>)
    ->Name ("BM_Cdj900MappingPlayTimeTick")
    ->MinTime (bench_support::minTime (0.5))
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MappingPlayTimeTick<velqa::CDJ850HIDSoft, velqa::CDJ850_Device>)
    ->Name ("BM_Cdj850MappingPlayTimeTick")
    ->MinTime (bench_support::minTime (0.5))
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MappingPlayTimeTick<velqa::CDJ400HIDSoft, velqa::CDJ400_Device>)
    ->Name ("BM_Cdj400MappingPlayTimeTick")
    ->MinTime (bench_support::minTime (0.5))
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MappingPlayTimeTick<velqa::CDJ350HIDSoft, velqa::CDJ350_Device>)
    ->Name ("BM_Cdj350MappingPlayTimeTick")
    ->MinTime (bench_support::minTime (0.5))
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_CoalescingWhileTheWriterIsHeld)->Iterations (bench_support::iterations (20))->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_InterpretingOneSecondOfInput, cdj2000nexus, productId)
    ->Name ("BM_InterpretingOneSecondOfInput")
    ->MinTime (bench_support::minTime (1.0))
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_InterpretingOneSecondOfInput, cdj2000, velqa::cdj2000::productId)
    ->Name ("BM_Cdj2000InterpretingOneSecondOfInput")
    ->MinTime (bench_support::minTime (1.0))
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_InterpretingOneSecondOfInput, cdj900nexus, velqa::cdj900nexus::productId)
    ->Name ("BM_Cdj900NexusInterpretingOneSecondOfInput")
    ->MinTime (bench_support::minTime (1.0))
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_InterpretingOneSecondOfInput, cdj900, velqa::cdj900::productId)
    ->Name ("BM_Cdj900InterpretingOneSecondOfInput")
    ->MinTime (bench_support::minTime (1.0))
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_InterpretingOneSecondOfInput, cdj850, velqa::cdj850::productId)
    ->Name ("BM_Cdj850InterpretingOneSecondOfInput")
    ->MinTime (bench_support::minTime (1.0))
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_InterpretingOneSecondOfInput, cdj400, velqa::cdj400::productId)
    ->Name ("BM_Cdj400InterpretingOneSecondOfInput")
    ->MinTime (bench_support::minTime (1.0))
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_InterpretingOneSecondOfInput, cdj350, velqa::cdj350::productId)
    ->Name ("BM_Cdj350InterpretingOneSecondOfInput")
    ->MinTime (bench_support::minTime (1.0))
    ->Unit (benchmark::kMillisecond);
