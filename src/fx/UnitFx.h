#pragma once

#include "audio/ChannelsBuffer.h"
#include "fx/Fx.h"

#include <atomic>
#include <memory>
#include <vector>

namespace fx
{

/** An effect made of an audio unit and a parameters wrapper: forwards the unit work to the unit,
    keeps one single-valued holder per parameter, and adds bypass. Bypass starts on. While
    bypassed the unit still runs, on a copy of the block in the effect's own scratch (made by
    prepare), so that its envelopes, delay lines and oscillators advance and switching bypass off
    continues from a running state; the block itself is left unchanged. Blocks longer than the
    prepared size are taken in pieces; the unit sees at most as many channels as its buses.

    The own-tweak operations are the concrete effect's. setBypassed is called from any thread;
    the unit's parameters are written by the thread that applies tweaks. */
class UnitFx : public Fx
{
public:
    /** Takes the unit and the wrapper over. Without a unit the effect passes blocks unchanged. */
    UnitFx (const juce::String& name, std::unique_ptr<audio::Unit> unit, std::unique_ptr<ParametersWrapper> wrapper);
    ~UnitFx() override;

    void setBypassed (bool bypassed) override;
    virtual bool isBypassed() const;

    /** By kind: a switch gets a BoolTweakCombinator, a continuous tweak a MeanTweakCombinator. */
    core::Ref<CombinableTweak::Combinator> createCombinator (int index) override;

    /** The unit effects' rule for one kind; null for a kind without rule. */
    static core::Ref<CombinableTweak::Combinator> createCombinatorForKind (int kind);

    audio::Unit* getUnit() const noexcept { return unit.get(); }

protected:
    void doDescribeBuses (audio::BusLayout& layout) override;
    void doPrepare (const audio::UnitSetup& setup) override;
    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override;
    void doRelease() override;
    void activationChanged (int) override {}

    /** Holder i (created with the wrapper's parameter count). */
    std::vector<MultiTweak<1>> holders;

private:
    std::unique_ptr<audio::Unit> unit;
    std::atomic<bool> bypassed { true };
    audio::ChannelsBuffer<float> scratch;
};

} // namespace fx
