#pragma once

#include "fx/Tweakable.h"

namespace fx
{

/** A shaping function with tweaks of its own (its shape's settings). The concrete curve gives the
    tweaks and map; texts follow the default rule and combinators are fake. Message thread. */
class Curve : public Tweakable
{
public:
    /** The shaped value of x for one value index. */
    virtual double map (double x, int valueIndex) const = 0;
};

/** Drives one tweak of a target tweakable through a curve; the tweaks and the reaction to its
    curve's changes are the concrete modulator's. Message thread. */
class CurveModulator : public Tweakable, public TweakableListener
{
};

/** One curve modulator per tweak of a target tweakable, presented as one tweak list; the tweaks
    and the reaction to changes are the concrete modulator's. Message thread. */
class MicroModulator : public Tweakable, public TweakableListener
{
};

} // namespace fx
