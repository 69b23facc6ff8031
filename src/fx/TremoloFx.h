#pragma once

#include "audio/TremoloUnit.h"
#include "fx/UnitFx.h"

namespace fx
{

/** The tremolo unit effect ("Tremolo"): an amplitude modulation whose rate can follow the beat.

    Tweaks (continuous unless said otherwise):
    | index | name     | meaning                                                         |
    | 0     | "Kind"   | trunc (3v): square, sine, triangle; only 1.0 gives sawtooth     |
    | 1     | "Rate"   | 0.01 + 49.99v Hz; the time parameter (20 ms to 100 s)          |
    | 2     | "Depth"  | 0 to 1                                                          |
    | 3     | "Invert" | switch                                                          |
    Then the beat-sync tweaks of "Rate". Threads as for every effect. */
class TremoloFx : public UnitFx
{
public:
    enum TweakIndex
    {
        kindTweak = 0,
        rateTweak = 1,
        depthTweak = 2,
        invertTweak = 3
    };

    TremoloFx();
    ~TremoloFx() override;

    int getNumOwnTweaks() const override { return 4; }
    const TweakInfo& getOwnTweakInfo (int index) const override;
    const Tweak& getOwnTweak (int index) override;
    void setOwnTweak (int index, const Tweak& tweak) override;
    void getOwnTweakText (juce::String& text, int index, int valueIndex) override;

    audio::TremoloUnit& getTremoloUnit() const noexcept { return tremolo; }

private:
    explicit TremoloFx (audio::TremoloUnit* unit);

    audio::TremoloUnit& tremolo;
};

/** Rate = rateMin + normalised x rateRange, or 1000 / period for a period in ms. */
class TremoloParametersWrapper final : public ParametersWrapper
{
public:
    static constexpr double rateMin = 0.01;
    static constexpr double rateRange = 49.99;

    explicit TremoloParametersWrapper (audio::TremoloUnit& unit) : tremolo (unit) {}

    bool wantsTimeTweaks() const override { return true; }
    bool wantsPoller() const override { return false; }
    int getNumParameters() const override { return 4; }
    void getParameters (std::vector<ParameterDescription>& list) const override;
    bool getTimeRange (int parameterIndex, double& minimum, double& maximum) const ZINDO_REALTIME override;
    void setTimeValue (int parameterIndex, double value, bool normalised) ZINDO_REALTIME override;

private:
    audio::TremoloUnit& tremolo;
};

} // namespace fx
