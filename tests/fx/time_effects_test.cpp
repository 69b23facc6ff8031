#include "fx/BrakeFx.h"
#include "fx/LoopRollFx.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The brake and the loop roll as effects: their one "Length" tweak, its beat sync, and the
// effect's start and stop reaching the unit.

struct Subject
{
    const char* name;
    std::function<core::Ref<fx::Fx>()> make;
    std::function<double (fx::Fx&)> lengthOf;
    std::function<bool (fx::Fx&)> activeOf;
};

std::vector<Subject> subjects()
{
    return {
        { "Brake", [] { return core::Ref<fx::Fx> (new fx::BrakeFx()); },
          [] (fx::Fx& f) { return static_cast<fx::BrakeFx&> (f).getLengthUnit().getLength(); },
          [] (fx::Fx& f) { return static_cast<fx::BrakeFx&> (f).getLengthUnit().isActive(); } },
        { "LoopRoll", [] { return core::Ref<fx::Fx> (new fx::LoopRollFx()); },
          [] (fx::Fx& f) { return static_cast<fx::LoopRollFx&> (f).getLengthUnit().getLength(); },
          [] (fx::Fx& f) { return static_cast<fx::LoopRollFx&> (f).getLengthUnit().isActive(); } },
    };
}

juce::String textOf (fx::Fx& fx, int index)
{
    juce::String text;
    fx.getTweakText (text, index, 0);
    return text;
}

TEST (TimeEffects, LengthMapsOntoTenToSixThousandMilliseconds)
{
    for (const auto& s : subjects())
    {
        auto effect = s.make();
        EXPECT_EQ (effect->getName(), s.name);
        EXPECT_EQ (s.lengthOf (*effect), 250.0) << s.name << ": the unit's own default";

        const auto& info = effect->getTweakInfo (0);
        EXPECT_EQ (info.name, "Length");
        EXPECT_EQ (info.kind, fx::TweakInfo::unipolarKind);
        EXPECT_EQ (info.flag, 1);
        EXPECT_EQ (info.defaultValue, 0.5);

        effect->setTweak (0, fx::MultiTweak<1> (0.5));
        EXPECT_EQ (s.lengthOf (*effect), 3005.0) << s.name;
        EXPECT_EQ (textOf (*effect, 0), "3005.00ms") << s.name;
        EXPECT_DOUBLE_EQ (effect->getTweak (0).getValue(), 0.5) << s.name;
        effect->setTweak (0, fx::MultiTweak<1> (0.0));
        EXPECT_EQ (textOf (*effect, 0), "10.00ms") << s.name;
        effect->setTweak (0, fx::MultiTweak<1> (1.0));
        EXPECT_EQ (s.lengthOf (*effect), 6000.0) << s.name;

        auto* wrapper = effect->getParametersWrapper();
        ASSERT_NE (wrapper, nullptr);
        std::vector<fx::ParameterDescription> parameters;
        wrapper->getParameters (parameters);
        ASSERT_EQ (parameters.size(), 1u);
        EXPECT_EQ (parameters[0].name, "Length");
        EXPECT_EQ (parameters[0].isTime, 1);
        EXPECT_EQ (parameters[0].defaultValue, 0.5);
        double low = 0.0, high = 0.0;
        EXPECT_TRUE (wrapper->getTimeRange (0, low, high));
        EXPECT_EQ (low, 10.0);
        EXPECT_EQ (high, 6000.0);
        EXPECT_FALSE (wrapper->getTimeRange (1, low, high));
        wrapper->setTimeValue (0, 375.0, false);
        EXPECT_EQ (s.lengthOf (*effect), 375.0) << s.name;
        wrapper->setTimeValue (0, 0.5, true);
        EXPECT_EQ (s.lengthOf (*effect), 3005.0) << s.name;
    }
}

TEST (TimeEffects, LengthFollowsTheBeatAndReadsBackTheSyncedTime)
{
    constexpr int syncOnBeat = 1, beatDivisions = 3;
    for (const auto& s : subjects())
    {
        auto effect = s.make();
        ASSERT_EQ (effect->getNumTweaks(), 5) << s.name << ": Length and its four beat-sync tweaks";
        effect->setTweak (0, fx::MultiTweak<1> (0.25));
        effect->setTweak (beatDivisions, fx::MultiTweak<1> (0.5)); // two beats
        effect->setTweak (syncOnBeat, fx::MultiTweak<1> (1.0));
        EXPECT_EQ (s.lengthOf (*effect), 1000.0) << s.name << ": two beats of 500 ms";
        EXPECT_NEAR (effect->getTweak (0).getValue(), 990.0 / 5990.0, 1.0e-12) << s.name;
        effect->setTweak (syncOnBeat, fx::MultiTweak<1> (0.0));
        EXPECT_EQ (s.lengthOf (*effect), 10.0 + 5990.0 * 0.25) << s.name << ": the free value returns";
    }
}

TEST (TimeEffects, StartAndStopReachTheUnitAtTheNextBlockWithoutBypass)
{
    vsp::initialise();
    for (const auto& s : subjects())
    {
        auto effect = s.make();
        effect->prepare ({ 44100.0, 512 });
        juce::AudioBuffer<float> block (2, 512);
        const auto fill = [&] {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    block.setSample (c, i, 0.4f * static_cast<float> (std::sin (0.05 * i)));
        };

        fill();
        effect->process (block);
        EXPECT_FALSE (s.activeOf (*effect)) << s.name;

        effect->requestActivation (2);
        fill();
        effect->process (block);
        EXPECT_TRUE (s.activeOf (*effect)) << s.name << ": the effect's bypass does not hold the unit back";
        EXPECT_EQ (effect->getState(), fx::Fx::running);

        effect->requestActivation (0);
        fill();
        effect->process (block);
        EXPECT_FALSE (s.activeOf (*effect)) << s.name;
        fill();
        effect->process (block);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (block.getSample (0, i), 0.4f * static_cast<float> (std::sin (0.05 * i))) << s.name << " " << i;
        effect->release();
    }
}

} // namespace
