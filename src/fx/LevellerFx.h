#pragma once

#include "audio/GainUnit.h"
#include "core/Ref.h"
#include "fx/Fx.h"

#include <memory>

namespace fx
{

/** Wraps an effect between an input and an output gain stage, each spanning -9 dB to +6 dB, so
    that a macro control can raise or lower the level into and out of the effect. Tweaks "Input
    gain" and "Output gain": value x gives 10^((15x - 9) / 20), so 0.6 is unity. Named after the
    inner effect with "Modulator" appended. Bypassing drives both stages to unity and bypasses the
    inner effect; activation requests pass on to the inner effect.

    Holds the inner effect by counted reference. Threads as for every effect. */
class LevellerFx : public Fx
{
public:
    static constexpr double minimumDb = -9.0;
    static constexpr double maximumDb = 6.0;
    static constexpr double spanDb = 15.0;
    static constexpr double decibelFactor = 20.0;

    enum TweakIndex
    {
        inputGainTweak = 0,
        outputGainTweak = 1
    };

    explicit LevellerFx (Fx* inner);
    ~LevellerFx() override;

    int getNumOwnTweaks() const override { return 2; }
    const TweakInfo& getOwnTweakInfo (int index) const override;
    const Tweak& getOwnTweak (int index) override;
    void setOwnTweak (int index, const Tweak& tweak) override;
    /** "%2.1fdB" of the stage's gain. */
    void getOwnTweakText (juce::String& text, int index, int valueIndex) override;
    /** An RMSTweakCombinator for either tweak. */
    core::Ref<CombinableTweak::Combinator> createCombinator (int index) override;

    void setBypassed (bool bypassed) override;

    Fx* getInnerFx() const noexcept { return inner.get(); }
    audio::GainUnit& getInputGain() noexcept { return *inputGain; }
    audio::GainUnit& getOutputGain() noexcept { return *outputGain; }

protected:
    void doDescribeBuses (audio::BusLayout& layout) override;
    void doPrepare (const audio::UnitSetup& setup) override;
    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void doRelease() override;
    void activationChanged (int mode) override;

private:
    audio::GainUnit* stage (int index) const noexcept;
    double getGainDb (int index) const noexcept;

    core::Ref<Fx> inner;
    std::unique_ptr<audio::GainUnit> inputGain;
    std::unique_ptr<audio::GainUnit> outputGain;
    MultiTweak<1> holders[2];
};

} // namespace fx
