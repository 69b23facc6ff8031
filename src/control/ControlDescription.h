#pragma once

#include "control/ControlAddress.h"

#include <juce_core/juce_core.h>

namespace control
{

/** The description of one control, as a controllable object lists it: its address and its
    own name ("MatchBPMWithMaster"). Flags, value, category and the serving control join it
    with the controllable objects' control tables. A plain value. */
struct ControlDescription
{
    ControlAddress address;
    juce::String name;
};

} // namespace control
