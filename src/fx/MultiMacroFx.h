#pragma once

#include "core/Ref.h"
#include "fx/CurveModulators.h"
#include "fx/MacroFx.h"

namespace fx
{

/** A macro effect whose "Power" switch and N "Amount" values drive the inner effect's tweaks
    (micro modulator 1) and the leveller's (micro modulator 2) along the curves of their
    modulations.

    Its tweak list holds, in order: "Power" and "Amount", micro modulator 1 without its own
    Amount, the inner effect's tweaks, micro modulator 2 without its own Amount. Power is on
    and both Amount values are 0.5 at construction, and the effect is switched on to match.
    Amount changes are pushed to the modulators only while Power is exactly 1.0; switching
    Power on pushes the kept Amount. Modulation is computed when a tweak changes, never per
    audio block. Threads as for every effect. */
template<int N> class MultiMacroFx : public MacroFx
{
public:
    enum
    {
        powerTweak = 0,
        amountTweak = 1
    };

    /** The tweakable that publishes exactly "Power" and "Amount". */
    class MacroTweaks : public Tweakable
    {
    public:
        explicit MacroTweaks (MultiMacroFx& macroEffect) : owner (macroEffect)
        {
            infos[powerTweak] = {"Power", TweakInfo::switchKind, 0, TweakInfo::readable | TweakInfo::writable, 1.0, 1};
            infos[amountTweak] = {"Amount", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 0.5,
                                  N};
            power.setValue (1.0);
            amount.setAllValues (0.5);
        }

        int getNumTweaks() const override { return 2; }
        const TweakInfo& getTweakInfo (int index) const override
        {
            return index == powerTweak || index == amountTweak ? infos[index] : TweakInfo::invalid();
        }
        const Tweak& getTweak (int index) override
        {
            if (index == powerTweak)
                return power;
            if (index == amountTweak)
                return amount;
            return InvalidTweak::get();
        }

        void setTweak (int index, const Tweak& source) override
        {
            if (index == amountTweak)
            {
                amount.assign (source);
                if (power.getBool())
                    owner.pushAmount();
                notifyListeners();
            }
            else if (index == powerTweak)
            {
                if (source.getValue (0) == 1.0)
                {
                    owner.requestActivation (Fx::running);
                    owner.pushAmount();
                    if (auto* inner = owner.getInnerFx())
                        inner->setBeatLength (inner->getBeatLength (true), false);
                    owner.updateTimeTweaks (false);
                }
                else
                {
                    owner.requestActivation (Fx::off);
                }
                power.assign (source);
                notifyListeners();
            }
        }

        bool isPowerOn() const noexcept { return power.getBool(); }
        const MultiTweak<N>& getAmount() const noexcept { return amount; }

    private:
        MultiMacroFx& owner;
        TweakInfo infos[2];
        MultiTweak<1> power;
        MultiTweak<N> amount;
    };

    explicit MultiMacroFx (Fx* inner) : MacroFx (inner)
    {
        macroTweaks = new MacroTweaks (*this);
        fxModulator = new MultiMicroModulator<N> (inner);
        levellerModulator = new MultiMicroModulator<N> (getLeveller());

        auto& list = getTweakList();
        list.addAllTweaks (macroTweaks.get(), true, {});
        list.addTweaks (fxModulator.get(), 1, -1, true, {});
        list.addAllTweaks (inner, true, {});
        list.addTweaks (levellerModulator.get(), 1, -1, true, {});
        list.addListener (this);

        requestActivation (Fx::running);
    }

    ~MultiMacroFx() override
    {
        getTweakList().removeListener (this);
        macroTweaks.reset();
        levellerModulator.reset();
        fxModulator.reset();
    }

    MicroModulator* getFxModulator() override { return fxModulator.get(); }
    MicroModulator* getLevellerModulator() override { return levellerModulator.get(); }
    MultiMicroModulator<N>* getFxMicroModulator() const noexcept { return fxModulator.get(); }
    MultiMicroModulator<N>* getLevellerMicroModulator() const noexcept { return levellerModulator.get(); }
    MacroTweaks& getMacroTweaks() const noexcept { return *macroTweaks; }

    void tweaksChanged (Tweakable*) override { notifyListeners(); }

protected:
    void doDescribeBuses (audio::BusLayout& layout) override { getLeveller()->describeBuses (layout); }
    void doPrepare (const audio::UnitSetup& setup) override { getLeveller()->prepare (setup); }
    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override
    {
        if (getState() != off)
            getLeveller()->process (block);
    }
    void doRelease() override { getLeveller()->release(); }
    void activationChanged (int mode) override { getLeveller()->requestActivation (mode); }

private:
    /** Amount to the leveller's modulations, then the inner effect's, then the beat-synced
        times are derived again. */
    void pushAmount()
    {
        const auto& amount = macroTweaks->getAmount();
        levellerModulator->setTweak (0, amount);
        fxModulator->setTweak (0, amount);
        updateTimeTweaks (false);
    }

    core::Ref<MacroTweaks> macroTweaks;
    core::Ref<MultiMicroModulator<N>> fxModulator;
    core::Ref<MultiMicroModulator<N>> levellerModulator;
};

} // namespace fx
