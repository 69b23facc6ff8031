#pragma once

#include "core/Ref.h"
#include "fx/MacroFx.h"
#include "fx/TweakText.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace fx
{

/** A micro effect around one inner effect, driven by an N-valued "Amount" control.

    Tweaks: 0 "Power" (a switch, on at construction: the inner effect runs only while it is
    on), 1 "Amount" (continuous, N values, 0.5 at construction), then every tweak of the inner
    effect under its own name. Named "Micro" followed by the inner effect's name.

    The modulation machinery (macro effect, curve modulators, tweak sheets) is not part of this
    class yet: getMacroFx answers null, and "Amount" drives the inner tweaks along the straight
    sweeps given with addSweep, each taking one Amount value from begin..end onto
    minimum..maximum of its target (0 below begin, 1 above end, before scaling).

    Listens to the inner effect and passes its notifications on. Tweaks are set on the message
    thread; the audio work is the inner effect's. Holds the inner effect by counted reference. */
template <int N>
class MultiMicroFx : public MicroFx
{
public:
    static constexpr int powerTweak = 0;
    static constexpr int amountTweak = 1;
    static constexpr int ownTweakCount = 2;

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
        : MicroFx ("Micro" + (innerEffect != nullptr ? innerEffect->getName() : juce::String())), inner (innerEffect)
    {
        power.setValue (1.0);
        amount.setAllValues (0.5);
        if (inner != nullptr)
            inner->addListener (this);
    }

    ~MultiMicroFx() override
    {
        if (inner != nullptr)
            inner->removeListener (this);
    }

    MacroFx* getMacroFx() override { return nullptr; }

    Fx* getInnerFx() const noexcept { return inner.get(); }

    /** Message thread. */
    void addSweep (const Sweep& sweep) { sweeps.push_back (sweep); }

    int getNumOwnTweaks() const override { return ownTweakCount + (inner != nullptr ? inner->getNumTweaks() : 0); }

    const TweakInfo& getOwnTweakInfo (int index) const override
    {
        static const TweakInfo powerInfo { "Power", TweakInfo::switchKind, 0, TweakInfo::readable | TweakInfo::writable, 1.0, 1 };
        static const TweakInfo amountInfo { "Amount", TweakInfo::unipolarKind, 0, TweakInfo::readable | TweakInfo::writable, 0.5, 1 };
        if (index == powerTweak)
            return powerInfo;
        if (index == amountTweak)
            return amountInfo;
        return inner != nullptr ? inner->getTweakInfo (index - ownTweakCount) : TweakInfo::invalid();
    }

    const Tweak& getOwnTweak (int index) override
    {
        if (index == powerTweak)
            return power;
        if (index == amountTweak)
            return amount;
        return inner != nullptr ? inner->getTweak (index - ownTweakCount) : InvalidTweak::get();
    }

    void setOwnTweak (int index, const Tweak& tweak) override
    {
        // The inner effect's own announcements are folded into the one the effect base sends.
        const juce::ScopedValueSetter<bool> quiet (forwarding, false);
        if (index == powerTweak)
        {
            power.assign (tweak);
            running.store (power.getBool(), std::memory_order_relaxed);
            if (power.getBool())
                applySweeps();
        }
        else if (index == amountTweak)
        {
            amount.assign (tweak);
            if (power.getBool())
                applySweeps();
        }
        else if (inner != nullptr && index >= ownTweakCount)
        {
            inner->setTweak (index - ownTweakCount, tweak);
        }
    }

    void getOwnTweakText (juce::String& text, int index, int valueIndex) override
    {
        if (index >= ownTweakCount && inner != nullptr)
            inner->getTweakText (text, index - ownTweakCount, valueIndex);
        else
            text = defaultTweakText (getOwnTweakInfo (index), getOwnTweak (index), valueIndex);
    }

    void setBeatLength (double milliseconds, bool continuous) ZINDO_REALTIME override
    {
        if (inner != nullptr)
            inner->setBeatLength (milliseconds, continuous);
        Fx::setBeatLength (milliseconds, continuous);
    }

    void tweaksChanged (Tweakable*) override
    {
        if (forwarding)
            notifyListeners();
    }

protected:
    void doDescribeBuses (audio::BusLayout& layout) override
    {
        if (inner != nullptr)
            inner->describeBuses (layout);
    }

    void doPrepare (const audio::UnitSetup& setup) override
    {
        if (inner != nullptr)
            inner->prepare (setup);
    }

    void doProcess (juce::AudioSampleBuffer& block) ZINDO_REALTIME override
    {
        if (inner != nullptr && running.load (std::memory_order_relaxed))
            inner->process (block);
    }

    void doRelease() override
    {
        if (inner != nullptr)
            inner->release();
    }

private:
    void applySweeps()
    {
        if (inner == nullptr)
            return;
        for (const auto& sweep : sweeps)
        {
            const double x = amount.getValue (sweep.valueIndex);
            double position = 0.0;
            if (x > sweep.end)
                position = 1.0;
            else if (x >= sweep.begin && sweep.end > sweep.begin)
                position = (x - sweep.begin) / (sweep.end - sweep.begin);
            MultiTweak<1> target (sweep.minimum + (sweep.maximum - sweep.minimum) * position);
            inner->setTweak (sweep.targetTweak, target);
        }
    }

    core::Ref<Fx> inner;
    MultiTweak<1> power;
    MultiTweak<N> amount;
    std::atomic<bool> running { true };
    std::vector<Sweep> sweeps;
    bool forwarding = true;
};

} // namespace fx
