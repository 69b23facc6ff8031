#pragma once

#include "fx/Fx.h"
#include "fx/W1Limiter.h"

#include <atomic>

namespace fx
{

/** The limiter's wrapper: no parameter list, no beat-sync tweaks, an output poller. */
class W1LimiterParametersWrapper : public EmptyParametersWrapper
{
public:
    bool wantsPoller() const override { return true; }
    int getNumParameters() const override { return 4; }
};

/** "W1Limiter": the stereo brick-wall limiter run on each output pair. Tweaks "Threshold" and
    "Ceiling" (linear gains, shown in dB), "Release" (seconds, shown in ms) and the read-only
    "LimitAmount" (1.0 without limiting, falling as the gain reduction grows). A tweak value is
    linear in the parameter: (value - minimum) / (maximum - minimum).

    Works on channels 0 and 1 of a block; a block of fewer channels passes unchanged. Tweaks are
    set on the message thread and reach the core at once; the amount is published by the poller
    every 10 ms when the limiter was made with output polling. Never bypassed. */
class W1LimiterFx : public Fx
{
public:
    enum TweakIndex
    {
        thresholdTweak = 0,
        ceilingTweak = 1,
        releaseTweak = 2,
        limitAmountTweak = 3
    };

    static constexpr int numTweaks = 4;
    static constexpr double pollPeriodMs = 10.0;

    explicit W1LimiterFx (bool pollOutput);
    ~W1LimiterFx() override;

    int getNumOwnTweaks() const override { return numTweaks; }
    const TweakInfo& getOwnTweakInfo (int index) const override;
    const Tweak& getOwnTweak (int index) override;
    void setOwnTweak (int index, const Tweak& tweak) override;
    void getOwnTweakText (juce::String& text, int index, int valueIndex) override;
    core::Ref<CombinableTweak::Combinator> createCombinator (int index) override;

    /** The parameter's natural value (gain or seconds). */
    double getParameterValue (int index) const noexcept;
    float getLimitAmount() const noexcept { return limitAmount.load (std::memory_order_relaxed); }
    const W1Limiter& getCore() const noexcept { return core; }

protected:
    void doDescribeBuses (audio::BusLayout& layout) override;
    void doPrepare (const audio::UnitSetup& setup) override;
    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void doRelease() override {}

private:
    struct Range
    {
        double minimum;
        double maximum;
        std::atomic<double> value;
    };

    void configureCore() noexcept;

    Range ranges[3];
    std::atomic<float> limitAmount { 0.0f };
    std::atomic<double> sampleRate { 44100.0 };
    W1Limiter core;
    MultiTweak<1> holders[numTweaks];
};

} // namespace fx
