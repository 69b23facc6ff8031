// The audio thread's real-time scheduling: the device manager's watch asks it for a device's
// thread, leaves a render's caller alone, and tells the trace what came of it, a refusal once.
// Containers and users without the right to real-time scheduling refuse it: the tests accept
// "asked and refused, told once" as well as "granted".

#include "support/MessageLoop.h"
#include "trace/Trace.h"
#include "trace/Traces.h"
#include "velqa/core/audio/AudioThreadPriority.h"
#include "velqa/core/audio/SilentAudioIODevice.h"
#include "velqa/core/audio/VelqaAudioDeviceManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sched.h>
#include <unistd.h>

using velqa::AudioThreadPriority;
using velqa::VelqaAudioDeviceManager;
using Outcome = velqa::AudioThreadPriority::Outcome;

namespace
{

/** The trace's lines about the audio thread, while it exists. */
struct AudioThreadLines : trace::Trace
{
    AudioThreadLines() { trace::addTrace (this); }
    ~AudioThreadLines() override { trace::removeTrace (this); }

    void write (const trace::TraceEntry& entry) override
    {
        if (entry.message.startsWith ("Audio thread"))
        {
            const juce::ScopedLock sl (lock);
            lines.add (entry.message);
        }
    }

    juce::StringArray get() const
    {
        const juce::ScopedLock sl (lock);
        return lines;
    }

    juce::CriticalSection lock;
    juce::StringArray lines;
};

/** As the program's installed callback: every block is counted with the manager. */
struct CountingCallback : juce::AudioIODeviceCallback
{
    explicit CountingCallback (VelqaAudioDeviceManager& m) : manager (m) {}

    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        for (int c = 0; c < numOutputs; ++c)
            juce::FloatVectorOperations::clear (outputs[c], numSamples);
        manager.noteDeviceBlock();
        blocks.fetch_add (1);
    }
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}

    VelqaAudioDeviceManager& manager;
    std::atomic<int> blocks { 0 };
};

int policyOf (int threadId)
{
    return ::sched_getscheduler (threadId) & ~SCHED_RESET_ON_FORK;
}

std::vector<velqa::AudioDeviceValidator*> noValidators;

VelqaAudioDeviceManager::Setup silentSetup()
{
    VelqaAudioDeviceManager::Setup setup;
    setup.deviceTypeName = velqa::SilentAudioIODeviceType::typeName;
    setup.outputDeviceName = velqa::SilentAudioIODevice::deviceName;
    return setup;
}

} // namespace

TEST (AudioThreadPriority, AThreadWithOrdinarySchedulingIsAskedOnceAndTheOutcomeIsTold)
{
    AudioThreadLines lines;
    AudioThreadPriority priority;
    EXPECT_FALSE (priority.update (true)) << "no thread has run";
    EXPECT_EQ (priority.getState().outcome, Outcome::none);

    // Two device threads in turn, each noting itself as a callback does on every block.
    std::vector<int> ids;
    for (int round = 0; round < 2; ++round)
    {
        std::atomic<int> id { 0 };
        std::atomic<bool> done { false };
        std::thread device ([&] {
            id = static_cast<int> (::gettid());
            while (! done.load())
            {
                priority.noteCallbackThread();
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
        while (id.load() == 0 || ! priority.update (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        EXPECT_FALSE (priority.update (true)) << "a thread is looked at once";

        const auto state = priority.getState();
        EXPECT_EQ (state.threadId, id.load());
        EXPECT_TRUE (state.asked);
        ASSERT_TRUE (state.outcome == Outcome::granted || state.outcome == Outcome::refused) << AudioThreadPriority::describe (state);
        if (state.outcome == Outcome::granted)
        {
            EXPECT_EQ (policyOf (id), SCHED_FIFO);
            EXPECT_EQ (state.priority, AudioThreadPriority::fifoPriority);
        }
        else
        {
            EXPECT_NE (state.error, 0);
            EXPECT_EQ (policyOf (id), SCHED_OTHER);
        }
        ids.push_back (id.load());
        done = true;
        device.join();
    }

    // Granted: a line for each thread. Refused: one line, which says why and what it means.
    const auto told = lines.get();
    if (priority.getState().outcome == Outcome::granted)
    {
        ASSERT_EQ (told.size(), 2) << told.joinIntoString ("\n");
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE (told[i].contains (juce::String (ids[static_cast<size_t> (i)])) && told[i].contains ("granted (SCHED_FIFO priority 10)"))
                << told[i];
    }
    else
    {
        ASSERT_EQ (told.size(), 1) << told.joinIntoString ("\n");
        EXPECT_TRUE (told[0].contains ("asked and refused")) << told[0];
    }
}

TEST (AudioThreadPriority, TheWatchSeesAPacedSilentDevicesThreadRealTimeOrRefusedAndLeavesAManualRendersCaller)
{
    struct Case
    {
        velqa::SilentAudioIODevice::Mode mode;
        bool realtimeWanted;
    };
    for (const auto& c : { Case { velqa::SilentAudioIODevice::Mode::paced, true }, Case { velqa::SilentAudioIODevice::Mode::manual, false } })
    {
        SCOPED_TRACE (c.realtimeWanted ? "paced" : "manual");
        AudioThreadLines lines;
        VelqaAudioDeviceManager manager ([&] (juce::OwnedArray<juce::AudioIODeviceType>& types) {
            types.add (new velqa::SilentAudioIODeviceType ({ 6, 8, c.mode }));
        }, &noValidators);
        CountingCallback callback (manager);
        manager.setAudioCallback (&callback);
        ASSERT_EQ (manager.setAudioDeviceSetup (silentSetup(), true), "");

        if (auto* silent = dynamic_cast<velqa::SilentAudioIODevice*> (manager.getCurrentAudioDevice()); silent != nullptr && ! c.realtimeWanted)
            silent->renderBlocks (4);
        // The manager's own watch looks, on its timer.
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return callback.blocks.load() > 2 && manager.getAudioThreadPriority().outcome != Outcome::none; }, 5000));
        const auto state = manager.getAudioThreadPriority();

        if (c.realtimeWanted)
        {
            EXPECT_NE (state.threadId, static_cast<int> (::gettid()));
            // The device's thread asks for itself when it starts; the watch asks again when that
            // was refused, and tells it once.
            ASSERT_TRUE (state.outcome == Outcome::alreadyRealtime || state.outcome == Outcome::refused) << AudioThreadPriority::describe (state);
            if (state.outcome == Outcome::alreadyRealtime)
                EXPECT_TRUE (state.policy == SCHED_FIFO && state.priority == AudioThreadPriority::fifoPriority) << AudioThreadPriority::describe (state);
            else
                EXPECT_TRUE (state.asked);
            ASSERT_EQ (lines.get().size(), 1);
            EXPECT_EQ (lines.get()[0], AudioThreadPriority::describe (state));
        }
        else
        {
            EXPECT_EQ (state.threadId, static_cast<int> (::gettid()));
            EXPECT_EQ (state.outcome, Outcome::notAsked);
            EXPECT_FALSE (state.asked);
            EXPECT_EQ (policyOf (0), SCHED_OTHER) << "the caller of a render keeps its scheduling";
        }

        manager.closeAudioDevice();
        manager.setAudioCallback (nullptr);
    }
}

TEST (AudioThreadPriority, TheWatchRestsOnAPacedSilentDeviceAndLooksAtTheThreadOfEveryNewStart)
{
    AudioThreadLines lines;
    VelqaAudioDeviceManager manager ([] (juce::OwnedArray<juce::AudioIODeviceType>& types) {
        types.add (new velqa::SilentAudioIODeviceType ({ 6, 8, velqa::SilentAudioIODevice::Mode::paced }));
    }, &noValidators);
    CountingCallback callback (manager);
    manager.setAudioCallback (&callback);
    ASSERT_EQ (manager.setAudioDeviceSetup (silentSetup(), true), "");

    // Once the device's thread was looked at, the watch has nothing left to do and looks only
    // now and then.
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return manager.getAudioThreadPriority().outcome != Outcome::none && ! manager.isWatching(); }, 5000));
    const auto first = manager.getAudioThreadPriority();
    ASSERT_EQ (lines.get().size(), 1);
    zindo::test::runMessageLoopUntil ([] { return false; }, 3 * VelqaAudioDeviceManager::watchIntervalMs);
    EXPECT_FALSE (manager.isWatching());

    // The device again, on a thread of its own: the watch's next look tells the new thread's
    // scheduling, and it rests again.
    manager.closeAudioDevice();
    const int blocksBefore = callback.blocks.load();
    ASSERT_EQ (manager.setAudioDeviceSetup (silentSetup(), true), "");
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return callback.blocks.load() > blocksBefore && manager.getAudioThreadPriority().threadId != first.threadId; }, 5000))
        << "the new device thread was never looked at";
    // A refusal is told once only.
    const auto second = manager.getAudioThreadPriority();
    ASSERT_EQ (lines.get().size(), second.outcome == Outcome::refused ? 1 : 2);
    EXPECT_EQ (lines.get()[lines.get().size() - 1], AudioThreadPriority::describe (second.outcome == Outcome::refused ? first : second));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return ! manager.isWatching(); }, 5000));

    // A device that is not the paced Silent one keeps the watch running.
    manager.closeAudioDevice();
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return manager.isWatching(); }, 5000));
    zindo::test::runMessageLoopUntil ([] { return false; }, 3 * VelqaAudioDeviceManager::watchIntervalMs);
    EXPECT_TRUE (manager.isWatching()) << "without a device the watch looks on";
    manager.setAudioCallback (nullptr);
}
