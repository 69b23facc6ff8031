#include "RecordingCallback.h"

#include "velqa/core/audio/SilentAudioIODevice.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using velqa::SilentAudioIODevice;

namespace
{

juce::BigInteger channels (int count)
{
    juce::BigInteger set;
    set.setRange (0, count, true);
    return set;
}

struct RampSource : SilentAudioIODevice::InputSource
{
    void fillInputs (float* const* data, int numChannels, int numSamples) override
    {
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                data[c][i] = static_cast<float> (c + 1) * 0.1f;
    }
};

struct Capture : SilentAudioIODevice::CaptureSink
{
    int blocks = 0, channelsSeen = 0;
    float first = 0.0f;

    void captureOutputs (const float* const* data, int numChannels, int) override
    {
        ++blocks;
        channelsSeen = numChannels;
        first = data[numChannels - 1][0];
    }
};

} // namespace

TEST (SilentDevice, ManualModeRendersBlocksOnTheCallersThread)
{
    SilentAudioIODevice device (6, 8, SilentAudioIODevice::Mode::manual);
    zindo::test::RecordingCallback engine;
    RampSource source;
    Capture capture;

    ASSERT_EQ (device.open (channels (4), channels (2), 48000.0, 256), "");
    EXPECT_EQ (device.getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (device.getInputChannelNames().size(), 6);
    device.setInputSource (&source);
    device.setCaptureSink (&capture);
    device.start (&engine);
    EXPECT_EQ (engine.starts, 1);

    device.renderBlocks (5);
    EXPECT_EQ (engine.blocks, 5);
    EXPECT_EQ (engine.lastInputs, 4);
    EXPECT_EQ (engine.lastOutputs, 2);
    EXPECT_EQ (engine.lastSamples, 256);
    EXPECT_FLOAT_EQ (engine.firstInput, 0.1f);
    EXPECT_EQ (capture.blocks, 5);
    EXPECT_EQ (capture.channelsSeen, 2);
    EXPECT_FLOAT_EQ (capture.first, 0.25f);

    device.setInputSource (nullptr);
    device.renderBlocks (1);
    EXPECT_EQ (engine.firstInput, 0.0f) << "inputs are silence without a source";

    device.stop();
    EXPECT_EQ (engine.stops, 1);
    device.renderBlocks (3);
    EXPECT_EQ (engine.blocks, 6);
}

TEST (SilentDevice, OpensOnlyItsChannelsRatesAndSizes)
{
    SilentAudioIODevice device (2, 2, SilentAudioIODevice::Mode::manual);
    ASSERT_EQ (device.open (channels (6), channels (8), 12345.0, 0), "");
    EXPECT_EQ (device.getActiveInputChannels(), channels (2));
    EXPECT_EQ (device.getActiveOutputChannels(), channels (2));
    EXPECT_EQ (device.getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (device.getCurrentBufferSizeSamples(), 512);
    EXPECT_EQ (device.getAvailableBufferSizes().getFirst(), 64);
    EXPECT_EQ (device.getAvailableBufferSizes().getLast(), 4096);
}

TEST (SilentDevice, PacedModeKeepsTheCardsPace)
{
    SilentAudioIODevice device (6, 8, SilentAudioIODevice::Mode::paced);
    zindo::test::RecordingCallback engine;
    ASSERT_EQ (device.open (channels (6), channels (8), 44100.0, 512), "");

    const auto begin = std::chrono::steady_clock::now();
    device.start (&engine);
    std::this_thread::sleep_until (begin + std::chrono::seconds (10));
    const int blocks = engine.blocks;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    device.stop();

    // 10 s × 44100 / 512 = 861.3 blocks, counted over the time that really passed: on a busy
    // machine this thread itself may wake late. A machine busy with other work can wake the
    // card's thread late now and then: such a block counts as an overrun, and the pace still holds.
    EXPECT_GE (blocks, 859);
    EXPECT_NEAR (blocks, elapsed.count() * 44100.0 / 512.0, 2.5);
#if ! defined(__SANITIZE_THREAD__)
    // Under ThreadSanitizer the card's thread itself runs many times slower: late blocks there
    // say nothing about the pace. Elsewhere a machine running twice as much as it has cores
    // makes some late now and then; overruns told of blocks that were on time would be far more.
    EXPECT_LE (device.getXRunCount(), blocks / 20);
#endif
}

TEST (SilentDevice, ABlockThatRunsLateCountsAsAnOverrun)
{
    struct SlowEngine : zindo::test::RecordingCallback
    {
        void audioDeviceIOCallbackWithContext (const float* const* in, int ni, float* const* out, int no, int n,
                                               const juce::AudioIODeviceCallbackContext& context) override
        {
            RecordingCallback::audioDeviceIOCallbackWithContext (in, ni, out, no, n, context);

            // Busy for 30 ms, as a heavy block is; a sleep would be a blocking call.
            if (blocks == 3)
                for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (30);
                     std::chrono::steady_clock::now() < until;)
                    continue;
        }
    } engine;

    SilentAudioIODevice device (0, 2, SilentAudioIODevice::Mode::paced);
    ASSERT_EQ (device.open ({}, channels (2), 96000.0, 256), "");
    device.start (&engine);
    // The overrun is counted as the heavy block ends, before the next block starts.
    // 30 s: a bound for a hang, not a speed.
    ASSERT_TRUE (zindo::test::waitUntil ([&] { return engine.blocks.load() > 3; }, 30000)) << "the device stopped rendering";
    device.stop();
    EXPECT_GE (device.getXRunCount(), 1);
}

TEST (SilentDevice, FreeRunGoesFasterThanTheClock)
{
    SilentAudioIODevice device (2, 2, SilentAudioIODevice::Mode::freeRun);
    zindo::test::RecordingCallback engine;
    ASSERT_EQ (device.open (channels (2), channels (2), 44100.0, 4096), "");
    device.start (&engine);
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    device.stop();
    EXPECT_GT (engine.blocks, 20);   // the clock would allow one
}

TEST (SilentDeviceType, ListsOneDeviceAndCreatesOnlyIt)
{
    velqa::SilentAudioIODeviceType type ({ 2, 6, SilentAudioIODevice::Mode::manual });
    EXPECT_EQ (type.getTypeName(), "Silent");
    EXPECT_EQ (type.getDeviceNames(), juce::StringArray ("Silent Device"));
    EXPECT_EQ (type.createDevice ("Other", ""), nullptr);
    std::unique_ptr<juce::AudioIODevice> device (type.createDevice ("Silent Device", "Silent Device"));
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getOutputChannelNames().size(), 6);
    EXPECT_EQ (type.getIndexOfDevice (device.get(), false), 0);
}
