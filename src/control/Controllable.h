#pragma once

#include "control/ControlDescription.h"

namespace control
{

/** An object that owns controls and lists them by index. The control centre is one, and
    answers for every control of every object registered with it.

    Message thread only. */
class Controllable
{
public:
    virtual ~Controllable() = default;

    virtual int getNumControls() const = 0;

    /** Fills the description of the control at the index (from 0); false when the index has
        no describable control. */
    virtual bool getControlDescription (int index, ControlDescription& description) const = 0;
};

} // namespace control
