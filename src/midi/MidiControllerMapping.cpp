#include "midi/MidiControllerMapping.h"

#include "core/StandInLog.h"
#include "midi/MidiControllerList.h"

namespace midi
{

MidiControllerMapping::MidiControllerMapping (control::ControlCenter* centre, control::AliasTranslator* aliasTranslator)
    : controlCenter (centre),
      translator (aliasTranslator)
{
}

void MidiControllerMapping::setController (const MidiController* newController)
{
    core::logStandInCall ("midi::MidiControllerMapping::setController "
                          + (newController != nullptr ? newController->deviceName : juce::String ("none")));
    controller = newController;
}

} // namespace midi
