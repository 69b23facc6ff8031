#pragma once

#include "control/CommandChips.h"
#include "control/EventMapping.h"
#include "core/RefCounted.h"
#include "control/PresetInstance.h"
#include "midi/MidiEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace midi
{

class MidiEventSource;

/** One entry of a MIDI input mapping set: the events it listens to, the commands it aims at,
    and the running circuit of its preset, whose chips are wired by name: event i to chip
    "event-i", command i to chip "action-i", and every command the circuit emits reaches chip
    "command", which hands it to the sink. A mapping whose preset lacks one of these chips is
    not usable (isUsable); the set never keeps one, so no chip that is absent is ever used.

    Reference counted; message thread only, inside the set's event processing or the
    controller pages. */
class MidiMapping : public core::RefCounted
{
public:
    using Sink = control::CommandSink::Callback;

    /** Copies the event mapping and builds the preset's circuit, with the sink connected. */
    MidiMapping (const control::EventMapping& eventMapping, const mapping::PresetParameters& preset, Sink sink,
                 void* sinkContext);
    ~MidiMapping() override;

    /** The circuit exists and has every chip the events and commands name. */
    bool isUsable() const noexcept { return usable; }

    /** Feeds the event to the chip of the first event with its key (the only event's chip when
        there is one), with the key as the source of "action-0"'s command. */
    void run (const MidiEvent& event);
    /** Runs the event with the circuit's output caught instead of sent; the last command
        caught, or the empty command. The sink is connected again afterwards. */
    control::ControlCommand capture (const MidiEvent& event);

    /** A preset of another name builds a new circuit (the name is empty afterwards); the same
        preset only takes the option values. A new preset whose circuit is not usable changes
        nothing. */
    void setPreset (const mapping::PresetParameters& preset, Sink sink, void* sinkContext);

    /** The address of chip "action-0"'s command. */
    control::ControlAddress getAddress() const;

    const control::EventMapping& getEventMapping() const noexcept { return eventMapping; }
    /** The event keys, in event order. */
    const std::vector<std::uint32_t>& getKeys() const noexcept { return keys; }
    /** The first command addresses a modifier. */
    bool targetsModifier() const noexcept { return modifierTarget; }

    const mapping::PresetParameters& getPreset() const;
    juce::String getName() const;
    void setName (const juce::String& name);

private:
    struct Circuit
    {
        std::unique_ptr<mapping::PresetInstance> circuit;
        std::vector<control::CommandSource*> actions;
        std::vector<MidiEventSource*> events;
        control::CommandSink* command = nullptr;
    };

    /** A circuit of the preset with the events and commands wired in; null when the preset's
        graph lacks a chip the mapping needs (nothing is connected then). */
    std::unique_ptr<Circuit> build (const mapping::PresetParameters& preset, Sink sink, void* sinkContext) const;
    void feed (const MidiEvent& event, std::size_t index);
    static void caught (const control::ControlCommand& command, void* mapping);

    control::EventMapping eventMapping;
    std::vector<std::uint32_t> keys;
    std::unique_ptr<Circuit> circuit;
    Sink sink = nullptr;
    void* sinkContext = nullptr;
    control::ControlCommand captured;
    bool capturedFlag = false;
    bool usable = false;
    bool modifierTarget = false;
};

} // namespace midi
