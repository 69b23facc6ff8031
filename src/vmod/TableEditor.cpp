#include "vmod/TableEditor.h"

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"

namespace vmod
{

namespace
{
void send (std::uint8_t control, std::int32_t action)
{
    if (auto* centre = control::ControlCenter::getInstance())
        centre->perform (control::ControlCommand (control::ControlAddress (4, 1, control), control::ControlAction (action, 0)),
                         control::Modifiers());
}
} // namespace

void TableEditor::primaryAction()
{
    send (previewOnOff, control::ControlAction::toggleLogic);
}

void TableEditor::secondaryAction()
{
    send (focusSpotlight, control::ControlAction::trigger);
}

bool TableEditor::tertiaryAction (int code)
{
    if (code >= 1 && code <= 5)
        send (static_cast<std::uint8_t> (firstForcedLoad + code - 1), control::ControlAction::trigger);

    return true;
}

} // namespace vmod
