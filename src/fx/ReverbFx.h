#pragma once

#include "audio/ReverbUnit.h"
#include "fx/UnitFx.h"

namespace fx
{

/** The reverb unit effect ("Reverb"). Its nine tweaks pass their 0..1 value to the unit as it
    is: "Dry level", "Wet level", "Duration", "Damping", "Stereo Spread", "Freeze", "Room Size",
    "LP Cutoff", "HP Cutoff"; each reads "%3.2f" of the value. No beat-sync tweaks. Threads as
    for every effect. */
class ReverbFx : public UnitFx
{
public:
    ReverbFx();
    ~ReverbFx() override;

    int getNumOwnTweaks() const override { return audio::ReverbUnit::parameterCount; }
    const TweakInfo& getOwnTweakInfo (int index) const override;
    const Tweak& getOwnTweak (int index) override;
    void setOwnTweak (int index, const Tweak& tweak) override;
    void getOwnTweakText (juce::String& text, int index, int valueIndex) override;

    audio::ReverbUnit& getReverbUnit() const noexcept { return reverb; }

private:
    explicit ReverbFx (audio::ReverbUnit* unit);

    audio::ReverbUnit& reverb;
};

class ReverbParametersWrapper final : public ParametersWrapper
{
public:
    bool wantsTimeTweaks() const override { return false; }
    bool wantsPoller() const override { return false; }
    int getNumParameters() const override { return audio::ReverbUnit::parameterCount; }
    void getParameters (std::vector<ParameterDescription>& list) const override;
    bool getTimeRange (int, double&, double&) const ZINDO_REALTIME override { return false; }
    void setTimeValue (int, double, bool) ZINDO_REALTIME override {}
};

} // namespace fx
