#pragma once

#include "control/ControlCenter.h"

namespace zindo::test
{

/** What the session desk defines on the control centre while it is built: modifiers 1 to 9
    "ShiftLogic1" ... "ShiftLogic9" (Logic), modifier 10 "ShiftSelector" (a selector, 0 to 7),
    then registers 1 to 8 "RegisterLogic1" ... "RegisterLogic8" (Logic). Header only: the test
    program must link zindo::control. */
inline void defineSessionDeskModifiersAndRegisters (control::ControlCenter& centre)
{
    using control::ControlValue;

    for (int k = 1; k <= 9; ++k)
        centre.defineModifier (k, "ShiftLogic" + juce::String (k), "Shift Logic " + juce::String (k),
                               ControlValue::logicType);

    centre.defineModifier (10, "ShiftSelector", "Shift Selector", ControlValue::modifierType);

    for (int k = 1; k <= 8; ++k)
        centre.defineRegister (k, "RegisterLogic" + juce::String (k), "Register Logic " + juce::String (k),
                               ControlValue::logicType);
}

} // namespace zindo::test
