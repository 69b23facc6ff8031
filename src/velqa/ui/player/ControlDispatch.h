#pragma once

#include "control/ControlAddress.h"
#include "control/ControlValue.h"

namespace velqa
{

/** Sends a set action of the value's kind (normal, integer, logic, string) for the address to
    the program's control centre, so that every controller and view following that control
    hears of it. With takeOver the set of a normal value goes through soft take-over. Nothing
    without a control centre. Message thread. */
void dispatchControlValue (const control::ControlAddress& address, const control::ControlValue& value, bool takeOver);

} // namespace velqa
