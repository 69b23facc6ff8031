#include "fx/CatalogueFx.h"
#include "fx/Curves.h"
#include "fx/MultiMicroFx.h"

#include "vsp/Vsp.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        vsp::initialise();
        juce::MessageManager::getInstance();
    }
    void TearDown() override { juce::MessageManager::deleteInstance(); }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new Environment());

using fx::MultiTweak;

MultiTweak<2> pair (double a, double b)
{
    MultiTweak<2> t;
    t.setValue (a, 0);
    t.setValue (b, 1);
    return t;
}

TEST (Curves, InputScalingWithBeginEqualToEndIsAStep)
{
    core::Ref<fx::InputScalingCurve<2>> curve (new fx::InputScalingCurve<2>());
    curve->setTweak (0, pair (0.4, 0.0));
    curve->setTweak (1, pair (0.4, 1.0));
    EXPECT_EQ (curve->map (0.3, 0), 0.0);
    EXPECT_EQ (curve->map (0.5, 0), 1.0);
    EXPECT_EQ (curve->map (0.4, 0), 0.0);
    // Slot 1 keeps its own window.
    EXPECT_DOUBLE_EQ (curve->map (0.5, 1), 0.5);
}

TEST (Curves, EachStageClampsWhatItIsGiven)
{
    core::Ref<fx::InputScalingCurve<2>> input (new fx::InputScalingCurve<2>());
    input->setTweak (1, pair (0.6, 0.6));
    input->setTweak (0, pair (0.9, -0.5));
    EXPECT_EQ (input->getTweak (0).getValue (0), 0.6) << "Begin above End stores End";
    EXPECT_EQ (input->getTweak (0).getValue (1), 0.0);
    input->setTweak (1, pair (0.2, 2.0));
    EXPECT_EQ (input->getTweak (1).getValue (0), 0.6) << "End below Begin stores Begin";
    EXPECT_EQ (input->getTweak (1).getValue (1), 1.0);

    core::Ref<fx::OutputScalingCurve<2>> output (new fx::OutputScalingCurve<2>());
    output->setTweak (0, pair (0.3, 0.3));
    output->setTweak (1, pair (0.1, 0.5));
    EXPECT_EQ (output->getTweak (1).getValue (0), 0.3) << "Max below Min stores Min";
    EXPECT_DOUBLE_EQ (output->map (0.5, 1), 0.4);

    core::Ref<fx::LogCurve<2>> log (new fx::LogCurve<2>());
    log->setTweak (0, pair (-3.0, 3.0));
    EXPECT_EQ (log->getTweak (0).getValue (0), -1.0);
    EXPECT_EQ (log->getTweak (0).getValue (1), 1.0);
    EXPECT_EQ (log->getTweakInfo (0).defaultValue, 0.5) << "described at 0.5, started at 0";
}

TEST (Curves, CurvatureBelowOneTwentiethIsTheIdentity)
{
    const struct
    {
        double curvature, x, expected;
    } cases[] = {
        {0.0, 0.3, 0.3},
        {0.0499, 0.3, 0.3},
        {-0.0499, 0.7, 0.7},
        {0.05, 0.5, (std::exp (0.5) - 1.0) / (std::exp (1.0) - 1.0)},
        {-0.05, 0.5, (std::exp (-0.5) - 1.0) / (std::exp (-1.0) - 1.0)},
        {0.5, -0.2, -(std::exp (2.0) - 1.0) / (std::exp (10.0) - 1.0)},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (fx::LogCurve<2>::shape (c.x, c.curvature), c.expected, 1.0e-12) << c.curvature << " at " << c.x;
}

TEST (Curves, AsymmetryMovesThePivot)
{
    core::Ref<fx::LogCurve<2>> log (new fx::LogCurve<2>());
    core::Ref<fx::AsymmetricCurve<2>> curve (new fx::AsymmetricCurve<2> (*log));
    log->setTweak (0, pair (0.5, 0.5));
    const auto L = [] (double x) { return fx::LogCurve<2>::shape (x, 0.5); };

    curve->setTweak (0, pair (-1.0, 1.0));
    EXPECT_EQ (curve->map (0.0, 0), 0.0);
    EXPECT_NEAR (curve->map (0.3, 0), 1.0 - L (0.7), 1.0e-12) << "pivot 0: the upper branch";
    EXPECT_NEAR (curve->map (0.3, 1), L (0.3), 1.0e-12) << "pivot 1: the lower branch";
    EXPECT_EQ (curve->map (1.0, 1), 1.0);

    curve->setTweak (0, pair (0.0, 0.0));
    EXPECT_EQ (curve->map (0.5, 0), 0.5);
    EXPECT_NEAR (curve->map (0.25, 0), 0.5 * L (0.5), 1.0e-12);
    EXPECT_NEAR (curve->map (0.75, 0), 1.0 - 0.5 * L (0.5), 1.0e-12);
}

TEST (Curves, InvertFromOneHalf)
{
    core::Ref<fx::InverseCurve<2>> curve (new fx::InverseCurve<2>());
    ASSERT_EQ (curve->getNumTweaks(), 1);
    EXPECT_EQ (curve->getTweakInfo (1).name, "") << "no second tweak";
    EXPECT_EQ (&curve->getTweak (1), &fx::InvalidTweak::get());
    curve->setTweak (1, pair (1.0, 1.0));
    curve->setTweak (0, pair (0.5, 0.4999));
    EXPECT_DOUBLE_EQ (curve->map (0.2, 0), 0.8);
    EXPECT_DOUBLE_EQ (curve->map (0.2, 1), 0.2);
}

TEST (Curves, TheModulatorCurveChainsItsStagesUnderTheirNames)
{
    core::Ref<fx::ModulatorCurve<2>> curve (new fx::ModulatorCurve<2>());
    const char* names[] = {"Invert", "Min", "Max", "Begin", "End", "Curvature", "Asymmetry"};
    ASSERT_EQ (curve->getNumTweaks(), 7);
    for (int t = 0; t < 7; ++t)
        EXPECT_EQ (curve->getTweakInfo (t).name, names[t]);
    EXPECT_EQ (curve->getTweakInfo (7).name, "");

    EXPECT_DOUBLE_EQ (curve->map (0.25, 0), 0.25) << "straight at rest";
    curve->setTweak (0, pair (1.0, 0.0)); // inverted
    curve->setTweak (1, pair (0.2, 0.0)); // Min
    curve->setTweak (2, pair (0.6, 1.0)); // Max
    curve->setTweak (4, pair (0.5, 1.0)); // End
    EXPECT_DOUBLE_EQ (curve->map (0.25, 0), 0.4) << "half way through the window, inverted, onto 0.2..0.6";
    EXPECT_DOUBLE_EQ (curve->map (0.9, 0), 0.2);
    EXPECT_DOUBLE_EQ (curve->map (0.25, 1), 0.25);

    juce::String text;
    curve->getTweakText (text, 0, 0);
    EXPECT_EQ (text, "true");
    curve->getTweakText (text, 1, 0);
    EXPECT_EQ (text, "0.200");
}

/** An effect with three tweaks, two of them continuous. */
core::Ref<fx::CatalogueFx> makeEffect()
{
    return new fx::CatalogueFx ("Probe", {{"Freq", 0.5}, {"Rez", 0.25}, {"Gain", 0.6}}, 2);
}

struct Micro : ::testing::Test
{
    int index (const juce::String& name) const
    {
        for (int t = 0; t < micro->getNumTweaks(); ++t)
            if (micro->getTweakInfo (t).name == name)
                return t;
        ADD_FAILURE() << "no tweak " << name;
        return -1;
    }

    void set (const juce::String& name, const fx::Tweak& value) { micro->setTweak (index (name), value); }
    double inner (int t) { return effect->getTweak (t).getValue(); }

    core::Ref<fx::CatalogueFx> effect = makeEffect();
    core::Ref<fx::MultiMicroFx<2>> micro{new fx::MultiMicroFx<2> (effect.get())};
};

TEST_F (Micro, NamesAndStartingValues)
{
    EXPECT_EQ (micro->getName(), "MicroProbe");
    EXPECT_EQ (micro->getMacroFx()->getName(), "MacroProbe");
    // Power, Amount; nine per inner tweak; the three inner tweaks; nine per leveller tweak.
    ASSERT_EQ (micro->getNumTweaks(), 2 + 3 * 9 + 3 + 2 * 9);
    EXPECT_EQ (micro->getTweakInfo (0).name, "Power");
    EXPECT_EQ (micro->getTweakInfo (1).name, "Amount");
    EXPECT_EQ (micro->getTweakInfo (2).name, "FreqAmount");
    EXPECT_EQ (micro->getTweakInfo (4).name, "FreqInvert");
    EXPECT_EQ (micro->getTweakInfo (10).name, "FreqAsymmetry");
    EXPECT_EQ (micro->getTweakInfo (29).name, "Freq");
    EXPECT_EQ (micro->getTweakInfo (32).name, "Input gainAmount");
    EXPECT_EQ (micro->getTweakInfo (2 + 3 * 9 + 3 + 2 * 9 - 1).name, "Output gainAsymmetry");
    EXPECT_EQ (micro->getTweakInfo (0).flag, 0);
    EXPECT_EQ (micro->getTweakInfo (0).access, 3);

    EXPECT_EQ (micro->getTweak (0).getValue(), 1.0);
    EXPECT_EQ (micro->getTweak (1).getValue (0), 0.5);
    EXPECT_EQ (micro->getTweak (1).getValue (1), 0.5);
    EXPECT_EQ (micro->getTweak (index ("RezActive")).getValue (1), 0.0);

    juce::String text;
    micro->getTweakText (text, 0, 0);
    EXPECT_EQ (text, "true");
    micro->getTweakText (text, 1, 0);
    EXPECT_EQ (text, "0.500");
    micro->getTweakText (text, index ("FreqCurvature"), 0);
    EXPECT_EQ (text, "0.000");
}

TEST_F (Micro, AmountDrivesTheActiveSlotsAlongTheirCurves)
{
    set ("FreqMin", pair (0.1, 0.0));
    set ("FreqMax", pair (0.9, 1.0));
    set ("FreqActive", pair (1.0, 0.0));
    EXPECT_EQ (inner (0), 0.5) << "activating computes nothing";

    micro->setTweak (1, pair (0.5, 0.0));
    EXPECT_DOUBLE_EQ (inner (0), 0.5);
    micro->setTweak (1, pair (1.0, 0.0));
    EXPECT_DOUBLE_EQ (inner (0), 0.9);
    EXPECT_EQ (inner (1), 0.25) << "a tweak without an active slot stays as it is";

    // A curve change re-applies the modulation's own Amount at once.
    set ("FreqInvert", pair (0.5, 0.0));
    EXPECT_DOUBLE_EQ (inner (0), 0.1);

    // Both slots active: the effect's combinator (the mean) merges them.
    set ("RezActive", pair (1.0, 1.0));
    micro->setTweak (1, pair (0.2, 0.6));
    EXPECT_DOUBLE_EQ (inner (1), 0.4);

    // A slot switched off no longer takes part.
    set ("RezActive", pair (1.0, 0.0));
    micro->setTweak (1, pair (0.2, 0.6));
    EXPECT_DOUBLE_EQ (inner (1), 0.2);

    // "Active" 0.999 is off.
    set ("GainActive", pair (0.999, 0.0));
    micro->setTweak (1, pair (0.0, 0.0));
    EXPECT_EQ (inner (2), 0.6);
}

TEST_F (Micro, PowerKeepsAmountWhileOffAndPushesItWhenSwitchedOn)
{
    set ("FreqActive", pair (1.0, 0.0));
    micro->setTweak (0, MultiTweak<1> (0.999));
    EXPECT_EQ (micro->getTweak (0).getValue(), 0.999);
    micro->setTweak (1, pair (0.8, 0.0));
    EXPECT_EQ (micro->getTweak (1).getValue (0), 0.8) << "kept";
    EXPECT_EQ (inner (0), 0.5) << "not pushed: 0.999 is off";

    micro->setTweak (0, MultiTweak<1> (1.0));
    EXPECT_DOUBLE_EQ (inner (0), 0.8) << "switching on pushes the kept Amount";
}

TEST_F (Micro, PowerSwitchesTheEffectSoThatOffPassesTheSignalDry)
{
    auto* macro = micro->getMultiMacroFx();
    auto& leveller = *macro->getLeveller();
    leveller.setTweak (fx::LevellerFx::outputGainTweak, MultiTweak<1> (1.0)); // +6 dB
    micro->prepare ({44100.0, 64});

    juce::AudioBuffer<float> block (2, 64);
    const auto run = [&]
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.25f, 64);
        micro->process (block);
        return block.getSample (0, 63);
    };
    for (int i = 0; i < 200; ++i)
        run(); // the gain stage glides to its level
    EXPECT_NEAR (run(), 0.25f * std::pow (10.0f, 6.0f / 20.0f), 1.0e-3f) << "on from the start";
    micro->setTweak (0, MultiTweak<1> (0.0));
    run();
    EXPECT_EQ (run(), 0.25f) << "off: the signal passes as it came";
    micro->release();
}

TEST_F (Micro, ModulationTweaksReadBackWhatWasSet)
{
    set ("FreqActive", pair (1.0, 0.0));
    set ("FreqMax", pair (0.7, 0.9));
    set ("RezEnd", pair (0.4, 0.8));
    const auto read = [&] (const char* name, int slot) { return micro->getTweak (index (name)).getValue (slot); };
    EXPECT_EQ (read ("FreqActive", 0), 1.0);
    EXPECT_EQ (read ("FreqActive", 1), 0.0);
    EXPECT_EQ (read ("FreqMax", 1), 0.9);
    EXPECT_EQ (read ("FreqMin", 0), 0.0);
    EXPECT_EQ (read ("RezEnd", 0), 0.4);
    EXPECT_EQ (read ("RezBegin", 1), 0.0);
    EXPECT_EQ (read ("Output gainMax", 0), 1.0);

    auto* modulator = micro->getMultiMacroFx()->getFxMicroModulator();
    modulator->setTweak (0, pair (0.3, 0.7));
    EXPECT_EQ (modulator->getTweak (0).getValue (1), 0.7);
    EXPECT_EQ (modulator->getTweak (1).getValue (0), 0.3) << "FreqAmount";
    EXPECT_EQ (modulator->getTweak (2).getValue (0), 1.0) << "FreqActive";
}

TEST_F (Micro, TheMicroModulatorsAmountDrivesEveryCurveModulator)
{
    auto* modulator = micro->getMultiMacroFx()->getFxMicroModulator();
    ASSERT_EQ (modulator->getNumTweaks(), 1 + 3 * 9);
    EXPECT_EQ (modulator->getTweakInfo (0).name, "Amount");
    modulator->setTweak (0, pair (0.3, 0.7));
    for (int t = 0; t < 3; ++t)
    {
        EXPECT_EQ (modulator->getModulator (t)->getTweak (0).getValue (0), 0.3);
        EXPECT_EQ (modulator->getModulator (t)->getTweak (0).getValue (1), 0.7);
    }
    EXPECT_EQ (modulator->getModulator (3), nullptr);
    // Indices beyond the tweaks change nothing.
    modulator->setTweak (1000, pair (1.0, 1.0));
    micro->setTweak (1000, pair (1.0, 1.0));
}

TEST_F (Micro, SweepsOfTheMixerFilterAreModulations)
{
    micro->addSweep ({1, 0, 0.5, 1.0, 0.2, 0.8});
    EXPECT_EQ (inner (1), 0.25) << "nothing moves before Amount";
    micro->setTweak (1, pair (0.75, 0.0));
    EXPECT_DOUBLE_EQ (inner (1), 0.5);
    micro->setTweak (1, pair (0.25, 0.0));
    EXPECT_DOUBLE_EQ (inner (1), 0.2);
}

} // namespace
