#include "SessionTesting.h"

#include "maquillage/LayoutManager.h"
#include "velqa/engine/main/SessionRouting.h"

#include <gtest/gtest.h>

using velqa::InputRoutingAudioProcessor;
using velqa::SessionRoutingAudioProcessor;

namespace
{
/** Twelve channels, channel c holding (c + 1) / 100. */
juce::AudioBuffer<float> numberedChannels (int samples = 256)
{
    juce::AudioBuffer<float> block (12, samples);
    for (int c = 0; c < 12; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), static_cast<float> (c + 1) / 100.0f, samples);
    return block;
}

juce::StringArray scriptsSince (int count)
{
    const auto& all = maquillage::LayoutManager::getInstance()->getExecutedScripts();
    juce::StringArray newer;
    for (int i = count; i < all.size(); ++i)
        newer.add (all[i]);
    return newer;
}

int scriptCount() { return maquillage::LayoutManager::getInstance()->getExecutedScripts().size(); }

juce::StringArray externBlockScripts (const char* visible)
{
    juce::StringArray scripts;
    for (const char* block : { "externVolumeBlockC", "externVolumeBlockD", "smallExternVolumeBlockC", "smallExternVolumeBlockD" })
        scripts.add ("setComponentsVisibility('" + juce::String (block) + "', " + visible + ", 1);");
    return scripts;
}
} // namespace

TEST (SessionRouting, PresetNamesAndAvailability)
{
    const char* names[] { "Simple Stereo", "Dual Stereo", "Split Mono", "External Mixer Cue", "External Mixer" };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (velqa::getRoutingPresetName (i), names[i]);
        EXPECT_TRUE (velqa::isRoutingPresetAvailable (i));
        EXPECT_EQ (velqa::firstAvailableRoutingPreset (i), i);
    }
    for (int outside : { -1, 5 })
    {
        EXPECT_EQ (velqa::getDefaultRoutingPresetName (outside), "");
        EXPECT_FALSE (velqa::isRoutingPresetAvailable (outside));
    }
    EXPECT_EQ (velqa::getRoutingPresetCount(), 5);
}

TEST (SessionRouting, RoutingModeIsClampedAndWrittenBack)
{
    {
        zindo::test::EngineStore settings;
        settings.set (SessionRoutingAudioProcessor::routingModeSetting, 2);
        SessionRoutingAudioProcessor routing (&settings.store);
        EXPECT_EQ (routing.getRoutingPreset(), 2) << "the stored mode holds from construction";
    }

    const std::pair<int, int> cases[] { { 9, 4 }, { -2, 0 }, { 2, 2 } };
    for (auto [stored, preset] : cases)
    {
        zindo::test::EngineStore settings;
        SessionRoutingAudioProcessor routing (&settings.store);
        settings.set (SessionRoutingAudioProcessor::routingModeSetting, stored);
        EXPECT_EQ (routing.getRoutingPreset(), preset) << stored;
        EXPECT_EQ (settings.getInt (SessionRoutingAudioProcessor::routingModeSetting), preset) << stored;
    }
}

TEST (SessionRouting, PresetsMapTheMixerOutputsOntoTheVirtualPairs)
{
    struct Case
    {
        int preset;
        std::array<float, 8> outputs; // expected virtual outputs 0 to 7, in hundredths
    };
    // Split Mono: left = (master L + R) / 2, right = (headphones L + R) / 2, on one stereo output.
    const Case cases[] { { 0, { 4, 6, 0, 0, 0, 0, 0, 0 } },
                         { 1, { 3, 4, 1, 2, 0, 0, 0, 0 } },
                         { 2, { 3.5f, 1.5f, 0, 0, 0, 0, 0, 0 } },
                         { 3, { 5 + 9, 6 + 10, 7 + 11, 8 + 12, 1, 2, 0, 0 } },
                         { 4, { 5, 6, 7, 8, 9 + 11, 10 + 12, 0, 0 } },
                         { 6, { 0, 0, 0, 0, 0, 0, 0, 0 } },     // cleared
                         { 7, { 1, 2, 3, 4, 5, 6, 7, 8 } } };   // the identity

    for (const auto& c : cases)
    {
        SessionRoutingAudioProcessor routing;
        routing.setParameter (routing.getPresetParameterIndex(), velqa::VelqaAudioProcessor::choiceToValue (c.preset, 8));
        routing.prepareToPlay (44100.0, 256);
        juce::AudioBuffer<float> block;
        juce::MidiBuffer midi;
        for (int warmUp = 0; warmUp < 2; ++warmUp) // the split volume settles in its first block
        {
            block = numberedChannels();
            routing.processBlock (block, midi);
        }
        for (int ch = 0; ch < 8; ++ch)
            EXPECT_NEAR (block.getSample (ch, 100), c.outputs[static_cast<std::size_t> (ch)] / 100.0f, 1.0e-6f)
                << "preset " << c.preset << ", output " << ch;
        EXPECT_EQ (block.getMagnitude (8, 0, 256), 0.0f);
    }
}

TEST (SessionRouting, TheFourthPairMovesCAndDAndTheExternVolumeBlocksFollow)
{
    // Three card pairs: with order row 0 the fourth virtual pair reaches no card pair; with row
    // 1 (1 2 4 3) it reaches the third.
    sessiontest::DescribedDevice device (44100.0, 256, 3);
    zindo::test::EngineStore settings;
    SessionRoutingAudioProcessor routing (&settings.store, [&device] { return &device; });
    routing.prepareToPlay (44100.0, 256);
    juce::MidiBuffer midi;

    auto expectRouting = [&] (bool fourthPair)
    {
        auto block = numberedChannels();
        routing.processBlock (block, midi);
        if (! fourthPair)
        {
            EXPECT_NEAR (block.getSample (4, 0), (9 + 11) / 100.0f, 1.0e-6f) << "inputs 8 and 10 share output 4";
            EXPECT_NEAR (block.getSample (5, 0), (10 + 12) / 100.0f, 1.0e-6f);
            EXPECT_EQ (block.getMagnitude (6, 0, 256), 0.0f);
        }
        else
        {
            EXPECT_NEAR (block.getSample (4, 0), 9 / 100.0f, 1.0e-6f);
            EXPECT_NEAR (block.getSample (6, 0), 11 / 100.0f, 1.0e-6f) << "input 10 reaches output 6";
            EXPECT_NEAR (block.getSample (7, 0), 12 / 100.0f, 1.0e-6f);
        }
    };

    int before = scriptCount();
    settings.set (SessionRoutingAudioProcessor::routingModeSetting, 4);
    EXPECT_FALSE (routing.isFourthOutputPairConnected());
    EXPECT_EQ (scriptsSince (before), externBlockScripts ("true"));
    expectRouting (false);

    before = scriptCount();
    settings.set (SessionRoutingAudioProcessor::outputChannelOrderSetting, 1);
    EXPECT_TRUE (routing.isFourthOutputPairConnected());
    EXPECT_EQ (scriptsSince (before), externBlockScripts ("false"));
    expectRouting (true);

    before = scriptCount();
    settings.set (SessionRoutingAudioProcessor::outputChannelOrderSetting, 0);
    EXPECT_EQ (scriptsSince (before), externBlockScripts ("true"));
    expectRouting (false);

    // Another preset: the order still moves preset 4's map, but neither the skin nor the routing.
    settings.set (SessionRoutingAudioProcessor::routingModeSetting, 1);
    before = scriptCount();
    settings.set (SessionRoutingAudioProcessor::outputChannelOrderSetting, 1);
    EXPECT_EQ (scriptsSince (before).size(), 0);
    EXPECT_EQ (velqa::getRoutingPresetMap (4).at (10), 6);
    settings.set (SessionRoutingAudioProcessor::outputChannelOrderSetting, 0);
    EXPECT_EQ (velqa::getRoutingPresetMap (4).at (10), 4);

    // Preset 3 always shows the blocks.
    before = scriptCount();
    settings.set (SessionRoutingAudioProcessor::routingModeSetting, 3);
    EXPECT_EQ (scriptsSince (before), externBlockScripts ("true"));
}

TEST (SessionRouting, WithFourCardPairsPresetFourHidesTheBlocksFromTheStart)
{
    sessiontest::DescribedDevice device (44100.0, 256, 4);
    zindo::test::EngineStore settings;
    settings.set (SessionRoutingAudioProcessor::routingModeSetting, 4);
    const int before = scriptCount();
    SessionRoutingAudioProcessor routing (&settings.store, [&device] { return &device; });
    EXPECT_TRUE (routing.isFourthOutputPairConnected());
    EXPECT_EQ (scriptsSince (before), externBlockScripts ("false"));
    EXPECT_EQ (routing.getRoutingConnections().at (11), 7);
    routing.setFourthOutputState (false, false); // leave the process-wide map as the other tests expect it
}

TEST (InputRouting, PresetsMoveWholeInputPairs)
{
    struct Case
    {
        int preset;
        std::array<float, 6> outputs; // the card's channel numbers (from 1) each session input holds
    };
    // Preset 3: card pair 1 -> right (pair 2), pair 2 -> aux (pair 3), pair 3 -> left (pair 1).
    const Case cases[] { { 0, { 1, 2, 3, 4, 5, 6 } }, { 3, { 5, 6, 1, 2, 3, 4 } }, { 5, { 5, 6, 3, 4, 1, 2 } } };
    for (const auto& c : cases)
    {
        zindo::test::EngineStore settings;
        InputRoutingAudioProcessor routing (&settings.store);
        settings.set (InputRoutingAudioProcessor::inputRoutingModeSetting, c.preset);
        routing.prepareToPlay (44100.0, 256);

        auto block = numberedChannels();
        auto inputs = juce::AudioBuffer<float> (block.getArrayOfWritePointers(), 6, 256);
        juce::MidiBuffer midi;
        routing.processBlock (inputs, midi);
        for (int ch = 0; ch < 6; ++ch)
            EXPECT_NEAR (block.getSample (ch, 0), c.outputs[static_cast<std::size_t> (ch)] / 100.0f, 1.0e-6f)
                << "preset " << c.preset << ", channel " << ch;
    }
}
