#pragma once

#include "audio/NoiseUnit.h"
#include "fx/UnitFx.h"

namespace fx
{

/** The noise unit effect ("Noise"): band-passed noise added to the attenuated input.

    Tweaks (all continuous, default 0.5):
    | index | name               | meaning                                            |
    | 0     | "Dry level"        | input level -96 to +3 dB (never silent)            |
    | 1     | "Filter frequency" | band-pass centre 100 to 14000 Hz on a mel scale    |
    | 2     | "Filter resonance" | Q 0.1 + 14.9v                                      |
    | 3     | "Filter gain"      | noise gain -24 to +24 dB                           |
    | 4     | "Mix level"        | noise level 0 to 1                                 |
    Controller values of "Dry level" combine as a product. No beat-sync tweaks. Threads as for
    every effect. */
class NoiseFx : public UnitFx
{
public:
    enum TweakIndex
    {
        dryLevelTweak,
        frequencyTweak,
        resonanceTweak,
        gainTweak,
        mixTweak,
        tweakCount
    };

    NoiseFx();
    ~NoiseFx() override;

    int getNumOwnTweaks() const override { return tweakCount; }
    const TweakInfo& getOwnTweakInfo (int index) const override;
    const Tweak& getOwnTweak (int index) override;
    void setOwnTweak (int index, const Tweak& tweak) override;
    void getOwnTweakText (juce::String& text, int index, int valueIndex) override;
    core::Ref<CombinableTweak::Combinator> createCombinator (int index) override;

    audio::NoiseUnit& getNoiseUnit() const noexcept { return noise; }

private:
    explicit NoiseFx (audio::NoiseUnit* unit);

    audio::NoiseUnit& noise;
};

/** Lists the parameters with Q before frequency, as the processor does; the tweaks have them
    the other way round. */
class NoiseParametersWrapper final : public ParametersWrapper
{
public:
    bool wantsTimeTweaks() const override { return false; }
    bool wantsPoller() const override { return false; }
    int getNumParameters() const override { return NoiseFx::tweakCount; }
    void getParameters (std::vector<ParameterDescription>& list) const override;
    bool getTimeRange (int, double&, double&) const ZINDO_REALTIME override { return false; }
    void setTimeValue (int, double, bool) ZINDO_REALTIME override {}
};

} // namespace fx
