#pragma once

#include "core/Ref.h"
#include "fx/CombinableTweak.h"
#include "fx/Curves.h"
#include "fx/Modulation.h"
#include "fx/Tweakable.h"

#include <vector>

namespace fx
{

/** Drives one tweak (the target index) of a target tweakable from its N "Amount" values, each
    through the modulator curve with its own value index, for the value slots whose "Active" is
    exactly 1.0; the target's combinator for that tweak merges the active slots. With no active
    slot the target is left as it is.

    Tweaks: "Amount" (unipolar), "Active" (switch), then the curve's seven. Changing a curve
    tweak re-applies the current Amount; changing "Active" alone recomputes nothing. Holds the
    target and the curve by counted reference and listens to the curve. Message thread. */
template<int N> class MultiCurveModulator : public CurveModulator
{
public:
    enum
    {
        amountTweak = 0,
        activeTweak = 1,
        ownTweakCount = 2
    };

    /** The combinator the target supplies for one of its tweaks, with the inputs merged. */
    struct Modulation : public core::RefCounted
    {
        core::Ref<CombinableTweak::Combinator> combinator;
        MultiCombinableTweak<N> inputs;
    };

    MultiCurveModulator (Tweakable* targetTweakable, int index, ModulatorCurve<N>* modulatorCurve)
        : target (targetTweakable), targetIndex (index), curve (modulatorCurve)
    {
        infos[amountTweak] = {"Amount", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 0.0, N};
        infos[activeTweak] = {"Active", TweakInfo::switchKind, 0, TweakInfo::readable | TweakInfo::writable, 0.0, N};
        for (int t = 0; t < target->getNumTweaks(); ++t)
        {
            core::Ref<Modulation> modulation (new Modulation());
            modulation->combinator = target->createCombinator (t);
            modulations.push_back (modulation);
        }
        curve->addListener (this);
    }

    ~MultiCurveModulator() override { curve->removeListener (this); }

    int getNumTweaks() const override { return ownTweakCount + curve->getNumTweaks(); }

    const TweakInfo& getTweakInfo (int index) const override
    {
        if (index == amountTweak || index == activeTweak)
            return infos[index];
        return curve->getTweakInfo (index - ownTweakCount);
    }

    const Tweak& getTweak (int index) override
    {
        if (index == amountTweak)
            return amount;
        if (index == activeTweak)
            return active;
        return index > activeTweak ? curve->getTweak (index - ownTweakCount) : InvalidTweak::get();
    }

    void setTweak (int index, const Tweak& source) override
    {
        if (index == amountTweak)
        {
            amount.assign (source);
            apply();
            notifyListeners();
        }
        else if (index == activeTweak)
        {
            active.assign (source);
            notifyListeners();
        }
        else if (index > activeTweak)
        {
            curve->setTweak (index - ownTweakCount, source);
        }
    }

    void getTweakText (juce::String& text, int index, int valueIndex) override
    {
        if (index > activeTweak)
            curve->getTweakText (text, index - ownTweakCount, valueIndex);
        else
            Tweakable::getTweakText (text, index, valueIndex);
    }

    /** The curve changed: the current Amount goes through it again. */
    void tweaksChanged (Tweakable*) override
    {
        apply();
        notifyListeners();
    }

    Tweakable* getTarget() const noexcept { return target.get(); }
    int getTargetIndex() const noexcept { return targetIndex; }
    ModulatorCurve<N>& getCurve() const noexcept { return *curve; }

private:
    void apply()
    {
        if (targetIndex < 0 || targetIndex >= static_cast<int> (modulations.size()))
            return;
        auto& modulation = *modulations[static_cast<std::size_t> (targetIndex)];
        modulation.inputs.clear();
        bool any = false;
        for (int i = 0; i < N; ++i)
        {
            if (active.getBool (i))
            {
                modulation.inputs.setInput (curve->map (amount.getValue (i), i), i);
                any = true;
            }
        }
        if (!any || modulation.combinator == nullptr)
            return;

        double merged = 0.0;
        if (modulation.combinator->combine (modulation.inputs, merged))
            target->setTweak (targetIndex, MultiTweak<1> (merged));
    }

    core::Ref<Tweakable> target;
    const int targetIndex;
    core::Ref<ModulatorCurve<N>> curve;
    TweakInfo infos[ownTweakCount];
    MultiTweak<N> amount;
    MultiTweak<N> active;
    std::vector<core::Ref<Modulation>> modulations;
};

/** One curve modulator (with a curve of its own) per tweak of a target, listed under the target
    tweak's name ("Freq" + "Amount", "FreqActive" ...), after a shared "Amount" that drives them
    all. Holds the target by counted reference and passes its list's notifications on. Message
    thread. */
template<int N> class MultiMicroModulator : public MicroModulator
{
public:
    explicit MultiMicroModulator (Tweakable* targetTweakable) : target (targetTweakable), list (new Tweaks())
    {
        info = {"Amount", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 0.0, N};
        for (int t = 0; t < target->getNumTweaks(); ++t)
        {
            core::Ref<MultiCurveModulator<N>> modulator (
                new MultiCurveModulator<N> (target.get(), t, new ModulatorCurve<N>()));
            modulators.push_back (modulator);
            list->addAllTweaks (modulator.get(), true, target->getTweakInfo (t).name);
        }
        list->addListener (this);
    }

    ~MultiMicroModulator() override { list->removeListener (this); }

    int getNumTweaks() const override { return 1 + list->getNumTweaks(); }
    const TweakInfo& getTweakInfo (int index) const override
    {
        return index == 0 ? info : list->getTweakInfo (index - 1);
    }
    const Tweak& getTweak (int index) override
    {
        return index == 0 ? static_cast<const Tweak&> (amount) : list->getTweak (index - 1);
    }

    void setTweak (int index, const Tweak& source) override
    {
        if (index == 0)
        {
            amount.assign (source);
            for (auto& modulator : modulators)
                modulator->setTweak (MultiCurveModulator<N>::amountTweak, amount);
        }
        else if (index > 0)
        {
            list->setTweak (index - 1, source);
        }
    }

    void getTweakText (juce::String& text, int index, int valueIndex) override
    {
        if (index == 0)
            Tweakable::getTweakText (text, index, valueIndex);
        else
            list->getTweakText (text, index - 1, valueIndex);
    }

    void tweaksChanged (Tweakable*) override { notifyListeners(); }

    /** The curve modulator of target tweak t, or none. */
    MultiCurveModulator<N>* getModulator (int t) const noexcept
    {
        return t >= 0 && t < static_cast<int> (modulators.size()) ? modulators[static_cast<std::size_t> (t)].get()
                                                                  : nullptr;
    }

private:
    core::Ref<Tweakable> target;
    core::Ref<Tweaks> list;
    std::vector<core::Ref<MultiCurveModulator<N>>> modulators;
    TweakInfo info;
    MultiTweak<N> amount;
};

} // namespace fx
