#include "TestEffects.h"
#include "fx/DspFx.h"
#include "fx/LevellerFx.h"
#include "fx/MacroFx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

class Leveller : public ::testing::Test
{
protected:
    void set (int index, double value)
    {
        fx::MultiTweak<1> t (value);
        leveller->setTweak (index, t);
    }

    core::Ref<fxtest::ProbeFx> inner { new fxtest::ProbeFx() };
    core::Ref<fx::LevellerFx> leveller { new fx::LevellerFx (inner.get()) };
};

TEST_F (Leveller, WrapsItsInnerEffectUnderItsName)
{
    EXPECT_EQ (leveller->getName(), "ProbeModulator");
    EXPECT_EQ (leveller->getInnerFx(), inner.get());
    EXPECT_EQ (inner->getReferenceCount(), 2);

    ASSERT_EQ (leveller->getNumTweaks(), 2);
    EXPECT_EQ (leveller->getTweakInfo (0).name, "Input gain");
    EXPECT_EQ (leveller->getTweakInfo (1).name, "Output gain");
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (leveller->getTweakInfo (i).defaultValue, 1.0);
        EXPECT_NEAR (leveller->getTweak (i).getFirstValue(), 0.6, 1e-12); // unity gain
    }

    audio::BusLayout layout;
    leveller->describeBuses (layout);
    EXPECT_EQ (layout.inputCount, 2);
    EXPECT_EQ (layout.inputs[0].name, "In0");
    EXPECT_EQ (leveller->getInputGain().getChannelCount(), 2);
    EXPECT_EQ (leveller->getOutputGain().getChannelCount(), 2);
}

TEST_F (Leveller, TweaksSpanMinusNineToPlusSixDecibels)
{
    const struct
    {
        double tweak;
        double gain;
    } cases[] = { { 0.0, std::pow (10.0, -9.0 / 20.0) }, { 1.0, std::pow (10.0, 6.0 / 20.0) }, { 0.6, 1.0 } };

    for (const auto& c : cases)
    {
        set (0, c.tweak);
        set (1, c.tweak);
        EXPECT_NEAR (leveller->getInputGain().gain.load(), c.gain, 1e-12) << c.tweak;
        EXPECT_NEAR (leveller->getOutputGain().gain.load(), c.gain, 1e-12) << c.tweak;
        EXPECT_NEAR (leveller->getTweak (0).getFirstValue(), c.tweak, 1e-12) << c.tweak;
    }
    EXPECT_NEAR (std::pow (10.0, -9.0 / 20.0), 0.3548, 1e-4);
    EXPECT_NEAR (std::pow (10.0, 6.0 / 20.0), 1.9953, 1e-4);

    juce::String text;
    set (0, 1.0);
    leveller->getTweakText (text, 0, 0);
    EXPECT_EQ (text, "6.0dB");

    leveller->getOutputGain().gain = 0.0;
    EXPECT_EQ (leveller->getTweak (1).getFirstValue(), 0.0);
    leveller->getTweakText (text, 1, 0);
    EXPECT_EQ (text, "-9.0dB");
}

TEST_F (Leveller, CombinesInputsByTheirRootMeanSquare)
{
    for (int i = 0; i < 2; ++i)
    {
        auto combinator = leveller->createCombinator (i);
        ASSERT_NE (combinator, nullptr);
        fx::MultiCombinableTweak<2> inputs;
        inputs.setInput (0.3, 0);
        inputs.setInput (0.4, 1);
        double result = 0.0;
        EXPECT_TRUE (combinator->combine (inputs, result));
        EXPECT_NEAR (result, 0.35355, 1e-5);
    }
}

TEST_F (Leveller, ProcessesInputGainInnerEffectOutputGainInThatOrder)
{
    inner->addOne = true;
    set (0, 1.0); // x 1.9953
    set (1, 0.0); // x 0.3548
    leveller->prepare ({ 44100.0, 64 });

    // The gain stages glide: run until they settle.
    juce::AudioBuffer<float> block (2, 64);
    for (int i = 0; i < 200; ++i)
    {
        block.clear();
        leveller->process (block);
    }
    block.clear();
    leveller->process (block);
    // (0 x in + 1) x out: the inner effect ran between the stages.
    EXPECT_NEAR (block.getSample (0, 10), std::pow (10.0, -9.0 / 20.0), 1e-5);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            block.setSample (c, i, 0.25f);
    leveller->process (block);
    EXPECT_NEAR (block.getSample (1, 10), (0.25 * std::pow (10.0, 6.0 / 20.0) + 1.0) * std::pow (10.0, -9.0 / 20.0),
                 1e-5);
}

TEST_F (Leveller, BypassDrivesBothStagesToUnityAndBypassesTheInnerEffect)
{
    set (0, 0.0);
    set (1, 1.0);
    leveller->prepare ({ 44100.0, 64 });
    leveller->setBypassed (true);
    EXPECT_TRUE (inner->bypassed);
    EXPECT_TRUE (leveller->getInputGain().unity.load());
    EXPECT_TRUE (leveller->getOutputGain().unity.load());

    juce::AudioBuffer<float> block (2, 64);
    for (int i = 0; i < 400; ++i)
        leveller->process (block);

    juce::AudioBuffer<float> probe (2, 64);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            probe.setSample (c, i, 0.001f * static_cast<float> (i + 1));
    juce::AudioBuffer<float> original (probe);
    leveller->process (probe);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (probe.getReadPointer (c), original.getReadPointer (c), sizeof (float) * 64), 0);
}

TEST_F (Leveller, ActivationRequestsReachTheInnerEffect)
{
    juce::AudioBuffer<float> block (2, 16);
    leveller->requestActivation (2);
    EXPECT_EQ (inner->lastActivation, 2);
    leveller->process (block);
    EXPECT_EQ (inner->statesSeen[0], fx::Fx::starting);
    EXPECT_EQ (leveller->getState(), fx::Fx::running);

    leveller->requestActivation (0);
    EXPECT_EQ (inner->lastActivation, 0);
}

TEST_F (Leveller, LetsItsInnerEffectGoWhenDestroyed)
{
    leveller.reset();
    EXPECT_EQ (inner->getReferenceCount(), 1);
}

//==============================================================================
/** The least macro effect: its list holds the inner effect's and the leveller's own tweaks, its
    unit work is the leveller's. */
class TestMacroFx : public fx::MacroFx
{
public:
    explicit TestMacroFx (fx::Fx* inner) : fx::MacroFx (inner)
    {
        getTweakList().addAllTweaks (inner, true, "");
        getTweakList().addAllTweaks (getLeveller(), true, "Level");
        getTweakList().addListener (this);
    }

    fx::MicroModulator* getFxModulator() override { return nullptr; }
    fx::MicroModulator* getLevellerModulator() override { return nullptr; }
    void tweaksChanged (fx::Tweakable*) override { ++listChanges; }

    int listChanges = 0;

protected:
    void doDescribeBuses (audio::BusLayout& layout) override { getLeveller()->describeBuses (layout); }
    void doPrepare (const audio::UnitSetup& setup) override { getLeveller()->prepare (setup); }
    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override
    {
        if (getState() != off)
            getLeveller()->process (block);
    }
    void doRelease() override { getLeveller()->release(); }
};

class TestMicroFx : public fx::MicroFx
{
public:
    explicit TestMicroFx (fx::Fx* inner) : fx::MicroFx ("Micro" + inner->getName()), macro (new TestMacroFx (inner)) {}

    fx::MacroFx* getMacroFx() override { return macro.get(); }
    int getNumOwnTweaks() const override { return macro->getNumTweaks(); }
    const fx::TweakInfo& getOwnTweakInfo (int index) const override { return macro->getTweakInfo (index); }
    const fx::Tweak& getOwnTweak (int index) override { return macro->getTweak (index); }
    void setOwnTweak (int index, const fx::Tweak& t) override { macro->setTweak (index, t); }
    void tweaksChanged (fx::Tweakable*) override {}

protected:
    void doDescribeBuses (audio::BusLayout& layout) override { macro->describeBuses (layout); }
    void doPrepare (const audio::UnitSetup& setup) override { macro->prepare (setup); }
    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override { macro->process (block); }
    void doRelease() override { macro->release(); }

private:
    core::Ref<TestMacroFx> macro;
};

TEST (MacroFx, PresentsItsListAsItsOwnTweaks)
{
    core::Ref<fxtest::ProbeFx> inner (new fxtest::ProbeFx());
    core::Ref<TestMacroFx> macro (new TestMacroFx (inner.get()));

    EXPECT_EQ (macro->getName(), "MacroProbe");
    EXPECT_EQ (macro->getLeveller()->getName(), "ProbeModulator");
    EXPECT_EQ (macro->getInnerFx(), inner.get());
    EXPECT_EQ (macro->getTimeTweaks(), nullptr);

    ASSERT_EQ (macro->getNumTweaks(), 4);
    EXPECT_EQ (macro->getTweakInfo (1).name, "Level");
    EXPECT_EQ (macro->getTweakInfo (3).name, "LevelOutput gain");

    fxtest::CountingListener listener;
    macro->addListener (&listener);
    fx::MultiTweak<1> value (0.25);
    macro->setTweak (1, value);
    EXPECT_EQ (inner->getTweak (1).getFirstValue(), 0.25);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (macro->listChanges, 1);

    juce::String text;
    macro->getTweakText (text, 1, 0);
    EXPECT_EQ (text, "0.250");
    // Combinators of the macro effect are the fake ones.
    EXPECT_NE (dynamic_cast<fx::FakeTweakCombinator*> (macro->createCombinator (2).get()), nullptr);
    macro->removeListener (&listener);
}

TEST (MacroFx, PassesBypassToTheLevellerAndProcessesOnlyWhileOn)
{
    core::Ref<fxtest::ProbeFx> inner (new fxtest::ProbeFx());
    core::Ref<TestMacroFx> macro (new TestMacroFx (inner.get()));
    inner->addOne = true;
    macro->prepare ({ 44100.0, 32 });

    juce::AudioBuffer<float> block (2, 32);
    block.clear();
    macro->process (block);
    EXPECT_EQ (block.getSample (0, 0), 0.0f); // off: nothing runs
    EXPECT_EQ (inner->blocks, 0);

    macro->requestActivation (2);
    macro->process (block);
    EXPECT_EQ (block.getSample (0, 0), 1.0f);
    EXPECT_EQ (inner->blocks, 1);

    macro->setBypassed (true);
    EXPECT_TRUE (inner->bypassed);
    EXPECT_TRUE (macro->getLeveller()->getInputGain().unity.load());
}

TEST (MacroFx, ReleasesItsPartsWhenDestroyed)
{
    core::Ref<fxtest::ProbeFx> inner (new fxtest::ProbeFx());
    {
        core::Ref<TestMacroFx> macro (new TestMacroFx (inner.get()));
        EXPECT_GT (inner->getReferenceCount(), 1);
        EXPECT_TRUE (inner->hasListener (&macro->getTweakList()));
    }
    EXPECT_EQ (inner->getReferenceCount(), 1);
    EXPECT_EQ (inner->getNumListeners(), 0u);
}

TEST (MacroFx, RecomputesTheInnerEffectsBeatSyncedTimes)
{
    core::Ref<fx::DspFx> inner (new fx::DspFx (fxtest::makeTestProcessor (true)));
    core::Ref<TestMacroFx> macro (new TestMacroFx (inner.get()));
    fx::MultiTweak<1> on (1.0);
    inner->setTweak (3, on); // "TimeSyncOnBeat": 1/16 of 500 ms, the first division above 20 ms
    ASSERT_EQ (inner->getProcessor()->getParameterValue (1), 31.25f);

    inner->getProcessor()->setParameterValue (1, 700.0f);
    macro->updateTimeTweaks (false);
    EXPECT_EQ (inner->getProcessor()->getParameterValue (1), 31.25f);
}

TEST (MicroFx, IsNamedAfterTheInnerEffectAndShowsItsMacroTweaks)
{
    core::Ref<fxtest::ProbeFx> inner (new fxtest::ProbeFx());
    core::Ref<TestMicroFx> micro (new TestMicroFx (inner.get()));
    EXPECT_EQ (micro->getName(), "MicroProbe");
    EXPECT_EQ (micro->getMacroFx()->getName(), "MacroProbe");
    EXPECT_EQ (micro->getNumTweaks(), 4);

    micro->setBypassed (true); // does nothing here
    EXPECT_FALSE (inner->bypassed);
}

} // namespace
