#pragma once

#include "core/Ref.h"
#include "fx/Fx.h"
#include "fx/LevellerFx.h"
#include "fx/Modulation.h"

namespace fx
{

/** An effect that lets one control drive many tweaks of an inner effect: the inner effect wrapped
    in a leveller, with an aggregate tweak list that the concrete macro effect fills (its macro
    tweaks, the modulation tweaks of the inner effect and of the leveller, the inner effect's own
    tweaks). Named "Macro" followed by the inner effect's name; has no beat-sync tweaks of its own.
    Its own tweaks are those of the list; bypass goes to the leveller.

    Holds the inner effect and the leveller by counted reference; the list, which may keep its
    sources alive, goes first on destruction. The unit work and the two modulators are the
    concrete macro effect's. Threads as for every effect. */
class MacroFx : public Fx, public TweakableListener
{
public:
    explicit MacroFx (Fx* inner);
    ~MacroFx() override;

    /** The inner effect's first, then its own. */
    void updateTimeTweaks (bool continuous) ZINDO_REALTIME override;
    void setBypassed (bool bypassed) override;

    int getNumOwnTweaks() const override;
    const TweakInfo& getOwnTweakInfo (int index) const override;
    const Tweak& getOwnTweak (int index) override;
    void setOwnTweak (int index, const Tweak& tweak) override;

    /** The modulators of the inner effect's tweaks and of the leveller's. */
    virtual MicroModulator* getFxModulator() = 0;
    virtual MicroModulator* getLevellerModulator() = 0;

    Fx* getInnerFx() const noexcept { return inner.get(); }
    LevellerFx* getLeveller() const noexcept { return leveller.get(); }
    Tweaks& getTweakList() const noexcept { return *tweakList; }

protected:
    void activationChanged (int) override {}

private:
    core::Ref<Fx> inner;
    core::Ref<LevellerFx> leveller;
    core::Ref<Tweaks> tweakList;
};

/** An effect whose tweaks are those of an embedded macro effect; the concrete micro effect
    (named "Micro" followed by the inner effect's name) gives the tweaks, the unit work and the
    macro effect. Bypass and activation requests do nothing here. */
class MicroFx : public Fx, public TweakableListener
{
public:
    explicit MicroFx (const juce::String& name) : Fx (name) {}

    void setBypassed (bool) override {}

    /** The embedded macro effect, whose tweak list presets are applied to. */
    virtual MacroFx* getMacroFx() = 0;

protected:
    void activationChanged (int) override {}
};

} // namespace fx
