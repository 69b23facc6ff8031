#pragma once

#include "core/Ref.h"
#include "graph/GraphPlugin.h"
#include "mapping/Chip.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>

namespace mapped
{

/** The engine of one chip graph: the chips of its objects by id, their ports set from text and
    connected by pin names. An input may be fed by several outputs. */
class ChipEngine final : public graph_plugin::GraphEngine
{
public:
    using Creator = std::function<mapping::Chip*()>;

    ChipEngine (graph_plugin::GraphPlugin* plugin, const std::map<juce::String, Creator>& creators);
    ~ChipEngine() override;

    bool createObject (const juce::String& className, std::int64_t id) override;
    /** Sets the input of that name from the text; the flag says whether it propagates. An
        unknown object or port, or a text the pin refuses, leaves everything as it was. */
    void setPortValue (std::int64_t objectId, const juce::String& portName, const juce::String& value,
                       bool propagate) override;
    bool takesOneConnectionPerInput() const override { return false; }
    bool connect (std::int64_t sourceId, const juce::String& sourcePort, std::int64_t destinationId,
                  const juce::String& destinationPort) override;
    void disconnect (std::int64_t sourceId, const juce::String& sourcePort, std::int64_t destinationId,
                     const juce::String& destinationPort) override;
    void describePorts (std::int64_t objectId, graph_plugin::PortDescriptions& descriptions) override;

    /** The chip of an object, or null. */
    mapping::Chip* getChip (std::int64_t objectId) const;

private:
    const std::map<juce::String, Creator>& creators;
    std::map<std::int64_t, core::Ref<mapping::Chip>> chips;
};

/** The chip plug-in "mapped": creates every chip of the controller mappings by its class name
    for graph documents. The controller subsystems register further chip classes in it.

    One per program (getPlugin); message thread only. */
class Plugin final : public graph_plugin::GraphPlugin
{
public:
    Plugin();
    ~Plugin() override;

    juce::String getName() const override { return "mapped"; }
    graph_plugin::GraphEngine* createEngine() override;
    void destroyEngine (graph_plugin::GraphEngine* engine) override;

    /** Makes a class known under its name; a second registration of a name replaces the first. */
    void registerChip (const juce::String& className, ChipEngine::Creator creator);
    bool isRegistered (const juce::String& className) const { return creators.count (className) != 0; }

    /** A new chip of the class, or null for a class not registered. */
    mapping::Chip* createChip (const juce::String& className) const;

protected:
    void fillClassNames (juce::StringArray& names) override;

private:
    std::map<juce::String, ChipEngine::Creator> creators;

    JUCE_DECLARE_NON_COPYABLE (Plugin)
};

/** The program's chip plug-in, created with every chip class on first use. */
Plugin& getPlugin();

} // namespace mapped
