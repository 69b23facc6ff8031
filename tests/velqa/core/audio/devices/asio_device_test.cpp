#include "FakeAsioDriver.h"
#include "RecordingCallback.h"
#include "support/MessageLoop.h"

#include "velqa/core/audio/AsioAudioIODevice.h"

#include <gtest/gtest.h>

#include <thread>

using zindo::test::FakeAsioDriver;
using zindo::test::RecordingCallback;

namespace
{

juce::BigInteger channels (int count)
{
    juce::BigInteger set;
    set.setRange (0, count, true);
    return set;
}

juce::Array<int> sizesOf (int minimum, int maximum, int granularity, int preferred)
{
    FakeAsioDriver driver;
    driver.minimumSize = minimum;
    driver.maximumSize = maximum;
    driver.granularity = granularity;
    driver.preferredSize = preferred;
    pace::AsioAudioIODevice device (driver, "Fake ASIO");
    EXPECT_EQ (device.getLastError(), "");
    return device.getAvailableBufferSizes();
}

} // namespace

TEST (AsioDevice, BufferSizesFollowTheDriversGranularity)
{
    EXPECT_EQ (sizesOf (64, 2048, -1, 512), (juce::Array<int> { 64, 128, 256, 512, 1024, 2048 }));
    EXPECT_EQ (sizesOf (64, 2048, -1, 300), (juce::Array<int> { 64, 128, 256, 300, 512, 1024, 2048 }));
    EXPECT_EQ (sizesOf (100, 1000, 100, 100), (juce::Array<int> { 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000 }));
    // Steps from the minimum rounded down to the step: never 512, never above the last step.
    EXPECT_EQ (sizesOf (96, 512, 64, 480), (juce::Array<int> { 64, 128, 192, 256, 320, 384, 448, 480 }));
    EXPECT_EQ (sizesOf (96, 512, 64, 128), (juce::Array<int> { 64, 128, 192, 256, 320, 384, 448 }));
}

TEST (AsioDevice, OffersOnlyTheRatesTheDriverAccepts)
{
    FakeAsioDriver driver;
    driver.acceptedRates = { 96000.0, 44100.0, 12345.0 };
    pace::AsioAudioIODevice device (driver, "Fake ASIO");
    EXPECT_EQ (device.getAvailableSampleRates(), (juce::Array<double> { 44100.0, 96000.0 }));

    FakeAsioDriver deaf;
    deaf.acceptedRates.clear();
    pace::AsioAudioIODevice refused (deaf, "Fake ASIO");
    EXPECT_EQ (refused.getLastError(), "Can't load ASIO driver.");
    EXPECT_EQ (refused.open ({}, channels (2), 44100.0, 512), "Can't setup ASIO driver.");
    EXPECT_FALSE (refused.isOpen());
}

TEST (AsioDevice, LoadFailuresSayWhyWhenTheDriverToldInPlainText)
{
    FakeAsioDriver missing;
    missing.loadSucceeds = false;
    pace::AsioAudioIODevice notLoaded (missing, "Fake ASIO");
    EXPECT_EQ (notLoaded.getLastError(), "Can't load ASIO driver.");
    EXPECT_EQ (notLoaded.open ({}, channels (2), 48000.0, 512), "Can't load ASIO driver.");

    FakeAsioDriver plain;
    plain.initSucceeds = false;
    plain.initMessage = "No hardware";
    EXPECT_EQ (pace::AsioAudioIODevice (plain, "Fake ASIO").getLastError(), "Can't load ASIO driver.\n\nNo hardware");

    FakeAsioDriver garbled;
    garbled.initSucceeds = false;
    garbled.initMessage = juce::String::fromUTF8 ("Ger\xc3\xa4t fehlt");
    EXPECT_EQ (pace::AsioAudioIODevice (garbled, "Fake ASIO").getLastError(), "Can't load ASIO driver.");
}

TEST (AsioDevice, OpensWithTheDriversRateAndThePreferredSizeWhenTheRequestDoesNotFit)
{
    FakeAsioDriver driver;
    driver.rate = 48000.0;
    pace::AsioAudioIODevice device (driver, "Fake ASIO");

    EXPECT_EQ (device.open (channels (2), channels (2), 22050.0, 333), "");
    EXPECT_TRUE (device.isOpen());
    EXPECT_EQ (device.getCurrentSampleRate(), 48000.0);
    EXPECT_EQ (device.getCurrentBufferSizeSamples(), 512);
    EXPECT_EQ (driver.createdBufferSize, 512);
    EXPECT_EQ (device.getCurrentBitDepth(), 32);

    EXPECT_EQ (device.open (channels (2), channels (2), 44100.0, 256), "");
    EXPECT_EQ (device.getCurrentSampleRate(), 44100.0);
    EXPECT_EQ (device.getCurrentBufferSizeSamples(), 256);
    EXPECT_EQ (device.getOutputChannelNames(), (juce::StringArray { "Out 1", "Out 2" }));
    EXPECT_EQ (device.getInputLatencyInSamples(), 32);
}

TEST (AsioDevice, OnlyTheFirst64ChannelsOfEachDirectionExist)
{
    FakeAsioDriver driver;
    driver.inputs = 80;
    driver.outputs = 70;
    pace::AsioAudioIODevice device (driver, "Fake ASIO");

    EXPECT_EQ (device.open (channels (80), channels (2), 48000.0, 512), "");
    EXPECT_EQ (device.getInputChannelNames().size(), 64);
    EXPECT_EQ (device.getOutputChannelNames().size(), 64);
    EXPECT_EQ (device.getActiveInputChannels().countNumberOfSetBits(), 64);
    EXPECT_EQ (device.getActiveInputChannels().getHighestBit(), 63);
    EXPECT_EQ (driver.createdBufferCount, 66);
}

TEST (AsioDevice, AChannelInfoErrorLeavesTheDeviceClosedWithItsText)
{
    FakeAsioDriver driver;
    driver.channelInfoError = pace::asioHardwareMalfunction;
    pace::AsioAudioIODevice device (driver, "Fake ASIO");

    EXPECT_EQ (device.open (channels (2), channels (2), 48000.0, 512), "ASIO hardware malfunction.");
    EXPECT_FALSE (device.isOpen());
}

TEST (AsioDevice, ConvertsInputsAndOutputsAroundTheEngine)
{
    FakeAsioDriver driver;
    driver.runThread = false;
    pace::AsioAudioIODevice device (driver, "Fake ASIO");
    RecordingCallback engine;

    ASSERT_EQ (device.open (channels (2), channels (2), 48000.0, 64), "");
    device.start (&engine);
    EXPECT_TRUE (device.isPlaying());
    EXPECT_EQ (engine.starts, 1);

    driver.switchBuffers (1, 0.5f);
    EXPECT_EQ (engine.blocks, 1);
    EXPECT_NEAR (engine.firstInput, 0.5f, 1.0e-6f);
    EXPECT_EQ (engine.lastInputs, 2);
    EXPECT_EQ (engine.lastOutputs, 2);
    EXPECT_EQ (engine.lastSamples, 64);
    EXPECT_NEAR (driver.lastOutput (1)[10], 0.25f, 1.0e-6f);
}

TEST (AsioDevice, AResyncRequestGivesOneSilentBlockWithoutTheEngine)
{
    FakeAsioDriver driver;
    driver.runThread = false;
    pace::AsioAudioIODevice device (driver, "Fake ASIO");
    RecordingCallback engine;
    ASSERT_EQ (device.open (channels (2), channels (2), 48000.0, 64), "");
    device.start (&engine);

    EXPECT_EQ (driver.sendMessage (pace::asioResyncRequest), 0);
    driver.switchBuffers (1);
    EXPECT_EQ (engine.blocks, 0);
    EXPECT_EQ (driver.lastOutput (0)[0], 0.0f);

    driver.switchBuffers (1);
    EXPECT_EQ (engine.blocks, 1);
}

TEST (AsioDevice, AnswersTheDriversQuestions)
{
    FakeAsioDriver driver;
    pace::AsioAudioIODevice device (driver, "Fake ASIO");

    EXPECT_EQ (device.asioMessage (pace::asioSelectorSupported, 2), 1);
    EXPECT_EQ (device.asioMessage (pace::asioSelectorSupported, 8), 1);
    EXPECT_EQ (device.asioMessage (pace::asioSelectorSupported, 9), 0);
    EXPECT_EQ (device.asioMessage (pace::asioEngineVersion, 0), 2);
    EXPECT_EQ (device.asioMessage (pace::asioSupportsTimeInfo, 0), 1);
    EXPECT_EQ (device.asioMessage (99, 0), 0);
}

TEST (AsioDevice, AResetRequestSilencesAndThenRestartsTheDeviceOnTheMessageThread)
{
    FakeAsioDriver driver;
    pace::AsioAudioIODevice device (driver, "Fake ASIO");
    RecordingCallback engine;
    ASSERT_EQ (device.open (channels (2), channels (2), 48000.0, 64), "");
    device.start (&engine);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return engine.blocks > 3; }));

    driver.sendMessage (pace::asioResetRequest);
    const int blocksAtRequest = engine.blocks;
    juce::Thread::sleep (20);   // the driver keeps calling; every block is silent meanwhile
    EXPECT_LE (engine.blocks - blocksAtRequest, 1);
    EXPECT_EQ (driver.lastOutput (0)[0], 0.0f);

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return device.getRestartState() == 1 && engine.blocks > blocksAtRequest + 3; }, 30000));
    EXPECT_EQ (driver.starts, 2);
    EXPECT_EQ (engine.starts, 2);
    EXPECT_EQ (device.getCurrentBufferSizeSamples(), 512);   // reopened at the preferred size
    device.close();
}

TEST (AsioDevice, AStopIsAcknowledgedAfterOneSilentBlockOrGoesAheadAfterASecond)
{
    FakeAsioDriver driver;
    driver.runThread = false;
    pace::AsioAudioIODevice device (driver, "Fake ASIO");
    RecordingCallback engine;
    ASSERT_EQ (device.open (channels (2), channels (2), 48000.0, 64), "");
    device.start (&engine);

    const auto begin = juce::Time::getMillisecondCounterHiRes();
    std::thread stopper ([&] { device.stop(); });

    while ((device.getAudioRequests() & pace::AsioAudioIODevice::stopRequested) == 0)
        std::this_thread::yield();

    driver.switchBuffers (1);
    stopper.join();
    // Ended by the silent block, not by waiting out the timeout kept for a driver that stopped
    // calling back (the only bound a loaded machine cannot miss by chance).
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - begin, (double) pace::AsioAudioIODevice::stopTimeoutMs);
    EXPECT_EQ (engine.blocks, 0);
    EXPECT_EQ (engine.stops, 1);
    EXPECT_FALSE (device.isPlaying());

    device.start (&engine);
    const auto silentBegin = juce::Time::getMillisecondCounterHiRes();
    device.stop();   // no buffer switch comes
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - silentBegin, 990.0);
    EXPECT_EQ (device.getCallbackState(), 1);
}

TEST (AsioDevice, ARateChangeFromTheDriverRestartsTheCallbackAtTheNewRate)
{
    FakeAsioDriver driver;
    pace::AsioAudioIODevice device (driver, "Fake ASIO");
    RecordingCallback engine;
    ASSERT_EQ (device.open (channels (2), channels (2), 48000.0, 64), "");
    device.start (&engine);
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return engine.blocks > 3; }));

    driver.announceRate (44100.0);
    EXPECT_NE (device.getCallbackState(), 16);   // the engine is no longer called
    EXPECT_EQ (device.getCurrentSampleRate(), 44100.0);

    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return device.getCallbackState() == 16 && engine.starts == 2; }, 3000));
    EXPECT_EQ (engine.stops, 1);
    device.close();
}

TEST (AsioDeviceType, ListsTheInstalledDriversAndCreatesOnlyThose)
{
    FakeAsioDriver driver;
    driver.names = { "One", "Two" };
    pace::AsioAudioIODeviceType type (driver);
    EXPECT_EQ (type.getTypeName(), "ASIO");
    EXPECT_TRUE (type.getDeviceNames().isEmpty());
    type.scanForDevices();
    EXPECT_EQ (type.getDeviceNames(), (juce::StringArray { "One", "Two" }));
    EXPECT_EQ (type.createDevice ("Three", ""), nullptr);

    std::unique_ptr<juce::AudioIODevice> device (type.createDevice ("Two", ""));
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (type.getIndexOfDevice (device.get(), false), 1);
    EXPECT_EQ (device->getTypeName(), "ASIO");
}

TEST (AsioDevice, EverySampleTypeConvertsHalfScaleBothWays)
{
    struct Case { int type; std::vector<unsigned char> half; int bits; };
    const Case cases[] = {
        { pace::asioInt16LSB, { 0x00, 0x40 }, 16 },
        { pace::asioInt16MSB, { 0x40, 0x00 }, 16 },
        { pace::asioInt24LSB, { 0x00, 0x00, 0x40 }, 24 },
        { pace::asioInt24MSB, { 0x40, 0x00, 0x00 }, 24 },
        { pace::asioInt32LSB, { 0x00, 0x00, 0x00, 0x40 }, 32 },
        { pace::asioInt32MSB, { 0x40, 0x00, 0x00, 0x00 }, 32 },
        { pace::asioFloat32LSB, { 0x00, 0x00, 0x00, 0x3f }, 32 },
        { pace::asioFloat32MSB, { 0x3f, 0x00, 0x00, 0x00 }, 32 },
        { pace::asioFloat64LSB, { 0, 0, 0, 0, 0, 0, 0xe0, 0x3f }, 64 },
        { pace::asioInt32LSB16, { 0x00, 0x40, 0x00, 0x00 }, 24 },
        { pace::asioInt32LSB24, { 0x00, 0x00, 0x40, 0x00 }, 24 },
        { pace::asioInt32MSB20, { 0x00, 0x04, 0x00, 0x00 }, 24 },
    };

    for (const auto& c : cases)
    {
        float value = 0.0f;
        ASSERT_TRUE (pace::asioToFloat (c.type, c.half.data(), &value, 1)) << c.type;
        EXPECT_FLOAT_EQ (value, 0.5f) << "type " << c.type;
        EXPECT_EQ (pace::asioBitDepth (c.type), c.bits) << c.type;

        std::vector<unsigned char> bytes (c.half.size(), 0xaa);
        const float half = 0.5f;
        ASSERT_TRUE (pace::asioFromFloat (c.type, &half, bytes.data(), 1));
        EXPECT_EQ (bytes, c.half) << "type " << c.type;
    }

    // Beyond full scale an integer output clips instead of wrapping round.
    const float loud[] = { 1.5f, -1.5f };
    std::int16_t clipped[2] = {};
    pace::asioFromFloat (pace::asioInt16LSB, loud, clipped, 2);
    EXPECT_EQ (clipped[0], 32767);
    EXPECT_EQ (clipped[1], -32768);

    unsigned char untouched[4] = { 1, 2, 3, 4 };
    float ignored = 7.0f;
    EXPECT_FALSE (pace::asioToFloat (5, untouched, &ignored, 1));
    EXPECT_EQ (ignored, 7.0f);
    EXPECT_EQ (pace::asioBitDepth (5), -1);
}
