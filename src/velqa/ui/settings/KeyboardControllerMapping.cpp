#include "velqa/ui/settings/KeyboardControllerMapping.h"

#include "control/ControlCenter.h"
#include "core/StandInLog.h"
#include "midi/MidiInputs.h"

namespace velqa
{

KeyboardControllerMapping::KeyboardControllerMapping (control::AliasTranslator* aliasTranslator)
    : translator (aliasTranslator)
{
}

void restoreKeyboardControllerMapping (control::AliasTranslator* translator)
{
    core::logStandInCall ("velqa::restoreKeyboardControllerMapping");

    auto* centre = control::ControlCenter::getInstance();

    if (centre == nullptr)
        return;

    // The keyboard mapping is the centre's first keyboard mapping: one restored before goes.
    juce::Array<core::Ref<control::ControllerMapping>> others;

    for (const int kind : { control::ControllerMapping::keyboardKind, control::ControllerMapping::midiKind })
        for (int index = 0; index < centre->countControllerMappings (kind); ++index)
            if (auto mapping = centre->getControllerMapping (kind, index);
                mapping != nullptr && dynamic_cast<KeyboardControllerMapping*> (mapping.get()) == nullptr)
                others.add (mapping);

    centre->removeAllControllerMappings();
    centre->addControllerMapping (core::Ref<control::ControllerMapping> (new KeyboardControllerMapping (translator)));

    for (const auto& mapping : others)
        centre->addControllerMapping (mapping);
}

void restoreMidiControllerMappings()
{
    core::logStandInCall ("velqa::restoreMidiControllerMappings");
}

const juce::StringArray& getCdjDeviceNames()
{
    static const juce::StringArray names = [] {
        juce::StringArray list;

        for (const char* model : { "CDJ-350", "CDJ-400", "CDJ-850", "CDJ-900", "CDJ-900nexus", "CDJ-2000", "CDJ-2000nexus" })
        {
            list.add (juce::String ("PIONEER ") + model);
            list.add (juce::String ("PIONEER ") + model + " MIDI");
        }

        return list;
    }();

    return names;
}

void prepareCdjDrivers()
{
    core::logStandInCall ("velqa::prepareCdjDrivers");

    if (auto* inputs = midi::MidiInputs::getInstance())
        for (const auto& name : getCdjDeviceNames())
            inputs->registerDeviceName (name);
}

void releaseCdjDrivers()
{
    core::logStandInCall ("velqa::releaseCdjDrivers");
}

void registerEngineSingletons()
{
    core::logStandInCall ("velqa::registerEngineSingletons");
}

} // namespace velqa
