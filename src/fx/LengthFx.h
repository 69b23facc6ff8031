#pragma once

#include "fx/TweakText.h"
#include "fx/UnitFx.h"

#include <cmath>

namespace fx
{

/** The one parameter of the recording time effects, "Length" in milliseconds (10 to 6000),
    which follows the beat: a normalised value v means 10 + 5990v ms. The unit is the effect's
    and outlives the wrapper. getTimeRange and setTimeValue are real-time safe. */
template <typename LengthUnit>
class LengthParametersWrapper final : public ParametersWrapper
{
public:
    static constexpr double minimumMs = 10.0;
    static constexpr double rangeMs = 5990.0;

    explicit LengthParametersWrapper (LengthUnit& u) : unit (u) {}

    bool wantsTimeTweaks() const override { return true; }
    bool wantsPoller() const override { return false; }
    int getNumParameters() const override { return 1; }
    void getParameters (std::vector<ParameterDescription>& list) const override { list.push_back ({ "Length", 1, 0.5 }); }

    bool getTimeRange (int parameterIndex, double& minimum, double& maximum) const ZINDO_REALTIME override
    {
        if (parameterIndex != 0)
            return false;
        minimum = minimumMs;
        maximum = minimumMs + rangeMs;
        return true;
    }

    void setTimeValue (int parameterIndex, double value, bool normalised) ZINDO_REALTIME override
    {
        if (parameterIndex == 0)
            unit.setLength (normalised ? minimumMs + rangeMs * value : value);
    }

private:
    LengthUnit& unit;
};

/** A time effect that records its input from the moment it starts and plays the recording
    instead ("Brake", "LoopRoll"): its start and stop reach the unit at the block where the effect
    starts or stops, and the unit gets every block itself (no bypass copy: the unit's own
    switching is the effect's on and off).

    Own tweak 0: "Length" (continuous, default 0.5, text "%5.2fms"), then the beat-sync tweaks of
    "Length". Threads as for every effect. */
template <typename LengthUnit>
class LengthFx : public UnitFx
{
public:
    int getNumOwnTweaks() const override { return 1; }

    const TweakInfo& getOwnTweakInfo (int index) const override
    {
        static const TweakInfo info { "Length", TweakInfo::unipolarKind, 1, TweakInfo::readable | TweakInfo::writable, 0.5, 1 };
        return index == 0 ? info : TweakInfo::invalid();
    }

    const Tweak& getOwnTweak (int index) override
    {
        if (index != 0)
            return InvalidTweak::get();
        holders[0].setValue ((unit.getLength() - Wrapper::minimumMs) / Wrapper::rangeMs);
        return holders[0];
    }

    void setOwnTweak (int index, const Tweak& tweak) override
    {
        if (index != 0)
            return;
        unit.setLength (Wrapper::minimumMs + Wrapper::rangeMs * tweak.getValue (0));
        holders[0].assign (tweak);
    }

    void getOwnTweakText (juce::String& text, int index, int valueIndex) override
    {
        if (index == 0)
            text = formatTime (unit.getLength());
        else
            UnitFx::getOwnTweakText (text, index, valueIndex);
    }

    LengthUnit& getLengthUnit() const noexcept { return unit; }

protected:
    using Wrapper = LengthParametersWrapper<LengthUnit>;

    LengthFx (const juce::String& name, LengthUnit* u)
        : UnitFx (name, std::unique_ptr<audio::Unit> (u), std::make_unique<Wrapper> (*u)), unit (*u)
    {
    }

    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override
    {
        const int state = getState();
        if (state == starting)
            unit.start();
        else if (state == stopping)
            unit.stop();
        unit.process (block);
    }

private:
    LengthUnit& unit;
};

} // namespace fx
