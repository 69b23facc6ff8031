#pragma once

#include "audio/BiFilterUnit.h"
#include "fx/UnitFx.h"

namespace fx
{

/** The DJ mixer's channel filter as an effect ("BiFilter"): a resonant low-pass and a resonant
    high-pass of which one or none is active, switching with a 5 ms blend; a new cutoff is
    reached over 20 ms.

    Tweaks (all continuous, default 0.5):
    | index | name                 | meaning                                                      |
    | 0     | "Wet/Dry"            | stored mix                                                   |
    | 1     | "Active filter"      | 0 low-pass, exactly 0.5 none, 1 high-pass (below/above 0.5) |
    | 2     | "Low filter cutoff"  | 50 to 20000 Hz on a mel scale                                |
    | 3     | "Low filter reso"    | Q from 0.707 to 5                                            |
    | 4     | "High filter cutoff" | 50 to 5250 Hz on a mel scale                                 |
    | 5     | "High filter reso"   | Q from 0.707 to 5                                            |

    Processing always runs the filters in place (the bypass flag is kept but not applied).
    Tweaks are set on the message thread and reach the filters at the next block. */
class BiFilterFx : public UnitFx
{
public:
    enum TweakIndex
    {
        wetDryTweak = 0,
        activeFilterTweak = 1,
        lowCutoffTweak = 2,
        lowResonanceTweak = 3,
        highCutoffTweak = 4,
        highResonanceTweak = 5
    };

    static constexpr double lowPassMinimumHz = 50.0;
    static constexpr double lowPassMaximumHz = 20000.0;
    static constexpr double highPassMinimumHz = 50.0;
    static constexpr double highPassMaximumHz = 5250.0;
    static constexpr double minimumResonance = 0.7070000171661377;
    static constexpr double maximumResonance = 5.0;

    /** A filter pair for that many channels. */
    explicit BiFilterFx (int channelCount);
    ~BiFilterFx() override;

    int getNumOwnTweaks() const override { return 6; }
    const TweakInfo& getOwnTweakInfo (int index) const override;
    const Tweak& getOwnTweak (int index) override;
    void setOwnTweak (int index, const Tweak& tweak) override;
    void getOwnTweakText (juce::String& text, int index, int valueIndex) override;
    core::Ref<CombinableTweak::Combinator> createCombinator (int index) override;

    /** 0 none, 1 low-pass, 2 high-pass. */
    int getMode() const noexcept;
    double getLowCutoff() const noexcept;
    double getHighCutoff() const noexcept;

    /** The mel-scale mapping of the cutoff tweaks. */
    static double cutoffFromTweak (double value, double minimumHz, double maximumHz) noexcept;
    static double tweakFromCutoff (double hertz, double minimumHz, double maximumHz) noexcept;

    audio::BiFilterUnit& getBiFilterUnit() const noexcept { return filters; }

protected:
    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;

private:
    explicit BiFilterFx (audio::BiFilterUnit* unit);

    audio::BiFilterUnit& filters;
};

/** The bi-filter's parameters: six, none a time parameter; no beat-sync tweaks, no poller. Its
    parameter names are the processor's own and differ from the tweak names, which presets use. */
class BiFilterParametersWrapper final : public ParametersWrapper
{
public:
    bool wantsTimeTweaks() const override { return false; }
    bool wantsPoller() const override { return false; }
    int getNumParameters() const override { return 6; }
    void getParameters (std::vector<ParameterDescription>& list) const override;
    bool getTimeRange (int, double&, double&) const ZINDO_REALTIME override { return false; }
    void setTimeValue (int, double, bool) ZINDO_REALTIME override {}
};

} // namespace fx
