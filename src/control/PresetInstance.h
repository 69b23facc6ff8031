#pragma once

#include "control/CommandChips.h"
#include "core/Ref.h"
#include "graph/GraphModel.h"
#include "mapping/MappingPreset.h"

namespace graph_plugin
{
class GraphPlugin;
}

namespace mapping
{

/** What a chip-graph engine offers the circuits built on it: the chip of an object. The chip
    plug-in's engines implement it. */
class ChipGraphEngine
{
public:
    virtual ~ChipGraphEngine() = default;

    /** The chip of the object with that id, or null. */
    virtual Chip* getObjectChip (std::int64_t objectId) const = 0;
};

/** The plug-in every chip graph is built with: the program publishes the chip plug-in at its
    start (so that modules below it build circuits too) and withdraws it, with null, before the
    plug-in goes. Message thread only. */
void publishChipGraphPlugin (graph_plugin::GraphPlugin* plugin) noexcept;
graph_plugin::GraphPlugin* getChipGraphPlugin() noexcept;

/** The live circuit of one mapping: the chip graph built from its preset's document through the
    chip plug-in, with the mapping's option values applied silently. Nothing propagates
    while it is built; the circuit waits for its first event. A document that cannot be read
    leaves the instance without graph (and without parameters), and every chip look-up answers
    none.

    The "action" chip receives the mapped command, the "command" chip hands each command to the
    callback. Owned by its mapping; message thread only. */
class PresetInstance
{
public:
    /** Builds the circuit with the plug-in given when the document names it; by default the
        published one (none: no graph). */
    explicit PresetInstance (const PresetParameters& parameters, graph_plugin::GraphPlugin* plugin = getChipGraphPlugin());
    ~PresetInstance();

    bool hasGraph() const noexcept { return graph != nullptr; }

    /** Sets the values into the graph silently and keeps a copy of them. */
    void applyValues (const PresetParameters& parameters);

    /** The chip of the graph object of that name, or null. */
    Chip* getChip (const juce::String& objectName) const;

    const PresetParameters& getPresetParameters() const noexcept { return parameters; }
    const juce::String& getName() const noexcept { return name; }
    void setName (const juce::String& newName) { name = newName; }

    /** The command goes to the "action" chip's prototype (propagated) and to the "command"
        chip's. */
    void setCommand (const control::ControlCommand& command);
    /** The "command" chip's prototype, or the empty command. */
    control::ControlCommand getCommand() const;

    void connectCallback (control::CommandSink::Callback function, void* userWord);
    void disconnectCallback();

private:
    void setValues (const PresetParameters& values);

    PresetParameters parameters;
    core::Ref<graph::GraphModel> graph;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (PresetInstance)
};

} // namespace mapping
