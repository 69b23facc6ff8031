#include "fx/MacroFx.h"

namespace fx
{

MacroFx::MacroFx (Fx* innerFx)
    : Fx ("Macro" + (innerFx != nullptr ? innerFx->getName() : juce::String())),
      inner (innerFx),
      leveller (new LevellerFx (innerFx)),
      tweakList (new Tweaks())
{
}

MacroFx::~MacroFx()
{
    tweakList.reset();
    leveller.reset();
    inner.reset();
}

void MacroFx::updateTimeTweaks (bool continuous) ZINDO_REALTIME
{
    if (inner != nullptr)
        inner->updateTimeTweaks (continuous);
    Fx::updateTimeTweaks (continuous);
}

void MacroFx::setBypassed (bool b)
{
    leveller->setBypassed (b);
}

int MacroFx::getNumOwnTweaks() const
{
    return tweakList->getNumTweaks();
}

const TweakInfo& MacroFx::getOwnTweakInfo (int index) const
{
    return tweakList->getTweakInfo (index);
}

const Tweak& MacroFx::getOwnTweak (int index)
{
    return tweakList->getTweak (index);
}

void MacroFx::setOwnTweak (int index, const Tweak& tweak)
{
    tweakList->setTweak (index, tweak);
}

} // namespace fx
