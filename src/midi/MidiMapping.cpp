#include "midi/MidiMapping.h"

#include "midi/MidiChips.h"

namespace midi
{

namespace
{
juce::String chipName (const char* prefix, std::size_t index)
{
    return prefix + juce::String (static_cast<int> (index));
}
} // namespace

MidiMapping::MidiMapping (const control::EventMapping& mapping, const mapping::PresetParameters& preset, Sink commandSink,
                          void* commandContext)
    : eventMapping (mapping), sink (commandSink), sinkContext (commandContext)
{
    for (int i = 0; i < eventMapping.getNumEvents(); ++i)
        keys.push_back (static_cast<std::uint32_t> (eventMapping.getEvent (i).getEventId()));

    modifierTarget = eventMapping.getNumCommands() > 0 && eventMapping.isModifierMapping();
    circuit = build (preset, sink, sinkContext);
    usable = circuit != nullptr;
}

MidiMapping::~MidiMapping()
{
    if (circuit != nullptr)
        circuit->command->clearCallback();

    circuit.reset();
}

std::unique_ptr<MidiMapping::Circuit> MidiMapping::build (const mapping::PresetParameters& preset, Sink commandSink,
                                                          void* commandContext) const
{
    auto made = std::make_unique<Circuit>();
    made->circuit = std::make_unique<mapping::PresetInstance> (preset);

    if (! made->circuit->hasGraph() || eventMapping.getNumEvents() == 0
        || eventMapping.getNumCommands() == 0)
        return nullptr;

    made->command = dynamic_cast<control::CommandSink*> (made->circuit->getChip ("command"));

    for (std::size_t i = 0; i < static_cast<std::size_t> (eventMapping.getNumEvents()); ++i)
        made->events.push_back (dynamic_cast<MidiEventSource*> (made->circuit->getChip (chipName ("event-", i))));

    for (std::size_t i = 0; i < eventMapping.getCommands().size(); ++i)
        made->actions.push_back (dynamic_cast<control::CommandSource*> (made->circuit->getChip (chipName ("action-", i))));

    if (made->command == nullptr || std::find (made->events.begin(), made->events.end(), nullptr) != made->events.end()
        || std::find (made->actions.begin(), made->actions.end(), nullptr) != made->actions.end())
        return nullptr;

    for (std::size_t i = 0; i < made->events.size(); ++i)
        if (const auto* event = dynamic_cast<const MidiEvent*> (&eventMapping.getEvent (static_cast<int> (i))))
            made->events[i]->setPrototype (*event);

    // Each command becomes its action chip's prototype and then the sink's, both notified, as
    // the circuit's own chips expect; the sink is connected only afterwards, so nothing is sent.
    for (std::size_t i = 0; i < made->actions.size(); ++i)
    {
        made->actions[i]->setPrototype (eventMapping.getCommands()[i], true);
        made->command->setPrototype (eventMapping.getCommands()[i]);
    }

    made->command->setCallback (commandSink, commandContext);
    return made;
}

void MidiMapping::feed (const MidiEvent& event, std::size_t index)
{
    auto& first = *circuit->actions.front();
    const auto& prototype = first.getPrototype();
    const auto& action = prototype.getAction();
    first.setPrototype (control::ControlCommand (prototype.getAddress(),
                                                 control::ControlAction (action.getKind(), action.getOperand(),
                                                                         static_cast<std::int32_t> (event.getKey()))),
                        false);
    circuit->events[index]->setInput (event);
}

void MidiMapping::run (const MidiEvent& event)
{
    if (circuit == nullptr)
        return;

    std::size_t index = 0;

    if (keys.size() > 1)
    {
        const auto key = event.getKey();

        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key)
            {
                index = i;
                break;
            }
    }

    feed (event, index);
}

void MidiMapping::caught (const control::ControlCommand& command, void* context)
{
    auto& mapping = *static_cast<MidiMapping*> (context);
    mapping.captured = command;
    mapping.capturedFlag = true;
}

control::ControlCommand MidiMapping::capture (const MidiEvent& event)
{
    if (circuit == nullptr)
        return {};

    capturedFlag = false;
    circuit->command->setCallback (&MidiMapping::caught, this);
    run (event);
    circuit->command->setCallback (sink, sinkContext);
    return capturedFlag ? captured : control::ControlCommand();
}

void MidiMapping::setPreset (const mapping::PresetParameters& preset, Sink commandSink, void* commandContext)
{
    if (circuit != nullptr && preset.getPresetName() == circuit->circuit->getPresetParameters().getPresetName())
    {
        circuit->circuit->applyValues (preset);
        sink = commandSink;
        sinkContext = commandContext;
        circuit->command->setCallback (sink, sinkContext);
        return;
    }

    auto replacement = build (preset, commandSink, commandContext);

    if (replacement == nullptr)
        return;

    if (circuit != nullptr)
        circuit->command->clearCallback();

    circuit = std::move (replacement);
    sink = commandSink;
    sinkContext = commandContext;
    usable = true;
}

control::ControlAddress MidiMapping::getAddress() const
{
    return circuit != nullptr ? circuit->actions.front()->getPrototype().getAddress() : control::ControlAddress();
}

const mapping::PresetParameters& MidiMapping::getPreset() const
{
    static const mapping::PresetParameters none;
    return circuit != nullptr ? circuit->circuit->getPresetParameters() : none;
}

juce::String MidiMapping::getName() const
{
    return circuit != nullptr ? circuit->circuit->getName() : juce::String();
}

void MidiMapping::setName (const juce::String& name)
{
    if (circuit != nullptr)
        circuit->circuit->setName (name);
}

} // namespace midi
