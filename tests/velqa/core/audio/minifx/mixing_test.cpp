#include "velqa/core/audio/MiniFxFactory.h"
#include "velqa/engine/sampler/MiniFx.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// How the mini effect mixes its effects: with effects that are plain gains, every crossfade
// shows in the samples of a constant input.
namespace
{

using velqa::MiniFx;

constexpr int frames = 64;
constexpr float input = 0.5f;

/** A gain, with a hook run inside its processing (a change landing during a block). */
class GainFx : public fx::Fx
{
public:
    explicit GainFx (float g) : fx::Fx ("Gain"), gain (g) {}

    int getNumOwnTweaks() const override { return 0; }
    const fx::TweakInfo& getOwnTweakInfo (int) const override { return fx::TweakInfo::invalid(); }
    const fx::Tweak& getOwnTweak (int) override { return fx::InvalidTweak::get(); }
    void setOwnTweak (int, const fx::Tweak&) override {}

    std::function<void()> duringBlock;
    /** Prepares since construction, the latest setup, and whether a block ran unprepared. */
    int prepares = 0;
    audio::UnitSetup setup;
    bool prepared = false, ranUnprepared = false;

protected:
    void doDescribeBuses (audio::BusLayout&) override {}
    void doPrepare (const audio::UnitSetup& s) override
    {
        ++prepares;
        setup = s;
        prepared = true;
    }
    void doRelease() override { prepared = false; }
    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override
    {
        ranUnprepared = ranUnprepared || ! prepared;
        block.applyGain (gain);
        if (duringBlock != nullptr)
        {
            core::NotRealtimeScope messageThreadStandIn;
            duringBlock();
        }
    }

private:
    const float gain;
};

/** Four effects: 0 inverts and 1 quarters (both fade with their value), 2 halves and 3 doubles
    (neither fades). */
class GainFactory : public velqa::MiniFxFactory
{
public:
    static constexpr float gains[4] { -1.0f, 0.25f, 0.5f, 2.0f };

    explicit GainFactory (velqa::MiniFxDescriptorList* lists) : velqa::MiniFxFactory (lists)
    {
        for (int list = 0; list < 2; ++list)
        {
            lists[list].clear();
            for (int id = 0; id < 4; ++id)
            {
                velqa::MiniFxDescriptor descriptor;
                juce::String ("Gain" + juce::String (id)).copyToUTF8 (descriptor.name, sizeof (descriptor.name));
                descriptor.enabled = 1;
                descriptor.idleWhenZero = id < 2 ? 1 : 0;
                descriptor.valueCount = 1;
                lists[list].emplace (id, descriptor);
            }
        }
    }

    core::Ref<fx::MultiMicroFx<2>> createMicroFx (int id) const override
    {
        auto* inner = new GainFx (gains[id]);
        effects[id] = inner;
        return new fx::MultiMicroFx<2> (inner);
    }

    mutable GainFx* effects[4] {};
};

class Mixing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mini.build (factory, false);
        mini.prepare ({ 44100.0, frames });
        block.setSize (2, frames);
    }

    void TearDown() override { mini.release(); }

    /** One block of the constant input through the mini effect. */
    const float* run()
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), input, frames);
        mini.process (block);
        return block.getReadPointer (0);
    }

    /** A block that is level at x all through. */
    static void expectLevel (const float* out, float x, const char* what)
    {
        for (int n = 0; n < frames; ++n)
            ASSERT_NEAR (out[n], x, 1.0e-6) << what << " at " << n;
    }

    /** A block that moves linearly from a mix of `from` to `to` (JUCE's ramp: gain n / frames). */
    static void expectCrossfade (const float* out, float from, float to, const char* what)
    {
        for (int n = 0; n < frames; ++n)
        {
            const float g = static_cast<float> (n) / frames;
            ASSERT_NEAR (out[n], from * (1.0f - g) + to * g, 1.0e-5) << what << " at " << n;
        }
    }

    static float wet (int effect) { return input * GainFactory::gains[effect]; }

    velqa::MiniFxDescriptorList lists[2];
    GainFactory factory { lists };
    MiniFx mini;
    juce::AudioSampleBuffer block;
};

TEST_F (Mixing, TheFxValueSelectsTheNearestEffectAndTheTweaksDescribeThemselves)
{
    ASSERT_EQ (mini.getNumEffects(), 4);
    struct Case
    {
        double fx;
        int selected;
    };
    // A value of 1 points past the list and selects nothing.
    for (const auto& c : { Case { 0.37, 1 }, Case { 0.38, 2 }, Case { 0.0, 0 }, Case { 0.74, 3 }, Case { 1.0, 3 }, Case { 0.12, 0 } })
    {
        mini.setTweak (MiniFx::fxTweak, fx::MultiTweak<1> (c.fx));
        EXPECT_EQ (mini.getSelectedEffect(), c.selected) << c.fx;
        EXPECT_DOUBLE_EQ (mini.getTweak (MiniFx::fxTweak).getValue(), c.selected / 4.0) << c.fx;
    }

    const char* names[] { "Power", "Fx", "Value" };
    for (int t = 0; t < 3; ++t)
    {
        EXPECT_EQ (mini.getTweakInfo (t).name, names[t]);
        EXPECT_EQ (mini.getTweakInfo (t).kind, t == 0 ? fx::TweakInfo::switchKind : fx::TweakInfo::unipolarKind);
    }
    EXPECT_EQ (mini.getNumTweaks(), 3);
    EXPECT_EQ (&mini.getTweak (3), &fx::InvalidTweak::get());
    audio::BusLayout buses;
    mini.describeBuses (buses);
    EXPECT_EQ (buses.inputs[0].name, "LeftInput");
    EXPECT_EQ (buses.inputs[1].name, "RightInput");
    EXPECT_EQ (buses.outputs[0].name, "LeftOutput");
    EXPECT_EQ (buses.outputs[1].name, "RightOutput");

    mini.setTweak (MiniFx::valueTweak, [] { fx::MultiTweak<2> v; v.setValue (0.3, 0); v.setValue (0.6, 1); return v; }());
    EXPECT_EQ (mini.getValueX(), 0.3);
    EXPECT_EQ (mini.getValueY(), 0.6);
}

TEST_F (Mixing, PowerStartsAtFullLevelUnlessAFadingEffectIsAudible)
{
    struct Case
    {
        int effect;
        double value;
        bool ramps;
        const char* what;
    };
    const Case cases[] {
        { 0, 0.0, false, "a fading effect at its neutral value" },
        { 2, 0.7, false, "an effect that does not fade" },
        { 0, 0.7, true, "a fading effect away from neutral" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        mini.selectEffect (c.effect);
        mini.setValueX (c.value);
        expectLevel (run(), input, "off: untouched");

        mini.setActive (true);
        EXPECT_TRUE (mini.isActive());
        if (c.ramps)
            expectCrossfade (run(), input, wet (c.effect), "switching on");
        else
            expectLevel (run(), wet (c.effect), "switching on");
        expectLevel (run(), wet (c.effect), "running");

        mini.setActive (false);
        if (c.ramps)
            expectCrossfade (run(), wet (c.effect), input, "switching off");
        else
            expectLevel (run(), wet (c.effect), "switching off");
        EXPECT_EQ (mini.getStateFlags(), MiniFx::bypassedState);
        expectLevel (run(), input, "off again");
    }
}

TEST_F (Mixing, AFadingEffectFadesInAndOutOverOneBlockAsItsValueLeavesAndReachesNeutral)
{
    mini.setActive (true);
    run();
    expectLevel (run(), wet (0), "running at neutral");

    mini.setValueX (0.4);
    expectCrossfade (run(), input, wet (0), "leaving neutral");
    expectLevel (run(), wet (0), "one block later");

    mini.setValueX (0.5);
    expectLevel (run(), wet (0), "moving away from neutral is no transition");

    mini.setValueX (0.0);
    expectCrossfade (run(), wet (0), input, "back to neutral");
    EXPECT_TRUE (mini.getEffect (0).idle);

    // Leaving and coming back before a block: only the coming back counts.
    mini.setValueX (0.4);
    mini.setValueX (0.0);
    EXPECT_EQ (mini.getStateFlags() & (MiniFx::leftNeutral | MiniFx::becameNeutral), MiniFx::becameNeutral);

    // The value of an effect that does not fade moves without transition.
    mini.selectEffect (2);
    run();
    mini.setValueX (0.8);
    expectLevel (run(), wet (2), "no fade");
}

TEST_F (Mixing, SwitchingEffectsCrossfadesWithinOneBlockWhileAudible)
{
    mini.setValueX (0.7);
    mini.selectEffect (1);
    expectLevel (run(), input, "selecting while off changes nothing audible");
    mini.selectEffect (0);
    mini.setActive (true);
    run();
    expectLevel (run(), wet (0), "running");

    std::size_t heapCalls = 0;
    const float* out = nullptr;
    {
        zindo::test::ScopedAllocationCounter counter;
        mini.selectEffect (1);
        heapCalls = counter.count();
    }
    {
        zindo::test::ScopedAllocationCounter counter;
        out = run();
        heapCalls = counter.count();
    }
    expectCrossfade (out, wet (0), wet (1), "audible to audible");
    if (zindo::test::allocationCounterSeesMalloc)
        EXPECT_EQ (heapCalls, 0u) << "a transition block allocates nothing";
    expectLevel (run(), wet (1), "one block later");

    // To an effect that does not fade: at once, the former one running on unheard.
    mini.selectEffect (2);
    expectLevel (run(), wet (2), "switch without fade");
    expectLevel (run(), wet (2), "running");
    EXPECT_TRUE (mini.getSelectedOption() == false);
}

// An effect of the catalogue takes its memory (a loop roll's ring, say) only once it is chosen:
// prepared on the selection, before any block reaches it, once for each prepare of the mini
// effect; a new setup prepares those a block can reach, and any other when it is selected again.
TEST_F (Mixing, AnEffectIsPreparedOnceItIsSelectedBeforeABlockReachesIt)
{
    auto prepares = [this] {
        std::vector<int> counts;
        for (auto* effect : factory.effects)
            counts.push_back (effect->prepares);
        return counts;
    };
    EXPECT_EQ (prepares(), (std::vector<int> { 1, 0, 0, 0 })) << "only the selected effect";

    mini.setValueX (0.7);
    mini.setActive (true);
    run();
    mini.selectEffect (2);
    EXPECT_EQ (prepares(), (std::vector<int> { 1, 0, 1, 0 }));
    EXPECT_EQ (factory.effects[2]->setup.blockSize, frames);
    EXPECT_EQ (factory.effects[2]->setup.sampleRate, 44100.0);
    expectLevel (run(), wet (2), "the newly prepared effect is heard at once");
    mini.selectEffect (0);
    mini.selectEffect (2);
    run();
    EXPECT_EQ (prepares(), (std::vector<int> { 1, 0, 1, 0 })) << "once";

    mini.selectEffect (1);
    mini.selectEffect (2);
    run();
    EXPECT_EQ (prepares(), (std::vector<int> { 1, 1, 1, 0 }));
    mini.prepare ({ 48000.0, 2 * frames });
    EXPECT_EQ (prepares(), (std::vector<int> { 1, 2, 2, 0 })) << "the selected effect and the one switched away from";
    EXPECT_EQ (factory.effects[2]->setup.sampleRate, 48000.0);
    mini.selectEffect (0);
    EXPECT_EQ (factory.effects[0]->prepares, 2);
    EXPECT_EQ (factory.effects[0]->setup.sampleRate, 48000.0) << "prepared again for the new setup";
    run();

    // Selected while released: prepared with the mini effect, not before.
    mini.release();
    for (auto* effect : factory.effects)
        EXPECT_FALSE (effect->prepared) << "released with the mini effect";
    mini.selectEffect (3);
    EXPECT_EQ (factory.effects[3]->prepares, 0);
    mini.prepare ({ 44100.0, frames });
    EXPECT_EQ (factory.effects[3]->prepares, 1);
    run();
    run();
    for (auto* effect : factory.effects)
        EXPECT_FALSE (effect->ranUnprepared);
}

TEST_F (Mixing, AChangeMadeDuringABlockIsTakenByTheNextBlock)
{
    mini.setValueX (0.7);
    mini.setActive (true);
    // While the switching-on block runs, "Power" goes off again.
    factory.effects[0]->duringBlock = [this] { mini.setActive (false); };
    run();
    factory.effects[0]->duringBlock = nullptr;
    EXPECT_EQ (mini.getStateFlags(), MiniFx::switchingOffState | MiniFx::leftNeutral) << "not overwritten by running";
    expectCrossfade (run(), wet (0), input, "the switch off is heard");
    expectLevel (run(), input, "bypassed");
}

TEST_F (Mixing, ReloadingKeepsEachEffectByNameAndTakesTheOtherListsOptions)
{
    // The other list: the same effects in the opposite order, the fading flags swapped, the
    // first with centred values, and one name the first list does not know.
    lists[1].clear();
    const char* names[] { "Gain3", "Gain2", "Elsewhere", "Gain0" };
    for (int id = 0; id < 4; ++id)
    {
        velqa::MiniFxDescriptor descriptor;
        juce::String (names[id]).copyToUTF8 (descriptor.name, sizeof (descriptor.name));
        descriptor.enabled = 1;
        descriptor.idleWhenZero = id < 2 ? 0 : 1;
        descriptor.centredValues = id == 0 ? 1 : 0;
        descriptor.valueCount = 2;
        lists[1].emplace (id, descriptor);
    }
    const auto* gain3 = mini.getEffect (3).effect.get();
    const auto* gain0 = mini.getEffect (0).effect.get();
    mini.reloadEffects (factory, true);

    EXPECT_EQ (mini.getEffect (0).name, "Gain3");
    EXPECT_EQ (mini.getEffect (0).effect.get(), gain3);
    EXPECT_FALSE (mini.getEffect (0).fadesWithValue);
    EXPECT_EQ (mini.getEffect (0).valueCount, 2);
    EXPECT_EQ (mini.getEffect (2).effect, nullptr) << "an unknown name has no effect";
    EXPECT_EQ (mini.getEffect (3).effect.get(), gain0);
    EXPECT_TRUE (mini.getEffect (3).fadesWithValue);
    EXPECT_TRUE (mini.getSelectedOption()) << "the selected entry's option";
    EXPECT_EQ (mini.getNames(), juce::StringArray (names, 4));

    mini.setActive (true);
    expectLevel (run(), input * 2.0f, "the first place now holds the doubling effect");
    mini.selectEffect (2);
    expectLevel (run(), input, "an entry without effect lets the signal pass");
    expectLevel (run(), input, "running");
}

} // namespace
