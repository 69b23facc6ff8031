#include "EngineTesting.h"

#include "velqa/core/plugin/PluginManager.h"
#include "velqa/engine/main/ChannelFaderWithVuMeterAudioProcessor.h"
#include "velqa/core/audio/GainStageAudioProcessor.h"
#include "velqa/engine/main/PhonoPreampAudioProcessor.h"
#include "velqa/core/audio/VuMeterAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using enginetest::constants;

TEST (GainStage, ChangeRampsOverOneBlockThenClears)
{
    velqa::GainStageAudioProcessor stage (2, 1000.0f, 0.0f);
    stage.setGain (0.0f);

    auto block = constants ({ 1.0f, -1.0f }, 100);
    stage.process (block);
    EXPECT_FLOAT_EQ (block.getSample (0, 0), 1.0f);
    EXPECT_NEAR (block.getSample (0, 50), 0.5f, 1.0e-5);
    EXPECT_NEAR (block.getSample (1, 99), -0.01f, 1.0e-5);
    for (int i = 1; i < 100; ++i)
        EXPECT_LT (block.getSample (0, i), block.getSample (0, i - 1));

    auto next = constants ({ 1.0f, -1.0f }, 100);
    stage.process (next);
    EXPECT_EQ (next.getMagnitude (0, 100), 0.0f);
}

TEST (GainStage, UnityLeavesSamplesBitExact)
{
    velqa::GainStageAudioProcessor stage (2, 2.0f, 0.0f);
    juce::AudioBuffer<float> block (2, 256);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            block.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    juce::AudioBuffer<float> original (block);

    stage.process (block);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (block.getReadPointer (c), original.getReadPointer (c), 256 * sizeof (float)), 0);
}

TEST (GainStage, NormalisedGainMapsOntoTheRange)
{
    velqa::GainStageAudioProcessor trim (2, 2.0f, 0.0f);
    enginetest::ChangeCounter changes (trim);

    trim.setNormalisedGain (0.5f);
    EXPECT_EQ (changes.settle(), 0); // already unity
    trim.setNormalisedGain (0.75f);
    EXPECT_FLOAT_EQ (trim.getGain(), 1.5f);
    EXPECT_FLOAT_EQ (trim.getNormalisedGain(), 0.75f);
    EXPECT_EQ (changes.settle(), 1);

    float low = -1.0f, high = -1.0f;
    trim.getRange (low, high);
    EXPECT_EQ (low, 0.0f);
    EXPECT_EQ (high, 2.0f);
}

TEST (Padding, MinusTwentyDecibelsAndBackToUnity)
{
    velqa::PaddingAudioProcessor padding (2, -20.0f, true);
    float low = 0.0f, high = 0.0f;
    padding.getRange (low, high);
    EXPECT_NEAR (high, 0.1f, 1.0e-7);

    velqa::PaddingAudioProcessor linear (2, 0.25f, false);
    linear.getRange (low, high);
    EXPECT_EQ (high, 0.25f);

    auto block = constants ({ 1.0f, 1.0f }, 64);
    padding.process (block); // from unity down to the pad
    EXPECT_EQ (block.getSample (0, 0), 1.0f);
    block = constants ({ 1.0f, 1.0f }, 64);
    padding.process (block);
    EXPECT_NEAR (block.getSample (0, 10), 0.1f, 1.0e-6);

    padding.setEnabled (false);
    block = constants ({ 1.0f, 1.0f }, 64);
    padding.process (block); // the ramp back to unity
    EXPECT_NEAR (block.getSample (0, 0), 0.1f, 1.0e-6);
    EXPECT_GT (block.getSample (0, 63), 0.95f);
    block = constants ({ 1.0f, 1.0f }, 64);
    padding.process (block);
    EXPECT_EQ (block.getSample (0, 17), 1.0f);
}

TEST (Muting, MutesWithARampAndReportsOnlyChanges)
{
    velqa::MutingAudioProcessor mute (2);
    enginetest::ChangeCounter changes (mute);
    mute.setMuted (false);
    EXPECT_EQ (changes.settle(), 0);

    mute.setMuted (true);
    EXPECT_TRUE (mute.isMuted());
    EXPECT_EQ (changes.settle(), 1);

    auto block = constants ({ 0.5f, 0.5f }, 128);
    mute.process (block);
    EXPECT_GT (block.getSample (0, 0), 0.49f);
    block = constants ({ 0.5f, 0.5f }, 128);
    mute.process (block);
    EXPECT_EQ (block.getMagnitude (0, 128), 0.0f);
}

//==============================================================================
struct RecordingView : velqa::VuMeterView
{
    bool isMeterVisible() const noexcept override { return visible; }
    void meterChanged (int channel, float level, float peak, float remainingHold, bool clip) noexcept override
    {
        ++calls;
        lastChannel = channel;
        lastLevel = level;
        lastPeak = peak;
        lastHold = remainingHold;
        lastClip = clip;
    }

    bool visible = true;
    int calls = 0;
    int lastChannel = -1;
    float lastLevel = -1.0f, lastPeak = -1.0f, lastHold = -1.0f;
    bool lastClip = false;
};

/** Feeds the meter count samples of silence in blocks of the given size. */
void feedSilence (velqa::VuMeterAudioProcessor& meter, int count, int blockSize)
{
    juce::AudioBuffer<float> block (2, blockSize);
    for (int done = 0; done < count; done += blockSize)
    {
        block.setSize (2, std::min (blockSize, count - done), false, false, true);
        block.clear();
        meter.process (block);
    }
}

TEST (VuMeter, ClipHoldsForTwoSecondsOfAudio)
{
    velqa::VuMeterAudioProcessor meter (2, 0.4, 0.8, 2.0);
    meter.prepareToPlay (44100.0, 441);

    juce::AudioBuffer<float> block (2, 441);
    block.clear();
    block.setSample (1, 0, -1.0f);
    meter.process (block);
    EXPECT_TRUE (meter.isClipping (1));
    EXPECT_FALSE (meter.isClipping (0));
    EXPECT_TRUE (meter.isClipping (-1));

    feedSilence (meter, 88200 - 441 - 441, 441); // 88200 - 441 samples since the clip
    EXPECT_TRUE (meter.isClipping (1));
    feedSilence (meter, 441, 441);               // 88200
    EXPECT_FALSE (meter.isClipping (1));
    EXPECT_FALSE (meter.isClipping (-1));
}

TEST (VuMeter, LevelHalvesEveryHalfLifeAndPeakFallsBackAfterTheHold)
{
    velqa::VuMeterAudioProcessor meter (2, 0.4, 0.8, 2.0);
    meter.prepareToPlay (48000.0, 256);

    auto block = constants ({ 0.8f, 0.8f }, 256);
    meter.process (block);
    EXPECT_FLOAT_EQ (meter.getLevel (0), 0.8f);

    feedSilence (meter, 19200, 256);
    EXPECT_NEAR (meter.getLevel (0), 0.4f, 1.0e-4);
    feedSilence (meter, 19200 - 512, 256);
    EXPECT_NEAR (meter.getLevel (0), 0.2f * std::pow (2.0f, 512.0f / 19200.0f), 1.0e-4);
    EXPECT_FLOAT_EQ (meter.getPeak (0), 0.8f); // 38400 - 256 samples since the peak

    feedSilence (meter, 256, 256);
    EXPECT_FLOAT_EQ (meter.getPeak (0), meter.getLevel (0));
    EXPECT_NEAR (meter.getPeak (0), 0.2f * std::pow (2.0f, 256.0f / 19200.0f), 1.0e-4);
}

TEST (VuMeter, MeanOfAllChannelsForMinusOne)
{
    velqa::VuMeterAudioProcessor meter (2, 0.4, 0.8, 2.0);
    meter.prepareToPlay (44100.0, 256);
    auto block = constants ({ 0.2f, -0.6f }, 256);
    meter.process (block);
    EXPECT_FLOAT_EQ (meter.getLevel (0), 0.2f);
    EXPECT_FLOAT_EQ (meter.getLevel (1), 0.6f);
    EXPECT_FLOAT_EQ (meter.getLevel (-1), 0.4f);
}

TEST (VuMeter, UpdatesAVisibleViewEveryTenMilliseconds)
{
    velqa::VuMeterAudioProcessor meter (2, 0.4, 0.8, 2.0);
    meter.prepareToPlay (44100.0, 128);
    RecordingView view;
    meter.setView (&view);

    auto block = constants ({ 0.5f, 0.25f }, 128); // 2.9 ms each
    for (int i = 0; i < 3; ++i)
        meter.process (block);
    EXPECT_EQ (view.calls, 0);
    meter.process (block); // 11.6 ms
    EXPECT_EQ (view.calls, 2);
    EXPECT_EQ (view.lastChannel, 1);
    // A chunk no louder than the level lets it decay, so a steady signal reads just below its
    // peak every other chunk.
    EXPECT_NEAR (view.lastLevel, 0.25f, 0.003f);
    EXPECT_FLOAT_EQ (view.lastHold, static_cast<float> (35280 - 4 * 128) / 35280.0f);

    view.visible = false;
    for (int i = 0; i < 8; ++i)
        meter.process (block);
    EXPECT_EQ (view.calls, 2);

    view.visible = true;
    meter.releaseResources();
    EXPECT_EQ (view.calls, 4);
    EXPECT_EQ (view.lastLevel, 0.0f);
    EXPECT_EQ (meter.getLevel (0), 0.0f);

    meter.setView (nullptr);
    meter.prepareToPlay (44100.0, 128);
    for (int i = 0; i < 8; ++i)
        meter.process (block);
    EXPECT_EQ (view.calls, 4);
}

//==============================================================================
class TakingPluginManager : public velqa::PluginManager
{
public:
    bool getChannelGateVolume (velqa::ChannelFaderWithVuMeterAudioProcessor*, float& value) override
    {
        value = 0.3f;
        return true;
    }

    bool setChannelGateVolume (velqa::ChannelFaderWithVuMeterAudioProcessor*, float value) override
    {
        offered = value;
        return true;
    }

    float offered = -1.0f;
};

TEST (ChannelFader, SameLevelSendsNothing)
{
    velqa::ChannelFaderWithVuMeterAudioProcessor fader (2);
    enginetest::ChangeCounter changes (fader);
    fader.setLevel (1.0f, false);
    EXPECT_EQ (changes.settle(), 0);
    fader.setLevel (0.5f, false);
    fader.setLevel (0.5f, false);
    EXPECT_EQ (fader.getLevel (true), 0.5f);
    EXPECT_EQ (changes.settle(), 1);
}

TEST (ChannelFader, MeterPositionSaysWhereTheMeterListens)
{
    struct Case
    {
        int position;
        float meterLevel;
        float output;
    };
    const Case cases[] = { { 0, 0.8f, 0.4f }, { 1, 0.4f, 0.4f }, { 2, 0.8f, 0.8f } };
    for (const auto& c : cases)
    {
        velqa::ChannelFaderWithVuMeterAudioProcessor fader (2);
        fader.prepareToPlay (44100.0, 256);
        fader.setLevel (0.5f, true);
        fader.setMeterPosition (c.position);
        auto warm = constants ({ 0.0f, 0.0f }, 256);
        fader.process (warm); // the fader's ramp to 0.5
        auto block = constants ({ 0.8f, 0.8f }, 256);
        fader.process (block);
        EXPECT_FLOAT_EQ (fader.getMeterLevel (0), c.meterLevel) << c.position;
        EXPECT_FLOAT_EQ (block.getSample (0, 100), c.output) << c.position;
    }
}

TEST (ChannelFader, ALoadedPluginMayTakeTheFader)
{
    velqa::ChannelFaderWithVuMeterAudioProcessor fader (2);
    velqa::PluginManager::setInstance (std::make_unique<TakingPluginManager>());
    auto* plugins = static_cast<TakingPluginManager*> (velqa::PluginManager::getInstanceWithoutCreating());

    EXPECT_FLOAT_EQ (fader.getLevel (false), 0.3f);
    EXPECT_FLOAT_EQ (fader.getLevel (true), 1.0f);
    fader.setLevel (0.7f, false);
    EXPECT_FLOAT_EQ (plugins->offered, 0.7f);
    EXPECT_FLOAT_EQ (fader.getLevel (true), 1.0f);
    fader.setLevel (0.7f, true);
    EXPECT_FLOAT_EQ (fader.getLevel (true), 0.7f);

    velqa::PluginManager::deleteInstance();
    EXPECT_FLOAT_EQ (fader.getLevel (false), 0.7f);
}

TEST (PhonoPreamp, PlaybackCurveLiftsTheBassAgainstTheTreble)
{
    velqa::PhonoPreampAudioProcessor preamp (2);
    preamp.setPaddingEnabled (false);
    preamp.prepareToPlay (44100.0, 512);

    const double bass = enginetest::gainDbThrough (preamp, 50.0);
    const double treble = enginetest::gainDbThrough (preamp, 10000.0);
    // The RIAA playback curve: about +17 dB at 50 Hz and -13.7 dB at 10 kHz around 1 kHz.
    EXPECT_NEAR (bass - treble, 30.7, 2.0);

    preamp.setEnabled (false);
    EXPECT_NEAR (enginetest::gainDbThrough (preamp, 1000.0), 0.0, 0.01);
    preamp.setPaddingEnabled (true);
    EXPECT_NEAR (enginetest::gainDbThrough (preamp, 1000.0), 41.42, 0.01);
}

} // namespace
