#include "velqa/ui/player/ControlDispatch.h"

#include "control/ControlCenter.h"
#include "control/ControlState.h"

namespace velqa
{

void dispatchControlValue (const control::ControlAddress& address, const control::ControlValue& value, bool alsoAsCurrent)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* centre = control::ControlCenter::getInstance();

    if (centre == nullptr)
        return;

    centre->publishState (control::ControlState (address, value));

    if (alsoAsCurrent)
    {
        auto current = address;
        current.setInstance (control::ControlAddress::currentByte);
        centre->publishState (control::ControlState (current, value));
    }
}

} // namespace velqa
