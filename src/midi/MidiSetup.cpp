#include "midi/MidiSetup.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"

#include <atomic>

namespace midi
{

namespace
{
core::ProcessSingleton<MidiSetup> instance;
std::atomic<int> mappingLimit { 0 };
} // namespace

MidiSetup* MidiSetup::getInstance()
{
    return instance.get ([] { return new MidiSetup(); });
}

void MidiSetup::deleteInstance()
{
    core::logStandInCall ("midi::MidiSetup::deleteInstance");
    instance.destroy();
}

MidiSetup::MidiSetup() = default;
MidiSetup::~MidiSetup() = default;

void MidiSetup::sendEventSet (const juce::String& name, bool)
{
    core::logStandInCall ("midi::MidiSetup::sendEventSet " + name);
}

void MidiSetup::setAliasRegistry (control::AliasTranslator* aliasTranslator)
{
    core::logStandInCall ("midi::MidiSetup::setAliasRegistry");
    translator = aliasTranslator;
}

void MidiSetup::setControlCenter (control::ControlCenter* centre)
{
    core::logStandInCall ("midi::MidiSetup::setControlCenter");
    controlCenter = centre;
}

void MidiSetup::addControllerMapping (const core::Ref<MidiControllerMapping>& mapping)
{
    core::logStandInCall ("midi::MidiSetup::addControllerMapping " + mapping->getInputDevicePin().getValue());
    mappings.push_back (mapping);
}

void setMappingLimit (int limit)
{
    core::logStandInCall ("midi::setMappingLimit " + juce::String (limit));
    mappingLimit = limit;
}

int getMappingLimit()
{
    return mappingLimit;
}

} // namespace midi
