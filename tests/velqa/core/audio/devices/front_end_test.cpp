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
        // Let the device run a few blocks into the new callback.
        for (int wait = 0; wait < 2000 && next.blocks.load() < before + 3; ++wait)
            std::this_thread::sleep_for (std::chrono::microseconds (100));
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

    io.requestDeviceRescan();
    zindo::test::runMessageLoopFor (500);
    io.requestDeviceRescan();
    io.requestDeviceRescan();
    zindo::test::runMessageLoopFor (1000);
    EXPECT_EQ (type->scans, before) << "not before the delay";
    zindo::test::runMessageLoopFor (900);
    EXPECT_EQ (type->scans, before + 1);
    zindo::test::runMessageLoopFor (2200);
    EXPECT_EQ (type->scans, before + 1) << "once";

    EXPECT_TRUE (io.isDeviceAvailable ("Fake", "Card"));
    EXPECT_FALSE (io.isDeviceAvailable ("Fake", "card"));
    EXPECT_FALSE (io.isDeviceAvailable ("Other", "Card"));
}
