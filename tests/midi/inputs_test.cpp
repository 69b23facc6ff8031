#include "MidiFixture.h"
#include "SequencerFolder.h"
#include "control/ControlValue.h"
#include "control/ModifierState.h"
#include "midi/MidiEventQueue.h"

#include "support/FakeKrelix.h"

#include <atomic>
#include <thread>

namespace
{

using namespace zindo::test;
using midi::MidiEvent;

struct MidiInputsTest : MidiTest
{
};

TEST_F (MidiInputsTest, PairsFourteenBitControllersFromTheDeviceThread)
{
    plugIn ("Ctl", "20-0");
    RecordingInput listener;
    ASSERT_TRUE (inputs().addListener ("Ctl", &listener));
    ASSERT_TRUE (inputs().setHiResAndStart ("Ctl", true));

    layer().playFromThread ("20-0", { cc (1, 39, 5) });
    auto events = listener.take();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].getKind(), MidiEvent::HiResPair) << "an early least significant half pairs with 0";
    EXPECT_EQ (events[0].getHiResValue(), 5);

    layer().playFromThread ("20-0", { cc (1, 7, 100), cc (1, 39, 5) });
    events = listener.take();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].getKind(), MidiEvent::HiResMsb);
    EXPECT_EQ (events[0].getHiResValue(), 12800);
    EXPECT_EQ (events[1].getKind(), MidiEvent::HiResPair);
    EXPECT_EQ (events[1].getHiResValue(), 12805);
    EXPECT_EQ (events[1].getKey(), MidiEvent (cc (1, 7, 0), MidiEvent::Plain).getKey());
    EXPECT_EQ (events[1].getShortDescription(), "CC7 CH1");

    // Hi-res off: plain 7-bit events, and the values are still recorded for a later pairing.
    auto input = inputs().find ("Ctl");
    input->setHiRes (false);
    layer().playFromThread ("20-0", { cc (1, 7, 3), cc (1, 39, 9) });
    events = listener.take();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].getKind(), MidiEvent::Plain);
    EXPECT_EQ (events[1].getKind(), MidiEvent::Plain);
    EXPECT_EQ (events[1].getControllerNumber(), 39);
    input->setHiRes (true);
    layer().playFromThread ("20-0", { cc (1, 39, 1) });
    events = listener.take();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].getHiResValue(), 3 * 128 + 1);

    // Other channels keep their own values, and pairs keep their channel.
    layer().playFromThread ("20-0", { cc (2, 39, 1) });
    events = listener.take();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].getHiResValue(), 1);
    EXPECT_EQ (events[0].getKey(), 0xb0107u);

    // Controller 0 takes part like any other.
    layer().playFromThread ("20-0", { cc (1, 0, 1), cc (1, 32, 2) });
    events = listener.take();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[1].getHiResValue(), 130);
    EXPECT_EQ (events[1].getKey(), 0xb0000u);

    // A reversed pair: the most significant half passes alone, the least pairs with 0.
    input->clearPairs();
    input->addPair (1, 7, 39, true);
    layer().playFromThread ("20-0", { cc (1, 7, 100), cc (1, 39, 5) });
    events = listener.take();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].getKind(), MidiEvent::Plain);
    EXPECT_EQ (events[1].getKind(), MidiEvent::HiResPair);
    EXPECT_EQ (events[1].getHiResValue(), 5);

    // A least significant controller 0, and pairs out of range, which change nothing.
    input->clearPairs();
    input->addPair (1, 100, 0, false);
    input->addPair (1, 128, 39, false);
    input->addPair (1, 7, 128, false);
    input->addPair (0, 8, 40, false);
    input->addPair (17, 8, 40, false);
    layer().playFromThread ("20-0", { cc (1, 100, 2), cc (1, 0, 3), cc (1, 39, 1), cc (2, 0, 1), cc (16, 8, 1) });
    events = listener.take();
    ASSERT_EQ (events.size(), 5u);
    EXPECT_EQ (events[0].getKind(), MidiEvent::HiResMsb);
    EXPECT_EQ (events[1].getHiResValue(), 2 * 128 + 3);
    EXPECT_EQ (events[2].getKind(), MidiEvent::Plain);
    EXPECT_EQ (events[3].getKind(), MidiEvent::Plain);
    EXPECT_EQ (events[4].getKind(), MidiEvent::Plain);

    input->clearPairs();
    layer().playFromThread ("20-0", { cc (1, 7, 100), cc (1, 39, 5), cc (1, 0, 1), cc (1, 32, 1) });
    for (const auto& event : listener.take())
        EXPECT_EQ (event.getKind(), MidiEvent::Plain) << "nothing pairs after clearPairs";

    inputs().removeListener ("Ctl", &listener);
}

TEST_F (MidiInputsTest, ScansDevicesAndOpensThemForTheirListeners)
{
    // Nothing listed: nothing published, nothing to attach to.
    ChangeCounter published (inputs().getInputsPin());
    inputs().scanDevices();
    RecordingInput first, second;
    EXPECT_EQ (published.count, 0);
    EXPECT_FALSE (inputs().addListener ("Ctl", &first));

    layer().addInput ("Ctl", "20-0");
    layer().addInput ("Ctl", "21-0");
    inputs().scanDevices();
    EXPECT_EQ (published.count, 1);
    EXPECT_EQ (inputs().getInputsPin().getValue(), juce::StringArray ({ "Ctl", "Ctl (2)" }));
    EXPECT_FALSE (layer().isOpen ("20-0")) << "a device opens for its first listener only";

    EXPECT_FALSE (inputs().find ("Ctl")->isHiRes()) << "a new input does not pair";
    ASSERT_TRUE (inputs().addListener ("Ctl (2)", &first));
    EXPECT_TRUE (layer().isOpen ("21-0"));
    EXPECT_FALSE (layer().isOpen ("20-0"));
    ASSERT_TRUE (inputs().addListener ("Ctl (2)", &second));
    ASSERT_TRUE (inputs().addListener ("Ctl", &second));
    inputs().removeListener ("Ctl (2)", &second);
    layer().playFromThread ("21-0", { noteOn (60, 100) });
    EXPECT_EQ (first.take().size(), 1u) << "only the listener removed is gone";
    EXPECT_TRUE (second.take().empty());
    inputs().removeListener ("Ctl", &second);
    EXPECT_TRUE (layer().isOpen ("21-0"));
    inputs().removeListener ("Ctl (2)", &first);
    EXPECT_FALSE (layer().isOpen ("21-0")) << "the last listener closes it";
    EXPECT_FALSE (inputs().find ("Ctl (2)")->isOpen());

    // Stopping by name, and devices that do not open.
    ASSERT_TRUE (inputs().addListener ("Ctl", &first));
    EXPECT_TRUE (inputs().stop ("Ctl"));
    EXPECT_FALSE (layer().isOpen ("20-0"));
    EXPECT_FALSE (inputs().stop ("Nothing"));
    EXPECT_FALSE (inputs().setHiResAndStart ("Nothing", true));
    layer().refuseOpens = true;
    EXPECT_FALSE (inputs().setHiResAndStart ("Ctl", false));
    EXPECT_FALSE (inputs().find ("Ctl")->isOpen());
    layer().refuseOpens = false;
    EXPECT_TRUE (inputs().setHiResAndStart ("Ctl", false));

    // Both unplugged at once: both gone after one scan, and the open one closed.
    ASSERT_TRUE (inputs().addListener ("Ctl", &first));
    layer().removeInput ("20-0");
    layer().removeInput ("21-0");
    inputs().scanDevices();
    EXPECT_TRUE (inputs().getInputsPin().getValue().isEmpty());
    EXPECT_EQ (published.count, 2);
    EXPECT_FALSE (layer().isOpen ("20-0"));
    EXPECT_EQ (inputs().find ("Ctl"), nullptr);

}

TEST_F (MidiInputsTest, IgnoredNamesAreDroppedAtOnce)
{
    // The ignore list lives as long as the program: a repeated run needs a name of its own.
    static int runs = 0;
    const juce::String player = runs++ == 0 ? "PIONEER CDJ-350" : "PIONEER CDJ-350 run " + juce::String (runs);
    layer().addInput (player, "30-0");
    layer().addInput (player, "31-0");
    layer().addInput (player + " MIDI", "32-0");
    inputs().scanDevices();
    RecordingInput listener;
    ASSERT_TRUE (inputs().addListener (player, &listener));
    ASSERT_TRUE (layer().isOpen ("30-0"));

    inputs().ignoreDevice (player);
    EXPECT_EQ (inputs().getOpenNames(), juce::StringArray ({ player + " MIDI" }));
    EXPECT_FALSE (layer().isOpen ("30-0"));
    EXPECT_FALSE (inputs().addListener (player + " (2)", &listener));

    EXPECT_TRUE (inputs().isIgnored (player + " (12)"));
    EXPECT_FALSE (inputs().isIgnored (player.toLowerCase()));
    EXPECT_FALSE (inputs().isIgnored (player + " MIDI (2)"));
}

TEST_F (MidiInputsTest, TheRoutingPassesOnlyOpenInputsAndClearsWhole)
{
    plugIn ("Ctl", "20-0");
    midi::MidiInputs::Routing routing;
    core::Ref<midi::MidiIn> input (new midi::MidiIn ("Ctl", &routing, false));
    RecordingInput listener;
    routing.addListener (input.get(), &listener);
    ASSERT_TRUE (input->isOpen());

    routing.handleEvent (input.get(), MidiEvent (noteOn (1, 1), MidiEvent::Plain));
    EXPECT_EQ (listener.take().size(), 1u);
    input->stop();
    routing.handleEvent (input.get(), MidiEvent (noteOn (1, 1), MidiEvent::Plain));
    EXPECT_TRUE (listener.take().empty()) << "a closed input's events are dropped";
    routing.handleEvent (nullptr, MidiEvent (noteOn (1, 1), MidiEvent::Plain));

    input->start();
    routing.clear();
    EXPECT_EQ (routing.countListeners (input.get()), 0);
    EXPECT_FALSE (input->isOpen());
    EXPECT_FALSE (layer().isOpen ("20-0"));
}

TEST_F (MidiInputsTest, AListenerAttachedTwiceHearsEachEventOnce)
{
    plugIn ("Ctl", "20-0");
    RecordingInput listener;
    ASSERT_TRUE (inputs().addListener ("Ctl", &listener));
    ASSERT_TRUE (inputs().addListener ("Ctl", &listener));
    EXPECT_EQ (inputs().getRouting().countListeners (inputs().find ("Ctl").get()), 1);

    layer().playFromThread ("20-0", { noteOn (60, 100) });
    EXPECT_EQ (listener.take().size(), 1u);

    inputs().removeListener ("Ctl", &listener);
    EXPECT_FALSE (layer().isOpen ("20-0"));
}

//==================================================================================================
struct MidiQueueTest : MidiTest
{
    core::Ref<midi::MidiEventQueue> queue { new midi::MidiEventQueue() };
};

TEST_F (MidiQueueTest, DeliversDeviceEventsInOrderOnTheMessageThread)
{
    plugIn ("Ctl", "20-0");
    PinRecorder output (queue->getOutputPin());
    queue->getMidiInputPin().setValue ("Ctl");
    ASSERT_TRUE (queue->getPlugStatePin().getValue());
    ASSERT_TRUE (layer().isOpen ("20-0"));

    // System messages never reach a queue.
    const juce::uint8 sysex[] = { 1, 2, 3 };
    layer().playFromThread ("20-0", { juce::MidiMessage (0xfe), juce::MidiMessage (0xf8), juce::MidiMessage (0xfa),
                                      juce::MidiMessage (0xfc), juce::MidiMessage::createSysExMessage (sysex, 3) });
    EXPECT_EQ (queue->getNumPending(), 0u);

    std::vector<juce::MidiMessage> hundred;
    for (int i = 0; i < 100; ++i)
        hundred.push_back (noteOn (i, 1 + i));
    layer().playFromThread ("20-0", hundred);
    EXPECT_EQ (queue->getNumPending(), 100u);

    // One update delivers everything that waited.
    queue->handleUpdateNowIfNeeded();
    ASSERT_EQ (output.events.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (output.events[(size_t) i].getMessage().getNoteNumber(), i);
    EXPECT_TRUE (output.onMessageThread);

    // Through the real message loop too.
    layer().playFromThread ("20-0", { noteOn (1, 1) });
    ASSERT_TRUE (runMessageLoopUntil ([&] { return output.events.size() == 101; }));
}

TEST_F (MidiQueueTest, InputEnablingOffClosesTheDeviceAndQueuesNothing)
{
    plugIn ("Ctl", "20-0");
    queue->getEnablingInputPin().setValue (false);
    queue->getMidiInputPin().setValue ("Ctl");
    EXPECT_TRUE (queue->getPlugStatePin().getValue());
    EXPECT_FALSE (layer().isOpen ("20-0"));
    EXPECT_EQ (queue->getOpenedInput(), nullptr);

    queue->getEnablingInputPin().setValue (true);
    EXPECT_TRUE (layer().isOpen ("20-0"));
    EXPECT_NE (queue->getOpenedInput(), nullptr);

    // Hi-res follows at once on the open device.
    queue->getHiResPin().setValue (true);
    EXPECT_TRUE (inputs().find ("Ctl")->isHiRes());

    queue->getEnablingInputPin().setValue (false);
    layer().playFromThread ("20-0", { noteOn (60, 100) });
    EXPECT_EQ (queue->getNumPending(), 0u);
    EXPECT_FALSE (layer().isOpen ("20-0"));
    // An event already on its way when input was switched off is dropped too.
    queue->handleEvent (nullptr, MidiEvent (noteOn (60, 100), MidiEvent::Plain));
    EXPECT_EQ (queue->getNumPending(), 0u);

    // A name not listed: unplugged and unattached.
    queue->getMidiInputPin().setValue ("Missing");
    EXPECT_FALSE (queue->getPlugStatePin().getValue());
    EXPECT_EQ (inputs().getRouting().countListeners (inputs().find ("Ctl").get()), 0);
}

TEST_F (MidiQueueTest, TheTabletRemoteFeedsTheQueueFromItsOwnThread)
{
    auto* tablet = krelix::Module::getInstance();
    plugIn ("Ctl", "20-0");
    auto recorder = std::make_unique<PinRecorder> (queue->getOutputPin());
    auto& output = *recorder;
    queue->getMidiInputPin().setValue ("Ctl");
    ASSERT_TRUE (layer().isOpen ("20-0"));
    const auto opens = layer().opens;

    queue->getMidiInputPin().setValue ("Missing");
    ASSERT_FALSE (queue->getPlugStatePin().getValue());
    queue->getMidiInputPin().setValue (midi::MidiEventQueue::tabletName);
    EXPECT_TRUE (queue->getPlugStatePin().getValue()) << "on without any tablet connected";
    EXPECT_TRUE (queue->isTabletMode());
    EXPECT_TRUE (queue->getDeviceName().isEmpty());
    EXPECT_TRUE (tablet->hasListener (queue.get()));
    EXPECT_FALSE (layer().isOpen ("20-0")) << "the device was left";
    EXPECT_EQ (inputs().getRouting().countListeners (inputs().find ("Ctl").get()), 0);
    EXPECT_EQ (layer().opens, opens);

    {
        zindo::test::TabletSession session (*tablet);
        session.fake.receive ({ 0x90, 0x10, 0x7f });
        ASSERT_TRUE (runMessageLoopUntil ([&] { return output.events.size() == 1; }));
        EXPECT_TRUE (output.onMessageThread);
        EXPECT_EQ (output.events[0].getKey(), 0x90010u);

        queue->getEnablingInputPin().setValue (false);
        EXPECT_FALSE (tablet->hasListener (queue.get()));
        queue->getEnablingInputPin().setValue (true);
        EXPECT_TRUE (tablet->hasListener (queue.get()));

        queue->getMidiInputPin().setValue ("Ctl");
        EXPECT_FALSE (tablet->hasListener (queue.get()));
        EXPECT_TRUE (layer().isOpen ("20-0"));
        EXPECT_FALSE (queue->isTabletMode());
        queue->getEnablingInputPin().setValue (false);
        EXPECT_FALSE (layer().isOpen ("20-0")) << "the device again, not the tablet";
        EXPECT_FALSE (tablet->hasListener (queue.get()));
        queue->getEnablingInputPin().setValue (true);
        EXPECT_TRUE (layer().isOpen ("20-0"));

        // Deleting the queue leaves the tablet module alone afterwards.
        queue->getMidiInputPin().setValue (midi::MidiEventQueue::tabletName);
        recorder.reset();
        auto* deleted = queue.get();
        queue = nullptr;
        EXPECT_FALSE (tablet->hasListener (deleted));
        session.fake.receive ({ 0x90, 0x10, 0x7f });
    }

    // As the program does at its end: deleting the tablet module stops its sending thread.
    krelix::Module::deleteInstance();
}

TEST_F (MidiQueueTest, ModifierChangesReachTheDecorator)
{
    control::ModifierState::clearLayout();
    control::ModifierState::defineModifierKind (1, control::ModifierState::logicKind);
    control::ModifierState::defineModifierKind (2, control::ModifierState::selectorKind);

    queue->modifierChanged (nullptr, { 1 }, control::ControlValue::makeLogic (true));
    queue->modifierChanged (nullptr, { 2 }, control::ControlValue::makeInteger (3));
    EXPECT_TRUE (queue->getDecorator().getState().getLogic (1));
    EXPECT_EQ (queue->getDecorator().getState().getSelector (2), 3);
    queue->modifierChanged (nullptr, { 2 }, control::ControlValue::makeModifier (5));
    EXPECT_EQ (queue->getDecorator().getState().getSelector (2), 5);
    queue->modifierChanged (nullptr, { 2 }, control::ControlValue::makeNormal (0.5));
    EXPECT_EQ (queue->getDecorator().getState().getSelector (2), 5) << "other kinds are ignored";
    queue->modifierChanged (nullptr, { 1 }, control::ControlValue::makeLogic (false));
    EXPECT_FALSE (queue->getDecorator().getState().getLogic (1));

    control::ModifierState::clearLayout();
}

TEST_F (MidiQueueTest, AQueueDeletedWhileItsDeviceSendsNeverDeliversAfterwards)
{
    plugIn ("Ctl", "20-0");
    queue = nullptr;
    std::atomic<bool> running { true };
    std::thread device ([&] {
        while (running.load())
            layer().play ("20-0", { noteOn (60, 100), cc (1, 7, 3) });
    });

    std::atomic<int> delivered { 0 };
    for (int round = 0; round < 50; ++round)
    {
        core::Ref<midi::MidiEventQueue> q (new midi::MidiEventQueue());
        struct Counter final : mapping::ChipPinListener
        {
            explicit Counter (std::atomic<int>& c) : count (c) {}
            void chipPinChanged (mapping::ChipPin*) override { ++count; }
            std::atomic<int>& count;
        } counter (delivered);
        q->getOutputPin().addListener (&counter);
        q->getMidiInputPin().setValue ("Ctl");
        runMessageLoopFor (1);
        q->getOutputPin().removeListener (&counter);
        q = nullptr;
    }

    running = false;
    device.join();
    const auto before = delivered.load();
    runMessageLoopFor (20);
    EXPECT_EQ (delivered.load(), before);
    EXPECT_FALSE (layer().isOpen ("20-0"));
}

} // namespace

namespace
{

using namespace zindo::test;

struct NoSequencerTest : MidiTest
{
    static constexpr const char* line = "No MIDI sequencer: MIDI controllers are off";
    TraceRecorder traces;
};

TEST_F (NoSequencerTest, AMissingSequencerIsSaidOnceAndTheScansFindItWhenItComes)
{
    SequencerFolder devices;
    ChangeCounter statusChanges (inputs().getStatusPin());

    for (int scan = 0; scan < 3; ++scan)
        inputs().scanDevices();

    EXPECT_FALSE (inputs().isSystemPresent());
    EXPECT_EQ (inputs().getStatusPin().getValue(), line);
    EXPECT_EQ (traces.count (line), 1);
    EXPECT_EQ (statusChanges.count, 1);

    // The start's scan timer is what retries: the next scan after the device comes sees it.
    devices.appear();
    inputs().scanDevices();
    EXPECT_TRUE (inputs().isSystemPresent());
    EXPECT_EQ (inputs().getStatusPin().getValue(), "");
    EXPECT_EQ (statusChanges.count, 2);

    // Going away again is said again, once.
    devices.vanish();
    inputs().scanDevices();
    inputs().scanDevices();
    EXPECT_EQ (inputs().getStatusPin().getValue(), line);
    EXPECT_EQ (traces.count (line), 2);
}

TEST_F (NoSequencerTest, ALayerThatIsAlwaysThereSaysNothing)
{
    for (int scan = 0; scan < 3; ++scan)
        inputs().scanDevices();

    EXPECT_TRUE (inputs().isSystemPresent());
    EXPECT_EQ (inputs().getStatusPin().getValue(), "");
    EXPECT_EQ (traces.count (line), 0);
}

} // namespace
