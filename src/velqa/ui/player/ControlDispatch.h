#pragma once

#include "control/ControlAddress.h"
#include "control/ControlValue.h"

namespace velqa
{

/** How the deck, sampler, pad and effect views report a control's new value: the state
    (address, value) goes to the control centre's publishState, which hands it to every
    controller mapping (lights, displays, feedback) and to the state listeners. With
    alsoAsCurrent the same value is published a second time under the family's current
    instance ("[@]", 0xfe), so that mappings written for the current deck or sampler follow it.
    Nothing without a control centre. Message thread. */
void dispatchControlValue (const control::ControlAddress& address, const control::ControlValue& value, bool alsoAsCurrent);

} // namespace velqa
