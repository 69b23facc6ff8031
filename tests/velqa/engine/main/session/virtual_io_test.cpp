#include "SessionTesting.h"

#include "velqa/engine/main/VirtualAudioIO.h"

#include <gtest/gtest.h>

#include <vector>

using sessiontest::DescribedDevice;
using sessiontest::PairWriter;
using velqa::VirtualAudioIO;

namespace
{
std::vector<int> callSizes (const PairWriter& engine)
{
    return { engine.sizes.begin(), engine.sizes.begin() + std::min (engine.calls.load(), 64) };
}
} // namespace

TEST (VirtualIO, DeviceBlocksRunInSubBlocksWhileTwoRemain)
{
    struct Case
    {
        double rate;
        int announced, delivered;
        std::vector<int> calls;
    };
    // The last two: rates outside the four get the nearest rule, never a sub-block of 0; a
    // block longer than announced goes in pieces of the prepared capacity.
    const Case cases[] { { 44100.0, 512, 512, { 256, 256 } },     { 44100.0, 700, 700, { 256, 444 } },
                         { 44100.0, 300, 300, { 300 } },          { 96000.0, 1024, 1024, { 512, 512 } },
                         { 22050.0, 512, 512, { 256, 256 } },     { 192000.0, 2048, 2048, { 512, 512, 512, 512 } },
                         { 8000.0, 64, 64, { 64 } },              { 44100.0, 256, 1024, { 256, 256, 256, 256 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String (c.delivered) + " samples");
        VirtualAudioIO io (6, 12);
        PairWriter engine;
        DescribedDevice device (c.rate, c.announced, 4);
        io.setProcessor (&engine);
        io.audioDeviceAboutToStart (&device);
        EXPECT_LE (engine.preparedBlock, 2 * io.getSubBlockSize());

        juce::AudioBuffer<float> out;
        sessiontest::runDeviceBlock (io, c.delivered, 8, out);
        EXPECT_EQ (callSizes (engine), c.calls);
        io.audioDeviceStopped();
    }
}

TEST (VirtualIO, OutputOrderPlacesVirtualPairsOnTheCardsPairs)
{
    struct Case
    {
        int order, cardPairs;
        std::vector<float> pairValues; // what each card pair plays: the virtual pair's number / 10
    };
    const Case cases[] { { 1, 4, { 0.1f, 0.2f, 0.4f, 0.3f } }, // row 1 = 1 2 4 3
                         { 1, 2, { 0.1f, 0.2f } },             // only virtual pairs 1 and 2 heard
                         { 0, 3, { 0.1f, 0.2f, 0.3f } },
                         { 22, 4, { 0.4f, 0.3f, 0.2f, 0.1f } },
                         { 23, 4, { 0.4f, 0.3f, 0.1f, 0.2f } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("row " + juce::String (c.order) + ", " + juce::String (c.cardPairs) + " pairs");
        VirtualAudioIO io (6, 12);
        io.setLimiterEnabled (false);
        PairWriter engine;
        DescribedDevice device (44100.0, 256, c.cardPairs);
        io.setProcessor (&engine);
        io.audioDeviceAboutToStart (&device);
        io.setOutputOrder (c.order);

        juce::AudioBuffer<float> out;
        sessiontest::runDeviceBlock (io, 256, 2 * c.cardPairs + 2, out);
        for (int k = 0; k < c.cardPairs; ++k)
        {
            EXPECT_FLOAT_EQ (out.getSample (2 * k, 100), c.pairValues[static_cast<std::size_t> (k)]) << "card pair " << k + 1;
            EXPECT_FLOAT_EQ (out.getSample (2 * k + 1, 100), c.pairValues[static_cast<std::size_t> (k)]);
        }
        EXPECT_EQ (out.getMagnitude (2 * c.cardPairs, 0, 256), 0.0f) << "a channel past the card's pairs";
        io.audioDeviceStopped();
    }
}

TEST (VirtualIO, TheLimiterSettingDecidesWhetherPairsAreLimited)
{
    zindo::test::EngineStore settings;
    VirtualAudioIO io (6, 12, &settings.store);
    PairWriter loud (0.6f); // pairs at 0.6, 1.2, 1.8 and 2.4
    DescribedDevice device (44100.0, 512, 4);
    io.setProcessor (&loud);
    io.audioDeviceAboutToStart (&device);

    juce::AudioBuffer<float> out;
    for (int block = 0; block < 20; ++block)
        sessiontest::runDeviceBlock (io, 512, 8, out);
    EXPECT_LT (out.getMagnitude (6, 256, 256), 1.01f) << "limited by default";

    settings.set (VirtualAudioIO::limiterEnabledSetting, false);
    for (int p = 0; p < 4; ++p)
        EXPECT_FALSE (io.isLimiterEnabled (p));
    sessiontest::runDeviceBlock (io, 512, 8, out);
    EXPECT_FLOAT_EQ (out.getSample (6, 300), 2.4f) << "no limiter runs";
    EXPECT_FLOAT_EQ (out.getSample (0, 300), 0.6f);

    // A store that already holds false is read at construction.
    VirtualAudioIO later (6, 12, &settings.store);
    EXPECT_FALSE (later.isLimiterEnabled (0));
    io.audioDeviceStopped();
}

TEST (VirtualIO, ANewProcessorGetsTheNextDeviceBlockAndNoneMeansSilence)
{
    VirtualAudioIO io (6, 12);
    DescribedDevice device (48000.0, 512, 4);
    io.audioDeviceAboutToStart (&device);

    juce::AudioBuffer<float> out;
    sessiontest::runDeviceBlock (io, 512, 10, out);
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ (out.getMagnitude (c, 0, 512), 0.0f) << "no processor: silence on " << c;

    PairWriter first, second;
    io.setProcessor (&first);
    EXPECT_EQ (first.preparedBlock, 512) << "prepared at once while a device runs";
    sessiontest::runDeviceBlock (io, 512, 8, out);
    EXPECT_EQ (first.calls.load(), 2);

    io.setProcessor (&second);
    sessiontest::runDeviceBlock (io, 512, 8, out);
    EXPECT_EQ (second.calls.load(), 2) << "within one device block";
    EXPECT_EQ (first.calls.load(), 2);
    EXPECT_EQ (first.releases, 0) << "the one replaced is neither released nor deleted here";

    io.audioDeviceStopped();
    EXPECT_EQ (second.releases, 1);
}

TEST (VirtualIO, InputsFillTheVirtualInputsInOrder)
{
    struct InputEcho : PairWriter
    {
        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) ZINDO_REALTIME override
        {
            // Virtual inputs 0 to 5 onto outputs 0 to 5 as they are.
            for (int c = 6; c < buffer.getNumChannels(); ++c)
                buffer.clear (c, 0, buffer.getNumSamples());
        }
    };
    VirtualAudioIO io (6, 12);
    io.setLimiterEnabled (false);
    InputEcho engine;
    DescribedDevice device (44100.0, 256, 4);
    io.setProcessor (&engine);
    io.audioDeviceAboutToStart (&device);

    // A card with four inputs, the second one absent: inputs 1, 3 and 4 become virtual 0 to 2.
    juce::AudioBuffer<float> inputs (4, 256);
    for (int c = 0; c < 4; ++c)
        juce::FloatVectorOperations::fill (inputs.getWritePointer (c), 0.1f * static_cast<float> (c + 1), 256);
    const float* pointers[4] { inputs.getReadPointer (0), nullptr, inputs.getReadPointer (2), inputs.getReadPointer (3) };
    juce::AudioBuffer<float> out (8, 256);
    const juce::AudioIODeviceCallbackContext context {};
    io.audioDeviceIOCallbackWithContext (pointers, 4, out.getArrayOfWritePointers(), 8, 256, context);

    EXPECT_FLOAT_EQ (out.getSample (0, 10), 0.1f);
    EXPECT_FLOAT_EQ (out.getSample (1, 10), 0.3f);
    EXPECT_FLOAT_EQ (out.getSample (2, 10), 0.4f);
    EXPECT_EQ (out.getMagnitude (3, 0, 256), 0.0f) << "missing virtual inputs are silent";
    io.audioDeviceStopped();
}

TEST (VirtualIO, TheStoredOutputOrderHoldsFromTheStartAndFollowsItsSettingOnly)
{
    zindo::test::EngineStore settings;
    settings.set (VirtualAudioIO::outputChannelOrderSetting, 6); // 2 1 3 4
    settings.set (VirtualAudioIO::limiterEnabledSetting, false);
    DescribedDevice device (44100.0, 256, 2);
    PairWriter engine;
    juce::AudioBuffer<float> out;
    {
        VirtualAudioIO io (6, 12, &settings.store);
        io.setProcessor (&engine);
        io.audioDeviceAboutToStart (&device);
        sessiontest::runDeviceBlock (io, 256, 4, out);
        EXPECT_FLOAT_EQ (out.getSample (0, 0), 0.2f) << "card pair 1 plays virtual pair 2";
        EXPECT_FLOAT_EQ (out.getSample (2, 0), 0.1f);

        settings.set (VirtualAudioIO::outputChannelOrderSetting, 0);
        settings.set (0xff020000u, 3); // another setting leaves the order alone
        sessiontest::runDeviceBlock (io, 256, 4, out);
        EXPECT_EQ (io.getOutputOrder(), 0);
        EXPECT_FLOAT_EQ (out.getSample (0, 0), 0.1f);
        EXPECT_FLOAT_EQ (out.getSample (2, 0), 0.2f);
        io.audioDeviceStopped();
    }
    settings.set (VirtualAudioIO::outputChannelOrderSetting, 2); // heard by no one now
}
