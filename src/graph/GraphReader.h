#pragma once

#include "core/Ref.h"
#include "graph/GraphModel.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace graph_plugin
{
class GraphPlugin;
}

namespace graph
{

/** Rewrites names while a document is read (old object or port names of an earlier version,
    say). */
class GraphNameProcessor
{
public:
    virtual ~GraphNameProcessor() = default;
    virtual void processObjectName (juce::String& name) = 0;
    virtual void processPortName (const juce::String& className, juce::String& portName) = 0;
};

/** Leaves every name as it is. */
class InvariantNameProcessor final : public GraphNameProcessor
{
public:
    void processObjectName (juce::String&) override {}
    void processPortName (const juce::String&, juce::String&) override {}
};

/** Finds the plug-in a document names. The factory keeps the plug-ins it hands out. */
class GraphPluginFactory
{
public:
    virtual ~GraphPluginFactory() = default;

    /** The plug-in of that name, or null. */
    virtual graph_plugin::GraphPlugin* createPlugin (const juce::String& name) = 0;
};

/** Answers its one plug-in (not owned) whatever the name. */
class SingleGraphPluginFactory final : public GraphPluginFactory
{
public:
    explicit SingleGraphPluginFactory (graph_plugin::GraphPlugin* onlyPlugin) noexcept : plugin (onlyPlugin) {}

    graph_plugin::GraphPlugin* createPlugin (const juce::String&) override { return plugin; }

private:
    graph_plugin::GraphPlugin* plugin;
};

/** Builds a graph model from a graph document:

        <graph plugin="mapped" name="Deck A">
          <objects>
            <object id="1" name="Play" classname="Button"><port name="channel" value="3"/></object>
          </objects>
          <flow-connections>
            <connection id="1" source-object-id="1" source-name="out"
                        destination-object-id="2" destination-name="in"/>
          </flow-connections>
          <child-connections>
            <connection id="2" parent-object-id="3" child-object-id="1"/>
          </child-connections>
        </graph>

    Any root tag is read. Ids are read as 32-bit integers. Objects the engine refuses are left
    out, and so are the connections that name a missing object or that the engine refuses;
    neither fails the read. Connections are read only when the document has objects.

    Message thread only. */
class GraphReader
{
public:
    /** The factory is not owned. Names are read as they stand until another processor is set. */
    explicit GraphReader (GraphPluginFactory& factory);
    ~GraphReader();

    /** Uses the processor from now on, owning it when asked to; null goes back to names as
        they stand. Setting the processor in use again changes nothing. */
    void setNameProcessor (GraphNameProcessor* processor, bool takeOwnership);

    /** Parses the document and builds a new model from it. False, leaving no model, when the
        text is not XML, no plug-in answers to its "plugin" attribute or the plug-in gives no
        engine. */
    bool read (const juce::String& documentText);

    /** The model of the last successful read, or null. */
    core::Ref<GraphModel> getModel() const { return model; }

private:
    void readObjects (const juce::XmlElement& objectsElement);
    void readFlowConnections (const juce::XmlElement& connectionsElement);
    void readChildConnections (const juce::XmlElement& connectionsElement);

    core::Ref<GraphModel> model;
    GraphPluginFactory& factory;
    GraphNameProcessor* nameProcessor;
    std::unique_ptr<GraphNameProcessor> ownedNameProcessor;

    JUCE_DECLARE_NON_COPYABLE (GraphReader)
};

} // namespace graph
