#include "FakeDeviceType.h"
#include "RecordingCallback.h"

#include "support/MessageLoop.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/audio/SilentAudioIODevice.h"

#include <gtest/gtest.h>

#include <thread>

using velqa::ConcreteAudioIO;
using velqa::SilentAudioIODevice;
using velqa::VelqaAudioDeviceManager;

namespace
{
std::vector<velqa::AudioDeviceValidator*> noValidators;

std::unique_ptr<VelqaAudioDeviceManager> managerWith (VelqaAudioDeviceManager::TypeFactory types)
{
    return std::make_unique<VelqaAudioDeviceManager> (std::move (types), &noValidators);
}

/** A front end on a machine without any device: the test drives it from a Silent device of its
    own, the way a card's driver calls its callback. */
struct FrontEnd
{
    FrontEnd() : io (managerWith ([] (juce::OwnedArray<juce::AudioIODeviceType>&) {}), [this] (const juce::String& text) { alerts.add (text); }) {}

    juce::StringArray alerts;
    ConcreteAudioIO io;
};

juce::BigInteger channels (int count)
{
    juce::BigInteger set;
    set.setRange (0, count, true);
    return set;
}

/** Both callbacks of a swap count their blocks together: the new one notes the count when it
    starts, the old one compares it when it stops (no block may come between), and the old one
    must stop only after the new one started. */
struct SwapWatch
{
    std::atomic<int> blocks { 0 }, countAtStart { 0 }, inside { 0 };
    std::atomic<bool> newStarted { false };
    std::atomic<int> blocksDuringSwap { 0 }, outOfOrder { 0 };
};

struct WatchedCallback : juce::AudioIODeviceCallback
{
    WatchedCallback (SwapWatch& w) : watch (w) {}

    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) ZINDO_REALTIME override
    {
        ++watch.inside;
        if (stopped.load())
            ++watch.outOfOrder;
        // A block that takes a while, so that swaps fall into blocks.
        const auto until = juce::Time::getHighResolutionTicks() + juce::Time::secondsToHighResolutionTicks (100.0e-6);
        while (juce::Time::getHighResolutionTicks() < until)
        {
        }
        for (int c = 0; c < numOutputs; ++c)
            if (outputs[c] != nullptr)
                juce::FloatVectorOperations::fill (outputs[c], 0.5f, numSamples);
        ++watch.blocks;
        ++blocks;
        --watch.inside;
    }

    void audioDeviceAboutToStart (juce::AudioIODevice*) override
    {
        stopped = false;
        if (watch.inside.load() != 0)
            ++watch.blocksDuringSwap;
        watch.countAtStart = watch.blocks.load();
        watch.newStarted = true;
        ++starts;
    }

    void audioDeviceStopped() override
    {
        if (! watch.newStarted.load())
            ++watch.outOfOrder;
        if (watch.blocks.load() != watch.countAtStart.load() || watch.inside.load() != 0)
            ++watch.blocksDuringSwap;
        stopped = true;
    }

    SwapWatch& watch;
    std::atomic<bool> stopped { false };
    std::atomic<int> blocks { 0 }, starts { 0 };
};
} // namespace

TEST (FrontEnd, WithoutAnyDeviceTheAlertIsShownAndTheFrontEndKeepsRunning)
{
    FrontEnd front;
    ASSERT_EQ (front.alerts.size(), 1);
    EXPECT_TRUE (front.alerts[0].startsWith ("Couldn't open an output device!\n\n"));
    EXPECT_EQ (front.io.getCurrentDevice(), nullptr);
    EXPECT_FALSE (front.io.openDefaultDevice());

    zindo::test::RecordingCallback engine;
    front.io.setCallback (&engine);
    EXPECT_EQ (engine.starts.load(), 0) << "no device has started yet";
    front.io.setCallback (nullptr);
    EXPECT_EQ (engine.stops.load(), 1);
}

TEST (FrontEnd, WithoutAnInnerCallbackEverySuppliedOutputIsSilent)
{
    FrontEnd front;
    juce::AudioBuffer<float> out (3, 256);
    for (int c = 0; c < 3; ++c)
        juce::FloatVectorOperations::fill (out.getWritePointer (c), 1.0f, 256);
    float* outputs[4] { out.getWritePointer (0), nullptr, out.getWritePointer (1), out.getWritePointer (2) };
    const juce::AudioIODeviceCallbackContext context {};
    front.io.audioDeviceIOCallbackWithContext (nullptr, 0, outputs, 4, 256, context);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ (out.getMagnitude (c, 0, 256), 0.0f) << c;
}

TEST (FrontEnd, DeviceBlocksAddUpToTheAudioTime)
{
    FrontEnd front;
    SilentAudioIODevice device (6, 8, SilentAudioIODevice::Mode::manual);
    ASSERT_EQ (device.open (channels (6), channels (8), 48000.0, 512), "");
    zindo::test::RecordingCallback engine;
    front.io.setCallback (&engine);
    device.start (&front.io);
    EXPECT_EQ (front.io.getCurrentDevice(), &device);
    EXPECT_EQ (engine.starts.load(), 1) << "the engine hears the device start";
    EXPECT_NEAR (front.io.getBlockDurationMs(), 10.6666667, 1.0e-6);

    device.renderBlocks (1);
    EXPECT_NEAR (front.io.getAudioTimeMs(), 512.0 * 1000.0 / 48000.0, 1.0e-9);
    device.renderBlocks (2);
    EXPECT_NEAR (front.io.getAudioTimeMs(), 32.0, 1.0e-9);
    EXPECT_EQ (engine.blocks.load(), 3);

    device.stop();
    EXPECT_EQ (engine.stops.load(), 1);
    EXPECT_EQ (front.io.getCurrentDevice(), nullptr);
    front.io.setCallback (nullptr);
}

TEST (FrontEnd, ReplacingTheCallbackWhileAudioRunsStartsTheNewOneFirstAndPassesNoBlockBetween)
{
    FrontEnd front;
    SilentAudioIODevice device (6, 8, SilentAudioIODevice::Mode::freeRun);
    ASSERT_EQ (device.open (channels (6), channels (8), 44100.0, 64), "");
    SwapWatch watch;
    WatchedCallback first (watch), second (watch);

    device.start (&front.io);
    front.io.setCallback (&first);

    for (int swap = 0; swap < 100; ++swap)
    {
        auto& next = swap % 2 == 0 ? second : first;
        const int before = next.blocks.load();
        watch.newStarted = false;
        front.io.setCallback (&next);
        // Let the device run a few blocks into the new callback, however long a busy machine
        // keeps its thread waiting (30 s at most).
        zindo::test::waitUntil ([&] { return next.blocks.load() >= before + 3; }, 30000, 1);
        EXPECT_GE (next.blocks.load(), before + 3) << "the new callback gets the following blocks";
    }

    EXPECT_EQ (watch.blocksDuringSwap.load(), 0);
    EXPECT_EQ (watch.outOfOrder.load(), 0);
    EXPECT_EQ (first.starts.load() + second.starts.load(), 100 + 1) << "every install and the device start";
    device.stop();
    front.io.setCallback (nullptr);
}

TEST (FrontEnd, TheFrontEndIsTheDeviceManagersCallbackOnTheDeviceItOpened)
{
    ConcreteAudioIO io (managerWith ([] (juce::OwnedArray<juce::AudioIODeviceType>& types)
                                     { types.add (new velqa::SilentAudioIODeviceType ({ 6, 8, SilentAudioIODevice::Mode::manual })); }),
                        [] (const juce::String& text) { ADD_FAILURE() << text; });
    EXPECT_EQ (io.getOpeningError(), "");
    EXPECT_EQ (io.getDeviceManager().getAudioCallback(), &io);
    ASSERT_NE (io.getCurrentDevice(), nullptr);
    EXPECT_EQ (io.getCurrentDevice()->getName(), SilentAudioIODevice::deviceName);

    zindo::test::RecordingCallback engine;
    io.setCallback (&engine);
    EXPECT_EQ (engine.starts.load(), 1) << "told of the running device when installed";

    // A change made while audio is paused runs at once, on the caller's thread.
    bool ran = false;
    io.callWithAudioPaused ([&ran] { ran = true; });
    EXPECT_TRUE (ran);
    io.setCallback (nullptr);
}

TEST (FrontEnd, RescanRequestsWithinTheDelayRescanOnce)
{
    zindo::test::FakeDeviceType* type = nullptr;
    ConcreteAudioIO io (managerWith ([&type] (juce::OwnedArray<juce::AudioIODeviceType>& types)
                                     {
                                         type = new zindo::test::FakeDeviceType ("Fake", { "Card" });
                                         types.add (type);
                                     }),
                        [] (const juce::String&) {});
    io.getDeviceManager().getAvailableDeviceTypes();
    ASSERT_NE (type, nullptr);
    const int before = type->scans;

    // The delay runs from the first request. A busy machine may keep this thread past it or
    // the timer late: "not yet" is looked at only while the time says so, and the scan is waited for.
    const auto firstRequest = juce::Time::getMillisecondCounterHiRes();
    io.requestDeviceRescan();
    zindo::test::runMessageLoopFor (500);
    io.requestDeviceRescan();
    io.requestDeviceRescan();
    zindo::test::runMessageLoopFor (1000);
    if (juce::Time::getMillisecondCounterHiRes() - firstRequest < ConcreteAudioIO::rescanDelayMs - 5)
        EXPECT_EQ (type->scans, before) << "not before the delay";
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return type->scans > before; }, 30000)) << "no rescan";
    EXPECT_EQ (type->scans, before + 1);
    // Long enough for a second scan from the later requests to come, had they armed it again.
    zindo::test::runMessageLoopFor (2200);
    EXPECT_EQ (type->scans, before + 1) << "once";

    EXPECT_TRUE (io.isDeviceAvailable ("Fake", "Card"));
    EXPECT_FALSE (io.isDeviceAvailable ("Fake", "card"));
    EXPECT_FALSE (io.isDeviceAvailable ("Other", "Card"));
}

namespace
{
/** A card whose driver thread calls back every few milliseconds until the test unplugs it:
    from then on no block comes, although the device still says it plays (as JUCE's ALSA
    device does when a USB card goes). */
class UnpluggableDevice : public zindo::test::FakeDevice, private juce::Thread
{
public:
    UnpluggableDevice (const juce::String& name, std::atomic<bool>& unpluggedFlag)
        : zindo::test::FakeDevice (name, "ALSA", { "In 1", "In 2" }, { "Out 1", "Out 2" }), juce::Thread ("card"),
          unplugged (unpluggedFlag)
    {
    }

    ~UnpluggableDevice() override
    {
        stopThread (-1);
    }

    void start (juce::AudioIODeviceCallback* cb) override
    {
        FakeDevice::start (cb);
        running.store (cb);
        startThread();
    }

    void stop() override
    {
        stopThread (-1);
        running.store (nullptr);
        FakeDevice::stop();
    }

    void run() override
    {
        juce::AudioBuffer<float> buffer (2, 64);
        while (! threadShouldExit())
        {
            if (auto* cb = running.load(); cb != nullptr && ! unplugged.load())
                cb->audioDeviceIOCallbackWithContext (buffer.getArrayOfReadPointers(), 2, buffer.getArrayOfWritePointers(), 2, 64, {});
            wait (3);
        }
    }

private:
    std::atomic<juce::AudioIODeviceCallback*> running { nullptr };
    std::atomic<bool>& unplugged;
};

struct UnpluggableCards : zindo::test::FakeDeviceType
{
    UnpluggableCards (std::atomic<bool>& flag) : zindo::test::FakeDeviceType ("ALSA", { "USB Card" }), unplugged (flag) {}

    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String&) override
    {
        return names.contains (output) ? new UnpluggableDevice (output, unplugged) : nullptr;
    }

    std::atomic<bool>& unplugged;
};
} // namespace

TEST (FrontEnd, ACardThatStopsDeliveringIsReportedReplacedBySilenceAndReopenedWhenPluggedInAgain)
{
#if defined(__has_feature)
 #if __has_feature(realtime_sanitizer)
    // The stand-in plays through JUCE's device manager, whose device callback takes a lock.
    GTEST_SKIP() << "JUCE's AudioDeviceManager locks in its device callback";
 #endif
#endif
    std::atomic<bool> unplugged { false };
    UnpluggableCards* cards = nullptr;
    juce::StringArray notices;
    ConcreteAudioIO io (managerWith ([&] (juce::OwnedArray<juce::AudioIODeviceType>& types)
                                     {
                                         cards = new UnpluggableCards (unplugged);
                                         types.add (cards);
                                         types.add (new velqa::SilentAudioIODeviceType());
                                     }),
                        [&] (const juce::String& text) { notices.add (text); });
    zindo::test::RecordingCallback engine;
    io.setCallback (&engine);
    ASSERT_NE (io.getCurrentDevice(), nullptr);
    ASSERT_EQ (io.getCurrentDevice()->getName(), "USB Card");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return engine.blocks.load() > 20; }));

    // The user's choice, as the audio settings page makes it.
    VelqaAudioDeviceManager::Setup choice;
    choice.deviceTypeName = "ALSA";
    choice.outputDeviceName = "USB Card";
    ASSERT_EQ (io.getDeviceManager().setSingleDeviceSetup (choice, true), "");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return engine.blocks.load() > 40; }));

    unplugged.store (true);
    cards->names.clear();
    // Noticed within a second: at the watch's next tick, or its tick after a stall at most.
    // The wait below is only a bound for a loaded machine, ten times that.
    static_assert (VelqaAudioDeviceManager::stallMs + VelqaAudioDeviceManager::watchIntervalMs <= 1000);
    const auto at = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! notices.isEmpty(); }, 10000));
    RecordProperty ("noticedAfterMs", (int) (juce::Time::getMillisecondCounter() - at));
    EXPECT_TRUE (notices[0].contains ("\"USB Card\" was lost")) << notices[0];
    ASSERT_NE (io.getCurrentDevice(), nullptr);
    EXPECT_EQ (io.getCurrentDevice()->getName(), SilentAudioIODevice::deviceName);
    const int onSilence = engine.blocks.load();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return engine.blocks.load() > onSilence; }, 30000))
        << "the engine runs on";

    // Quitting now keeps the user's card, not the stand-in.
    juce::PropertySet settings;
    io.getDeviceManager().storeDeviceState (settings);
    EXPECT_TRUE (settings.getValue (VelqaAudioDeviceManager::stateKey).contains ("USB Card"));
    EXPECT_FALSE (settings.getValue (VelqaAudioDeviceManager::stateKey).contains ("Silent"));

    // Listed again: opened again, without a word from the user.
    unplugged.store (false);
    cards->names.add ("USB Card");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return notices.size() >= 2; }, 30000));
    EXPECT_TRUE (notices[1].contains ("\"USB Card\" is back")) << notices[1];
    EXPECT_EQ (io.getCurrentDevice()->getName(), "USB Card");

    // Playing again, it is not taken for lost.
    zindo::test::runMessageLoopFor (1000);
    EXPECT_EQ (notices.size(), 2) << notices.joinIntoString ("|");
    io.setCallback (nullptr);
}

TEST (FrontEnd, AStartWithNothingButTheSilentDeviceTellsTheUserUnlessSilenceWasAskedFor)
{
    juce::StringArray told;
    {
        ConcreteAudioIO io (managerWith ([] (juce::OwnedArray<juce::AudioIODeviceType>& types)
                                         {
                                             types.add (new zindo::test::FakeDeviceType ("ALSA", {}));
                                             types.add (new velqa::SilentAudioIODeviceType ({ 6, 8, SilentAudioIODevice::Mode::manual }));
                                         }),
                            [&] (const juce::String& text) { told.add (text); });
        ASSERT_NE (io.getCurrentDevice(), nullptr);
        EXPECT_EQ (io.getCurrentDevice()->getName(), SilentAudioIODevice::deviceName);
    }
    ASSERT_EQ (told.size(), 1);
    EXPECT_TRUE (told[0].contains ("No sound card could be opened")) << told[0];

    // With the Silent type alone (ZINDO_SILENT_AUDIO=1), silence is what was asked for.
    told.clear();
    {
        ConcreteAudioIO io (managerWith ([] (juce::OwnedArray<juce::AudioIODeviceType>& types)
                                         { types.add (new velqa::SilentAudioIODeviceType ({ 6, 8, SilentAudioIODevice::Mode::manual })); }),
                            [&] (const juce::String& text) { told.add (text); });
    }
    EXPECT_TRUE (told.isEmpty()) << told.joinIntoString ("|");
}

namespace
{
struct ChangeCount : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

TEST (FrontEnd, ItsChangeBroadcasterTellsOfADeviceChange)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ConcreteAudioIO io (managerWith ([] (juce::OwnedArray<juce::AudioIODeviceType>& types)
                                     { types.add (new velqa::SilentAudioIODeviceType ({ 6, 8, SilentAudioIODevice::Mode::manual })); }),
                        [] (const juce::String& text) { ADD_FAILURE() << text; });
    ChangeCount count;
    io.getChangeBroadcaster().addChangeListener (&count);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    count.changes = 0;

    io.restartDevice();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return count.changes > 0; }, 30000));
    io.getChangeBroadcaster().removeChangeListener (&count);
}

} // namespace
