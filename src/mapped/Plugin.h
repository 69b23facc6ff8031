#pragma once

#include "control/PresetInstance.h"
#include "core/Ref.h"
#include "graph/GraphPlugin.h"
#include "mapped/ChipClasses.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <utility>

namespace mapped
{

class Plugin;

/** The engine of one chip graph: the chips of its objects by id, their ports set from text and
    connected by pin names. An input may be fed by several outputs. The engine holds one
    reference on each chip; it belongs to its plug-in, which deletes it.

    Message thread only. */
class Engine final : public graph_plugin::GraphEngine,
                     public mapping::ChipGraphEngine
{
public:
    explicit Engine (Plugin* plugin);
    ~Engine() override;

    /** A chip of the class under the id; false, storing nothing, for a class the plug-in does
        not know or an id in use. */
    bool createObject (const juce::String& className, std::int64_t id) override;
    /** Forgets the object (its chip goes with its last reference). */
    void removeObject (std::int64_t objectId);

    /** The text of the chip's class (the nullary action trigger answers its own name); empty
        for an unknown object. */
    juce::String getObjectClassName (std::int64_t objectId) const;
    /** The control chip of an object, or null. */
    mapping::Chip* getObjectChip (std::int64_t objectId) const override;
    /** The chip the plug-in made for the object, or null. */
    Chip* getObject (std::int64_t objectId) const;
    /** Opens the object's window, for the chips that have one. */
    void showObjectWindow (std::int64_t objectId);

    /** Sets the input of that name from the text; the flag says whether it propagates. An
        unknown object or input (an output's name included), or a text the pin refuses, leaves
        everything as it was: false. */
    bool setPortValue (std::int64_t objectId, const juce::String& portName, const juce::String& value,
                       bool propagate) override;
    /** The text of the input of that name, else of the output of that name; false when there
        is none or the pin has no text. */
    bool getPortValue (std::int64_t objectId, const juce::String& portName, juce::String& text) const;
    /** Inputs, then outputs, each in name order. */
    void describePorts (std::int64_t objectId, graph_plugin::PortDescriptions& descriptions) override;

    /** The editor's commands: "Save Graph" only, which the program leaves to an editor. */
    int getNumCommands() const noexcept { return 1; }
    juce::String getCommandName (int index) const { return index == 0 ? juce::String ("Save Graph") : juce::String(); }
    void performCommand (int) {}

    bool takesOneConnectionPerInput() const override { return false; }
    /** False, changing nothing, for a missing object or pin (the source's name is looked up
        among its outputs, the destination's among its inputs), pins of other kinds, or a
        connection made already. */
    bool connect (std::int64_t sourceId, const juce::String& sourcePort, std::int64_t destinationId,
                  const juce::String& destinationPort) override;
    /** False for a missing object or pin, or pins that are not connected. */
    bool disconnect (std::int64_t sourceId, const juce::String& sourcePort, std::int64_t destinationId,
                     const juce::String& destinationPort) override;

private:
    /** The output and input those names give, or two nulls. */
    std::pair<mapping::ChipPin*, mapping::ChipPin*> findPins (std::int64_t sourceId, const juce::String& sourcePort,
                                                             std::int64_t destinationId,
                                                             const juce::String& destinationPort) const;

    Plugin& plugin;
    std::map<std::int64_t, core::Ref<Chip>> chips;

    JUCE_DECLARE_NON_COPYABLE (Engine)
};

/** The chip plug-in "mapped": creates every chip of the controller mappings by its class name
    for graph documents, from the registry of the 70 classes of the preset graphs.

    One per program (getPlugin); message thread only. */
class Plugin final : public graph_plugin::GraphPlugin
{
public:
    Plugin();
    ~Plugin() override;

    juce::String getName() const override { return "mapped"; }
    graph_plugin::GraphEngine* createEngine() override;
    /** Deletes the engine; null is ignored. */
    void destroyEngine (graph_plugin::GraphEngine* engine) override;

    int getNumClasses() const noexcept { return static_cast<int> (registry.getNumPrototypes()); }
    const ChipRegistry& getRegistry() const noexcept { return registry; }

    /** A new chip of the class (count 0, owned by the caller), or null for a name not
        registered. Names are case-sensitive. */
    Chip* createChip (const juce::String& className) { return registry.create (className); }

    /** The engines made and not given back yet. */
    int getNumLiveEngines() const noexcept { return liveEngines; }

protected:
    void fillClassNames (juce::StringArray& names) override;

private:
    ChipRegistry registry;
    int liveEngines = 0;

    JUCE_DECLARE_NON_COPYABLE (Plugin)
};

/** The program's chip plug-in: the plug-in holder's for the program's folder, created with
    every chip class on first use. */
Plugin& getPlugin();

} // namespace mapped
