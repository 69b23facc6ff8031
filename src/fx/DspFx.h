#pragma once

#include "fx/UnitFx.h"
#include "xfx/Dsp.h"

#include <vector>

namespace fx
{

/** The parameters of a filter or echo processor as a unit effect sees them. Time parameters are
    those of kind 6. Refers to the processor; does not own it. */
class DspParametersWrapper : public ParametersWrapper
{
public:
    static constexpr int timeKind = 6;

    explicit DspParametersWrapper (xfx::Dsp* processor) : dsp (processor) {}

    bool wantsTimeTweaks() const override;
    bool wantsPoller() const override { return false; }
    int getNumParameters() const override;
    /** Defaults are normalised from each parameter's descriptor default, not from the value the
        processor holds now. */
    void getParameters (std::vector<ParameterDescription>& list) const override;
    bool getTimeRange (int parameterIndex, double& minimum, double& maximum) const ZINDO_REALTIME override;
    void setTimeValue (int parameterIndex, double value, bool normalised) ZINDO_REALTIME override;

private:
    bool isTime (int parameterIndex) const noexcept;

    xfx::Dsp* dsp;
};

/** Any filter or echo processor as an effect: its tweaks are the processor's parameters,
    normalised over their ranges, named and described by the processor. The processor is started
    in the block in which the effect starts, before processing, and stopped in the block in which
    it stops, after processing.

    Message thread for tweaks; the processor's parameter slots are read at its next block. */
class DspFx : public UnitFx
{
public:
    /** Takes the processor over (through the unit that runs it); its name is the effect's. */
    explicit DspFx (xfx::Dsp* processor);
    ~DspFx() override;

    int getNumOwnTweaks() const override;
    /** Raises std::out_of_range for an index without parameter. */
    const TweakInfo& getOwnTweakInfo (int index) const override;
    const Tweak& getOwnTweak (int index) override;
    void setOwnTweak (int index, const Tweak& tweak) override;
    /** The processor's own text of the parameter's current value. */
    void getOwnTweakText (juce::String& text, int index, int valueIndex) override;

    xfx::Dsp* getProcessor() const noexcept { return processor; }

protected:
    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;

private:
    bool valid (int index) const noexcept { return index >= 0 && index < static_cast<int> (descriptions.size()); }

    xfx::Dsp* processor;
    std::vector<TweakInfo> descriptions;
};

} // namespace fx
