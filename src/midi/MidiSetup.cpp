#include "midi/MidiSetup.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"
#include "midi/MidiControllerList.h"
#include "midi/MidiInputs.h"

#include <atomic>

namespace midi
{

namespace
{
core::ProcessSingleton<MidiSetup> setupInstance;
std::atomic<int> mappingLimit { MidiSetup::defaultMappingLimit };

std::int64_t hashOf (const juce::String& name) { return name.hashCode(); }
} // namespace

MidiSetup* MidiSetup::getInstance()
{
    return setupInstance.get ([] { return new MidiSetup(); });
}

MidiSetup* MidiSetup::getInstanceIfExists()
{
    return setupInstance.getWithoutCreating();
}

void MidiSetup::deleteInstance()
{
    core::logStandInCall ("midi::MidiSetup::deleteInstance");
    setupInstance.destroy();
}

void MidiSetup::setControllerSlotCount (int slots)
{
    core::logStandInCall ("midi::MidiSetup::setControllerSlotCount " + juce::String (slots));
    mappingLimit.store (slots + 1);
}

int MidiSetup::getMappingLimit() { return mappingLimit.load(); }

MidiSetup::MidiSetup()
    : midiInputsPin (addInput ("midiInputsPin", new mapping::StringArrayPin (this))),
      changeTrigger (addOutput ("changeTrigger", new mapping::TriggerPin (this)))
{
    if (auto* inputs = MidiInputs::getInstance())
        inputs->getInputsPin().connect (midiInputsPin);
}

MidiSetup::~MidiSetup()
{
    cancelPendingUpdate();

    if (auto* inputs = MidiInputs::getInstanceIfExists())
        inputs->getInputsPin().disconnect (midiInputsPin);

    if (controlCenter != nullptr)
        controlCenter->removeStateChangeListener (this);

    while (mappings.getCount() > 0)
        mappings.remove (mappings.getAt (0).get());
}

void MidiSetup::setControlCenter (control::ControlCenter* centre)
{
    core::logStandInCall ("midi::MidiSetup::setControlCenter");

    if (controlCenter != nullptr)
        controlCenter->removeStateChangeListener (this);

    controlCenter = centre;

    if (controlCenter != nullptr)
        controlCenter->addStateChangeListener (this);
}

void MidiSetup::setAliasTranslator (const control::AliasTranslator* translator)
{
    core::logStandInCall ("midi::MidiSetup::setAliasTranslator");
    aliasTranslator = translator;
}

core::Ref<MidiControllerMapping> MidiSetup::createControllerMapping()
{
    if (mappingFactory)
        if (auto made = mappingFactory (controlCenter, aliasTranslator))
            return made;

    return core::Ref<MidiControllerMapping> (new MidiControllerMapping (controlCenter, aliasTranslator));
}

core::Ref<MidiControllerMapping> MidiSetup::getControllerMapping (int index) const
{
    return index >= 0 ? mappings.getAt (static_cast<std::size_t> (index)) : core::Ref<MidiControllerMapping>();
}

core::Ref<MidiControllerMapping> MidiSetup::findControllerMapping (const juce::String& inputName) const
{
    return mappings.getByKey (inputName);
}

void MidiSetup::addControllerMapping (const core::Ref<MidiControllerMapping>& mapping)
{
    if (mapping == nullptr)
        return;

    const auto name = mapping->getInputDeviceName();
    core::logStandInCall ("midi::MidiSetup::addControllerMapping " + name);

    if (mappings.getById (hashOf (name)) != nullptr)
        return;

    mappings.addWithKey (name, hashOf (name), mapping.get());
    triggerAsyncUpdate();
}

void MidiSetup::removeControllerMapping (MidiControllerMapping* mapping)
{
    mappings.remove (mapping);
    changeTrigger->fire();
}

void MidiSetup::removeMappingOfDevice (MidiControllerMapping* mapping)
{
    if (mapping == nullptr)
        return;

    if (auto registered = mappings.getByKey (mapping->getInputDeviceName()))
        mappings.remove (registered.get());
}

void MidiSetup::createMappingForDevice (const juce::String& inputName, const juce::String& outputName)
{
    auto mapping = createControllerMapping();

    mapping->getInputDevicePin().setValue (inputName);
    mapping->getOutputDevicePin().setValue (outputName);
    mapping->getInputEnablingPin().setValue (true);
    mapping->getOutputEnablingPin().setValue (true);
    mapping->getHiResPin().setValue (false);

    if (mapping->getController() == nullptr)
        if (auto* list = getControllerList())
            mapping->setController (list->findByName (inputName));

    addControllerMapping (mapping);
}

void MidiSetup::sendEventSet (const juce::String& name, bool flag)
{
    core::logStandInCall ("midi::MidiSetup::sendEventSet " + name);

    for (std::size_t i = 0; i < mappings.getCount(); ++i)
        if (auto mapping = mappings.getAt (i); mapping != nullptr && mapping->getOutputSet() != nullptr)
            mapping->getOutputSet()->sendEventSet (name, flag);
}

void MidiSetup::refreshAliases (int argument)
{
    for (std::size_t i = 0; i < mappings.getCount(); ++i)
        if (auto mapping = mappings.getAt (i))
            mapping->resolvePending (argument);
}

void MidiSetup::controlStateChanged (const control::ControlState& state)
{
    for (std::size_t i = 0; i < mappings.getCount(); ++i)
        if (auto mapping = mappings.getAt (i))
            mapping->stateChanged (state);
}

void MidiSetup::process (mapping::ChipPin& pin)
{
    if (&pin != midiInputsPin)
        return;

    const auto names = midiInputsPin->getValue();

    for (std::size_t i = 0; i < mappings.getCount(); ++i)
        if (auto mapping = mappings.getAt (i); mapping != nullptr && ! names.contains (mapping->getInputDeviceName()))
            mapping->markUnplugged();

    auto& layer = MidiDeviceLayer::get();

    for (const auto& name : names)
    {
        const auto outputName = layer.getOutputNameFor (name);

        if (auto mapping = mappings.getByKey (name))
        {
            mapping->getInputDevicePin().setValue (name);
            mapping->getOutputDevicePin().setValue (outputName);
        }
        else if (getNumControllerMappings() < getMappingLimit())
        {
            createMappingForDevice (name, outputName);
        }
    }

    triggerAsyncUpdate();
}

void MidiSetup::handleAsyncUpdate()
{
    changeTrigger->fire();
}

} // namespace midi
