#pragma once

#include "audio/MelScale.h"
#include "audio/PhaserUnit.h"
#include "fx/UnitFx.h"

namespace fx
{

/** The phaser unit effect ("Phaser"): six swept all-pass stages with feedback. It runs only
    while the effect is on: starting the effect starts the sweep afresh.

    Tweaks (all continuous, default 0.5):
    | index | name            | meaning                                                    |
    | 0     | "Feedback"      | 0 to 1                                                     |
    | 1     | "Depth"         | dry/wet 0 to 1                                             |
    | 2     | "Min frequency" | 80 to 12000 Hz on a mel scale                              |
    | 3     | "Max frequency" | 80 to 12000 Hz on a mel scale                              |
    | 4     | "Rate"          | 0.01 + 29.99v Hz; the time parameter (40 ms to 100 s)     |
    Then the beat-sync tweaks of "Rate". Threads as for every effect. */
class PhaserFx : public UnitFx
{
public:
    enum TweakIndex
    {
        feedbackTweak = 0,
        depthTweak = 1,
        minFrequencyTweak = 2,
        maxFrequencyTweak = 3,
        rateTweak = 4
    };

    PhaserFx();
    ~PhaserFx() override;

    int getNumOwnTweaks() const override { return 5; }
    const TweakInfo& getOwnTweakInfo (int index) const override;
    const Tweak& getOwnTweak (int index) override;
    void setOwnTweak (int index, const Tweak& tweak) override;
    void getOwnTweakText (juce::String& text, int index, int valueIndex) override;

    audio::PhaserUnit& getPhaserUnit() const noexcept { return phaser; }

protected:
    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;

private:
    explicit PhaserFx (audio::PhaserUnit* unit);

    audio::PhaserUnit& phaser;
};

class PhaserParametersWrapper final : public ParametersWrapper
{
public:
    static constexpr double rateMin = static_cast<double> (0.01f);
    static constexpr double rateRange = static_cast<double> (29.99f);

    explicit PhaserParametersWrapper (audio::PhaserUnit& unit) : phaser (unit) {}

    bool wantsTimeTweaks() const override { return true; }
    bool wantsPoller() const override { return false; }
    int getNumParameters() const override { return 5; }
    void getParameters (std::vector<ParameterDescription>& list) const override;
    bool getTimeRange (int parameterIndex, double& minimum, double& maximum) const ZINDO_REALTIME override;
    void setTimeValue (int parameterIndex, double value, bool normalised) ZINDO_REALTIME override;

    /** The sweep bounds' mapping, 80 to 12000 Hz. */
    const audio::MelRange& getFrequencyRange() const noexcept { return range; }

private:
    audio::PhaserUnit& phaser;
    audio::MelRange range { 80.0, 12000.0 };
};

} // namespace fx
