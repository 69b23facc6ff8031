#include "velqa/ui/settings/MidiControllerBindings.h"

#include "control/ControlAddress.h"
#include "midi/MidiControllerList.h"
#include "midi/MidiSetup.h"
#include "settings/ControllerMappingPropertyValue.h"
#include "settings/SettingsManager.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

namespace velqa
{

namespace
{
constexpr int slotCount = 8;

struct RunFlags
{
    bool midiRestored = false;
    bool amountSeen = false;
    bool depthSeen = false;
};

RunFlags& flags()
{
    static RunFlags run;
    return run;
}

int slotKey (int slot)
{
    return BrelvoxSettingsProvider::Key::midiControllerMapping0 + slot;
}

settings::ControllerMappingPropertyValue readSlot (settings::SettingsManager& store, int slot)
{
    if (store.hasProperty (slotKey (slot)))
        if (const auto* value = store.getProperty (slotKey (slot)).getCustomAs<settings::ControllerMappingPropertyValue>())
            return *value;
    return {};
}

control::Controller* controllerForId (int id)
{
    auto* list = midi::getControllerList();
    return list != nullptr && id != 0 ? list->findById (static_cast<std::uint32_t> (id)) : nullptr;
}

control::Controller* controllerForDevice (const juce::String& inputName)
{
    auto* list = midi::getControllerList();
    return list != nullptr && inputName.isNotEmpty() ? list->findByName (inputName) : nullptr;
}

/** A new mapping from the setup with the slot's devices and switches. */
core::Ref<midi::MidiControllerMapping> mappingFor (midi::MidiSetup& setup, const settings::ControllerMappingPropertyValue& value)
{
    auto mapping = setup.createControllerMapping();
    if (value.getInputName().isNotEmpty())
    {
        mapping->getInputDevicePin().setValue (value.getInputName());
        mapping->getInputEnablingPin().setValue (value.isInputUsed());
    }
    if (value.getOutputName().isNotEmpty())
    {
        mapping->getOutputDevicePin().setValue (value.getOutputName());
        mapping->getOutputEnablingPin().setValue (value.isOutputUsed());
    }
    return mapping;
}

bool mapsAny (midi::MidiControllerMapping& mapping, std::uint8_t control)
{
    auto& set = static_cast<control::EventMappingSet&> (mapping.getMidiEventSet());
    for (const std::uint8_t instance : { std::uint8_t (1), std::uint8_t (2), control::ControlAddress::currentByte, control::ControlAddress::allByte })
        if (set.countMappings (control::ControlAddress (control::ControlAddress::fx, instance, control)) > 0)
            return true;
    return false;
}
} // namespace

MidiControllerMapping::MidiControllerMapping (control::ControlCenter* centre, const control::AliasTranslator* translator,
                                              settings::SettingsManager* settingsStore)
    : midi::MidiControllerMapping (centre, translator), store (settingsStore)
{
    getMidiEventSet().addListener (&mappingsListener);
}

MidiControllerMapping::~MidiControllerMapping()
{
    getMidiEventSet().removeListener (&mappingsListener);
}

void MidiControllerMapping::controllerChanging()
{
    midi::MidiControllerMapping::controllerChanging();
    storeMidiControllerMappings (store);
    mappingsChangedWhilePlugged();
}

void MidiControllerMapping::mappingsChangedWhilePlugged()
{
    if (! isPlugged())
        return;

    updateFxTweakDepthSetting (store, *this);
    // The video plug-in splits its own faders from the audio ones when a controller drives them.
    if (auto* plugins = PluginManager::getInstanceWithoutCreating())
        plugins->scanMidiMappings (getMidiEventSet());
}

void MidiControllerMapping::MappingsListener::mappingSetChanged (control::EventMappingSet*)
{
    owner.mappingsChangedWhilePlugged();
}

void restoreMidiControllerMappings (settings::SettingsManager* store)
{
    auto* setup = midi::MidiSetup::getInstance();
    if (setup == nullptr || store == nullptr)
        return;

    const bool first = ! flags().midiRestored;
    if (first)
        setup->setMappingFactory ([store] (control::ControlCenter* centre, const control::AliasTranslator* translator) {
            return core::Ref<midi::MidiControllerMapping> (new MidiControllerMapping (centre, translator, store));
        });

    for (int slot = 0; slot < slotCount; ++slot)
    {
        const auto value = readSlot (*store, slot);
        if (value.getInputName().isEmpty() && value.getOutputName().isEmpty())
            continue;

        auto mapping = mappingFor (*setup, value);
        auto* controller = controllerForId (value.getControllerId());
        if (controller == nullptr)
            controller = controllerForDevice (value.getInputName());
        mapping->setController (controller);
        mapping->setForced (value.isForced());

        // Only a device with an input is a device of the setup.
        if (value.getInputName().isNotEmpty())
        {
            if (! first)
                setup->removeMappingOfDevice (mapping.get());
            setup->addControllerMapping (mapping);
        }
    }

    flags().midiRestored = true;
}

void storeMidiControllerMappings (settings::SettingsManager* store)
{
    auto* setup = midi::MidiSetup::getInstanceIfExists();
    if (setup == nullptr || store == nullptr || ! flags().midiRestored)
        return;

    const int devices = setup->getNumControllerMappings() - 1;

    for (int slot = 0; slot < slotCount; ++slot)
    {
        settings::ControllerMappingPropertyValue value;

        if (slot < devices)
            if (auto mapping = setup->getControllerMapping (slot + 1))
            {
                const auto controller = mapping->getController();
                value = settings::ControllerMappingPropertyValue (
                    mapping->getInputDevicePin().getValue(), mapping->getOutputDevicePin().getValue(),
                    controller != nullptr ? static_cast<int> (controller->getId()) : 0, mapping->getInputEnablingPin().getValue(),
                    mapping->getOutputEnablingPin().getValue(), mapping->isForced());
            }

        if (value.getControllerId() != 0 || slot >= devices)
            store->setProperty (slotKey (slot), settings::PropertyValue (value));
    }
}

void reattachMidiControllerMappings (settings::SettingsManager* store)
{
    auto* setup = midi::MidiSetup::getInstanceIfExists();
    if (setup == nullptr || store == nullptr)
        return;

    for (int slot = 0; slot < slotCount; ++slot)
    {
        const auto value = readSlot (*store, slot);
        if (value.getInputName().isEmpty() && value.getOutputName().isEmpty())
            continue;
        if (controllerForId (value.getControllerId()) != nullptr)
            continue;

        auto mapping = mappingFor (*setup, value);
        if (auto* controller = controllerForDevice (value.getInputName()))
        {
            mapping->setController (controller);
            setup->removeMappingOfDevice (mapping.get());
            setup->addControllerMapping (mapping);
        }
    }
}

void redetectMidiControllers()
{
    auto* setup = midi::MidiSetup::getInstanceIfExists();
    if (setup == nullptr)
        return;

    const int devices = std::min (setup->getNumControllerMappings() - 1, slotCount);
    for (int i = 0; i < devices; ++i)
    {
        auto mapping = setup->getControllerMapping (i + 1);
        if (mapping == nullptr || mapping->getController() == nullptr || mapping->isForced())
            continue;

        auto* found = controllerForDevice (mapping->getInputDevicePin().getValue());
        if (found == nullptr || found->getId() == mapping->getController()->getId())
            continue;

        mapping->setController (found);
        setup->removeMappingOfDevice (mapping.get());
        setup->addControllerMapping (mapping);
    }
}

void updateFxTweakDepthSetting (settings::SettingsManager* store, midi::MidiControllerMapping& mapping)
{
    constexpr std::uint8_t amount = 4, depth = 5;
    const bool amountMapped = mapsAny (mapping, amount);
    const bool depthMapped = mapsAny (mapping, depth);
    auto& run = flags();
    run.amountSeen = run.amountSeen || amountMapped;
    run.depthSeen = run.depthSeen || depthMapped;

    if (store == nullptr)
        return;

    if (depthMapped || run.depthSeen)
        store->setProperty (BrelvoxSettingsProvider::Key::fxTweakDepth, settings::PropertyValue (true));
    else if (run.amountSeen)
        store->setProperty (BrelvoxSettingsProvider::Key::fxTweakDepth, settings::PropertyValue (false));
}

bool areMidiBindingsRestored()
{
    return flags().midiRestored;
}

void resetMidiBindingsForTests()
{
    flags() = {};
}

} // namespace velqa
