#pragma once

#include "control/CommandChips.h"
#include "control/EventPins.h"
#include "control/MappingSet.h"
#include "core/Registry.h"
#include "lube/Id.h"
#include "mapping/MappingPreset.h"

#include <map>
#include <memory>
#include <vector>

namespace mapping
{
class PresetInstance;
}

namespace control
{

/** The keyboard presets by position, name and identifier. */
using KeyboardPresetRegistry = core::Registry<mapping::MappingPreset, juce::String, lube::Id>;

/** The keyboard's mappings: one preset circuit per key combination, the keys of each control in
    the order they were added, and the mappings read from a document whose control is not known
    yet (kept pending until resolvePending finds it, and written back as they were read, so an
    edit never loses them).

    Message thread only. Not copyable. */
class KeyboardMappingCircuit
{
public:
    struct Pending
    {
        juce::String name, controlText;
        std::unique_ptr<juce::XmlElement> preset;
        KeyboardEvent key;
        int state = -1;
    };

    KeyboardMappingCircuit (CommandSink::Callback callback, void* callbackData, const KeyboardPresetRegistry& presets);
    virtual ~KeyboardMappingCircuit();

    /** Maps the key to the command through a new instance of the parameters' preset; a mapping
        the key had goes first. Index -1 appends the key to the control's keys. False when the
        preset's circuit cannot be built. */
    bool add (const KeyboardEvent& key, const ControlCommand& command, int index, const mapping::PresetParameters& parameters);
    void removeKey (std::int32_t keyId);
    /** Index -1: the control's last key. */
    void remove (const ControlAddress& address, int index);
    void clear();
    /** A new preset, or only new values when the preset stays the same. */
    void setPreset (std::int32_t keyId, const mapping::PresetParameters& parameters);

    /** The key at the index of the control's keys (below 0: the last); 0 when there is none. */
    std::int32_t keyAt (const ControlAddress& address, int index) const;
    int countKeys (const ControlAddress& address) const;
    /** The index of the key in its control's keys, -1 when not mapped. */
    int indexOfKey (std::int32_t keyId) const;

    mapping::PresetInstance* findInstance (std::int32_t keyId) const;
    const KeyboardEvent* findKey (std::int32_t keyId) const;
    const ControlCommand* findCommand (std::int32_t keyId) const;
    int getNumMappings() const noexcept { return static_cast<int> (table.size()); }
    const std::vector<Pending>& getPending() const noexcept { return pending; }

    /** Hands the event to the circuit of its key; nothing for a key not mapped. */
    void handle (const KeyboardEvent& event);

    /** Reads the "mapping" children of an "input-mappings" element; mappings that cannot be
        used are skipped, those whose control is unknown are kept pending. */
    void read (const juce::XmlElement& inputMappings, const AliasTranslator* aliases, const ControlCenter* centre);
    /** A new "input-mappings" element: every mapping and every unresolved pending entry, by
        ascending key identifier. */
    std::unique_ptr<juce::XmlElement> write (const AliasTranslator* aliases) const;

    /** Tries the unresolved pending entries again; those added take the state. */
    virtual void resolvePending (const AliasTranslator* aliases, const ControlCenter* centre, int state);

private:
    enum class Reading { added, unresolved, skipped };

    struct Entry
    {
        std::unique_ptr<mapping::PresetInstance> instance;
        KeyboardEvent key;
        ControlCommand command;
    };

    Reading tryAdd (const juce::String& name, const juce::String& controlText, const juce::XmlElement* preset,
                    const KeyboardEvent& key, const AliasTranslator* aliases, const ControlCenter* centre);
    std::unique_ptr<mapping::PresetInstance> build (const KeyboardEvent& key, const ControlCommand& command,
                                                    const mapping::PresetParameters& parameters);

    CommandSink::Callback callback;
    void* callbackData;
    const KeyboardPresetRegistry& presets;
    std::map<std::int32_t, Entry> table;
    std::map<ControlAddress, std::vector<std::int32_t>> keyLists;
    std::vector<Pending> pending;

    JUCE_DECLARE_NON_COPYABLE (KeyboardMappingCircuit)
};

/** The keyboard controller's input mapping set: one mapping per key combination, a key drives
    one command. Its input "input" takes the key events of the keyboard event pool.

    Message thread only. */
class KeyboardEventMappingSet final : public EventMappingSet
{
public:
    KeyboardEventMappingSet (ControlCenter* centre, const KeyboardPresetRegistry& presets);
    ~KeyboardEventMappingSet() override;

    void process (mapping::ChipPin& pin) override;

    bool readXml (const juce::XmlElement& element, const AliasTranslator* aliases) override;
    std::unique_ptr<juce::XmlElement> writeXml (const AliasTranslator* aliases) override;
    void resolvePending (int state, const AliasTranslator* aliases) override;
    void clear() override;

    void addMapping (const EventMapping& mapping, const mapping::PresetParameters& parameters, int index) override;
    void removeMapping (const EventMapping& mapping, int index) override;
    int countMappings (const EventMapping& mapping) override;
    bool getMapping (const EventMapping& mapping, int index, EventMapping& out) override;
    juce::String getName() const override { return "KeyboardMappings"; }
    bool canMap (const EventMapping& mapping) override;
    void removeMappingsOf (const Event& event) override;
    void setPreset (const EventMapping& mapping, int index, const mapping::PresetParameters& parameters) override;
    bool getPresetParameters (const EventMapping& mapping, int index, mapping::PresetParameters& out) override;
    bool findConflicts (const Event& event, std::vector<EventMapping>& mappings, std::vector<int>& indices) override;
    void handleEvent (const Event& event) override;
    void setMappingName (const EventMapping& mapping, int index, const juce::String& name) override;
    juce::String getMappingName (const EventMapping& mapping, int index) override;
    bool allowsSeveralMappingsPerEvent() const override { return false; }

    KeyboardEventPin& getInput() noexcept { return *input; }
    KeyboardMappingCircuit& getCircuit() noexcept { return circuit; }
    const KeyboardPresetRegistry& getPresets() const noexcept { return presets; }

    /** The key presses mapped to the address, in key order. */
    juce::Array<juce::KeyPress> getKeyPressesFor (const ControlAddress& address) const;

private:
    static void sendCommand (const ControlCommand& command, void* set);

    KeyboardEventPin* input;
    const KeyboardPresetRegistry& presets;
    KeyboardMappingCircuit circuit;
};

} // namespace control
