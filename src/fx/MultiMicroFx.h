#pragma once

#include "core/Ref.h"
#include "fx/MultiMacroFx.h"

namespace fx
{

/** A micro effect: one MultiMacroFx around one inner effect, whose tweaks, audio work and on/off
    state it presents as its own. Tweak 0 is "Power", tweak 1 "Amount"; the rest follow the
    macro effect's list (modulation tweaks of the inner effect, the inner effect's own tweaks,
    modulation tweaks of the leveller). Named "Micro" followed by the inner effect's name.
    Listens to the macro effect and passes its notifications on. Threads as for every effect. */
template<int N> class MultiMicroFx : public MicroFx
{
public:
    static constexpr int powerTweak = 0;
    static constexpr int amountTweak = 1;

    /** One straight modulation of an inner tweak by one Amount value: the value slot's input
        window begin..end onto minimum..maximum (0 below begin, 1 above end, before scaling). */
    struct Sweep
    {
        int targetTweak = 0;
        int valueIndex = 0;
        double begin = 0.0;
        double end = 1.0;
        double minimum = 0.0;
        double maximum = 1.0;
    };

    explicit MultiMicroFx (Fx* innerEffect)
        : MicroFx ("Micro" + (innerEffect != nullptr ? innerEffect->getName() : juce::String())),
          macro (new MultiMacroFx<N> (innerEffect))
    {
        macro->addListener (this);
    }

    ~MultiMicroFx() override { macro->removeListener (this); }

    MacroFx* getMacroFx() override { return macro.get(); }
    MultiMacroFx<N>* getMultiMacroFx() const noexcept { return macro.get(); }
    Fx* getInnerFx() const noexcept { return macro->getInnerFx(); }

    /** Sets up (and activates last, so that nothing moves before Amount does) the modulation of
        the sweep's inner tweak. Message thread. */
    void addSweep (const Sweep& sweep)
    {
        auto* modulator = macro->getFxMicroModulator()->getModulator (sweep.targetTweak);
        if (modulator == nullptr)
            return;
        using Curve = MultiCurveModulator<N>;
        auto setSlot = [&] (int curveIndex, double x)
        {
            MultiTweak<N> values;
            values.assign (modulator->getTweak (Curve::ownTweakCount + curveIndex));
            values.setValue (x, sweep.valueIndex);
            modulator->setTweak (Curve::ownTweakCount + curveIndex, values);
        };
        // Curve tweaks: 0 Invert, 1 Min, 2 Max, 3 Begin, 4 End. Upper bounds first, so that
        // neither clamp holds the other back.
        setSlot (4, sweep.end);
        setSlot (3, sweep.begin);
        setSlot (2, sweep.maximum);
        setSlot (1, sweep.minimum);
        MultiTweak<N> active;
        active.assign (modulator->getTweak (Curve::activeTweak));
        active.setValue (1.0, sweep.valueIndex);
        modulator->setTweak (Curve::activeTweak, active);
    }

    int getNumOwnTweaks() const override { return macro->getNumTweaks(); }
    const TweakInfo& getOwnTweakInfo (int index) const override { return macro->getTweakInfo (index); }
    const Tweak& getOwnTweak (int index) override { return macro->getTweak (index); }
    void setOwnTweak (int index, const Tweak& tweak) override { macro->setTweak (index, tweak); }
    void getOwnTweakText (juce::String& text, int index, int valueIndex) override
    {
        macro->getTweakText (text, index, valueIndex);
    }
    core::Ref<CombinableTweak::Combinator> createCombinator (int index) override
    {
        return macro->createCombinator (index);
    }

    void setBeatLength (double milliseconds, bool continuous) ZINDO_REALTIME override
    {
        if (auto* inner = macro->getInnerFx())
            inner->setBeatLength (milliseconds, continuous);
        Fx::setBeatLength (milliseconds, continuous);
    }

    void tweaksChanged (Tweakable*) override { notifyListeners(); }

protected:
    void doDescribeBuses (audio::BusLayout& layout) override { macro->describeBuses (layout); }
    void doPrepare (const audio::UnitSetup& setup) override { macro->prepare (setup); }
    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override { macro->process (block); }
    void doRelease() override { macro->release(); }
    void activationChanged (int mode) override { macro->requestActivation (mode); }

private:
    core::Ref<MultiMacroFx<N>> macro;
};

} // namespace fx
