#include "EngineTesting.h"

#include "velqa/engine/main/DJMixerAudioProcessor.h"

#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{

using velqa::DJMixerAudioProcessor;

struct CountingListener : fx::TweakableListener
{
    void tweaksChanged (fx::Tweakable*) override { ++calls; }
    int calls = 0;
};

fx::BiFilterFx& biFilterOf (DJMixerAudioProcessor& mixer, int ch)
{
    return static_cast<fx::BiFilterFx&> (*mixer.getFilterFx (ch)->getInnerFx());
}

TEST (BiFilter, ActiveFilterTweakSelectsTheFilter)
{
    core::Ref<fx::BiFilterFx> filter (new fx::BiFilterFx (2));
    const std::pair<double, const char*> cases[] = { { 0.5, "None" }, { 0.49, "LPF" }, { 0.51, "HPF" }, { 0.0, "LPF" }, { 1.0, "HPF" } };
    for (const auto& [value, text] : cases)
    {
        filter->setTweak (fx::BiFilterFx::activeFilterTweak, fx::MultiTweak<1> (value));
        juce::String shown;
        filter->getTweakText (shown, fx::BiFilterFx::activeFilterTweak, 0);
        EXPECT_EQ (shown, text) << value;
    }

    filter->setTweak (fx::BiFilterFx::lowCutoffTweak, fx::MultiTweak<1> (0.0));
    EXPECT_NEAR (filter->getLowCutoff(), 50.0, 1.0e-9);
    filter->setTweak (fx::BiFilterFx::lowCutoffTweak, fx::MultiTweak<1> (1.0));
    EXPECT_NEAR (filter->getLowCutoff(), 20000.0, 1.0e-6);
    filter->setTweak (fx::BiFilterFx::highCutoffTweak, fx::MultiTweak<1> (1.0));
    EXPECT_NEAR (filter->getHighCutoff(), 5250.0, 1.0e-6);
    EXPECT_NEAR (filter->getTweak (fx::BiFilterFx::highCutoffTweak).getValue(), 1.0, 1.0e-9);

    // The resonances read back as set.
    for (int index : { fx::BiFilterFx::lowResonanceTweak, fx::BiFilterFx::highResonanceTweak })
    {
        filter->setTweak (index, fx::MultiTweak<1> (0.33));
        EXPECT_NEAR (filter->getTweak (index).getValue(), 0.33, 1.0e-9) << index;
    }
}

TEST (BiFilter, LowPassCutsTheTopAndStepsAsideWhenOff)
{
    core::Ref<fx::BiFilterFx> filter (new fx::BiFilterFx (2));
    filter->prepare ({ 44100.0, 512 });
    filter->setTweak (fx::BiFilterFx::lowCutoffTweak, fx::MultiTweak<1> (0.2)); // about 750 Hz
    filter->setTweak (fx::BiFilterFx::lowResonanceTweak, fx::MultiTweak<1> (0.0));
    filter->setTweak (fx::BiFilterFx::activeFilterTweak, fx::MultiTweak<1> (0.0));

    auto through = [&] (float* samples, int count) {
        juce::AudioBuffer<float> block (2, count);
        block.copyFrom (0, 0, samples, count);
        block.copyFrom (1, 0, samples, count);
        filter->process (block);
        juce::FloatVectorOperations::copy (samples, block.getReadPointer (0), count);
    };
    EXPECT_LT (zindo::test::measureGainDb (through, 8000.0, 44100.0), -30.0);
    EXPECT_NEAR (zindo::test::measureGainDb (through, 100.0, 44100.0), 0.0, 1.0);

    filter->setTweak (fx::BiFilterFx::activeFilterTweak, fx::MultiTweak<1> (0.5));
    EXPECT_NEAR (zindo::test::measureGainDb (through, 8000.0, 44100.0), 0.0, 0.01);
}

TEST (BiFilter, AFilterChosenBeforePrepareIsTheOneThatPlays)
{
    for (double active : { 0.0, 1.0 })
    {
        core::Ref<fx::BiFilterFx> filter (new fx::BiFilterFx (2));
        filter->setTweak (fx::BiFilterFx::lowCutoffTweak, fx::MultiTweak<1> (0.2)); // about 750 Hz
        filter->setTweak (fx::BiFilterFx::highCutoffTweak, fx::MultiTweak<1> (0.8)); // about 3 kHz
        filter->setTweak (fx::BiFilterFx::activeFilterTweak, fx::MultiTweak<1> (active));
        filter->prepare ({ 44100.0, 512 });

        auto through = [&] (float* samples, int count) {
            juce::AudioBuffer<float> block (2, count);
            block.copyFrom (0, 0, samples, count);
            block.copyFrom (1, 0, samples, count);
            filter->process (block);
            juce::FloatVectorOperations::copy (samples, block.getReadPointer (0), count);
        };
        // The low-pass takes 8 kHz away and leaves 100 Hz; the high-pass the other way round.
        EXPECT_LT (zindo::test::measureGainDb (through, active == 0.0 ? 8000.0 : 100.0, 44100.0), -20.0) << active;
        EXPECT_GT (zindo::test::measureGainDb (through, active == 0.0 ? 100.0 : 8000.0, 44100.0), -3.0) << active;
    }
}

TEST (MixerFilter, KnobEngagesTheFilterAtOnce)
{
    DJMixerAudioProcessor mixer;
    auto& filter = biFilterOf (mixer, 1);
    EXPECT_FALSE (mixer.isFilterOn (1));
    EXPECT_EQ (filter.getMode(), 0);

    struct Step
    {
        double knob;
        bool on;
        int mode; // 0 none, 1 low-pass, 2 high-pass
    };
    const Step steps[] = {
        { 0.2, true, 1 },   { 0.7, true, 2 },    { 0.3, true, 1 },   { 0.495, false, 0 },
        { 0.505, false, 0 }, { 0.5, false, 0 },  { 0.506, true, 2 }, { 0.5, false, 0 },
    };
    for (const auto& step : steps)
    {
        mixer.setFilter (step.knob, 1);
        EXPECT_EQ (mixer.isFilterOn (1), step.on) << step.knob;
        EXPECT_EQ (filter.getMode(), step.mode) << step.knob;
        EXPECT_EQ (mixer.getFilter (1), step.knob);
    }

    mixer.setFilter (0.2, 1);
    mixer.setFilterOn (false, 1);
    EXPECT_FALSE (mixer.isFilterOn (1));
    EXPECT_EQ (filter.getMode(), 0);
    mixer.setFilterOn (true, 1);
    EXPECT_EQ (filter.getMode(), 1);
}

TEST (MixerFilter, LowPassKnobTakesTheTopOffTheChannel)
{
    DJMixerAudioProcessor mixer;
    mixer.prepareToPlay (44100.0, 512);
    mixer.setInputMap (0, { 2, 3 }, 1);
    mixer.setInputMode (0, 1);
    mixer.setCrossfaderAssign (0, 1);

    auto masterGainDb = [&] (double frequency) {
        juce::AudioBuffer<float> block (18, 512);
        return zindo::test::measureGainDb (
            [&] (float* samples, int count) {
                block.setSize (18, count, false, false, true);
                block.clear();
                block.copyFrom (2, 0, samples, count);
                block.copyFrom (3, 0, samples, count);
                mixer.process (block);
                juce::FloatVectorOperations::copy (samples, block.getReadPointer (2), count);
            },
            frequency, 44100.0);
    };

    EXPECT_NEAR (masterGainDb (8000.0), 0.0, 0.1);
    mixer.setFilter (0.1, 1);
    EXPECT_LT (masterGainDb (8000.0), -30.0);
    EXPECT_NEAR (masterGainDb (60.0), 0.0, 1.5);
    mixer.setFilter (0.9, 1);
    EXPECT_LT (masterGainDb (60.0), -30.0);
}

TEST (MixerFilter, KnobSweepsTheCutoff)
{
    DJMixerAudioProcessor mixer;
    auto& filter = biFilterOf (mixer, 2);
    mixer.setFilter (0.4, 2);
    const double higher = filter.getLowCutoff();
    mixer.setFilter (0.1, 2);
    EXPECT_LT (filter.getLowCutoff(), higher);
    EXPECT_GT (filter.getLowCutoff(), 50.0);

    mixer.setFilter (0.6, 2);
    const double lower = filter.getHighCutoff();
    mixer.setFilter (0.95, 2);
    EXPECT_GT (filter.getHighCutoff(), lower);
}

TEST (MixerFilter, ListenersHearTheFilter)
{
    DJMixerAudioProcessor mixer;
    CountingListener listener;
    mixer.addFilterListener (3, &listener, true);
    EXPECT_EQ (listener.calls, 1);

    mixer.setFilter (0.2, 3);
    EXPECT_GT (listener.calls, 1);

    mixer.removeFilterListener (3, &listener);
    const int calls = listener.calls;
    mixer.setFilter (0.8, 3);
    EXPECT_EQ (listener.calls, calls);
}

TEST (MixerFilter, MicroEffectPresentsPowerAmountAndTheFilterTweaks)
{
    DJMixerAudioProcessor mixer;
    auto* micro = mixer.getFilterFx (1);
    EXPECT_EQ (micro->getName(), "MicroBiFilter");
    EXPECT_EQ (micro->getTweakInfo (0).name, "Power");
    EXPECT_EQ (micro->getTweakInfo (1).name, "Amount");
    // Power, Amount, nine modulation tweaks per filter tweak, the six filter tweaks, nine per
    // leveller tweak.
    EXPECT_EQ (micro->getNumTweaks(), 2 + 6 * 9 + 6 + 2 * 9);
    EXPECT_EQ (micro->getTweakInfo (2 + 6 * 9 + 1).name, "Active filter");
    EXPECT_EQ (micro->getTweakInfo (2 + 2 * 9 + 3).name, "Low filter cutoffMin");

    mixer.setFilter (0.3, 1);
    EXPECT_DOUBLE_EQ (micro->getTweak (1).getValue(), 0.3);
}

} // namespace
