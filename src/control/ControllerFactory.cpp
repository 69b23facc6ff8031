#include "control/ControllerFactory.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"

namespace control
{

namespace
{
core::ProcessSingleton<ControllerFactory> instance;
} // namespace

ControllerFactory* ControllerFactory::getInstance()
{
    return instance.get ([] { return new ControllerFactory(); });
}

void ControllerFactory::deleteInstance()
{
    instance.destroy();
}

ControllerFactory::ControllerFactory() = default;
ControllerFactory::~ControllerFactory() = default;

void ControllerFactory::setMappingFolder (const juce::File& dataFolder)
{
    core::logStandInCall ("control::ControllerFactory::setMappingFolder");

    controllersFolder = dataFolder.getChildFile ("Controllers");
    getMappingsFolder (keyboardKind).createDirectory();
    getMappingsFolder (midiKind).createDirectory();
}

juce::File ControllerFactory::getMappingsFolder (int kind) const
{
    if (controllersFolder == juce::File())
        return {};

    return controllersFolder.getChildFile (kind == keyboardKind ? "Keyboard" : "Midi");
}

void ControllerFactory::loadUserMappings (bool, midi::MidiControllerList&)
{
    core::logStandInCall ("control::ControllerFactory::loadUserMappings");
}

} // namespace control
