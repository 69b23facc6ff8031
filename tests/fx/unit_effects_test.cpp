#include "TestEffects.h"
#include "fx/AutoFilterFx.h"
#include "fx/BiFilterFx.h"
#include "fx/BitCrusherFx.h"
#include "fx/NoiseFx.h"
#include "fx/PhaserFx.h"
#include "fx/ReverbFx.h"
#include "fx/TremoloFx.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// How each unit effect maps its normalised tweaks onto its unit and shows them.

void set (fx::Fx& fx, int index, double value)
{
    fx.setTweak (index, fx::MultiTweak<1> (value));
}

juce::String textOf (fx::Fx& fx, int index)
{
    juce::String text;
    fx.getTweakText (text, index, 0);
    return text;
}

TEST (TremoloEffect, KindRateAndTheirTexts)
{
    core::Ref<fx::TremoloFx> tremolo (new fx::TremoloFx());
    struct Case
    {
        double value;
        const char* text;
    };
    for (const auto& c : { Case { 0.0, "square" }, Case { 0.34, "sine" }, Case { 0.999, "triangle" }, Case { 1.0, "sawtooth" } })
    {
        set (*tremolo, fx::TremoloFx::kindTweak, c.value);
        EXPECT_EQ (textOf (*tremolo, fx::TremoloFx::kindTweak), c.text) << c.value;
    }
    set (*tremolo, fx::TremoloFx::rateTweak, 0.039808);
    EXPECT_NEAR (tremolo->getTremoloUnit().getRate(), 2.0, 1.0e-4);
    EXPECT_EQ (textOf (*tremolo, fx::TremoloFx::rateTweak), " 2.00Hz");
    EXPECT_NEAR (tremolo->getTweak (fx::TremoloFx::rateTweak).getValue(), 0.039808, 1.0e-12);
    set (*tremolo, fx::TremoloFx::invertTweak, 1.0);
    EXPECT_EQ (textOf (*tremolo, fx::TremoloFx::invertTweak), "true");
    EXPECT_EQ (tremolo->getTweakInfo (fx::TremoloFx::invertTweak).kind, fx::TweakInfo::switchKind);
}

TEST (TremoloEffect, ATwoHertzRateGivesAHalfSecondEnvelopeOnASteadySine)
{
    core::Ref<fx::TremoloFx> tremolo (new fx::TremoloFx());
    tremolo->setBypassed (false);
    set (*tremolo, fx::TremoloFx::kindTweak, 0.5); // sine
    set (*tremolo, fx::TremoloFx::rateTweak, 0.039808);
    set (*tremolo, fx::TremoloFx::depthTweak, 1.0);
    tremolo->prepare ({ 44100.0, 441 });

    // The envelope's period: the times at which the gain (output over the known input, where
    // the input is large enough to divide by) rises through one half.
    juce::AudioBuffer<float> block (2, 441);
    std::vector<double> rises; // ms
    double previousGain = 1.0;
    long long n = 0;
    for (int b = 0; b < 300; ++b) // 3 s
    {
        std::vector<float> input (441);
        for (int i = 0; i < 441; ++i, ++n)
        {
            input[static_cast<std::size_t> (i)] = static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * n / 44100.0));
            for (int c = 0; c < 2; ++c)
                block.setSample (c, i, input[static_cast<std::size_t> (i)]);
        }
        tremolo->process (block);
        for (int i = 0; i < 441; ++i)
        {
            const float x = input[static_cast<std::size_t> (i)];
            if (std::abs (x) < 0.3f)
                continue;
            const double gain = block.getSample (0, i) / x;
            if (previousGain < 0.5 && gain >= 0.5)
                rises.push_back ((n - 441 + i) * 1000.0 / 44100.0);
            previousGain = gain;
        }
    }
    ASSERT_GE (rises.size(), 4u);
    const double subBlockMs = 32 * 1000.0 / 44100.0;
    for (std::size_t k = 1; k < rises.size(); ++k)
        EXPECT_NEAR (rises[k] - rises[k - 1], 500.0, subBlockMs) << k;
}

TEST (PhaserEffect, RatesAndSweepBounds)
{
    core::Ref<fx::PhaserFx> phaser (new fx::PhaserFx());
    auto& unit = phaser->getPhaserUnit();
    set (*phaser, fx::PhaserFx::minFrequencyTweak, 0.5);
    EXPECT_NEAR (unit.getMinFrequency(), 2447.38, 0.01);
    set (*phaser, fx::PhaserFx::maxFrequencyTweak, 0.25);
    EXPECT_NEAR (unit.getMaxFrequency(), 866.83, 0.01);
    EXPECT_EQ (textOf (*phaser, fx::PhaserFx::maxFrequencyTweak), "866.83Hz");
    EXPECT_NEAR (phaser->getTweak (fx::PhaserFx::minFrequencyTweak).getValue(), 0.5, 1.0e-12);

    set (*phaser, fx::PhaserFx::rateTweak, 1.0);
    EXPECT_NEAR (unit.getRate(), 30.0, 1.0e-5);
    EXPECT_EQ (phaser->getTweakInfo (fx::PhaserFx::rateTweak).flag, 1);

    // Synced to the beat, the shortest period is 40 ms whatever the tempo.
    constexpr int syncOnBeat = 5, beatDivisions = 7;
    set (*phaser, beatDivisions, 0.0);
    set (*phaser, syncOnBeat, 1.0);
    phaser->setBeatLength (0.1, false);
    EXPECT_NEAR (unit.getRate(), 25.0, 1.0e-9);

    // Sync off: the rate the tweak had, through the tweak's own mapping.
    set (*phaser, fx::PhaserFx::rateTweak, 0.5);
    set (*phaser, syncOnBeat, 0.0);
    EXPECT_NEAR (unit.getRate(), fx::PhaserParametersWrapper::rateMin + 0.5 * fx::PhaserParametersWrapper::rateRange, 1.0e-9);
}

TEST (PhaserEffect, RunsOnlyWhileTheEffectIsOn)
{
    core::Ref<fx::PhaserFx> phaser (new fx::PhaserFx());
    phaser->setBypassed (false);
    phaser->prepare ({ 44100.0, 64 });
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    phaser->process (block);
    EXPECT_FALSE (phaser->getPhaserUnit().isActive());
    phaser->requestActivation (2);
    phaser->process (block);
    EXPECT_TRUE (phaser->getPhaserUnit().isActive());
    phaser->requestActivation (0);
    phaser->process (block);
    phaser->process (block);
    EXPECT_FALSE (phaser->getPhaserUnit().isActive());
}

TEST (AutoFilterEffect, MappingsAndTexts)
{
    core::Ref<fx::AutoFilterFx> filter (new fx::AutoFilterFx());
    auto& unit = filter->getAutoFilterUnit();
    set (*filter, fx::AutoFilterFx::lfoKindTweak, 0.5);
    EXPECT_EQ (textOf (*filter, fx::AutoFilterFx::lfoKindTweak), "sine");
    set (*filter, fx::AutoFilterFx::lfoKindTweak, 0.99);
    EXPECT_EQ (textOf (*filter, fx::AutoFilterFx::lfoKindTweak), "sine");
    set (*filter, fx::AutoFilterFx::lfoKindTweak, 1.0);
    EXPECT_EQ (textOf (*filter, fx::AutoFilterFx::lfoKindTweak), "triangle");

    set (*filter, fx::AutoFilterFx::dryLevelTweak, 96.0 / 102.0);
    EXPECT_NEAR (unit.get (audio::AutoFilterUnit::dryGain), 1.0, 1.0e-12);
    EXPECT_EQ (textOf (*filter, fx::AutoFilterFx::dryLevelTweak), "0.0dBFS");
    set (*filter, fx::AutoFilterFx::dryLevelTweak, 0.0);
    EXPECT_NEAR (unit.get (audio::AutoFilterUnit::dryGain), std::pow (10.0, -96.0 / 20.0), 1.0e-15);
    EXPECT_EQ (textOf (*filter, fx::AutoFilterFx::dryLevelTweak), "-96.0dBFS");

    set (*filter, fx::AutoFilterFx::lowMinGainTweak, 1.0);
    EXPECT_EQ (textOf (*filter, fx::AutoFilterFx::lowMinGainTweak), "12.0dBFS");
    set (*filter, fx::AutoFilterFx::highResonanceTweak, 1.0);
    EXPECT_EQ (textOf (*filter, fx::AutoFilterFx::highResonanceTweak), "100%");
    set (*filter, fx::AutoFilterFx::lowMaxFrequencyTweak, 1.0);
    EXPECT_NEAR (unit.get (audio::AutoFilterUnit::lowMaxFrequency), 22050.0, 1.0e-6);

    // Every tweak reads back what it was given.
    for (int i = 0; i < fx::AutoFilterFx::tweakCount; ++i)
    {
        const double v = i == fx::AutoFilterFx::lfoKindTweak ? 0.5 : 0.3;
        set (*filter, i, v);
        EXPECT_NEAR (filter->getTweak (i).getValue(), v, 1.0e-9) << i;
    }
    // The described defaults are the unit's own, as tweak values.
    EXPECT_NEAR (filter->getTweakInfo (fx::AutoFilterFx::dryLevelTweak).defaultValue, 96.0 / 102.0, 1.0e-12);
    EXPECT_NEAR (filter->getTweakInfo (fx::AutoFilterFx::highMinGainTweak).defaultValue, 0.5, 1.0e-12);
}

TEST (BiFilterEffect, TweakMappingsTextsAndCombinators)
{
    core::Ref<fx::BiFilterFx> filter (new fx::BiFilterFx (2));
    struct Case
    {
        double value;
        int mode;
        const char* text;
    };
    for (const auto& c : { Case { 0.5, 0, "None" }, Case { 0.49, 1, "LPF" }, Case { 0.51, 2, "HPF" } })
    {
        set (*filter, fx::BiFilterFx::activeFilterTweak, c.value);
        EXPECT_EQ (filter->getMode(), c.mode);
        EXPECT_EQ (textOf (*filter, fx::BiFilterFx::activeFilterTweak), c.text);
    }
    set (*filter, fx::BiFilterFx::lowCutoffTweak, 0.0);
    EXPECT_NEAR (filter->getLowCutoff(), 50.0, 1.0e-9);
    set (*filter, fx::BiFilterFx::lowCutoffTweak, 1.0);
    EXPECT_NEAR (filter->getLowCutoff(), 20000.0, 1.0e-6);
    set (*filter, fx::BiFilterFx::highCutoffTweak, 1.0);
    EXPECT_NEAR (filter->getHighCutoff(), 5250.0, 1.0e-6);
    set (*filter, fx::BiFilterFx::lowResonanceTweak, 0.0);
    EXPECT_NEAR (filter->getBiFilterUnit().getLowResonance(), 0.707, 1.0e-6);
    EXPECT_EQ (textOf (*filter, fx::BiFilterFx::lowResonanceTweak), "0%");
    set (*filter, fx::BiFilterFx::highResonanceTweak, 1.0);
    EXPECT_NEAR (filter->getBiFilterUnit().getHighResonance(), 5.0, 1.0e-9);
    EXPECT_EQ (textOf (*filter, fx::BiFilterFx::highResonanceTweak), "100%");

    auto combine = [&] (int index, std::initializer_list<double> inputs) {
        auto combinator = filter->createCombinator (index);
        fx::MultiCombinableTweak<2> tweak;
        int k = 0;
        for (double x : inputs)
            tweak.setInput (x, k++);
        double result = -1.0;
        combinator->combine (tweak, result);
        return result;
    };
    EXPECT_EQ (combine (fx::BiFilterFx::wetDryTweak, { 0.5, 0.5 }), 1.0);
    EXPECT_DOUBLE_EQ (combine (fx::BiFilterFx::wetDryTweak, { 0.3 }), 0.6);
    EXPECT_EQ (combine (fx::BiFilterFx::lowResonanceTweak, { 0.5, 0.5 }), 0.25);
}

TEST (ReverbEffect, PassesValuesAsTheyAreAndShowsThem)
{
    core::Ref<fx::ReverbFx> reverb (new fx::ReverbFx());
    set (*reverb, 6, 0.25); // "Room Size"
    EXPECT_EQ (reverb->getReverbUnit().get (audio::ReverbUnit::roomSize), 0.25);
    EXPECT_EQ (textOf (*reverb, 6), "0.25");
    EXPECT_EQ (reverb->getTweakInfo (7).name, "LP Cutoff");
    EXPECT_EQ (reverb->getTweakInfo (4).defaultValue, 1.0);
    EXPECT_EQ (reverb->getTweak (2).getValue(), 0.75); // the default before any setting
}

TEST (BitCrusherEffect, BitResolutionAndLevels)
{
    core::Ref<fx::BitCrusherFx> crusher (new fx::BitCrusherFx());
    auto& unit = crusher->getBitCrusherUnit();
    struct Case
    {
        double value;
        int bits;
    };
    for (const auto& c : { Case { 0.0, 1 }, Case { 0.5, 9 }, Case { 0.8, 14 }, Case { 0.999, 24 }, Case { 1.0, 32 } })
    {
        set (*crusher, fx::BitCrusherFx::bitsTweak, c.value);
        EXPECT_EQ (unit.getBits(), c.bits) << c.value;
    }
    EXPECT_EQ (textOf (*crusher, fx::BitCrusherFx::bitsTweak), "32");
    EXPECT_NEAR (crusher->getTweak (fx::BitCrusherFx::bitsTweak).getValue(), 16.0 / 17.0, 1.0e-12);

    set (*crusher, fx::BitCrusherFx::gainTweak, 0.5);
    EXPECT_NEAR (unit.getFilterGain(), 1.0, 1.0e-12);
    EXPECT_EQ (textOf (*crusher, fx::BitCrusherFx::gainTweak), "0.0dBFS");
    set (*crusher, fx::BitCrusherFx::holdFrequencyTweak, 1.0);
    EXPECT_NEAR (unit.getHoldFrequency(), 16000.0, 1.0e-6);
    set (*crusher, fx::BitCrusherFx::resonanceTweak, 1.0);
    EXPECT_NEAR (unit.getFilterQ(), 40.0, 1.0e-12);
    EXPECT_EQ (crusher->getTimeTweaks(), nullptr);
}

TEST (NoiseEffect, LevelsAndTheDryCombinator)
{
    core::Ref<fx::NoiseFx> noise (new fx::NoiseFx());
    auto& unit = noise->getNoiseUnit();
    set (*noise, fx::NoiseFx::dryLevelTweak, 0.0);
    EXPECT_NEAR (unit.getDry(), std::pow (10.0, -96.0 / 20.0), 1.0e-15);
    EXPECT_EQ (textOf (*noise, fx::NoiseFx::dryLevelTweak), "-96.0dBFS");
    set (*noise, fx::NoiseFx::dryLevelTweak, 1.0);
    EXPECT_EQ (textOf (*noise, fx::NoiseFx::dryLevelTweak), "3.0dBFS");
    set (*noise, fx::NoiseFx::gainTweak, 0.0);
    EXPECT_NEAR (unit.getNoiseGain(), std::pow (10.0, -24.0 / 20.0), 1.0e-12);
    set (*noise, fx::NoiseFx::frequencyTweak, 1.0);
    EXPECT_NEAR (unit.getFrequency(), 14000.0, 1.0e-6);

    std::vector<fx::ParameterDescription> parameters;
    noise->getParametersWrapper()->getParameters (parameters);
    ASSERT_EQ (parameters.size(), 5u);
    EXPECT_EQ (parameters[1].name, "Filter Q");
    EXPECT_EQ (parameters[2].defaultValue, 0.1);

    auto combinator = noise->createCombinator (fx::NoiseFx::dryLevelTweak);
    fx::MultiCombinableTweak<2> inputs;
    double result = -1.0;
    EXPECT_FALSE (combinator->combine (inputs, result));
    EXPECT_EQ (result, 1.0);
    inputs.setInput (0.5, 0);
    inputs.setInput (0.4, 1);
    EXPECT_TRUE (combinator->combine (inputs, result));
    EXPECT_DOUBLE_EQ (result, 0.2);
}

} // namespace
