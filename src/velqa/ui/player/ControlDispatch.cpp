#include "velqa/ui/player/ControlDispatch.h"

#include "control/ControlAction.h"
#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/Modifiers.h"
#include "core/StandInLog.h"

namespace velqa
{

namespace
{
control::ControlAction makeSetAction (const control::ControlValue& value, bool takeOver)
{
    using control::ControlAction;

    switch (value.getType())
    {
        case control::ControlValue::normalType:
            return ControlAction (takeOver ? ControlAction::setNormalTakeOver : ControlAction::setNormal, value);
        case control::ControlValue::integerType: return ControlAction (ControlAction::setInteger, value);
        case control::ControlValue::logicType:   return ControlAction (ControlAction::setLogic, value);
        case control::ControlValue::stringType:  return ControlAction (ControlAction::setString, value);
        case control::ControlValue::polarType:   return ControlAction (ControlAction::setPolar, value);
        case control::ControlValue::realType:    return ControlAction (ControlAction::setReal, value);
        default: break;
    }

    // A trigger, an empty value or a kind without a set action: there is nothing to set.
    return ControlAction (ControlAction::noAction);
}
} // namespace

void dispatchControlValue (const control::ControlAddress& address, const control::ControlValue& value, bool takeOver)
{
    const auto action = makeSetAction (value, takeOver);

    if (action.getKind() == control::ControlAction::noAction)
        return;

    const control::ControlCommand command (address, action);
    core::logStandInCall ("velqa::dispatchControlValue " + command.toString());

    if (auto* centre = control::ControlCenter::getInstance())
    {
        const control::Modifiers noModifiers;
        centre->perform (command, noModifiers);
    }
}

} // namespace velqa
