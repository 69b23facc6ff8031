#include "EngineTesting.h"
#include "EngineUnits.h"

#include "velqa/core/plugin/PluginManager.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"

#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using velqa::DJMixerAudioProcessor;

/** A mixer prepared at 44.1 kHz with 256-sample blocks, its channels wired as the channel
    strips wire them (deck on input mode 0, external input on mode 1). */
class MixerTest : public ::testing::Test
{
protected:
    static constexpr int blockSize = 256;

    void SetUp() override
    {
        mixer.prepareToPlay (44100.0, blockSize);
        for (int ch = 1; ch <= 4; ++ch)
        {
            const int k = ch - 1;
            mixer.setInputMap (0, { 2 + 4 * k, 3 + 4 * k }, ch);
            mixer.setInputMap (1, { 4 + 4 * k, 5 + 4 * k }, ch);
            mixer.setInputMode (0, ch);
        }
    }

    /** Runs blocks of constant inputs and returns the last output block. */
    juce::AudioBuffer<float> run (float preListen, std::array<float, 4> decks, std::array<float, 4> externals = {}, int blocks = 4)
    {
        std::vector<float> values (18, 0.0f);
        values[0] = values[1] = preListen;
        for (std::size_t k = 0; k < 4; ++k)
        {
            values[2 + 4 * k] = values[3 + 4 * k] = decks[k];
            values[4 + 4 * k] = values[5 + 4 * k] = externals[k];
        }
        juce::AudioBuffer<float> block;
        for (int i = 0; i < blocks; ++i)
        {
            block = enginetest::constants (values, blockSize);
            mixer.process (block);
        }
        return block;
    }

    static constexpr std::array<float, 4> decks { 0.1f, 0.2f, 0.3f, 0.4f };

    DJMixerAudioProcessor mixer;
};

TEST_F (MixerTest, DefaultsAtConstruction)
{
    const int assignments[] = { -1, 1, -1, 1 };
    for (int ch = 1; ch <= 4; ++ch)
    {
        EXPECT_EQ (mixer.getCrossfaderAssign (ch), assignments[ch - 1]);
        EXPECT_FALSE (mixer.isFilterOn (ch));
        EXPECT_EQ (mixer.getFilter (ch), 0.5);
        EXPECT_EQ (mixer.getEq (ch)->getPresetIndex(), 0);
    }
    float left = 0.0f, right = 0.0f;
    mixer.getCrossfaderGains (left, right);
    EXPECT_EQ (left, 0.5f);
    EXPECT_EQ (right, 0.5f);
    EXPECT_EQ (mixer.getCrossfaderProcessor().getPosition(), 0.5f);

    float cue = 0.0f, master = 0.0f;
    mixer.getCueMix (cue, master);
    EXPECT_EQ (cue, 1.0f);
    EXPECT_EQ (master, 0.0f);
    EXPECT_EQ (mixer.getFxChannel (1), 0);
    EXPECT_EQ (mixer.getFxChannel (2), 1);
    EXPECT_EQ (mixer.getMixerMode(), 0);
    EXPECT_EQ (mixer.getNumParameters(), 0);
}

TEST_F (MixerTest, MasterIsThroughPlusBothSidesTimesTheirGains)
{
    mixer.setCrossfader (0.25f, 0.75f, 0.3f, false);
    auto out = run (0.0f, decks);
    const float sides = (0.1f + 0.3f) * 0.25f + (0.2f + 0.4f) * 0.75f;
    EXPECT_NEAR (out.getSample (2, 100), sides, 1.0e-5);
    EXPECT_NEAR (out.getSample (3, 100), sides, 1.0e-5);

    mixer.setCrossfaderAssign (0, 3); // C past the crossfader
    out = run (0.0f, decks);
    EXPECT_NEAR (out.getSample (2, 100), 0.3f + 0.1f * 0.25f + 0.6f * 0.75f, 1.0e-5);

    // A gain change ramps over the next block from the former gains.
    mixer.setCrossfader (0.0f, 0.0f, 0.5f, false);
    out = run (0.0f, decks, {}, 1);
    EXPECT_NEAR (out.getSample (2, 0), 0.775f, 1.0e-5);
    EXPECT_GT (out.getSample (2, 128), 0.3f + 1.0e-3f);
    out = run (0.0f, decks, {}, 1);
    EXPECT_NEAR (out.getSample (2, 0), 0.3f, 1.0e-5); // the through channel, whatever the crossfader

    // Each channel's direct output, before the fader.
    mixer.setChannelVolume (0.0f, 2);
    out = run (0.0f, decks);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (out.getSample (4 + 2 * k, 10), decks[static_cast<std::size_t> (k)], 1.0e-5) << k;
}

TEST_F (MixerTest, NoChannelOnTheThroughBusLeavesItSilent)
{
    mixer.setCrossfader (0.0f, 0.0f, 0.5f, false);
    auto out = run (0.0f, decks);
    EXPECT_EQ (out.getMagnitude (2, 0, blockSize), 0.0f);
}

TEST_F (MixerTest, ACuedChannelIsHeardWithItsFaderDown)
{
    mixer.getCueing (1)->setEnabled (true);
    mixer.setChannelVolume (0.0f, 1);
    auto out = run (0.05f, decks);
    EXPECT_NEAR (out.getSample (0, 100), 0.05f + 0.1f, 1.0e-5);
    EXPECT_NEAR (out.getSample (2, 100), (0.3f + 0.6f) * 0.5f, 1.0e-5); // A is not in the master

    mixer.setMonitorVolume (0.5f);
    out = run (0.05f, decks);
    EXPECT_NEAR (out.getSample (1, 100), 0.075f, 1.0e-5);
}

TEST_F (MixerTest, MasterVolumeDoesNotReachTheHeadphones)
{
    mixer.setCueMix (0.0f, 1.0f);
    auto out = run (0.0f, decks);
    const float master = (0.1f + 0.2f + 0.3f + 0.4f) * 0.5f;
    EXPECT_NEAR (out.getSample (0, 100), master, 1.0e-5);

    mixer.setMasterVolume (0.5f);
    out = run (0.0f, decks);
    EXPECT_NEAR (out.getSample (2, 100), master * 0.5f, 1.0e-5);
    EXPECT_NEAR (out.getSample (0, 100), master, 1.0e-5);
    EXPECT_NEAR (out.getSample (4, 100), 0.05f, 1.0e-5); // direct outputs follow the master volume
}

TEST_F (MixerTest, MasterOnlyModePassesThePreListen)
{
    mixer.getCueing (1)->setEnabled (true);
    mixer.setCueMix (0.5f, 0.5f);
    mixer.setMonitorVolume (0.3f);
    mixer.setMixerMode (DJMixerAudioProcessor::masterOnly);
    auto out = run (0.7f, decks);
    EXPECT_EQ (out.getSample (0, 100), 0.7f);
    EXPECT_EQ (out.getSample (1, 200), 0.7f);
    EXPECT_NEAR (out.getSample (2, 100), 0.5f, 1.0e-5);
}

TEST_F (MixerTest, ExternalModesSendTheChannelsOutDirectly)
{
    for (int mode : { DJMixerAudioProcessor::externalMixer, DJMixerAudioProcessor::externalMixerWithFaders })
    {
        DJMixerAudioProcessor& m = mixer;
        for (int ch = 1; ch <= 4; ++ch)
        {
            m.setChannelGain (0.0f, ch);
            m.getMuting (ch)->setMuted (true);
            m.setMidKill (true, ch);
        }
        m.setChannelVolume (0.0f, 1);
        m.setChannelVolume (0.0f, 3);
        m.setMixerMode (mode);
        auto out = run (0.25f, decks, {}, 200); // long enough for the meters to fall from the switch-over

        EXPECT_EQ (out.getMagnitude (2, 0, blockSize), 0.0f) << mode;
        EXPECT_EQ (out.getMagnitude (3, 0, blockSize), 0.0f) << mode;
        EXPECT_NEAR (out.getSample (0, 10), 0.25f, 1.0e-6) << mode;
        EXPECT_NEAR (out.getSample (4, 10), 0.1f, 1.0e-6) << mode;  // A ignores trim, EQ, mute and fader
        EXPECT_NEAR (out.getSample (6, 10), 0.2f, 1.0e-6) << mode;
        EXPECT_NEAR (out.getSample (8, 10), mode == 4 ? 0.0f : 0.3f, 1.0e-6) << mode; // C follows its fader in mode 4
        EXPECT_NEAR (out.getSample (10, 10), 0.4f, 1.0e-6) << mode;
        EXPECT_NEAR (m.getMeterLevel (2, 0), 0.2f, 0.003f) << mode; // the meters still show the channels
    }
}

TEST_F (MixerTest, InputModeSelectsTheSource)
{
    mixer.setMixerMode (DJMixerAudioProcessor::externalMixer);
    auto out = run (0.0f, decks, { 0.9f, 0.8f, 0.7f, 0.6f });
    EXPECT_NEAR (out.getSample (6, 10), 0.2f, 1.0e-6);

    mixer.setInputMode (1, 2);
    EXPECT_EQ (mixer.getInputMode (2), 1);
    out = run (0.0f, decks, { 0.9f, 0.8f, 0.7f, 0.6f });
    EXPECT_NEAR (out.getSample (6, 10), 0.8f, 1.0e-6);
    EXPECT_NEAR (out.getSample (4, 10), 0.1f, 1.0e-6);

    mixer.setInputMode (3, 2); // stored, nothing selected
    mixer.setInputMap (2, { 0, 1 }, 2);
    EXPECT_EQ (mixer.getInputMode (2), 3);
    out = run (0.0f, decks, { 0.9f, 0.8f, 0.7f, 0.6f });
    EXPECT_NEAR (out.getSample (6, 10), 0.8f, 1.0e-6);
}

struct RecordingFxListener : DJMixerAudioProcessor::FxChannelListener
{
    void fxChannelChanged (DJMixerAudioProcessor*, int channel, int slot) override { calls.push_back ({ channel, slot }); }
    std::vector<std::pair<int, int>> calls;
};

TEST_F (MixerTest, EffectAssignmentChangesAreAnnounced)
{
    RecordingFxListener listener;
    mixer.addFxChannelListener (&listener);
    enginetest::ChangeCounter changes (mixer);

    mixer.setFxChannel (0, 1); // the current value
    EXPECT_TRUE (listener.calls.empty());
    EXPECT_EQ (changes.settle(), 0);

    mixer.setFxChannel (-1, 2);
    mixer.setFxChannel (4, 1);  // no such channel
    mixer.setFxChannel (2, 3);  // no such slot
    ASSERT_EQ (listener.calls.size(), 1u);
    EXPECT_EQ (listener.calls[0], std::make_pair (-1, 2));
    EXPECT_EQ (changes.settle(), 1);

    listener.calls.clear();
    mixer.tellFxChannels (&listener);
    EXPECT_EQ (listener.calls, (std::vector<std::pair<int, int>> { { 0, 1 }, { -1, 2 } }));
    mixer.removeFxChannelListener (&listener);
}

TEST_F (MixerTest, EffectSlotsRunOnTheirChannelOrTheMaster)
{
    enginetest::GainUnit onA (2.0f);
    enginetest::GainUnit onMaster (0.5f);
    mixer.installFx (&onA, 1);
    mixer.installFx (&onMaster, 2);
    EXPECT_EQ (onA.prepares, 1);
    EXPECT_EQ (onA.preparedBlockSize, blockSize);
    mixer.setFxChannel (-1, 2);

    auto out = run (0.0f, decks, {}, 40);
    const float master = ((0.1f * 2.0f + 0.3f) * 0.5f + (0.2f + 0.4f) * 0.5f) * 0.5f;
    EXPECT_NEAR (out.getSample (2, 100), master, 1.0e-5);
    EXPECT_NEAR (mixer.getFxInputLevel (1), 0.1f, 1.0e-4);
    EXPECT_NEAR (mixer.getFxInputLevel (2), master * 2.0f, 1.0e-4);

    enginetest::GainUnit replacement;
    mixer.installFx (&replacement, 1);
    EXPECT_EQ (onA.releases, 1);
    mixer.installFx (nullptr, 1);
    mixer.installFx (nullptr, 2);
    EXPECT_EQ (onMaster.releases, 1);
}

class TakingPlugins : public velqa::PluginManager
{
public:
    bool setMixerGateCrossfader (float, float, float, bool) override
    {
        ++offers;
        return true;
    }
    bool getMixerGateCrossfader (float& left, float& right) override
    {
        left = 0.9f;
        right = 0.1f;
        return true;
    }
    void setChannelCrossfaderSide (int value, int channel) override { notices.push_back ({ value, channel }); }

    int offers = 0;
    std::vector<std::pair<int, int>> notices;
};

TEST_F (MixerTest, APluginThatTakesTheCrossfaderLeavesItAlone)
{
    velqa::PluginManager::setInstance (std::make_unique<TakingPlugins>());
    auto& plugins = static_cast<TakingPlugins&> (*velqa::PluginManager::getInstanceWithoutCreating());
    enginetest::ChangeCounter changes (mixer);

    mixer.setCrossfader (1.0f, 0.0f, 0.0f, true);
    EXPECT_EQ (plugins.offers, 1);
    float left = 0.0f, right = 0.0f;
    mixer.getCrossfaderProcessor().getGains (left, right);
    EXPECT_EQ (left, 0.5f);
    EXPECT_EQ (right, 0.5f);
    EXPECT_EQ (changes.settle(), 0);

    mixer.getCrossfaderGains (left, right);
    EXPECT_EQ (left, 0.9f);

    mixer.setCrossfaderAssign (0, 2);
    ASSERT_EQ (plugins.notices.size(), 1u);
    EXPECT_EQ (plugins.notices[0], std::make_pair (0, 2));

    velqa::PluginManager::deleteInstance();
    mixer.setCrossfader (1.0f, 0.0f, 0.0f, true);
    mixer.getCrossfaderGains (left, right);
    EXPECT_EQ (left, 1.0f);
}

TEST_F (MixerTest, ChannelSettingsCopyOntoAnotherChannel)
{
    mixer.setChannelGain (0.75f, 1);
    mixer.getMuting (1)->setMuted (true);
    mixer.setChannelVolume (0.3f, 1);
    mixer.setBassGain (0.2f, 1);
    mixer.setTrebleGain (1.0f, 1);
    mixer.setMidKill (true, 1);
    mixer.setBassKill (true, 2);

    mixer.copyChannelSettings (2, 4);
    EXPECT_TRUE (mixer.getEq (4)->getLowKill());
    mixer.copyChannelSettings (1, 3);
    EXPECT_FLOAT_EQ (mixer.getGainStage (3)->getNormalisedGain(), 0.75f);
    EXPECT_TRUE (mixer.getMuting (3)->isMuted());
    EXPECT_FLOAT_EQ (mixer.getChannelFader (3)->getLevel (true), 0.3f);
    EXPECT_FLOAT_EQ (mixer.getEq (3)->getLowValue(), mixer.getEq (1)->getLowValue());
    EXPECT_FLOAT_EQ (mixer.getEq (3)->getHighValue(), 2.0f);
    EXPECT_TRUE (mixer.getEq (3)->getMidKill());
    EXPECT_FALSE (mixer.getEq (3)->getLowKill());
}

TEST_F (MixerTest, ChannelNumbersOutsideOneToFourAreIgnored)
{
    for (int ch : { 0, 5, -1 })
    {
        mixer.setChannelGain (0.0f, ch);
        mixer.setChannelVolume (0.0f, ch);
        mixer.setBassKill (true, ch);
        mixer.setFilter (0.1, ch);
        mixer.setCrossfaderAssign (0, ch);
        mixer.setInputMode (1, ch);
        mixer.setInputMap (0, { 0, 1 }, ch);
        mixer.copyChannelSettings (ch, 1);
        EXPECT_EQ (mixer.getGainStage (ch), nullptr);
        EXPECT_EQ (mixer.getFilterFx (ch), nullptr);
    }
    mixer.installFx (nullptr, 0);
    EXPECT_EQ (mixer.getFxInputLevel (3), 0.0f);

    auto out = run (0.0f, decks);
    EXPECT_NEAR (out.getSample (2, 100), 0.5f, 1.0e-5);
}

TEST_F (MixerTest, MetersAndEqPreset)
{
    auto out = run (0.0f, decks);
    EXPECT_NEAR (mixer.getMeterLevel (3, 0), 0.3f, 1.0e-5);
    EXPECT_NEAR (mixer.getMeterLevel (-1, -1), 0.5f, 1.0e-5);
    EXPECT_FALSE (mixer.getMeterClip (-1, -1));

    mixer.setEqPreset (3);
    for (int ch = 1; ch <= 4; ++ch)
        EXPECT_EQ (mixer.getEq (ch)->getPresetIndex(), 3);
}

TEST (Mixer, UnpreparedOrShortBlocksAreCleared)
{
    DJMixerAudioProcessor mixer;
    auto block = enginetest::constants (std::vector<float> (18, 0.5f), 64);
    mixer.process (block);
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ (block.getMagnitude (c, 0, 64), 0.0f) << c;
    EXPECT_EQ (block.getSample (12, 0), 0.5f);

    mixer.prepareToPlay (44100.0, 128);
    auto tooFew = enginetest::constants (std::vector<float> (12, 0.5f), 64);
    mixer.process (tooFew);
    EXPECT_EQ (tooFew.getMagnitude (0, 64), 0.0f);

    // A block longer than prepared is taken in prepared pieces.
    auto longBlock = enginetest::constants (std::vector<float> (18, 0.5f), 300);
    mixer.process (longBlock);
    EXPECT_TRUE (std::isfinite (longBlock.getSample (2, 299)));
}

TEST (Mixer, BlocksLongerThanPreparedSoundLikePreparedOnes)
{
    // Two mixers prepared for 128 samples, one given 300-sample blocks, the other the same signal
    // in pieces of at most 128: the master, headphones and direct outputs agree sample for sample.
    DJMixerAudioProcessor whole, pieces;
    for (auto* mixer : { &whole, &pieces })
    {
        mixer->prepareToPlay (44100.0, 128);
        mixer->setInputMap (0, { 2, 3 }, 1);
        mixer->setInputMode (0, 1);
        mixer->setBassGain (1.0f, 1);
        mixer->setFilter (0.3, 1);
        mixer->getCueing (1)->setEnabled (true);
    }
    const auto sine = zindo::test::makeSine (150.0, 44100.0, 1200, 0.5);
    for (int b = 0; b < 4; ++b)
    {
        juce::AudioBuffer<float> block (18, 300);
        block.clear();
        block.copyFrom (2, 0, sine.data() + 300 * b, 300);
        block.copyFrom (3, 0, sine.data() + 300 * b, 300);
        juce::AudioBuffer<float> copy (block);
        whole.process (block);
        for (int offset = 0; offset < 300; offset += 128)
        {
            const int n = std::min (128, 300 - offset);
            juce::AudioBuffer<float> piece (copy.getArrayOfWritePointers(), 18, offset, n);
            pieces.process (piece);
        }
        for (int c : { 0, 2, 3, 4, 5 })
            for (int i = 0; i < 300; ++i)
                ASSERT_EQ (block.getSample (c, i), copy.getSample (c, i)) << b << " " << c << " " << i;
    }
}

} // namespace
