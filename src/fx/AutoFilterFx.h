#pragma once

#include "audio/AutoFilterUnit.h"
#include "audio/MelScale.h"
#include "fx/UnitFx.h"

namespace fx
{

/** The auto-filter unit effect ("AutoFilter"): a low and a high shelf swept by an oscillator
    whose rate can follow the beat, mixed with the dry signal.

    Tweaks (all continuous):
    | index | name             | meaning                                        |
    | 0     | "Depth"          | 0 to 1                                         |
    | 1     | "Dry level"      | -96 to +6 dB                                   |
    | 2     | "Lfo kind"       | trunc (2v): square, sine, triangle (only 1.0)  |
    | 3     | "Lfo rate"       | 0.01 + 49.99v Hz; the time parameter           |
    | 4, 10 | "Low/High resonance" | Q 0.1 + 14.9v                              |
    | 5, 6, 11, 12 | "Low/High min/max freq" | 20 to 22050 Hz on a mel scale  |
    | 7, 8, 13, 14 | "Low/High min/max gain" | -12 to +12 dB                  |
    | 9, 15 | "Low/High mix level" | 0 to 1                                     |
    Then the beat-sync tweaks of "Lfo rate". The descriptions' defaults are the normalised
    values of the unit's own defaults. Threads as for every effect. */
class AutoFilterFx : public UnitFx
{
public:
    enum TweakIndex
    {
        depthTweak,
        dryLevelTweak,
        lfoKindTweak,
        lfoRateTweak,
        lowResonanceTweak,
        lowMinFrequencyTweak,
        lowMaxFrequencyTweak,
        lowMinGainTweak,
        lowMaxGainTweak,
        lowMixTweak,
        highResonanceTweak,
        highMinFrequencyTweak,
        highMaxFrequencyTweak,
        highMinGainTweak,
        highMaxGainTweak,
        highMixTweak,
        tweakCount
    };

    AutoFilterFx();
    ~AutoFilterFx() override;

    int getNumOwnTweaks() const override { return tweakCount; }
    const TweakInfo& getOwnTweakInfo (int index) const override;
    const Tweak& getOwnTweak (int index) override;
    void setOwnTweak (int index, const Tweak& tweak) override;
    void getOwnTweakText (juce::String& text, int index, int valueIndex) override;

    audio::AutoFilterUnit& getAutoFilterUnit() const noexcept { return filter; }

    /** The unit's natural value for a normalised tweak value, and back. */
    static double naturalOf (int index, double normalised) noexcept;
    static double normalisedOf (int index, double natural) noexcept;

private:
    explicit AutoFilterFx (audio::AutoFilterUnit* unit);

    audio::AutoFilterUnit& filter;
};

class AutoFilterParametersWrapper final : public ParametersWrapper
{
public:
    static constexpr double rateMin = 0.01;
    static constexpr double rateRange = 49.99;

    explicit AutoFilterParametersWrapper (audio::AutoFilterUnit& unit) : filter (unit) {}

    bool wantsTimeTweaks() const override { return true; }
    bool wantsPoller() const override { return false; }
    int getNumParameters() const override { return AutoFilterFx::tweakCount; }
    void getParameters (std::vector<ParameterDescription>& list) const override;
    bool getTimeRange (int parameterIndex, double& minimum, double& maximum) const ZINDO_REALTIME override;
    void setTimeValue (int parameterIndex, double value, bool normalised) ZINDO_REALTIME override;

private:
    audio::AutoFilterUnit& filter;
};

} // namespace fx
