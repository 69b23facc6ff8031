#pragma once

#include "control/ControlDescription.h"
#include "control/EventPins.h"
#include "control/MappingSet.h"
#include "mapping/MappingPreset.h"
#include "midi/MidiDeviceLayer.h"
#include "midi/MidiEvent.h"
#include "midi/MidiMapping.h"

#include <juce_events/juce_events.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace midi
{

class MidiIn;

/** Whether a pending mapping's control exists now: the alias translates and the control centre
    describes a control with the direction flag (input or output), both written out. */
bool findRegisteredControl (const control::AliasTranslator* aliases, const control::ControlCenter* centre,
                            const juce::String& alias, std::int32_t direction, control::ControlAddress& address,
                            control::ControlDescription& description);

/** The input side of one MIDI controller: every event that reaches "input" runs the mappings
    registered under its key, and their commands go through the set's command sink (the
    "output" pin, then the control centre). An event with modifier bits and no mapping of its
    own falls back to the same control without modifiers; a button mapped to the deck's
    "SlipMode" and to another action switches slip on before the other action and off after
    it; moving a control clears the take-over records of what the same control drives under
    other modifiers, so that those take over again when they come back.

    Beside the dispatch it keeps the controller's mappings with their names and presets, its
    tables of 14-bit controller pairs, and the mappings whose control is not registered yet
    (a video plug-in's), which resolvePending adds once the control exists. It reads and writes
    the "input-mappings" element of the controller's mapping document.

    Pins: "input" and "inputModifiersOnly" (events; the latter runs only the mappings aimed at
    modifiers), "noTakeOver" and "allTakeOver" (triggers: every "Direct Fader/Knob" mapping
    sets directly, or with take-over).

    Message thread only; it takes no lock. pushFourteenBitPairs hands the pairs to a device
    input through that input's own lock. */
class MidiEventMappingSet final : public control::EventMappingSet
{
public:
    /** The key bits of the physical control (status nibble, channel, data byte). */
    static constexpr std::uint32_t controlBits = 0xfffff;

    explicit MidiEventMappingSet (control::ControlCenter* centre);
    ~MidiEventMappingSet() override;

    void process (mapping::ChipPin& pin) override;

    /** Replaces the whole content with the element's: the mappings, the 14-bit tables and the
        pending mappings. Never fails: what cannot be used is skipped. Element and attribute
        names are matched without regard to letter case. */
    bool readXml (const juce::XmlElement& element, const control::AliasTranslator* aliases) override;
    /** A new "input-mappings" element: the 14-bit tables read, every mapping in the order of
        addition, then each mapping still pending, so that a document written back loses none. */
    std::unique_ptr<juce::XmlElement> writeXml (const control::AliasTranslator* aliases) override;
    /** Retries the unresolved pending mappings; each one added keeps the batch number. */
    void resolvePending (int batch, const control::AliasTranslator* aliases) override;
    /** Removes every mapping and the 14-bit tables; ids go on from the last one given. */
    void clear() override;

    /** Index -1 (or an empty list) appends to the target's list; otherwise inserts there. A
        mapping whose preset cannot run it (no circuit, or a chip missing) is not added. */
    void addMapping (const control::EventMapping& mapping, const mapping::PresetParameters& parameters, int index) override;
    void removeMapping (const control::EventMapping& target, int index) override;
    int countMappings (const control::EventMapping& target) override;
    bool getMapping (const control::EventMapping& target, int index, control::EventMapping& out) override;
    bool isModifierEvent (const control::Event& event) override;
    juce::String getName() const override { return "midiMappings"; }
    void removeMappingsOf (const control::Event& event) override;
    void setPreset (const control::EventMapping& target, int index, const mapping::PresetParameters& parameters) override;
    bool getPresetParameters (const control::EventMapping& target, int index, mapping::PresetParameters& out) override;
    bool findConflicts (const control::Event& event, std::vector<control::EventMapping>& mappings,
                        std::vector<int>& indices) override;
    void handleEvent (const control::Event& event) override;
    void setMappingName (const control::EventMapping& target, int index, const juce::String& name) override;
    juce::String getMappingName (const control::EventMapping& target, int index) override;
    bool allowsSeveralMappingsPerEvent() const override { return true; }
    bool hasEventsWithSeveralMappings() const override { return ! keysWithSeveral.empty(); }
    /** One event per key that two or more mappings share, in ascending key order. */
    std::vector<std::unique_ptr<control::Event>> getEventsWithSeveralMappings() const override;

    /** The dispatch of one event: normal input, or modifier mappings only. */
    void processEvent (const MidiEvent& event, bool modifiersOnly);

    /** Switches every "Direct Fader/Knob" mapping to "SetNormalTakeOver" or "SetNormal". */
    void applyTakeOverBatch (bool takeOver);

    /** Replaces the input's 14-bit pairs by this set's: controllers 0-31 with 32-63 on every
        channel while no table was read. */
    void pushFourteenBitPairs (MidiIn& decoder) const;

    /** One mapping whose control was not registered when it was read. */
    struct PendingMapping
    {
        juce::String name;
        control::EventMapping eventMapping;
        juce::String alias;
        std::unique_ptr<juce::XmlElement> preset;
        /** -1 while unresolved. */
        int batch = -1;
    };

    const std::vector<PendingMapping>& getPendingMappings() const noexcept { return pending; }
    int getNumAllMappings() const noexcept { return static_cast<int> (mappings.size()); }
    /** The id the last mapping added was given; clearing does not start them again. */
    int getLastId() const noexcept { return idCounter; }

    MidiEventPin& getInput() noexcept { return *input; }
    MidiEventPin& getInputModifiersOnly() noexcept { return *inputModifiersOnly; }
    mapping::TriggerPin& getNoTakeOverPin() noexcept { return *noTakeOver; }
    mapping::TriggerPin& getAllTakeOverPin() noexcept { return *allTakeOver; }

private:
    struct KeyEntry
    {
        int id;
        MidiMapping* mapping;
    };

    using Found = std::vector<core::Ref<MidiMapping>>;

    static void sendCommand (const control::ControlCommand& command, void* set);

    /** Adds a built mapping; its id, or 0 when it was not usable. */
    int store (core::Ref<MidiMapping> mapping, int index);
    void removeId (int id);
    /** The id at the position of the target's list (below 0: the last); 0 for none. */
    int idAt (const control::EventMapping& target, int index) const;
    MidiMapping* mappingAt (const control::EventMapping& target, int index) const;
    void collect (std::uint32_t key, Found& found) const;
    bool isMapped (std::uint32_t key) const;
    void updateSeveral (std::uint32_t key);
    /** Runs the found mappings in slip-mode order; the addresses run join the touched list. With
        cutShort, a mapping with several events stops the whole processing (true) when one of
        its other events, under the event's modifiers, has mappings of its own. */
    bool runFound (const Found& found, const MidiEvent& event, bool modifiersOnly, std::uint32_t modifiers, bool cutShort,
                   std::vector<control::ControlAddress>& touched);
    void resetTakeOvers (std::uint32_t key, const std::vector<control::ControlAddress>& touched);

    void readTables (const juce::XmlElement& element);
    void readMapping (juce::XmlElement& element, const control::AliasTranslator* aliases);
    bool addFromDocument (const juce::String& name, const control::EventMapping& eventMapping,
                          const juce::XmlElement* preset);

    MidiEventPin* input;
    MidiEventPin* inputModifiersOnly;
    mapping::TriggerPin* noTakeOver;
    mapping::TriggerPin* allTakeOver;

    int idCounter = 0;
    // Ids only grow, so id order is the order of addition.
    std::map<int, core::Ref<MidiMapping>> mappings;
    std::unordered_map<std::uint32_t, std::vector<KeyEntry>> keyIndex;
    // The keys of each physical control (the low 20 bits), under whatever modifiers.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> keysOfControl;
    std::map<control::EventMapping, std::vector<int>> targets;
    std::set<std::uint32_t> keysWithSeveral;
    std::vector<PendingMapping> pending;

    static constexpr int numChannels = 16;
    std::array<std::map<int, int>, numChannels> fourteenBitTables;
    std::array<std::map<int, bool>, numChannels> reverseOrderTables;
    bool fourteenBitTableRead = false;
    bool oneTableForAllChannels = false;
};

} // namespace midi
