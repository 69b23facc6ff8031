#include "TestEffects.h"
#include "fx/DspFx.h"
#include "fx/TimeTweaks.h"
#include "fx/UnitFx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{

juce::AudioBuffer<float> ramp (int channels, int frames)
{
    juce::AudioBuffer<float> block (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            block.setSample (c, i, 0.001f * static_cast<float> (i) - 0.1f * static_cast<float> (c));
    return block;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c),
                         sizeof (float) * static_cast<std::size_t> (a.getNumSamples())) != 0)
            return false;
    return true;
}

//==============================================================================
TEST (Fx, StartAndStopTakeOneBlockEach)
{
    core::Ref<fxtest::ProbeFx> fx (new fxtest::ProbeFx());
    fx->prepare ({ 44100.0, 64 });
    juce::AudioBuffer<float> block (2, 64);

    EXPECT_EQ (fx->getState(), fx::Fx::off);
    fx->requestActivation (2);
    EXPECT_EQ (fx->lastActivation, 2);
    fx->process (block);
    fx->process (block);
    fx->requestActivation (0);
    EXPECT_EQ (fx->lastActivation, 0);
    fx->process (block);
    fx->process (block);

    const int expected[] = { fx::Fx::starting, fx::Fx::running, fx::Fx::stopping, fx::Fx::off };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (fx->statesSeen[i], expected[i]) << "block " << i;
    EXPECT_EQ (fx->getState(), fx::Fx::off);
}

TEST (Fx, ARequestIsAppliedEvenInTheRequestedCondition)
{
    core::Ref<fxtest::ProbeFx> fx (new fxtest::ProbeFx());
    juce::AudioBuffer<float> block (2, 16);

    fx->requestActivation (0); // stop while off
    fx->process (block);
    fx->requestActivation (2);
    fx->process (block);
    fx->requestActivation (2); // start while running
    fx->process (block);
    fx->requestActivation (1); // neither start nor stop
    fx->process (block);

    const int expected[] = { fx::Fx::stopping, fx::Fx::starting, fx::Fx::starting, fx::Fx::running };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (fx->statesSeen[i], expected[i]) << "block " << i;
    EXPECT_EQ (fx->lastActivation, 1);
}

TEST (Fx, WithoutTimeTweaksItListsOnlyItsOwn)
{
    core::Ref<fxtest::ProbeFx> fx (new fxtest::ProbeFx());
    EXPECT_EQ (fx->getName(), "Probe");
    EXPECT_EQ (fx->getNumTweaks(), 2);
    EXPECT_EQ (fx->getBeatLength (false), 0.0);
    EXPECT_EQ (fx->getBeatLength (true), 0.0);
    EXPECT_EQ (fx->getTimeTweaks(), nullptr);
    EXPECT_EQ (fx->getPoller(), nullptr);
    fx->setBeatLength (400.0, false); // nothing to do, nothing breaks

    fxtest::CountingListener listener;
    fx->addListener (&listener);
    fx::MultiTweak<1> on (1.0);
    fx->setTweak (0, on);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (fx->getTweak (0).getBool());

    juce::String text;
    fx->getTweakText (text, 0, 0);
    EXPECT_EQ (text, "true");
    fx::MultiTweak<1> half (0.5);
    fx->setTweak (1, half);
    fx->getTweakText (text, 1, 0);
    EXPECT_EQ (text, "0.500");

    // Past the end: nothing set, nothing told, the invalid tweak read.
    fx->setTweak (2, on);
    EXPECT_EQ (listener.calls, 2);
    EXPECT_EQ (&fx->getTweak (2), &fx::InvalidTweak::get());
    fx->getTweakText (text, 2, 0);
    EXPECT_EQ (text, "");
    fx->removeListener (&listener);
}

//==============================================================================
/** Multiplies by 2 and counts the frames it processed; remembers the largest block it saw. */
class DoublingUnit : public audio::BusUnit
{
public:
    DoublingUnit() : audio::BusUnit (2) {}

    void prepare (const audio::UnitSetup& setup) override { prepared = setup.blockSize; }
    void process (juce::AudioSampleBuffer& block) ZINDO_REALTIME override
    {
        framesProcessed += block.getNumSamples();
        largestBlock = std::max (largestBlock, block.getNumSamples());
        channelsSeen = block.getNumChannels();
        for (int i = 0; i < block.getNumSamples(); ++i)
            heard += block.getSample (block.getNumChannels() - 1, i);
        block.applyGain (2.0f);
    }
    void release() override { prepared = 0; }

    int prepared = 0;
    long framesProcessed = 0;
    int largestBlock = 0;
    int channelsSeen = 0;
    double heard = 0.0; // the sum of the last channel's samples it was given
};

class FourParameters : public fx::EmptyParametersWrapper
{
public:
    int getNumParameters() const override { return 4; }
};

/** A unit effect whose tweaks have kinds 0, 1, 2 and 5. */
class KindsFx : public fx::UnitFx
{
public:
    KindsFx() : fx::UnitFx ("Kinds", std::make_unique<DoublingUnit>(), std::make_unique<FourParameters>()) {}

    int getNumOwnTweaks() const override { return 4; }
    const fx::TweakInfo& getOwnTweakInfo (int index) const override
    {
        static const fx::TweakInfo infos[4] = {
            { "A", 0, 0, 3, 0.0, 1 }, { "B", 1, 0, 3, 0.0, 1 }, { "C", 2, 0, 3, 0.0, 1 }, { "D", 5, 0, 3, 0.0, 1 }
        };
        return infos[index];
    }
    const fx::Tweak& getOwnTweak (int index) override { return holders[static_cast<std::size_t> (index)]; }
    void setOwnTweak (int index, const fx::Tweak& t) override { holders[static_cast<std::size_t> (index)].assign (t); }

    DoublingUnit& unit() { return *static_cast<DoublingUnit*> (getUnit()); }
    std::size_t holderCount() const { return holders.size(); }
};

TEST (UnitFx, AFreshUnitEffectIsBypassedButItsUnitRuns)
{
    core::Ref<KindsFx> fx (new KindsFx());
    EXPECT_TRUE (fx->isBypassed());
    EXPECT_EQ (fx->holderCount(), 4u);

    fx->prepare ({ 44100.0, 128 });
    EXPECT_EQ (fx->unit().prepared, 128);

    auto block = ramp (2, 128);
    const auto original = ramp (2, 128);
    fx->process (block);
    EXPECT_TRUE (identical (block, original));
    EXPECT_EQ (fx->unit().framesProcessed, 128);

    fx->setBypassed (false);
    fx->process (block);
    EXPECT_EQ (block.getSample (0, 100), 2.0f * original.getSample (0, 100));
    EXPECT_EQ (fx->unit().framesProcessed, 256);
}

TEST (UnitFx, BypassedBlocksLargerThanPreparedAreTakenInPieces)
{
    core::Ref<KindsFx> fx (new KindsFx());
    fx->prepare ({ 48000.0, 100 });

    // More frames than prepared and more channels than the unit has.
    auto block = ramp (6, 250);
    const auto original = ramp (6, 250);
    fx->process (block);

    EXPECT_TRUE (identical (block, original));
    EXPECT_EQ (fx->unit().framesProcessed, 250);
    EXPECT_EQ (fx->unit().largestBlock, 100);
    EXPECT_EQ (fx->unit().channelsSeen, 2);
    // The unit listens to the signal while bypassed, so that its tail is the music's when it
    // comes back in.
    double sum = 0.0;
    for (int i = 0; i < 250; ++i)
        sum += original.getSample (1, i);
    EXPECT_NEAR (fx->unit().heard, sum, 1.0e-3);

    // Released: the unit is released and a bypassed block passes untouched.
    fx->release();
    EXPECT_EQ (fx->unit().prepared, 0);
    fx->process (block);
    EXPECT_TRUE (identical (block, original));
}

TEST (UnitFx, DescribesItsUnitsBuses)
{
    core::Ref<KindsFx> fx (new KindsFx());
    audio::BusLayout layout;
    fx->describeBuses (layout);
    EXPECT_EQ (layout.inputCount, 2);
    EXPECT_EQ (layout.outputCount, 2);
}

TEST (UnitFx, CombinatorsFollowTheTweakKind)
{
    core::Ref<KindsFx> fx (new KindsFx());
    EXPECT_NE (dynamic_cast<fx::BoolTweakCombinator*> (fx->createCombinator (0).get()), nullptr);
    EXPECT_NE (dynamic_cast<fx::MeanTweakCombinator*> (fx->createCombinator (1).get()), nullptr);
    EXPECT_NE (dynamic_cast<fx::MeanTweakCombinator*> (fx->createCombinator (2).get()), nullptr);
    EXPECT_EQ (fx->createCombinator (3), nullptr);
}

//==============================================================================
class DspFxTest : public ::testing::Test
{
protected:
    void SetUp() override { fxtest::processorLog().clear(); }
};

TEST_F (DspFxTest, TweaksAreTheProcessorsParametersNormalised)
{
    core::Ref<fx::DspFx> fx (new fx::DspFx (fxtest::makeTestProcessor (false)));
    EXPECT_EQ (fx->getName(), "Halver");
    ASSERT_EQ (fx->getNumTweaks(), 3);
    EXPECT_EQ (fx->getTimeTweaks(), nullptr);

    const auto& cutoff = fx->getTweakInfo (0);
    EXPECT_EQ (cutoff.name, "Cutoff");
    EXPECT_EQ (cutoff.kind, 1);
    EXPECT_EQ (cutoff.flag, 1);
    EXPECT_EQ (cutoff.access, 3);
    EXPECT_EQ (cutoff.category, 1);
    EXPECT_FLOAT_EQ (cutoff.defaultValue, 900.0f / 13900.0f);

    fx->getProcessor()->setParameterValue (0, 400.0f);
    EXPECT_FLOAT_EQ (fx->getTweak (0).getFirstValue(), 300.0f / 13900.0f);
    // The description still has the descriptor's default.
    EXPECT_FLOAT_EQ (fx->getTweakInfo (0).defaultValue, 900.0f / 13900.0f);

    fx::MultiTweak<1> half (0.5);
    fx->setTweak (0, half);
    EXPECT_EQ (fx->getProcessor()->getParameterValue (0), 7050.0f);

    juce::String text;
    fx->getTweakText (text, 0, 0);
    EXPECT_EQ (text, "Cutoff 7050.0");

    EXPECT_THROW (fx->getTweakInfo (3), std::out_of_range);
    EXPECT_EQ (&fx->getTweak (3), &fx::InvalidTweak::get());
}

TEST_F (DspFxTest, TheProcessorStartsBeforeTheStartBlockAndStopsAfterTheStopBlock)
{
    core::Ref<fx::DspFx> fx (new fx::DspFx (fxtest::makeTestProcessor (false)));
    fx->setBypassed (false);
    fx->prepare ({ 44100.0, 32 });
    fxtest::processorLog().clear();

    juce::AudioBuffer<float> block (2, 32);
    block.clear();
    fx->requestActivation (2);
    fx->process (block);
    fx->process (block);
    fx->requestActivation (0);
    fx->process (block);
    fx->process (block);

    EXPECT_EQ (fxtest::processorLog().text(), "apppsp");
}

TEST_F (DspFxTest, ATimeParameterBringsFourTimeTweaksAfterTheOwnOnes)
{
    core::Ref<fx::DspFx> fx (new fx::DspFx (fxtest::makeTestProcessor (true)));
    ASSERT_NE (fx->getTimeTweaks(), nullptr);
    ASSERT_EQ (fx->getNumOwnTweaks(), 3);
    ASSERT_EQ (fx->getNumTweaks(), 7);
    EXPECT_EQ (fx->getTweakInfo (1).flag, 0); // the time parameter itself

    const char* names[] = { "TimeSyncOnBeat", "TimeDiscardOddBeats", "TimeBeatDivisions", "TimeSyncOnBeatContinuous" };
    const int kinds[] = { 0, 0, 1, 0 };
    const float timeDefault = 230.0f / 9980.0f;
    for (int k = 0; k < 4; ++k)
    {
        const auto& info = fx->getTweakInfo (3 + k);
        EXPECT_EQ (info.name, names[k]);
        EXPECT_EQ (info.kind, kinds[k]);
        EXPECT_EQ (info.flag, 1);
        EXPECT_EQ (info.access, 3);
        EXPECT_EQ (info.category, 0);
        EXPECT_FLOAT_EQ (info.defaultValue, timeDefault);
    }
    EXPECT_THROW (fx->getTweakInfo (7), std::out_of_range);

    // Starting values: sync off, all divisions, division 1/32, following the continuous length.
    juce::String text;
    const char* texts[] = { "Off", "Off", "1/32", "On" };
    for (int k = 0; k < 4; ++k)
    {
        fx->getTweakText (text, 3 + k, 0);
        EXPECT_EQ (text, texts[k]);
    }
    EXPECT_EQ (fx->getBeatLength (false), 500.0);
    EXPECT_EQ (fx->getBeatLength (true), 500.0);
}

} // namespace
