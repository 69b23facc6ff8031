#pragma once

#include "control/ControlCenter.h"
#include "core/Registry.h"
#include "mapping/Chip.h"
#include "midi/MidiControllerMapping.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace midi
{

/** The program's keeper of MIDI controller mappings. It follows the list of MIDI inputs: a new
    device gets a mapping (up to the limit) with the controller whose device name matches and
    the output of the same hardware; a device that leaves is marked unplugged and keeps its
    mapping, which attaches again when the device comes back. It forwards every published
    control state to each mapping (feedback), plays named event sets on all of them, and fires
    "changeTrigger" when the set of mappings changed.

    Program-wide: created on first use under a lock of its own, never again after
    deleteInstance. Message thread only. */
class MidiSetup final : public mapping::Chip,
                        public control::StateChangeListener,
                        private juce::AsyncUpdater
{
public:
    using MappingFactory = std::function<core::Ref<MidiControllerMapping> (control::ControlCenter*, const control::AliasTranslator*)>;

    /** The limit on automatically created mappings before the program sets its own. */
    static constexpr int defaultMappingLimit = 9;

    static MidiSetup* getInstance();
    static MidiSetup* getInstanceIfExists();
    static void deleteInstance();

    ~MidiSetup() override;

    void process (mapping::ChipPin& pin) override;

    /** Registers with the centre's state listeners (once). */
    void setControlCenter (control::ControlCenter* centre);
    control::ControlCenter* getControlCenter() const noexcept { return controlCenter; }
    void setAliasTranslator (const control::AliasTranslator* translator);
    const control::AliasTranslator* getAliasTranslator() const noexcept { return aliasTranslator; }
    void setMappingFactory (MappingFactory factory) { mappingFactory = std::move (factory); }

    /** A new mapping from the factory, or a plain one; not registered. */
    core::Ref<MidiControllerMapping> createControllerMapping();

    int getNumControllerMappings() const noexcept { return static_cast<int> (mappings.getCount()); }
    core::Ref<MidiControllerMapping> getControllerMapping (int index) const;
    core::Ref<MidiControllerMapping> findControllerMapping (const juce::String& inputName) const;

    /** Registers it under its input device name unless a mapping of that name is registered. */
    void addControllerMapping (const core::Ref<MidiControllerMapping>& mapping);
    /** Unregisters it; "changeTrigger" has fired when this returns. */
    void removeControllerMapping (MidiControllerMapping* mapping);
    /** Unregisters the mapping registered under the given one's input device name, quietly. */
    void removeMappingOfDevice (MidiControllerMapping* mapping);
    /** A mapping for a new device, enabled both ways, hi-res off, with the controller that
        matches the input name; registered. */
    void createMappingForDevice (const juce::String& inputName, const juce::String& outputName);

    /** Every mapping with an output set plays its event set of the name. */
    void sendEventSet (const juce::String& name, bool flag);
    /** Every mapping resolves its pending control names again. */
    void refreshAliases (int argument);

    void controlStateChanged (const control::ControlState& state) override;

    /** The program's number of stored controller slots; the limit is that plus one, the
        tablet remote's. */
    static void setControllerSlotCount (int slots);
    static int getMappingLimit();

    mapping::StringArrayPin& getMidiInputsPin() noexcept { return *midiInputsPin; }
    mapping::TriggerPin& getChangeTrigger() noexcept { return *changeTrigger; }

private:
    MidiSetup();

    void handleAsyncUpdate() override;

    mapping::StringArrayPin* midiInputsPin;
    mapping::TriggerPin* changeTrigger;
    control::ControlCenter* controlCenter = nullptr;
    core::RegistryStorage<MidiControllerMapping, juce::String, std::int64_t> mappings;
    const control::AliasTranslator* aliasTranslator = nullptr;
    MappingFactory mappingFactory;

    JUCE_DECLARE_NON_COPYABLE (MidiSetup)
};

} // namespace midi
